/*
 * Publishes the hardware-mixer systems in the registry and reads them back. Installation registers
 * the class factories, writes each class's type name, rebuilds the list key from the systems whose
 * two ports exist, and last hands the engine a list object. That object and the free functions
 * share one enumeration of the key and keep no copy, so an index is good only while the key stays
 * unchanged.
 */
#include "engine/QrvxClassList.h"

#include <string>
#include <vector>

#include "engine/QrvxMidiSystem.h"
#include "engine/QrvxMixerLink.h"
#include "platform/base/CString.h"
#include "platform/base/Guid.h"
#include "platform/base/Registry.h"

namespace {

constexpr const char* kQarvexKey = "Qarvex";

// The subkeys of "Qarvex", read afresh at every call, so the list follows the registry.
class CRegistryClassList final : public IQrvxClassList
{
public:
    int GetClassCount() override { return static_cast<int>(Names().size()); }
    // FALSE covers a null pointer, an index outside the list and a subkey name that does not parse
    // as a class id.
    BOOL GetClassId(int nIndex, CLSID* pClsid) override
    {
        const std::vector<std::string> names = Names();
        if (!pClsid || nIndex < 0 || nIndex >= static_cast<int>(names.size()))
            return FALSE;
        return GuidFromString(names[static_cast<std::size_t>(nIndex)], *pClsid) ? TRUE : FALSE;
    }

    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        HKEY hKey = nullptr;
        if (RegOpenKeyEx(HKEY_CLASSES_ROOT, kQarvexKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return names;
        for (DWORD i = 0;; ++i) {
            char szName[128];
            // RegEnumKeyEx overwrites the size with the length of the name it returns, so it is
            // set again for each subkey.
            DWORD cch = sizeof szName;
            if (RegEnumKeyEx(hKey, i, szName, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names.emplace_back(szName);
        }
        RegCloseKey(hKey);
        return names;
    }
};

std::string ClassKey(REFCLSID clsid)
{
    return "CLSID\\" + GuidToString(clsid);
}

}   // namespace

void InstallQrvxClassList()
{
    RegisterQrvxMidiSystemClass();
    for (int i = 0; i < kQrvxMidiSystemCount; ++i) {
        HKEY hClass = nullptr;
        if (RegCreateKeyEx(HKEY_CLASSES_ROOT, ClassKey(QrvxMidiSystemClsid(i)).c_str(), 0, nullptr, 0, KEY_WRITE,
                           nullptr, &hClass, nullptr) != ERROR_SUCCESS)
            continue;
        const CString strName = QrvxMidiSystemTypeName(i);
        // The key's unnamed value holds the type name, where GetQrvxClassTypeName looks for it.
        // The size counts the terminating null, as REG_SZ data should.
        RegSetValueEx(hClass, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<const char*>(strName)),
                      static_cast<DWORD>(strName.GetLength() + 1));
        RegCloseKey(hClass);
    }
    // Entries of systems no longer present go; each MIDI system is listed while its ports exist.
    RegDeleteTree(HKEY_CLASSES_ROOT, kQarvexKey);
    HKEY hList = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, kQarvexKey, 0, nullptr, 0, KEY_WRITE, nullptr, &hList, nullptr) ==
        ERROR_SUCCESS) {
        for (int i = 0; i < kQrvxMidiSystemCount; ++i) {
            CString strOut, strIn;
            // The port names are kept under the class's own CLSID key, which the deletion above
            // does not touch.
            GetQrvxMidiSystemPorts(strOut, strIn, i);
            if (strOut.IsEmpty() || strIn.IsEmpty() || !FindQrvxOutPort(strOut) || !FindQrvxInPort(strIn))
                continue;
            HKEY hEntry = nullptr;
            if (RegCreateKeyEx(hList, GuidToString(QrvxMidiSystemClsid(i)).c_str(), 0, nullptr, 0, KEY_WRITE,
                               nullptr, &hEntry, nullptr) == ERROR_SUCCESS)
                RegCloseKey(hEntry);
        }
        RegCloseKey(hList);
    }
    static CRegistryClassList s_list;
    // The list is static because the engine keeps using the pointer after this function returns.
    SetQrvxClassList(&s_list);
}

int CountQarvexSystems()
{
    return static_cast<int>(CRegistryClassList::Names().size());
}

HRESULT GetQarvexSystemClsid(int nIndex, CLSID* pClsid)
{
    if (!pClsid)
        return E_POINTER;
    const std::vector<std::string> names = CRegistryClassList::Names();
    if (nIndex < 0 || nIndex >= static_cast<int>(names.size()))
        return E_INVALIDARG;
    // The output pointer and the index were checked above, so a failure here means the subkey's
    // name is no class id.
    return GuidFromString(names[static_cast<std::size_t>(nIndex)], *pClsid) ? S_OK : CO_E_CLASSSTRING;
}

BOOL GetQrvxClassTypeName(REFCLSID clsid, CString& strName)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, ClassKey(clsid).c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return FALSE;
    char szName[256] = {};
    // One byte is held back from the query: registry strings may be stored without a terminator,
    // and the zeroed last byte then ends the text.
    DWORD cb = sizeof szName - 1;
    DWORD dwType = 0;
    const LONG lResult = RegQueryValueEx(hKey, nullptr, nullptr, &dwType, reinterpret_cast<BYTE*>(szName), &cb);
    RegCloseKey(hKey);
    if (lResult != ERROR_SUCCESS || dwType != REG_SZ || szName[0] == '\0')
        return FALSE;
    strName = szName;
    return TRUE;
}
