#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/Variable.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"
#include "panels/tests/PanelTestSupport.h"

namespace {

class WidgetTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(0, CDependent::GetQueueLength()); }

    // A widget of the kind under the root, with range a..b and value v.
    CWidget* Make(int nKind, int a = 0, int b = 127, int nValue = 0)
    {
        CWidget* pWidget = CreateWidget(nKind, &m_panel, m_panel.GetRoot());
        pWidget->GetControl()->SetRange(a, b, a, FALSE);
        pWidget->SetValue(nValue, FALSE, nullptr, TRUE);
        return pWidget;
    }

    CFixedPanelMetrics m_metrics;
    CRecordingHost m_host;
    CPanelSong m_song{0, 1, 2, 299};
    CPanel m_panel{m_song.Get(), &m_host};
};

struct CClampCase
{
    const char* szName;
    int a, b, nValue, nStored;
};

TEST_F(WidgetTest, SetValueClampsToTheRangeGivenEitherWayRound)
{
    const CClampCase kCases[] = {
        {"inside", 0, 127, 64, 64},
        {"above the larger end", 0, 127, 300, 127},
        {"below the smaller end", 0, 127, -5, 0},
        {"ends reversed, above", 127, 0, 300, 127},
        {"ends reversed, below", 127, 0, -5, 0},
        {"negative range", -10, -20, 0, -10},
        {"whole 32-bit range", INT_MIN, INT_MAX, INT_MAX, INT_MAX},
    };
    for (const CClampCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CWidget* pWidget = Make(kControlSlider, c.a, c.b, c.a == 0 ? 1 : c.a);
        pWidget->SetValue(c.nValue, FALSE, nullptr, FALSE);
        EXPECT_EQ(c.nStored, pWidget->GetValue());
        delete pWidget;
    }
}

TEST_F(WidgetTest, TheSmallerEndGoesToActionTwoUnlessItHasNoActionOfItsOwn)
{
    CWidget* pWidget = Make(kControlButton, 127, 0, 50);
    pWidget->SetPortNumber(1);   // enabled whatever the song holds
    ASSERT_TRUE(pWidget->GetControl()->IsEnabled());
    // Action 2 "same as above": the smaller end still drives action 1.
    pWidget->SetValue(0, FALSE, nullptr, FALSE);
    EXPECT_EQ(0, pWidget->GetAction1().GetValue());
    EXPECT_TRUE(pWidget->GetAction1().IsPending());
    CDependent::ProcessUpdates(&m_panel, nullptr);

    ASSERT_EQ(kSetActionOk,
              pWidget->GetAction2().SetAction(kActionController, "1", "64", "0", 0, 0));
    pWidget->SetValue(90, FALSE, nullptr, FALSE);
    EXPECT_EQ(90, pWidget->GetAction1().GetValue());
    EXPECT_FALSE(pWidget->GetAction2().IsPending());
    CDependent::ProcessUpdates(&m_panel, nullptr);
    pWidget->SetValue(-3, FALSE, nullptr, FALSE);   // clamped to the smaller end, 0
    EXPECT_TRUE(pWidget->GetAction2().IsPending());
    EXPECT_FALSE(pWidget->GetAction1().IsPending());
    CDependent::ProcessUpdates(&m_panel, nullptr);
}

TEST_F(WidgetTest, ASingleVariableSourceTakesTheRawValue)
{
    CWidget* pWidget = Make(kControlKnob, 0, 127, 10);
    pWidget->SetValueSource("Vol");
    CVariable* pVol = m_panel.FindVariable("vol");
    ASSERT_NE(nullptr, pVol);
    EXPECT_EQ(pVol, pWidget->GetSourceVariable());
    pWidget->SetValue(500, TRUE, nullptr, FALSE);
    EXPECT_EQ(127, pWidget->GetValue());
    EXPECT_EQ(500, pVol->GetValue());

    // The variable drives the widget back through an update pass.
    pVol->SetValue(33, TRUE, nullptr, FALSE);
    EXPECT_EQ(33, pWidget->GetValue());

    // A formula source names the variable it assigns.
    pWidget->SetValueSource("Pan = 127 - Vol");
    ASSERT_NE(nullptr, pWidget->GetSourceVariable());
    EXPECT_EQ("Pan", pWidget->GetSourceVariable()->GetName());
    pWidget->SetValueSource(nullptr);
    EXPECT_EQ(nullptr, pWidget->GetValueSourceText());
    EXPECT_EQ(nullptr, m_panel.FindVariable("Pan"));
}

