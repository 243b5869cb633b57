// Idle work: while a song plays, the now time is followed in the project that plays and, once,
// in the active project when that is another one; while stopped, the audio graph is rebuilt
// when it asks to be.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "editing/EditGuard.h"
#include "engine/Transport.h"
#include "foundation/RegKey.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CView.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "ShellUiTestSupport.h"

TEST(AppIdle, WhilePlayingTheNowTimeFollowsThePlayingProjectAndTheActiveOneApart)
{
    InitShellUiForTesting();
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CZentrickApp& app = started.app;
    CZentrickDoc* pPlaying = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pPlaying);
    SetSingleDocMode(FALSE);
    auto* pActive = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, pActive);
    ASSERT_EQ(pActive, GetActiveProjectDoc());
    pActive->GetSeq()->SetNowTicks(100);
    CNowLog playingLog;
    CNowLog activeLog;
    pPlaying->AddView(&playingLog);
    pActive->AddView(&activeLog);

    // The first project plays a loop, so that it goes on for as long as the test needs.
    CSeq* pSeq = pPlaying->GetSeq();
    ASSERT_TRUE(PlayLooping(app, pSeq));
    for (int i = 0; i < 3; ++i)
        app.OnIdle(i);

    ASSERT_FALSE(playingLog.nows.empty());
    EXPECT_EQ(std::vector<intptr_t>{100}, activeLog.nows) << "only when it changes";

    app.StopPlayback();
    EXPECT_FALSE(CTransport::IsPlaying());
    pPlaying->RemoveView(&playingLog);
    pActive->RemoveView(&activeLog);
    EXPECT_EQ(0, started.Close());
    EXPECT_TRUE(boxes.GetCalls().empty());
}

// The audio graph asks to be rebuilt: idle work leaves it alone while the frame holds it
// suspended, while a dropout waits to be acknowledged and while an edit guard is active, and
// then rebuilds and restarts it once, between hints 28 and 29.
TEST(AppIdle, TheAudioGraphIsRebuiltOnceBetweenHints28And29WhenNothingHoldsItBack)
{
    InitShellUiForTesting();
    CMessageBoxScript boxes;
    // The status bar lights its dropout pane and leaves the dropout unacknowledged.
    CRegKey(kDropoutKey, TRUE, kHiveCurrentUser).SetInt(kShowDropoutValue, 0);
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CZentrickApp& app = started.app;
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    CMainFrame* pFrame = app.GetMainFrame();
    CAudDocument* pAudDoc = pDoc->GetSeq()->GetAudDocument();
    IAudFilterGraph* pGraph = nullptr;
    ASSERT_EQ(S_OK, pAudDoc->GetFilterGraph(&pGraph));
    struct CGraphLog : CView
    {
        void OnDraw(CDC*) override {}
        void OnUpdate(CView*, LPARAM lHint, CObject*) override
        {
            if (lHint == kHintGraphRebuilding || lHint == kHintGraphRebuilt)
                hints.push_back(static_cast<int>(lHint));
        }
        std::vector<int> hints;
    } log;
    pDoc->AddView(&log);
    pGraph->RequestRebuild();

    struct CHold
    {
        const char* pszName;
        std::function<void()> hold;
        std::function<void()> release;
    };
    std::unique_ptr<CPauseEngine> pGuard;
    const CHold kHolds[] = {
        {"the frame holds the audio graph", [&] { pFrame->m_nSuspendedHardware = 1; },
         [&] { pFrame->m_nSuspendedHardware = 0; }},
        {"a dropout is not acknowledged", [&] { pAudDoc->CountDropout(); }, [&] { pAudDoc->AcknowledgeDropouts(); }},
        {"an edit guard is active", [&] { pGuard = std::make_unique<CPauseEngine>(pDoc->GetSeq()); },
         [&] { pGuard.reset(); }},
    };
    for (const CHold& hold : kHolds) {
        SCOPED_TRACE(hold.pszName);
        hold.hold();
        log.hints.clear();
        app.OnIdle(0);
        EXPECT_TRUE(log.hints.empty());
        EXPECT_EQ(S_OK, pGraph->IsRebuildNeeded());
        hold.release();
    }

    log.hints.clear();
    app.OnIdle(0);
    app.OnIdle(1);
    EXPECT_EQ((std::vector<int>{kHintGraphRebuilding, kHintGraphRebuilt}), log.hints);
    EXPECT_EQ(S_FALSE, pGraph->IsRebuildNeeded());
    EXPECT_EQ(S_OK, pGraph->GetState()) << "restarted after the rebuild";
    EXPECT_FALSE(pDoc->IsModified());

    pGraph->Release();
    pDoc->RemoveView(&log);
    EXPECT_EQ(0, started.Close());
    EXPECT_TRUE(boxes.GetCalls().empty());
}
