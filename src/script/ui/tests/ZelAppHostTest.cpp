// The interpreter inside the started program: its boxes are the application's warning boxes,
// Escape comes from the window layer's key state, and menu keywords reach the main window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <set>
#include <string>
#include <vector>

#include "platform/base/MessageBox.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/tests/DialogSteps.h"
#include "script/ZelKeywords.h"
#include "script/ZelInterpreter.h"
#include "script/resources.h"
#include "script/ui/ZelAppHost.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/DdeServer.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "uikit/ui/resources.h"

namespace {

class ZelAppHost : public ::testing::Test
{
protected:
    ZelAppHost()
    {
        InitShellUiForTesting();
        RegisterScriptResources();
        CZelInterpreter::Get().LoadSettings();
        SetZelHost(&m_host);
    }
    ~ZelAppHost() override { SetZelHost(nullptr); }

    // Runs a script that never ends of itself on pDoc; its result text.
    static std::string RunEndlessScript(CBaseDocument* pDoc)
    {
        char szResult[64] = {};
        EXPECT_EQ(1, RunZelText(pDoc, "(do (int v 0) (while 1 (++ v)))", szResult, sizeof szResult, nullptr, nullptr));
        return szResult;
    }

    CZelAppHost m_host;
};

}  // namespace

TEST_F(ZelAppHost, ScriptErrorsShowInTheApplicationsWarningBox)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMessageBoxScript boxes;
    EXPECT_EQ(1, RunZelText(nullptr, "(error \"stop\")", nullptr, 0, nullptr, nullptr));
    const std::vector<CMessageBoxCall> calls = boxes.GetCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("\"stop\"", calls[0].strText);
    EXPECT_EQ(MB_ICONEXCLAMATION, calls[0].nType & MB_ICONMASK);
}

TEST_F(ZelAppHost, EscapeIsReadFromTheKeyState)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CZelAppHost host;
    QWidget* pWidget = started.app.GetMainFrame()->GetSafeWidget();
    EXPECT_FALSE(host.IsEscapeDown());
    QTest::keyPress(pWidget, Qt::Key_Escape);
    EXPECT_TRUE(host.IsEscapeDown());
    QTest::keyRelease(pWidget, Qt::Key_Escape);
    EXPECT_FALSE(host.IsEscapeDown());
}

// A script holds the user-interface thread, yet an Escape pressed and let go while it runs ends
// it, and meanwhile the bus hears "Busy" and the script's project refuses to close.
TEST_F(ZelAppHost, AnEscapeWhileAnEndlessScriptRunsEndsIt)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CStartedProjectParts project = started.Project();
    ASSERT_NE(nullptr, project.pDoc);
    StartZelInterpreter();
    std::string strStatus;
    BOOL bClosed = TRUE;
    QTimer::singleShot(0, [&] {
        AnswerDdeRequest("Status", "TEXT", strStatus);
        bClosed = project.pDoc->CanCloseFrame(project.pFrame);
        QWidget* pWidget = started.app.GetMainFrame()->GetSafeWidget();
        // Both go in the queue at once, as a quick press reaches a busy program.
        QCoreApplication::postEvent(pWidget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(pWidget, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    });
    CMessageBoxScript boxes({IDOK, IDOK});
    EXPECT_EQ("#ERROR#", RunEndlessScript(project.pDoc));
    EXPECT_EQ("Busy", strStatus);
    EXPECT_FALSE(bClosed);
    const std::vector<CMessageBoxCall> calls = boxes.GetCalls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("", calls[0].strText);
    EXPECT_EQ("ZEL Error 022:\n  User pressed Cancel", calls[1].strText);
    strStatus.clear();
    AnswerDdeRequest("Status", "TEXT", strStatus);
    EXPECT_EQ("Ready", strStatus);
}

// Closing the program while a script runs stops the script without a box, and the program
// closes once it has ended.
TEST_F(ZelAppHost, ClosingTheProgramStopsARunningScript)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    StartZelInterpreter();
    QTimer::singleShot(0, [&] { started.app.GetMainFrame()->PostMessage(WM_CLOSE, 0, 0); });
    CMessageBoxScript boxes;
    EXPECT_EQ("#ERROR#", RunEndlessScript(GetActiveProjectDoc()));
    EXPECT_TRUE(boxes.GetCalls().empty());
    started.bClosed = true;
    EXPECT_EQ(0, started.app.Run()) << "the close goes on after the script";
}

