#include "foundation/RegKey.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Registry.h"

namespace {

constexpr const char* kVersionedRootPath = "Software\\Zentrick Reruv Software\\Zentrick Tonvale\\2002.0";
constexpr const char* kProductKey = "Zentrick Reruv Software\\Zentrick Tonvale";
constexpr const char* kProfileVersionName = "2002.0";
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
constexpr int kToolBarCount = 21;

HKEY GetHive(int nHive)
{
    switch (nHive) {
    case -1:
        return HKEY_LOCAL_MACHINE;
    case -2:
        return HKEY_CURRENT_USER;
    case -3:
        return HKEY_CLASSES_ROOT;
    default:
        return nullptr;
    }
}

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
    return CString(kVersionedRootPath) + "\\" + pszSubKey;
}

// Opens the first earlier edition's root that exists, or returns null.
HKEY OpenEarlierRoot()
{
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

CRegKeyBase::CRegKeyBase(LPCSTR pszRootPath, LPCSTR pszSubKey, int nCreate, int nHive)
{
    const HKEY hHive = GetHive(nHive);
    if (!hHive)
        return;
    CString strPath(pszRootPath);
    if (!IsEmpty(pszSubKey)) {
        if (!strPath.IsEmpty())
            strPath += '\\';
        strPath += pszSubKey;
    }
    Open(hHive, strPath, nCreate);
}

CRegKeyBase::CRegKeyBase(CAt, LPCSTR pszSubKeyPath, int nCreate, HKEY hParent)
{
    if (hParent)
        Open(hParent, pszSubKeyPath, nCreate);
}

CRegKeyBase CRegKeyBase::CRegKeyBaseAt(LPCSTR pszSubKeyPath, int nCreate, HKEY hParent)
{
    return CRegKeyBase(CAt{}, pszSubKeyPath, nCreate, hParent);
}

CRegKeyBase::~CRegKeyBase()
{
    if (m_hKey)
        RegCloseKey(m_hKey);
}

void CRegKeyBase::Open(HKEY hParent, LPCSTR pszPath, int nCreate)
{
    HKEY hKey = nullptr;
    LONG nResult = RegOpenKeyEx(hParent, pszPath, 0, KEY_ALL_ACCESS, &hKey);
    if (nResult != ERROR_SUCCESS && nCreate == 1)
        nResult = RegCreateKeyEx(hParent, pszPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                 &hKey, nullptr);
    m_hKey = nResult == ERROR_SUCCESS ? hKey : nullptr;
}

LONG CRegKeyBase::SetString(LPCSTR pszName, LPCSTR pszText)
{
    if (!m_hKey)
        return ERROR_SUCCESS;
    const char* pszValue = pszText ? pszText : "";
    return RegSetValueEx(m_hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue),
                         static_cast<DWORD>(std::strlen(pszValue) + 1));
}

int CRegKeyBase::GetStringBuf(LPCSTR pszName, LPCSTR pszDefault, char* pBuffer, int nBufferSize) const
{
    if (nBufferSize <= 0)
        return 0;
    if (m_hKey) {
        DWORD dwType = REG_NONE;
        DWORD cbData = static_cast<DWORD>(nBufferSize);
        if (RegQueryValueEx(m_hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(pBuffer), &cbData) ==
                ERROR_SUCCESS &&
            dwType == REG_SZ) {
            // A text stored without its terminator still needs room for one.
            const size_t nLength = strnlen(pBuffer, cbData);
            if (nLength < static_cast<size_t>(nBufferSize)) {
                pBuffer[nLength] = '\0';
                return static_cast<int>(nLength);
            }
        }
    }
    const std::string_view strDefault = pszDefault ? pszDefault : "";
    const size_t nLength = std::min(strDefault.size(), static_cast<size_t>(nBufferSize - 1));
    std::memcpy(pBuffer, strDefault.data(), nLength);
    pBuffer[nLength] = '\0';
    return static_cast<int>(nLength);
}

void CRegKeyBase::GetString(LPCSTR pszName, LPCSTR pszDefault, CString& strOut) const
{
    if (m_hKey) {
        DWORD dwType = REG_NONE;
        DWORD cbData = 0;
        if (RegQueryValueEx(m_hKey, pszName, nullptr, &dwType, nullptr, &cbData) == ERROR_SUCCESS &&
            dwType == REG_SZ) {
            std::vector<char> buffer(cbData + 1, '\0');
            if (RegQueryValueEx(m_hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(buffer.data()),
                                &cbData) == ERROR_SUCCESS &&
                dwType == REG_SZ) {
                strOut = CString(buffer.data(), static_cast<int>(strnlen(buffer.data(), cbData)));
                return;
            }
        }
    }
    strOut = pszDefault;
}