// A widget on controller 7 or 10 of track 3 sets the track's volume or pan while the song is at
// its start, and later only when the user moves it.
TEST_F(WidgetTest, AtSongStartOrMovedByTheUserAVolumeOrPanWidgetSetsItsTrack)
{
    CWidget* pVolume = Make(kControlSlider);
    pVolume->SetTrackNumber(3);
    ASSERT_EQ(kSetActionOk,
              pVolume->GetAction1().SetAction(kActionController, "", "7", "Vol", 0, 0));
    CWidget* pPan = Make(kControlKnob);
    pPan->SetTrackNumber(3);
    ASSERT_EQ(kSetActionOk, pPan->GetAction1().SetAction(kActionController, "", "10", "Pan", 0, 0));
    CTrack* pTrack = m_song.Track(2);
    ASSERT_NE(nullptr, pTrack);
    ASSERT_EQ(0, m_song.Get()->GetNowTicks());

    m_host.m_changedTracks.clear();
    pVolume->SetValue(100, TRUE, nullptr, FALSE);
    EXPECT_NEAR(100 / 127.0, pTrack->GetProps().GetVolume(), 1e-6);
    pPan->SetValue(96, TRUE, nullptr, FALSE);
    EXPECT_NEAR(96 / 127.0, pTrack->GetProps().GetPan(), 1e-6);
    pPan->SetValue(32, TRUE, nullptr, FALSE);
    EXPECT_NEAR(32 / 128.0, pTrack->GetProps().GetPan(), 1e-6);
    EXPECT_EQ((std::vector<int>{2, 2, 2}), m_host.m_changedTracks);

    m_song.Get()->SetNowTicks(480);
    pVolume->SetValue(20, TRUE, nullptr, FALSE);
    pPan->SetValue(64, TRUE, nullptr, FALSE);
    EXPECT_NEAR(100 / 127.0, pTrack->GetProps().GetVolume(), 1e-6);
    EXPECT_NEAR(32 / 128.0, pTrack->GetProps().GetPan(), 1e-6);
    EXPECT_EQ(3u, m_host.m_changedTracks.size());

    m_panel.SetUserMoving(TRUE);
    pVolume->SetValue(21, TRUE, nullptr, FALSE);
    m_panel.SetUserMoving(FALSE);
    EXPECT_NEAR(21 / 127.0, pTrack->GetProps().GetVolume(), 1e-6);
    EXPECT_EQ(4u, m_host.m_changedTracks.size());
}

TEST_F(WidgetTest, TrackTargetsReachBeyondTrack256)
{
    CWidget* pWidget = Make(kControlSlider);
    struct
    {
        const char* pszText;
        int nIndex;
        int nNumber;
    } const kCases[] = {
        {"300", 299, 300}, {"1", 0, 1}, {"0", 0, 1}, {"5000", 2047, 2048}, {"", -1, -1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszText);
        pWidget->SetTrackText(c.pszText);
        EXPECT_EQ(c.nIndex, pWidget->GetTrackIndex());
        EXPECT_EQ(c.nNumber, pWidget->GetTrackNumber());
    }
    pWidget->SetTrackNumber(300);
    EXPECT_EQ(m_song.Track(299), pWidget->GetTargetTrack());
    pWidget->Invalidate();
    EXPECT_TRUE(pWidget->GetControl()->IsEnabled());
    pWidget->SetTrackNumber(40);   // no such track
    pWidget->Invalidate();
    EXPECT_FALSE(pWidget->GetControl()->IsEnabled());

    // Port mode: no track, the port from its own text.
    pWidget->SetPortNumber(3);
    EXPECT_EQ(-1, pWidget->GetTrackIndex());
    EXPECT_EQ(3, pWidget->GetPort());
    EXPECT_EQ(nullptr, pWidget->GetTrackNode());
    EXPECT_NE(nullptr, pWidget->GetPortNode());
}

