// The transport commands in the running program, on the virtual driver with a clock the test
// steps: play, stop, rewind and record from the main window's keys and commands, and a
// recorded pass filed as clips that one undo takes back.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "editing/Command.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoList.h"
#include "engine/EngineStartup.h"
#include "engine/EngineThreads.h"
#include "engine/Recorder.h"
#include "engine/Transport.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/SettingsKey.h"
#include "engine/tests/SteppedClockEngine.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/seqdriver/tests/SteppedVirtualDriver.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/CanDoCmdUI.h"
#include "shell/ui/DocumentAutomation.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/RecordingCompletion.h"
#include "shell/ui/StartPlayAdvise.h"
#include "shell/ui/StartupSeams.h"
#include "platform/ui/CStatusBar.h"
#include "shell/ui/NowToolBars.h"
#include "shell/ui/TransportBar.h"
#include "shell/ui/TransportCommands.h"
#include "uikit/PropTime.h"
#include "AllocationFailures.h"
#include "ShellUiTestSupport.h"

namespace {

CSeqCore* g_pTransportTestCore = nullptr;

} // namespace

class TransportCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        RegisterUndoActionResources();
        g_pTransportTestCore = m_core.get();
        SetEngineSeqCoreSource([]() -> ISeqCore* { return g_pTransportTestCore; });
        // A dropout the service finds while playing shows in the status bar only.
        CRegKey(kDropoutKey, TRUE, kHiveCurrentUser).SetInt(kShowDropoutValue, 0);
        m_pApp = std::make_unique<CStartedApp>(std::vector<std::string>{WriteTestFile("Song.mid", MakeMidiFileBytes())});
        ASSERT_TRUE(m_pApp->bStarted);
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        m_pSeq = m_pDoc->GetSeq();
    }
    void TearDown() override
    {
        // The song's edits count as changes: close without saving.
        m_boxes.AddAnswer(IDNO);
        if (m_pApp) {
            m_pApp->app.StopPlayback();
            EXPECT_EQ(0, m_pApp->Close());
        }
        m_pApp.reset();
        SetEngineSeqCoreSource(nullptr);
        g_pTransportTestCore = nullptr;
    }

    CZentrickApp& App() { return m_pApp->app; }
    // A key as the main window gets it, with no view holding the focus; TRUE when taken.
    BOOL Press(UINT nVirtKey)
    {
        MSG msg{};
        msg.hwnd = App().GetMainFrame()->m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = nVirtKey;
        return App().PreTranslateMessage(&msg);
    }
    void Command(UINT nID) { App().GetMainFrame()->SendMessage(WM_COMMAND, nID, 0); }
    void PlayOn(int nMs)
    {
        AdvanceDriverAndPlayThread(*m_core, GetPumpEvent(), nMs);
        App().ServiceTransport();
    }
    // The song's first nTicks looped.
    void LoopTicks(int nTicks)
    {
        LoopInfo loop;
        loop.bStopAtEnd = loop.bContinuous = 1;
        loop.nEnd = CXTime::TicksToUTicks(nTicks);
        m_pSeq->SetLoopInfo(loop);
    }
    // Ten quarter notes looped, so that a pass lasts as long as a test needs.
    void LoopLong() { LoopTicks(9600); }
    // Two quarter notes looped, which the driver plays round again and again: long beside what
    // the play thread renders ahead.
    void LoopTwoBeats() { LoopTicks(1920); }
    // What the MIDI input thread hands the recorder: key 64 on channel nChannel (0-based) from
    // nOnTick to nOffTick.
    static void RecordNote(int nOnTick, int nOffTick, int nChannel = 0, int nKey = 0x40)
    {
        RecordShortMessage(nOnTick, 0x00640090u | static_cast<DWORD>(nKey << 8) | static_cast<DWORD>(nChannel));
        RecordShortMessage(nOffTick, 0x00000080u | static_cast<DWORD>(nKey << 8) | static_cast<DWORD>(nChannel));
    }
    // The pass of the take the recorder writes into now; -1 before the first.
    int CurrentTakePass()
    {
        CStream* pTake = nullptr;
        return GetCurrentTake(m_pSeq, &pTake) && pTake ? pTake->GetRecordPass() : -1;
    }
    CStream* StreamOf(int nTrack, int nIndex) { return m_pSeq->GetTrack(nTrack)->GetStreamArray().GetAt(nIndex); }
    int StreamCount(int nTrack) { return m_pSeq->GetTrack(nTrack)->GetStreamArray().GetCount(); }
    int MidiStreamCount(int nTrack)
    {
        int nCount = 0;
        for (int i = 0; i < StreamCount(nTrack); ++i)
            nCount += StreamOf(nTrack, i)->GetKind() != CStream::kClassAudio ? 1 : 0;
        return nCount;
    }

    std::unique_ptr<CSeqCore> m_core = std::make_unique<CSeqCore>(SteppedVirtualDriverOptions());
    CMessageBoxScript m_boxes;
    std::unique_ptr<CStartedApp> m_pApp;
    CZentrickDoc* m_pDoc = nullptr;
    CSeq* m_pSeq = nullptr;
};

// While the song plays on the stepped clock, the Position bar's displays and the large
// transport bar's fields follow its now time through the frame's time displays.
TEST_F(TransportCommands, TheTimeDisplaysFollowThePlayingSong)
{
    LoopLong();
    CMainFrame* pFrame = App().GetMainFrame();
    pFrame->SendMessage(WM_COMMAND, ID_VIEW_LARGE_TRANSPORT, 0);
    auto* pNowBar = dynamic_cast<CToolBarNow*>(pFrame->GetToolBar(1));
    ASSERT_NE(nullptr, pNowBar);
    EXPECT_TRUE(Press(VK_SPACE));
    for (int nStep = 0; nStep < 2; ++nStep) {
        PlayOn(150);
        App().FollowPlayingNowTime();
        const int nNow = m_pSeq->GetNowTicks();
        CString strMbt;
        CPropMBT(nNow, 0, INT_MAX).Format(strMbt, m_pSeq);
        CString strShown;
        pNowBar->GetDisplay(IDC_TOOLBAR_NOW_MBT)->GetWindowText(strShown);
        EXPECT_EQ(strMbt, strShown);
        pFrame->GetTransportBar()->GetTimeField(IDC_TRANSPORT_MBT).GetWindowText(strShown);
        EXPECT_EQ(strMbt, strShown);
    }
    EXPECT_GT(m_pSeq->GetNowTicks(), 0);
}

