/*
 * Keeps a table that pairs each check box with a main frame command, and drives the whole dialog
 * from it. The constructor hooks a click handler to every box, the data exchange fills the boxes
 * from m_checked, and a click goes straight to the frame without waiting for the dialog to close.
 */
#include "shell/ui/ToolbarDlg.h"

#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/resources.h"

// m_checked runs parallel to this table, so a new row needs kBoxCount raised with it.
const CToolbarDlg::CBox CToolbarDlg::kBoxes[kBoxCount] = {
    {IDC_CHOOSER_LOOP, ID_VIEW_TOOLBAR_LOOP},
    {IDC_CHOOSER_MARKERS, ID_VIEW_TOOLBAR_MARKERS},
    {IDC_CHOOSER_METRONOME, ID_VIEW_TOOLBAR_METRONOME},
    {IDC_CHOOSER_POSITION, ID_VIEW_TOOLBAR_NOW},
    {IDC_CHOOSER_RECORD, ID_VIEW_TOOLBAR_RECORD},
    {IDC_CHOOSER_SELECT, ID_VIEW_TOOLBAR_SELECT},
    {IDC_CHOOSER_STANDARD, ID_VIEW_TOOLBAR_STANDARD},
    {IDC_CHOOSER_SYNC, ID_VIEW_TOOLBAR_SYNC},
    {IDC_CHOOSER_TEMPO, ID_VIEW_TOOLBAR_TEMPO},
    {IDC_CHOOSER_TRANSPORT, ID_VIEW_TOOLBAR_TRANSPORT},
    {IDC_CHOOSER_LARGE_TRANSPORT, ID_VIEW_LARGE_TRANSPORT},
    {IDC_CHOOSER_VIEWS, ID_VIEW_TOOLBAR_VIEW},
    {IDC_CHOOSER_PLAYBACK_STATE, ID_VIEW_TOOLBAR_PLAYBACK_STATE},
    {IDC_CHOOSER_AUTOMATION, ID_VIEW_TOOLBAR_AUTOMATION},
    {IDC_CHOOSER_FLAT, 0},
};

CToolbarDlg::CToolbarDlg(CWnd* pParent) : CGenDialog(IDD_TOOLBAR_CHOOSER, pParent)
{
    // The handlers keep references to the rows, which is sound because kBoxes is static and
    // outlives the dialog.
    for (const CBox& box : kBoxes)
        AddControlNotify(BN_CLICKED, static_cast<UINT>(box.nID), [this, &box] { OnBoxClicked(box); });
}

void CToolbarDlg::SetChecked(int nID, BOOL bChecked)
{
    // An id that is not in the table changes nothing.
    for (int i = 0; i < kBoxCount; ++i) {
        if (kBoxes[i].nID == nID)
            m_checked[i] = bChecked;
    }
}

void CToolbarDlg::DoDataExchange(CDataExchange* pDX)
{
    CGenDialog::DoDataExchange(pDX);
    for (int i = 0; i < kBoxCount; ++i)
        DDX_Check(pDX, kBoxes[i].nID, m_checked[i]);
}

BOOL CToolbarDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    for (int nID : {IDC_CHOOSER_SYNC, IDC_CHOOSER_AUTOMATION}) {
        if (CWnd* pBox = GetDlgItem(nID))
            pBox->EnableWindow(FALSE);
    }
    return TRUE;
}

void CToolbarDlg::OnBoxClicked(const CBox& box)
{
    CMainFrame* pFrame = GetAppMainFrame();
    if (!pFrame)
        return;
    // Command 0 marks the flat look, which has no menu command and is switched by a direct call.
    if (box.nCommand == 0)
        pFrame->ToggleFlatToolBars();
    else
        pFrame->PostMessage(WM_COMMAND, box.nCommand, 0);
}
