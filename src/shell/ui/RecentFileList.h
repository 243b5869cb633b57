#pragma once
// The recent-file list of the File menu: the last projects opened or saved, newest first, kept
// in the application's settings (section "Recent File List", values "File1" ...). In a menu the
// item of the list's first command stands for the whole list: its entries ("&1 name" ...) take
// its place, or, while the list is empty, the item keeps its own text and is disabled.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CCmdUI;
class CMenu;

// The commands of the entries: the first entry's, and one after another for the rest.
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
constexpr UINT ID_FILE_MRU_LAST = 0xE11F;

class CRecentFileList
{
public:
    CRecentFileList(UINT nFirstID, const char* pszSection, const char* pszEntryFormat, int nSize);

    int GetSize() const { return m_nSize; }
    // The entries held (at most GetSize()).
    int GetCount() const { return static_cast<int>(m_paths.size()); }
    const CString& operator[](int nIndex) const { return m_paths[static_cast<size_t>(nIndex)]; }

    // pszPath becomes the first entry (an entry of the same path moves there); the last entry
    // drops out of a full list. An empty path changes nothing. The settings are written.
    void Add(const char* pszPath);
    void Remove(int nIndex);
    // The entries from the application's settings, and back; nothing without an application.
    void ReadList();
    void WriteList() const;

    // The text an entry shows: its path, shortened to the file name with as many of the
    // folders before it as fit in 30 characters ("/.../folder/name.wrk"); a file that lies in
    // pszCurrentFolder itself shows by its name alone.
    CString GetDisplayName(int nIndex, const char* pszCurrentFolder = nullptr) const;
    // The update handler of the first entry's command, for a menu item (other items are left
    // alone).
    void UpdateMenu(CCmdUI* pCmdUI);

private:
    // "&1 name" and so on.
    CString EntryText(int nIndex) const;
    // Whether pMenu shows the entries, as UpdateMenu would make them, from nPosition on and no
    // other entry command anywhere.
    bool IsShownIn(CMenu* pMenu, UINT nPosition) const;

    UINT m_nFirstID;
    CString m_strSection;
    CString m_strEntryFormat;
    int m_nSize;
    std::vector<CString> m_paths;
    CString m_strOriginal;   // the menu item's own text, shown while the list is empty
};
