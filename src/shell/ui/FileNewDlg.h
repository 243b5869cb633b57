#pragma once
// The dialog that chooses the template of a new project: the templates of the templates
// folder by name, "Normal" always among them and chosen first. A folder that offers no other
// choice ends the dialog with OK at once. A double click on a name chooses it.
// Thread: user-interface thread; made on the stack and run modally.
#include "platform/base/CString.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/Controls.h"

constexpr UINT IDD_FILE_NEW = 341;
constexpr int IDC_FILE_NEW_TEMPLATES = 1488;

class CFileNewDlg : public CDialog
{
public:
    // pszFolder: the templates folder.
    explicit CFileNewDlg(const char* pszFolder, CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strTemplate;     // the chosen template's name, without folder or extension

private:
    CString m_strFolder;
    CListBox m_list;
};
