/*
 * Runs the staff layout dialog on the live layout, settings and percussion maps of a view. The
 * track list is filled once in entry order, so a list index is also a layout entry index, and the
 * clef, split and percussion handlers look the entry up afresh through SelectedEntry. OnCommand
 * turns control notifications into handler calls, which change the view's data directly. After a
 * clef change the controls are filled again from the layout, so they show what it really holds.
 */
#include "notation/ui/StaffLayoutDlg.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "commands/TrackProperties.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/PercussionMap.h"
#include "model/Track.h"
#include "notation/StaffDoc.h"
#include "notation/StaffLayout.h"
#include "notation/resources.h"
#include "notation/ui/PercussionBindingsPage.h"
#include "notation/ui/StaffView.h"
#include "notation/ui/resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "uikit/ui/PresetAuditionPropertySheet.h"

namespace {

// The clef box's texts in the order of kClefChoices.
constexpr UINT kClefNames[] = {IDS_STAFF_CLEF_FIRST,     IDS_STAFF_CLEF_FIRST + 1, IDS_STAFF_CLEF_FIRST + 2,
                               IDS_STAFF_CLEF_FIRST + 3, IDS_STAFF_CLEF_FIRST + 4, IDS_STAFF_CLEF_FIRST + 5,
                               IDS_STAFF_CLEF_OCTAVE_BASS, IDS_STAFF_CLEF_FIRST + 6, IDS_STAFF_CLEF_LINE_PERCUSSION};
// The clef box's index is handed to the layout as the choice, so both tables must keep the same
// length and order.
static_assert(std::size(kClefNames) == std::size(kClefChoices));

// The settings keep a bold flag and no weight; a picked weight from this value up counts as bold.
constexpr int kBold = 700;
constexpr int kNormal = 400;
// The stored sizes are sixteenths of a point.
constexpr int kSixteenths = 16;

}   // namespace

// The split's note 60 in key 0 is a placeholder until ShowEntrySettings loads the selected entry.
CStaffLayoutDlg::CStaffLayoutDlg(CStaffView& view, CWnd* pParent)
    : CGenDialog(IDD_STAFF_LAYOUT, pParent),
      m_bChordGrids(FALSE),
      m_bBeamRests(FALSE),
      m_bPedalEvents(FALSE),
      m_view(view),
      m_split(60, 0)
{
    SetContextSeq(view.GetSeq());
    // Binds the properties to their controls, so that UpdateData can move values in both
    // directions.
    AddProperty(IDC_STAFF_LAYOUT_CHORD_GRIDS, &m_bChordGrids);
    AddProperty(IDC_STAFF_LAYOUT_BEAM_RESTS, &m_bBeamRests);
    AddProperty(IDC_STAFF_LAYOUT_PEDAL_EVENTS, &m_bPedalEvents);
    AddProperty(IDC_STAFF_LAYOUT_SPLIT, &m_split);
}

BOOL CStaffLayoutDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    const CStaffLayout* pLayout = m_view.GetLayout();
    CSeq* pSeq = m_view.GetSeq();
    // Without a layout or a song the list stays empty, SelectedEntry then answers -1 and the entry
    // handlers do nothing.
    for (int e = 0; pLayout && pSeq && e < pLayout->GetEntryCount(); ++e) {
        const int nTrack = pLayout->GetEntry(e).nTrack;
        const CTrack* pTrack = pSeq->GetTrack(nTrack);
        CString strName = pTrack ? pTrack->GetName() : CString();
        // An unnamed track is listed by its number counted from one, so track 0 appears as 1.
        if (strName.IsEmpty())
            strName.Format(LoadResString(nullptr, IDS_STAFF_UNTITLED_TRACK), nTrack + 1);
        SendDlgItemMessage(IDC_STAFF_LAYOUT_TRACKS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strName.c_str()));
    }
    SendDlgItemMessage(IDC_STAFF_LAYOUT_TRACKS, LB_SETCURSEL, 0);
    for (UINT nID : kClefNames)
        SendDlgItemMessage(IDC_STAFF_LAYOUT_CLEF, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadResString(nullptr, nID)));
    // The font names have consecutive resource ids in EFont order, because EditFont uses the box's
    // index directly as an index into the settings' fonts.
    for (int f = 0; f < CStaffDoc::kFontCount; ++f)
        SendDlgItemMessage(IDC_STAFF_LAYOUT_FONT_TARGET, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(LoadResString(nullptr, IDS_STAFF_FONT_TARGET_FIRST + f)));
    SendDlgItemMessage(IDC_STAFF_LAYOUT_FONT_TARGET, CB_SETCURSEL, 0);
    // Selecting a line by message sends no LBN_SELCHANGE, so the first entry has to be shown
    // explicitly.
    ShowEntrySettings();
    return bResult;
}

