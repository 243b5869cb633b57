/*
 * Keeps the paths in memory and mirrors them to numbered profile values: Add and Remove change
 * m_paths and write the whole list at once, while ReadList replaces it. The constructor loads
 * nothing, so ReadList has to run before the first Add or Remove, or the write replaces the stored
 * entries. UpdateMenu rebuilds the menu items only when IsShownIn finds a difference; both take
 * their texts from EntryText, so the comparison matches what was inserted.
 */
#include "shell/ui/RecentFileList.h"

#include <algorithm>

#include "platform/ui/CCmdUI.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWinThread.h"

namespace {

constexpr int kMaxDisplayLength = 30;

// '&' in a name would otherwise mark the next letter as the item's key.
CString EscapeMenuText(const CString& strText)
{
    CString strEscaped;
    for (int i = 0; i < strText.GetLength(); ++i) {
        if (strText[i] == '&')
            strEscaped += '&';
        strEscaped += strText[i];
    }
    return strEscaped;
}

} // namespace

CRecentFileList::CRecentFileList(UINT nFirstID, const char* pszSection, const char* pszEntryFormat, int nSize)
    : m_nFirstID(nFirstID), m_strSection(pszSection), m_strEntryFormat(pszEntryFormat), m_nSize(nSize)
{
}

void CRecentFileList::Add(const char* pszPath)
{
    if (!pszPath || !*pszPath)
        return;
    // Copied before the erase, so pszPath may point into an entry of this list.
    const CString strPath(pszPath);
    // Paths name files of a case-sensitive file system: only the same text is the same file.
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), strPath), m_paths.end());
    m_paths.insert(m_paths.begin(), strPath);
    if (GetCount() > m_nSize)
        m_paths.resize(static_cast<size_t>(m_nSize));
    WriteList();
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_paths.erase(m_paths.begin() + nIndex);
    WriteList();
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    m_paths.clear();
    for (int i = 0; i < m_nSize; ++i) {
        CString strEntry;
        strEntry.Format(m_strEntryFormat, i + 1);
        const CString strPath = pApp->GetProfileString(m_strSection, strEntry, "");
        // A gap closes up: with only values 1 and 3 filled, they become entries 0 and 1.
        if (!strPath.IsEmpty())
            m_paths.push_back(strPath);
    }
}

void CRecentFileList::WriteList() const
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // Runs over all m_nSize values, not just the held ones: after a removal the freed last value
    // is blanked, or ReadList would bring the old path back.
    for (int i = 0; i < m_nSize; ++i) {
        CString strEntry;
        strEntry.Format(m_strEntryFormat, i + 1);
        pApp->WriteProfileString(m_strSection, strEntry, i < GetCount() ? m_paths[static_cast<size_t>(i)].c_str() : "");
    }
}

CString CRecentFileList::GetDisplayName(int nIndex, const char* pszCurrentFolder) const
{
    const CString& strPath = (*this)[nIndex];
    if (pszCurrentFolder && *pszCurrentFolder) {
        CString strFolder(pszCurrentFolder);
        // The closing separator keeps folder "/a/song" from matching "/a/songs/x.wrk".
        if (strFolder[strFolder.GetLength() - 1] != '/' && strFolder[strFolder.GetLength() - 1] != '\\')
            strFolder += "/";
        const CString strRest = strPath.Mid(strFolder.GetLength());
        if (strPath.Left(strFolder.GetLength()) == strFolder && strRest.Find('/') < 0 && strRest.Find('\\') < 0)
            return strRest;
    }
    if (strPath.GetLength() <= kMaxDisplayLength)
        return strPath;
    // The file name always shows; folders before it as long as the whole fits.
    const int nLastSeparator = std::max(strPath.ReverseFind('/'), strPath.ReverseFind('\\'));
    if (nLastSeparator < 0)
        return strPath;
    const char chSeparator = strPath[nLastSeparator];
    const CString strLead = CString(chSeparator) + "...";
    // Starting at the last separator keeps the file name whole even when it alone exceeds the
    // limit.
    int nCut = nLastSeparator;
    for (int i = nLastSeparator - 1; i > 0; --i) {
        if (strPath[i] != '/' && strPath[i] != '\\')
            continue;
        // For "/home/user/projects/songs/demo.wrk" (34 characters) the cut at 10 gives 4 + 34 - 10
        // = 28 and fits; at 5 it gives 33, so "/.../projects/songs/demo.wrk" results.
        if (strLead.GetLength() + strPath.GetLength() - i > kMaxDisplayLength)
            break;
        nCut = i;
    }
    return strLead + strPath.Mid(nCut);
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (!pMenu)
        return;
    // Read once, before any entry replaces the item; later this command carries an entry's text.
    if (m_strOriginal.IsEmpty())
        pMenu->GetMenuString(m_nFirstID, m_strOriginal, MF_BYCOMMAND);
    if (m_paths.empty()) {
        if (!m_strOriginal.IsEmpty())
            pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    UINT nPosition = pCmdUI->m_nIndex;
    // Every change to a menu redraws the menu bar: entries shown as they are stay.
    if (IsShownIn(pMenu, nPosition)) {
        nPosition += static_cast<UINT>(GetCount());
    } else {
        // Deletes by command over the full range, since the menu may show more entries than the
        // list now holds.
        for (int i = 0; i < m_nSize; ++i)
            pMenu->DeleteMenu(m_nFirstID + static_cast<UINT>(i), MF_BYCOMMAND);
        for (int i = 0; i < GetCount(); ++i)
            pMenu->InsertMenu(nPosition++, MF_STRING | MF_BYPOSITION, m_nFirstID + static_cast<UINT>(i), EntryText(i));
    }
    // The route goes on after the entries just made.
    pCmdUI->m_nIndex = nPosition - 1;
    // One item may have become several, so the route's end has to follow the menu's new length.
    pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}

CString CRecentFileList::EntryText(int nIndex) const
{
    CString strText;
    // Escaped after shortening, so doubled ampersands do not count towards the length limit.
    strText.Format("&%d %s", nIndex + 1, EscapeMenuText(GetDisplayName(nIndex)).c_str());
    return strText;
}

bool CRecentFileList::IsShownIn(CMenu* pMenu, UINT nPosition) const
{
    for (int i = 0; i < GetCount(); ++i) {
        CString strShown;
        const UINT nItem = nPosition + static_cast<UINT>(i);
        if (pMenu->GetMenuItemID(static_cast<int>(nItem)) != m_nFirstID + static_cast<UINT>(i) ||
            !pMenu->GetMenuString(nItem, strShown, MF_BYPOSITION) || strShown != EntryText(i))
            return false;
    }
    // Commands beyond the held entries must be absent; one left from a longer list forces a
    // rebuild.
    for (int i = GetCount(); i < m_nSize; ++i)
        if (pMenu->GetMenuState(m_nFirstID + static_cast<UINT>(i), MF_BYCOMMAND) != static_cast<UINT>(-1))
            return false;
    return true;
}
