/*
 * Tests the groove file functions on real files in a folder made for each test. The fixture points
 * the "GrooveFolder" user path there, so BuildGroovePath and ListGrooveFiles work inside it.
 * Patterns are saved, listed, loaded and deleted by name, and the file's bytes are compared where
 * a save must change nothing. A CMessageBoxScript in scope answers the message boxes in order and
 * records them, so the tests can check which ones were shown.
 */
#include "commands/GrooveFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/resources.h"
#include "foundation/ResString.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/MessageBox.h"
#include "platform/base/tests/TestFolder.h"
#include "shell/resources.h"
#include "uikit/UserPath.h"

namespace {

// Setup that has to be done before a test body runs: without the registered resources and the
// string loader the message texts could not be compared, and without the user path the files would
// not land in the test's folder.
class GrooveFiles : public ::testing::Test
{
protected:
    GrooveFiles() : folder(MakeTestFolder())
    {
        RegisterCommandResources();
        RegisterShellResources();
        SetMessageBoxStringLoader([](UINT nID) { return std::string(LoadResString(nullptr, nID)); });
        CUserPath(0, "GrooveFolder", nullptr).SetFolder(folder.string().c_str(), TRUE);
    }

    // A one-measure pattern of nSteps equal steps at 480.
    static std::unique_ptr<GroovePattern> Pattern(const char* pszName, int nSteps, LONG nInterval = 480)
    {
        auto pPattern = NewGroovePattern(480, 4, 4, nSteps, pszName, nullptr);
        for (GrooveStep& step : pPattern->steps)
            step.nInterval = nInterval;
        return pPattern;
    }
    static std::string Bytes(const std::filesystem::path& path)
    {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(path.string(), bytes));
        return bytes;
    }
    // The order of a directory iterator is unspecified, so compare the result directly only when
    // one entry is expected.
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::filesystem::path folder;
};

} // namespace

TEST_F(GrooveFiles, PathsTakeTheGrooveExtensionInTheGrooveFolder)
{
    // An existing extension is replaced, not added to: "swing.mid" becomes "swing.grv".
    EXPECT_EQ(CString((folder / "swing.grv").string().c_str()), BuildGroovePath("swing.mid"));
    // Only a dot in the last path component counts as an extension. The dots in "sub.dir" and
    // "v.1" must survive, and ".grv" is appended to the bare name.
    EXPECT_EQ(CString((folder / "sub.dir/latin.grv").string().c_str()), BuildGroovePath("sub.dir/latin"));
    CString strPath = "/tmp/v.1/name";
    SetGrooveExtension(strPath);
    EXPECT_EQ(CString("/tmp/v.1/name.grv"), strPath);
}

// Saving replaces a pattern of the same name in its place; deleting the last pattern removes
// the file.
TEST_F(GrooveFiles, SaveReplacesInPlaceAndDeleteRemovesTheLastPattern)
{
    for (bool bExtended : {true, false}) {
        SCOPED_TRACE(bExtended ? "extended" : "fixed");
        const CString strPath = BuildGroovePath(bExtended ? "ext" : "fixed");
        ASSERT_TRUE(SaveGroovePattern(strPath, *Pattern("A", 4), bExtended));
        ASSERT_TRUE(SaveGroovePattern(strPath, *Pattern("B", 4), bExtended));
        // The second "A" differs in step count and interval, yet still fills the measure: 8 x 240
        // = 4 x 480 = 1920 ticks. The load below can therefore tell which version was kept.
        ASSERT_TRUE(SaveGroovePattern(strPath, *Pattern("A", 8, 240), bExtended));
        // "A" still comes first; a save that deleted and appended would give "B", "A".
        EXPECT_EQ((std::vector<CString>{"A", "B"}), ListGroovePatternNames(strPath));
        auto pA = LoadGroovePatternByName(strPath, "A", 960);
        ASSERT_TRUE(pA);
        EXPECT_EQ(8u, pA->steps.size());
        // Loading at 960 doubles the stored 240 ticks at 480.
        EXPECT_EQ(480, pA->steps[0].nInterval);
        const CGrooveFileProbe probe = ProbeGrooveFile(strPath, "B");
        EXPECT_TRUE(probe.bExists && probe.bFound);
        EXPECT_EQ(bExtended, probe.bExtended);

        ASSERT_TRUE(DeleteGroovePattern(strPath, "A"));
        EXPECT_EQ((std::vector<CString>{"B"}), ListGroovePatternNames(strPath));
        // "A" is already gone while the file still holds "B", so a name that is not found must be
        // reported as a failure.
        EXPECT_FALSE(DeleteGroovePattern(strPath, "A"));
        ASSERT_TRUE(DeleteGroovePattern(strPath, "B"));
        EXPECT_FALSE(std::filesystem::exists(strPath.c_str()));
    }
}

