// While a modal dialog waits over the main frame, the application's idle work does not run;
// the frame's enter-idle handling keeps the playing project's now time followed instead.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Transport.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CView.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "ShellUiTestSupport.h"

namespace {

CDialogTemplate MakeWaitTemplate()
{
    CDialogTemplate tpl;
    tpl.strCaption = "Ждём";
    tpl.dwStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION;
    tpl.rect = {0, 0, 100, 40};
    return tpl;
}

} // namespace

TEST(EnterIdle, AModalDialogOverTheMainFrameStillGivesThePlayingProjectItsNowTime)
{
    InitShellUiForTesting();
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CZentrickApp& app = started.app;
    CZentrickDoc* pProject = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pProject);
    CMainFrame* pFrame = app.GetMainFrame();
    CNowLog log;
    pProject->AddView(&log);

    // Stopped: the frame hears that the dialog's queue ran dry and sends nothing.
    pFrame->SendMessage(WM_ENTERIDLE, MSGF_DIALOGBOX, 0);
    EXPECT_TRUE(log.nows.empty());

    // Playing a loop, so that it goes on for as long as the test needs.
    CSeq* pSeq = pProject->GetSeq();
    ASSERT_TRUE(PlayLooping(app, pSeq));

    const CDialogTemplate tpl = MakeWaitTemplate();
    CDialog dlg;
    ASSERT_TRUE(dlg.InitModalIndirect(&tpl, pFrame));
    log.pDlg = &dlg;
    EXPECT_EQ(IDOK, dlg.DoModal()) << "ended by the first now-time hint";
    ASSERT_EQ(1u, log.nows.size());
    EXPECT_TRUE(app.m_bPlaying);

    log.pDlg = nullptr;
    app.StopPlayback();
    pProject->RemoveView(&log);
    EXPECT_EQ(0, started.Close());
    EXPECT_TRUE(boxes.GetCalls().empty());
}