TEST_F(WidgetTest, ABlankTargetCompilesOnlyWhenAnActionNeedsIt)
{
    CWidget* pWidget = Make(kControlButton);
    pWidget->SetTrackText("  ");
    EXPECT_EQ(nullptr, pWidget->GetTrackNode());
    ASSERT_EQ(kSetActionOk,
              pWidget->GetAction1().SetAction(kActionController, "1", "7", "0", 0, 0));
    pWidget->SetTrackText("  ");
    // Compiled all the same: the failure leaves no node, and the widget targets no track.
    EXPECT_EQ(nullptr, pWidget->GetTrackNode());
    EXPECT_EQ(-1, pWidget->GetTrackIndex());
}

TEST_F(WidgetTest, SettingARadioMemberReturnsTheOthersToTheirRestValues)
{
    CWidget* pA = Make(kControlButton, 0, 127, 0);
    CWidget* pB = Make(kControlButton, 0, 127, 0);
    CWidget* pC = Make(kControlButton, 0, 127, 5);
    for (CWidget* p : {pA, pB, pC})
        p->SetPortNumber(1);
    // As the panel makes a radio group: the first member joins its own ring too.
    pA->JoinRadio(pA);
    pA->JoinRadio(pB);
    pA->JoinRadio(pC);
    EXPECT_EQ(3, pA->RadioSize());
    EXPECT_EQ(0, pB->GetRadioRest());
    EXPECT_EQ(5, pC->GetRadioRest());

    pB->SetValue(127, TRUE, nullptr, FALSE);
    pC->SetValue(100, TRUE, nullptr, FALSE);
    pA->SetValue(127, TRUE, nullptr, FALSE);
    EXPECT_EQ(127, pA->GetValue());
    EXPECT_EQ(0, pB->GetValue());
    EXPECT_EQ(5, pC->GetValue());

    pA->LeaveRadio(pC);
    EXPECT_EQ(2, pA->RadioSize());
    EXPECT_EQ(1, pC->RadioSize());
    delete pB;   // leaves the ring on its way
    EXPECT_EQ(1, pA->RadioSize());
}

// --- proportional groups ----------------------------------------------------------------

TEST_F(WidgetTest, GroupMembersMoveInProportionToTheirGroupRanges)
{
    CWidget* pFirst = Make(kControlSlider);
    CWidget* pSecond = Make(kControlSlider);
    for (CWidget* p : {pFirst, pSecond})
        p->SetPortNumber(1);
    pSecond->SetGroupRange(0, 63);
    pFirst->JoinGroup(pSecond, FALSE);
    EXPECT_EQ(2, pFirst->GroupSize());
    pFirst->GroupMove(100, FALSE, FALSE);
    EXPECT_EQ(100, pFirst->GetValue());
    EXPECT_EQ(49, pSecond->GetValue());   // 63 * 100 / 127, truncated

    // A zero span gives the member its low end.
    pSecond->SetGroupRange(20, 20);
    pFirst->GroupMove(10, FALSE, FALSE);
    EXPECT_EQ(20, pSecond->GetValue());
    pFirst->SetGroupRange(5, 5);
    pSecond->SetGroupRange(0, 63);
    pFirst->GroupMove(90, FALSE, TRUE);
    EXPECT_EQ(0, pSecond->GetValue());
}