TEST_F(TransportCommands, SpacePlaysAndStopsTheActiveSongOnTheDriver)
{
    LoopLong();
    EXPECT_TRUE(Press(VK_SPACE));
    EXPECT_TRUE(App().m_bPlaying);
    EXPECT_TRUE(CTransport::IsPlaying());
    EXPECT_EQ(m_pSeq, CTransport::GetPlaySequence());
    PlayOn(100);
    EXPECT_GT(m_pSeq->GetNowTicks(), 0) << "the song moves with the driver's clock";

    EXPECT_TRUE(Press(VK_SPACE));
    EXPECT_FALSE(App().m_bPlaying);
    EXPECT_FALSE(CTransport::IsPlaying());
    EXPECT_EQ(0, m_pDoc->GetUndoList().GetCount()) << "a pass that recorded nothing files no step";
}

TEST_F(TransportCommands, TheIdleServiceEndsThePassAtTheEndOfTheSong)
{
    Command(ID_TRANSPORT_PLAY);
    ASSERT_TRUE(App().m_bPlaying);
    for (int i = 0; i < 100 && App().m_bPlaying; ++i)
        PlayOn(50);
    EXPECT_FALSE(App().m_bPlaying);
    EXPECT_FALSE(CTransport::IsPlaying());
}

TEST_F(TransportCommands, PlayChoosesTheClockAndStartsPastTheEndFromZero)
{
    m_pSeq->SetClock(2);
    m_pSeq->SetNowTicks(m_pSeq->GetEndTicks(TRUE) + 480);
    Command(ID_TRANSPORT_PLAY);
    ASSERT_TRUE(App().m_bPlaying);
    EXPECT_EQ(0, m_pSeq->GetClock()) << "a song without audio plays on the internal clock";
    EXPECT_LT(m_pSeq->GetNowTicks(), 480);
    Command(ID_TRANSPORT_STOP);
    EXPECT_FALSE(App().m_bPlaying);
}

// Other programs set the application's "Play" as the commands would run.
TEST_F(TransportCommands, PlayFromOutsideStartsAndStopsTheDriver)
{
    SetApplicationPlaying(true);
    EXPECT_TRUE(App().m_bPlaying);
    EXPECT_TRUE(CTransport::IsPlaying());
    SetApplicationPlaying(true);   // already playing: nothing new
    EXPECT_TRUE(CTransport::IsPlaying());
    SetApplicationPlaying(false);
    EXPECT_FALSE(App().m_bPlaying);
    EXPECT_FALSE(CTransport::IsPlaying());
}

TEST_F(TransportCommands, RewindWithShiftAndContinuousLoopRestartsFromTheLoopStart)
{
    LoopInfo loop;
    loop.bStopAtEnd = loop.bContinuous = 1;
    loop.nStart = CXTime::TicksToUTicks(240);
    loop.nEnd = CXTime::TicksToUTicks(9600);
    m_pSeq->SetLoopInfo(loop);
    m_pSeq->SetNowTicks(960);
    Command(ID_TRANSPORT_PLAY);
    ASSERT_TRUE(App().m_bPlaying);
    PlayOn(50);

    // The menu's Rewind with Shift held.
    QTest::keyPress(App().GetMainFrame()->GetSafeWidget(), Qt::Key_Shift, Qt::ShiftModifier);
    Command(ID_TRANSPORT_REWIND);
    QTest::keyRelease(App().GetMainFrame()->GetSafeWidget(), Qt::Key_Shift, Qt::NoModifier);
    EXPECT_TRUE(App().m_bPlaying);
    EXPECT_EQ(240, m_pSeq->GetNowTicks());

    PlayOn(50);
    EXPECT_TRUE(Press('W'));
    EXPECT_FALSE(App().m_bPlaying) << "without Shift the rewind only stops";
    EXPECT_EQ(240, m_pSeq->GetNowTicks());
}

TEST_F(TransportCommands, RecordWithAutoPunchWhilePlayingOnlyBeeps)
{
    m_pSeq->GetTrack(0)->GetProps().SetRecordArm(TRUE);
    m_pSeq->SetAutoPunch(TRUE);
    LoopLong();
    Command(ID_TRANSPORT_PLAY);
    ASSERT_TRUE(App().m_bPlaying);
    const int nBeeps = GetMessageBeepCount();
    EXPECT_TRUE(Press('R'));
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    EXPECT_FALSE(App().m_bRecording);
    EXPECT_FALSE(CTransport::IsRecording());
    Command(ID_TRANSPORT_STOP);
}

// An auto-punch record start replaces the punch range of the recording track at once, in an
// undo step of its own before the pass's.
TEST_F(TransportCommands, AnAutoPunchRecordWipesThePunchRangeFirstInAStepOfItsOwn)
{
    m_pSeq->GetTrack(0)->GetProps().SetRecordArm(TRUE);
    m_pSeq->GetTrack(0)->GetProps().SetInputMask(CTrackProps::kAnyInput, 0);
    CStream* pOld = StreamOf(0, 0);
    const LONGLONG nOldStart = pOld->GetClipStart().GetTicks();
    const LONGLONG nOldEnd = pOld->GetClipEnd().GetTicks();
    const LONGLONG nPunchIn = nOldStart + (nOldEnd - nOldStart) / 4;
    const LONGLONG nPunchOut = nOldStart + (nOldEnd - nOldStart) / 2;
    m_pSeq->SetAutoPunch(TRUE);
    m_pSeq->SetPunchInTime(nPunchIn);
    m_pSeq->SetPunchOutTime(nPunchOut);
    LoopLong();
    Command(ID_TRANSPORT_RECORD);
    ASSERT_TRUE(App().m_bRecording);
    CUndoList& undo = m_pDoc->GetUndoList();
    ASSERT_EQ(1, undo.GetCount());
    EXPECT_STREQ("Автоматически", undo.GetAt(0)->GetName().c_str());
    ASSERT_EQ(2, StreamCount(0)) << "the head and the tail of the old clip";
    EXPECT_EQ(nPunchIn, pOld->GetClipEnd().GetTicks());
    PlayOn(20);
    Command(ID_TRANSPORT_STOP);
    ASSERT_EQ(1, undo.GetCount()) << "the pass stopped before the punch-in recorded nothing";
    ASSERT_TRUE(undo.Undo());
    ASSERT_EQ(1, StreamCount(0));
    EXPECT_EQ(nOldEnd, pOld->GetClipEnd().GetTicks());
}

