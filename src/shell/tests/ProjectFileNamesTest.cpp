/*
 * Checks the file-name rules used around opening and saving: swapping extensions, naming autosave
 * copies, recognising extensions and building dialog filters. The fixture registers the shell
 * resources before each test, so each one can run alone.
 */
#include <gtest/gtest.h>

#include "shell/FileDialogFilters.h"
#include "shell/ProjectFileNames.h"
#include "shell/resources.h"

class ProjectFileNamesTest : public testing::Test
{
protected:
    void SetUp() override { RegisterShellResources(); }
};

// Forcing cuts a known extension such as ".mid", but ".xyz" is kept and ".wrk" is added behind it.
// Without force a name that has an extension is left as it is, and only a bare name gets one. The
// dot in "u.dir" belongs to a folder and does not count.
TEST_F(ProjectFileNamesTest, ReplaceExtensionCutsOnlyKnownExtensionsWhenForced)
{
    struct CCase { const char* szPath; bool bForce; const char* szResult; };
    const CCase kCases[] = {
        {"C:\\songs\\a.mid", true, "C:\\songs\\a.wrk"},
        {"/home/u/a.MID", true, "/home/u/a.wrk"},
        {"/home/u/a.mid", false, "/home/u/a.mid"},
        {"/home/u/a.xyz", true, "/home/u/a.xyz.wrk"},
        {"/home/u/a", false, "/home/u/a.wrk"},
        {"/home/u.dir/a", true, "/home/u.dir/a.wrk"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szPath);
        EXPECT_STREQ(c.szResult, ReplaceExtension(c.szPath, ".wrk", c.bForce ? TRUE : FALSE));
    }
}

// The ".mid" stays as " mid", so copies of Song.mid and Song.wrk get different names, while the
// program's own ".wrk" is dropped in either case. A slash ending the folder is not doubled.
TEST_F(ProjectFileNamesTest, AutoSaveNameKeepsAForeignExtensionInTheName)
{
    EXPECT_STREQ("/w/Autosave Copy of Song mid.wrk", MakeAutoSaveName("/w", "Song.mid"));
    EXPECT_STREQ("/w/Autosave Copy of Song.wrk", MakeAutoSaveName("/w/", "Song.WRK"));
    EXPECT_STREQ("/w/Autosave Copy of (Untitled).wrk", MakeAutoSaveName("/w", "(Untitled)"));
}

TEST_F(ProjectFileNamesTest, WaveExtensionIgnoresCaseButNotTheDot)
{
    struct CCase { const char* pszExtension; BOOL bWave; };
    const CCase cases[] = {{".wav", TRUE}, {".WAV", TRUE}, {".Wav", TRUE}, {"wav", FALSE},
                           {".mp3", FALSE}, {".wave", FALSE}, {"", FALSE}, {nullptr, FALSE}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszExtension ? c.pszExtension : "(null)");
        EXPECT_EQ(c.bWave, IsWaveFileExtension(c.pszExtension));
    }
}

TEST_F(ProjectFileNamesTest, EndsWithIgnoresCase)
{
    EXPECT_TRUE(EndsWithNoCase("a/b.BUN", ".bun"));
    // The name is shorter than the ending, so there is no place to compare from.
    EXPECT_FALSE(EndsWithNoCase("bun", ".bun"));
}

TEST_F(ProjectFileNamesTest, SaveTypesFollowTypedExtensionsCaseSensitively)
{
    EXPECT_EQ(3, GetSaveTypePosition(".mid"));
    // Unlike the wave and ending checks, this lookup compares case, and -1 means no save type
    // matched.
    EXPECT_EQ(-1, GetSaveTypePosition(".MID"));
    EXPECT_EQ(6, GetSaveTypePosition(".rmi"));
    EXPECT_STREQ(".tpl", GetSaveTypeExtension(1));
    EXPECT_STREQ(".wrk", GetSaveTypeExtension(12));
    // Choosing the template type rewrites the name the way the dialog does.
    EXPECT_STREQ("song.tpl", ReplaceExtension("song.wrk", GetSaveTypeExtension(1), TRUE));
    // ".txt" is not a known extension, so the new one goes behind it; the bare star has none to
    // cut.
    EXPECT_STREQ("song.txt.tpl", ReplaceExtension("song.txt", GetSaveTypeExtension(1), TRUE));
    EXPECT_STREQ("*.tpl", ReplaceExtension("*", GetSaveTypeExtension(1), TRUE));
}

TEST_F(ProjectFileNamesTest, FiltersTurnCaretsIntoBars)
{
    // The result closes with two bars, which end the list in an MFC filter string.
    EXPECT_STREQ("Normal|*.wrk||", MakeFileDialogFilter("Normal^*.wrk"));
}
