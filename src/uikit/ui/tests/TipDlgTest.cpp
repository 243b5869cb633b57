/*
 * Drives the tip dialog from stored settings to closing: tests put a tip file in a private folder,
 * build a CTipDlg and check the text shown or the profile values left behind. The fixture
 * redirects the data folder through an environment variable and resets the three "Tip" values, so
 * a test does not inherit a position from another. DoModal blocks, so clicks are queued with
 * RunStepsInLoop before it is called. Position and time stamp pass from one dialog object to the
 * next through the profile, which is why several tests build dialogs in separate scopes.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/TipDlg.h"
#include "uikit/ui/resources.h"

namespace {

// Points the data folder at a folder of the test's own, where it writes the tip file.
class TipDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        const char* pszData = std::getenv("TONVALE_DATA_DIR");
        // getenv gives null for an unset variable, which std::string cannot take, so unset is kept
        // as an empty string. The copy is needed because the setenv below may invalidate the
        // pointer.
        m_strSavedData = pszData ? pszData : "";
        m_strFolder = GetConfigFolder() + "/tip-data";
        std::filesystem::create_directories(m_strFolder);
        // Nothing here deletes the folder after a test, so a leftover tip file would break the
        // test that expects none.
        std::filesystem::remove(m_strFolder + "/TipOfTheDay.txt");
        setenv("TONVALE_DATA_DIR", m_strFolder.c_str(), 1);
        m_app.WriteProfileInt("Tip", "StartUp", 1);
        m_app.WriteProfileInt("Tip", "FilePos", 0);
        m_app.WriteProfileString("Tip", "TimeStamp", "");
    }
    void TearDown() override
    {
        if (m_strSavedData.empty())
            unsetenv("TONVALE_DATA_DIR");
        else
            setenv("TONVALE_DATA_DIR", m_strSavedData.c_str(), 1);
    }
    void WriteTips(const char* pszText)
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // dialog reads it.
        std::ofstream(CTipDlg::GetTipFilePath(), std::ios::binary) << pszText;
    }
    // Reads the tip shown now and closes the dialog with Close.
    std::string ShowAndClose(CTipDlg& dlg, bool bNext = false)
    {
        std::string strShown;
        // The step captures by reference, which works because it runs inside DoModal, while
        // strShown and dlg are still alive. With bNext the text is read after the click, so the
        // following tip is returned.
        RunStepsInLoop({[&] {
            if (bNext)
                Click(dlg.GetDlgItem(IDC_TIP_NEXT));
            strShown = ItemText(&dlg, IDC_TIP_TEXT).str();
            Click(dlg.GetDlgItem(IDOK));
        }});
        EXPECT_EQ(IDOK, dlg.DoModal());
        return strShown;
    }

    CWinApp m_app;
    std::string m_strSavedData;
    std::string m_strFolder;
};

} // namespace

TEST_F(TipDlg, AMissingFileShowsTheNoticeWithNextDisabledAndCloseStoresTheCheckBox)
{
    CTipDlg dlg;
    RunStepsInLoop({[&] {
        EXPECT_EQ("Cannot find the TipOfTheDay.txt file.", ItemText(&dlg, IDC_TIP_TEXT).str());
        EXPECT_FALSE(dlg.GetDlgItem(IDC_TIP_NEXT)->IsWindowEnabled());
        // SetUp stored StartUp as 1, so one click clears the box and Close writes 0.
        Click(dlg.GetDlgItem(IDC_TIP_STARTUP));
        Click(dlg.GetDlgItem(IDOK));
    }});
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0u, m_app.GetProfileInt("Tip", "StartUp", 1));
}

TEST_F(TipDlg, TipsContinueWhereTheLastDialogStoppedAndAnEditedFileStartsAgain)
{
    WriteTips(">one<\n>two<\n>three<\n");
    {
        CTipDlg dlg;
        EXPECT_EQ("one", ShowAndClose(dlg));
    }
    EXPECT_NE("", m_app.GetProfileString("Tip", "TimeStamp", "").str());
    EXPECT_LT(0u, m_app.GetProfileInt("Tip", "FilePos", 0));
    {
        CTipDlg dlg;
        // Building this dialog already takes "two"; the Next click then moves on to "three".
        EXPECT_EQ("three", ShowAndClose(dlg, true));
    }
    // After the last tip the file starts again.
    {
        CTipDlg dlg;
        // This dialog is never run, yet the one after it gives "two": the position moves on
        // without DoModal.
        EXPECT_EQ("one", dlg.GetTip().str());
    }
    {
        CTipDlg dlg;
        EXPECT_EQ("two", dlg.GetTip().str());
    }
    // A new modification time restarts from the first tip.
    const auto path = std::filesystem::path(CTipDlg::GetTipFilePath());
    // The stored position now lies after "two", so an unchanged stamp would give "three". Moving
    // the time backwards shows that an older file counts as changed too.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(30));
    CTipDlg dlg;
    EXPECT_EQ("one", dlg.GetTip().str());
}

// The tip file the program ships: its first tip is a tip, not the file's own explanation.
TEST_F(TipDlg, TheShippedFileStartsWithATip)
{
    // The shipped file is found through the variable's value from before SetUp, so this test needs
    // it set in the environment.
    ASSERT_FALSE(m_strSavedData.empty());
    std::filesystem::copy_file(m_strSavedData + "/TipOfTheDay.txt", CTipDlg::GetTipFilePath(),
                               std::filesystem::copy_options::overwrite_existing);
    CTipDlg dlg;
    EXPECT_EQ("Double-click a track's name in the track view to rename it.", ShowAndClose(dlg));
}

TEST_F(TipDlg, AnOffsetPastTheEndWarnsThatTheFileIsCorrupt)
{
    WriteTips(">one<\n");
    {
        CTipDlg dlg; // records the file's time stamp
    }
    // The file is six bytes long, so 5000 lies far outside it. The stamp has to match already,
    // since a changed one would restart from the first tip.
    m_app.WriteProfileInt("Tip", "FilePos", 5000);
    // The warning comes up while the dialog is being built, so the scripted answer must be in
    // place first.
    CMessageBoxScript script{IDOK};
    CTipDlg dlg;
    ASSERT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ("The TipOfTheDay.txt file is corrupt.", script.GetCalls()[0].strText);
    EXPECT_EQ(MB_ICONEXCLAMATION, script.GetCalls()[0].nType & MB_ICONMASK);
}

TEST_F(TipDlg, TheStartUpStepShowsTheTipsOnlyWhenTheSettingAsks)
{
    WriteTips(">one<\n");
    m_app.WriteProfileInt("Tip", "StartUp", 0);
    ShowTipAtStartup(nullptr); // returns at once: nothing to answer

    m_app.WriteProfileInt("Tip", "StartUp", 1);
    bool bShown = false;
    RunStepsInLoop({[&] {
        // ShowTipAtStartup makes its own dialog and hands out no pointer, so the step looks for it
        // by window title. Escape then ends the call.
        for (QWidget* pTop : QApplication::topLevelWidgets())
            if (pTop->isVisible() && pTop->windowTitle() == "Tip of the Day") {
                bShown = true;
                QTest::keyClick(pTop, Qt::Key_Escape);
            }
    }});
    ShowTipAtStartup(nullptr);
    EXPECT_TRUE(bShown);
}
