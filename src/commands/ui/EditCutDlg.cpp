/*
 * Edits the kept cut or delete options through bound check boxes, with the command supplying what
 * the selection holds, whether the hole may close and which of the two operations runs. Opening
 * settles the hole box and the clip automation box first, then enables the rest from them. Each
 * later click goes the same way: the linked box is corrected, then UpdateControls works out the
 * enabling again from the current checks.
 */
#include "commands/ui/EditCutDlg.h"

#include "commands/resources.h"
#include "commands/ui/resources.h"
#include "foundation/ResString.h"
#include "platform/ui/CWinThread.h"
#include "uikit/ui/QuickStartDlg.h"

// The command is only asked here; its answers are kept as members, so later changes to it don't
// reach an open dialog.
CEditCutDlg::CEditCutDlg(CCmdCutOrDeleteProps& options, const CCmdCutOrDelete& command, CWnd* pParent)
    : CGenDialog(IDD_EDIT_CUT, pParent), m_material(command.GetMaterial()),
      m_bCanDeleteHole(command.CanDeleteHole()), m_bCut(command.IsCut())
{
    AddProperty(IDC_CUT_EVENTS, &options.events);
    AddProperty(IDC_CUT_CLIP_AUTOMATION, &options.clipAutomation);
    AddProperty(IDC_CUT_TRACK_AUTOMATION, &options.trackAutomation);
    AddProperty(IDC_CUT_TEMPO, &options.tempoChanges);
    AddProperty(IDC_CUT_METERS, &options.meterKeyChanges);
    AddProperty(IDC_CUT_MARKERS, &options.markers);
    AddProperty(IDC_CUT_DELETE_HOLE, &options.deleteHole);
    AddProperty(IDC_CUT_SHIFT_TO_MEASURES, &options.shiftToMeasures);
}

BOOL CEditCutDlg::OnInitDialog()
{
    const BOOL bFocusDefault = CGenDialog::OnInitDialog();
    SetWindowText(LoadResString(nullptr, m_bCut ? IDS_CUT_CAPTION : IDS_DELETE_CAPTION));
    // Must come before UpdateControls, which reads this box: a check left from the kept options
    // would enable nearly every other box.
    if (!m_bCanDeleteHole)
        CheckDlgButton(IDC_CUT_DELETE_HOLE, BST_UNCHECKED);
    GetDlgItem(IDC_CUT_DELETE_HOLE)->EnableWindow(m_bCanDeleteHole);
    if (m_bCut)
        GetDlgItem(IDC_COMMAND_HELP)->ShowWindow(SW_HIDE);
    // With events off and clip automation on in the kept options, Cut clears clip automation while
    // Delete keeps it.
    if (m_bCut)
        CheckDlgButton(IDC_CUT_CLIP_AUTOMATION, IsChecked(IDC_CUT_EVENTS) ? BST_CHECKED : BST_UNCHECKED);
    else if (IsChecked(IDC_CUT_EVENTS))
        CheckDlgButton(IDC_CUT_CLIP_AUTOMATION, BST_CHECKED);
    UpdateControls();
    return bFocusDefault;
}

void CEditCutDlg::UpdateControls()
{
    const bool bHole = IsChecked(IDC_CUT_DELETE_HOLE);
    // Automation alone is enough to enable the events box. With the hole open and only tempo
    // changes selected, the tempo box is the one left enabled among the kinds, unless a checked
    // events box enables clip automation for Cut.
    const bool bEvents = bHole || m_material.bEvents || m_material.bClipAutomation || m_material.bTrackAutomation;
    GetDlgItem(IDC_CUT_EVENTS)->EnableWindow(bEvents);
    GetDlgItem(IDC_CUT_TRACK_AUTOMATION)->EnableWindow(bHole || m_material.bTrackAutomation);
    GetDlgItem(IDC_CUT_TEMPO)->EnableWindow(bHole || m_material.bTempo);
    GetDlgItem(IDC_CUT_METERS)->EnableWindow(bHole || m_material.bMeters);
    GetDlgItem(IDC_CUT_MARKERS)->EnableWindow(bHole || m_material.bMarkers);
    GetDlgItem(IDC_CUT_SHIFT_TO_MEASURES)->EnableWindow(bHole);
    // Clip automation goes with the events: for Cut exactly when they go, for Delete always
    // when they go (so it cannot be chosen then).
    bool bClipAutomation = bHole || (bEvents && m_material.bClipAutomation);
    if (m_bCut)
        bClipAutomation = IsChecked(IDC_CUT_EVENTS);
    else if (IsChecked(IDC_CUT_EVENTS))
        bClipAutomation = false;
    GetDlgItem(IDC_CUT_CLIP_AUTOMATION)->EnableWindow(bClipAutomation);
}

BOOL CEditCutDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        const int nID = LOWORD(wParam);
        if (nID == IDC_CUT_EVENTS) {
            if (m_bCut)
                CheckDlgButton(IDC_CUT_CLIP_AUTOMATION, IsChecked(IDC_CUT_EVENTS) ? BST_CHECKED : BST_UNCHECKED);
            else if (IsChecked(IDC_CUT_EVENTS))
                CheckDlgButton(IDC_CUT_CLIP_AUTOMATION, BST_CHECKED);
        } else if (nID == IDC_CUT_CLIP_AUTOMATION && !IsChecked(IDC_CUT_CLIP_AUTOMATION)) {
            // Matters for Cut, where both boxes are checked together: clearing clip automation
            // takes the events with it, and UpdateControls then greys the clip automation box.
            CheckDlgButton(IDC_CUT_EVENTS, BST_UNCHECKED);
        } else if (nID == IDC_COMMAND_HELP) {
            // Posted, so the main window handles it after this handler has returned; without a
            // main window the click does nothing.
            if (CWnd* pMain = AfxGetMainWnd())
                pMain->PostMessage(WM_COMMANDHELP, 0, static_cast<LPARAM>(kDeleteHelpContext));
            return TRUE;
        }
        UpdateControls();
    }
    return CGenDialog::OnCommand(wParam, lParam);
}
