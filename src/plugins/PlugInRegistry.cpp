/*
 * Reads the plug-in lists, class names and text values from the registry for the managers. A list
 * is walked by asking for its count and then for each index; every call opens and closes the keys
 * itself, so nothing is kept between calls and an index means something only while the subkeys
 * stay the same. Texts pass through ReadRegistryString, which sets their length limit and
 * allocates the copy the caller must free.
 */
#include "plugins/PlugInRegistry.h"

#include <cstring>
#include <string>

#include "platform/base/Guid.h"
#include "platform/base/TaskMem.h"

namespace {


// Counts by enumerating until the registry reports an error.
int CountSubkeys(HKEY hRoot, const char* pszKey)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(hRoot, pszKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return 0;
    DWORD dwCount = 0;
    while (true) {
        char szName[128];
        DWORD cch = sizeof(szName);
        const LONG lResult = RegEnumKeyEx(hKey, dwCount, szName, &cch, nullptr, nullptr, nullptr, nullptr);
        // A name too long for the buffer still counts, so the subkeys after it keep an index below
        // the count; reading that one by index fails, and callers skip it.
        if (lResult != ERROR_SUCCESS && lResult != ERROR_MORE_DATA)
            break;
        ++dwCount;
    }
    RegCloseKey(hKey);
    return static_cast<int>(dwCount);
}

// The name of subkey nIndex read as a class id in braces.
bool SubkeyClsid(HKEY hKey, int nIndex, CLSID* pClsid, std::string* pName)
{
    char szName[128];
    DWORD cch = sizeof(szName);
    if (nIndex < 0 || RegEnumKeyEx(hKey, static_cast<DWORD>(nIndex), szName, &cch, nullptr, nullptr, nullptr,
                                   nullptr) != ERROR_SUCCESS)
        return false;
    *pName = szName;
    return GuidFromString(szName, *pClsid);
}

} // namespace

int GetMidiFilterCount()
{
    return CountSubkeys(HKEY_LOCAL_MACHINE, kMidiFiltersKey);
}

bool GetMidiFilterClsid(int nIndex, CLSID* pClsid)
{
    HKEY hKey = nullptr;
    if (!pClsid || RegOpenKeyEx(HKEY_LOCAL_MACHINE, kMidiFiltersKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    std::string strName;
    const bool bFound = SubkeyClsid(hKey, nIndex, pClsid, &strName);
    RegCloseKey(hKey);
    return bFound;
}

bool GetUserTypeName(const CLSID* pClsid, char* pszBuffer, int nSize)
{
    HKEY hKey = nullptr;
    if (!pClsid || !pszBuffer || nSize <= 0 ||
        RegOpenKeyEx(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidToString(*pClsid)).c_str(), 0, KEY_READ, &hKey) !=
            ERROR_SUCCESS)
        return false;
    char* pszName = nullptr;
    // A null value name reads the key's default value.
    const bool bRead = SUCCEEDED(ReadRegistryString(hKey, nullptr, &pszName));
    RegCloseKey(hKey);
    // After a failed read pszName is null, and the test of bRead keeps it from being followed.
    // With nSize 128, a name of 127 bytes fits and one of 128 does not.
    const bool bFits = bRead && pszName[0] && static_cast<int>(std::strlen(pszName)) < nSize;
    if (bFits)
        std::strcpy(pszBuffer, pszName);
    CoTaskMemFree(pszName);
    return bFits;
}

int GetSoftSynthCount()
{
    return CountSubkeys(HKEY_CLASSES_ROOT, kSoftSynthsKey);
}

// Stops at the first value that cannot be read, in the order description, help file, topic. A
// description read before a later failure stays with the caller, who must free it even then.
HRESULT GetSoftSynthInfo(int nIndex, CLSID* pClsid, char** ppszDescription, char** ppszHelpFile,
                         DWORD* pdwHelpTopic)
{
    HKEY hSynths = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, kSoftSynthsKey, 0, KEY_READ, &hSynths) != ERROR_SUCCESS)
        return S_FALSE;
    CLSID clsid = GUID_NULL;
    std::string strName;
    HKEY hSynth = nullptr;
    HRESULT hr = E_FAIL;
    if (SubkeyClsid(hSynths, nIndex, &clsid, &strName) &&
        RegOpenKeyEx(hSynths, strName.c_str(), 0, KEY_READ, &hSynth) == ERROR_SUCCESS) {
        hr = S_OK;
        if (ppszDescription)
            hr = ReadRegistryString(hSynth, "Description", ppszDescription);
        if (SUCCEEDED(hr) && ppszHelpFile)
            hr = ReadRegistryString(hSynth, "HelpFilePath", ppszHelpFile);
        if (SUCCEEDED(hr) && pdwHelpTopic) {
            DWORD dwType = 0;
            DWORD cb = sizeof(DWORD);
            if (RegQueryValueEx(hSynth, "HelpFileTopic", nullptr, &dwType, reinterpret_cast<BYTE*>(pdwHelpTopic),
                                &cb) != ERROR_SUCCESS || cb != sizeof(DWORD))
                hr = E_FAIL;
        }
        RegCloseKey(hSynth);
    }
    RegCloseKey(hSynths);
    // The class id is written only when everything asked for was read.
    if (SUCCEEDED(hr) && pClsid)
        *pClsid = clsid;
    return hr;
}

HRESULT ReadRegistryString(HKEY hKey, const char* pszValueName, char** ppszOut)
{
    char szValue[260];
    DWORD dwType = 0;
    // One byte is held back for the terminator set below, as registry text may be stored without
    // one. At most 259 bytes arrive, so cb is at most the last index, 259; longer values make the
    // query fail.
    DWORD cb = sizeof(szValue) - 1;
    if (!ppszOut ||
        RegQueryValueEx(hKey, pszValueName, nullptr, &dwType, reinterpret_cast<BYTE*>(szValue), &cb) !=
            ERROR_SUCCESS ||
        dwType != REG_SZ)
        return E_FAIL;
    szValue[cb] = '\0';
    *ppszOut = static_cast<char*>(CoTaskMemAlloc(std::strlen(szValue) + 1));
    if (!*ppszOut)
        return E_OUTOFMEMORY;
    std::strcpy(*ppszOut, szValue);
    return S_OK;
}
