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
#include "PresetTestPlugIn.h"

namespace {

constexpr GUID kClass = {0x0A1B2C3D, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

} // namespace

// States up to 1023 bytes stay in the registry, longer ones go to a file named by the preset;
// both load back, and deleting one stored as a file removes the file.
TEST(PresetStore, ShortStatesInTheRegistryLongOnesInFiles)
{
    CPresetTestPlugIn* pPlugIn = new CPresetTestPlugIn(0);
    CPresetStore store(kClass, pPlugIn, static_cast<IPersistStream*>(pPlugIn));
    EXPECT_EQ(0, std::string(store.GetRegistryKeyPath()).find("SOFTWARE\\Zentrick Reruv Software\\ActiveMovie\\Presets\\{"));

    pPlugIn->state.assign(1023, 7);
    ASSERT_TRUE(store.SaveUserPreset("Short"));
    pPlugIn->state.assign(1024, 9);
    ASSERT_TRUE(store.SaveUserPreset("Long"));
    EXPECT_EQ(REG_BINARY, StoredPresetType(store, "Short"));
    EXPECT_EQ(REG_SZ, StoredPresetType(store, "Long"));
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
    CPresetTestPlugIn* pPlugIn = new CPresetTestPlugIn(0);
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
    CPresetTestPlugIn* pPlugIn = new CPresetTestPlugIn(2000);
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