TEST_F(TransportCommands, ARecordedPassOnTheUnarmedCurrentTrackIsOneStepThatUndoTakesBack)
{
    App().m_bAllowUnArmedRecord = true;
    ASSERT_EQ(0, m_pSeq->GetArmedCount());
    ASSERT_EQ(0, m_pDoc->GetCurrentItem());
    const int nClips = StreamCount(0);
    LoopLong();

    EXPECT_TRUE(Press('R'));
    ASSERT_TRUE(App().m_bRecording);
    ASSERT_TRUE(CTransport::IsRecording());
    EXPECT_TRUE(m_pSeq->GetTrack(0)->GetProps().GetRecordArm()) << "armed for the pass";
    PlayOn(20);
    // What the MIDI input thread hands the recorder: a note of 60 ticks.
    RecordNote(10, 70);
    PlayOn(100);

    EXPECT_TRUE(Press(VK_SPACE));
    EXPECT_FALSE(App().m_bPlaying);
    EXPECT_FALSE(App().m_bRecording);
    EXPECT_FALSE(m_pSeq->GetTrack(0)->GetProps().GetRecordArm()) << "the completion disarms it";
    EXPECT_EQ(0, m_pSeq->GetTrack(0)->GetProps().GetFlags() & CTrackProps::kBeingRecorded);
    ASSERT_EQ(nClips + 1, StreamCount(0));
    CStream* pClip = StreamOf(0, nClips);
    EXPECT_STREQ("Запись 1", pClip->GetName().c_str());
    EXPECT_EQ(1, pClip->GetEventCount()) << "the note";
    CUndoList& undo = m_pDoc->GetUndoList();
    ASSERT_EQ(1, undo.GetCount());
    EXPECT_STREQ("Recording", undo.GetAt(0)->GetName().c_str());

    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(nClips, StreamCount(0));
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(nClips + 1, StreamCount(0));
}

// A pass on the audio clock whose audio disk filled warns once, and still files what it recorded.
TEST_F(TransportCommands, APassOnAFullAudioDiskWarnsAndKeepsItsTake)
{
    App().m_bAllowUnArmedRecord = true;
    const int nClips = StreamCount(0);
    LoopLong();
    m_pSeq->SetClock(CSeq::kClockAudio);
    Command(ID_TRANSPORT_RECORD);
    ASSERT_TRUE(App().m_bRecording);
    PlayOn(20);
    RecordNote(10, 40);
    PlayOn(20);
    AudSetLastError(AUD_ERR_WRITE, AUD_ERR_DETAIL_DISK_FULL, E_FAIL, CString());
    Command(ID_TRANSPORT_STOP);
    AudClearLastError();
    ASSERT_EQ(1u, m_boxes.GetCalls().size());
    EXPECT_EQ(IDS_RECORDING_DISK_FULL, m_boxes.GetCalls()[0].nIDPrompt);
    EXPECT_EQ(nClips + 1, StreamCount(0));
}

// A MIDI track with a patch names its take after the patch its instrument gives.
TEST_F(TransportCommands, ATakeIsNamedAfterItsTracksPatch)
{
    CTrackProps& props = m_pSeq->GetTrack(0)->GetProps();
    props.SetRecordArm(TRUE);
    props.SetInputMask(CTrackProps::kAnyInput, 0);
    props.SetPort(0);
    props.SetChannel(0);
    props.SetPatch(0);
    const int nClips = StreamCount(0);
    LoopLong();
    Command(ID_TRANSPORT_RECORD);
    ASSERT_TRUE(App().m_bRecording);
    PlayOn(20);
    RecordNote(10, 40);
    PlayOn(20);
    Command(ID_TRANSPORT_STOP);
    ASSERT_EQ(nClips + 1, StreamCount(0));
    EXPECT_STREQ("Acoustic Grand Piano 1", StreamOf(0, nClips)->GetName().c_str());
}

// One take through two armed tracks: the one listening to channel 1 gets channel 1's notes, the
// one listening to any channel gets them all.
TEST_F(TransportCommands, ATakeThroughTwoArmedTracksIsSplitByTheirChannels)
{
    CTrack* pAny = CTrack::Create(m_pSeq, 1);
    ASSERT_NE(nullptr, pAny);
    m_pSeq->GetTrack(0)->GetProps().SetRecordArm(TRUE);
    m_pSeq->GetTrack(0)->GetProps().SetInputMask(0x0001, CTrackProps::kAnyInput);
    pAny->GetProps().SetRecordArm(TRUE);
    pAny->GetProps().SetInputMask(CTrackProps::kAnyInput, 0);
    const int nClips = StreamCount(0);
    LoopLong();
    Command(ID_TRANSPORT_RECORD);
    ASSERT_TRUE(App().m_bRecording);
    PlayOn(20);
    RecordNote(10, 40);
    RecordNote(20, 50, 2);
    PlayOn(20);
    Command(ID_TRANSPORT_STOP);
    auto channelsOf = [](CStream* pClip) {
        std::vector<int> channels;
        for (int i = 0; i < pClip->GetEventCount(); ++i) {
            CEvent event;
            pClip->GetEventAbs(event, i);
            channels.push_back(event.GetChannel());
        }
        return channels;
    };
    ASSERT_EQ(nClips + 1, StreamCount(0));
    EXPECT_EQ(std::vector<int>{0}, channelsOf(StreamOf(0, nClips)));
    ASSERT_EQ(1, StreamCount(1));
    EXPECT_EQ((std::vector<int>{0, 2}), channelsOf(StreamOf(1, 0)));
    EXPECT_STREQ(StreamOf(0, nClips)->GetName().c_str(), StreamOf(1, 0)->GetName().c_str());
    CUndoList& undo = m_pDoc->GetUndoList();
    ASSERT_EQ(1, undo.GetCount());
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(nClips, StreamCount(0));
    EXPECT_EQ(0, StreamCount(1));
}

