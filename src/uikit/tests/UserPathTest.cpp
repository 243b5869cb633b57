/*
 * Tests how CUserPath loads, cleans up and stores a folder. The tests share the WrkFolder entry,
 * so each one that relies on it stores its own value first and then builds a new object to see
 * what was kept.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/RegKey.h"
#include "platform/base/Paths.h"
#include "uikit/UserPath.h"

namespace {

CString MakeFolder(const char* pszName)
{
    const std::string strPath = GetConfigFolder() + "/" + pszName;
    std::filesystem::create_directories(strPath);
    return CString(strPath.c_str());
}

} // namespace

TEST(UserPath, AStoredFolderThatIsGoneLoadsAsTheFallbackAndItsDependentsFollow)
{
    {
        // The inner block destroys the key before the first CUserPath loads.
        CRegKey key("UserPaths", TRUE, -2);
        key.SetString("WrkFolder", (GetConfigFolder() + "/deleted").c_str());
    }
    const CUserPath work(0, "WrkFolder", nullptr);
    const CString strHome = work.GetFolder();
    EXPECT_TRUE(std::filesystem::is_directory(strHome.str()));
    EXPECT_EQ(std::string::npos, strHome.str().find("deleted"));
    // This entry is not set here, so the folder comes from the work path passed as the parent.
    const CUserPath templates(0, "TplFolder", &work);
    EXPECT_STREQ(strHome, templates.GetFolder());
}

TEST(UserPath, SettingTakesTheFolderOfAFileAndDropsBlanksAndTheTrailingSlash)
{
    const CString strSongs = MakeFolder("songs");
    CUserPath work(0, "WrkFolder", nullptr);
    work.SetFolder(strSongs + "/a.wrk", TRUE);
    EXPECT_STREQ(strSongs, work.GetFolder());
    work.SetFolder("  " + strSongs + "/  ", TRUE);
    EXPECT_STREQ(strSongs, work.GetFolder());
    EXPECT_STREQ(strSongs + "/b.wrk", work.MakeFilePath("b", "wrk"));

    // A new object sees only the stored value, so this proves that SetFolder saved the cleaned
    // path.
    const CUserPath again(0, "WrkFolder", nullptr);
    EXPECT_STREQ(strSongs, again.GetFolder());
}

TEST(UserPath, TheCurrentFolderIsNotStored)
{
    const CString strSongs = MakeFolder("songs");
    const CString strOther = MakeFolder("other");
    CUserPath work(0, "WrkFolder", nullptr);
    work.SetFolder(strSongs, TRUE);
    // Changes this object's current folder only; a new one still loads songs.
    work.SetCurrentFolder(strOther);
    EXPECT_STREQ(strOther, work.GetCurrentFolder());
    const CUserPath again(0, "WrkFolder", nullptr);
    EXPECT_STREQ(strSongs, again.GetFolder());
}

TEST(UserPath, TheRootKeepsItsSlash)
{
    // Dropping the trailing slash here would leave an empty path.
    CString strRoot("/");
    EXPECT_TRUE(NormalizeFolder(strRoot));
    EXPECT_STREQ("/", strRoot);
}
