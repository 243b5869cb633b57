// What other windows post to the main frame: the quick start's project file, and the quick start
// itself on demand.
#include <gtest/gtest.h>

#include <string>

#include "foundation/RegKey.h"
#include "platform/base/MessageBox.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/ui/QuickStartDlg.h"
#include "ShellUiTestSupport.h"

namespace {

// Both records are globals because the dialog hook below is a plain function pointer, and a lambda
// can become one only if it captures nothing.
int g_nQuickStartsShown = 0;
int g_nQuickStartSettingSeen = -1;

const CStartupDialogs kQuickStartOnly = {
    nullptr, nullptr, nullptr, nullptr,
    [](CWnd*, int* pnShowAgain) {
        ++g_nQuickStartsShown;
        g_nQuickStartSettingSeen = *pnShowAgain;
        *pnShowAgain = 0;
    },
};

} // namespace

TEST(MainFrameServices, APostedProjectFileOpens)
{
    InitShellUiForTesting();
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    const std::string strPath = WriteTestFile("Posted.mid", MakeMidiFileBytes());
    // The message carries a bare pointer to the path, which strPath keeps valid throughout the
    // call. SendMessage returns after the frame has handled it, so the document can be checked at
    // once.
    started.app.GetMainFrame()->SendMessage(WM_OPEN_PROJECT_FILE, 0, reinterpret_cast<LPARAM>(strPath.c_str()));
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    EXPECT_STREQ(strPath.c_str(), pDoc->GetPathName());
    EXPECT_EQ(0, started.Close());
}

TEST(MainFrameServices, TheQuickStartCommandShowsItAndKeepsItsCheckBox)
{
    InitShellUiForTesting();
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CRegKey("", TRUE, kHiveCurrentUser).SetInt(kShowQuickStartValue, 1);
    // Set only after the program has started, so a quick start shown during the start is not
    // counted.
    SetStartupDialogs(&kQuickStartOnly);
    g_nQuickStartsShown = 0;
    started.app.GetMainFrame()->SendMessage(WM_COMMAND, ID_QUICK_START, 0);
    SetStartupDialogs(nullptr);
    EXPECT_EQ(1, g_nQuickStartsShown);
    EXPECT_EQ(1, g_nQuickStartSettingSeen);
    // The fallback is 1, so a setting that was never written fails just as an unchanged one does.
    EXPECT_EQ(0, CRegKey("", FALSE, kHiveCurrentUser).GetInt(kShowQuickStartValue, 1));
    EXPECT_EQ(0, started.Close());
}
