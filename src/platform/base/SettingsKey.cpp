/*
 * Wraps one registry key whose handle lives as long as the object. The constructors join hive,
 * root and sub-key into a path, or start from a parent handle, and both ways end in Open, which
 * leaves the handle null on failure. Each method tests that handle first, directly or through
 * another method, and the reads also compare the stored type before they trust the size or bytes.
 * The derived class only puts the versioned root in front of the path.
 */
#include "platform/base/SettingsKey.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Registry.h"

namespace {

// Made up of "Software", the product key and the version name below; the three strings are
// separate, so a change to one has to be repeated in the other.
constexpr const char* kVersionedRootPath = "Software\\Zentrick Reruv Software\\Zentrick Tonvale\\2002.0";
constexpr const char* kProductKey = "Zentrick Reruv Software\\Zentrick Tonvale";
constexpr const char* kProfileVersionName = "2002.0";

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

}  // namespace

CRegKeyBase::CRegKeyBase(LPCSTR pszRootPath, LPCSTR pszSubKey, int nCreate, int nHive)
{
    const HKEY hHive = GetHive(nHive);
    if (!hHive)
        return;
    // The separator goes in only between two non-empty parts: root A and sub-key B give A\B, while
    // an empty root gives B without a leading backslash.
    CString strPath(pszRootPath);
    if (pszSubKey && *pszSubKey) {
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
    // Copying is deleted, so the object is built directly in the caller's place and the handle
    // keeps a single owner.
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
    // Tries to open first and creates only when nCreate is exactly 1; any other value leaves a
    // missing key missing.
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
    // The terminator is stored too, so abc takes 4 bytes; null text is stored as an empty string
    // of 1 byte.
    return RegSetValueEx(m_hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue),
                         static_cast<DWORD>(std::strlen(pszValue) + 1));
}

int CRegKeyBase::GetStringBuf(LPCSTR pszName, LPCSTR pszDefault, char* pBuffer, int nBufferSize) const
{
    if (nBufferSize <= 0)
        return 0;
    if (m_hKey) {
        DWORD dwType = REG_NONE;
        // In: the room in the buffer. Out: the bytes stored, which bound the search for the
        // terminator.
        DWORD cbData = static_cast<DWORD>(nBufferSize);
        if (RegQueryValueEx(m_hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(pBuffer), &cbData) ==
                ERROR_SUCCESS &&
            dwType == REG_SZ) {
            // A text stored without its terminator still needs room for one.
            const size_t nLength = strnlen(pBuffer, cbData);
            // Three characters stored without a terminator fit a buffer of 4 but not one of 3,
            // which gets the default instead.
            if (nLength < static_cast<size_t>(nBufferSize)) {
                pBuffer[nLength] = '\0';
                return static_cast<int>(nLength);
            }
        }
    }
    const std::string_view strDefault = pszDefault ? pszDefault : "";
    // One byte is kept for the terminator: hello in a buffer of 4 becomes hel. This also
    // overwrites whatever a rejected read left in the buffer.
    const size_t nLength = std::min(strDefault.size(), static_cast<size_t>(nBufferSize - 1));
    std::memcpy(pBuffer, strDefault.data(), nLength);
    pBuffer[nLength] = '\0';
    return static_cast<int>(nLength);
}

void CRegKeyBase::GetString(LPCSTR pszName, LPCSTR pszDefault, CString& strOut) const
{
    if (m_hKey) {
        DWORD dwType = REG_NONE;
        // The first query passes no buffer and only learns type and size; the second reads the
        // bytes. The type is tested again because the value may change between the two calls.
        DWORD cbData = 0;
        if (RegQueryValueEx(m_hKey, pszName, nullptr, &dwType, nullptr, &cbData) == ERROR_SUCCESS &&
            dwType == REG_SZ) {
            // The extra zero byte is not counted in cbData, so a text stored without its
            // terminator still ends inside the buffer.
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

LONG CRegKeyBase::DeleteValue(LPCSTR pszName)
{
    return m_hKey ? RegDeleteValue(m_hKey, pszName) : ERROR_SUCCESS;
}

LONG CRegKeyBase::SetInt(LPCSTR pszName, int nValue)
{
    if (!m_hKey)
        return ERROR_SUCCESS;
    const DWORD dwValue = static_cast<DWORD>(nValue);
    // Low byte first whatever the machine's own order: 300 is stored as 2c 01 00 00, and GetInt
    // puts it together the same way.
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
    // Each byte is widened to DWORD before its shift, so a top byte of ff stays unsigned and a
    // stored -1 comes back as -1.
    return static_cast<int>(DWORD{data[0]} | DWORD{data[1]} << 8 | DWORD{data[2]} << 16 | DWORD{data[3]} << 24);
}

LONG CRegKeyBase::SetBinary(LPCSTR pszName, const void* pData, int nSize)
{
    if (!m_hKey)
        return ERROR_SUCCESS;
    // A negative size is stored as an empty block, as the cast alone would turn it into a huge
    // count.
    return RegSetValueEx(m_hKey, pszName, 0, REG_BINARY, static_cast<const BYTE*>(pData),
                         static_cast<DWORD>(std::max(nSize, 0)));
}

// Queries without a buffer, so no data is copied. An empty block also gives 0 and cannot be told
// from a missing one.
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
    // With 8 bytes stored and 12 expected the result is 8 and nothing is read, so the buffer
    // cannot overflow.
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

// Passes the path on unchanged, so it counts from hParent and not from the versioned root.
CRegKey::CRegKey(CAt, LPCSTR pszSubKeyPath, int nCreate, HKEY hParent)
    : CRegKeyBase(CAt{}, pszSubKeyPath, nCreate, hParent)
{
}

CRegKey CRegKey::CRegKeyAt(LPCSTR pszSubKeyPath, int nCreate, HKEY hParent)
{
    return CRegKey(CAt{}, pszSubKeyPath, nCreate, hParent);
}

CRegKey::~CRegKey() = default;

// Like the two functions below it returns a constant string that lives as long as the program;
// callers must not free it.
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
