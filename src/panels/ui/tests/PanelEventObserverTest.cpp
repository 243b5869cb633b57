// MIDI input as the panels' observer hands it to them on the user-interface thread, while their
// own actions change the set of panels it goes round.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/EngineThreads.h"
#include "foundation/ThreadMsg.h"
#include "panels/Action.h"
#include "panels/Cluster.h"
#include "panels/Panel.h"
#include "panels/Widget.h"
#include "panels/tests/PanelTestSupport.h"
#include "panels/ui/PanelEventObserver.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/UiTesting.h"

namespace {

// The application's loop hands the observer's thread messages to it, as the program's does.
class CThreadMsgApp final : public CWinApp
{
public:
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        return CThreadMsg::Dispatch(*pMsg) || CWinApp::PreTranslateMessage(pMsg);
    }
};

// A panel of one track's cluster, following its input.
std::unique_ptr<CPanel> MakeFollowingPanel(CSeq* pSeq, CRecordingHost& host)
{
    auto pPanel = std::make_unique<CPanel>(pSeq, &host);
    EXPECT_TRUE(pPanel->BuildTrackPanel({0}));
    pPanel->SetModes(0, 1);
    return pPanel;
}

}   // namespace

// A command run by the first panel closes the second panel's view, which takes its panel out
// of the set and frees it, while the input that ran the command still goes round: the second
// panel is not reached.
TEST(PanelEventObserver, APanelTakenOutWhileAnotherAppliesInputIsNotReached)
{
    InitUiForTesting();
    CThreadMsgApp app;
    CFixedPanelMetrics metrics;
    CPanelSong song({0});
    CRecordingHost firstHost;
    CRecordingHost secondHost;
    std::unique_ptr<CPanel> pFirst = MakeFollowingPanel(song.Get(), firstHost);
    std::unique_ptr<CPanel> pSecond = MakeFollowingPanel(song.Get(), secondHost);
    // Controller 20 sets "Go"; the mute button shows it and runs a command when it is on.
    auto* pCluster = static_cast<CWCluster*>(pFirst->GetRoot()->GetChild(0));
    ASSERT_EQ(kSetActionOk, pCluster->GetChild(1)->GetAction1().SetAction(kActionController, nullptr, "20", "Go", 0, 0));
    CWidget* pButton = pCluster->GetChild(0);
    pButton->SetValueSource("Go");
    ASSERT_EQ(kSetActionOk, pButton->GetAction1().SetAction(kActionCommand, nullptr, nullptr, nullptr, 32797, 0));

    CPanelEventObserver& observer = GetPanelEventObserver();
    ASSERT_TRUE(observer.AddPanel(pFirst.get()));
    ASSERT_TRUE(observer.AddPanel(pSecond.get()));
    firstHost.m_runCommand = [&](UINT) {
        observer.RemovePanel(pSecond.get());
        pSecond.reset();
    };
    std::thread([] { CMidiInputMonitor::NotifyShortMsg(0xB0 | (20 << 8) | (100 << 16)); }).join();
    PumpUiEvents();

    EXPECT_EQ(std::vector<UINT>{32797}, firstHost.m_commands);
    EXPECT_EQ(nullptr, pSecond);
    EXPECT_EQ(1, observer.GetPanelCount());
    observer.RemovePanel(pFirst.get());
}
