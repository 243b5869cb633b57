/*
 * Runs ZEL scripts from disk through RunZelFile and watches three things: the return value, the
 * song's now time and the boxes shown. The fixture gives each test a temporary folder, so the
 * paths under test lie outside the configuration folder unless a test writes there on purpose. A
 * script usually consists of one assignment to Now with its own number, which makes it visible
 * which file ran, or that none did. Answers to boxes are queued in a CMessageBoxScript before the
 * run that needs them.
 */
#include "script/ZelFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ZelTestWorld.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "uikit/UserPath.h"

namespace {

class ZelFile : public ZelWorld
{
protected:
    ZelFile()
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder, which matters because the destructor deletes the whole tree.
        m_folder = std::filesystem::temp_directory_path() /
                   ("zel-file-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
    }
    ~ZelFile() override { std::filesystem::remove_all(m_folder); }

    std::string Write(const std::filesystem::path& path, const std::string& strBytes)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller can run the file. Binary mode keeps the bytes exactly as given, which
        // the CP866 test depends on.
        std::ofstream(path, std::ios::binary) << strBytes;
        return path.string();
    }
    // Each run of these files moves the now time, so a run shows in the song.
    static std::string MoveNowTo(int nTicks)
    {
        return "(= Now " + std::to_string(nTicks) + ")\n";
    }

    std::filesystem::path m_folder;
};

}  // namespace

TEST_F(ZelFile, OutsideTheConfigurationFolderAsksOncePerContent)
{
    const std::string strPath = Write(m_folder / "move.zel", MoveNowTo(100));
    {
        CMessageBoxScript boxes({IDYES});
        EXPECT_EQ(1, RunZelFile(&m_doc, strPath.c_str()));
        EXPECT_EQ(100, m_pSeq->GetNowTicks());
        ASSERT_EQ(1u, boxes.GetCalls().size());
        EXPECT_NE(std::string::npos, boxes.GetCalls()[0].strText.find(strPath));
        // The mask leaves just the button set, so icon and default-button flags may change without
        // failing the test.
        EXPECT_EQ(MB_YESNO, boxes.GetCalls()[0].nType & MB_TYPEMASK);
    }
    {
        CMessageBoxScript boxes;
        // Now is still 100 from the first run, so it is set back to 0; otherwise a second run that
        // did nothing would pass as well.
        m_pSeq->SetNowTicks(0);
        EXPECT_EQ(1, RunZelFile(&m_doc, strPath.c_str()));
        EXPECT_EQ(100, m_pSeq->GetNowTicks());
        EXPECT_TRUE(boxes.GetCalls().empty());
    }
    Write(m_folder / "move.zel", MoveNowTo(200));     // one byte changed
    {
        // The path is the same as before but the content differs, so the earlier yes does not
        // cover it. With the answer no, the result is 0 and Now keeps the 100 of the second run
        // instead of moving to 200.
        CMessageBoxScript boxes({IDNO});
        EXPECT_EQ(0, RunZelFile(&m_doc, strPath.c_str()));
        EXPECT_EQ(100, m_pSeq->GetNowTicks());        // nothing ran
        EXPECT_EQ(1u, boxes.GetCalls().size());
        EXPECT_EQ(std::vector<std::string>{"ZEL Error 022:\n  User pressed Cancel"}, m_host.warnings);
    }
}

TEST_F(ZelFile, TheConfigurationFolderIsTrusted)
{
    const std::string strPath = Write(std::filesystem::path(GetConfigFolder()) / "own.zel",
                                      MoveNowTo(300));
    CMessageBoxScript boxes;
    EXPECT_EQ(1, RunZelFile(&m_doc, strPath.c_str()));
    EXPECT_EQ(300, m_pSeq->GetNowTicks());
    EXPECT_TRUE(boxes.GetCalls().empty());
}

TEST_F(ZelFile, OemAndUtf8FilesGiveEqualStrings)
{
    // "Привет" in CP866 and in UTF-8.
    const std::string strOem = "(error \"\x8F\xE0\xA8\xA2\xA5\xE2\")";
    const std::string strUtf8 = "(error \"Привет\")";
    EXPECT_EQ(strUtf8, DecodeZelFileText(strOem));
    EXPECT_EQ(strUtf8, DecodeZelFileText(strUtf8));
    const std::string strOemPath = Write(m_folder / "oem.zel", strOem);
    const std::string strUtf8Path = Write(m_folder / "utf8.zel", strUtf8);
    CMessageBoxScript boxes({IDYES, IDYES});
    RunZelFile(&m_doc, strOemPath.c_str());
    RunZelFile(&m_doc, strUtf8Path.c_str());
    ASSERT_EQ(2u, m_host.warnings.size());
    // The quotes belong to the expected text, because (error) shows its argument as it is written
    // in the program.
    EXPECT_EQ("\"Привет\"", m_host.warnings[0]);
    EXPECT_EQ(m_host.warnings[0], m_host.warnings[1]);
}

TEST_F(ZelFile, BareNamesAndTheStartupScriptComeFromTheScriptsFolder)
{
    CUserPath scripts(0, "ZelFolder", nullptr);
    scripts.SetFolder(m_folder.string().c_str(), FALSE);
    m_host.pScripts = &scripts;
    // Two answers are queued for the two scripts that exist later in the test, AUTOEXEC.ZEL and
    // named.zel.
    CMessageBoxScript boxes({IDYES, IDYES});
    EXPECT_EQ(0, RunZelFile(&m_doc, "."));         // no start-up script: silently nothing
    EXPECT_TRUE(m_host.warnings.empty());
    // A bare name that is not found gives a warning, unlike the missing start-up script above,
    // though both return 0.
    EXPECT_EQ(0, RunZelFile(&m_doc, "missing.zel"));
    EXPECT_EQ(std::vector<std::string>{"File not found"}, m_host.warnings);

    Write(m_folder / "AUTOEXEC.ZEL", MoveNowTo(40));
    EXPECT_EQ(1, RunZelFile(&m_doc, "."));
    EXPECT_EQ(40, m_pSeq->GetNowTicks());
    EXPECT_EQ(1, m_host.nSplashClosed);
    Write(m_folder / "named.zel", MoveNowTo(50));
    EXPECT_EQ(1, RunZelFile(&m_doc, "named.zel"));
    EXPECT_EQ(50, m_pSeq->GetNowTicks());

    // A null name makes RunZelFile take the file from the host's dialog. An empty choice stands
    // for cancelling it and gives 0.
    m_host.strChosenFile.clear();                 // the dialog is cancelled
    EXPECT_EQ(0, RunZelFile(&m_doc, nullptr));
}