// A save that fails half-way, or that the user declines for a newer file, leaves the old file
// byte for byte and no temporary file.
TEST_F(GrooveFiles, FailedOrDeclinedSavesLeaveTheOldFile)
{
    const CString strPath = BuildGroovePath("keep");
    ASSERT_TRUE(SaveGroovePattern(strPath, *Pattern("A", 16), true));
    const std::string before = Bytes(strPath.c_str());
    {
        // The inner scope ends the injected write fault and the script before the file is looked
        // at again.
        CAtomicWriteFaultForTest fault(10);
        CMessageBoxScript script;
        EXPECT_FALSE(SaveGroovePattern(strPath, *Pattern("B", 16), true));
        ASSERT_EQ(1u, script.GetCalls().size());
        EXPECT_NE(std::string::npos, script.GetCalls()[0].strText.find("Cannot modify file"));
    }
    EXPECT_EQ(before, Bytes(strPath.c_str()));
    // A leftover temporary file would show up here as a second entry.
    EXPECT_EQ(std::vector<std::string>{"keep.grv"}, FolderEntries());

    // Version 2: Cancel keeps the file, OK rewrites it as version 1.
    std::string newer = before;
    // Byte 16 of the header holds the version; the check after the accepted save reads the same
    // byte and expects 1.
    newer[16] = 2;
    std::ofstream(strPath.c_str(), std::ios::binary) << newer;
    {
        CMessageBoxScript script({IDCANCEL});
        EXPECT_FALSE(SaveGroovePattern(strPath, *Pattern("B", 4), true));
        ASSERT_EQ(1u, script.GetCalls().size());
        EXPECT_NE(std::string::npos, script.GetCalls()[0].strText.find("created by a newer version"));
    }
    // Compared with the patched bytes, not the first ones: declining must leave the version 2 file
    // as it was.
    EXPECT_EQ(newer, Bytes(strPath.c_str()));
    {
        CMessageBoxScript script({IDOK});
        EXPECT_TRUE(SaveGroovePattern(strPath, *Pattern("B", 4), true));
    }
    EXPECT_EQ(1, Bytes(strPath.c_str())[16]);
    EXPECT_EQ((std::vector<CString>{"A", "B"}), ListGroovePatternNames(strPath));
}

TEST_F(GrooveFiles, LoadingAndCheckingReportWhatIsWrong)
{
    // One answer for each expected box, in order: missing file, unknown name, pattern without
    // length, too many steps, details lost. Adding a check that shows a box shifts the later
    // answers and the indexes below.
    CMessageBoxScript script({IDOK, IDOK, IDOK, IDOK, IDCANCEL});
    EXPECT_FALSE(LoadGroovePatternByName(BuildGroovePath("missing"), "A", 0));
    const CString strPath = BuildGroovePath("some");
    ASSERT_TRUE(SaveGroovePattern(strPath, *Pattern("A", 4), true));
    EXPECT_FALSE(LoadGroovePatternByName(strPath, "a", 0));   // names match exactly
    auto pEmpty = Pattern("Empty", 0);
    // With numerator 0 and no steps the pattern has no length. Saving accepts it, so the refusal
    // has to come from the load.
    pEmpty->nNumerator = 0;
    ASSERT_TRUE(SaveGroovePattern(strPath, *pEmpty, true));
    EXPECT_FALSE(LoadGroovePatternByName(strPath, "Empty", 0));   // no length: refused

    // Sixty steps are too many for a fixed record; a velocity asks before it is lost.
    EXPECT_FALSE(CheckFixedRecordStorable(*Pattern("Long", 60, 16)));
    auto pAccented = Pattern("Accent", 4);
    pAccented->steps[0].nVelocity = 20;
    EXPECT_FALSE(CheckFixedRecordStorable(*pAccented));   // answered Cancel
    // Copies the record once all five boxes have been shown.
    const auto calls = script.GetCalls();
    ASSERT_EQ(5u, calls.size());
    for (int i : {0, 1, 2})
        EXPECT_EQ(std::string("Cannot read file"), calls[i].strText);
    EXPECT_EQ(static_cast<UINT>(IDS_GROOVE_TOO_LARGE), calls[3].nIDPrompt);
    EXPECT_EQ(static_cast<UINT>(IDS_GROOVE_DETAILS_LOST), calls[4].nIDPrompt);
}

TEST_F(GrooveFiles, TheFileListWalksSubfoldersButNotLinks)
{
    std::filesystem::create_directories(folder / "latin");
    for (const char* pszFile : {"b.grv", "latin/a.grv", "notes.txt"})
        std::ofstream(folder / pszFile) << "x";
    // The folder must lie outside the groove folder, or far.grv would be found without the link.
    // The name is built from the test folder's own, which keeps it distinct per test.
    const std::filesystem::path elsewhere = folder.parent_path() / (folder.filename().string() + "-elsewhere");
    std::filesystem::create_directories(elsewhere);
    std::ofstream(elsewhere / "far.grv") << "x";
    std::filesystem::create_directory_symlink(elsewhere, folder / "link");
    // Paths are relative to the groove folder. notes.txt is left out for its extension, and
    // "link/far.grv" would appear if the walk followed the link.
    EXPECT_EQ((std::vector<CString>{"b.grv", "latin/a.grv"}), ListGrooveFiles());
}
