// The hardware state follows the active project after three quiet seconds, at once when a
// project plays, and the frame releases and takes back the MIDI outputs and the audio graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QTest>

#include "engine/MidiOutDev.h"
#include "engine/MidiThru.h"
#include "engine/MidiPort.h"
#include "engine/Transport.h"
#include "foundation/RegKey.h"
#include "model/Seq.h"
#include "model/SysxBank.h"
#include "model/SeqRecords.h"
#include "model/Track.h"
#include "model/TempoMap.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/base/MessageBox.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/ui/CView.h"
#include "platform/ui/UiClock.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/HardwareState.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainFrameCommands.h"
#include "shell/ui/StartPlayAdvise.h"
#include "shell/ui/SysxAutoSend.h"
#include "shell/ui/SysxSend.h"
#include "shell/ui/AppProgress.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "ShellUiTestSupport.h"
#include "WorkFileBytes.h"

namespace {

// Notes the hardware and audio-graph hints its project sends.
struct CHardwareHintLog : CView
{
    // CView requires a drawing method; the log is never shown, so there is nothing to draw.
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject*) override
    {
        // Other hints are dropped, so a test can compare the whole recorded sequence without
        // knowing what else a project broadcasts.
        if (lHint == kHintHardwareState || lHint == kHintGraphRebuilding || lHint == kHintGraphRebuilt)
            hints.push_back(static_cast<int>(lHint));
    }
    int Count(int nHint) const { return static_cast<int>(std::count(hints.begin(), hints.end(), nHint)); }
    std::vector<int> hints;
};

// Runs the program with two projects: A is the one from the start, B is opened afterwards, and
// each has a hint log attached as a view. Time moves only when a test advances the clock, so
// delays can be checked to the millisecond. A test that closes a project has to keep m_pA and m_pB
// valid or null, because TearDown uses both.
class HardwareState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        // Installed before the program starts, so the program's timers run on test time from the
        // beginning. TearDown removes the two in the opposite order.
        m_pClock = std::make_unique<CTestClock>();
        m_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
        ASSERT_TRUE(m_pStarted->bStarted);
        // Two projects open side by side (the start read the one-project setting).
        SuspendSingleDocMode(TRUE);
        m_pFrame = m_pStarted->app.GetMainFrame();
        // No Ctrl held over from an earlier test's key presses: it would postpone every switch.
        QTest::keyRelease(m_pFrame->GetSafeWidget(), Qt::Key_Control);
        m_pA = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pA);
        m_pB = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(nullptr));
        ASSERT_NE(nullptr, m_pB);
        m_pA->AddView(&m_logA);
        m_pB->AddView(&m_logB);
    }
    void TearDown() override
    {
        // The logs are members of the fixture, not windows of the program. They are detached
        // before the projects close, so no closing project still refers to them.
        if (m_pA)
            m_pA->RemoveView(&m_logA);
        if (m_pB)
            m_pB->RemoveView(&m_logB);
        EXPECT_EQ(0, m_pStarted->Close());
        m_pStarted.reset();
        m_pClock.reset();
        SuspendSingleDocMode(FALSE);
    }
    // The port of the virtual driver's first output, added to the program's outputs.
    static int AddVirtualOutput()
    {
        // A new port is appended behind the existing ones, so its index is the count minus 1.
        EXPECT_TRUE(AddOutputPort("Virtual MIDI Out 1"));
        return GetHardwareOutPortCount() - 1;
    }
    void Activate(CZentrickDoc* pDoc)
    {
        // The hint logs are views of the project too but have no frame. The loop passes over them
        // until it finds a view sitting in a child window that can be activated.
        POSITION pos = pDoc->GetFirstViewPosition();
        CView* pView = pDoc->GetNextView(pos);
        while (pView && !pView->GetParentFrame())
            pView = pDoc->GetNextView(pos);
        ASSERT_NE(nullptr, pView);
        static_cast<CMDIChildWnd*>(pView->GetParentFrame())->MDIActivate();
        ASSERT_EQ(pDoc, GetActiveProjectDoc());
    }

    CMessageBoxScript m_boxes;
    std::unique_ptr<CTestClock> m_pClock;
    std::unique_ptr<CStartedApp> m_pStarted;
    CMainFrame* m_pFrame = nullptr;
    CZentrickDoc* m_pA = nullptr;
    CZentrickDoc* m_pB = nullptr;
    CHardwareHintLog m_logA;
    CHardwareHintLog m_logB;
};

