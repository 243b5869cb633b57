#pragma once
// The question with Yes, No, Yes to all and No to all, for operations that ask the same thing
// about several items in a row. Each button ends the dialog with its id; any other way of
// closing it (Escape, the close box) gives IDCANCEL, so a caller never takes it for No.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CDialog.h"
#include "uikit/ui/resources.h"

class CYesNoAllDlg : public CDialog
{
public:
    explicit CYesNoAllDlg(CWnd* pParent);

    void SetQuestion(LPCTSTR pszQuestion) { m_strQuestion = pszQuestion; }
    void SetCaption(LPCTSTR pszCaption) { m_strCaption = pszCaption; }

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CString m_strQuestion;
    CString m_strCaption;
};

// Asks modally, without a parent; returns IDYES, IDNO, IDC_YES_TO_ALL, IDC_NO_TO_ALL or IDCANCEL.
int AskYesNoAll(LPCTSTR pszQuestion, LPCTSTR pszCaption);
