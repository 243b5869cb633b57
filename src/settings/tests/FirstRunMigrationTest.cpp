// The first start's migration without its dialogs: the search for earlier INI files, the copy
// into the configuration folder, the settings that move into the registry, the user folders and
// the factory presets, on temporary folders with each test's fresh registry.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/base/Guid.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/tests/FileContents.h"
#include "platform/base/SettingsKey.h"
#include "plugins/PresetStore.h"
#include "settings/FirstRunMigration.h"

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, inside its configuration folder so the test run removes it.
fs::path ScratchFolder(const char* pszName)
{
    const fs::path folder = fs::path(GetConfigFolder()) / "scratch" / pszName;
    fs::create_directories(folder);
    return folder;
}

void SetWriteTime(const fs::path& path, int nSecondsAgo)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(nSecondsAgo));
}

std::string IniValue(const char* pszSection, const char* pszKey, const char* pszFile = kMigratedIniFile)
{
    char szValue[300] = {};
    GetPrivateProfileString(pszSection, pszKey, "<none>", szValue, sizeof szValue, pszFile);
    return szValue;
}

// A page without state: the preset store only needs one to list its presets.
struct CNoState : IPersistStream
{
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream*) override { return E_NOTIMPL; }
    HRESULT Save(IStream*, BOOL) override { return E_NOTIMPL; }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
};

} // namespace

// Every earlier INI file outside the configuration folder is listed in the order found and the
// one written last is proposed; links are not followed, so a loop ends the search.
TEST(EarlierIniSearch, ListsEveryEarlierFileAndProposesTheNewest)
{
    const fs::path home = ScratchFolder("home");
    WriteText(home / "old/ZENTRICK.INI", "[Winzent]\n");
    WriteText(home / "new/deeper/winzent.ini", "[Winzent]\n");
    WriteText(home / "new/VMRSEQ.INI", "[Options]\n");
    WriteText(home / "notes.txt", "");
    SetWriteTime(home / "old/ZENTRICK.INI", 3600);
    SetWriteTime(home / "new/deeper/winzent.ini", 60);
    fs::create_directory_symlink(home, home / "new/loop");
    WriteText(fs::path(GetConfigFolder()) / "ZENTRICK.INI", "[WINZENT]\n");

    CEarlierIniFiles files;
    files.Search({home.string(), GetConfigFolder(), home.string()}, GetConfigFolder());
    std::vector<std::string> found;
    for (const CString& strPath : files.GetFound())
        found.emplace_back(strPath.c_str());
    std::sort(found.begin(), found.end());
    EXPECT_EQ((std::vector<std::string>{(home / "new/deeper/winzent.ini").string(), (home / "old/ZENTRICK.INI").string()}),
              found);
    EXPECT_STREQ((home / "new/deeper/winzent.ini").c_str(), files.GetNewest().c_str());

    files.Clear();
    files.Search({(home / "nowhere").string()}, GetConfigFolder());
    EXPECT_TRUE(files.GetFound().empty());
    EXPECT_TRUE(files.GetNewest().IsEmpty());
}

TEST(EarlierIniSearch, KnowsTheFourNamesInAnyCase)
{
    for (const char* pszName : {"ZENTRICK.INI", "winzent.ini", "Zentht.Ini", "ZENTQK.INI"})
        EXPECT_TRUE(IsEarlierIniFileName(pszName)) << pszName;
    for (const char* pszName : {"ZENTRICK.INS", "AUD.INI", "ZENTRICK.INI.bak", ""})
        EXPECT_FALSE(IsEarlierIniFileName(pszName)) << pszName;
}

class IniMigration : public testing::Test
{
protected:
    void SetUp() override
    {
        m_earlier = ScratchFolder("earlier");
        m_config = GetConfigFolder();
        m_setFolder = [this](const char* pszUserPath, const CString& strFolder) {
            m_folders[pszUserPath] = strFolder.c_str();
        };
    }

    fs::path m_earlier;
    fs::path m_config;
    std::map<std::string, std::string> m_folders;
    FolderSetter m_setFolder;
};