// The switch falls due 3500 ms after an activation, written here as 500 + 3000. Returning to A
// within that time has to cancel B's waiting switch altogether, so that even 6000 ms later neither
// project has received a hardware hint.
TEST_F(HardwareState, FollowsTheActiveProjectAfterThreeQuietSecondsAndNeverOnAQuickReturn)
{
    Activate(m_pA);
    m_pClock->Advance(500 + 3000);
    ASSERT_EQ(m_pA, GetHardwareStateProject());
    EXPECT_EQ(m_pA->GetSeq(), CTransport::GetPlaySequence());
    // Drops the hint from A's own switch, so that the counts below cover the quick change alone.
    m_logA.hints.clear();

    // B for a second, then A again: the switch waiting for B is dropped.
    Activate(m_pB);
    m_pClock->Advance(1000);
    Activate(m_pA);
    m_pClock->Advance(6000);
    EXPECT_EQ(m_pA, GetHardwareStateProject());
    EXPECT_EQ(0, m_logA.Count(kHintHardwareState));
    EXPECT_EQ(0, m_logB.Count(kHintHardwareState));

    // B for long enough takes it, with hint 27 to B.
    Activate(m_pB);
    m_pClock->Advance(500);
    // Stops at 3499 ms, one millisecond before the switch is due, so the next step pins down the
    // exact moment.
    m_pClock->Advance(2999);
    EXPECT_EQ(m_pA, GetHardwareStateProject());
    m_pClock->Advance(1);
    EXPECT_EQ(m_pB, GetHardwareStateProject());
    EXPECT_EQ(m_pB->GetSeq(), CTransport::GetPlaySequence());
    EXPECT_EQ(1, m_logB.Count(kHintHardwareState));
}

// Each case begins one kind of busy state after activating the other project, lets the due time
// pass, then ends the state and times the next attempt. All four must hold the switch back without
// losing it.
TEST_F(HardwareState, ABusyUserPostponesTheSwitchInOneSecondSteps)
{
    struct CBusy
    {
        const char* pszWhat;
        std::function<void(CMainFrame*)> begin;
        std::function<void(CMainFrame*)> end;
    };
    const CBusy cases[] = {
        {"a disabled main window", [](CMainFrame* p) { p->EnableWindow(FALSE); },
         [](CMainFrame* p) { p->EnableWindow(TRUE); }},
        {"a captured mouse", [](CMainFrame* p) { p->SetCapture(); }, [](CMainFrame*) { ::ReleaseCapture(); }},
        {"a released audio graph", [](CMainFrame* p) { p->SuspendHardware(kHardwareAudioGraph); },
         [](CMainFrame* p) { p->ResumeHardware(kHardwareAudioGraph); }},
        {"a held Ctrl", [](CMainFrame* p) { QTest::keyPress(p->GetSafeWidget(), Qt::Key_Control); },
         [](CMainFrame* p) { QTest::keyRelease(p->GetSafeWidget(), Qt::Key_Control); }},
    };
    CZentrickDoc* pOther = m_pB;
    for (const CBusy& busy : cases) {
        SCOPED_TRACE(busy.pszWhat);
        // The holder changes with each case that completes, so the project to activate is chosen
        // as the one that does not hold the hardware. Otherwise no switch would be pending.
        CZentrickDoc* pHolder = GetHardwareStateProject();
        pOther = pHolder == m_pB ? m_pA : m_pB;
        Activate(pOther);
        busy.begin(m_pFrame);
        // Attempts come at 3500 ms and then each second, so the last blocked one falls at 8500 ms,
        // exactly where this wait ends. The next is due at 9500, which is why 999 ms more change
        // nothing and 1 ms after that does.
        m_pClock->Advance(500 + 3000 + 5000);
        EXPECT_NE(pOther, GetHardwareStateProject());
        busy.end(m_pFrame);
        m_pClock->Advance(999);
        EXPECT_NE(pOther, GetHardwareStateProject());
        m_pClock->Advance(1);
        EXPECT_EQ(pOther, GetHardwareStateProject());
    }
}

// Starting playback does not wait for the quiet time: A gets the hardware with no clock advance in
// between. While it plays, neither B's activation nor a direct request may take the hardware away.
TEST_F(HardwareState, PlaybackTakesTheHardwareAtOnceAndHoldsItWhilePlaying)
{
    Activate(m_pB);
    m_pClock->Advance(500 + 3000);
    ASSERT_EQ(m_pB, GetHardwareStateProject());
    Activate(m_pA);
    m_pStarted->app.StartPlayback();
    ASSERT_TRUE(m_pStarted->app.m_bPlaying);
    EXPECT_EQ(m_pA, GetHardwareStateProject());

    Activate(m_pB);
    m_pClock->Advance(500 + 3000);
    // Called directly, past the timer, to show that the refusal lies in the switch itself and not
    // just in its scheduling.
    SwitchHardwareState(m_pB);
    EXPECT_EQ(m_pA, GetHardwareStateProject()) << "never while playing";
    m_pStarted->app.StopPlayback();
}

// Closes B once while its switch is still pending and once after it took the hardware. Either way
// no project that has gone may remain the holder, and A must end up with the hardware.
TEST_F(HardwareState, AClosingProjectGivesUpTheHardwareAndItsPendingSwitch)
{
    struct CClosing
    {
        const char* pszWhat;
        // 1000 ms is less than the 3500 a switch needs, so B is still waiting; 500 + 3000 is just
        // enough for it to hold the hardware.
        DWORD dwWaitBeforeClose;   // after B became active
        bool bBHeld;
    };
    const CClosing cases[] = {
        {"B waits for the hardware", 1000, false},
        {"B holds the hardware", 500 + 3000, true},
    };
    for (const CClosing& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        Activate(m_pA);
        m_pClock->Advance(500 + 3000);
        ASSERT_EQ(m_pA, GetHardwareStateProject());
        Activate(m_pB);
        m_pClock->Advance(c.dwWaitBeforeClose);
        EXPECT_EQ(c.bBHeld, GetHardwareStateProject() == m_pB);
        // The log has to come off before the close, which ends the project while the log lives on
        // in the fixture.
        m_pB->RemoveView(&m_logB);
        m_pB->OnCloseDocument();
        PumpUiEvents();
        // A waiting B never took anything, so A still holds the hardware. A holding B leaves it
        // with no project until the active one takes it.
        EXPECT_EQ(c.bBHeld ? nullptr : m_pA, GetHardwareStateProject());
        m_pClock->Advance(5000);   // no switch to the closed project falls due
        EXPECT_EQ(m_pA, GetHardwareStateProject()) << "the active project takes it again";
        // The old pointer is no longer valid after the close. A new B serves the next case and the
        // clean-up in TearDown.
        m_pB = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(nullptr));
        ASSERT_NE(nullptr, m_pB);
        m_pB->AddView(&m_logB);
    }
}

