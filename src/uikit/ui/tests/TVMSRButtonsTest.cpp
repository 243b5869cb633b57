// The mute, solo and record-arm buttons on a host strip over a real song: what presses, double
// clicks and keys do to the track, the refused arm while playing, the mute automation (its armed
// value and marker), the tips, the lit pictures, and values posted from another thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "automation/DeferredNotify.h"
#include "automation/tests/StripTestHost.h"
#include "editing/EditGuard.h"
#include "editing/tests/UndoDataFakes.h"
#include "engine/SeqAudBridge.h"
#include "foundation/ThreadMsg.h"
#include "foundation/resources.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/MessageQueue.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ui/OffscreenDC.h"
#include "uikit/ui/StripControlDrawing.h"
#include "uikit/ui/TVMSRButtons.h"
#include "uikit/ui/resources.h"

namespace {

// A host that counts the arm state a track strip would keep.
class CArmCountingHost final : public CTestStripHost
{
public:
    // Every call adds an entry, so the size of the list is the number of times an arm state was
    // written, even when the same value comes twice.
    void SetRecordArmed(int nArmed, bool) override { armed.push_back(nArmed); }
    std::vector<int> armed;
};

constexpr COLORREF kYellow = RGB(255, 255, 0);

// Does the work of the message loop: values posted by other threads wait in this thread's queue
// until this hands them to CThreadMsg. It must run on the thread that owns the buttons.
void ServePostedButtonValues()
{
    PumpWaitingMessages([](const MSG& msg) { CThreadMsg::Dispatch(msg); });
}

class TVMSRButtons : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterFoundationResources();
        RegisterUikitUiResources();
        InstallStripControlDrawing();
        InstallSeqAudBridge();
        SetEditTransport(&m_transport);
        m_pSeq = CSeq::Create();
        ASSERT_NE(nullptr, m_pSeq);
        m_pTrack = CTrack::Create(m_pSeq, 0, -1);
        ASSERT_NE(nullptr, m_pTrack);
        // The host points the buttons at track 0 of this song, the same track the tests read
        // through m_pTrack.
        m_host.SetSeq(m_pSeq);
        m_host.nObject = 0;
    }
    void TearDown() override
    {
        // Cleared before the song is destroyed and before m_transport, a member, goes away, so
        // that no global pointer to it is left.
        SetEditTransport(nullptr);
        CSeq::Destroy(m_pSeq);
        SetTVControlResourceHooks({});
    }
    // Bit 0 of the track's flags is the manual mute; the mute automation is held apart from it, in
    // the button's ghost.
    bool Muted() { return (m_pTrack->GetProps().GetFlags() & 1) != 0; }
    static std::string Tip(const CTVControl& control)
    {
        CString str;
        control.GetToolTipText(&str);
        return str.c_str();
    }
    // The button drawn at (2, 2) on white.
    struct CPicture
    {
        COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
        COffscreenDC dc;
    };
    static std::unique_ptr<CPicture> Paint(CTVControl& control)
    {
        auto pPicture = std::make_unique<CPicture>();
        // A 16 by 14 button at (2, 2) ends at (18, 16), so it fits on the 24 by 20 canvas with
        // white around it.
        EXPECT_TRUE(pPicture->dc.PrepareBitmap(nullptr, 24, 20));
        pPicture->dc.FillSolidRect(0, 0, 24, 20, RGB(255, 255, 255));
        control.Draw(&pPicture->dc);
        return pPicture;
    }

    CWinApp m_app;
    CRecordingTransport m_transport;
    CArmCountingHost m_host;
    CSeq* m_pSeq = nullptr;
    CTrack* m_pTrack = nullptr;
};

}  // namespace

TEST_F(TVMSRButtons, AClickOnMuteMutesTheTrackTellsTheViewsAndLightsThePicture)
{
    CTVMuteButton mute(&m_host, 2, 2, 10, 10);
    // The constructor was given 10 and 10, yet the button is 16 by 14, so tests must take
    // positions from GetRect and not from the arguments.
    EXPECT_EQ(16, mute.GetRect().right - mute.GetRect().left);
    EXPECT_EQ(14, mute.GetRect().bottom - mute.GetRect().top);
    // This point lies two pixels in from the button's corner, on its face. It is sampled before
    // and after the click, so the test can tell a lit face from one that was yellow from the
    // start.
    const COLORREF offFace = Paint(mute)->At(4, 4);

    mute.OnButtonDown(0, 5, 5);
    mute.OnButtonUp(0, 5, 5);
    EXPECT_TRUE(Muted());
    // One click must send one hint, naming track 0.
    ASSERT_EQ(1u, m_host.hints.size());
    EXPECT_EQ(6, m_host.hints[0].nHint);
    EXPECT_EQ(0, m_host.hints[0].nObject);
    EXPECT_TRUE(mute.IsLit());
    const COLORREF onFace = Paint(mute)->At(4, 4);
    EXPECT_EQ(kYellow, onFace);
    EXPECT_NE(offFace, onFace);

    // A double click toggles on the press and again on the double click.
    mute.OnButtonDown(0, 5, 5);
    mute.OnButtonUp(0, 5, 5);
    mute.OnDoubleClick(0, 5, 5);
    mute.OnButtonUp(0, 5, 5);
    // The track was muted before this sequence: the press unmutes it and the double click mutes it
    // again. If the double click were ignored, the track would end unmuted.
    EXPECT_TRUE(Muted());
    EXPECT_FALSE(mute.IsTracking());
}

