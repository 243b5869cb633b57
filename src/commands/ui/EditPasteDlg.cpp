/*
 * Lets the user choose where, how often and in what way the clipboard is pasted, and keeps the
 * choices consistent while they change. Prepare supplies the song and the clipboard's material
 * before the dialog runs; opening loads the stored options, fills the two target lists, applies
 * the rules and sizes the window. Clicks and edits of the repetition count then go through
 * ApplyRules, which reads the controls, has the rules adjust the choices and writes the results
 * back. Several choices are stored as soon as they are clicked, so they outlast Cancel.
 */
#include "commands/ui/EditPasteDlg.h"

#include <algorithm>
#include <string>

#include "commands/ui/resources.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFxFactory.h"
#include "platform/ui/CRect.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/Controls.h"
#include "shell/SeqClipboard.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"

namespace {

// The controls the advanced part shows.
constexpr int kAdvancedControls[] = {
    IDC_PASTE_WHAT_LABEL, IDC_PASTE_ALIGN,       IDC_PASTE_LINK_REPETITIONS, IDC_PASTE_INTERVAL_LABEL,
    IDC_PASTE_INTERVAL,   IDC_PASTE_EXISTING_LABEL, IDC_PASTE_BLEND,        IDC_PASTE_REPLACE,
    IDC_PASTE_SLIDE,      IDC_PASTE_MARK_BOTTOM, IDC_PASTE_MARK_RIGHT,       IDC_PASTE_NEW_CLIPS,
    IDC_PASTE_EXISTING_CLIPS, IDC_PASTE_EVENTS,  IDC_PASTE_TEMPOS,           IDC_PASTE_METERS,
    IDC_PASTE_MARKERS,    IDC_PASTE_CLIP_AUTOMATION, IDC_PASTE_TRACK_AUTOMATION,
};
// Layout puts these in a column to the right of everything else, so they are left out when the
// content is measured.
constexpr int kButtons[] = {IDOK, IDCANCEL, IDC_COMMAND_HELP};

// The highest ordinary track number of the song; -1 without one.
int HighestTrack(CSeq* pSeq)
{
    int nHighest = -1;
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        int nNumber = 0;
        CTrack* pTrack = nullptr;
        tracks.GetEntryAt(i, nNumber, pTrack);
        // Tracks numbered above the last ordinary one are passed over, so they don't lengthen the
        // track list.
        if (nNumber <= CCmdPasteImp::kLastTrack)
            nHighest = std::max(nHighest, nNumber);
    }
    return nHighest;
}

}  // namespace

// The destination track, the bus and the track-or-bus choice are not bound here: OnCommand sets
// the first two from the list rows, and ApplyRules sets the third from the radio buttons.
CEditPasteDlg::CEditPasteDlg(CPasteProps& props, CWnd* pParent) : CGenDialog(IDD_EDIT_PASTE, pParent), m_props(props)
{
    AddProperty(IDC_PASTE_START, &props.startTime);
    AddProperty(IDC_PASTE_REPETITIONS, &props.repetitions);
    AddProperty(IDC_PASTE_TO_ONE_TRACK, &props.toOneTrack);
    AddProperty(IDC_PASTE_LINK_REPETITIONS, &props.linkRepetitions);
    AddProperty(IDC_PASTE_LINK_TO_SOURCE, &props.linkToSource);
    AddProperty(IDC_PASTE_ALIGN, &props.alignToMeasures);
    AddProperty(IDC_PASTE_INTERVAL, &props.interval);
    AddProperty(IDC_PASTE_BLEND, &props.existing);
    AddProperty(IDC_PASTE_EVENTS, &props.events);
    AddProperty(IDC_PASTE_NEW_CLIPS, &props.method);
    AddProperty(IDC_PASTE_TEMPOS, &props.tempos);
    AddProperty(IDC_PASTE_METERS, &props.meters);
    AddProperty(IDC_PASTE_MARKERS, &props.markers);
    AddProperty(IDC_PASTE_CLIP_AUTOMATION, &props.clipAutomation);
    AddProperty(IDC_PASTE_TRACK_AUTOMATION, &props.trackAutomation);
}

// Call before running the dialog. Without a song the track list offers just the new-track row and
// the bus list has no virtual buses.
void CEditPasteDlg::Prepare(CSeq* pDestSeq, const CPasteMaterial& material)
{
    m_pDestSeq = pDestSeq;
    m_material = material;
    SetContextSeq(pDestSeq);
}

