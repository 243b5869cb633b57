#pragma once
// The file dialog whose file type and the extension of the typed name follow each other:
// choosing a type gives the name that type's extension, typing an extension selects the type
// that has it (while typing, through the hook on the name field), and OK on a name without
// extension adds the current type's. Each type's extension is set with SetTypeExtension.
// Thread: user-interface thread.
#include <functional>
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FileDialog.h"

// Takes over a file dialog's file-name field and tells the dialog after every key.
class CFileDlgEditHook : public CEdit
{
public:
    // Called once the field has taken a key; the dialog then reads the new text.
    std::function<void()> m_onKey;

protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    // The field has taken the key; the dialog now reads the new text.
    void OnKey();
};

class CFileDlgWithEditHook : public CFileDialog
{
public:
    CFileDlgWithEditHook(int nTypeCount, BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);

    // The extension of type nType (0-based, in the type list's order), stored with a leading
    // '.' unless empty; FALSE when nType is not below the type count.
    BOOL SetTypeExtension(LPCTSTR pszExtension, int nType);

    // Name helpers. Folders end at '/' or '\'. ReplaceExtension removes the extension after
    // the last separator (copied, with its dot, to *pOldExtension when given) and appends
    // pszNewExtension, with a '.' unless it starts with one; FALSE, the name unchanged, for an
    // empty name or one that ends with ':' or a separator.
    static BOOL ReplaceExtension(CString& strName, LPCTSTR pszNewExtension, CString* pOldExtension);
    // The text after the last '.' when that '.' follows the last separator; else empty.
    static CString GetExtension(LPCTSTR pszName);
    static CString GetExtensionWithDot(LPCTSTR pszName);

protected:
    void OnInitDone() override;
    // Also called by the hook on every key in the name field.
    void OnFileNameChange() override;
    void OnTypeChange() override;
    BOOL OnFileNameOK() override;

private:
    CString NameFieldText() const;
    int TypeListSelection() const;

    CFileDlgEditHook m_hook;
    const int m_nTypeCount;
    std::vector<CString> m_extensions;      // one per type, empty or starting with '.'
    bool m_bBusy = false;                   // the dialog is changing the type list itself
};