// The earlier INI file replaces the program's, which is kept as the next numbered backup; its
// settings of the registry move there (integers, texts, folders) and leave the INI file.
TEST_F(IniMigration, CopiesTheEarlierFilesAndMovesTheRegistrySettings)
{
    WriteText(m_config / "ZENTRICK.INI", "[WINZENT]\nMine=1\n");
    WriteText(m_config / "ZENTRICK.001", "first backup");
    WriteText(m_config / "ZENTRICK.002", "second backup");
    const fs::path waves = m_earlier / "WaveData";
    fs::create_directories(waves);
    WriteText(m_earlier / "WINZENT.INI",
              "[Winzent]\nAudExtDLL=old.dll\nAutoSaveMinutes=15\nWallpaper=C:\\paper.bmp\nBaseOctave=-1\n"
              "WorkFileDir=" + m_earlier.string() + "\nKeepMe=yes\n"
              "[Window Placements]\nMain=1,2,3\n"
              "[Recent Files List]\nFile0=C:\\song.wrk\n"
              "[Big Time]\nFontName=Arial\nFontSize=48\n"
              "[Track View]\nZoomX=7\nOther=1\n"
              "[Audio View]\nSnapDenom=4\n");
    WriteText(m_earlier / "VMRSEQ.INI", "[Options]\nEarlier=1\n");
    WriteText(m_earlier / "AUD.INI", "[Aud]\nDataDir=" + waves.string() + "\n[Debug]\nLevel=2\n[Devices]\nIn=1\n");

    const CIniMigrationNotice notice = MigrateIniFiles((m_earlier / "WINZENT.INI").c_str(), m_setFolder);

    EXPECT_EQ("[WINZENT]\nMine=1\n", ReadAll(m_config / "ZENTRICK.003"));
    EXPECT_EQ("first backup", ReadAll(m_config / "ZENTRICK.001"));
    EXPECT_EQ("1", IniValue("Options", "Earlier", "VMRSEQ.INI"));
    EXPECT_EQ("<none>", IniValue("WINZENT", "Mine"));
    EXPECT_EQ("yes", IniValue("WINZENT", "KeepMe"));
    for (const auto& [pszSection, pszKey] : std::vector<std::pair<const char*, const char*>>{
             {"Winzent", "AudExtDLL"}, {"Winzent", "AutoSaveMinutes"}, {"Winzent", "Wallpaper"},
             {"Winzent", "WorkFileDir"}, {"Window Placements", "Main"}, {"Recent Files List", "File0"},
             {"Big Time", "FontName"}, {"Track View", "Other"}, {"Audio View", "SnapDenom"}})
        EXPECT_EQ("<none>", IniValue(pszSection, pszKey)) << pszSection << " " << pszKey;

    const CRegKey root("", FALSE);
    EXPECT_EQ(15, root.GetInt("AutoSaveMinutes", 0));
    EXPECT_EQ(-1, root.GetInt("BaseOctave", 0));
    CString strText;
    root.GetString("Wallpaper", "", strText);
    EXPECT_STREQ("C:\\paper.bmp", strText.c_str());
    CRegKey("Recent Files List", FALSE).GetString("File0", "", strText);
    EXPECT_STREQ("C:\\song.wrk", strText.c_str());
    CRegKey("Big Time", FALSE).GetString("FontName", "", strText);
    EXPECT_STREQ("Arial", strText.c_str());
    EXPECT_EQ(48, CRegKey("Big Time", FALSE).GetInt("FontSize", 0));
    EXPECT_EQ(7, CRegKey("Track View", FALSE).GetInt("ZoomX", 0));
    EXPECT_EQ(4, CRegKey("Audio View", FALSE).GetInt("SnapDenom", 0));
    EXPECT_EQ((std::map<std::string, std::string>{{"WrkFolder", m_earlier.string()}}), m_folders);

    // AUD.INI keeps only its own sections; the earlier wave data stays where it was.
    char szSections[200] = {};
    GetPrivateProfileString(nullptr, nullptr, "", szSections, sizeof szSections, "AUD.INI");
    EXPECT_EQ(std::string("Aud\0Debug\0", 10), std::string(szSections, 10));
    EXPECT_EQ('\0', szSections[10]);
    EXPECT_EQ(IDS_MIGRATED_DATA_FOLDER_KEPT, notice.nStringId);
    EXPECT_STREQ(waves.c_str(), notice.strFolder.c_str());
    EXPECT_EQ(waves.string(), IniValue("Aud", "DataDir", "AUD.INI"));
}