LONG CRegKeyBase::SetInt(LPCSTR pszName, int nValue)
{
    if (!m_hKey)
        return ERROR_SUCCESS;
    const DWORD dwValue = static_cast<DWORD>(nValue);
    const BYTE data[4] = {static_cast<BYTE>(dwValue), static_cast<BYTE>(dwValue >> 8),
                          static_cast<BYTE>(dwValue >> 16), static_cast<BYTE>(dwValue >> 24)};
    return RegSetValueEx(m_hKey, pszName, 0, REG_DWORD, data, sizeof data);
}

int CRegKeyBase::GetInt(LPCSTR pszName, int nDefault) const
{
    if (!m_hKey)
        return nDefault;
    DWORD dwType = REG_NONE;
    BYTE data[4] = {};
    DWORD cbData = sizeof data;
    if (RegQueryValueEx(m_hKey, pszName, nullptr, &dwType, data, &cbData) != ERROR_SUCCESS || dwType != REG_DWORD ||
        cbData != sizeof data)
        return nDefault;
    return static_cast<int>(DWORD{data[0]} | DWORD{data[1]} << 8 | DWORD{data[2]} << 16 | DWORD{data[3]} << 24);
}

LONG CRegKeyBase::SetBinary(LPCSTR pszName, const void* pData, int nSize)
{
    if (!m_hKey)
        return ERROR_SUCCESS;
    return RegSetValueEx(m_hKey, pszName, 0, REG_BINARY, static_cast<const BYTE*>(pData),
                         static_cast<DWORD>(std::max(nSize, 0)));
}

int CRegKeyBase::GetBinarySize(LPCSTR pszName) const
{
    if (!m_hKey)
        return 0;
    DWORD dwType = REG_NONE;
    DWORD cbData = 0;
    if (RegQueryValueEx(m_hKey, pszName, nullptr, &dwType, nullptr, &cbData) != ERROR_SUCCESS || dwType != REG_BINARY)
        return 0;
    return static_cast<int>(cbData);
}

int CRegKeyBase::GetBinary(LPCSTR pszName, void* pBuffer, int nExpectedSize) const
{
    const int nSize = GetBinarySize(pszName);
    if (nSize == 0 || nSize != nExpectedSize)
        return nSize;
    DWORD dwType = REG_NONE;
    DWORD cbData = static_cast<DWORD>(nSize);
    if (RegQueryValueEx(m_hKey, pszName, nullptr, &dwType, static_cast<BYTE*>(pBuffer), &cbData) != ERROR_SUCCESS)
        return 0;
    return static_cast<int>(cbData);
}

CRegKey::CRegKey(LPCSTR pszSubKey, int nCreate, int nHive)
    : CRegKeyBase(kVersionedRootPath, pszSubKey, nCreate, nHive)
{
}

CRegKey::CRegKey(CAt, LPCSTR pszSubKeyPath, int nCreate, HKEY hParent)
    : CRegKeyBase(CAt{}, pszSubKeyPath, nCreate, hParent)
{
}

CRegKey CRegKey::CRegKeyAt(LPCSTR pszSubKeyPath, int nCreate, HKEY hParent)
{
    return CRegKey(CAt{}, pszSubKeyPath, nCreate, hParent);
}

CRegKey::~CRegKey() = default;

LPCSTR GetVersionedRootPath()
{
    return kVersionedRootPath;
}

LPCSTR GetRegistryProductKey()
{
    return kProductKey;
}

LPCSTR GetProfileVersionName()
{
    return kProfileVersionName;
}

LONG CopyRegistryTree(HKEY hSource, HKEY hDest)
{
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
    return KeyExists(HKEY_CURRENT_USER, kVersionedRootPath);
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
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kVersionedRootPath, 0, KEY_ALL_ACCESS, &hRoot) != ERROR_SUCCESS &&
        RegCreateKeyEx(HKEY_CURRENT_USER, kVersionedRootPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                       nullptr, &hRoot, nullptr) != ERROR_SUCCESS) {
        RegCloseKey(hOld);
        return TRUE;
    }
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
