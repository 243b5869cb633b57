/*
 * Checks how the configuration, data, module and drive folders are chosen from environment
 * variables, and how Windows paths and file names in the wrong case are turned into paths on the
 * local disk. A test builds a small tree below the configuration folder, overrides a variable for
 * the length of a scope, and compares the answer with the path it expects. The scratch tree has to
 * be made before the variables that choose the configuration folder are overridden, because its
 * place is taken from that folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/Paths.h"
#include "platform/base/tests/EnvOverride.h"

namespace {

// A fresh folder below the test's configuration folder.
std::string MakeScratch(const char* pszName)
{
    // This asks for the configuration folder in force at the moment of the call, so inside an
    // override the scratch folder would land somewhere else.
    const std::string folder = GetConfigFolder() + "/" + pszName;
    // Remains of an earlier run would change which names are matched, so the folder starts out
    // empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void Touch(const std::string& path)
{
    // Opening a stream for writing creates the file but not its parent folders.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
}

}

TEST(Paths, ConfigFolderComesFromTheEnvironmentAndIsCreated)
{
    const std::string scratch = MakeScratch("config-choice");
    {
        // The slash at the end is dropped: ".../explicit/" is reported as ".../explicit", so
        // callers can add "/" and a name.
        CEnvOverride config("TONVALE_CONFIG_DIR", (scratch + "/explicit/").c_str());
        EXPECT_EQ(scratch + "/explicit", GetConfigFolder());
        EXPECT_TRUE(std::filesystem::is_directory(scratch + "/explicit"));
    }
    {
        CEnvOverride config("TONVALE_CONFIG_DIR", nullptr);
        // With the first variable out of the way this one decides, and here a "tonvale" folder is
        // added, which the explicit choice above does not get.
        CEnvOverride xdg("XDG_CONFIG_HOME", (scratch + "/xdg").c_str());
        EXPECT_EQ(scratch + "/xdg/tonvale", GetConfigFolder());
        EXPECT_TRUE(std::filesystem::is_directory(scratch + "/xdg/tonvale"));
    }
    {
        CEnvOverride config("TONVALE_CONFIG_DIR", nullptr);
        CEnvOverride xdg("XDG_CONFIG_HOME", nullptr);
        CEnvOverride home("HOME", (scratch + "/home").c_str());
        EXPECT_EQ(scratch + "/home/.config/tonvale", GetConfigFolder());
    }
}

TEST(Paths, DataFolderComesFromTheEnvironmentElseTheSourceTree)
{
    {
        CEnvOverride data("TONVALE_DATA_DIR", "/opt/tonvale-data/");
        EXPECT_EQ("/opt/tonvale-data", GetDataFolder());
    }
    CEnvOverride data("TONVALE_DATA_DIR", nullptr);
    EXPECT_TRUE(GetDataFolder().ends_with("/data")) << GetDataFolder();
}

TEST(Paths, ModuleFolderComesFromTheEnvironmentElseTheBuildTree)
{
    {
        CEnvOverride modules("TONVALE_MODULE_DIR", "/opt/tonvale-modules/");
        EXPECT_EQ("/opt/tonvale-modules", GetModuleFolder());
    }
    CEnvOverride modules("TONVALE_MODULE_DIR", nullptr);
    EXPECT_TRUE(GetModuleFolder().ends_with("/lib/tonvale")) << GetModuleFolder();
}

TEST(Paths, WindowsPathsMapToLocalOnes)
{
    const std::string drives = MakeScratch("drives");
    CEnvOverride root("TONVALE_DRIVES_DIR", drives.c_str());
    struct CCase { const char* pszIn; std::string out; };
    // The drives folder is empty here, so a drive letter becomes a lower-case folder name. "C:\"
    // keeps its slash and "E:" gains none; a relative path or a server path just has its
    // backslashes turned.
    const CCase cases[] = {
        {"C:\\Songs\\demo.wrk", drives + "/c/Songs/demo.wrk"},
        {"d:/Audio/take.wav", drives + "/d/Audio/take.wav"},
        {"C:\\", drives + "/c/"},
        {"E:", drives + "/e"},
        {"Templates\\normal.tpl", "Templates/normal.tpl"},
        {"/usr/share/tonvale-none/x.ins", "/usr/share/tonvale-none/x.ins"},
        {"\\\\server\\share\\song.wrk", "//server/share/song.wrk"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszIn);
        EXPECT_EQ(c.out, MapWindowsPath(c.pszIn));
    }
}

TEST(Paths, DriveRootDefaultsToTheConfigFolder)
{
    CEnvOverride root("TONVALE_DRIVES_DIR", nullptr);
    EXPECT_EQ(GetConfigFolder() + "/drives", GetWindowsDriveRoot());
}

// Files copied from Windows keep their names' case while songs name them in any case.
TEST(Paths, ComponentsResolveIgnoringCase)
{
    const std::string base = MakeScratch("case");
    Touch(base + "/Audio Data/Take1.WAV");
    Touch(base + "/Проекты/Песня.wrk");
    Touch(base + "/both/a.txt");
    Touch(base + "/both/A.txt");
    struct CCase { std::string in; std::string out; };
    // Matching goes folder by folder. Where a name has no match, as "New Take.wav" or "missing",
    // it stays as given, after the part already resolved. With both a.txt and A.txt on disk the
    // exact spelling wins.
    const CCase cases[] = {
        {base + "\\AUDIO DATA\\take1.wav", base + "/Audio Data/Take1.WAV"},
        {base + "/проекты/ПЕСНЯ.WRK", base + "/Проекты/Песня.wrk"},
        {base + "/audio data/New Take.wav", base + "/Audio Data/New Take.wav"},
        {base + "/missing/Audio Data/x.wav", base + "/missing/Audio Data/x.wav"},
        {base + "/both/A.txt", base + "/both/A.txt"},
        {base + "/BOTH/a.txt", base + "/both/a.txt"},
        {base + "/audio data/", base + "/Audio Data/"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, MapWindowsPath(c.in));
    }
}

TEST(Paths, DriveLettersResolveUnderTheDriveRoot)
{
    const std::string drives = MakeScratch("drives-case");
    // The drive folder is itself matched ignoring case: "c:" finds the existing "C" instead of
    // naming a new "c".
    Touch(drives + "/C/My Songs/Demo.WRK");
    CEnvOverride root("TONVALE_DRIVES_DIR", drives.c_str());
    EXPECT_EQ(drives + "/C/My Songs/Demo.WRK", MapWindowsPath("c:\\MY SONGS\\demo.wrk"));
}

TEST(Paths, ConfigFilesAreFoundIgnoringCase)
{
    Touch(GetConfigFolder() + "/Vmrseq.ini");
    EXPECT_EQ(GetConfigFolder() + "/Vmrseq.ini", GetConfigFilePath("VMRSEQ.INI"));
    // No such file has been made by this test, so the name comes back in the case it was asked
    // for.
    EXPECT_EQ(GetConfigFolder() + "/AUD.INI", GetConfigFilePath("AUD.INI"));
}

// An extension is the file name's last '.' on; a '.' in a folder name is none.
TEST(Paths, TheExtensionStartsAtTheFileNamesLastDot)
{
    struct CCase { const char* pszPath; int nDot; };
    // The result is a zero-based index into the whole path, or -1. In "/a/b/take.2.wav" the dots
    // stand at 9 and 11, and 11 is the answer; a name that begins with its dot, as ".wav", counts
    // as all extension.
    const CCase kCases[] = {{"song.wrk", 4},       {"/a/b/take.2.wav", 11}, {"/a.b/take", -1},
                            {"C:\\a.b\\take", -1}, {"take", -1},            {"/a/.wav", 3}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszPath);
        EXPECT_EQ(c.nDot, FindFileExtension(c.pszPath));
    }
}
