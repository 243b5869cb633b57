// The tool bar chooser through the main frame's command: each click shows or hides its bar at
// once, the boxes without bars cannot be clicked, and the flat box changes every bar before
// the dialog closes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/RegKey.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainFrameBars.h"
#include "shell/ui/ToolbarDlg.h"
#include "shell/ui/TransportBar.h"
#include "shell/ui/resources.h"
#include "uikit/ui/FlatBar.h"
#include "ShellUiTestSupport.h"

namespace {

// Indexes for GetToolBar; they must name the same bars as the chooser's loop and metronome boxes,
// or the test watches the wrong bar.
constexpr int kLoopRow = 5;
constexpr int kMetronomeRow = 8;

bool IsChecked(CWnd* pDlg, int nID)
{
    return pDlg->SendDlgItemMessage(nID, BM_GETCHECK) == BST_CHECKED;
}

} // namespace

// The command's SendMessage returns only when the dialog closes, so the steps set up before it do
// the clicking and checking from inside the dialog's loop.
TEST(ToolbarDlg, EachClickTogglesItsBarAtOnceAndTheFlatBoxChangesEveryBar)
{
    InitShellUiForTesting();
    // Written before the program starts, so that it comes up with flat bars and the flat box has
    // something to turn off.
    CRegKey("", TRUE, kHiveCurrentUser).SetInt(kFlatToolBarsValue, 1);
    CMessageBoxScript boxes;
    CStartedApp started({"/DefaultToolBars"});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    CFlatBar* pLoop = pFrame->GetToolBar(kLoopRow);
    // The two clicks are read as hide, then show, which holds only from a visible bar.
    ASSERT_TRUE(pLoop->IsVisible());
    std::vector<bool> loopShown;
    CWnd* pDlg = nullptr;
    const auto clickLoop = [&] {
        Click(pDlg->GetDlgItem(IDC_CHOOSER_LOOP));
    };
    RunStepsInLoop({
        [&] {
            // The command hands out no dialog pointer, so the dialog is found as the parent of the
            // control with the focus; later steps reuse it.
            pDlg = CWnd::GetFocus() ? CWnd::GetFocus()->GetParent() : nullptr;
            ASSERT_NE(nullptr, pDlg);
            // The boxes start as the bars are.
            EXPECT_TRUE(IsChecked(pDlg, IDC_CHOOSER_LOOP));
            EXPECT_FALSE(IsChecked(pDlg, IDC_CHOOSER_METRONOME));
            EXPECT_FALSE(IsChecked(pDlg, IDC_CHOOSER_LARGE_TRANSPORT));
            EXPECT_TRUE(IsChecked(pDlg, IDC_CHOOSER_FLAT));
            EXPECT_FALSE(pDlg->GetDlgItem(IDC_CHOOSER_SYNC)->IsWindowEnabled());
            EXPECT_FALSE(pDlg->GetDlgItem(IDC_CHOOSER_AUTOMATION)->IsWindowEnabled());
            EXPECT_TRUE(pDlg->GetDlgItem(IDC_CHOOSER_LOOP)->IsWindowEnabled());
            clickLoop();
        },
        [&] {
            // Looks in the step after the click, with the dialog still open, so the bar changed
            // without OK.
            loopShown.push_back(pLoop->IsVisible() != FALSE);
            clickLoop();
        },
        [&] {
            loopShown.push_back(pLoop->IsVisible() != FALSE);
            Click(pDlg->GetDlgItem(IDC_CHOOSER_LARGE_TRANSPORT));
        },
        [&] {
            EXPECT_TRUE(pFrame->GetTransportBar()->IsVisible());
            Click(pDlg->GetDlgItem(IDC_CHOOSER_FLAT));
        },
        [&] {
            for (int nRow = 0; nRow < kToolBarCount; ++nRow)
                EXPECT_FALSE(pFrame->GetToolBar(nRow)->IsFlat());
            EXPECT_FALSE(pFrame->AreToolBarsFlat());
            // Ends the dialog and lets the SendMessage below return.
            Click(pDlg->GetDlgItem(IDOK));
        },
    });
    pFrame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBARS_DIALOG, 0);
    // Also fails if the steps never ran, as the list would then be empty.
    EXPECT_EQ((std::vector<bool>{false, true}), loopShown);
    EXPECT_FALSE(pFrame->GetToolBar(kMetronomeRow)->IsVisible());
    EXPECT_EQ(0, started.Close());
    // Later tests find the flat setting at 1 again, whatever this run stored.
    CRegKey("", TRUE, kHiveCurrentUser).SetInt(kFlatToolBarsValue, 1);
}