TEST_F(TVMSRButtons, EnterAndF2ToggleAFocusedButtonOtherKeysDoNot)
{
    struct CKeyCase
    {
        UINT nKey;
        bool bToggles;
    };
    const CKeyCase kCases[] = {{VK_RETURN, true}, {113, true}, {VK_ADD, false}, {VK_SUBTRACT, false},
                               {187, false},      {189, false}};
    for (const CKeyCase& c : kCases) {
        CTVMSRButton solo(&m_host, CTVMSRButton::kSolo, 0, 0, 1, 1);
        // Every key starts from solo off. Without this Enter would leave solo on, F2 would then
        // switch it off, and the check would fail although the key had worked.
        m_pTrack->GetProps().SetSolo(FALSE);
        solo.OnKeyDown(c.nKey, 1, 0);
        EXPECT_EQ(c.bToggles, m_pTrack->GetProps().IsSolo() != 0) << c.nKey;
    }
}

TEST_F(TVMSRButtons, ArmIsRefusedWhileTheSongPlays)
{
    CTVMSRButton arm(&m_host, CTVMSRButton::kArm, 0, 0, 1, 1);
    m_transport.m_bPlaying = true;
    // Toggle returns 0 when refused and 1 when it acts.
    EXPECT_EQ(0, arm.Toggle());
    EXPECT_FALSE(m_pTrack->GetProps().GetRecordArm());
    m_transport.m_bPlaying = false;
    EXPECT_EQ(1, arm.Toggle());
    EXPECT_TRUE(m_pTrack->GetProps().GetRecordArm());
    // One entry from two attempts: the refused one did not reach the host.
    EXPECT_EQ(std::vector<int>{1}, m_host.armed);
    EXPECT_TRUE(arm.IsLit());
}

TEST_F(TVMSRButtons, SettingTheCurrentValueWritesNoFlag)
{
    CTVMSRButton arm(&m_host, CTVMSRButton::kArm, 0, 0, 1, 1);
    arm.SetValue(1.0, kFromUser);
    // The repaint count is taken after the first change, so the comparison below covers just the
    // repeated value.
    const int nRepaints = m_host.nWholeRepaints;
    ASSERT_EQ(1u, m_host.armed.size());
    arm.SetValue(1.0, kFromUser);
    EXPECT_EQ(1u, m_host.armed.size());
    EXPECT_EQ(nRepaints, m_host.nWholeRepaints);
}

TEST_F(TVMSRButtons, TheMuteButtonShowsTheTrackBitUnlessItsAutomationIsArmed)
{
    CTVMuteButton mute(&m_host, 0, 0, 1, 1);
    m_pTrack->SetMute(TRUE);
    // Nothing refreshes the button between these steps: while unarmed, GetValue follows the
    // track's own bit.
    EXPECT_EQ(1.0, mute.GetValue());
    m_pTrack->SetMute(FALSE);
    EXPECT_EQ(0.0, mute.GetValue());

    mute.SetArmed(true, kFromParameter, false);
    EXPECT_TRUE(mute.IsArmed());
    // Arming the button arms its ghost, which holds the automated value.
    EXPECT_TRUE(mute.GetGhost()->IsArmed());
    mute.SetValue(1.0, kFromUser);
    EXPECT_TRUE(Muted());
    // Armed, the toggle also went into the ghost.
    EXPECT_EQ(1.0, mute.GetGhost()->GetValue());
    m_pTrack->SetMute(FALSE);
    // The track was unmuted behind the button's back, and the value stays 1.0 because an armed
    // button answers from the ghost.
    EXPECT_EQ(1.0, mute.GetValue());
}

TEST_F(TVMSRButtons, TheMarkerShowsExactlyWhileTheGhostIsOn)
{
    // 0.49 and 0.5 sit on either side of the threshold; 0.5 itself counts as on.
    const double kValues[] = {0.0, 0.49, 0.5, 1.0};
    for (double dValue : kValues) {
        CTVMuteButton mute(&m_host, 2, 2, 3, 3);
        // The ghost is set directly and the track is left unmuted, so the marker depends on the
        // automation and not on the manual mute.
        mute.GetGhost()->SetValue(dValue, kFromUser);
        const RECT marker = mute.GetMarkerRect();
        EXPECT_EQ(4, marker.right - marker.left);
        EXPECT_EQ(5, marker.bottom - marker.top);
        auto pPicture = Paint(mute);
        const bool bShown = dValue >= 0.5;
        // The marker is 4 by 5 with a black border one pixel wide. Right and bottom are exclusive,
        // hence the - 1 for the last corner. That leaves a yellow inside of 2 by 3, sampled at its
        // opposite corners, offsets (1, 1) and (2, 3).
        EXPECT_EQ(bShown, pPicture->At(marker.left, marker.top) == RGB(0, 0, 0)) << dValue;
        EXPECT_EQ(bShown, pPicture->At(marker.right - 1, marker.bottom - 1) == RGB(0, 0, 0)) << dValue;
        EXPECT_EQ(bShown, pPicture->At(marker.left + 1, marker.top + 1) == kYellow) << dValue;
        EXPECT_EQ(bShown, pPicture->At(marker.left + 2, marker.top + 3) == kYellow) << dValue;
    }
}

