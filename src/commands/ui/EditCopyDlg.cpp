/*
 * Shows six check boxes over the caller's copy options, greys those whose kind the material lacks,
 * and on each click keeps clip automation from being chosen without events.
 */
#include "commands/ui/EditCopyDlg.h"

#include "commands/ui/resources.h"

CEditCopyDlg::CEditCopyDlg(CCmdCopyProps& options, const CCopyMaterial& material, CWnd* pParent)
    : CGenDialog(IDD_EDIT_COPY, pParent), m_material(material)
{
    AddProperty(IDC_COPY_EVENTS, &options.events);
    AddProperty(IDC_COPY_CLIP_AUTOMATION, &options.clipAutomation);
    AddProperty(IDC_COPY_TRACK_AUTOMATION, &options.trackAutomation);
    AddProperty(IDC_COPY_TEMPO, &options.tempoChanges);
    AddProperty(IDC_COPY_METERS, &options.meterKeyChanges);
    AddProperty(IDC_COPY_MARKERS, &options.markers);
}

BOOL CEditCopyDlg::OnInitDialog()
{
    const BOOL bFocusDefault = CGenDialog::OnInitDialog();
    // Only the enabling follows the material; a greyed box keeps the check state it had.
    GetDlgItem(IDC_COPY_EVENTS)->EnableWindow(m_material.bEvents);
    GetDlgItem(IDC_COPY_CLIP_AUTOMATION)->EnableWindow(m_material.bClipAutomation);
    GetDlgItem(IDC_COPY_TRACK_AUTOMATION)->EnableWindow(m_material.bTrackAutomation);
    GetDlgItem(IDC_COPY_TEMPO)->EnableWindow(m_material.bTempo);
    GetDlgItem(IDC_COPY_METERS)->EnableWindow(m_material.bMeters);
    GetDlgItem(IDC_COPY_MARKERS)->EnableWindow(m_material.bMarkers);
    return bFocusDefault;
}

BOOL CEditCopyDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        const int nID = LOWORD(wParam);
        // By the time the click arrives the box has its new state. Clearing events clears clip
        // automation, and checking clip automation checks events; the two opposite clicks leave
        // the partner alone. CheckDlgButton sends no click of its own, so this doesn't run again.
        if (nID == IDC_COPY_EVENTS && IsDlgButtonChecked(IDC_COPY_EVENTS) != BST_CHECKED)
            CheckDlgButton(IDC_COPY_CLIP_AUTOMATION, BST_UNCHECKED);
        else if (nID == IDC_COPY_CLIP_AUTOMATION && IsDlgButtonChecked(IDC_COPY_CLIP_AUTOMATION) == BST_CHECKED)
            CheckDlgButton(IDC_COPY_EVENTS, BST_CHECKED);
    }
    return CGenDialog::OnCommand(wParam, lParam);
}