int CStaffLayoutDlg::SelectedEntry() const
{
    // The list box answers -1 when nothing is selected. The index is also checked against the
    // layout's present count, so callers may use a result of 0 or more without testing the layout
    // pointer again.
    const auto nSelected = static_cast<int>(SendDlgItemMessage(IDC_STAFF_LAYOUT_TRACKS, LB_GETCURSEL));
    const CStaffLayout* pLayout = m_view.GetLayout();
    return pLayout && nSelected >= 0 && nSelected < pLayout->GetEntryCount() ? nSelected : -1;
}

void CStaffLayoutDlg::ShowEntrySettings()
{
    const int nEntry = SelectedEntry();
    if (nEntry < 0)
        return;
    const CStaffLayout& layout = *m_view.GetLayout();
    // An nSplit of 0 means that the track has no grand staff; the split field then shows note 60
    // and is disabled below.
    const CStaffTrackEntry& entry = layout.GetEntry(nEntry);
    // Pitches are named in the key of the track's first row where the view starts.
    m_split = CPropPitch(entry.nSplit ? entry.nSplit : 60, layout.GetSlot(1).rows[entry.nFirstRow].nKey);
    const int nClef = layout.GetRow(entry.nFirstRow).nClef;
    // A grand staff is recognised by its split, not by its clef, since its first row carries an
    // ordinary clef of its own.
    SendDlgItemMessage(IDC_STAFF_LAYOUT_CLEF, CB_SETCURSEL, entry.nSplit ? kClefChoiceGrand : ClefChoiceOf(nClef));
    GetDlgItem(IDC_STAFF_LAYOUT_SPLIT)->EnableWindow(entry.nSplit != 0);
    UpdateData(FALSE);
}

void CStaffLayoutDlg::MarkModified()
{
    if (CDocument* pDoc = m_view.GetDocument())
        pDoc->SetModifiedFlag(TRUE);
}

void CStaffLayoutDlg::ChangeClef()
{
    const int nEntry = SelectedEntry();
    if (nEntry < 0)
        return;
    const auto nChoice = static_cast<int>(SendDlgItemMessage(IDC_STAFF_LAYOUT_CLEF, CB_GETCURSEL));
    // The layout decides whether the change fits. A refusal leaves the document's modified flag
    // alone and tells the user why.
    switch (m_view.GetLayout()->ChangeEntryClef(nEntry, nChoice)) {
    case CStaffLayout::EClefChange::Changed:
        MarkModified();
        break;
    case CStaffLayout::EClefChange::TooManyRows: {
        CString strText;
        strText.Format(LoadResString(nullptr, IDS_STAFF_TOO_MANY_STAVES), kStaffRows);
        WarningBox(strText.c_str());
        break;
    }
    case CStaffLayout::EClefChange::NoMemory:
        WarningBoxById(IDS_STAFF_OUT_OF_MEMORY);
        break;
    case CStaffLayout::EClefChange::Unchanged:
        break;
    }
    // After a refusal the box still shows the rejected choice; reading the entry back corrects it.
    // After a success this also loads the split field and enables or disables it.
    ShowEntrySettings();
}

void CStaffLayoutDlg::ChangeSplit()
{
    const int nEntry = SelectedEntry();
    // The order counts: the field is parsed and validated last, and just for a grand staff. A note
    // that fails validation leaves the entry as it was.
    if (nEntry < 0 || !m_view.GetLayout()->GetEntry(nEntry).nSplit || !UpdateData(TRUE))
        return;
    m_view.GetLayout()->SetEntrySplit(nEntry, m_split.GetNote());
    MarkModified();
    UpdateData(FALSE);
}

