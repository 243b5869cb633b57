/*
 * Shows the program's INI section as "key=value" lines and lets the user set or delete a key
 * through two edit fields. The list is never edited directly: each change is written to the
 * profile first, then the list is filled anew and the fields follow the selection. Refilling drops
 * the selection, so both operations restore one before they refresh the fields.
 */
#include "settings/ui/IniFilesDlg.h"

#include <cstring>
#include <vector>

#include "platform/ui/MessageBeep.h"
#include "settings/ui/resources.h"
#include "uikit/ui/BaseApp.h"

namespace {

// The key names of the section share one buffer; a longer section lists what fits.
constexpr DWORD kKeyListSize = 8192;
constexpr DWORD kValueSize = 4096;

// Null when the application object is of another class; each caller tests for that and then leaves
// the profile alone.
const CBaseApp* App()
{
    return dynamic_cast<const CBaseApp*>(AfxGetApp());
}

} // namespace

void ShowIniFiles()
{
    CIniFilesDlg dlg(AfxGetMainWnd());
    dlg.DoModal();
}

CIniFilesDlg::CIniFilesDlg(CWnd* pParent) : CGenDialog(IDD_INI_FILES, pParent) {}

BOOL CIniFilesDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    // The list object needs its window before FillList can add lines to it.
    m_list.SubclassDlgItem(IDC_INI_LINES, this);
    FillList();
    m_list.SetCurSel(0);
    ShowSelected(TRUE);
    return TRUE;
}

void CIniFilesDlg::FillList()
{
    m_list.SetRedraw(FALSE);
    m_list.ResetContent();
    const CBaseApp* pApp = App();
    if (pApp) {
        std::vector<char> keys(kKeyListSize, '\0');
        pApp->ReadIniKeys(nullptr, keys.data(), kKeyListSize);
        // The names lie one after another, each ended by a zero, with an empty name at the end:
        // "A", "B", "" gives two lines. The buffer starts zeroed, so when nothing is read the loop
        // ends at once.
        for (const char* pszKey = keys.data(); *pszKey; pszKey += std::strlen(pszKey) + 1) {
            const CString strLine = CString(pszKey) + "=" + pApp->ReadIniString(pszKey, "");
            // A negative result means the list box took no more, so filling stops with the lines
            // it has.
            if (m_list.AddString(strLine) < 0)
                break;
        }
    }
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

// With bWithKey FALSE the key field is left alone, so that what the user typed there survives the
// lookup.
void CIniFilesDlg::ShowSelected(BOOL bWithKey)
{
    CString strLine;
    const int nLine = m_list.GetCurSel();
    if (nLine >= 0)
        m_list.GetText(nLine, strLine);
    // Split at the first equals sign, so "Path=a=b" gives the key "Path" and the value "a=b".
    const int nEquals = strLine.Find('=');
    if (nLine < 0 || nEquals < 0) {
        SetDlgItemText(IDC_INI_VALUE, "");
        if (bWithKey)
            SetDlgItemText(IDC_INI_KEY, "");
        return;
    }
    SetDlgItemText(IDC_INI_VALUE, strLine.Mid(nEquals + 1));
    if (bWithKey)
        SetDlgItemText(IDC_INI_KEY, strLine.Left(nEquals));
}

void CIniFilesDlg::SelectKey(const CString& strKey)
{
    // The list box's prefix search ignores letter case, as the profile's keys do.
    m_list.SetCurSel(m_list.FindString(-1, strKey + "="));
}

void CIniFilesDlg::SetKey()
{
    CString strKey;
    CString strValue;
    GetDlgItemText(IDC_INI_KEY, strKey);
    GetDlgItemText(IDC_INI_VALUE, strValue);
    if (const CBaseApp* pApp = App())
        pApp->WriteIniString(strKey, strValue);
    FillList();
    SelectKey(strKey);
    ShowSelected(TRUE);
    m_list.SetFocus();
}

void CIniFilesDlg::DeleteKey()
{
    const int nLine = m_list.GetCurSel();
    if (nLine < 0) {
        MessageBeep(MB_OK);
        m_list.SetFocus();
        return;
    }
    // The key field names what goes, which need not be the selected line.
    CString strKey;
    GetDlgItemText(IDC_INI_KEY, strKey);
    // A null value removes the key, where SetKey passes a string to store.
    if (const CBaseApp* pApp = App())
        pApp->WriteIniString(strKey, nullptr);
    FillList();
    m_list.SetCurSel(nLine - 1);
    ShowSelected(TRUE);
    m_list.SetFocus();
}

BOOL CIniFilesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    if (nID == IDC_INI_LINES && nCode == LBN_SELCHANGE) {
        ShowSelected(TRUE);
        return TRUE;
    }
    // Leaving the key field looks up the typed key and shows its value, or an empty one if the key
    // is new.
    if (nID == IDC_INI_KEY && nCode == EN_KILLFOCUS) {
        CString strKey;
        GetDlgItemText(IDC_INI_KEY, strKey);
        SelectKey(strKey);
        ShowSelected(FALSE);
        return TRUE;
    }
    if (nCode == BN_CLICKED && nID == IDC_INI_SET) {
        SetKey();
        return TRUE;
    }
    if (nCode == BN_CLICKED && nID == IDC_INI_DELETE) {
        DeleteKey();
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}