BOOL CEditPasteDlg::OnInitDialog()
{
    // Loaded ahead of the base class's set-up so that the bound controls start from the stored
    // options.
    LoadPasteOptions(GetSeqClipboard());
    CGenDialog::OnInitDialog();
    // The dialog starts on the track target whatever was chosen last time; ApplyRules below then
    // brings the property into line.
    CheckRadioButton(IDC_PASTE_TO_TRACK, IDC_PASTE_TO_BUS, IDC_PASTE_TO_TRACK);
    FillTrackCombo();
    FillBusCombo();
    ApplyRules();
    Layout();
    // FALSE because Layout has already put the focus on the start time; TRUE would let the system
    // move it to the first control.
    return FALSE;
}

void CEditPasteDlg::FillTrackCombo()
{
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_PASTE_TRACK));
    pCombo->ResetContent();
    // A row per number up to the highest track, then the first number after it.
    const int nRows = m_pDestSeq ? HighestTrack(m_pDestSeq) + 1 : 0;
    for (int i = 1; i <= nRows; ++i)
        pCombo->AddString(std::to_string(i).c_str());
    pCombo->AddString(LoadResString(nullptr, IDS_TRACK_PICK_NEW));
    // Rows count from 0, the stored track from 1. If the highest track is 4, the rows are "1" to
    // "5" and then the new track at row 5; a stored 8 gives 7, which is clamped to that last row.
    pCombo->SetCurSel(std::clamp(m_props.destTrack.Get() - 1, 0, nRows));
}

void CEditPasteDlg::FillBusCombo()
{
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_PASTE_BUS));
    pCombo->ResetContent();
    CAudDocument* pAudio = m_pDestSeq ? m_pDestSeq->GetAudDocument() : nullptr;
    for (int i = 0; pAudio && i < pAudio->GetVirtualBusCount(); ++i)
        pCombo->AddString(pAudio->GetVirtualBusDescription(i));
    // Auxiliary buses follow the virtual ones in the same list, and the bus index counts through
    // both from 1. With two virtual and three auxiliary buses, index 4 is the second auxiliary
    // bus.
    IFxFactory* pFactory = nullptr;
    if (AudGetFxFactory(&pFactory) && pFactory) {
        for (int i = 1; i <= pFactory->GetAuxBusCount(); ++i) {
            CString text;
            text.Format(LoadResString(nullptr, IDS_PASTE_AUX_BUS), i);
            pCombo->AddString(text);
        }
        pFactory->Release();
    }
    const int nBuses = pCombo->GetCount();
    // An empty list must skip this, since std::clamp needs an upper bound that is not below the
    // lower one.
    if (nBuses > 0) {
        m_props.busIndex.SetRange(1, nBuses);
        m_props.busIndex.Set(std::clamp(m_props.busIndex.Get(), 1, nBuses));
    }
    pCombo->SetCurSel(m_props.busIndex.Get() - 1);
}