TEST_F(HardwareState, SuspendingClosesTheMidiOutputsAndStopsTheRunningGraphOnce)
{
    ASSERT_TRUE(AddOutputPort("Virtual MIDI Out 1"));
    CMidiOutDev* pOut = GetHardwareOutPort(0);
    ASSERT_NE(nullptr, pOut);
    ASSERT_TRUE(pOut->IsOpen());
    Activate(m_pA);
    CAudDocument* pAudio = m_pA->GetSeq()->GetAudDocument();
    ASSERT_NE(nullptr, pAudio);
    IAudFilterGraph* pGraph = nullptr;
    ASSERT_EQ(S_OK, pAudio->GetFilterGraph(&pGraph));
    // The graph is running before the suspend, since only a running graph can show that it was
    // stopped. S_OK from GetState means running and S_FALSE stopped.
    pGraph->Restart();
    m_logA.hints.clear();

    EXPECT_TRUE(m_pFrame->SuspendHardware(kHardwareAudioGraph | kHardwareMidiOutputs));
    EXPECT_FALSE(pOut->IsOpen());
    EXPECT_EQ(S_FALSE, pGraph->GetState());
    // Comparing the whole list fixes the order as well: the project hears that its graph is about
    // to change before it hears that this is done.
    EXPECT_EQ((std::vector<int>{kHintGraphRebuilding, kHintGraphRebuilt}), m_logA.hints);

    // A bit already released: nothing more happens.
    pGraph->Restart();
    // The graph was restarted behind the frame's back. Because its bit is already set, this
    // request has to leave the graph running; it must not stop it a second time.
    EXPECT_TRUE(m_pFrame->SuspendHardware(kHardwareAudioGraph));
    EXPECT_EQ(S_OK, pGraph->GetState());
    EXPECT_EQ(kHardwareAudioGraph | kHardwareMidiOutputs, m_pFrame->m_nSuspendedHardware);

    // Each resource is given back by its own bit, so taking back the MIDI outputs leaves the audio
    // graph released.
    EXPECT_TRUE(m_pFrame->ResumeHardware(kHardwareMidiOutputs));
    EXPECT_TRUE(pOut->IsOpen());
    EXPECT_EQ(kHardwareAudioGraph, m_pFrame->m_nSuspendedHardware);
    EXPECT_TRUE(m_pFrame->ResumeHardware(kHardwareAudioGraph));
    EXPECT_EQ(0u, m_pFrame->m_nSuspendedHardware);
    // GetFilterGraph handed out a reference, which is given back here.
    pGraph->Release();
}

TEST_F(HardwareState, TheProgramGivesTheAudioGraphAwayWhileInactiveOnlyWhenAskedAndNotPlaying)
{
    struct CCase
    {
        const char* pszWhat;
        bool bRelease;
        bool bPlaying;
        UINT nSuspendedWhileInactive;
    };
    // Only the first row gives the graph away. With the setting off, or while the program plays,
    // the mask stays 0 during inactivity.
    const CCase cases[] = {
        {"release on, stopped", true, false, kHardwareAudioGraph},
        {"release off", false, false, 0},
        {"release on, playing", true, true, 0},
    };
    CZentrickApp& app = m_pStarted->app;
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        app.m_bReleaseWaveForOtherApps = c.bRelease;
        if (c.bPlaying) {
            ASSERT_TRUE(PlayLooping(app, m_pA->GetSeq()));
        }
        m_pFrame->OnActivateApp(FALSE);
        EXPECT_FALSE(m_pFrame->IsAppActive());
        EXPECT_EQ(c.nSuspendedWhileInactive, m_pFrame->m_nSuspendedHardware);
        // Activation takes the graph back at once, so the mask is 0 again for all three rows.
        m_pFrame->OnActivateApp(TRUE);
        EXPECT_TRUE(m_pFrame->IsAppActive());
        EXPECT_EQ(0u, m_pFrame->m_nSuspendedHardware);
        app.StopPlayback();
    }
}

