/*
 * Keeps a file dialog's name field and type list in step in both directions. Keys typed in the
 * name field pass through the subclassed edit to OnFileNameChange, which selects the type whose
 * extension matches; a new type goes through OnTypeChange, which rewrites the name's extension.
 * Both record the choice in m_ofn.nFilterIndex, from which OnFileNameOK completes a name without
 * an extension. The extensions must be registered with SetTypeExtension for any of this matching
 * to take place.
 */
#include "foundation/ui/FileDlgWithEditHook.h"

#include <algorithm>

#include "platform/ui/CtrlDefs.h"

namespace {

bool IsSeparator(char ch)
{
    return ch == '/' || ch == '\\';
}

// The position of the extension's dot, or -1 when the name has none after its folder.
int ExtensionDot(const CString& strName)
{
    const int nDot = strName.ReverseFind('.');
    // A dot inside a folder name does not count: in a.b/name the dot is at 1 and the slash at 3,
    // so the answer is -1.
    const int nSlash = std::max(strName.ReverseFind('/'), strName.ReverseFind('\\'));
    return nDot > nSlash ? nDot : -1;
}

} // namespace

void CFileDlgEditHook::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The base class handles the key first, so the callback reads the field with the change
    // already in it.
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
    OnKey();
}

void CFileDlgEditHook::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CEdit::OnChar(nChar, nRepCnt, nFlags);
    OnKey();
}

void CFileDlgEditHook::OnKey()
{
    if (m_onKey)
        m_onKey();
}

CFileDlgWithEditHook::CFileDlgWithEditHook(int nTypeCount, BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                                           DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd),
      m_nTypeCount(nTypeCount), m_extensions(static_cast<size_t>(std::max(nTypeCount, 0)))
{
}

BOOL CFileDlgWithEditHook::SetTypeExtension(LPCTSTR pszExtension, int nType)
{
    if (nType < 0 || nType >= m_nTypeCount)
        return FALSE;
    CString strExtension(pszExtension);
    // Extensions are stored with their dot because OnFileNameChange compares them with
    // GetExtensionWithDot. An empty one stays empty and marks a type without an extension.
    if (!strExtension.IsEmpty() && strExtension[0] != '.')
        strExtension = "." + strExtension;
    m_extensions[static_cast<size_t>(nType)] = strExtension;
    return TRUE;
}

BOOL CFileDlgWithEditHook::ReplaceExtension(CString& strName, LPCTSTR pszNewExtension, CString* pOldExtension)
{
    if (pOldExtension)
        pOldExtension->Empty();
    const int nLength = strName.GetLength();
    // Text ending in a colon or separator names a drive or folder, so there is no file name to
    // change.
    if (nLength == 0 || strName[nLength - 1] == ':' || IsSeparator(strName[nLength - 1]))
        return FALSE;
    if (const int nDot = ExtensionDot(strName); nDot >= 0) {
        if (pOldExtension)
            *pOldExtension = strName.Mid(nDot);
        strName = strName.Left(nDot);
    }
    const CString strNew(pszNewExtension);
    // The new extension may come with or without its dot: a.txt becomes a.csv for both csv and
    // .csv. An empty one leaves the bare dot, a., which the callers here avoid by testing first.
    if (strNew.IsEmpty() || strNew[0] != '.')
        strName += '.';
    strName += strNew;
    return TRUE;
}

CString CFileDlgWithEditHook::GetExtension(LPCTSTR pszName)
{
    const CString strName(pszName);
    const int nDot = ExtensionDot(strName);
    return nDot < 0 ? CString() : strName.Mid(nDot + 1);
}

CString CFileDlgWithEditHook::GetExtensionWithDot(LPCTSTR pszName)
{
    const CString strName(pszName);
    const int nDot = ExtensionDot(strName);
    return nDot < 0 ? CString() : strName.Mid(nDot);
}

CString CFileDlgWithEditHook::NameFieldText() const
{
    CString strText;
    // The name field and type list are controls of the common dialog, which is this window's
    // parent, so they are reached through GetParent.
    GetParent()->GetDlgItemText(edt1, strText);
    return strText;
}

