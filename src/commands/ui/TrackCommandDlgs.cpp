/*
 * Connects the track commands to their option dialogs. InstallTrackCommandDialogs registers two
 * code-drawn pictures and one runner per command id; a runner asks in a modal dialog and hands the
 * answer to the command only when OK was pressed. Commands that ask other questions go through the
 * ITrackDialogs object, whose methods open the sort, clone and new-track dialogs. The output
 * dialog's combos draw their own lines with DrawPortPicture, which finds a picture by name, so the
 * pictures must be registered before they can appear.
 */
#include "commands/ui/TrackCommandDlgs.h"

#include <climits>
#include <memory>

#include "commands/CommandOptions.h"
#include "commands/TrackClone.h"
#include "commands/TrackDialogHooks.h"
#include "commands/TrackProperties.h"
#include "commands/TrackSort.h"
#include "commands/resources.h"
#include "commands/ui/resources.h"
#include "editing/Selection.h"
#include "engine/MidiPort.h"
#include "foundation/ResString.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/base/Variant.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "uikit/PropPitch.h"
#include "uikit/PropText.h"
#include "uikit/PropTime.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/SinglePropDlg.h"

namespace {

// Size of the whole picture in pixels, frame included; the marks below use fixed coordinates
// inside it.
constexpr int kPictureWidth = 14;
constexpr int kPictureHeight = 12;

// A framed picture: the frame in crInk, a white face, and the marks drawn on it.
template <class TMarks>
HBITMAP MakePicture(COLORREF crInk, TMarks marks)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, kPictureWidth, kPictureHeight);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    // Filling everything with ink and then a 12 by 10 white area inset by one pixel leaves the
    // frame one pixel wide.
    dc.FillSolidRect(0, 0, kPictureWidth, kPictureHeight, crInk);
    dc.FillSolidRect(1, 1, kPictureWidth - 2, kPictureHeight - 2, RGB(255, 255, 255));
    marks(dc, crInk);
    // The bitmap must be out of the DC before its handle is handed on. Detach then gives the
    // handle to the caller; otherwise the CBitmap destructor would delete it.
    dc.SelectObject(pOld);
    return static_cast<HBITMAP>(bitmap.Detach());
}

// A loudspeaker: its box and its cone.
HBITMAP DestAudioPicture()
{
    return MakePicture(kDestAudioFrame, [](CDC& dc, COLORREF cr) {
        dc.FillSolidRect(3, 4, 3, 4, cr);
        // Four columns, each two pixels taller than the last and centred on the box: at i = 0 the
        // column covers rows 4 to 7, at i = 3 rows 1 to 10, the full height of the white face.
        for (int i = 0; i < 4; ++i)
            dc.FillSolidRect(6 + i, 4 - i, 1, 4 + 2 * i, cr);
    });
}

// A MIDI socket: a ring of five pins.
HBITMAP DestMidiPicture()
{
    return MakePicture(kDestMidiFrame, [](CDC& dc, COLORREF cr) {
        // Each point is the right column of a pin two pixels wide, so x = 3 covers columns 2 and 3
        // and x = 11 covers 10 and 11, which mirror each other in a width of 14.
        for (const POINT pt : {POINT{3, 6}, POINT{4, 3}, POINT{7, 2}, POINT{10, 3}, POINT{11, 6}})
            dc.FillSolidRect(pt.x - 1, pt.y, 2, 2, cr);
        dc.FillSolidRect(6, 8, 3, 1, cr);
    });
}

CWnd* DialogParent()
{
    return GetAppMainFrame();
}

// The single-value dialog of a property command, over a property of its kind.
BOOL RunTrackPropertyDialog(CCommand* pCommand, CSelection* pSelection)
{
    // The cast is unchecked, so this runner may be installed only for commands derived from
    // CCmdSetTrackProperty. FALSE means that the command has no dialog or that the user cancelled.
    auto* pProperty = static_cast<CCmdSetTrackProperty*>(pCommand);
    const CTrackPropDialog* pDialog = pProperty->GetDialog();
    if (!pDialog)
        return FALSE;
    std::unique_ptr<CProperty> pValue;
    // The dialog works on pValue through a plain pointer, so pValue is declared before it and
    // outlives it. A new kind needs a case here, since without one pValue stays null.
    switch (pDialog->kind) {
    case CTrackPropDialog::kText: pValue = std::make_unique<CPropText>("", UINT_MAX); break;
    case CTrackPropDialog::kInt: pValue = std::make_unique<CPropInt>(pDialog->nStart, pDialog->nMin, pDialog->nMax); break;
    case CTrackPropDialog::kPitchOffset:
        pValue = std::make_unique<CPropPitchOfs>(pDialog->nStart, pDialog->nMin, pDialog->nMax);
        break;
    case CTrackPropDialog::kTimeOffset:
        pValue = std::make_unique<CPropTimeOfs>(pDialog->nStart, pDialog->nMin, pDialog->nMax);
        break;
    }
    CSinglePropDlg dialog(pValue.get(), pDialog->nIDCaption, pDialog->nIDLabel, pDialog->nIDHelp, DialogParent());
    if (pSelection)
        dialog.SetContextSeq(pSelection->GetSeq());
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // Text goes to the command by another call than the numbers, and the cast requires that only a
    // CCmdTrackName describes its dialog as kText.
    if (pDialog->kind == CTrackPropDialog::kText) {
        static_cast<CCmdTrackName*>(pCommand)->SetNewName(static_cast<CPropText*>(pValue.get())->Get().c_str());
    } else {
        // The numeric kinds are all read the same way, through a VARIANT whose lVal holds the
        // number; a kind that stores its value in another member would need its own branch.
        VARIANT value{};
        pValue->GetValue(value);
        pProperty->SetValueFromDialog(value.lVal);
    }
    return TRUE;
}