// Overwriting from the middle of the old clip: the recorded stretch leaves it (the head stays,
// the tail past the stop too), in the pass's one step, whose undo gives the clip back whole.
TEST_F(TransportCommands, AnOverwritePassWipesItsStretchOutOfTheOldClipInItsOneStep)
{
    m_pSeq->GetTrack(0)->GetProps().SetRecordArm(TRUE);
    m_pSeq->GetTrack(0)->GetProps().SetInputMask(CTrackProps::kAnyInput, 0);
    m_pSeq->SetRecordMode(1);
    const int nClips = StreamCount(0);
    ASSERT_EQ(1, nClips);
    CStream* pOld = StreamOf(0, 0);
    const LONGLONG nOldStart = pOld->GetClipStart().GetTicks();
    const LONGLONG nOldEnd = pOld->GetClipEnd().GetTicks();
    const int nFrom = static_cast<int>((nOldStart + nOldEnd) / 2 / CXTime::kUTicksPerTick);
    LoopLong();
    m_pSeq->SetNowTicks(nFrom);
    Command(ID_TRANSPORT_RECORD);
    ASSERT_TRUE(App().m_bRecording);
    PlayOn(20);
    RecordNote(10, 40);
    PlayOn(40);
    const LONGLONG nThru = static_cast<LONGLONG>(m_pSeq->GetNowTicks()) * CXTime::kUTicksPerTick;
    Command(ID_TRANSPORT_STOP);
    ASSERT_FALSE(App().m_bRecording);
    ASSERT_LT(nThru, nOldEnd) << "a stop inside the old clip";

    ASSERT_EQ(nClips + 2, StreamCount(0)) << "head, tail and the take";
    EXPECT_EQ(nOldStart, pOld->GetClipStart().GetTicks());
    EXPECT_EQ(static_cast<LONGLONG>(nFrom) * CXTime::kUTicksPerTick, pOld->GetClipEnd().GetTicks());
    int nTails = 0;
    for (int i = 0; i < StreamCount(0); ++i) {
        CStream* pClip = StreamOf(0, i);
        if (pClip == pOld || pClip->GetName().Find("Запись") == 0)
            continue;
        ++nTails;
        EXPECT_GE(pClip->GetClipStart().GetTicks(), nThru - CXTime::kUTicksPerTick);
        EXPECT_EQ(nOldEnd, pClip->GetClipEnd().GetTicks());
    }
    EXPECT_EQ(1, nTails);
    CUndoList& undo = m_pDoc->GetUndoList();
    ASSERT_EQ(1, undo.GetCount());
    ASSERT_TRUE(undo.Undo());
    ASSERT_EQ(nClips, StreamCount(0));
    EXPECT_EQ(pOld, StreamOf(0, 0));
    EXPECT_EQ(nOldStart, pOld->GetClipStart().GetTicks());
    EXPECT_EQ(nOldEnd, pOld->GetClipEnd().GetTicks());
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(nClips + 2, StreamCount(0));
}

TEST_F(TransportCommands, TheFirstChaseFrameBringsTheMainWindowForwardWhenTheSettingSaysSo)
{
    QWidget* pMain = App().GetMainFrame()->GetSafeWidget()->window();
    for (const bool bForeground : {false, true}) {
        WritePrivateProfileString("WINZENT", "ForegroundForSMPTE", bForeground ? "1" : "0", "ZENTRICK.INI");
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        {
            IOurStartPlayAdvise advise;
            EXPECT_EQ(0, advise.OnSmpteTime(0, 0, 1, 2));
            QCoreApplication::processEvents();
            EXPECT_EQ(bForeground, QApplication::activeWindow() == pMain) << "setting " << bForeground;
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
            EXPECT_EQ(0, advise.OnSmpteTime(0, 0, 1, 3));
            QCoreApplication::processEvents();
            EXPECT_EQ(&other, QApplication::activeWindow()) << "only the first frame of a chase";
        }
    }
}

TEST_F(TransportCommands, AStartWaitShowsTheEnginesReportsAndEscapeInTheStatusBarCancels)
{
    auto* pBar = dynamic_cast<CStatusBar*>(App().GetMainFrame()->GetMessageBar());
    ASSERT_NE(nullptr, pBar);
    {
        IOurStartPlayAdvise advise;
        struct CCase
        {
            int nBeat;
            const char* pszText;
        };
        for (const CCase& c : {CCase{0, "Count in 1"}, CCase{1, "Count in 2"}, CCase{3, "Count in 4"}}) {
            EXPECT_EQ(0, advise.OnCountIn(c.nBeat));
            EXPECT_EQ(std::string("Нажмите ESCAPE для отмены... ") + c.pszText, pBar->GetPaneText(0).c_str());
        }
        EXPECT_TRUE(IsStartWaitMode());
        EXPECT_EQ(0, advise.OnSmpteTime(1, 2, 3, 4));
        EXPECT_STREQ("Нажмите ESCAPE для отмены... Chasing to 01:02:03:04.", pBar->GetPaneText(0).c_str());
        EXPECT_EQ(0, advise.OnWaitSmpte(1));
        EXPECT_STREQ("Нажмите ESCAPE для отмены... Waiting for 25 Frame SMPTE/MTC", pBar->GetPaneText(0).c_str());

        // The project whose song is being started stays open.
        Command(ID_FILE_CLOSE);
        EXPECT_EQ(m_pDoc, GetActiveProjectDoc());

        QTest::keyPress(pBar->GetSafeWidget(), Qt::Key_Escape);
        EXPECT_EQ(1, advise.OnCountIn(3));
        QTest::keyRelease(pBar->GetSafeWidget(), Qt::Key_Escape);
    }
    EXPECT_FALSE(IsStartWaitMode());
    EXPECT_STREQ("Zentrick", pBar->GetPaneText(0).c_str()) << "the default text again";
}

TEST_F(TransportCommands, TheAutomationOptionsReachTheSongsAutomationDocument)
{
    ASSERT_NE(nullptr, m_pSeq->GetAudDocument());
    // Punch times come back within a tick.
    for (int nTicks : {0, 480, 1000, 9601}) {
        const CXTime in(m_pSeq->GetTimeServer(), nTicks);
        const CXTime out(m_pSeq->GetTimeServer(), nTicks + 960);
        EXPECT_EQ(S_OK, m_pDoc->SetAutomationPunchIn(in));
        EXPECT_EQ(S_OK, m_pDoc->SetAutomationPunchOut(out));
        EXPECT_NEAR(nTicks, m_pDoc->GetAutomationPunchIn().GetRoundedTicks(), 1);
        EXPECT_NEAR(nTicks + 960, m_pDoc->GetAutomationPunchOut().GetRoundedTicks(), 1);
    }
    EXPECT_EQ(S_OK, m_pDoc->SetAutomationRecordMode(1));
    EXPECT_EQ(S_OK, m_pDoc->SetAutomationRecordOption(1));
    EXPECT_EQ(S_OK, m_pDoc->SetAllAutomationArm(FALSE));
    EXPECT_FALSE(m_pDoc->HasArmedAutomation());

    App().m_bRecording = true;
    EXPECT_EQ(E_FAIL, m_pDoc->SetAutomationRecordMode(0)) << "not while recording";
    App().m_bRecording = false;
}

