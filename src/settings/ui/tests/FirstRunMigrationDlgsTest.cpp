// The first start's migration with its dialogs, on temporary folders and each test's fresh
// registry: no earlier program, an earlier registry key without INI files, two INI files of
// which the user picks the older, and Cancel.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "SettingsUiTest.h"
#include "foundation/RegKey.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/tests/FileContents.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/tests/DialogSteps.h"
#include "settings/ui/FirstRunMigrationDlgs.h"

namespace {

namespace fs = std::filesystem;

// MakeEarlierRoot writes under this path, and the offer dialog appears only when the migration
// finds a key there, so it must stay a path that the migration looks for.
constexpr const char* kEarlierRoot = "Software\\Zentrick Reruv Software\\Zentrick Fretmoor\\8.0";

// The search roots and the list of found INI files are global, so the fixture resets both before
// and after each test; otherwise one test's files could show up in the next.
class FirstRunMigration : public SettingsUiTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because m_home is placed under the folder that
        // GetConfigFolder returns.
        SettingsUiTest::SetUp();
        m_home = fs::path(GetConfigFolder()) / "home";
        fs::create_directories(m_home);
        // With the empty m_home as the one root, a test finds just the INI files it writes itself.
        SetEarlierIniSearchRoots({m_home.string()});
        GetEarlierIniFiles().Clear();
    }
    void TearDown() override
    {
        SetEarlierIniSearchRoots({});
        GetEarlierIniFiles().Clear();
        SettingsUiTest::TearDown();
    }

    // The three entries meet different fates: the value in the root is copied, "Open Views" is
    // left behind, and "Recent Files List" arrives as "Recent File List".
    static void MakeEarlierRoot()
    {
        CRegKeyBase earlier(kEarlierRoot, nullptr, TRUE, kHiveCurrentUser);
        earlier.SetInt("MaxUndoSteps", 42);
        CRegKeyBase(kEarlierRoot, "Open Views", TRUE, kHiveCurrentUser).SetInt("Tempo", 1);
        CRegKeyBase(kEarlierRoot, "Recent Files List", TRUE, kHiveCurrentUser).SetString("File0", "C:\\a.wrk");
    }
    // FALSE opens the key without creating it, so asking does not make the answer true.
    static bool PresetsWritten() { return CRegKey("Presets\\{5B525600-39B9-11D0-BBF3-00AA00A864A5}", FALSE).GetKey(); }
    static bool UserPathsWritten() { return CRegKey("UserPaths", FALSE).GetKey(); }
    static CWnd* Offer() { return FindShownWindow("Переместить предпочтения Tonvale"); }
    static CWnd* Choice() { return FindShownWindow("Сохранить предпочтения Tonvale"); }

    CMessageBoxScript m_boxes;
    fs::path m_home;
};

TEST_F(FirstRunMigration, WithoutAnEarlierProgramOnlyFoldersAndPresetsAreSetUp)
{
    // No dialog steps are queued here, so the run has to finish without opening a dialog.
    RunFirstRunMigration();
    EXPECT_TRUE(PresetsWritten());
    EXPECT_TRUE(UserPathsWritten());
    EXPECT_TRUE(m_boxes.GetCalls().empty());

    // A user who already has this program's settings is left alone, even with an earlier key.
    MakeEarlierRoot();
    // The first run left this program's own keys, which is why the earlier key, made only after
    // it, brings no offer.
    RunFirstRunMigration();
    EXPECT_TRUE(m_boxes.GetCalls().empty());
}

TEST_F(FirstRunMigration, AnEarlierKeyWithoutIniFilesCopiesTheRegistryOnly)
{
    MakeEarlierRoot();
    bool bOffered = false;
    // The steps are queued before the migration starts, because its modal dialogs hold the call
    // until a step closes them.
    RunStepsInLoop({[&] {
        bOffered = Offer() != nullptr;
        if (bOffered)
            Click(Offer()->GetDlgItem(IDOK));
    }});
    RunFirstRunMigration();
    EXPECT_TRUE(bOffered);
    EXPECT_EQ(42, CRegKey("", FALSE).GetInt("MaxUndoSteps", 0));
    EXPECT_FALSE(CRegKey("Open Views", FALSE).GetKey()) << "the window layout stays behind";
    CString strFile;
    CRegKey("Recent File List", FALSE).GetString("File0", "", strFile);
    EXPECT_STREQ("C:\\a.wrk", strFile.c_str());
    EXPECT_TRUE(PresetsWritten());
    EXPECT_FALSE(fs::exists(fs::path(GetConfigFolder()) / "ZENTRICK.INI"));
}

