/*
 * Copies, deletes and renames whole registry trees, and on a first start fills the versioned root
 * from an older edition's key. The import stops if the versioned root exists; otherwise it opens
 * the first older root it finds, copies it, strips the window layout from the copy and finally
 * renames one sub-key. Handles are closed by the function that opened them, except the one
 * OpenEarlierRoot hands to its caller.
 */
#include "foundation/RegKey.h"

#include <string_view>

#include "platform/base/CString.h"
#include "platform/base/Registry.h"

namespace {

// The edition fills the first %s and the version the second, so the first path tried ends in
// "Zentrick Brightline\9.0".
constexpr const char* kEarlierRootFormat = "Software\\Zentrick Reruv Software\\%s\\%s";

// Searched newest version first, the editions in this order within each version.
constexpr const char* kEarlierVersions[] = {"9.0", "8.0", "7.0", "6.0", "5.0"};
constexpr const char* kEarlierEditions[] = {
    "Zentrick Brightline", "Zentrick Fretmoor", "Zentrick Masterline", "Zentrick Hearthtone", "Zentrick Quickset",
};

// Window layout of the earlier edition, which must not carry over.
constexpr const char* kLayoutSubKeys[] = {
    "Open Views", "Control Bar", "Window Placements", "TipOfTheDay", "Tech Bulletins",
    "ToolBars0.92-Summary", "Track View", "Colors",
};
// Bars are numbered from 0, so the import deletes "ToolBars0.92-Bar0" to "ToolBars0.92-Bar20".
constexpr int kToolBarCount = 21;

bool IsEmpty(LPCSTR psz)
{
    return !psz || !*psz;
}

bool KeyExists(HKEY hParent, LPCSTR pszPath)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(hParent, pszPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    return true;
}

CString GetSettingsPath(LPCSTR pszSubKey)
{
    return CString(GetVersionedRootPath()) + "\\" + pszSubKey;
}

// Opens the first earlier edition's root that exists, or returns null.
HKEY OpenEarlierRoot()
{
    // Version is the outer loop, so a 9.0 key of the last edition still wins over an 8.0 key of
    // the first. The caller must close the returned handle, which is open for reading only.
    for (const char* pszVersion : kEarlierVersions) {
        for (const char* pszEdition : kEarlierEditions) {
            CString strPath;
            strPath.Format(kEarlierRootFormat, pszEdition, pszVersion);
            HKEY hKey = nullptr;
            if (RegOpenKeyEx(HKEY_CURRENT_USER, strPath, 0, KEY_READ, &hKey) == ERROR_SUCCESS)
                return hKey;
        }
    }
    return nullptr;
}

}  // namespace

LONG CopyRegistryTree(HKEY hSource, HKEY hDest)
{
    // Success is turned into ERROR_NO_MORE_ITEMS, the value MoveSettingsSubKey tests before it
    // deletes the source. A caller comparing with ERROR_SUCCESS would take a complete copy for a
    // failure.
    const LONG nResult = RegCopyTree(hSource, nullptr, hDest);
    return nResult == ERROR_SUCCESS ? static_cast<LONG>(ERROR_NO_MORE_ITEMS) : nResult;
}

LONG DeleteRegistryTree(HKEY hParent, LPCSTR pszName)
{
    // "\" names no sub-key either; the registry would empty hParent itself.
    if (IsEmpty(pszName) || std::string_view(pszName) == "\\")
        return ERROR_BADKEY;
    return RegDeleteTree(hParent, pszName);
}

BOOL CurrentSettingsExist()
{
    return KeyExists(HKEY_CURRENT_USER, GetVersionedRootPath());
}

BOOL EarlierSettingsExist()
{
    const HKEY hOld = OpenEarlierRoot();
    if (!hOld)
        return FALSE;
    RegCloseKey(hOld);
    return TRUE;
}

BOOL ImportEarlierSettings()
{
    if (CurrentSettingsExist())
        return TRUE;
    const HKEY hOld = OpenEarlierRoot();
    if (!hOld)
        return FALSE;
    HKEY hRoot = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, GetVersionedRootPath(), 0, KEY_ALL_ACCESS, &hRoot) != ERROR_SUCCESS &&
        RegCreateKeyEx(HKEY_CURRENT_USER, GetVersionedRootPath(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                       nullptr, &hRoot, nullptr) != ERROR_SUCCESS) {
        // An earlier root was found, so the answer stays TRUE although nothing was copied.
        RegCloseKey(hOld);
        return TRUE;
    }
    // The layout is removed from the copy, not the source: hOld is open for reading only and the
    // earlier edition keeps its own windows.
    CopyRegistryTree(hOld, hRoot);
    for (const char* pszSubKey : kLayoutSubKeys)
        DeleteRegistryTree(hRoot, pszSubKey);
    for (int nBar = 0; nBar < kToolBarCount; ++nBar) {
        CString strBar;
        strBar.Format("ToolBars0.92-Bar%d", nBar);
        DeleteRegistryTree(hRoot, strBar);
    }
    RegCloseKey(hRoot);
    RegCloseKey(hOld);
    // Must follow the copy, which is what puts the old name under the versioned root.
    MoveSettingsSubKey("Recent Files List", "Recent File List");
    return TRUE;
}

void MoveSettingsSubKey(LPCSTR pszOld, LPCSTR pszNew)
{
    // An empty name would be the root itself, which must never be deleted here.
    if (IsEmpty(pszOld) || IsEmpty(pszNew))
        return;
    const CString strOld = GetSettingsPath(pszOld);
    const CString strNew = GetSettingsPath(pszNew);
    if (KeyExists(HKEY_CURRENT_USER, strNew))
        return;
    HKEY hOld = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, strOld, 0, KEY_READ, &hOld) != ERROR_SUCCESS)
        return;
    HKEY hNew = nullptr;
    // Starts as an error, so that the old key is kept when the new one cannot be created.
    LONG nCopied = ERROR_CANTWRITE;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, strNew, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &hNew,
                       nullptr) == ERROR_SUCCESS) {
        nCopied = CopyRegistryTree(hOld, hNew);
        RegCloseKey(hNew);
    }
    RegCloseKey(hOld);
    // The old settings go only once they are safely in the new key.
    if (nCopied == static_cast<LONG>(ERROR_NO_MORE_ITEMS))
        DeleteRegistryTree(HKEY_CURRENT_USER, strOld);
}
