/*
 * Asks the user, writes a problem report protected by a pass phrase and hands it to an external
 * packager. The steps run strictly in turn, and a refusal, an unusable pass phrase or a failed
 * write ends the command before the packager is started. The support address, cut to its maximum
 * length, decides whether the first dialog offers sending over the Internet. The second dialog
 * appears only if the packager does not start.
 */
#include "settings/ui/ReportProblemDlg.h"

#include <algorithm>
#include <string>

#include "foundation/ResString.h"
#include "platform/base/CProcess.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinDefs.h"
#include "settings/ProblemReport.h"
#include "settings/ProjectInfo.h"
#include "settings/ui/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

CString TechSupportValue(const char* pszKey, const char* pszDefault)
{
    // Without an application object the default serves as the value, just as for a caller with no
    // profile to read.
    const CZentrickApp* pApp = GetZentrickApp();
    return pApp ? pApp->ReadIniString(pszKey, pszDefault, kTechSupportSection) : CString(pszDefault);
}

void ShowReportMessage(UINT nID, const std::string& strPath)
{
    CString strText;
    strText.Format(LoadResString(nullptr, nID), strPath.c_str());
    // The text's resource identifier doubles as the help identifier of the message box.
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION, nID);
}

}   // namespace

CReportProblemDlg::CReportProblemDlg(CWnd* pParent) : CDialog(IDD_REPORT_PROBLEM, pParent)
{
}

BOOL CReportProblemDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The choice starts cleared each time the dialog opens, so with the box hidden it stays 0 and
    // no sending is requested.
    m_nSendOverInternet = 0;
    if (!m_bHasAddress)
        GetDlgItem(IDC_REPORT_OVER_INTERNET)->ShowWindow(SW_HIDE);
    // The member was reset after the base call, so the box is filled from it again here.
    UpdateData(FALSE);
    return TRUE;
}

void CReportProblemDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_REPORT_OVER_INTERNET, m_nSendOverInternet);
}

CReportProblemConfDlg::CReportProblemConfDlg(CWnd* pParent) : CDialog(IDD_REPORT_PROBLEM_DONE, pParent)
{
}

BOOL CReportProblemConfDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_REPORT_FILE_PATH, m_strPath);
    return TRUE;
}

void ReportProblem(CZentrickDoc* pDoc)
{
    if (!pDoc || !pDoc->GetSeq())
        return;
    // A missing key gives an empty address, which hides the Internet box.
    const std::string strAddress = std::string(TechSupportValue(kTechSupportUrlKey, "")).substr(0, kMaxTechSupportUrl);
    CReportProblemDlg dlg;
    dlg.m_bHasAddress = !strAddress.empty();
    if (dlg.DoModal() != IDOK)
        return;

    // Never a report the support department could not decipher, nor one anybody could read.
    std::string strPhrase;
    // The pass phrase is checked before any report path is made; both failures name the file where
    // it is expected and stop.
    switch (ReadSupportPassPhrase(strPhrase)) {
    case EPassPhraseState::kReady:
        break;
    case EPassPhraseState::kMissing:
        ShowReportMessage(IDS_REPORT_NO_PASS_PHRASE, GetConfigFilePath(kPassPhraseFile));
        return;
    case EPassPhraseState::kNotPrivate:
        ShowReportMessage(IDS_REPORT_PASS_PHRASE_NOT_PRIVATE, GetConfigFilePath(kPassPhraseFile));
        return;
    }

    const CString strTitle = pDoc->GetTitle().IsEmpty() ? pDoc->GetTitleOrUntitled() : pDoc->GetTitle();
    CProjectInfo info(*pDoc->GetSeq(), pDoc->GetPathName(), strTitle);
    CString strDocumentPath;
    info.GetDocumentPath(strDocumentPath);
    // For a project that has no path yet, a title such as "a/b" becomes "a_b" below. A real path
    // keeps its slashes, as they are its folders.
    std::string strReportName(strDocumentPath);
    // A title names the file only: it must not lead the report into another folder.
    if (pDoc->GetPathName().IsEmpty())
        std::replace(strReportName.begin(), strReportName.end(), '/', '_');
    const std::string strReport = MakeReportPath(strReportName, std::string(GetWorkFolder()));
    const BOOL bWritten = WriteProblemReport(info, strPhrase.c_str(), strReport);
    // Placed before the test of bWritten, so the failure return passes through it as well.
    std::fill(strPhrase.begin(), strPhrase.end(), '\0');
    if (!bWritten) {
        ShowReportMessage(IDS_REPORT_NOT_WRITTEN, strReport);
        return;
    }

    // Started with its arguments one by one, never through a shell: the paths reach it as
    // they are. The program does not wait for it.
    CProcess packager;
    const std::string strPackager(TechSupportValue(kPackagerKey, kDefaultPackager));
    // The dialog object still holds the user's choice after its window has closed. A successful
    // start shows nothing further; on failure the written report stays and the user is told where
    // it is.
    if (!packager.Start(strPackager.c_str(),
                        MakePackagerArguments(strAddress, dlg.m_nSendOverInternet != 0, strReport))) {
        CReportProblemConfDlg done;
        done.m_strPath = strReport.c_str();
        done.DoModal();
    }
}