int CFileDlgWithEditHook::TypeListSelection() const
{
    return static_cast<int>(GetParent()->SendDlgItemMessage(cmb1, CB_GETCURSEL));
}

void CFileDlgWithEditHook::OnInitDone()
{
    // The common dialog centres itself on its owner; only the name field is taken over here.
    m_hook.m_onKey = [this] { OnFileNameChange(); };
    // The callback is set before the field is taken over, so the first key already reaches
    // OnFileNameChange.
    m_hook.SubclassDlgItem(edt1, GetParent());
}

void CFileDlgWithEditHook::OnFileNameChange()
{
    CWnd* pParent = GetParent();
    if (!pParent)
        return;
    const CString strExtension = GetExtensionWithDot(NameFieldText().c_str());
    const int nSelection = TypeListSelection();
    // Filter indexes count from 1 and list positions from 0: a match at nType 2 gives index 3 and
    // selects list entry 2.
    int nIndex = nSelection + 1;
    // An empty extension matches nothing: a name without one keeps the chosen type.
    for (int nType = 0; nType < m_nTypeCount && !strExtension.IsEmpty(); ++nType) {
        if (strExtension.CompareNoCase(m_extensions[static_cast<size_t>(nType)].c_str()) == 0) {
            nIndex = nType + 1;
            break;
        }
    }
    m_ofn.nFilterIndex = static_cast<DWORD>(nIndex);
    if (nSelection != nIndex - 1) {
        // CB_SETCURSEL sends no notification, so the dialog is told of the new type by a
        // WM_COMMAND of its own. The flag makes OnTypeChange ignore that change, which would
        // otherwise rewrite the name while the user is typing it. SendMessage returns after
        // handling, so the flag can be cleared right behind it.
        m_bBusy = true;
        pParent->SendDlgItemMessage(cmb1, CB_SETCURSEL, static_cast<WPARAM>(nIndex - 1));
        CWnd* pCombo = pParent->GetDlgItem(cmb1);
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), reinterpret_cast<LPARAM>(pCombo ? pCombo->m_hWnd : nullptr));
        m_bBusy = false;
    }
}

void CFileDlgWithEditHook::OnTypeChange()
{
    if (m_bBusy || !GetParent())
        return;
    const int nSelection = TypeListSelection();
    m_ofn.nFilterIndex = static_cast<DWORD>(nSelection + 1);
    if (nSelection < 0 || nSelection >= m_nTypeCount)
        return;
    // A type without extension leaves the name as it is rather than leave a bare dot.
    const CString& strExtension = m_extensions[static_cast<size_t>(nSelection)];
    if (strExtension.IsEmpty())
        return;
    CString strName = NameFieldText();
    // An empty field turns into a pattern such as *.txt.
    if (strName.IsEmpty())
        strName = "*";
    if (ReplaceExtension(strName, strExtension.c_str(), nullptr))
        GetParent()->SetDlgItemText(edt1, strName.c_str());
}

BOOL CFileDlgWithEditHook::OnFileNameOK()
{
    // A nonzero result keeps the dialog open, so a rejection by the base class is passed on before
    // the name is touched.
    if (const BOOL bRejected = CFileDialog::OnFileNameOK())
        return bRejected;
    CString strName = NameFieldText();
    const int nType = static_cast<int>(m_ofn.nFilterIndex) - 1;
    // A name that has an extension is kept, even one foreign to the chosen type. A trailing dot
    // counts as none, and ReplaceExtension removes it first, so name. becomes name.txt and not
    // name..txt.
    if (GetExtension(strName.c_str()).IsEmpty() && nType >= 0 && nType < m_nTypeCount
        && !m_extensions[static_cast<size_t>(nType)].IsEmpty()
        && ReplaceExtension(strName, m_extensions[static_cast<size_t>(nType)].c_str(), nullptr))
        GetParent()->SetDlgItemText(edt1, strName.c_str());
    return FALSE;
}