void CStaffLayoutDlg::EditFont()
{
    CStaffDoc* pStaffDoc = m_view.GetStaffDoc();
    const auto nTarget = static_cast<int>(SendDlgItemMessage(IDC_STAFF_LAYOUT_FONT_TARGET, CB_GETCURSEL));
    if (!pStaffDoc || nTarget < 0 || nTarget >= CStaffDoc::kFontCount)
        return;
    // A reference into the live settings; nothing is written through it until the font dialog has
    // returned OK.
    CFontDesc& desc = pStaffDoc->m_fonts[nTarget];
    CClientDC dc(this);
    LOGFONT lf;
    // Turns sixteenths of a point into pixels: a size of 192 is 12 points, which at 96 pixels per
    // inch gives a height of -16.
    lf.lfHeight = -(desc.nSize * dc.GetDeviceCaps(LOGPIXELSY) / (72 * kSixteenths));
    lf.lfWeight = desc.bBold ? kBold : kNormal;
    lf.lfItalic = desc.bItalic;
    lf.lfCharSet = desc.nCharSet;
    std::strncpy(lf.lfFaceName, desc.strFace.c_str(), LF_FACESIZE - 1);
    CFontDialog dlg(&lf,
                    CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_SCALABLEONLY | CF_NOVECTORFONTS | CF_LIMITSIZE |
                        CF_FORCEFONTEXIST,
                    nullptr, this);
    // These limits take effect through CF_LIMITSIZE. The upper one also keeps the stored size in a
    // short: 1024 * 16 = 16384.
    dlg.m_cf.nSizeMin = 1;
    dlg.m_cf.nSizeMax = 1024;
    if (dlg.DoModal() != IDOK)
        return;
    desc.strFace = dlg.GetFaceName();
    // GetSize counts tenths of a point, and the integer division drops the fraction: 125 becomes
    // 12 points, stored as 192.
    desc.nSize = static_cast<short>(dlg.GetSize() / 10 * kSixteenths);
    desc.bBold = dlg.m_lf.lfWeight >= kBold ? 1 : 0;
    desc.bItalic = dlg.m_lf.lfItalic ? 1 : 0;
    desc.nCharSet = dlg.m_lf.lfCharSet;
    m_view.RebuildFonts();
}

void CStaffLayoutDlg::EditPercussion()
{
    const int nEntry = SelectedEntry();
    CSeq* pSeq = m_view.GetSeq();
    // A missing selection, song, track or map ends in the same null pointer, answered below with a
    // beep.
    CTrack* pTrack = nEntry >= 0 && pSeq ? pSeq->GetTrack(m_view.GetLayout()->GetEntry(nEntry).nTrack) : nullptr;
    CPercussionMap* pMap = pTrack ? pTrack->GetPercussionMap() : nullptr;
    if (!pMap) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    // The page works on the track's own map, so its contents are saved before the sheet opens.
    std::vector<BYTE> packed(static_cast<size_t>(pMap->GetPackedSize()));
    pMap->Pack(packed.data());
    CString strCaption;
    strCaption.Format("%s -- %d", LoadResString(nullptr, IDS_PERC_SHEET_CAPTION), pTrack->GetNumber() + 1);
    // The keys played while the page is open sound with the track's own patch.
    SendTrackPatch(pTrack);
    const int nClef = m_view.GetLayout()->GetRow(m_view.GetLayout()->GetEntry(nEntry).nFirstRow).nClef;
    CPercussionBindingsPage page(pTrack, *pMap, nClef == kClefOneLinePercussion ? 1 : 5);
    CPresetAuditionPropertySheet sheet(m_view.GetBaseDocument(), &kPercussionBindingsPresets, nullptr,
                                       strCaption.c_str(), this);
    sheet.AddPage(&page);
    const INT_PTR nResult = sheet.DoModal();
    SendTrackPatch(pTrack);
    // Leaving here after restoring the saved map also skips MarkModified, so a cancelled edit does
    // not flag the document.
    if (nResult != IDOK) {
        pMap->Unpack(packed.data(), static_cast<int>(packed.size()));
        return;
    }
    MarkModified();
}

BOOL CStaffLayoutDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const WORD nCode = HIWORD(wParam);
    if (nID == IDC_STAFF_LAYOUT_TRACKS && nCode == LBN_SELCHANGE) {
        ShowEntrySettings();
        return TRUE;
    }
    if (nID == IDC_STAFF_LAYOUT_CLEF && nCode == CBN_SELCHANGE) {
        ChangeClef();
        return TRUE;
    }
    // The split is taken when the field loses the focus, not at each keystroke, so a half-typed
    // note is not parsed.
    if (nID == IDC_STAFF_LAYOUT_SPLIT && nCode == EN_KILLFOCUS) {
        ChangeSplit();
        return TRUE;
    }
    // The second of two quick clicks can arrive as BN_DOUBLECLICKED, so both codes open the
    // dialog.
    if (nID == IDC_STAFF_LAYOUT_FONT && (nCode == BN_CLICKED || nCode == BN_DOUBLECLICKED)) {
        EditFont();
        return TRUE;
    }
    if (nID == IDC_STAFF_LAYOUT_PERCUSSION && (nCode == BN_CLICKED || nCode == BN_DOUBLECLICKED)) {
        EditPercussion();
        return TRUE;
    }
    // Other commands, OK and Cancel among them, are left to the base class.
    return CGenDialog::OnCommand(wParam, lParam);
}
