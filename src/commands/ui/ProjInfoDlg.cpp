/*
 * Shows a modal notice under a stored on/off setting: ShowIfWanted reads the setting, runs the
 * dialog and writes 0 if the box was ticked.
 */
#include "commands/ui/ProjInfoDlg.h"

#include "commands/ui/resources.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/DataExchange.h"

namespace {

constexpr char kShowValue[] = "ShowProjectInfo";

}  // namespace

CProjInfoDlg::CProjInfoDlg(CWnd* pParent) : CGenDialog(IDD_PROJECT_INFO, pParent) {}

BOOL CProjInfoDlg::IsProjectInfoShown()
{
    return CRegKey("", 0).GetInt(kShowValue, 1) != 0;
}

void CProjInfoDlg::SetProjectInfoShown(BOOL bShown)
{
    CRegKey("", 1).SetInt(kShowValue, bShown ? 1 : 0);
}

void CProjInfoDlg::ShowIfWanted(CWnd* pParent)
{
    if (!IsProjectInfoShown())
        return;
    CProjInfoDlg dlg(pParent);
    dlg.DoModal();
    // DoModal's result is not consulted; the member decides, and it stays 0 unless a saving
    // exchange copied the tick.
    if (dlg.GetDontShowAgain())
        SetProjectInfoShown(FALSE);
}

void CProjInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CGenDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PROJECT_INFO_DONT_SHOW, m_nDontShowAgain);
}