void CEditPasteDlg::ApplyRules()
{
    // The choices are read from the controls rather than from the properties, which don't follow
    // the controls until SaveControlValues runs.
    CPasteChoices choices;
    choices.bEvents = IsChecked(IDC_PASTE_EVENTS);
    choices.bToOneTrack = IsChecked(IDC_PASTE_TO_ONE_TRACK);
    choices.existing = IsChecked(IDC_PASTE_SLIDE)     ? EPasteExisting::kSlide
                       : IsChecked(IDC_PASTE_REPLACE) ? EPasteExisting::kReplace
                                                      : EPasteExisting::kBlend;
    // Runs while the user is still typing, so an empty or unreadable field counts as 0 here.
    choices.nRepetitions = static_cast<int>(GetDlgItemInt(IDC_PASTE_REPETITIONS));
    choices.bAlign = IsChecked(IDC_PASTE_ALIGN);
    choices.method = IsChecked(IDC_PASTE_EXISTING_CLIPS) ? EPasteMethod::kExistingClips : EPasteMethod::kNewClips;
    choices.bLinkRepetitions = IsChecked(IDC_PASTE_LINK_REPETITIONS);
    choices.bLinkToSource = IsChecked(IDC_PASTE_LINK_TO_SOURCE);
    choices.bBus = IsChecked(IDC_PASTE_TO_BUS);
    choices.bClipAutomation = IsChecked(IDC_PASTE_CLIP_AUTOMATION);
    choices.bTrackAutomation = IsChecked(IDC_PASTE_TRACK_AUTOMATION);
    const CPasteEnabling on = ApplyPasteDialogRules(m_material, choices);

    // These five choices are written back as they stand after the rules; the other controls keep
    // the user's setting and only have their enabling changed.
    CheckDlgButton(IDC_PASTE_TO_ONE_TRACK, choices.bToOneTrack ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(IDC_PASTE_NEW_CLIPS, IDC_PASTE_EXISTING_CLIPS,
                     choices.method == EPasteMethod::kNewClips ? IDC_PASTE_NEW_CLIPS : IDC_PASTE_EXISTING_CLIPS);
    CheckDlgButton(IDC_PASTE_LINK_REPETITIONS, choices.bLinkRepetitions ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PASTE_LINK_TO_SOURCE, choices.bLinkToSource ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(IDC_PASTE_TO_TRACK, IDC_PASTE_TO_BUS, choices.bBus ? IDC_PASTE_TO_BUS : IDC_PASTE_TO_TRACK);
    // The radio buttons reach the property only through this line, so ApplyRules has to run before
    // the options are stored.
    m_props.toBus.Set(choices.bBus);

    Enable(IDC_PASTE_EVENTS, on.bEvents);
    Enable(IDC_PASTE_TO_ONE_TRACK, on.bToOneTrack);
    Enable(IDC_PASTE_NEW_CLIPS, on.bNewClips);
    Enable(IDC_PASTE_EXISTING_CLIPS, on.bExistingClips);
    Enable(IDC_PASTE_INTERVAL_LABEL, on.bInterval);
    Enable(IDC_PASTE_INTERVAL, on.bInterval);
    Enable(IDC_PASTE_ALIGN, on.bAlign);
    Enable(IDC_PASTE_LINK_REPETITIONS, on.bLinkRepetitions);
    Enable(IDC_PASTE_LINK_TO_SOURCE, on.bLinkToSource);
    Enable(IDC_PASTE_TO_BUS, on.bBusRadio);
    Enable(IDC_PASTE_TRACK, on.bTrackCombo);
    Enable(IDC_PASTE_BUS, on.bBusCombo);
    Enable(IDC_PASTE_CLIP_AUTOMATION, on.bClipAutomation);
    Enable(IDC_PASTE_TRACK_AUTOMATION, on.bTrackAutomation);
    Enable(IDC_PASTE_TEMPOS, on.bTempos);
    Enable(IDC_PASTE_METERS, on.bMeters);
    Enable(IDC_PASTE_MARKERS, on.bMarkers);
}

void CEditPasteDlg::SaveOptions()
{
    // Nothing is stored if the controls' values can't be taken over, for example while a field is
    // half typed.
    if (SaveControlValues(this))
        StorePasteOptions();
}

void CEditPasteDlg::Layout()
{
    const bool bShow = m_props.nAdvanced != 0;
    CString text = LoadResString(nullptr, IDS_PASTE_ADVANCED);
    text += bShow ? " <<" : " >>";
    SetDlgItemText(IDC_PASTE_ADVANCED, text);
    for (int nID : kAdvancedControls)
        GetDlgItem(nID)->ShowWindow(bShow ? SW_SHOW : SW_HIDE);

    // The extent of what is shown, the buttons aside.
    int nRight = 0;
    int nBottom = 0;
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        const int nID = pChild->GetDlgCtrlID();
        // Tests the style bit rather than IsWindowVisible, which reports every child as hidden
        // while the dialog itself isn't shown yet, as during OnInitDialog.
        if (std::find(std::begin(kButtons), std::end(kButtons), nID) != std::end(kButtons) ||
            !(pChild->GetStyle() & WS_VISIBLE))
            continue;
        CRect rect;
        pChild->GetWindowRect(&rect);
        ScreenToClient(&rect);
        nRight = std::max(nRight, static_cast<int>(rect.right));
        nBottom = std::max(nBottom, static_cast<int>(rect.bottom));
    }
    // Margins and button size in pixels.
    CRect units(7, 7, 50, 14);
    // The rectangle is just a carrier for lengths: left and top are the margins and right is the
    // width reserved for the button column, converted from dialog units.
    MapDialogRect(&units);
    const int nButtonLeft = nRight + units.left;
    for (int nID : kButtons) {
        CWnd* pButton = GetDlgItem(nID);
        CRect rect;
        pButton->GetWindowRect(&rect);
        ScreenToClient(&rect);
        pButton->MoveWindow(nButtonLeft, rect.top, rect.Width(), rect.Height());
        // The buttons keep their height in the window, so with the advanced part hidden they may
        // be what decides the bottom edge.
        nBottom = std::max(nBottom, static_cast<int>(rect.bottom));
    }
    CRect window;
    CRect client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // With content reaching 300, a margin of 10, a button width of 75 and 6 for the frame, the
    // buttons start at 310 and the window is 310 + 75 + 10 + 6 = 401 wide.
    const int nWidth = nButtonLeft + units.right + units.left + window.Width() - client.Width();
    const int nHeight = nBottom + units.top + window.Height() - client.Height();
    int x = window.left;
    int y = window.top;
    // Kept over the main window when it would reach past its client area.
    if (CMainFrame* pMain = GetAppMainFrame()) {
        CRect area;
        pMain->GetClientRect(&area);
        pMain->ClientToScreen(&area);
        // A window that fits stays where it is. Otherwise it is centred in both directions: an
        // area starting at 100 and 1000 wide puts a 400 wide window at 100 + 300 = 400. One larger
        // than the area sticks out equally on both sides.
        if (x < area.left || y < area.top || x + nWidth > area.right || y + nHeight > area.bottom) {
            x = area.left + (area.Width() - nWidth) / 2;
            y = area.top + (area.Height() - nHeight) / 2;
        }
    }
    MoveWindow(x, y, nWidth, nHeight);
    GotoDlgCtrl(GetDlgItem(IDC_PASTE_START));
}

BOOL CEditPasteDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    if (nCode == BN_CLICKED) {
        bool bOption = false;
        switch (nID) {
        case IDC_PASTE_ADVANCED:
            // Returns at once because showing or hiding controls changes none of the choices the
            // rules work on.
            m_props.nAdvanced = m_props.nAdvanced ? 0 : 1;
            Layout();
            SaveOptions();
            return TRUE;
        case IDC_PASTE_ALIGN:
            // The interval follows: whole measures from the start, or the clipboard's length.
            if (SaveControlValues(this)) {
                m_props.interval.Set(m_props.alignToMeasures.Get()
                                         ? AlignIntervalToMeasures(m_pDestSeq, m_props.startTime.Get(),
                                                                   m_props.interval.Get())
                                         : m_props.clipboardLength);
                UpdateData(FALSE);
            }
            bOption = true;
            break;
        // These are stored on the click. Other boxes, such as tempos or markers, still go through
        // the rules but are stored with the next save or on OK.
        case IDC_PASTE_EVENTS:
        case IDC_PASTE_NEW_CLIPS:
        case IDC_PASTE_EXISTING_CLIPS:
        case IDC_PASTE_BLEND:
        case IDC_PASTE_REPLACE:
        case IDC_PASTE_SLIDE:
        case IDC_PASTE_TO_TRACK:
        case IDC_PASTE_TO_BUS:
        case IDC_PASTE_CLIP_AUTOMATION:
        case IDC_PASTE_TRACK_AUTOMATION:
            bOption = true;
            break;
        default:
            break;
        }
        // Before saving, so that what is stored already obeys the rules.
        ApplyRules();
        if (bOption)
            SaveOptions();
    } else if (nCode == EN_CHANGE && nID == IDC_PASTE_REPETITIONS) {
        ApplyRules();
    } else if (nCode == CBN_SELCHANGE && (nID == IDC_PASTE_TRACK || nID == IDC_PASTE_BUS)) {
        const int nRow = static_cast<CComboBox*>(GetDlgItem(nID))->GetCurSel();
        // A row of -1 means no selection and is ignored. With five numbered tracks, the new-track
        // row 5 becomes track 6.
        if (nRow >= 0)
            (nID == IDC_PASTE_TRACK ? m_props.destTrack : m_props.busIndex).Set(nRow + 1);
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CEditPasteDlg::OnOK()
{
    // Brings the target and linked choices up to date before they are saved. If a value is
    // refused, the dialog stays open and nothing is stored.
    ApplyRules();
    if (!SaveControlValues(this))
        return;
    StorePasteOptions();
    CGenDialog::OnOK();
}
