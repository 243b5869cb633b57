#pragma once
// The report-a-problem command: the dialog that asks to go on (and whether to send over the
// Internet when a support address is set), the dialog that names the report file when the
// support packager cannot be started, and the command's flow over the steps in
// settings/ProblemReport.h.
// Thread: user-interface thread.
#include "platform/ui/CDialog.h"

class CZentrickDoc;

class CReportProblemDlg : public CDialog
{
public:
    explicit CReportProblemDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    int m_nSendOverInternet = 0;   // check box 1950
    BOOL m_bHasAddress = FALSE;    // set by the command before the dialog opens

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CReportProblemConfDlg : public CDialog
{
public:
    explicit CReportProblemConfDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    CString m_strPath;   // the report file, shown in place of static 1951
};

// Runs the whole command for pDoc; nothing for a null document. Without a support pass phrase
// a message says so and nothing is written or started.
void ReportProblem(CZentrickDoc* pDoc);