// The newer file is proposed; the user picks the older one, whose folder the files come from.
// A file in the configuration folder is never listed.
TEST_F(FirstRunMigration, TheChosenIniFileIsCopiedFromItsFolder)
{
    MakeEarlierRoot();
    const fs::path older = m_home / "old/ZENTRICK.INI";
    const fs::path newer = m_home / "new/WINZENT.INI";
    WriteText(older, "[Winzent]\nFrom=old\nMaxUndoSteps=7\n");
    WriteText(older.parent_path() / "VMRSEQ.INI", "[Options]\nFrom=old\n");
    // Its wave data folder lies under a file, so it cannot be made.
    WriteText(older.parent_path() / "blocker", "");
    const std::string strWaves = (older.parent_path() / "blocker/waves").string();
    WriteText(older.parent_path() / "AUD.INI", "[Aud]\nDataDir=" + strWaves + "\n");
    WriteText(newer, "[Winzent]\nFrom=new\n");
    // Set two hours back, the older file cannot tie with the one written moments later, so the
    // proposal is predictable.
    fs::last_write_time(older, fs::file_time_type::clock::now() - std::chrono::hours(2));
    WriteText(fs::path(GetConfigFolder()) / "ZENTRICK.INI", "[WINZENT]\nFrom=here\n");
    // The configuration folder becomes a root too, yet its own ZENTRICK.INI must not add a third
    // entry to the list.
    SetEarlierIniSearchRoots({m_home.string(), GetConfigFolder()});

    std::string strProposed;
    int nListed = 0;
    RunStepsInLoop({
        [&] { Click(Offer()->GetDlgItem(IDOK)); },
        [&] {
            ASSERT_NE(nullptr, Choice());
            auto* pList = static_cast<CListBox*>(Choice()->GetDlgItem(IDC_UPGRADE_FILES));
            nListed = pList->GetCount();
            CString strLine;
            // The proposed line is read before the step moves the selection to the older file.
            pList->GetText(pList->GetCurSel(), strLine);
            strProposed = strLine.c_str();
            pList->SetCurSel(pList->FindStringExact(-1, older.c_str()));
            Click(Choice()->GetDlgItem(IDOK));
        },
    });
    RunFirstRunMigration();
    EXPECT_EQ(2, nListed);
    EXPECT_EQ(newer.string(), strProposed);
    // The source also held MaxUndoSteps=7; that line is gone from the copy because the setting
    // moves to the registry.
    EXPECT_EQ("[Winzent]\nFrom=old\n", ReadAll(fs::path(GetConfigFolder()) / "ZENTRICK.INI"));
    // The file already in the configuration folder is kept under the extension .001, not
    // overwritten.
    EXPECT_EQ("[WINZENT]\nFrom=here\n", ReadAll(fs::path(GetConfigFolder()) / "ZENTRICK.001"));
    EXPECT_EQ("[Options]\nFrom=old\n", ReadAll(fs::path(GetConfigFolder()) / "VMRSEQ.INI"));
    // The registry copy brings 42 and the INI value 7 replaces it, so the INI step has to come
    // second.
    EXPECT_EQ(7, CRegKey("", FALSE).GetInt("MaxUndoSteps", 0)) << "the INI file's setting wins";
    ASSERT_EQ(1u, m_boxes.GetCalls().size());
    EXPECT_EQ("Your previous wave data directory:\n" + strWaves + "\ncould not be migrated because it specifies an invalid path",
              m_boxes.GetCalls()[0].strText);
    EXPECT_NE(0u, m_boxes.GetCalls()[0].nType & MB_ICONEXCLAMATION);
    char szDataDir[300] = {};
    // The default "?" would come back if the entry were missing, so an empty result shows that
    // DataDir is present but blank.
    GetPrivateProfileString("Aud", "DataDir", "?", szDataDir, sizeof szDataDir, "AUD.INI");
    EXPECT_STREQ("", szDataDir);
    EXPECT_TRUE(GetEarlierIniFiles().GetFound().empty());
}

TEST_F(FirstRunMigration, CancelSkipsTheCopyButSetsUpFoldersAndPresets)
{
    MakeEarlierRoot();
    // This file would be found by a search, which gives the empty list checked below its meaning.
    WriteText(m_home / "ZENTRICK.INI", "[Winzent]\n");
    RunStepsInLoop({[&] { Click(Offer()->GetDlgItem(IDCANCEL)); }});
    RunFirstRunMigration();
    // The value 42 could only have come from the earlier key, so finding it would mean that Cancel
    // still copied the registry.
    EXPECT_FALSE(CurrentSettingsExist() && CRegKey("", FALSE).GetInt("MaxUndoSteps", 0) == 42);
    EXPECT_TRUE(GetEarlierIniFiles().GetFound().empty()) << "no search after Cancel";
    EXPECT_TRUE(PresetsWritten());
    EXPECT_TRUE(UserPathsWritten());
}

} // namespace