TEST_F(WidgetTest, GroupArithmeticSpansTheWhole32BitRange)
{
    CWidget* pWide = Make(kControlSlider, INT_MIN, INT_MAX, 0);
    CWidget* pNarrow = Make(kControlSlider, 0, 127, 0);
    for (CWidget* p : {pWide, pNarrow})
        p->SetPortNumber(1);
    pWide->JoinGroup(pNarrow, FALSE);
    pWide->GroupMove(INT_MAX, FALSE, FALSE);
    EXPECT_EQ(127, pNarrow->GetValue());
    EXPECT_EQ(INT_MAX, pWide->GetValue());
    pWide->GroupMove(0, FALSE, FALSE);
    EXPECT_EQ(63, pNarrow->GetValue());   // 127 * 2^31 / (2^32 - 1), truncated
    EXPECT_EQ(0, pWide->GetValue());
    pNarrow->GroupMove(127, FALSE, FALSE);
    EXPECT_EQ(INT_MAX, pWide->GetValue());
}

TEST_F(WidgetTest, JoiningWithAlignmentKeepsTheValuesRelativePlace)
{
    CWidget* pLeader = Make(kControlSlider, 0, 127, 64);
    CWidget* pJoiner = Make(kControlSlider, 0, 127, 32);
    for (CWidget* p : {pLeader, pJoiner})
        p->SetPortNumber(1);
    pLeader->JoinGroup(pJoiner, TRUE);
    // high = 0 + 127 * 32 / 64 = 63, then the highs are pinned: the leader has no room above.
    EXPECT_EQ(0, pJoiner->GetGroupLow());
    EXPECT_EQ(0, pLeader->GetGroupLow());
    EXPECT_EQ(127, pLeader->GetGroupHigh());
    EXPECT_EQ(63, pJoiner->GetGroupHigh());
    pLeader->GroupMove(127, FALSE, FALSE);
    EXPECT_EQ(63, pJoiner->GetValue());

    // Joining itself gives the widget its control range.
    CWidget* pAlone = Make(kControlKnob, 10, 20, 15);
    pAlone->SetGroupRange(0, 1);
    pAlone->JoinGroup(pAlone, TRUE);
    EXPECT_EQ(10, pAlone->GetGroupLow());
    EXPECT_EQ(20, pAlone->GetGroupHigh());
}

TEST_F(WidgetTest, RepinningMovesTheMemberNearestItsEndOntoIt)
{
    CWidget* pA = Make(kControlSlider, 0, 127, 60);
    CWidget* pB = Make(kControlSlider, 0, 127, 40);
    pA->SetGroupRange(10, 110);
    pB->SetGroupRange(30, 90);
    pA->JoinGroup(pB, FALSE);
    CWidget* pC = Make(kControlSlider, 0, 127, 64);
    pC->SetGroupRange(0, 127);
    pA->JoinGroup(pC, FALSE);
    // C leaves with both ends on its control ends: the rest pin their lows, then their highs.
    // Lows: A has 10 of room, B 30, so A's low becomes 0 and B's follows:
    // 90 - (110 - 0) * (90 - 40) / (110 - 60) = -20. Highs: A has 17 of room, B 37, so A's high
    // becomes 127 and B's follows: -20 + (127 - 0) * (40 + 20) / (60 - 0) = 107.
    pA->LeaveGroup(pC, TRUE);
    EXPECT_EQ(0, pC->GetGroupLow());
    EXPECT_EQ(127, pC->GetGroupHigh());
    EXPECT_EQ(0, pA->GetGroupLow());
    EXPECT_EQ(127, pA->GetGroupHigh());
    EXPECT_EQ(-20, pB->GetGroupLow());
    EXPECT_EQ(107, pB->GetGroupHigh());
    EXPECT_EQ(2, pA->GroupSize());
    // The members still correspond: A at 60 puts B at its 40.
    pA->SetPortNumber(1);
    pB->SetPortNumber(1);
    pA->GroupMove(60, TRUE, FALSE);
    EXPECT_EQ(40, pB->GetValue());
}