TEST_F(HardwareState, PowerEventsRefuseASuspendWhilePlayingAndReleaseAndRetakeTheHardware)
{
    ASSERT_TRUE(AddOutputPort("Virtual MIDI Out 1"));
    CMidiOutDev* pOut = GetHardwareOutPort(0);
    ASSERT_NE(nullptr, pOut);
    CZentrickApp& app = m_pStarted->app;
    ASSERT_TRUE(PlayLooping(app, m_pA->GetSeq()));
    // Recording is switched on by flag on top of real playback. Both the query and the suspend
    // event have to be refused, with the outputs still open and nothing marked as released.
    app.m_bRecording = true;
    EXPECT_FALSE(m_pFrame->OnPowerEvent(kPowerQuerySuspend));
    EXPECT_FALSE(m_pFrame->OnPowerEvent(kPowerSuspend));
    EXPECT_TRUE(pOut->IsOpen());
    EXPECT_EQ(0u, m_pFrame->m_nSuspendedHardware);
    app.StopPlayback();

    struct CResume
    {
        UINT nEvent;
        bool bActive;
        bool bRelease;
        UINT nStillSuspended;
    };
    // The MIDI outputs come back on each kind of resume. The graph stays away only in the last
    // row, where the program is inactive and set to release it for others.
    const CResume resumes[] = {
        {kPowerResumeSuspend, true, true, 0},
        {kPowerResumeAutomatic, true, false, 0},
        {kPowerResumeCritical, false, false, 0},
        {kPowerResumeSuspend, false, true, kHardwareAudioGraph},
    };
    for (const CResume& c : resumes) {
        SCOPED_TRACE(testing::Message() << "event " << c.nEvent << " active " << c.bActive << " release " << c.bRelease);
        // Switched off before the activation change, because going inactive with it on would
        // already release the graph. The power events would then not start from a full set of
        // hardware.
        app.m_bReleaseWaveForOtherApps = false;
        m_pFrame->OnActivateApp(c.bActive);
        app.m_bReleaseWaveForOtherApps = c.bRelease;
        EXPECT_TRUE(m_pFrame->OnPowerEvent(kPowerQuerySuspend));
        EXPECT_TRUE(m_pFrame->OnPowerEvent(kPowerSuspend));
        EXPECT_FALSE(pOut->IsOpen());
        EXPECT_EQ(kHardwareAudioGraph | kHardwareMidiOutputs, m_pFrame->m_nSuspendedHardware);
        EXPECT_TRUE(m_pFrame->OnPowerEvent(c.nEvent));
        EXPECT_TRUE(pOut->IsOpen());
        EXPECT_EQ(c.nStillSuspended, m_pFrame->m_nSuspendedHardware);
        // Takes back the graph that the last row leaves released, so no case hands a set bit on.
        m_pFrame->ResumeHardware(kHardwareAudioGraph);
    }
    // Two of the cases end with the program inactive; it is made active again before it closes.
    m_pFrame->OnActivateApp(TRUE);
}

// Counts how often the play command ran. The handler below captures nothing, so its count has to
// live outside the test.
int g_nMtcPlayCommands = 0;
const CMainFrameCommand kMtcPlayRow[] = {{ID_TRANSPORT_PLAY_MTC, [] { ++g_nMtcPlayCommands; }, nullptr}};