BOOL RunTrackPortDialog(CCommand* pCommand, CSelection* pSelection)
{
    auto* pPort = static_cast<CCmdTrackPort*>(pCommand);
    // The dialog writes to these local variables, so the command's targets stay as they were after
    // a cancel.
    int nAudio = pPort->GetAudioTarget();
    int nMidi = pPort->GetMidiTarget();
    CTrackPortDlg dialog(&nAudio, &nMidi, pPort->SelectionHasAudio(), pPort->SelectionHasMidi(),
                         pSelection ? pSelection->GetSeq() : nullptr, DialogParent());
    if (dialog.DoModal() != IDOK)
        return FALSE;
    pPort->SetTargets(nAudio, nMidi);
    return TRUE;
}

class CTrackDialogs final : public ITrackDialogs
{
public:
    BOOL AskSortOrder(CSortTracksOptions& options) override
    {
        return CSortTracksDlg(options, DialogParent()).DoModal() == IDOK;
    }
    BOOL AskCloneOptions(CCloneOptions& options) override
    {
        return CCloneDlg(options, DialogParent()).DoModal() == IDOK;
    }
    BOOL AskNewTrackKind(ENewTrackKind& kind) override
    {
        // The property's range of 0 to 1 matches the two kinds, and kind itself is assigned only
        // after OK.
        CPropInt value(static_cast<int>(kind), 0, 1);
        if (CInsertTrackTypeDlg(value, DialogParent()).DoModal() != IDOK)
            return FALSE;
        kind = static_cast<ENewTrackKind>(value.Get());
        return TRUE;
    }
    void Beep() override { MessageBeep(0xFFFFFFFF); }
};

}  // namespace

// CTrackPortCombo --------------------------------------------------------------------------

CString CTrackPortCombo::LineText(int nItem)
{
    CString strPort;
    // An index outside the list, such as -1, yields the prefix alone.
    if (nItem >= 0 && nItem < GetCount())
        GetLBText(nItem, strPort);
    return CString(LoadResString(nullptr, m_bAudio ? IDS_PORT_PREFIX_AUDIO : IDS_PORT_PREFIX_MIDI)) + strPort;
}