TEST_F(TVMSRButtons, TheTipsNameTheStates)
{
    CTVMSRButton solo(&m_host, CTVMSRButton::kSolo, 0, 0, 1, 1);
    solo.SetValue(0.0, kFromUser);
    EXPECT_EQ("Соло: Вне", Tip(solo));
    solo.SetValue(1.0, kFromUser);
    EXPECT_EQ("Соло: В", Tip(solo));
    CTVMSRButton arm(&m_host, CTVMSRButton::kArm, 0, 0, 1, 1);
    arm.SetValue(1.0, kFromUser);
    EXPECT_EQ("Запись: В", Tip(arm));

    CTVMuteButton mute(&m_host, 0, 0, 1, 1);
    // The mute tip joins two states, the manual one from the track bit and the automatic one from
    // the ghost. Each is turned on below through its own source.
    EXPECT_EQ("Ручной подавление: Вне Авто подавление: Вне", Tip(mute));
    m_pTrack->SetMute(TRUE);
    mute.GetGhost()->SetValue(1.0, kFromUser);
    EXPECT_EQ("Ручной подавление: В Авто подавление: В", Tip(mute));
    m_pTrack->GetProps().SetArchived(TRUE);
    // Being archived replaces the whole tip, although both mutes are still on.
    EXPECT_EQ("Archive", Tip(mute));
    // An archived track's mute is not toggled.
    m_host.hints.clear();
    // The track was already muted, so a toggle that got through would unmute it and send a hint;
    // neither may happen.
    mute.Toggle();
    EXPECT_TRUE(Muted());
    EXPECT_TRUE(m_host.hints.empty());
}

TEST_F(TVMSRButtons, PicturesAreSharedByTheLiveButtons)
{
    const int nBefore = CTVMSRButton::GetButtonCount();
    // The checks on the pictures make sense only if no button is alive at the start.
    ASSERT_EQ(0, nBefore);
    EXPECT_FALSE(CTVMSRButton::HasSharedPictures());
    {
        CTVMuteButton mute(&m_host, 0, 0, 1, 1);
        CTVMSRButton solo(&m_host, CTVMSRButton::kSolo, 0, 0, 1, 1);
        // Mute and solo buttons are counted together, since the mute button is one of the same
        // class's buttons.
        EXPECT_EQ(2, CTVMSRButton::GetButtonCount());
        EXPECT_TRUE(CTVMSRButton::HasSharedPictures());
    }
    EXPECT_FALSE(CTVMSRButton::HasSharedPictures());
}

// Values posted by another thread change the track only when served here; those for a button
// deleted meanwhile are dropped.
TEST_F(TVMSRButtons, ValuesFromAnotherThreadReachTheTrackOnlyOnThisThread)
{
    auto pSolo = std::make_unique<CTVMSRButton>(&m_host, CTVMSRButton::kSolo, 0, 0, 1, 1);
    // The cast selects the one-argument SetValue of CWidgetAdvise, the way in for other threads.
    std::thread worker([&] { static_cast<CWidgetAdvise*>(pSolo.get())->SetValue(1.0f); });
    worker.join();
    // The worker has finished, so its value is already posted; the track must not have it until
    // this thread serves the queue.
    EXPECT_FALSE(m_pTrack->GetProps().IsSolo());
    ServePostedButtonValues();
    EXPECT_TRUE(m_pTrack->GetProps().IsSolo());

    CTVMSRButton* pRaw = pSolo.get();
    std::thread poster([pRaw] {
        for (int i = 0; i < 200; ++i)
            static_cast<CWidgetAdvise*>(pRaw)->SetValue(i % 2 ? 1.0f : 0.0f);
    });
    // The thread is joined before the button is deleted, so pRaw stays valid for all 200 calls.
    // What outlives the button is the posted values, and serving them must not touch it.
    poster.join();
    pSolo.reset();
    const bool bSoloBefore = m_pTrack->GetProps().IsSolo() != 0;
    ServePostedButtonValues();
    EXPECT_EQ(bSoloBefore, m_pTrack->GetProps().IsSolo() != 0);
    // Dropped values must leave the pending list as well, not just be ignored.
    EXPECT_EQ(0, CDeferredNotify::Get().GetPendingCount());
}