// Feeds detected time code to the frame under each setting and checks four results: whether a
// question came, the song's clock, the setting itself and whether playback was started. It stands
// outside the fixture because its command row has to be registered before the program starts and
// removed after it has closed.
TEST(HardwareStateMtc, DetectedTimeCodeSwitchesTheClockAsTheSettingSaysAndStartsMtcPlayback)
{
    struct CCase
    {
        const char* pszWhat;
        int nMode;
        int nClock;
        int nAnswer;          // to the question
        int nFormat;
        bool bAsked;
        int nClockAfter;
        int nModeAfter;
        bool bPlays;
    };
    // Cancelling the question also changes the setting to SMPTE clock only, so the user is not
    // asked at each further detection. In the last row 4 lies outside the formats 0 to 3 that time
    // code can carry, so nothing changes even though switching is allowed without asking.
    const CCase cases[] = {
        {"ask, OK", kSmpteAsk, CSeq::kClockInternal, IDOK, 2, true, CSeq::kClockSmpte, kSmpteAsk, true},
        {"ask, Cancel", kSmpteAsk, CSeq::kClockInternal, IDCANCEL, 2, true, CSeq::kClockInternal,
         kSmpteFollowSmpteClockOnly, false},
        {"switch without asking", kSmpteSwitchWithoutAsking, CSeq::kClockInternal, 0, 1, false, CSeq::kClockSmpte,
         kSmpteSwitchWithoutAsking, true},
        {"SMPTE clock only, internal", kSmpteFollowSmpteClockOnly, CSeq::kClockInternal, 0, 1, false,
         CSeq::kClockInternal, kSmpteFollowSmpteClockOnly, false},
        {"SMPTE clock only, SMPTE", kSmpteFollowSmpteClockOnly, CSeq::kClockSmpte, 0, 3, false, CSeq::kClockSmpte,
         kSmpteFollowSmpteClockOnly, true},
        {"never, SMPTE", kSmpteNever, CSeq::kClockSmpte, 0, 3, false, CSeq::kClockSmpte, kSmpteNever, false},
        {"a format out of range", kSmpteSwitchWithoutAsking, CSeq::kClockInternal, 0, 4, false, CSeq::kClockInternal,
         kSmpteSwitchWithoutAsking, false},
    };
    InitShellUiForTesting();
    // The row replaces real playback with the counter, so the cases can be run one after another
    // without anything to stop.
    RegisterMainFrameCommands(kMtcPlayRow);
    {
        CMessageBoxScript boxes;
        CStartedApp started({});
        ASSERT_TRUE(started.bStarted);
        CMainFrame* pFrame = started.app.GetMainFrame();
        CSeq* pSeq = GetActiveProjectDoc()->GetSeq();
        ASSERT_TRUE(CTransport::SetPlaySequence(pSeq, 0));
        for (const CCase& c : cases) {
            SCOPED_TRACE(c.pszWhat);
            started.app.m_nSmpteSwitchMode = c.nMode;
            pSeq->SetClock(c.nClock);
            // Reset to 0 in each round, so that a refused detection reads back 0 and an accepted
            // one reads back the format it reported, which is 1, 2 or 3 in the rows that play.
            pSeq->GetTempoMap()->SetSmpteFormat(0);
            g_nMtcPlayCommands = 0;
            // One script records the boxes of all cases, so the number before each case is needed
            // to tell whether this one asked.
            const size_t nBoxesBefore = boxes.GetCalls().size();
            if (c.bAsked)
                boxes.AddAnswer(c.nAnswer);
            pFrame->OnQuarterFramesDetected(c.nFormat);
            // Runs anything the detection queued before the results are read.
            PumpUiEvents();
            const std::vector<CMessageBoxCall> calls = boxes.GetCalls();
            ASSERT_EQ(c.bAsked ? nBoxesBefore + 1 : nBoxesBefore, calls.size());
            if (c.bAsked) {
                EXPECT_EQ(IDS_SWITCH_TO_SMPTE, calls.back().nIDPrompt);
            }
            EXPECT_EQ(c.nClockAfter, pSeq->GetClock());
            EXPECT_EQ(c.nModeAfter, started.app.m_nSmpteSwitchMode);
            EXPECT_EQ(c.bPlays ? 1 : 0, g_nMtcPlayCommands);
            EXPECT_EQ(c.bPlays ? c.nFormat : 0, pSeq->GetTempoMap()->GetSmpteFormat());
        }
        // While a start waits, quarter frames start nothing; an activation hands the status bar
        // the focus again, for the wait's cancel keys.
        started.app.m_nSmpteSwitchMode = kSmpteSwitchWithoutAsking;
        pSeq->SetClock(CSeq::kClockInternal);
        g_nMtcPlayCommands = 0;
        EnterStartWait();
        // The setting would switch without asking here, so only the waiting start can be what
        // holds the detection back. The clock must remain internal too.
        pFrame->OnQuarterFramesDetected(1);
        PumpUiEvents();
        // Focus is first moved to the frame, so finding it on the status bar afterwards can only
        // come from the activation.
        pFrame->SetFocus();
        pFrame->OnActivateApp(TRUE);
        EXPECT_EQ(pFrame->GetStatusBar().m_hWnd, ::GetFocus());
        LeaveStartWait();
        PumpUiEvents();
        EXPECT_EQ(0, g_nMtcPlayCommands);
        EXPECT_EQ(CSeq::kClockInternal, pSeq->GetClock());

        // The driver's registered message reaches the same handling.
        ASSERT_NE(0u, pFrame->GetQuarterFrameMessage());
        // Registering the same name again yields the same number, which is how a driver and the
        // frame can agree on a message without sharing a constant.
        EXPECT_EQ(pFrame->GetQuarterFrameMessage(), RegisterWindowMessage(kQuarterFrameMessageName));
        started.app.m_nSmpteSwitchMode = kSmpteSwitchWithoutAsking;
        pSeq->SetClock(CSeq::kClockInternal);
        g_nMtcPlayCommands = 0;
        // The first message parameter carries the time code format, here 1. The message is posted,
        // so it is handled only while the events are pumped.
        pFrame->PostMessage(pFrame->GetQuarterFrameMessage(), 1, 0);
        PumpUiEvents();
        EXPECT_EQ(1, g_nMtcPlayCommands);
        EXPECT_EQ(CSeq::kClockSmpte, pSeq->GetClock());
        EXPECT_EQ(0, started.Close());
    }
    UnregisterMainFrameCommands(kMtcPlayRow);
}

} // namespace

// A track's output settings reach the driver, a thru that follows the current track among them,
// while the song's saved thru record stays as it was, whichever project holds the hardware.
TEST_F(HardwareState, SendingATracksSettingsLeavesTheSongsThruRecordAsSaved)
{
    Activate(m_pA);
    m_pClock->Advance(500 + 3000);
    ASSERT_EQ(m_pA, GetHardwareStateProject());
    // A holds the hardware and B does not, so the loop covers both situations with the same
    // settings.
    for (CZentrickDoc* pDoc : {m_pA, m_pB}) {
        CTrack* pTrack = CTrack::Create(pDoc->GetSeq(), 2);
        ASSERT_NE(nullptr, pTrack);
        pTrack->GetProps().SetPort(0);
        pTrack->GetProps().SetChannel(5);
        pTrack->GetProps().SetKeyOffset(7);
        // The track was created directly in the sequence; the project's track dictionary is
        // rebuilt before the track is used by its number.
        pDoc->RebuildTrackDict();
        // Set to the default record, so that a setting copied from the track, such as channel 5 or
        // key offset 7, would show up as a difference below.
        pDoc->GetSeq()->GetMidiThruRecord() = MidiThruInfo{};
        pDoc->SendTrackPatch(2);
        const MidiThruInfo& thru = pDoc->GetSeq()->GetMidiThruRecord();
        const MidiThruInfo saved;
        EXPECT_TRUE(std::equal(std::begin(thru.aValue), std::end(thru.aValue), std::begin(saved.aValue)));
        // Clears the flag so that closing the project does not ask about saving.
        pDoc->SetModifiedFlag(FALSE);
    }
}