// The image is looked up by name on each call. The 0 returned on failure lets callers add the
// result to the text position without a separate test.
int DrawPortPicture(CDC* pDC, bool bAudio, int x, int y)
{
    CBitmap picture;
    picture.Attach(LoadImage(nullptr, bAudio ? kDestAudioBitmap : kDestMidiBitmap, IMAGE_BITMAP, 0, 0, 0));
    BITMAP info{};
    if (!picture.GetSafeHandle() || !picture.GetBitmap(&info))
        return 0;
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* pOld = memory.SelectObject(&picture);
    pDC->BitBlt(x, y, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    // The picture is taken out of the memory DC before either object is destroyed, as GDI does not
    // delete a selected bitmap.
    memory.SelectObject(pOld);
    return info.bmWidth;
}

// Paints over the whole line, so it has to come before any picture or text. The text colour and
// background mode stay set on pDC for the drawing that follows.
void BeginOwnerDrawnLine(CDC* pDC, const DRAWITEMSTRUCT& dis)
{
    const bool bSelected = (dis.itemState & ODS_SELECTED) != 0;
    pDC->FillSolidRect(&dis.rcItem, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    pDC->SetTextColor(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    pDC->SetBkMode(TRANSPARENT);
}

void CTrackPortCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const DRAWITEMSTRUCT& dis = *lpDrawItemStruct;
    CDC* pDC = CDC::FromHandle(dis.hDC);
    const CRect rc(dis.rcItem);
    BeginOwnerDrawnLine(pDC, dis);
    const int nItem = static_cast<int>(dis.itemID);
    // Windows passes an item id of -1 for a combo with nothing to show; such a line gets its
    // background and focus frame but no text.
    if (nItem >= 0) {
        // With a picture 14 pixels wide the text starts at rc.left + 18, that is 2 + 14 + 2;
        // without a picture it starts at rc.left + 2.
        int nTextLeft = rc.left + 2;
        if (const int cxPicture = DrawPortPicture(pDC, m_bAudio, rc.left + 2, rc.top + 1))
            nTextLeft += cxPicture + 2;
        CFont* pOldFont = pDC->SelectObject(&g_fontDialog);
        CRect rcText(nTextLeft, rc.top, rc.right, rc.bottom);
        // DT_NOPREFIX shows an ampersand in a port name as it is, instead of underlining the next
        // character.
        pDC->DrawText(LineText(nItem), &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        pDC->SelectObject(pOldFont);
    }
    if (dis.itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rc);
}

void CTrackPortCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // One pixel is left above and below the picture, which is drawn at rc.top + 1; a taller font
    // makes the line grow.
    lpMeasureItemStruct->itemHeight = std::max<UINT>(kPictureHeight + 2, g_nFontLineHeight + 2);
}

// CTrackPortDlg ----------------------------------------------------------------------------

CTrackPortDlg::CTrackPortDlg(int* pnAudioTarget, int* pnMidiTarget, BOOL bHasAudio, BOOL bHasMidi, CSeq* pSeq,
                             CWnd* pParent)
    : CGenDialog(IDD_TRACK_PORT, pParent), m_pnAudioTarget(pnAudioTarget), m_pnMidiTarget(pnMidiTarget),
      m_bHasAudio(bHasAudio), m_bHasMidi(bHasMidi), m_pSeq(pSeq)
{
}

BOOL CTrackPortDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    m_audio.SubclassDlgItem(IDC_PORT_AUDIO, this);
    m_midi.SubclassDlgItem(IDC_PORT_MIDI, this);
    const int nOutputs = CAudChannels::GetOutputCount();
    for (int i = 0; i < nOutputs; ++i)
        m_audio.AddString(GetOutPortName(-(i + 1), m_pSeq));
    const COutPortMap ports(m_pSeq);
    for (int i = 0; i < ports.GetPortCount(); ++i)
        m_midi.AddString(ports.GetPortName(i));
    // A disabled combo has no selected line, so OnOK reports its target as unchanged.
    m_audio.EnableWindow(m_bHasAudio);
    m_midi.EnableWindow(m_bHasMidi);
    return TRUE;
}

void CTrackPortDlg::OnOK()
{
    const int nAudio = m_audio.GetCurSel();
    const int nMidi = m_midi.GetCurSel();
    *m_pnAudioTarget = nAudio >= 0 ? -(nAudio + 1) : CCmdTrackPort::kUnchanged;
    *m_pnMidiTarget = nMidi >= 0 ? nMidi : CCmdTrackPort::kUnchanged;
    CGenDialog::OnOK();
}

// The other dialogs --------------------------------------------------------------------------

CSortTracksDlg::CSortTracksDlg(CSortTracksOptions& options, CWnd* pParent) : CGenDialog(IDD_SORT_TRACKS, pParent)
{
    AddProperty(IDC_SORT_NAME, &options.key);
    AddProperty(IDC_SORT_DESCENDING, &options.order);
}

CCloneDlg::CCloneDlg(CCloneOptions& options, CWnd* pParent) : CGenDialog(IDD_CLONE_TRACK, pParent)
{
    // The dialog is bound to the caller's own fields, so the options must live until DoModal has
    // returned.
    AddProperty(IDC_CLONE_EVENTS, &options.events);
    AddProperty(IDC_CLONE_PROPERTIES, &options.properties);
    AddProperty(IDC_CLONE_EFFECTS, &options.effects);
    AddProperty(IDC_CLONE_LINK, &options.link);
}

CInsertTrackTypeDlg::CInsertTrackTypeDlg(CPropInt& kind, CWnd* pParent) : CGenDialog(IDD_INSERT_TRACK_TYPE, pParent)
{
    AddProperty(IDC_TRACK_TYPE_AUDIO, &kind);
}

void InstallTrackCommandDialogs()
{
    RegisterNamedBitmap(kDestAudioBitmap, DestAudioPicture);
    RegisterNamedBitmap(kDestMidiBitmap, DestMidiPicture);
    // Each command listed here shares the one-value runner, which casts it to
    // CCmdSetTrackProperty; the port command asks for two targets and so has a runner of its own.
    for (UINT nId : {CCmdTrackName::kCommandId, CCmdTrackKeyPlus::kCommandId, CCmdTrackVelPlus::kCommandId,
                     CCmdTrackTimePlus::kCommandId, CCmdTrackChan::kCommandId, CCmdTrackBank::kCommandId,
                     CCmdTrackPatch::kCommandId, CCmdTrackVolume::kCommandId, CCmdTrackPan::kCommandId})
        SetCommandOptionsRunner(nId, RunTrackPropertyDialog);
    SetCommandOptionsRunner(CCmdTrackPort::kCommandId, RunTrackPortDialog);
}

ITrackDialogs* GetTrackDialogWindows()
{
    // Created on the first call and shared by all callers, who must not delete it.
    // InstallTrackCommandDialogs does not hook it up; that is a separate step.
    static CTrackDialogs s_dialogs;
    return &s_dialogs;
}
