/*
 * Runs the Window Layouts dialog on top of the layout folder: the list is rebuilt from the files
 * on disk after each add, rename or confirmed delete, so it shows what really happened there.
 * Names typed by the user pass through AskForName and IsValidLayoutName before a path is made from
 * them. FillList is the common end of these commands; it picks the selection and sets the state of
 * the Load button. OnOK copies the selected name and kind into members for the caller, while the
 * option check boxes are stored as soon as they are clicked.
 */
#include "shell/ui/WindowLayoutsDlg.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/ResString.h"
#include "foundation/ui/MappedBitmap.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/WindowLayouts.h"
#include "shell/ui/resources.h"
#include "uikit/PropText.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/SinglePropDlg.h"
#include "uikit/ui/ViewState.h"

namespace {

// Holds the 16-pixel icon with one pixel free above and below.
constexpr int kLayoutItemHeight = 18;
constexpr int kLayoutItemWidth = 80;
constexpr UINT kMaxLayoutName = 259;
constexpr UINT kAddHelpId = 516;
constexpr UINT kRenameHelpId = 517;
constexpr const char* kLayoutFileSuffix = ".ZentrickWindowLayout";

// The string resource nID is the format and pszText its only argument, so its text may take one
// string and nothing more.
CString FormatWithText(UINT nID, const char* pszText)
{
    const CString strFormat = LoadResString(nullptr, nID);
    CString strText;
    strText.Format(strFormat.c_str(), pszText);
    return strText;
}

BOOL AskOkCancel(UINT nID, const char* pszText)
{
    return AfxMessageBox(FormatWithText(nID, pszText), MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// The base names of the layout files: regular, not hidden, in name order.
std::vector<std::string> ListLayoutNames()
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    const std::string strSuffix = kLayoutFileSuffix;
    // With the error code given, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(MapWindowsPath(GetLayoutFolder().c_str()), error)) {
        const std::string strFile = entry.path().filename().string();
        // The size test demands at least one character before the suffix and keeps the subtraction
        // below from wrapping. "Mix.ZentrickWindowLayout" has 24 characters and the suffix 21, so
        // the first 3, "Mix", are the name.
        if (!entry.is_regular_file(error) || strFile.front() == '.' || strFile.size() <= strSuffix.size()
            || strFile.compare(strFile.size() - strSuffix.size(), strSuffix.size(), strSuffix) != 0)
            continue;
        names.push_back(strFile.substr(0, strFile.size() - strSuffix.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool FileExists(const char* pszPath)
{
    std::error_code error;
    return std::filesystem::is_regular_file(MapWindowsPath(pszPath), error);
}

} // namespace

void CLayoutListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = kLayoutItemHeight;
    lpMeasureItemStruct->itemWidth = kLayoutItemWidth;
}

void CLayoutListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    // An item id of -1 comes when an empty list gets the focus; there is no text to fetch then.
    if (!pDC || lpDrawItemStruct->itemID == static_cast<UINT>(-1))
        return;
    const CRect rect(lpDrawItemStruct->rcItem);
    CFont* pOldFont = pDC->SelectObject(&g_fontDialog);
    TEXTMETRIC metrics;
    pDC->GetTextMetrics(&metrics);
    const int cxChar = metrics.tmAveCharWidth;

    // The icon strip is always painted in the window colour, so the selection colour covers the
    // name alone. With an average character width of 6 the strip is 23 pixels wide and the text
    // starts at 24.
    pDC->FillSolidRect(rect.left, rect.top, cxChar + 17, rect.Height(), GetSysColor(COLOR_WINDOW));
    CBitmap icon;
    icon.Attach(LoadMappedBitmap(nullptr, IDB_LAYOUT_FILE, FALSE, COLOR_WINDOWTEXT, COLOR_BTNSHADOW,
                                 COLOR_WINDOW, COLOR_BTNHIGHLIGHT));
    if (icon.GetSafeHandle()) {
        CDC memDC;
        memDC.CreateCompatibleDC(pDC);
        CBitmap* pOld = memDC.SelectObject(&icon);
        pDC->BitBlt(rect.left + 1, rect.top + 1, 16, 16, &memDC, 0, 0, SRCCOPY);
        // The bitmap must leave the memory DC before either is destroyed, because a bitmap still
        // selected into a DC cannot be deleted.
        memDC.SelectObject(pOld);
    }

    const bool bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    pDC->SetTextColor(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    pDC->SetBkColor(GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CString strText;
    GetText(static_cast<int>(lpDrawItemStruct->itemID), strText);
    CRect textRect(rect.left + cxChar + 17, rect.top, rect.right, rect.bottom);
    const CSize size = pDC->GetTextExtent(strText, strText.GetLength());
    // ETO_OPAQUE fills the whole text rectangle with the background colour, so no separate erase
    // is needed. Text 14 pixels high in an 18-pixel row starts 2 pixels down.
    pDC->ExtTextOut(rect.left + cxChar + 18, rect.top + (rect.Height() - size.cy) / 2, ETO_OPAQUE | ETO_CLIPPED,
                    &textRect, strText, static_cast<UINT>(strText.GetLength()));
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&textRect);
    pDC->SelectObject(pOldFont);
}

// The check boxes start from the current options; the properties are bound to their controls here,
// before the window exists, and the handlers run only once it does.
CWindowLayoutsDlg::CWindowLayoutsDlg(CBaseDocument* pDoc, CWnd* pParent)
    : CGenDialog(IDD_WINDOW_LAYOUTS, pParent),
      m_pDoc(pDoc),
      m_closeOld(IsCloseOldOnLayoutLoad()),
      m_loadFromProjects(IsLoadWindowsFromProjects())
{
    AddProperty(IDC_LAYOUT_CLOSE_OLD, &m_closeOld);
    AddProperty(IDC_LAYOUT_LOAD_FROM_PROJECTS, &m_loadFromProjects);
    AddControlNotify(LBN_SELCHANGE, IDC_LAYOUT_LIST, [this] { EnableLoad(); });
    AddControlNotify(BN_CLICKED, IDC_LAYOUT_ADD, [this] { OnAdd(); });
    AddControlNotify(BN_CLICKED, IDC_LAYOUT_DELETE, [this] { OnDelete(); });
    AddControlNotify(BN_CLICKED, IDC_LAYOUT_RENAME, [this] { OnRename(); });
    AddControlNotify(BN_CLICKED, IDC_LAYOUT_CLOSE_OLD, [this] { OnOptionClicked(); });
    AddControlNotify(BN_CLICKED, IDC_LAYOUT_LOAD_FROM_PROJECTS, [this] { OnOptionClicked(); });
}

BOOL CWindowLayoutsDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    // The list must be subclassed before it is filled, since its items are drawn by
    // CLayoutListBox. If that fails the dialog ends as cancelled and the caller loads nothing.
    if (!m_list.SubclassDlgItem(IDC_LAYOUT_LIST, this)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    FillList("");
    return TRUE;
}

void CWindowLayoutsDlg::FillList(const char* pszSelect)
{
    m_list.SetRedraw(FALSE);
    m_list.ResetContent();
    for (const std::string& strName : ListLayoutNames()) {
        const int nIndex = m_list.AddString(strName.c_str());
        // Uses the index AddString returned, so the kind lands on the right entry even if the list
        // sorts its items.
        m_list.SetItemData(nIndex, kLayoutKindFile);
    }
    // FindEntry's -1 for an unknown name becomes 0, the first entry. An empty pszSelect therefore
    // selects the first one, as no listed name is empty.
    if (m_list.GetCount() > 0)
        m_list.SetCurSel(std::max(FindEntry(pszSelect), 0));
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
    // SetCurSel sends no LBN_SELCHANGE, so the button has to be updated by hand.
    EnableLoad();
}

void CWindowLayoutsDlg::EnableLoad()
{
    if (CWnd* pLoad = GetDlgItem(IDOK))
        pLoad->EnableWindow(m_list.GetCurSel() >= 0);
}

int CWindowLayoutsDlg::FindEntry(const char* pszName) const
{
    for (int i = 0; i < m_list.GetCount(); ++i) {
        CString strText;
        m_list.GetText(i, strText);
        if (strText == pszName)
            return i;
    }
    return -1;
}

CString CWindowLayoutsDlg::GetSelectedName() const
{
    CString strName;
    const int nIndex = m_list.GetCurSel();
    if (nIndex >= 0)
        m_list.GetText(nIndex, strName);
    return strName;
}

void CWindowLayoutsDlg::OnOK()
{
    const int nIndex = m_list.GetCurSel();
    // Without a selection the dialog stays open.
    if (nIndex < 0)
        return;
    // Read before the base class ends the dialog, because the list's window is gone by the time
    // the caller asks.
    m_list.GetText(nIndex, m_strChosen);
    m_nChosenKind = static_cast<int>(m_list.GetItemData(nIndex));
    CGenDialog::OnOK();
}

BOOL CWindowLayoutsDlg::AskForName(UINT nIDCaption, UINT nIDLabel, UINT nIDHelp, CString& strName)
{
    // The box opens with the selected name filled in, for Add as well as for Rename.
    CPropText name(GetSelectedName(), kMaxLayoutName);
    CSinglePropDlg dlg(&name, nIDCaption, nIDLabel, nIDHelp, this);
    if (dlg.DoModal() != IDOK || name.Get().IsEmpty())
        return FALSE;
    strName = name.Get();
    return TRUE;
}

void CWindowLayoutsDlg::OnAdd()
{
    CString strName;
    if (!AskForName(IDS_LAYOUT_NEW_TITLE, IDS_LAYOUT_NAME_LABEL, kAddHelpId, strName))
        return;
    // This also trims strName, so the path, the messages and the later selection all use the
    // trimmed name.
    if (!IsValidLayoutName(strName)) {
        WarningBox(FormatWithText(IDS_LAYOUT_INVALID_NAME, strName));
        return;
    }
    const CString strPath = MakeLayoutPath(strName);
    if (FileExists(strPath) && !AskOkCancel(IDS_LAYOUT_REPLACE, strName))
        return;
    if (!SaveLayoutFile(m_pDoc, strPath))
        WarningBox(FormatWithText(IDS_LAYOUT_CANNOT_CREATE, strPath));
    // Runs after a failed save too; if the name is not in the list, the first entry is selected.
    FillList(strName);
}

void CWindowLayoutsDlg::OnDelete()
{
    const int nIndex = m_list.GetCurSel();
    if (nIndex < 0)
        return;
    const CString strName = GetSelectedName();
    if (!AskOkCancel(IDS_LAYOUT_DELETE, strName))
        return;
    std::error_code error;
    // A failure is not reported; the refilled list simply still shows the file.
    std::filesystem::remove(MapWindowsPath(MakeLayoutPath(strName).c_str()), error);
    if (m_list.GetCount() <= 1) {
        FillList("");
        return;
    }
    // The entry that followed the deleted one, or the new last.
    CString strNext;
    // The list still holds the deleted entry here. Of three entries, deleting index 0 selects the
    // old index 1, and deleting index 2 selects index 1. The count check above guarantees that a
    // neighbour exists.
    m_list.GetText(nIndex + 1 < m_list.GetCount() ? nIndex + 1 : nIndex - 1, strNext);
    FillList(strNext);
}

void CWindowLayoutsDlg::OnRename()
{
    const CString strOld = GetSelectedName();
    if (strOld.IsEmpty())
        return;
    CString strNew;
    if (!AskForName(IDS_LAYOUT_RENAME_TITLE, IDS_LAYOUT_NEW_NAME_LABEL, kRenameHelpId, strNew))
        return;
    if (!IsValidLayoutName(strNew)) {
        WarningBox(FormatWithText(IDS_LAYOUT_INVALID_NAME, strNew));
        return;
    }
    // Compared after trimming, so "Mix " for "Mix" is no change either; going on would copy the
    // file onto itself.
    if (strNew == strOld)
        return;
    if (FindEntry(strNew) >= 0 && !AskOkCancel(IDS_LAYOUT_REPLACE, strNew))
        return;
    const CString strNewPath = MakeLayoutPath(strNew);
    std::error_code error;
    const std::string strOldFile = MapWindowsPath(MakeLayoutPath(strOld).c_str());
    // Copies first and removes the old file only after the copy succeeded, so a failed rename
    // keeps the layout under its old name. If the removal fails, both names are listed.
    if (!std::filesystem::copy_file(strOldFile, MapWindowsPath(strNewPath.c_str()),
                                    std::filesystem::copy_options::overwrite_existing, error)) {
        WarningBox(FormatWithText(IDS_LAYOUT_CANNOT_CREATE, strNewPath));
    } else {
        std::filesystem::remove(strOldFile, error);
    }
    FillList(strNew);
}

void CWindowLayoutsDlg::OnOptionClicked()
{
    // Brings the check boxes into the bound properties first; the setters would otherwise store
    // the previous values. Both options are written whichever box was clicked, and cancelling the
    // dialog does not take them back.
    UpdateData(TRUE);
    SetCloseOldOnLayoutLoad(m_closeOld.Get());
    SetLoadWindowsFromProjects(m_loadFromProjects.Get());
}
