/*
 * Reads and writes an application's settings, integers or strings named by section and entry.
 * SetRegistryKey chooses the store: with a key set, values live in the registry under
 * HKEY_CURRENT_USER; without one, the calls go to the global profile functions of the same names.
 * In the registry case each call opens the section's key through OpenSectionKey and closes it
 * before returning, so no handle is kept between calls.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/Profile.h"
#include "platform/base/Registry.h"
#include "platform/ui/CWinThread.h"

namespace {

// The section's key under the application's key, created when bCreate; null when missing.
HKEY OpenSectionKey(const CWinApp& app, LPCTSTR lpszSection, bool bCreate)
{
    // With key Vendor, profile App and section View this gives Software\Vendor\App\View. The
    // caller closes the returned key.
    std::string path = "Software\\";
    path += app.m_pszRegistryKey;
    path += '\\';
    path += app.m_pszProfileName ? app.m_pszProfileName : "";
    path += '\\';
    path += lpszSection;
    HKEY hKey = nullptr;
    const LONG nResult = bCreate
        ? RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                         nullptr, &hKey, nullptr)
        : RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &hKey);
    return nResult == ERROR_SUCCESS ? hKey : nullptr;
}

} // namespace

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey;
    // Points into m_strRegistryKey, so it must be set again whenever that string changes. Null is
    // what sends the other methods to the profile functions.
    m_pszRegistryKey = m_strRegistryKey.IsEmpty() ? nullptr : m_strRegistryKey.c_str();
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (!m_pszRegistryKey)
        return ::GetProfileInt(lpszSection, lpszEntry, nDefault);
    HKEY hKey = OpenSectionKey(*this, lpszSection, false);
    if (!hKey)
        return static_cast<UINT>(nDefault);
    DWORD dwValue = 0;
    DWORD dwType = 0;
    DWORD cbData = sizeof(dwValue);
    const LONG nResult = RegQueryValueEx(hKey, lpszEntry, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &cbData);
    RegCloseKey(hKey);
    // A value of another type, such as a string, counts as missing and gives the default.
    return nResult == ERROR_SUCCESS && dwType == REG_DWORD ? dwValue : static_cast<UINT>(nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (!m_pszRegistryKey) {
        // The longest int, -2147483648, needs 11 characters and the terminator.
        char text[16];
        std::snprintf(text, sizeof(text), "%d", nValue);
        return ::WriteProfileString(lpszSection, lpszEntry, text);
    }
    HKEY hKey = OpenSectionKey(*this, lpszSection, true);
    if (!hKey)
        return FALSE;
    // -1 is stored as 0xFFFFFFFF, and GetProfileInt returns the same bits as a UINT.
    const DWORD dwValue = static_cast<DWORD>(nValue);
    const LONG nResult = RegSetValueEx(hKey, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
    RegCloseKey(hKey);
    return nResult == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    if (!m_pszRegistryKey) {
        std::vector<char> buffer(4096);
        ::GetProfileString(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "", buffer.data(),
                           static_cast<DWORD>(buffer.size()));
        return CString(buffer.data());
    }
    HKEY hKey = OpenSectionKey(*this, lpszSection, false);
    if (!hKey)
        return CString(lpszDefault);
    DWORD dwType = 0;
    DWORD cbData = 0;
    CString result(lpszDefault);
    if (RegQueryValueEx(hKey, lpszEntry, nullptr, &dwType, nullptr, &cbData) == ERROR_SUCCESS && dwType == REG_SZ) {
        // The first query gave only the type and the size in bytes. If the value grows before the
        // second one, that query fails and the default stays.
        std::string text(cbData, '\0');
        if (RegQueryValueEx(hKey, lpszEntry, nullptr, &dwType, reinterpret_cast<BYTE*>(text.data()), &cbData) == ERROR_SUCCESS)
            result = CString(text.c_str());
    }
    RegCloseKey(hKey);
    return result;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (!m_pszRegistryKey)
        return ::WriteProfileString(lpszSection, lpszEntry, lpszValue);
    // The key is opened for creation even to delete an entry, because only that path asks for
    // write access.
    HKEY hKey = OpenSectionKey(*this, lpszSection, true);
    if (!hKey)
        return FALSE;
    LONG nResult = ERROR_SUCCESS;
    if (lpszValue) {
        const std::string text(lpszValue);
        // The size includes the terminator: "abc" is stored as 4 bytes.
        nResult = RegSetValueEx(hKey, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>(text.size() + 1));
    } else {
        nResult = RegDeleteValue(hKey, lpszEntry);
    }
    RegCloseKey(hKey);
    return nResult == ERROR_SUCCESS;
}
