#pragma once
// The dialog that chooses the template of a new project: the templates of the templates
// folder by name, "Normal" always among them and chosen first, and, while a project is open to
// hold one, the entry that makes a new panel instead. A list that offers no other choice ends
// the dialog with OK at once. A double click on a name chooses it.
// Thread: user-interface thread; made on the stack and run modally.
#include "platform/base/CString.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/Controls.h"

constexpr UINT IDD_FILE_NEW = 341;
constexpr int IDC_FILE_NEW_TEMPLATES = 1488;

class CFileNewDlg : public CDialog
{
public:
    // pszFolder: the templates folder; bOfferPanel lists the new-panel entry last.
    explicit CFileNewDlg(const char* pszFolder, bool bOfferPanel = false, CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strTemplate;     // the chosen template's name, without folder or extension

private:
    CString m_strFolder;
    bool m_bOfferPanel;
    CListBox m_list;
};