TEST_F(TransportCommands, LoopTakesAreNamedByPassAndTakeAndOverwriteKeepsTheLastTake)
{
    struct CCase
    {
        int nRecordMode;   // 0 sound on sound, 1 overwrite
        int nPass;         // the project's recording pass
        int nClips;        // the takes kept
    };
    // Overwrite first: its wipe would take the earlier pass's takes out of the loop's range.
    const CCase cases[] = {{1, 1, 1}, {0, 2, 2}};
    m_pSeq->GetTrack(0)->GetProps().SetRecordArm(TRUE);
    m_pSeq->GetTrack(0)->GetProps().SetInputMask(CTrackProps::kAnyInput, 0);
    LoopTwoBeats();
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.nRecordMode);
        m_pSeq->SetRecordMode(c.nRecordMode);
        m_pSeq->SetNowTicks(0);
        Command(ID_TRANSPORT_RECORD);
        ASSERT_TRUE(App().m_bRecording);
        PlayOn(10);
        RecordNote(10, 40);
        // The second take begins once the recorder has taken in the loop's pass, which the input
        // thread hands over just after it counts the pass.
        for (int i = 0; i < 1000 && (GetLoopPassCount() < 1 || CurrentTakePass() < 1); ++i)
            PlayOn(5);
        ASSERT_GE(GetLoopPassCount(), 1);
        ASSERT_GE(CurrentTakePass(), 1);
        RecordNote(70, 90, 0, 0x42);
        PlayOn(5);
        Command(ID_TRANSPORT_STOP);
        ASSERT_FALSE(App().m_bPlaying);
        const std::string strPass = "Запись " + std::to_string(c.nPass) + ",";
        int nLastPass = -1;
        int nTakes = 0;
        for (int i = 0; i < StreamCount(0); ++i) {
            CStream* pClip = StreamOf(0, i);
            if (std::string(pClip->GetName().c_str()).rfind(strPass, 0) != 0)
                continue;
            ++nTakes;
            EXPECT_LT(nLastPass, pClip->GetRecordPass()) << "takes in order, each its own";
            nLastPass = pClip->GetRecordPass();
            const std::string strName = strPass + " Take " + std::to_string(pClip->GetRecordPass() + 1);
            EXPECT_EQ(strName, pClip->GetName().c_str());
        }
        EXPECT_EQ(c.nClips, nTakes);
        EXPECT_GT(nLastPass, 0) << "the last take survives";
        EXPECT_TRUE(m_pSeq->GetTrack(0)->GetProps().GetRecordArm()) << "an armed track stays armed";
    }
}

// Takes in separate tracks: the second take gets a new track after the one recorded on, the
// tracks above move up, and the arm moves to the new track; undo puts it all back.
TEST_F(TransportCommands, ASecondLoopTakeGetsATrackOfItsOwnThatUndoRemoves)
{
    CTrack* pAbove = CTrack::Create(m_pSeq, 1);
    ASSERT_NE(nullptr, pAbove);
    pAbove->SetName("Above");
    CTrack* pRecorded = m_pSeq->GetTrack(0);
    pRecorded->GetProps().SetRecordArm(TRUE);
    pRecorded->GetProps().SetInputMask(CTrackProps::kAnyInput, 0);
    m_pSeq->SetRecordSetting2(1);
    LoopTwoBeats();
    const int nClips = StreamCount(0);
    Command(ID_TRANSPORT_RECORD);
    ASSERT_TRUE(App().m_bRecording);
    PlayOn(10);
    RecordNote(10, 40);
    for (int i = 0; i < 1000 && CurrentTakePass() < 1; ++i)
        PlayOn(5);
    ASSERT_GE(CurrentTakePass(), 1);
    RecordNote(70, 90, 0, 0x42);
    PlayOn(5);
    Command(ID_TRANSPORT_STOP);
    ASSERT_FALSE(App().m_bRecording);

    ASSERT_EQ(nClips + 1, StreamCount(0));
    EXPECT_EQ(0, StreamOf(0, nClips)->GetRecordPass());
    ASSERT_NE(nullptr, m_pSeq->GetTrack(1));
    ASSERT_EQ(1, StreamCount(1));
    EXPECT_EQ(1, StreamOf(1, 0)->GetRecordPass());
    EXPECT_EQ(pAbove, m_pSeq->GetTrack(2));
    EXPECT_FALSE(pRecorded->GetProps().GetRecordArm());
    EXPECT_TRUE(m_pSeq->GetTrack(1)->GetProps().GetRecordArm());
    EXPECT_EQ(pRecorded->GetProps().GetPort(), m_pSeq->GetTrack(1)->GetProps().GetPort());

    CUndoList& undo = m_pDoc->GetUndoList();
    ASSERT_EQ(1, undo.GetCount());
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(nClips, StreamCount(0));
    EXPECT_EQ(pAbove, m_pSeq->GetTrack(1));
    EXPECT_EQ(nullptr, m_pSeq->GetTrack(2));
    EXPECT_TRUE(pRecorded->GetProps().GetRecordArm());
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(nClips + 1, StreamCount(0));
    ASSERT_EQ(1, StreamCount(1));
    EXPECT_EQ(pAbove, m_pSeq->GetTrack(2));
}

TEST_F(TransportCommands, RecordAutomationWantsArmedAutomationAndNoArmedTrack)
{
    CCanDoCmdUI probe;
    ASSERT_EQ(S_OK, m_pDoc->SetAllAutomationArm(FALSE));
    EXPECT_FALSE(probe.CanDo(ID_TRANSPORT_RECORD_AUTOMATION)) << "nothing armed";
    ASSERT_EQ(S_OK, m_pDoc->SetAllAutomationArm(TRUE));
    ASSERT_TRUE(m_pDoc->HasArmedAutomation());
    EXPECT_TRUE(probe.CanDo(ID_TRANSPORT_RECORD_AUTOMATION));
    m_pSeq->GetTrack(0)->GetProps().SetRecordArm(TRUE);
    EXPECT_FALSE(probe.CanDo(ID_TRANSPORT_RECORD_AUTOMATION)) << "a track armed for recording";
    m_pSeq->GetTrack(0)->GetProps().SetRecordArm(FALSE);

    LoopLong();
    Command(ID_TRANSPORT_RECORD_AUTOMATION);
    EXPECT_TRUE(App().m_bPlaying);
    EXPECT_TRUE(CTransport::IsAutomationRecording());
    EXPECT_FALSE(App().m_bRecording);
    PlayOn(20);
    Command(ID_TRANSPORT_STOP);
    EXPECT_FALSE(CTransport::IsAutomationRecording()) << "the stop clears it";

    // A pass that only played keeps no automation step.
    const int nSteps = m_pDoc->GetUndoList().GetCount();
    Command(ID_TRANSPORT_PLAY);
    PlayOn(20);
    Command(ID_TRANSPORT_STOP);
    EXPECT_EQ(nSteps, m_pDoc->GetUndoList().GetCount());
    ASSERT_EQ(S_OK, m_pDoc->SetAllAutomationArm(FALSE));
}