// Making a track current hands the driver that track's output settings for a thru that follows
// the current track and sends the track's patch, while the saved song stays byte for byte.
TEST_F(HardwareState, TheCurrentTracksSettingsReachTheDriverWithoutChangingTheSavedSong)
{
    const int nPort = AddVirtualOutput();
    Activate(m_pA);
    m_pClock->Advance(500 + 3000);
    ASSERT_EQ(m_pA, GetHardwareStateProject());
    CSeq* pSeq = m_pA->GetSeq();
    struct CCase { int nTrack; int nChannel; int nKey; int nVelocity; int nPatch; };
    // The two tracks differ in each value and include negative offsets, so settings left over from
    // the first track cannot pass for those of the second.
    const CCase cases[] = {{2, 5, 7, -3, 12}, {3, 9, -2, 4, 40}};
    for (const CCase& c : cases) {
        CTrack* pTrack = CTrack::Create(pSeq, c.nTrack);
        ASSERT_NE(nullptr, pTrack);
        CTrackProps& props = pTrack->GetProps();
        props.SetPort(nPort);
        props.SetChannel(c.nChannel);
        props.SetKeyOffset(c.nKey);
        props.SetVelocityOffset(c.nVelocity);
        props.SetPatch(c.nPatch);
    }
    m_pA->RebuildTrackDict();
    // Follow mode is part of the song's saved record, so it is set before the bytes are taken.
    // After that only making a track current could alter them.
    CMidiThru(pSeq->GetMidiThruRecord()).SetMode(CMidiThru::FollowTrack, TRUE);
    auto& core = dynamic_cast<CSeqCore&>(*CTransport::GetSeqCore());
    const Bytes saved = SaveBytes(pSeq);

    for (const CCase& c : cases) {
        SCOPED_TRACE(c.nTrack);
        // Empties the record of sent messages, so that a patch found below belongs to this track.
        core.GetVirtual().ClearSent(0);
        m_pA->SetCurrentItem(c.nTrack, TRUE);
        const CSeqThruSettings thru = core.GetThru();
        EXPECT_EQ(CMidiThru::FollowTrack, thru.nMode);
        // The driver counts its own devices from 0, so this is the virtual driver's first output,
        // not the program's port number held in nPort.
        EXPECT_EQ(0, thru.nDevice);
        EXPECT_EQ(c.nChannel, thru.nChannel);
        EXPECT_EQ(c.nKey, thru.nKeyOffset);
        EXPECT_EQ(c.nVelocity, thru.nVelocityOffset);
        // A program change is one status byte, 0xC0 with the channel in the low four bits,
        // followed by the patch. Channel 5 with patch 12 gives C5 0C, channel 9 with patch 40
        // gives C9 28.
        const std::vector<BYTE> patch{static_cast<BYTE>(0xC0 | c.nChannel), static_cast<BYTE>(c.nPatch)};
        const std::vector<CVirtualMidiMessage> sent = core.GetVirtual().GetSent(0);
        // Other messages may go out along with the patch, so it need only be among them.
        EXPECT_TRUE(std::any_of(sent.begin(), sent.end(),
                                [&](const CVirtualMidiMessage& m) { return m.bytes == patch; }))
            << sent.size() << " messages";
    }
    EXPECT_EQ(saved, SaveBytes(pSeq));
    m_pA->SetModifiedFlag(FALSE);
}

