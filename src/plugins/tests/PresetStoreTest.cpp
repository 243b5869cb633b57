#include "plugins/PresetStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audioengine/AudFx.h"
#include "platform/base/Com.h"
#include "platform/base/Registry.h"
#include "platform/base/SettingsKey.h"
#include "platform/base/Stream.h"

namespace {

constexpr GUID kClass = {0x0A1B2C3D, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// A plug-in whose state is a block of bytes, with nFactory factory presets named "Factory n"
// (preset n's state is n bytes of n).
class CFakePlugIn final : public CUnknownImpl<IPersistStream, IFactoryPresets, IBaseFilter>
{
public:
    explicit CFakePlugIn(int nFactory) : m_nFactory(nFactory) {}

    HRESULT GetClassID(CLSID* pClassId) override
    {
        *pClassId = kClass;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream* pStream) override
    {
        state.clear();
        BYTE byte = 0;
        ULONG cbRead = 0;
        while (SUCCEEDED(pStream->Read(&byte, 1, &cbRead)) && cbRead == 1)
            state.push_back(byte);
        return S_OK;
    }
    HRESULT Save(IStream* pStream, BOOL) override
    {
        return state.empty() ? S_OK : pStream->Write(state.data(), static_cast<ULONG>(state.size()), nullptr);
    }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

    HRESULT GetPresetName(int nIndex, WCHAR* pszName) override
    {
        if (nIndex >= m_nFactory)
            return E_FAIL;
        if (nIndex == nUnendedNameAt) {
            std::fill(pszName, pszName + 256, u'x');
            return S_OK;
        }
        const std::u16string name = u"Factory " + std::u16string(1, static_cast<char16_t>(u'0' + nIndex % 10));
        std::copy(name.begin(), name.end(), pszName);
        pszName[name.size()] = 0;
        return S_OK;
    }
    HRESULT LoadPreset(int nIndex) override
    {
        state.assign(static_cast<size_t>(nIndex), static_cast<BYTE>(nIndex));
        return S_OK;
    }

    std::vector<BYTE> state;
    int nUnendedNameAt = -1;

private:
    int m_nFactory;
};

DWORD ValueType(const CPresetStore& store, const char* pszName)
{
    HKEY hKey = nullptr;
    DWORD nType = REG_NONE;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, store.GetRegistryKeyPath(), 0, KEY_READ, &hKey) == ERROR_SUCCESS) {
        if (RegQueryValueEx(hKey, pszName, nullptr, &nType, nullptr, nullptr) != ERROR_SUCCESS)
            nType = REG_NONE;
        RegCloseKey(hKey);
    }
    return nType;
}

} // namespace

// States up to 1023 bytes stay in the registry, longer ones go to a file named by the preset;
// both load back, and deleting one stored as a file removes the file.
TEST(PresetStore, ShortStatesInTheRegistryLongOnesInFiles)
{
    CFakePlugIn* pPlugIn = new CFakePlugIn(0);
    CPresetStore store(kClass, pPlugIn, static_cast<IPersistStream*>(pPlugIn));
    EXPECT_EQ(0, std::string(store.GetRegistryKeyPath()).find("SOFTWARE\\Zentrick Reruv Software\\ActiveMovie\\Presets\\{"));

    pPlugIn->state.assign(1023, 7);
    ASSERT_TRUE(store.SaveUserPreset("Short"));
    pPlugIn->state.assign(1024, 9);
    ASSERT_TRUE(store.SaveUserPreset("Long"));
    EXPECT_EQ(REG_BINARY, ValueType(store, "Short"));
    EXPECT_EQ(REG_SZ, ValueType(store, "Long"));
    const std::string strFile = store.GetPresetFilePath("Long");
    EXPECT_EQ(1024u, std::filesystem::file_size(strFile));
    EXPECT_EQ((std::vector<CString>{"Short", "Long"}), store.GetUserPresetNames());

    ASSERT_TRUE(store.LoadUserPreset("Short"));
    EXPECT_EQ(std::vector<BYTE>(1023, 7), pPlugIn->state);
    ASSERT_TRUE(store.LoadUserPreset("Long"));
    EXPECT_EQ(std::vector<BYTE>(1024, 9), pPlugIn->state);

    store.DeleteUserPreset("Long");
    EXPECT_FALSE(std::filesystem::exists(strFile));
    EXPECT_FALSE(store.IsUserPreset("Long"));
    EXPECT_FALSE(store.LoadUserPreset("Long"));

    // An empty state stores nothing.
    pPlugIn->state.clear();
    EXPECT_FALSE(store.SaveUserPreset("Empty"));
    EXPECT_FALSE(store.IsUserPreset("Empty"));
    pPlugIn->Release();
}