// While a modal dialog disables the main window, menu keywords are refused.
TEST_F(ZelAppHost, MenuKeywordsWaitForAnEnabledMainWindow)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CZelAppHost host;
    EXPECT_TRUE(host.IsMainWindowEnabled());
    started.app.GetMainFrame()->EnableWindow(FALSE);
    EXPECT_FALSE(host.IsMainWindowEnabled());
    CMessageBoxScript boxes;
    RunZelText(nullptr, "(FileSave)", nullptr, 0, nullptr, nullptr);
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ("ZEL Error 024:\n  Command is disabled on the menu\nFileSave",
              boxes.GetCalls()[0].strText);
    started.app.GetMainFrame()->EnableWindow(TRUE);
}

// The prompts through the program's one-property dialog: a time shows in the song's meter and
// the entered value comes back; Cancel ends the run.
TEST_F(ZelAppHost, PromptsAskThroughTheOnePropertyDialog)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CStartedProjectParts project = started.Project();
    ASSERT_NE(nullptr, project.pDoc);
    StartZelInterpreter();
    CString strShown;
    CString strLabel;
    RunStepsInLoop({[&] {
        CWnd* pDlg = FindShownWindow("ZEL");
        ASSERT_NE(nullptr, pDlg);
        strShown = ItemText(pDlg, IDC_SINGLE_PROP_EDIT);
        pDlg->SetDlgItemText(IDC_SINGLE_PROP_EDIT, "3:1:0");
        Click(pDlg->GetDlgItem(IDOK));
    }});
    char szResult[64] = {};
    CMessageBoxScript boxes;
    RunZelText(project.pDoc, "(do (dword t 3840) (getTime t \"When\") t)", szResult, sizeof szResult, nullptr, nullptr);
    EXPECT_EQ("2:01:000", std::string(strShown));
    EXPECT_STREQ("7680 ", szResult);
    EXPECT_TRUE(boxes.GetCalls().empty());

    RunStepsInLoop({[&] {
        CWnd* pDlg = FindShownWindow("ZEL");
        ASSERT_NE(nullptr, pDlg);
        Click(pDlg->GetDlgItem(IDCANCEL));
    }});
    RunZelText(project.pDoc, "(do (int n 3) (getInt n \"How many\" 0 10))", nullptr, 0, nullptr, nullptr);
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ("ZEL Error 022:\n  User pressed Cancel", boxes.GetCalls()[0].strText);
}

// pause asks in the application's message box; beep and message reach the window layer.
TEST_F(ZelAppHost, PauseBeepAndMessageReachTheWindows)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CStartedProjectParts project = started.Project();
    StartZelInterpreter();
    CMessageBoxScript boxes({IDOK, IDCANCEL});
    const int nBeeps = GetMessageBeepCount();
    RunZelText(project.pDoc, "(do (pause \"Go on?\") (beep) (message \"Working\") (pause \"Again?\"))", nullptr, 0,
               nullptr, nullptr);
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    const std::vector<CMessageBoxCall> calls = boxes.GetCalls();
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ("Go on?", calls[0].strText);
    EXPECT_EQ(MB_OKCANCEL | MB_ICONINFORMATION, calls[0].nType & (MB_TYPEMASK | MB_ICONMASK));
    EXPECT_EQ("ZEL Error 022:\n  User pressed Cancel", calls[2].strText);
}

// While a script waits the windows go on, and a script asked for meanwhile finds the
// interpreter running and is refused.
TEST_F(ZelAppHost, ScriptsAskedForDuringADelayAreRefused)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CStartedProjectParts project = started.Project();
    ASSERT_NE(nullptr, project.pDoc);
    StartZelInterpreter();
    int nInner = -1;
    // Due at once: it fires at the delay's first look at the windows, however busy the machine.
    QTimer::singleShot(0, [&] { nInner = ExecuteDdeText("(+ 1 1)"); });
    char szResult[64] = {};
    RunZelText(project.pDoc, "(do (delay 300) 7)", szResult, sizeof szResult, nullptr, nullptr);
    EXPECT_EQ(kDdeBusy, nInner);
    EXPECT_STREQ("7 ", szResult);
}
