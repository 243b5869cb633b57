// The interpreter inside the started program: its boxes are the application's warning boxes,
// Escape comes from the window layer's key state, and menu keywords reach the main window.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/base/MessageBox.h"
#include "platform/ui/CWnd.h"
#include "script/ZelInterpreter.h"
#include "script/resources.h"
#include "script/ui/ZelAppHost.h"
#include "shell/ui/tests/ShellUiTestSupport.h"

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
