#pragma once
// The small bound dialog that asks for one value: a label, an edit field for the property
// (with a spin for numeric kinds) and OK, Cancel and Help in a column to its right, laid out
// from the average character width of the shared fonts. Also the folder browse that the
// options pages run from their Browse buttons for a text property.
// Thread: user-interface thread. The property belongs to the caller.
#include "platform/base/CString.h"
#include "uikit/ui/GenDialog.h"

class CPropText;

class CSinglePropDlg : public CGenDialog
{
public:
    // The help id is accepted for the callers' sake; the window layer has no help topics.
    CSinglePropDlg(CProperty* pProp, UINT nIDCaption, UINT nIDLabel, UINT nIDHelp, CWnd* pParent = nullptr);
    CSinglePropDlg(CProperty* pProp, LPCTSTR pszCaption, LPCTSTR pszLabel, UINT nIDHelp, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

private:
    CProperty* m_pProp;
    CString m_strCaption;
    CString m_strLabel;
};

// Opens the folder browser with title string nIDTitle and pszStartFolder chosen; the picked
// folder's path becomes pProp's text. 1 when a folder was picked, else 0 and pProp unchanged.
BOOL BrowseForFolderProp(CWnd* pParent, UINT nIDTitle, CPropText* pProp, LPCTSTR pszStartFolder);
