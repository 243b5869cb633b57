// The program's start-up dialogs as a plain start shows them, with the program's resources and
// seams, in the test's process so that the test can answer them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QWidget>

#include "app/ProgramResources.h"
#include "app/StartupDialogs.h"
#include "foundation/RegKey.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/base/SettingsKey.h"
#include "platform/seqdriver/tests/SteppedVirtualDriver.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "platform/ui/CView.h"
#include "settings/ui/ActivityMonitor.h"
#include "settings/ui/SettingsWindows.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"

namespace {

// The shown window whose title ends with pszTitleEnd, or null.
QWidget* VisibleTopLevel(const char* pszTitleEnd)
{
    for (QWidget* pTop : QApplication::topLevelWidgets())
        if (pTop->isVisible() && pTop->windowTitle().endsWith(QString::fromUtf8(pszTitleEnd)))
            return pTop;
    return nullptr;
}

// A plain start: no project on the command line.
BOOL StartPlain(CZentrickApp& app)
{
    char szName[] = "tonvale";
    char* argv[] = {szName, nullptr};
    app.SetCommandLine(1, argv);
    return app.InitInstance();
}

// Closes the main window and runs the loop to its end; the exit code.
int CloseProgram(CZentrickApp& app)
{
    app.GetMainFrame()->PostMessage(WM_CLOSE, 0, 0);
    return app.Run();
}

class StartupDialogs : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterProgramResources();
        SetStartupDialogs(GetProgramStartupDialogs());
        SetActivityMonitorSteps(GetProgramActivityMonitor());
    }
    void TearDown() override { SetStartupDialogs(nullptr); }
};

} // namespace

TEST_F(StartupDialogs, APlainStartShowsTheTipAfterTheMainWindowOnlyWhenItsSettingIsOn)
{
    CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
    CMessageBoxScript boxes;
    for (int nStartUp : {1, 0}) {
        SCOPED_TRACE(nStartUp);
        CRegKey("Tip", TRUE).SetInt("StartUp", nStartUp);
        bool bShown = false;
        bool bMainWindowShown = false;
        RunStepsInLoop({[&] {
            QWidget* pTip = VisibleTopLevel("Tip of the Day");
            if (!pTip)
                return;
            bShown = true;
            bMainWindowShown = AfxGetMainWnd() && AfxGetMainWnd()->IsWindowVisible();
            QTest::keyClick(pTip, Qt::Key_Escape);
        }});
        CZentrickApp app;
        ASSERT_TRUE(StartPlain(app));
        EXPECT_EQ(nStartUp != 0, bShown);
        EXPECT_EQ(nStartUp != 0, bMainWindowShown);
        EXPECT_EQ(0, CloseProgram(app));
    }
    EXPECT_TRUE(boxes.GetCalls().empty());
}