TEST_F(TransportCommands, ARecordStartTheEngineRefusesLeavesNothingRecordingArmedOrFiled)
{
    // Two tracks, and the record target names neither: the engine cannot make the takes.
    ASSERT_NE(nullptr, CTrack::Create(m_pSeq, 1));
    m_pSeq->GetTrack(0)->GetProps().SetRecordArm(TRUE);
    m_pDoc->SetCurrentItem(7, FALSE);
    ASSERT_EQ(7, m_pDoc->GetCurrentItem());
    const int nSteps = m_pDoc->GetUndoList().GetCount();

    StartRecordingCommand();
    EXPECT_FALSE(App().m_bPlaying);
    EXPECT_FALSE(App().m_bRecording);
    EXPECT_FALSE(CTransport::IsPlaying());
    EXPECT_FALSE(CTransport::IsRecording());
    EXPECT_EQ(nSteps, m_pDoc->GetUndoList().GetCount());
    EXPECT_EQ(0, m_pSeq->GetTrack(0)->GetProps().GetFlags() & CTrackProps::kBeingRecorded);
    EXPECT_FALSE(IsStartWaitMode());
}

namespace {

// What the windows above the shell and the play list hear, in order: a listener's event with
// the song's now time then, or the play list's event.
struct CTransportNotice
{
    bool bPlayList;
    int nEvent;
    int nNow;
    bool operator==(const CTransportNotice&) const = default;
};
std::vector<CTransportNotice> g_notices;
int g_nPlayListAnswerToEnd = 0;

void LogTransportEvent(CBaseDocument* pDoc, ETransportEvent nEvent)
{
    g_notices.push_back({false, nEvent, pDoc->GetSeq()->GetNowTicks()});
}

int LogPlayListEvent(EPlayListEvent nEvent)
{
    g_notices.push_back({true, nEvent, 0});
    return nEvent == kPlayListEnded ? g_nPlayListAnswerToEnd : 0;
}

// Installs both loggers for a test's lifetime.
struct CTransportNoticeLog
{
    CTransportNoticeLog()
    {
        g_notices.clear();
        g_nPlayListAnswerToEnd = 0;
        AddTransportListener(&LogTransportEvent);
        AddTransportListener(&LogTransportEvent);   // a listener hears each event once
        SetPlayListHook(&LogPlayListEvent);
    }
    ~CTransportNoticeLog()
    {
        RemoveTransportListener(&LogTransportEvent);
        SetPlayListHook(nullptr);
    }
    // The listener's events alone, or the play list's.
    static std::vector<int> Events(bool bPlayList)
    {
        std::vector<int> events;
        for (const CTransportNotice& notice : g_notices)
            if (notice.bPlayList == bPlayList)
                events.push_back(notice.nEvent);
        return events;
    }
};

} // namespace

// A pass told from its start to the user's stop, the play list's answers all 0: the play list
// is asked first, hears the start and the user's stop; the listeners hear the stop once the
// song went back to its start.
TEST_F(TransportCommands, TheListenersAndThePlayListHearAPassFromStartToTheUsersStop)
{
    CTransportNoticeLog log;
    LoopLong();
    LoopInfo loop = *m_pSeq->GetLoopRecord();
    loop.bRewindToStart = 1;
    loop.nStart = CXTime::TicksToUTicks(480);
    m_pSeq->SetLoopInfo(loop);
    m_pSeq->GetTrack(0)->GetProps().SetRecordArm(TRUE);
    Command(ID_TRANSPORT_PLAY);
    ASSERT_TRUE(App().m_bPlaying);
    PlayOn(50);
    Command(ID_TRANSPORT_RECORD);
    ASSERT_TRUE(App().m_bRecording);
    Command(ID_TRANSPORT_RECORD);
    ASSERT_FALSE(App().m_bRecording);
    Command(ID_TRANSPORT_STOP);
    EXPECT_EQ((std::vector<int>{kTransportPlayStarted, kTransportRecordStarted, kTransportRecordStopped,
                                kTransportStopped}),
              CTransportNoticeLog::Events(false));
    EXPECT_EQ((std::vector<int>{kPlayListQueryDrives, kPlayListStarted, kPlayListUserStopped}),
              CTransportNoticeLog::Events(true));
    ASSERT_FALSE(g_notices.empty());
    EXPECT_EQ((CTransportNotice{true, kPlayListUserStopped, 0}), g_notices.back());
    EXPECT_EQ((CTransportNotice{false, kTransportStopped, 480}), g_notices[g_notices.size() - 2])
        << "told after the rewind to the loop start";
}

// The song's end found by the idle service: the play list hears the end; when it answers that
// it goes on with its next song, the service leaves the rest to it (no rewind, no loop
// restart, nothing told); otherwise the listeners hear the stop and a continuous loop plays on.
TEST_F(TransportCommands, AtTheSongsEndThePlayListThatGoesOnTakesOverFromTheService)
{
    CTransportNoticeLog log;
    LoopInfo loop;
    loop.bContinuous = 1;   // without stop-at-end: the song plays to its end, then again
    m_pSeq->SetLoopInfo(loop);
    for (const int nAnswer : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "the play list answers " << nAnswer);
        g_notices.clear();
        g_nPlayListAnswerToEnd = nAnswer;
        m_pSeq->SetNowTicks(0);
        Command(ID_TRANSPORT_PLAY);
        ASSERT_TRUE(App().m_bPlaying);
        const CTransportNotice ended{true, kPlayListEnded, 0};
        for (int i = 0; i < 200 && std::count(g_notices.begin(), g_notices.end(), ended) == 0; ++i)
            PlayOn(50);
        if (nAnswer) {
            EXPECT_FALSE(App().m_bPlaying);
            EXPECT_EQ((std::vector<int>{kPlayListQueryDrives, kPlayListStarted, kPlayListEnded}),
                      CTransportNoticeLog::Events(true));
            EXPECT_EQ((std::vector<int>{kTransportPlayStarted}), CTransportNoticeLog::Events(false));
        } else {
            EXPECT_TRUE(App().m_bPlaying) << "the loop plays on";
            EXPECT_EQ((std::vector<int>{kPlayListQueryDrives, kPlayListStarted, kPlayListEnded, kPlayListQueryDrives,
                                        kPlayListStarted}),
                      CTransportNoticeLog::Events(true));
            EXPECT_EQ((std::vector<int>{kTransportPlayStarted, kTransportStopped, kTransportPlayStarted}),
                      CTransportNoticeLog::Events(false));
            Command(ID_TRANSPORT_STOP);
        }
    }
}