// Whatever the name or the stored path, no file outside the class id's presets folder is
// written, read or deleted.
TEST(PresetStore, FilesNeverLeaveThePresetsFolder)
{
    CFakePlugIn* pPlugIn = new CFakePlugIn(0);
    CPresetStore store(kClass, pPlugIn, nullptr);
    EXPECT_EQ(CString(GetVersionedRootPath()) + "\\Presets\\" + "{0A1B2C3D-1111-2222-0102-030405060708}",
              store.GetRegistryKeyPath());
    const std::filesystem::path folder(store.GetPresetFolder());
    for (const char* pszName : {"../../escape", "a/b", ".hidden", "..", "100%"}) {
        SCOPED_TRACE(pszName);
        const std::filesystem::path file(store.GetPresetFilePath(pszName));
        EXPECT_EQ(folder, file.parent_path());
        pPlugIn->state.assign(2000, 3);
        ASSERT_TRUE(store.SaveUserPreset(pszName));
        EXPECT_TRUE(std::filesystem::exists(file));
        pPlugIn->state.clear();
        ASSERT_TRUE(store.LoadUserPreset(pszName));
        EXPECT_EQ(2000u, pPlugIn->state.size());
    }
    EXPECT_NE(store.GetPresetFilePath("a/b"), store.GetPresetFilePath("a%2Fb"));

    // A stored path outside the folder is neither read nor deleted; its value still goes.
    const std::filesystem::path outside = folder.parent_path().parent_path() / "outside.bin";
    std::ofstream(outside) << "state";
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, store.GetRegistryKeyPath(), 0, KEY_ALL_ACCESS, &hKey));
    const std::string strOutside = outside.string();
    RegSetValueEx(hKey, "Planted", 0, REG_SZ, reinterpret_cast<const BYTE*>(strOutside.c_str()),
                  static_cast<DWORD>(strOutside.size() + 1));
    RegCloseKey(hKey);
    EXPECT_FALSE(store.LoadUserPreset("Planted"));
    store.DeleteUserPreset("Planted");
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_FALSE(store.IsUserPreset("Planted"));
    pPlugIn->Release();
}

// Factory presets: at most 1024 listed, the list ends at a name that does not end in its buffer;
// saving under a factory name makes a user preset of that name.
TEST(PresetStore, FactoryPresetsAreListedAndLoadedByIndex)
{
    CFakePlugIn* pPlugIn = new CFakePlugIn(2000);
    CPresetStore store(kClass, pPlugIn, static_cast<IPersistStream*>(pPlugIn));
    EXPECT_EQ(1024u, store.GetFactoryPresetNames().size());
    pPlugIn->nUnendedNameAt = 5;
    const std::vector<CString> names = store.GetFactoryPresetNames();
    ASSERT_EQ(5u, names.size());
    EXPECT_EQ(CString("Factory 3"), names[3]);

    ASSERT_TRUE(store.LoadFactoryPreset(4));
    EXPECT_EQ(std::vector<BYTE>(4, 4), pPlugIn->state);
    EXPECT_FALSE(store.IsUserPreset("Factory 3"));
    ASSERT_TRUE(store.SaveUserPreset("Factory 3"));
    EXPECT_TRUE(store.IsUserPreset("Factory 3"));
    pPlugIn->Release();

    // Without a persistence object nothing works.
    CPresetStore none(kClass, nullptr, nullptr);
    EXPECT_FALSE(none.SaveUserPreset("x"));
    EXPECT_TRUE(none.GetUserPresetNames().empty());
}

TEST(PresetStore, TheRunRemembersOneRecordPerClass)
{
    CPresetMemory* pMemory = FindPresetMemory(kClass);
    EXPECT_EQ(-1, pMemory->nPreset);
    EXPECT_EQ(-1, pMemory->nTab);
    pMemory->nPreset = 2;
    const GUID other = {0x0A1B2C3E, 0, 0, {}};
    FindPresetMemory(other)->nTab = 1;
    EXPECT_EQ(pMemory, FindPresetMemory(kClass));
    EXPECT_EQ(2, FindPresetMemory(kClass)->nPreset);
    EXPECT_EQ(1, FindPresetMemory(other)->nTab);
}
