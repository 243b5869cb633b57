// The first start of an installation in the running program: an earlier program's settings and
// INI file are found and carried over once, with the user's answers; the next start runs
// nothing. And the screen colours and profile editor reached from the Options menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/InProcessProgram.h"
#include "app/tests/MenuSearch.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/SettingsKey.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/tests/DialogSteps.h"
#include "settings/FirstRunMigration.h"
#include "settings/ui/resources.h"
#include "shell/ui/resources.h"

namespace {

namespace fs = std::filesystem;

// The test plants a value under this key and hands the same path to the program as its second
// argument. The two have to agree, or the 33 planted below would not be found.
constexpr const char* kEarlierRoot = "Software\\Zentrick Reruv Software\\Zentrick Masterline\\9.0";

// The search looks only in the test's folders while it lives.
struct CSearchRoots
{
    // The roots are state outside this object, so it must outlive each program start that may
    // search. The test declares it in its outer scope, which covers both programs.
    explicit CSearchRoots(std::vector<std::string> roots) { SetEarlierIniSearchRoots(std::move(roots)); }
    ~CSearchRoots() { SetEarlierIniSearchRoots({}); }
};

int Marker()
{
    // The marker sits in the local machine hive, unlike the carried settings, which are read
    // through the default hive. A missing value reads as 0, the same as not yet migrated.
    return CRegKey("", FALSE, kHiveLocalMachine).GetInt("Migrated Existing Preferences", 0);
}

TEST(FirstStartProgram, CarriesEarlierSettingsOverOnceWithTheUsersAnswers)
{
    const fs::path home = fs::path(GetConfigFolder()) / "home";
    const fs::path earlierIni = home / ".wine/drive_c/Zentrick/ZENTRICK.INI";
    fs::create_directories(earlierIni.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program looks for it. The two entries end differently: AutoSaveMinutes moves to the settings
    // key, Carried stays an INI entry.
    std::ofstream(earlierIni) << "[Winzent]\nAutoSaveMinutes=25\nCarried=yes\n";
    const CSearchRoots roots({home.string()});
    CRegKeyBase(kEarlierRoot, nullptr, TRUE, kHiveCurrentUser).SetInt("MaxUndoSteps", 33);
    ASSERT_EQ(0, Marker());

    int nOffered = 0;
    std::string strProposed;
    // The steps are set up before the program is constructed because the dialogs appear during its
    // start, and nothing after the constructor runs until they are answered. The lambdas refer to
    // the locals above, which therefore have to outlive the dialogs.
    RunStepsInLoop({
        [&] {
            if (CWnd* pOffer = FindShownWindow("Переместить предпочтения Tonvale")) {
                ++nOffered;
                Click(pOffer->GetDlgItem(IDOK));
            }
        },
        [&] {
            if (CWnd* pChoice = FindShownWindow("Сохранить предпочтения Tonvale")) {
                auto* pList = static_cast<CListBox*>(pChoice->GetDlgItem(IDC_UPGRADE_FILES));
                CString strLine;
                // The current selection is the file the dialog proposes by itself. It is read
                // before OK is clicked, because the list goes away with the dialog.
                pList->GetText(pList->GetCurSel(), strLine);
                strProposed = strLine.c_str();
                Click(pChoice->GetDlgItem(IDOK));
            }
        },
    });
    {
        CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"), kEarlierRoot);
        ASSERT_TRUE(program.IsStarted());
        EXPECT_EQ(1, nOffered);
        EXPECT_EQ(earlierIni.string(), strProposed);
        EXPECT_EQ(1, Marker());
        EXPECT_EQ(33, CRegKey("", FALSE).GetInt("MaxUndoSteps", 0));
        EXPECT_EQ(25, CRegKey("", FALSE).GetInt("AutoSaveMinutes", 0));
        EXPECT_STREQ("yes", program.App().ReadIniString("Carried", "").c_str());
        // The empty default comes back: the INI file does not have the entry that was found as 25
        // in the settings key.
        EXPECT_STREQ("", program.App().ReadIniString("AutoSaveMinutes", "").c_str());
        EXPECT_TRUE(CRegKey("Presets\\{5B525600-39B9-11D0-BBF3-00AA00A864A5}", FALSE).GetKey());
        EXPECT_EQ(0, program.Close());
    }

    // The next start finds the marker: no dialog, nothing copied again.
    std::ofstream(earlierIni) << "[Winzent]\nCarried=again\n";
    // The next step captures the counter by reference, and it still holds 1 from the first start.
    nOffered = 0;
    RunStepsInLoop({[&] {
        if (FindShownWindow("Переместить предпочтения Tonvale"))
            ++nOffered;
    }});
    {
        CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
        ASSERT_TRUE(program.IsStarted());
        EXPECT_EQ(0, nOffered);
        // The earlier file now says "again", so "yes" shows that it was not read a second time.
        EXPECT_STREQ("yes", program.App().ReadIniString("Carried", "").c_str());
        EXPECT_EQ(0, program.Close());
    }
}

// Both dialogs are in the Options menu of the project window and open from it.
TEST(FirstStartProgram, TheColoursAndTheProfileEditorOpenFromTheOptionsMenu)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CMainFrame* pMain = program.MainFrame();
    CMDIChildWnd* pChild = pMain->MDIGetActive();
    ASSERT_NE(nullptr, pChild);
    // The menu belongs to the project's child window, not to the main frame. A child without a
    // menu gives null here and stops the test at the next check.
    HMENU hMenu = pChild->GetMenu() ? pChild->GetMenu()->GetSafeHmenu() : nullptr;
    ASSERT_NE(nullptr, hMenu);
    EXPECT_TRUE(MenuHasCommand(hMenu, ID_OPTIONS_COLORS));
    EXPECT_TRUE(MenuHasCommand(hMenu, ID_OPTIONS_INI_FILES));

    bool bColours = false;
    // The step is registered before the command is sent, because SendMessage returns only when the
    // dialog has closed; the step closes it from inside the dialog's loop.
    RunStepsInLoop({[&] {
        if (CWnd* pDlg = FindShownWindow("Цвета")) {
            bColours = true;
            Click(pDlg->GetDlgItem(IDCANCEL));
        }
    }});
    pMain->SendMessage(WM_COMMAND, ID_OPTIONS_COLORS, 0);
    EXPECT_TRUE(bColours);

    std::string strFirstLine;
    RunStepsInLoop({[&] {
        if (CWnd* pDlg = FindShownWindow("Настройки файла инициализации")) {
            auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(IDC_INI_LINES));
            CString strLine;
            if (pList->GetCount() > 0)
                pList->GetText(0, strLine);
            // Three outcomes stay apart: an empty string means the dialog never appeared,
            // "<empty>" that it had no first line or a blank one, and other text is the line
            // itself.
            strFirstLine = strLine.IsEmpty() ? "<empty>" : strLine.c_str();
            Click(pDlg->GetDlgItem(IDOK));
        }
    }});
    program.App().WriteIniString("AAFirst", "1");
    pMain->SendMessage(WM_COMMAND, ID_OPTIONS_INI_FILES, 0);
    EXPECT_EQ("AAFirst=1", strFirstLine);
    EXPECT_EQ(0, program.Close());
}

} // namespace
