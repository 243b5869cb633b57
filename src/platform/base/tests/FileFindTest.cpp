/*
 * Checks CFileFind against a small folder with known names, sizes and permissions. A search starts
 * with FindFile, which only says whether anything matches; FindNextFile then loads an entry and
 * tells whether another follows, so the getters are valid after it even when it returns FALSE.
 * Names wraps that loop for the pattern tests, and the attribute test writes it out to read more
 * from each entry.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/CFileFind.h"
#include "platform/base/tests/TestFolder.h"

namespace fs = std::filesystem;

namespace {

// A folder with files of either case, a Cyrillic name, a hidden file, a sub-folder and a
// read-only file.
fs::path MakeSongFolder()
{
    const fs::path folder = MakeTestFolder();
    const char* kFiles[] = {"Song.WRK", "b.txt", "README", ".hidden", "Песня.wrk", "a.b.c", "ab"};
    // Each file contains its own name, which makes its length known: 6 for README, 7 for .hidden,
    // 5 for b.txt.
    for (const char* name : kFiles)
        std::ofstream(folder / name) << name;
    fs::create_directory(folder / "Sub");
    fs::permissions(folder / "README", fs::perms::owner_read);
    return folder;
}

// Collects the matches in the order the finder gives them; no match gives an empty list. The name
// is taken after FindNextFile and before its result is tested, since FALSE comes together with the
// last entry.
std::vector<std::string> Names(const std::string& spec)
{
    std::vector<std::string> names;
    CFileFind finder;
    for (BOOL bMore = finder.FindFile(spec.c_str()); bMore;) {
        bMore = finder.FindNextFile();
        names.push_back(finder.GetFileName().str());
    }
    return names;
}

} // namespace

// The lists are compared in order, so they also fix the sorting: README stands between b.txt and
// Song.WRK, as it does when case is ignored. "ab.*" finds "ab" although it has no dot, "?" finds
// only "." because that is the one name of a single character, and "?есн?.*" shows that ? takes a
// whole letter, not one byte of UTF-8.
TEST(FileFind, WildcardsMatchWithoutCaseLikeWindows)
{
    const std::string folder = MakeSongFolder().string() + "/";
    using V = std::vector<std::string>;
    struct CCase { const char* szPattern; V names; };
    const CCase kCases[] = {
        {"*.*", {".", "..", ".hidden", "a.b.c", "ab", "b.txt", "README", "Song.WRK", "Sub", "Песня.wrk"}},
        {"*", {".", "..", ".hidden", "a.b.c", "ab", "b.txt", "README", "Song.WRK", "Sub", "Песня.wrk"}},
        {"*.wrk", {"Song.WRK", "Песня.wrk"}},
        {"S?NG.*", {"Song.WRK"}},
        {"ПЕСНЯ.WRK", {"Песня.wrk"}},
        {"?есн?.*", {"Песня.wrk"}},
        {"ab.*", {"ab"}},
        {"a*c", {"a.b.c"}},
        {"*.b*", {"a.b.c"}},
        {"?", {"."}},
        {"readme", {"README"}},
        {"*.mid", {}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szPattern);
        EXPECT_EQ(c.names, Names(folder + c.szPattern));
    }
}

TEST(FileFind, EntriesReportTheirAttributes)
{
    const fs::path folder = MakeSongFolder();
    // The first entry is the access time, left alone by UTIME_OMIT; the second sets the
    // modification time that is checked below.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, (folder / "b.txt").c_str(), times, 0));

    struct CSeen { bool bDirectory, bDots, bReadOnly, bHidden, bNormal; ULONGLONG nLength; };
    std::vector<std::pair<std::string, CSeen>> seen;
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile((folder / "*").c_str()));
    for (BOOL bMore = TRUE; bMore;) {
        bMore = finder.FindNextFile();
        seen.push_back({finder.GetFileName().str(),
                        {finder.IsDirectory() != 0, finder.IsDots() != 0, finder.IsReadOnly() != 0,
                         finder.IsHidden() != 0, finder.MatchesMask(FILE_ATTRIBUTE_NORMAL) != 0, finder.GetLength()}});
        EXPECT_EQ((folder / finder.GetFileName().str()).string(), finder.GetFilePath().str());
        if (finder.GetFileName() == "b.txt") {
            std::time_t written = 0;
            ASSERT_TRUE(finder.GetLastWriteTime(written));
            EXPECT_EQ(1234567890, written);
        }
    }
    struct CCase { const char* szName; CSeen expected; };
    // Directories report length 0, and "." and ".." are not hidden despite the leading dot. The
    // normal attribute appears only on b.txt, the one entry here with no other attribute.
    const CCase kCases[] = {
        {".", {true, true, false, false, false, 0}},
        {"..", {true, true, false, false, false, 0}},
        {".hidden", {false, false, false, true, false, 7}},
        {"README", {false, false, true, false, false, 6}},
        {"Sub", {true, false, false, false, false, 0}},
        {"b.txt", {false, false, false, false, true, 5}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Entries are looked up by name, so this test does not depend on the order of the search.
        const auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& entry) { return entry.first == c.szName; });
        ASSERT_NE(seen.end(), it);
        EXPECT_EQ(c.expected.bDirectory, it->second.bDirectory);
        EXPECT_EQ(c.expected.bDots, it->second.bDots);
        EXPECT_EQ(c.expected.bReadOnly, it->second.bReadOnly);
        EXPECT_EQ(c.expected.bHidden, it->second.bHidden);
        EXPECT_EQ(c.expected.bNormal, it->second.bNormal);
        EXPECT_EQ(c.expected.nLength, it->second.nLength);
    }
}

// The two failures are told apart by the last error: an existing folder without a match, or a
// folder that is not there. It is read right after each search, before another call can change it.
TEST(FileFind, NothingFoundAndMissingFolderFail)
{
    const fs::path folder = MakeSongFolder();
    CFileFind finder;
    EXPECT_FALSE(finder.FindFile((folder / "*.mid").c_str()));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_FALSE(finder.FindFile((folder / "missing" / "*.*").c_str()));
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
}

TEST(FileFind, ANewSearchReplacesTheOldOne)
{
    const fs::path folder = MakeSongFolder();
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile((folder / "*.*").c_str()));
    // Takes one entry and leaves the rest pending, so leftovers of the first search would show up
    // in the second, which must hold b.txt alone.
    finder.FindNextFile();
    ASSERT_TRUE(finder.FindFile((folder / "b.*").c_str()));
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ("b.txt", finder.GetFileName().str());
}