namespace {

// The lengths matter below: 9 bytes here and 6 in the next message give the total of 15 in the
// progress texts. The contents differ so that the two can be counted apart.
const std::vector<BYTE> kMarkedBytes{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
const std::vector<BYTE> kOtherBytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

// A bank of pSeq numbered nNumber on port nPort holding bytes.
CSysxBank* MakeBank(CSeq* pSeq, int nNumber, int nPort, const std::vector<BYTE>& bytes, BOOL bAutoSend)
{
    // Returns null when no bank could be created, so callers have to check the result. Otherwise
    // the bank is added to the sequence's own list.
    CSysxBank* pBank = CSysxBank::Create(pSeq, pSeq->GetSysxBanks(), nNumber);
    if (pBank) {
        pBank->SetPort(nPort);
        pBank->AppendData(bytes.data(), static_cast<DWORD>(bytes.size()));
        pBank->SetAutoSend(bAutoSend);
    }
    return pBank;
}

// How often the virtual driver's first output has sent bytes as one message.
int TimesSent(const std::vector<BYTE>& bytes)
{
    // Covers everything since the record was last cleared, and a message counts only if all its
    // bytes match.
    const auto sent = dynamic_cast<CSeqCore&>(*CTransport::GetSeqCore()).GetVirtual().GetSent(0);
    return static_cast<int>(
        std::count_if(sent.begin(), sent.end(), [&](const CVirtualMidiMessage& m) { return m.bytes == bytes; }));
}

} // namespace

// A project with a bank marked for sending asks once when it gets the hardware (the check box
// is written at its click); it sends its marked banks then and every later time. A project
// without one is never asked.
TEST_F(HardwareState, MarkedSysxBanksAreSentEachTimeTheProjectGetsTheHardwareAfterOneQuestion)
{
    const int nPort = AddVirtualOutput();
    CSeq* pSeq = m_pB->GetSeq();
    ASSERT_NE(nullptr, MakeBank(pSeq, 5, nPort, kMarkedBytes, TRUE));
    ASSERT_NE(nullptr, MakeBank(pSeq, 6, nPort, kOtherBytes, FALSE));
    // As a project opened with these banks.
    m_pB->m_nSysxAutoSend = CZentrickDoc::kSysxNotDecided;
    m_pStarted->app.m_bAskSysxAutoSend = true;

    SwitchHardwareState(m_pA);
    // With no marked bank the project settles on not sending by itself, without a question.
    EXPECT_EQ(CZentrickDoc::kSysxDontSend, m_pA->m_nSysxAutoSend);
    bool bAsked = false;
    // The steps are queued before the switch to B, because that call opens the dialog and does not
    // return until it is answered.
    RunStepsInLoop({[&bAsked] {
        CWnd* pDlg = FindShownWindow("Автопосылка Sysx");
        ASSERT_NE(nullptr, pDlg);
        bAsked = true;
        EXPECT_EQ(BST_CHECKED, pDlg->IsDlgButtonChecked(IDC_ASK_AUTO_SEND_ALWAYS));
        // Clears the box, and so the program-wide setting. The dialog is still confirmed with OK
        // afterwards, which is why the banks go out.
        Click(pDlg->GetDlgItem(IDC_ASK_AUTO_SEND_ALWAYS));
    },
                    [] { Click(FindShownWindow("Автопосылка Sysx")->GetDlgItem(IDOK)); }});
    SwitchHardwareState(m_pB);
    EXPECT_TRUE(bAsked);
    EXPECT_EQ(1, TimesSent(kMarkedBytes));
    EXPECT_EQ(0, TimesSent(kOtherBytes));
    EXPECT_FALSE(m_pStarted->app.m_bAskSysxAutoSend);
    // The fallback is 1, so reading 0 proves that the value was really stored.
    EXPECT_EQ(0, CRegKey("", FALSE, kHiveCurrentUser).GetInt("AskSysxAutoSend", 1));

    // Asked no more: back and forth sends again.
    m_pStarted->app.m_bAskSysxAutoSend = true;
    SwitchHardwareState(m_pA);
    SwitchHardwareState(m_pB);
    // The record was not cleared, so 2 is the first send plus this one. The unmarked bank stays at
    // 0 throughout.
    EXPECT_EQ(2, TimesSent(kMarkedBytes));
    EXPECT_EQ(0, TimesSent(kOtherBytes));
    m_pB->SetModifiedFlag(FALSE);
}

// Notes the status text after each report of a send.
class CStatusNotingSink : public IOurSysxSend
{
public:
    CStatusNotingSink(DWORD dwTotal, BOOL bShowProgress, CStatusBar* pBar, std::vector<std::string>& texts)
        : IOurSysxSend(dwTotal, bShowProgress), m_pBar(pBar), m_texts(texts)
    {
    }
    BOOL OnCheckContinue(DWORD dwBytesSent) override
    {
        // The base class writes the status text and updates the dialog, so it has to run before
        // either is looked at.
        const BOOL bGoOn = IOurSysxSend::OnCheckContinue(dwBytesSent);
        m_texts.push_back(m_pBar->GetPaneText(0).str());
        // Remembers the dialog once seen, since it may be gone by the time the test asks.
        m_bDialogShown = m_bDialogShown || GetPercentDoneDialog() != nullptr;
        return bGoOn;
    }
    bool m_bDialogShown = false;

private:
    // The bar and the text list are borrowed; both have to outlive the sink.
    CStatusBar* m_pBar;
    std::vector<std::string>& m_texts;
};

// The automatic send shows its progress over all marked banks on the status bar only; a bank
// on a port the program does not have is passed over, the count going on past its bytes. The
// status bar is cleared when the send is over.
TEST_F(HardwareState, TheAutomaticSysxSendShowsItsProgressOnTheStatusBar)
{
    const int nPort = AddVirtualOutput();
    CSeq* pSeq = m_pB->GetSeq();
    ASSERT_NE(nullptr, MakeBank(pSeq, 5, nPort, kMarkedBytes, TRUE));
    ASSERT_NE(nullptr, MakeBank(pSeq, 6, nPort, kOtherBytes, FALSE));
    CSysxBank* pLast = MakeBank(pSeq, 7, nPort, kOtherBytes, TRUE);
    ASSERT_NE(nullptr, pLast);
    // The decision is made in advance, so that no question interrupts the automatic send.
    m_pB->m_nSysxAutoSend = CZentrickDoc::kSysxSend;
    auto* pBar = dynamic_cast<CStatusBar*>(m_pFrame->GetMessageBar());
    ASSERT_NE(nullptr, pBar);
    struct CCase { int nLastPort; const char* pszText; int nOtherSent; };
    // Only marked banks count, so the total is 9 + 6 = 15 and bank 6 adds nothing. With bank 7 on
    // port -1 no report comes from it, which leaves bank 5's text with 9 bytes as the last one.
    const CCase cases[] = {
        {nPort, "Sending bank 7, 15 bytes sent (total 15).", 1},
        {-1, "Sending bank 5, 9 bytes sent (total 15).", 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.nLastPort);
        pLast->SetPort(c.nLastPort);
        std::vector<std::string> texts;
        {
            // Its own block ends this sink before the automatic send below creates its reports, so
            // the two do not overlap on the status bar.
            CStatusNotingSink sink(SysxBanksTotal(pSeq, true), FALSE, pBar, texts);
            EXPECT_EQ(kSysxSendOk, SendSysxBanks(pSeq, true, sink));
            EXPECT_FALSE(sink.m_bDialogShown);
        }
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(c.pszText, texts.back());

        // Drops what the noting sink has just sent, so the counts below belong to the automatic
        // send alone.
        dynamic_cast<CSeqCore&>(*CTransport::GetSeqCore()).GetVirtual().ClearSent(0);
        AutoSendSysxBanks(m_pB);
        EXPECT_EQ(nullptr, GetPercentDoneDialog());
        // The program's name is the text shown when nothing is being sent.
        EXPECT_STREQ("Zentrick", pBar->GetPaneText(0));
        EXPECT_EQ(1, TimesSent(kMarkedBytes));
        EXPECT_EQ(c.nOtherSent, TimesSent(kOtherBytes));
    }
    m_pB->SetModifiedFlag(FALSE);
}

// A send the user starts shows the dialog too, while the status bar counts the real bytes over
// all banks; the sink's end takes both away.
TEST_F(HardwareState, SendingAllBanksCountsOverEveryBankAndCleansUpAtTheEnd)
{
    const int nPort = AddVirtualOutput();
    CSeq* pSeq = m_pB->GetSeq();
    for (const auto& [nNumber, nSize] : {std::pair{3, 100}, std::pair{7, 50}}) {
        // Filler bytes between the opening F0 and the closing F7 of a system exclusive message,
        // giving banks of 100 and 50 bytes.
        std::vector<BYTE> bytes(static_cast<size_t>(nSize), 0x22);
        bytes.front() = 0xF0;
        bytes.back() = 0xF7;
        ASSERT_NE(nullptr, MakeBank(pSeq, nNumber, nPort, bytes, FALSE));
    }
    auto* pBar = dynamic_cast<CStatusBar*>(m_pFrame->GetMessageBar());
    std::vector<std::string> texts;
    bool bDialogShown = false;
    {
        ASSERT_EQ(150u, SysxBanksTotal(pSeq, false));
        CStatusNotingSink sink(150, TRUE, pBar, texts);
        // Neither bank is marked, so passing false is what includes them: it selects all banks
        // instead of the marked ones.
        EXPECT_EQ(kSysxSendOk, SendSysxBanks(pSeq, false, sink));
        // Copied out because the sink ends with this block, and the checks after it look at the
        // state it leaves behind.
        bDialogShown = sink.m_bDialogShown;
    }
    EXPECT_TRUE(bDialogShown);
    ASSERT_FALSE(texts.empty());
    // The first report comes before any byte has gone out, and the last counts 100 + 50 over both
    // banks instead of starting again at bank 7.
    EXPECT_EQ("Sending bank 3, 0 bytes sent (total 150).", texts.front());
    EXPECT_EQ("Sending bank 7, 150 bytes sent (total 150).", texts.back());
    EXPECT_EQ(nullptr, GetPercentDoneDialog());
    EXPECT_STREQ("Zentrick", pBar->GetPaneText(0));
    m_pB->SetModifiedFlag(FALSE);
}

// The dialog counts in 16 bits: done and total are halved together until the total fits.
TEST(SysxProgress, DoneAndTotalAreHalvedTogetherUntilTheTotalFits)
{
    struct CCase { DWORD dwDone; DWORD dwTotal; DWORD dwScaledDone; DWORD dwScaledTotal; };
    // 70000 needs one halving to 35000, and its done count is halved with it. 65535 fits exactly
    // and stays as it is. 0xFFFFFFFF takes 16 halvings to reach 65535, by which time a done count
    // of 1 has become 0.
    const CCase cases[] = {
        {70000, 70000, 35000, 35000}, {0, 70000, 0, 35000},        {7000, 70000, 3500, 35000},
        {65535, 65535, 65535, 65535}, {100, 150, 100, 150},        {1, 0xFFFFFFFF, 0, 65535},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.dwTotal);
        DWORD dwDone = c.dwDone;
        DWORD dwTotal = c.dwTotal;
        ScaleSysxProgress(dwDone, dwTotal);
        EXPECT_EQ(c.dwScaledDone, dwDone);
        EXPECT_EQ(c.dwScaledTotal, dwTotal);
    }
}