TEST_F(StartupDialogs, TheQuickStartKeepsItsCheckBoxInTheSettings)
{
    CRegKey("Tip", TRUE).SetInt("StartUp", 0);
    bool bShown = false;
    RunStepsInLoop({[&] {
        QWidget* pQuickStart = VisibleTopLevel(" Быстрый старт");
        if (!pQuickStart)
            return;
        bShown = true;
        // Off with the check box (the dialog's only one), then Enter for Close.
        auto* pCheck = pQuickStart->findChild<QCheckBox*>();
        ASSERT_NE(nullptr, pCheck);
        QTest::mouseClick(pCheck, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::keyClick(pQuickStart, Qt::Key_Return);
    }});
    CZentrickApp app;
    ASSERT_TRUE(StartPlain(app));
    EXPECT_TRUE(bShown);
    EXPECT_EQ(0, CRegKey("", FALSE).GetInt("ShowQuickStart", 1));
    EXPECT_EQ(0, CloseProgram(app));
}

// Every output closed while the driver offers outputs: the start warns, and the notice's first
// button opens the devices dialog.
TEST_F(StartupDialogs, AStartWithEveryOutputClosedOffersTheDevicesDialog)
{
    CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
    CRegKey("Tip", TRUE).SetInt("StartUp", 0);
    WritePrivateProfileString("MIDI Output Devices", "MaxOutPort", "-1", "VMRSEQ.INI");
    static CSeqCore* s_pCore = nullptr;
    CSeqCore core(SteppedVirtualDriverOptions(2, 0));
    s_pCore = &core;
    SetEngineSeqCoreSource([]() -> ISeqCore* { return s_pCore; });
    bool bNotice = false;
    bool bDevices = false;
    const int nBeeps = GetMessageBeepCount();
    RunStepsInLoop({[&] {
                        QWidget* pNotice = VisibleTopLevel("Нет выбранных MIDI выводов");
                        if (!pNotice)
                            return;
                        bNotice = true;
                        QTest::keyClick(pNotice, Qt::Key_Return);
                    },
                    [&] {
                        QWidget* pDevices = VisibleTopLevel("MIDI Устройства");
                        if (!pDevices)
                            return;
                        bDevices = true;
                        QTest::keyClick(pDevices, Qt::Key_Escape);
                    }});
    CZentrickApp app;
    ASSERT_TRUE(StartPlain(app));
    EXPECT_TRUE(bNotice);
    EXPECT_TRUE(bDevices);
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    EXPECT_EQ(0, CloseProgram(app));
    SetEngineSeqCoreSource(nullptr);
    s_pCore = nullptr;
}

// The Options menu's command opens the devices dialog over the main window.
TEST_F(StartupDialogs, TheMidiDevicesCommandOpensTheDevicesDialog)
{
    CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
    CRegKey("Tip", TRUE).SetInt("StartUp", 0);
    RegisterSettingsMainFrameCommands();
    CZentrickApp app;
    ASSERT_TRUE(StartPlain(app));
    bool bDevices = false;
    RunStepsInLoop({[&] {
        QWidget* pDevices = VisibleTopLevel("MIDI Устройства");
        if (!pDevices)
            return;
        bDevices = true;
        QTest::keyClick(pDevices, Qt::Key_Escape);
    }});
    app.GetMainFrame()->SendMessage(WM_COMMAND, ID_OPTIONS_MIDI_DEVICES, 0);
    EXPECT_TRUE(bDevices);
    EXPECT_EQ(0, CloseProgram(app));
}

// OK in the devices dialog tells every open project that the instruments may have changed.
TEST_F(StartupDialogs, TheDevicesDialogsOkTellsTheOpenProject)
{
    struct CHintLog : CView
    {
        void OnDraw(CDC*) override {}
        void OnUpdate(CView*, LPARAM lHint, CObject*) override { hints.push_back(static_cast<int>(lHint)); }
        std::vector<int> hints;
    };
    CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
    CRegKey("Tip", TRUE).SetInt("StartUp", 0);
    static CSeqCore* s_pCore = nullptr;
    CSeqCore core(SteppedVirtualDriverOptions(2, 0));
    s_pCore = &core;
    SetEngineSeqCoreSource([]() -> ISeqCore* { return s_pCore; });
    RegisterSettingsMainFrameCommands();
    CZentrickApp app;
    ASSERT_TRUE(StartPlain(app));
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    CHintLog log;
    pDoc->AddView(&log);
    RunStepsInLoop({[&] {
        QWidget* pDevices = VisibleTopLevel("MIDI Устройства");
        if (!pDevices)
            return;
        // The machine's own MIDI inputs may be offered: their notice goes on without one.
        RunStepsInLoop({[] {
            if (QWidget* pNotice = VisibleTopLevel("Нет выбранных MIDI вводов"))
                QTest::keyClick(pNotice, Qt::Key_Escape);
        }});
        QTest::keyClick(pDevices, Qt::Key_Return);
    }});
    app.GetMainFrame()->SendMessage(WM_COMMAND, ID_OPTIONS_MIDI_DEVICES, 0);
    pDoc->RemoveView(&log);
    EXPECT_EQ(1, std::count(log.hints.begin(), log.hints.end(), int(kHintInstruments)));
    EXPECT_EQ(0, CloseProgram(app));
    SetEngineSeqCoreSource(nullptr);
    s_pCore = nullptr;
}

// The activity indicator starts with the program as its setting asks, the Options command
// switches it and stores the choice, and the program's exit stops it.
TEST_F(StartupDialogs, TheActivityMonitorStartsWithTheProgramAndTheCommandSwitchesIt)
{
    CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
    CRegKey("Tip", TRUE).SetInt("StartUp", 0);
    CRegKey("MIDI Activity Monitor", TRUE).SetInt("Enabled", 1);
    RegisterSettingsMainFrameCommands();
    CZentrickApp app;
    ASSERT_TRUE(StartPlain(app));
    EXPECT_TRUE(IsActivityMonitorRunning());
    app.GetMainFrame()->SendMessage(WM_COMMAND, ID_OPTIONS_MIDI_ACTIVITY, 0);
    EXPECT_FALSE(IsActivityMonitorRunning());
    EXPECT_EQ(0, CRegKey("MIDI Activity Monitor", FALSE).GetInt("Enabled", -1));
    app.GetMainFrame()->SendMessage(WM_COMMAND, ID_OPTIONS_MIDI_ACTIVITY, 0);
    EXPECT_TRUE(IsActivityMonitorRunning());
    EXPECT_EQ(1, CRegKey("MIDI Activity Monitor", FALSE).GetInt("Enabled", -1));
    EXPECT_EQ(0, CloseProgram(app));
    EXPECT_FALSE(IsActivityMonitorRunning());
}

// The Options menu's audio command opens the audio options sheet over the main window, which
// holds the audio graph released while the sheet is open.
TEST_F(StartupDialogs, TheAudioOptionsCommandOpensTheAudioOptionsSheet)
{
    CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
    CRegKey("Tip", TRUE).SetInt("StartUp", 0);
    RegisterSettingsMainFrameCommands();
    CZentrickApp app;
    ASSERT_TRUE(StartPlain(app));
    bool bSheet = false;
    bool bSuspended = false;
    RunStepsInLoop({[&] {
        QWidget* pSheet = VisibleTopLevel("Опции Звука");
        if (!pSheet)
            return;
        bSheet = true;
        bSuspended = app.GetMainFrame()->IsAudioGraphSuspended();
        QTest::keyClick(pSheet, Qt::Key_Escape);
    }});
    app.GetMainFrame()->SendMessage(WM_COMMAND, ID_OPTIONS_AUDIO, 0);
    EXPECT_TRUE(bSheet);
    EXPECT_TRUE(bSuspended);
    EXPECT_FALSE(app.GetMainFrame()->IsAudioGraphSuspended());
    EXPECT_EQ(0, CloseProgram(app));
}