TEST_F(WidgetTest, AGroupRunningAgainstEveryControlIsTurnedAround)
{
    CWidget* pA = Make(kControlSlider, 0, 127, 0);
    CWidget* pB = Make(kControlSlider, 0, 127, 0);
    pA->SetGroupRange(127, 0);
    pB->SetGroupRange(100, 20);
    pB->JoinGroup(pA, FALSE);   // the check runs on A alone, then on B's ring
    EXPECT_EQ(0, pA->GetGroupLow());
    EXPECT_EQ(127, pA->GetGroupHigh());
    EXPECT_EQ(20, pB->GetGroupLow());
    EXPECT_EQ(100, pB->GetGroupHigh());

    // A widget joining alone against its control is turned around on its own.
    CWidget* pC = Make(kControlSlider, 0, 127, 0);
    pC->SetGroupRange(127, 0);
    pA->JoinGroup(pC, FALSE);
    EXPECT_EQ(0, pC->GetGroupLow());
    // One member running the same way keeps every member as it is.
    pC->SetGroupRange(127, 0);
    pA->JoinGroup(Make(kControlSlider), FALSE);
    EXPECT_EQ(127, pC->GetGroupLow());
    EXPECT_EQ(0, pC->GetGroupHigh());
}

TEST_F(WidgetTest, LeavingAGroupRestoresTheControlRange)
{
    CWidget* pA = Make(kControlSlider, 0, 127, 0);
    CWidget* pB = Make(kControlKnob, 100, 10, 50);
    pB->SetGroupRange(40, 60);
    pA->JoinGroup(pB, FALSE);
    pA->LeaveGroup(pB, FALSE);
    EXPECT_EQ(100, pB->GetGroupLow());
    EXPECT_EQ(10, pB->GetGroupHigh());
    EXPECT_EQ(1, pA->GroupSize());
    // A widget not in the ring is left alone.
    pB->SetGroupRange(40, 60);
    pA->LeaveGroup(pB, TRUE);
    EXPECT_EQ(40, pB->GetGroupLow());
}

TEST_F(WidgetTest, IdsAreGivenOnFirstRequestAndNeverRepeat)
{
    CWidget* pA = Make(kControlLed);
    CWidget* pB = Make(kControlLed);
    const DWORD nA = pA->GetId();
    const DWORD nB = pB->GetId();
    EXPECT_NE(0u, nA);
    EXPECT_GT(nB, nA);
    EXPECT_EQ(nA, pA->GetId());
    EXPECT_EQ(pB, m_panel.GetRoot()->FindById(nB));
    EXPECT_EQ(nullptr, m_panel.GetRoot()->FindById(0));
    delete pB;
    EXPECT_GT(Make(kControlLed)->GetId(), nB);
}

TEST_F(WidgetTest, ACopyJoinsTheOriginalsRingsRightAfterIt)
{
    CWidget* pA = Make(kControlSlider, 0, 127, 10);
    CWidget* pB = Make(kControlSlider, 0, 127, 20);
    pA->JoinGroup(pB, FALSE);
    pA->JoinRadio(pB);
    pA->SetValueSource("Level");
    pA->SetTrackNumber(2);
    ASSERT_EQ(kSetActionOk, pA->GetAction1().SetAction(kActionController, "2", "7", "Level", 0, 0));

    CWidget* pCopy = pA->Clone(nullptr);
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(m_panel.GetRoot(), pCopy->GetParent());
    EXPECT_EQ(pCopy, pA->GetGroupNext());
    EXPECT_EQ(pB, pCopy->GetGroupNext());
    EXPECT_EQ(pCopy, pA->GetRadioNext());
    EXPECT_EQ(10, pCopy->GetValue());
    EXPECT_STREQ("Level", pCopy->GetValueSourceText());
    EXPECT_EQ("2", pCopy->GetTrackText());
    EXPECT_EQ(kActionController, pCopy->GetAction1().GetActionKind());
    EXPECT_EQ("Level", pCopy->GetAction1().GetData2Text());
    EXPECT_EQ(pCopy, pCopy->GetAction1().GetWidget());
    EXPECT_NE(pA->GetId(), pCopy->GetId());
}

}   // namespace