// A play list that answers the start's question plays the engine's song and keeps the next
// song it prepared.
TEST_F(TransportCommands, APlayListThatDrivesTheStartKeepsTheEnginesNextSong)
{
    struct CDrivingPlayList
    {
        static int Answer(EPlayListEvent nEvent) { return nEvent == kPlayListQueryDrives ? 1 : 0; }
    };
    SetPlayListHook(&CDrivingPlayList::Answer);
    LoopLong();
    ASSERT_TRUE(CTransport::SetPlaySequence(m_pSeq, 1));
    CTransport::SetNextSequence(m_pSeq);
    EXPECT_NE(0, StartSequencePlayback(nullptr, true));
    EXPECT_TRUE(App().m_bPlaying);
    EXPECT_EQ(m_pSeq, CTransport::GetPlaySequence());
    EXPECT_EQ(m_pSeq, CTransport::GetNextSequence()) << "the play list's next song stays";
    SetPlayListHook(nullptr);
    CTransport::SetNextSequence(nullptr);
    Command(ID_TRANSPORT_STOP);
}

// A dropout during the pass: the start counted earlier ones as seen; the service shows the new
// one, stops the audio side with the song and does not go round the loop again.
TEST_F(TransportCommands, ADropoutDuringAPassEndsItWithoutALoopRestart)
{
    CAudDocument* pAudDoc = m_pSeq->GetAudDocument();
    ASSERT_NE(nullptr, pAudDoc);
    CMainStatusBar& bar = App().GetMainFrame()->GetStatusBar();
    LoopInfo loop;
    loop.bContinuous = 1;
    m_pSeq->SetLoopInfo(loop);
    pAudDoc->CountDropout();   // one of an earlier pass
    Command(ID_TRANSPORT_PLAY);
    ASSERT_TRUE(App().m_bPlaying);
    EXPECT_FALSE(bar.IsDropoutPending()) << "the start counts the earlier dropouts as seen";
    pAudDoc->CountDropout();
    for (int i = 0; i < 200 && App().m_bPlaying; ++i)
        PlayOn(50);
    EXPECT_FALSE(App().m_bPlaying) << "no loop restart over a dropout";
    EXPECT_TRUE(bar.IsDropoutPending());
    EXPECT_FALSE(CAudTransport::IsPlaying());
}

// A recording start counts in through the engine: the status bar shows each beat the engine
// reports while the driver's clock runs, and the pass starts after the count. Escape held at
// the status bar during a second count cancels that start: nothing records, plays or is filed,
// and the track armed for the pass alone is disarmed again.
TEST_F(TransportCommands, ACountInShowsEachBeatAndEscapeCancelsTheStart)
{
    auto* pBar = dynamic_cast<CStatusBar*>(App().GetMainFrame()->GetMessageBar());
    ASSERT_NE(nullptr, pBar);
    LoopLong();
    MetronomeInfo& metro = m_pSeq->GetMetronome();
    metro.nCountIn = 2;
    metro.nCountInUnit = 1;   // beats
    App().m_bAllowUnArmedRecord = TRUE;
    m_pDoc->SetCurrentItem(0, FALSE);
    const std::string strPrefix = "Нажмите ESCAPE для отмены... ";
    std::vector<std::string> shown;
    bool bCancel = false;
    // Runs from the start's waiting: the driver's clock goes on a quarter of a beat (120 per
    // minute) each time, and Escape goes down at the second text of a cancelled start.
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        const std::string strText = pBar->GetPaneText(0).c_str();
        if (strText.rfind(strPrefix, 0) == 0 && (shown.empty() || shown.back() != strText))
            shown.push_back(strText);
        if (bCancel && shown.size() == 2)
            QTest::keyPress(pBar->GetSafeWidget(), Qt::Key_Escape);
        m_core->AdvanceClockForTesting(125000);
    });
    clock.start(0);
    Command(ID_TRANSPORT_RECORD);
    ASSERT_TRUE(App().m_bPlaying);
    EXPECT_TRUE(App().m_bRecording);
    EXPECT_EQ((std::vector<std::string>{strPrefix + "Count in 3", strPrefix + "Count in 2", strPrefix + "Count in 1"}),
              shown);
    EXPECT_FALSE(IsStartWaitMode());
    Command(ID_TRANSPORT_STOP);
    ASSERT_FALSE(App().m_bPlaying);

    const int nSteps = m_pDoc->GetUndoList().GetCount();
    const int nClips = StreamCount(0);
    shown.clear();
    bCancel = true;
    Command(ID_TRANSPORT_RECORD);
    clock.stop();
    QTest::keyRelease(pBar->GetSafeWidget(), Qt::Key_Escape);
    EXPECT_EQ(2U, shown.size());
    EXPECT_FALSE(App().m_bPlaying);
    EXPECT_FALSE(App().m_bRecording);
    EXPECT_FALSE(CTransport::IsPlaying());
    EXPECT_FALSE(CTransport::IsRecording());
    EXPECT_EQ(nSteps, m_pDoc->GetUndoList().GetCount()) << "a cancelled start files nothing";
    EXPECT_EQ(nClips, StreamCount(0));
    EXPECT_FALSE(m_pSeq->GetTrack(0)->GetProps().GetRecordArm());
    EXPECT_EQ(-1, m_pDoc->m_nTempArmedTrack);
    EXPECT_FALSE(IsStartWaitMode());
}

// Memory running out at any allocation of the completion of an overwrite pass on the current
// track, armed for the pass alone: the track is disarmed, no track keeps the recorded-over
// flag, and the take is either filed in the step (which one undo takes back) or gone.
TEST_F(TransportCommands, MemoryRunningOutAnywhereInTheCompletionLeavesNoTrackArmedFlaggedOrUnfiled)
{
    App().m_bAllowUnArmedRecord = true;
    m_pSeq->SetRecordMode(1);
    const int nClips = StreamCount(0);
    int nFailures = 0;
    for (long nAllowed = 0;; ++nAllowed) {
        SCOPED_TRACE(testing::Message() << "allocation " << nAllowed << " fails");
        m_pSeq->SetNowTicks(0);
        LoopLong();
        Command(ID_TRANSPORT_RECORD);
        ASSERT_TRUE(App().m_bRecording);
        PlayOn(20);
        RecordNote(10, 40);
        PlayOn(40);
        // The stop's steps before the completion; the track keeps the flag it had while
        // recorded over, so that the completion's clearing is seen.
        StopRecordingPass(m_pSeq, true);
        CTransport::Stop(0);
        App().m_bPlaying = false;
        SetTrackRecordingFlag(m_pSeq->GetTrack(0), true);
        m_pDoc->GetUndoList().Clear();
        bool bFailed = false;
        {
            CFailingAllocation failing(nAllowed);
            FinishRecording(m_pDoc, false, false);
            bFailed = failing.HasFailed();
        }
        EXPECT_FALSE(m_pSeq->GetTrack(0)->GetProps().GetRecordArm());
        EXPECT_EQ(-1, m_pDoc->m_nTempArmedTrack);
        EXPECT_EQ(0, m_pSeq->GetTrack(0)->GetProps().GetFlags() & CTrackProps::kBeingRecorded);
        EXPECT_TRUE(m_pDoc->m_wipeRanges.IsEmpty());
        if (m_pDoc->GetUndoList().GetCount() > 0) {
            ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
        }
        EXPECT_EQ(nClips, StreamCount(0)) << "nothing recorded stays outside the history";
        if (!bFailed)
            break;
        ++nFailures;
    }
    EXPECT_GT(nFailures, 2);
    EXPECT_GE(m_boxes.GetCalls().size(), 1U) << "out of memory said";
}

