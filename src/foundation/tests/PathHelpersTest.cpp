/*
 * Checks helpers that split and join paths, copy files to numbered backups and create folders, for
 * both slash and backslash paths. The string tests run tables against a buffer of stated size,
 * which must stay unchanged when the result is refused. The disk tests work on real folders below
 * the configuration folder, most of them emptied first by MakeFolder. Folder creation may ask the
 * user, so those tests script the message box and then look at both the disk and the questions
 * asked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/PathHelpers.h"
#include "foundation/resources.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder below the test's configuration folder.
std::string MakeFolder(const char* pszName)
{
    const std::string folder = GetConfigFolder() + "/" + pszName;
    // Leftovers of an earlier run must go first: an old x.003, say, would shift the backup numbers
    // the tests expect. A missing folder is no error here.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void WriteFile(const std::string& path, const std::string& contents)
{
    // The temporary stream closes at the end of the statement, so the contents are written out
    // before the code under test opens the file.
    std::ofstream(path, std::ios::binary) << contents;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file reads as an empty string, so a match with non-empty contents also proves that
    // the file exists.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no set order, so they are sorted before a
    // comparison.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(PathHelpers, FolderPathOfAModule)
{
    struct CCase { const char* pszModule; const char* pszFile; const char* pszOut; };
    // The separator stays where it marks a root: "/prog" gives "/" and "C:\\prog.exe" gives
    // "C:\\". A module without a folder gives an empty text and still succeeds. A file name takes
    // the place of the module's name and keeps the module's kind of separator.
    const CCase kCases[] = {
        {"/usr/bin/tonvale", nullptr, "/usr/bin"},
        {"/prog", nullptr, "/"},
        {"prog", nullptr, ""},
        {"/usr/bin/tonvale", "VMRSEQ.INI", "/usr/bin/VMRSEQ.INI"},
        {"prog", "VMRSEQ.INI", "VMRSEQ.INI"},
        {"C:\\prog.exe", nullptr, "C:\\"},
        {"C:\\dir\\prog.exe", nullptr, "C:\\dir"},
        {"C:\\dir\\prog.exe", "ZKTQ.chm", "C:\\dir\\ZKTQ.chm"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(std::string(c.pszModule) + " + " + (c.pszFile ? c.pszFile : "(none)"));
        // The mark shows whether an empty result was really written.
        char buffer[MAX_PATH] = "#";
        EXPECT_TRUE(GetFolderPathOf(c.pszModule, buffer, MAX_PATH, c.pszFile));
        EXPECT_STREQ(c.pszOut, buffer);
    }
}

// With a file name the buffer must hold the module path and the name, whatever the result.
TEST(PathHelpers, FolderPathOfAModuleRespectsTheBuffer)
{
    char buffer[32] = "unchanged";
    // The module path has 16 characters and the name 5, so with the terminating zero 22 bytes are
    // needed, though the result itself would fit in 15.
    EXPECT_FALSE(GetFolderPathOf("/usr/bin/tonvale", buffer, 21, "x.ini"));
    EXPECT_STREQ("unchanged", buffer);
    EXPECT_TRUE(GetFolderPathOf("/usr/bin/tonvale", buffer, 22, "x.ini"));
    EXPECT_STREQ("/usr/bin/x.ini", buffer);
    // Without a file name just the folder counts: "/usr/bin" has 8 characters and needs 9 bytes.
    // The earlier result stays in the buffer.
    EXPECT_FALSE(GetFolderPathOf("/usr/bin/tonvale", buffer, 8, nullptr));
    EXPECT_STREQ("/usr/bin/x.ini", buffer);
}

TEST(PathHelpers, ModuleFolderIsTheExecutablesFolder)
{
    // On Linux this link leads to the running program, which gives the expected folder
    // independently of the helper. A null module below means that same program.
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    char buffer[4096];
    ASSERT_TRUE(GetModuleFolderPath(nullptr, buffer, sizeof buffer, nullptr));
    EXPECT_EQ(exe.parent_path().string(), buffer);
    ASSERT_TRUE(GetModuleFolderPath(nullptr, buffer, sizeof buffer, "ZKTQ.chm"));
    EXPECT_EQ((exe.parent_path() / "ZKTQ.chm").string(), buffer);
}

TEST(PathHelpers, MakePathJoinsFolderNameAndExtension)
{
    struct CCase { const char* pszFolder; const char* pszName; const char* pszExt; const char* pszOut; };
    // A missing separator is added in the style of the folder, and the dot of the extension may be
    // given or left out. A null or empty extension adds no dot.
    const CCase kCases[] = {
        {"/dir/", "song", "wrk", "/dir/song.wrk"},
        {"/dir/", "song", ".wrk", "/dir/song.wrk"},
        {"/dir", "song", "wrk", "/dir/song.wrk"},
        {"/dir", "song", nullptr, "/dir/song"},
        {"/dir", "song", "", "/dir/song"},
        {"C:\\dir\\", "song", "wrk", "C:\\dir\\song.wrk"},
        {"C:\\dir", "song", ".wrk", "C:\\dir\\song.wrk"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszOut);
        char buffer[MAX_PATH] = "#";
        EXPECT_TRUE(MakePath(buffer, MAX_PATH, c.pszFolder, c.pszName, c.pszExt));
        EXPECT_STREQ(c.pszOut, buffer);
    }
}

TEST(PathHelpers, MakePathRefusesWhatDoesNotFit)
{
    char buffer[16] = "unchanged";
    // "/dir/song.wrk" has 13 characters, so 14 bytes are the least that hold it with its
    // terminating zero.
    EXPECT_FALSE(MakePath(buffer, 13, "/dir", "song", "wrk"));
    EXPECT_STREQ("unchanged", buffer);
    EXPECT_TRUE(MakePath(buffer, 14, "/dir", "song", "wrk"));
    EXPECT_STREQ("/dir/song.wrk", buffer);
}

TEST(PathHelpers, FolderPart)
{
    struct CCase { const char* pszPath; const char* pszOut; };
    // A root made of a separator alone is kept, but "C:\\song.wrk" gives "C:", unlike
    // GetFolderPathOf, which keeps the backslash. The leading double backslash of a server name is
    // not a place to cut, so "\\\\server" stays whole.
    const CCase kCases[] = {
        {"/a/b/song.wrk", "/a/b"},
        {"/a/b/", "/a/b"},
        {"/song.wrk", "/"},
        {"song.wrk", ""},
        {"", ""},
        {"C:song.wrk", "C:"},
        {"C:\\a\\song.wrk", "C:\\a"},
        {"C:\\song.wrk", "C:"},
        {"\\song.wrk", "\\"},
        {"\\\\server", "\\\\server"},
        {"\\\\server\\share", "\\\\server"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszPath);
        EXPECT_STREQ(c.pszOut, GetFolderPart(c.pszPath));
    }
}

TEST(PathHelpers, NumberedBackupTakesTheNextNumber)
{
    const std::string folder = MakeFolder("backup");
    WriteFile(folder + "/x.ini", "[Options]\n");
    WriteFile(folder + "/x.002", "older");
    WriteFile(folder + "/x.txt", "reads as 0");
    WriteFile(folder + "/y.009", "another name");

    // The new number is one above the highest in use for the same name: x.002 leads to x.003,
    // although x.001 is free. The text extension counts as 0, and y.009 belongs to another name.
    ASSERT_TRUE(CopyToNumberedBackup((folder + "/x.ini").c_str()));
    EXPECT_EQ("[Options]\n", ReadFile(folder + "/x.003"));
    ASSERT_TRUE(CopyToNumberedBackup((folder + "/x.ini").c_str()));
    EXPECT_EQ("[Options]\n", ReadFile(folder + "/x.004"));
    EXPECT_EQ("older", ReadFile(folder + "/x.002"));
}

TEST(PathHelpers, NumberedBackupOfAStoredWindowsPath)
{
    // The helper must find drive C: in this folder, so the backup of the backslash path is looked
    // for here.
    const std::string folder = MakeFolder("drives/c/a");
    WriteFile(folder + "/x.ini", "data");
    ASSERT_TRUE(CopyToNumberedBackup("C:\\a\\x.ini"));
    // With no earlier backup the numbers start at 001.
    EXPECT_EQ((std::vector<std::string>{"x.001", "x.ini"}), Names(folder));
}

TEST(PathHelpers, NumberedBackupOfAMissingFileFails)
{
    const std::string folder = MakeFolder("nobackup");
    EXPECT_FALSE(CopyToNumberedBackup((folder + "/x.ini").c_str()));
    // The failed copy must not leave an empty backup behind.
    EXPECT_TRUE(Names(folder).empty());
}

class CreateFolderPathTest : public testing::Test
{
protected:
    // GoogleTest runs this before each test of the fixture, so folders made by one test are gone
    // in the next.
    void SetUp() override
    {
        RegisterFoundationResources();
        m_base = MakeFolder("create");
    }
    std::string m_base;
};

TEST_F(CreateFolderPathTest, NoCreatesNothing)
{
    const std::string path = m_base + "/a/b/c";
    // The script answers the message box, so the test runs without a user.
    CMessageBoxScript script{IDNO};
    EXPECT_EQ(E_ABORT, CreateFolderPath(path.c_str(), IDS_CREATE_FOLDER_PROMPT));
    EXPECT_FALSE(fs::exists(m_base + "/a"));
    const std::vector<CMessageBoxCall> calls = script.GetCalls();
    ASSERT_EQ(1u, calls.size());
    // The question names the whole path asked for, not the first folder that is missing.
    EXPECT_EQ(path + " does not exist.\nWould you like to create it?", calls[0].strText);
    // The mask keeps the button set and drops the icon and default-button flags, which this test
    // leaves open.
    EXPECT_EQ(MB_YESNO, calls[0].nType & MB_TYPEMASK);
}

TEST_F(CreateFolderPathTest, YesCreatesEveryFolderAfterOneQuestion)
{
    const std::string path = m_base + "/a/b/c";
    CMessageBoxScript script{IDYES};
    EXPECT_EQ(S_OK, CreateFolderPath(path.c_str(), IDS_CREATE_FOLDER_PROMPT));
    EXPECT_TRUE(fs::is_directory(path));
    // Three folders are missing, but one answer has to do for the whole path.
    EXPECT_EQ(1u, script.GetCalls().size());
}

TEST_F(CreateFolderPathTest, WithoutAQuestion)
{
    struct CCase { const char* szName; std::string path; int nIDPrompt; };
    const CCase kCases[] = {
        {"no prompt", m_base + "/p/q/", -1},
        {"already there", m_base, static_cast<int>(IDS_CREATE_FOLDER_PROMPT)},
        {"dots inside", m_base + "/p/../r/./s", -1},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // The script holds no answer, since none of these cases may ask: -1 means no prompt, and
        // an existing folder needs none.
        CMessageBoxScript script;
        EXPECT_EQ(S_OK, CreateFolderPath(c.path.c_str(), c.nIDPrompt));
        // The first case makes p, so "p/.." can be resolved on disk when the third path is
        // checked.
        EXPECT_TRUE(fs::is_directory(c.path));
        EXPECT_TRUE(script.GetCalls().empty());
    }
    EXPECT_TRUE(fs::is_directory(m_base + "/r/s"));
}

TEST_F(CreateFolderPathTest, AFileInTheWayFails)
{
    WriteFile(m_base + "/file", "");
    // The file blocks the path as its last part and, in the next line, as a parent. An empty path
    // fails the same way.
    EXPECT_EQ(E_FAIL, CreateFolderPath((m_base + "/file").c_str(), -1));
    EXPECT_EQ(E_FAIL, CreateFolderPath((m_base + "/file/sub").c_str(), -1));
    EXPECT_EQ(E_FAIL, CreateFolderPath("", -1));
}

// Only a folder counts: not a file, not a missing path, not an empty text.
TEST(PathHelpers, IsExistingFolderOnlyForAFolder)
{
    const std::filesystem::path root = std::filesystem::path(GetConfigFolder()) / "exists";
    // This succeeds when the folders are already there, so the test can run again without clearing
    // them.
    std::filesystem::create_directories(root / "folder");
    std::ofstream(root / "file.txt") << "x";
    EXPECT_TRUE(IsExistingFolder((root / "folder").string().c_str()));
    EXPECT_FALSE(IsExistingFolder((root / "file.txt").string().c_str()));
    EXPECT_FALSE(IsExistingFolder((root / "missing").string().c_str()));
    EXPECT_FALSE(IsExistingFolder(""));
    EXPECT_FALSE(IsExistingFolder(nullptr));
}