// A wave data folder that cannot be made is reported and forgotten; a missing one is made.
TEST_F(IniMigration, AWaveDataFolderThatCannotBeMadeIsEmptied)
{
    WriteText(m_earlier / "blocker", "a file, not a folder");
    struct CCase { const char* szName; std::string strDataDir; UINT nNotice; std::string strKept; };
    const CCase kCases[] = {
        {"under a file", (m_earlier / "blocker/waves").string(), IDS_MIGRATED_DATA_FOLDER_INVALID, ""},
        {"missing, made", (m_earlier / "made/waves").string(), IDS_MIGRATED_DATA_FOLDER_KEPT,
         (m_earlier / "made/waves").string()},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        WriteText(m_earlier / "ZENTRICK.INI", "[Winzent]\n");
        WriteText(m_earlier / "AUD.INI", "[Aud]\nDataDir=" + c.strDataDir + "\n");
        const CIniMigrationNotice notice = MigrateIniFiles((m_earlier / "ZENTRICK.INI").c_str(), m_setFolder);
        EXPECT_EQ(c.nNotice, notice.nStringId);
        EXPECT_STREQ(c.strDataDir.c_str(), notice.strFolder.c_str());
        EXPECT_EQ(c.strKept, IniValue("Aud", "DataDir", "AUD.INI"));
    }
    EXPECT_TRUE(fs::is_directory(m_earlier / "made/waves"));
}

// A user path keeps a stored folder that exists; the others take the projects folder (the
// program's own folder is read-only). Without the installation's projects folder nothing is set.
TEST_F(IniMigration, UserPathsKeepExistingFoldersAndFallBack)
{
    CRegKey paths("UserPaths", TRUE);
    paths.SetString("TplFolder", (m_earlier.string() + "/").c_str());
    paths.SetString("ZelFolder", "/no/such/folder");
    ASSERT_TRUE(InitUserPaths(m_setFolder));
    CString strProjects;
    CRegKeyBase("Software\\Zentrick Reruv Software", nullptr, FALSE, kHiveLocalMachine).GetString("ProjectDir", "", strProjects);
    EXPECT_EQ(10u, m_folders.size());
    EXPECT_EQ(strProjects.c_str(), m_folders["WrkFolder"]);
    EXPECT_EQ(m_earlier.string(), m_folders["TplFolder"]);
    EXPECT_EQ(strProjects.c_str(), m_folders["ZelFolder"]);
    EXPECT_EQ(strProjects.c_str(), m_folders["PanelFolder"]);

    m_folders.clear();
    CRegKeyBase("Software\\Zentrick Reruv Software", nullptr, FALSE, kHiveLocalMachine).DeleteValue("ProjectDir");
    EXPECT_FALSE(InitUserPaths(m_setFolder));
    EXPECT_TRUE(m_folders.empty());
}

// The twelve presets are stored byte for byte where the preset store of the program's own
// pages reads them.
TEST(FactoryPresets, AreStoredWhereThePresetStoreReadsThem)
{
    const std::vector<CFactoryPreset>& presets = GetFactoryPresets();
    ASSERT_EQ(12u, presets.size());
    const size_t kSizes[] = {92, 88, 88, 60, 60, 60, 60, 60, 36, 36, 36, 116};
    for (size_t i = 0; i < presets.size(); ++i)
        EXPECT_EQ(kSizes[i], presets[i].bytes.size()) << presets[i].pszName;
    // Spot checks against the table: a 16-bit item in the tunings, a negative gain, the tail.
    EXPECT_EQ((std::vector<BYTE>{11, 0, 0, 0}), std::vector<BYTE>(presets[0].bytes.begin() + 24, presets[0].bytes.begin() + 28));
    EXPECT_EQ((std::vector<BYTE>{0xBC, 0xF8, 0xD8, 0x00}), std::vector<BYTE>(presets[0].bytes.end() - 4, presets[0].bytes.end()));
    EXPECT_EQ((std::vector<BYTE>{3, 0, 0xB4, 0xFF, 0xFF, 0xFF}), std::vector<BYTE>(presets[8].bytes.end() - 6, presets[8].bytes.end()));

    WriteFactoryPresets();
    WriteFactoryPresets();
    for (const CFactoryPreset& preset : presets) {
        SCOPED_TRACE(preset.pszName);
        CRegKey key(CString("Presets\\") + preset.pszOwnerKey, FALSE);
        std::vector<BYTE> stored(preset.bytes.size());
        ASSERT_EQ(static_cast<int>(stored.size()), key.GetBinary(preset.pszName, stored.data(), static_cast<int>(stored.size())));
        EXPECT_EQ(preset.bytes, stored);
    }
    GUID equaliser{};
    ASSERT_TRUE(GuidFromString("{93CDCBC0-FBF9-11CF-953F-00AA00A76449}", equaliser));
    CNoState page;
    CPresetStore store(equaliser, &page, nullptr);
    std::vector<std::string> names;
    for (const CString& strName : store.GetUserPresetNames())
        names.emplace_back(strName.c_str());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"<Bypass>", "Bass Boost at 130Hz", "High Freq Boost", "High Shelving",
                                        "Mid Range Cut"}),
              names);
}