// MIDI that arrives while an armed audio track records is no part of its take: a pass that
// heard only MIDI leaves the audio track as it was and files nothing, where the same pass on
// the track as a MIDI track files its clip.
TEST_F(TransportCommands, MidiArrivingWhileAnArmedAudioTrackRecordsIsDropped)
{
    CTrackProps& props = m_pSeq->GetTrack(0)->GetProps();
    m_pDoc->SetCurrentItem(0, FALSE);
    struct CCase
    {
        bool bAudio;
        int nNewClips;
    };
    for (const CCase& c : {CCase{false, 1}, CCase{true, 0}}) {
        SCOPED_TRACE(c.bAudio ? "audio track" : "MIDI track");
        props.SetPort(c.bAudio ? -1 : 0);
        props.SetAudioInput(c.bAudio ? 0 : -1);
        props.SetInputMask(c.bAudio ? 0 : CTrackProps::kAnyInput, 0);
        props.SetRecordArm(TRUE);
        m_pDoc->GetUndoList().Clear();
        const int nMidiClips = MidiStreamCount(0);
        const int nClips = StreamCount(0);
        m_pSeq->SetNowTicks(0);
        LoopLong();
        Command(ID_TRANSPORT_RECORD);
        ASSERT_TRUE(App().m_bRecording);
        PlayOn(20);
        RecordNote(10, 40);
        PlayOn(40);
        Command(ID_TRANSPORT_STOP);
        ASSERT_FALSE(App().m_bPlaying);
        EXPECT_EQ(nMidiClips + c.nNewClips, MidiStreamCount(0));
        // The audio pass may have heard the engine's input in the meantime: its clip is the
        // only thing it files.
        const int nAudioTake = StreamCount(0) - nClips - c.nNewClips;
        EXPECT_GE(nAudioTake, 0);
        EXPECT_LE(nAudioTake, c.bAudio ? 1 : 0);
        EXPECT_EQ(c.nNewClips + nAudioTake, m_pDoc->GetUndoList().GetCount());
    }
    props.SetRecordArm(FALSE);
}

namespace {

using AudioClips = std::vector<std::pair<LONGLONG, LONGLONG>>;

} // namespace

// Track 0 as an armed audio track recording input 0 of an unpaced null device, with a punch
// range of the second quarter of the song's first second.
class TransportAudioRecording : public TransportCommands
{
protected:
    void SetUp() override
    {
        TransportCommands::SetUp();
        auto pDevice = std::make_unique<CAudNullDevice>(false);
        m_pDevice = pDevice.get();
        CAudStreamer::Get().SetDevice(std::move(pDevice));
        CTrackProps& props = m_pSeq->GetTrack(0)->GetProps();
        props.SetPort(-1);
        props.SetAudioInput(0);
        props.SetInputMask(0, 0);
        props.SetRecordArm(TRUE);
        m_nRate = m_pSeq->GetSampleRate();
        m_pDoc->SetPunchInSamples(PunchIn());
        m_pDoc->SetPunchOutSamples(PunchOut());
        LoopLong();
    }
    void TearDown() override
    {
        m_pSeq->GetTrack(0)->GetProps().SetRecordArm(FALSE);
        TransportCommands::TearDown();
        CAudStreamer::Get().SetDevice(nullptr);
    }

    LONG PunchIn() const { return m_nRate / 4; }
    LONG PunchOut() const { return m_nRate / 2; }
    // One record pass of nFrames from the song's start, the audio and MIDI clocks in step;
    // the audio clips on track 0 afterwards: their start samples and lengths.
    AudioClips RecordPass(bool bAutoPunch, int nFrames)
    {
        m_pSeq->SetAutoPunch(bAutoPunch);
        m_pSeq->SetNowTicks(0);
        Command(ID_TRANSPORT_RECORD);
        EXPECT_TRUE(App().m_bRecording);
        for (int nDone = 0; nDone < nFrames; nDone += m_nRate / 50) {
            m_pDevice->RunFrames(m_nRate / 50);
            PlayOn(20);
        }
        Command(ID_TRANSPORT_STOP);
        EXPECT_FALSE(App().m_bPlaying);
        AudioClips clips;
        for (int i = 0; i < StreamCount(0); ++i) {
            LONG nStart = 0;
            CEvent* pEvent = StreamOf(0, i)->GetEventTickSpan(0, &nStart, nullptr);
            if (pEvent && pEvent->GetKind() == CEvent::Audio)
                clips.emplace_back(nStart - pEvent->GetAudEvent()->GetStartOffset(), pEvent->GetAudEvent()->GetDuration());
        }
        return clips;
    }

    CAudNullDevice* m_pDevice = nullptr;
    int m_nRate = 0;
};

// An auto-punch record run from the song's start on past the punch range files one clip
// holding exactly the punch range's audio; the stop clears the window, so the next plain
// record keeps its whole pass.
TEST_F(TransportAudioRecording, AnAutoPunchRecordFilesOnlyThePunchRange)
{
    EXPECT_EQ((AudioClips{{PunchIn(), PunchOut() - PunchIn()}}), RecordPass(true, m_nRate));
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ((AudioClips{{0, m_nRate / 10}}), RecordPass(false, m_nRate / 10));
}

// An auto-punch record start the engine refuses leaves no punch window behind either.
TEST_F(TransportAudioRecording, AnAutoPunchStartThatFailsClearsThePunchWindow)
{
    ASSERT_NE(nullptr, CTrack::Create(m_pSeq, 1));
    m_pDoc->SetCurrentItem(7, FALSE);
    m_pSeq->SetAutoPunch(TRUE);
    StartRecordingCommand();
    ASSERT_FALSE(App().m_bPlaying);
    m_pDoc->SetCurrentItem(0, FALSE);
    EXPECT_EQ((AudioClips{{0, m_nRate / 10}}), RecordPass(false, m_nRate / 10));
}
