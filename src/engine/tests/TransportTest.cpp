/*
 * Drives the transport through whole playback sessions on a virtual driver whose clock the tests
 * step by hand, so a run takes no real waiting and gives the same result each time. The fixture
 * opens the core and one output, initializes the transport on them and answers its thread requests
 * with a recorder; PlayOn then does the play thread's work in the test's own loop. What was played
 * is read back from the messages the virtual output received. The tests without the fixture build
 * their own core, because they look at initialization itself or at static calls made while no
 * transport runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ClockSource.h"
#include "engine/DeferredSends.h"
#include "engine/EngineIni.h"
#include "engine/PlayBuffer.h"
#include "engine/Transport.h"
#include "engine/TransportHooks.h"
#include "engine/TransportLink.h"
#include "engine/tests/PlayTestKit.h"
#include "foundation/XTime.h"
#include "model/MeterMap.h"
#include "model/SeqRecords.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"

namespace
{
// Records what the transport asks of the thread services.
class CRecordingServices final : public ITransportThreads
{
public:
    // Registers itself for its whole lifetime, so it has to be constructed before a transport is
    // initialized and must outlive that transport's shutdown.
    CRecordingServices() { SetTransportThreads(this); }
    ~CRecordingServices() { SetTransportThreads(nullptr); }

    // The comma operator logs first and then yields the flag, so a start that is made to fail
    // still appears in the log.
    bool StartPlayThread() override { return Log("start play"), bPlayThreadStarts; }
    void StopPlayThread() override { Log("stop play"); }
    bool StartInputThread() override { return Log("start input"), bInputThreadStarts; }
    void StopInputThread() override { Log("stop input"); }
    void PausePlayThread() override { Log("pause play"); }
    void ResumePlayThread() override { Log("resume play"); }
    void PauseInputThread() override { Log("pause input"); }
    void ResumeInputThread() override { Log("resume input"); }

    // Tells whether a call was made at all, wherever it stands in the log. Tests that care about
    // order or repetition compare the whole vector instead.
    bool Saw(const std::string& strCall) const
    {
        for (const std::string& s : calls)
            if (s == strCall)
                return true;
        return false;
    }

    bool bPlayThreadStarts = true;
    bool bInputThreadStarts = true;
    std::vector<std::string> calls;

private:
    void Log(const char* psz) { calls.emplace_back(psz); }
};

// Puts a send far beyond every test song's end into the deferred queue, so only a discard or
// a full run empties it; the port has no device, so running it sends nothing.
void DeferFarSend()
{
    ScheduleDeferredSysx(1000 * kBar, 5, std::make_shared<const std::vector<BYTE>>(2, BYTE{0xF7}), 2);
}

// An advise whose answers come from a test's function; it counts the calls.
class CTestAdvise final : public ISeqStartPlayAdvise
{
public:
    // The call is counted before the test's function runs, so a call that cancels counts too. Zero
    // lets the count-in go on and a nonzero answer cancels the start; with no function set the
    // answer is zero.
    int OnCountIn(int nBeatsLeft) override
    {
        ++nCountInCalls;
        return onCountIn ? onCountIn(nBeatsLeft) : 0;
    }
    int OnWaitMidiSync() override { return ++nWaitMidiCalls, 0; }
    int OnWaitSmpte(int) override { return 0; }
    int OnSmpteTime(int, int, int, int) override { return 0; }
    int OnWaiting() override { return onWaiting ? onWaiting() : 0; }

    std::function<int(int)> onCountIn;
    std::function<int()> onWaiting;
    int nCountInCalls = 0;
    int nWaitMidiCalls = 0;
};

class TransportTest : public ::testing::Test
{
protected:

    TransportTest() : m_core(SteppedVirtualDriverOptions()) {}

    void SetUp() override
    {
        // Both events are auto-reset and start unsignaled. The core gets them at Open, so they are
        // created first and closed after the core in TearDown.
        m_hPump = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        m_hInput = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        ASSERT_EQ(1u, m_core.Open(nullptr, m_hPump, m_hInput));
        ASSERT_EQ(SEQ_OK, m_core.OpenOutput(&m_hOut, 0));
        // Port 0 is mapped to the output just opened, so what the transport sends to port 0 ends
        // up in the messages NoteOnKeys reads.
        m_ports.handles[0] = m_hOut;
        ASSERT_TRUE(m_transport.Initialize(&m_core, 0));
    }

    void TearDown() override
    {
        // Undoes SetUp backwards: the transport lets go of the core before the core closes, and
        // the events are closed when neither uses them any more.
        m_transport.Shutdown();
        m_core.Close();
        CloseHandle(m_hPump);
        CloseHandle(m_hInput);
    }

    // What the play thread and the idle loop do, one millisecond at a time, until the idle
    // check reports an end or nMaxMs passed: service the clock, follow the driver's position,
    // advance the clock, check for the end. The idle check's result.
    int PlayOn(int nMaxMs)
    {
        for (int ms = 0; ms < nMaxMs; ++ms) {
            CTimerManager* pClock = CTransport::GetClockSource();
            pClock->Service();
            // The song position is set from the driver before the clock is stepped, so the end
            // check works with the position from the start of this millisecond.
            CTransport::GetPlaySequence()->SetNowTicks(pClock->GetDriverPosition());
            // The step is given in microseconds: 1000 of them make the one millisecond of a pass,
            // so PlayOn(3000) covers three seconds of stepped time.
            m_core.AdvanceClockForTesting(1000);
            // Here 1 means that play stopped and 2 that the queued song took over. Zero after the
            // loop means the song was still running when the time was up.
            if (const int nResult = CTransport::CheckEndOfPlay())
                return nResult;
        }
        return 0;
    }

    // Keys of the notes sent to output 0, in sending order. A note-on with velocity 0 is a
    // note-off and is left out, and so is channel nibble 9, where the metronome clicks sound. The
    // list reaches back to the start of the test, so a second song's keys follow those of the
    // first.
    std::vector<BYTE> NoteOnKeys()
    {
        std::vector<BYTE> keys;
        for (const CVirtualMidiMessage& m : m_core.GetVirtual().GetSent(0))
            if ((m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] != 0 && (m.bytes[0] & 0x0F) != 9)
                keys.push_back(m.bytes[1]);
        return keys;
    }

    // Sets a range that ends play or repeats. The stop flag is on in both cases, and bContinuous
    // decides whether reaching nEnd goes back to nStart or stops. The bounds come in as ticks and
    // are converted to the units LoopInfo stores.
    static void SetLoop(CSeq* pSeq, int nStart, int nEnd, bool bContinuous)
    {
        LoopInfo loop;
        loop.bStopAtEnd = 1;
        loop.bContinuous = bContinuous ? 1 : 0;
        loop.nStart = CXTime::TicksToUTicks(nStart);
        loop.nEnd = CXTime::TicksToUTicks(nEnd);
        pSeq->SetLoopInfo(loop);
    }

    // Declared first so that it is constructed first and destroyed last: the thread services stay
    // registered for as long as the core and the transport below exist.
    CRecordingServices m_services;
    CSeqCore m_core;
    CTestPortMap m_ports;
    CTransport m_transport;
    CPlaySong m_song;
    HANDLE m_hPump = nullptr;
    HANDLE m_hInput = nullptr;
    DWORD m_hOut = 0;
};

TEST_F(TransportTest, AFourBarSongPlaysToTheEndInOrderAndTheQueuedSongStarts)
{
    std::vector<BYTE> keys;
    for (int i = 0; i < 16; ++i) {   // four bars of quarter notes over two tracks
        // The notes alternate between the tracks while their keys rise with time: i = 5 gives
        // track 2, tick 4800, key 45. If the two tracks were merged in the wrong order, the keys
        // would no longer ascend.
        m_song.Note(1 + i % 2, i * 960, i % 2, 40 + i, 100, 480);
        keys.push_back(static_cast<BYTE>(40 + i));
    }
    CPlaySong next;
    next.Note(1, 0, 0, 90, 100, 480);
    ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));
    EXPECT_TRUE(m_song.Seq()->GetFirstStartAfterAttach());
    CTransport::SetNextSequence(next.Seq());

    int nStart = -1;
    ASSERT_EQ(1, CTransport::Play(nullptr, &nStart));
    EXPECT_EQ(0, nStart);
    EXPECT_TRUE(CTransport::IsPlaying());
    // The result 2 reports the end of the first song together with the start of the queued one,
    // which has by then left the queue and become the play sequence.
    EXPECT_EQ(2, PlayOn(12000));
    EXPECT_EQ(keys, NoteOnKeys());

    EXPECT_EQ(next.Seq(), CTransport::GetPlaySequence());
    EXPECT_EQ(nullptr, CTransport::GetNextSequence());
    EXPECT_TRUE(CTransport::IsPlaying());
    EXPECT_EQ(1, PlayOn(3000));
    keys.push_back(90);
    EXPECT_EQ(keys, NoteOnKeys());
    EXPECT_FALSE(CTransport::IsPlaying());
    // Detached before it goes, as its document does.
    EXPECT_EQ(1, CTransport::SetPlaySequence(nullptr, 0));
}

TEST_F(TransportTest, WhatIsRefusedLeavesTheTransportAsItWas)
{
    EXPECT_EQ(0, CTransport::Play(nullptr, nullptr));   // no play sequence
    EXPECT_EQ(0, CTransport::Stop(0));                  // not playing
    EXPECT_EQ(0, CTransport::StartRecording());
    // Kind 4 is what the transport reports while no song is attached; the end of this test finds
    // it again after the detach.
    EXPECT_EQ(4, CTransport::GetClockKind());

    CPlaySong bad;
    // A clock kind the transport does not accept. The refusal must leave neither a play sequence
    // nor a clock source behind.
    bad.Seq()->SetClock(7);
    EXPECT_EQ(0, CTransport::SetPlaySequence(bad.Seq(), 0));
    EXPECT_EQ(nullptr, CTransport::GetPlaySequence());
    EXPECT_EQ(nullptr, CTransport::GetClockSource());

    m_song.Note(1, 0, 0, 60, 100, 480);
    ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));
    EXPECT_EQ(0, CTransport::GetClockKind());
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    // While the song plays, both a second start and a detach are refused, and the song stays
    // attached.
    EXPECT_EQ(0, CTransport::Play(nullptr, nullptr));
    EXPECT_EQ(0, CTransport::SetPlaySequence(nullptr, 0));
    EXPECT_EQ(m_song.Seq(), CTransport::GetPlaySequence());

    DeferFarSend();
    EXPECT_EQ(1, CTransport::Stop(0));
    EXPECT_TRUE(m_services.Saw("pause play"));
    EXPECT_TRUE(IsDeferredEmpty());   // a stop runs every deferred send
    EXPECT_EQ(1, CTransport::SetPlaySequence(nullptr, 0));
    EXPECT_EQ(4, CTransport::GetClockKind());
}

TEST_F(TransportTest, PlayAtOrPastTheLoopEndStartsAtTheLoopStart)
{
    struct Case { int nNow; int nStart; };
    // The loop runs from 960 to kBar with its end exclusive. A position of kBar - 1 is still
    // inside and starts where it is, while kBar itself already counts as past the end and starts
    // at 960, as 2 * kBar does.
    const Case cases[] = {{kBar - 1, kBar - 1}, {kBar, 960}, {2 * kBar, 960}};
    m_song.Note(1, 0, 0, 60, 100, 480);
    SetLoop(m_song.Seq(), 960, kBar, true);
    ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nNow);
        m_song.Seq()->SetNowTicks(c.nNow);
        // Begins at -1, which no case expects, so a start position that Play failed to write would
        // show.
        int nStart = -1;
        ASSERT_EQ(1, CTransport::Play(nullptr, &nStart));
        EXPECT_EQ(c.nStart, nStart);
        EXPECT_EQ(1, CTransport::Stop(0));
    }
}

TEST_F(TransportTest, TheStopAtEndFlagWithoutLoopingStopsAtTheLoopEnd)
{
    m_song.Note(1, 0, 0, 60, 100, 480);
    // This note lies beyond the loop end and must stay silent; it also keeps the song's own end
    // from being what stops play.
    m_song.Note(1, 2 * kBar, 0, 62, 100, 480);
    SetLoop(m_song.Seq(), 0, 960, false);
    ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    EXPECT_EQ(1, PlayOn(3000));
    const int nNow = m_song.Seq()->GetNowTicks();
    // The position is checked as a range, because the end is noticed at a millisecond step and not
    // exactly at tick 960.
    EXPECT_GE(nNow, 960);
    EXPECT_LT(nNow, 2 * kBar);
    EXPECT_EQ(std::vector<BYTE>{60}, NoteOnKeys());
}

TEST_F(TransportTest, RecordingPastTheSongEndGoesOn)
{
    m_song.Note(1, 0, 0, 60, 100, 240);
    ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));
    ASSERT_EQ(1, CTransport::StartRecording());
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    EXPECT_TRUE(CTransport::IsRecording());
    // The song's one note ends at tick 240, yet two seconds of play report no end because
    // recording is on. Once recording stops, the end check finds the position past the song and
    // stops within the next few steps.
    EXPECT_EQ(0, PlayOn(2000));
    EXPECT_GT(m_song.Seq()->GetNowTicks(), 960);
    EXPECT_EQ(1, CTransport::StopRecording());
    EXPECT_EQ(1, PlayOn(10));
    EXPECT_FALSE(CTransport::IsRecording());
}

TEST_F(TransportTest, ATwoBeatCountInSoundsTwoClicksBeforeTheAccentedDownbeat)
{
    m_song.Note(1, 0, 0, 60, 100, 240);
    MetronomeInfo& metro = m_song.Seq()->GetMetronome();
    // Two units of count-in, which unit 1 makes beats: the advise hears 2 first and 0 last.
    metro.nCountIn = 2;
    metro.nCountInUnit = 1;
    ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));
    ASSERT_EQ(1, CTransport::StartRecording());
    CTestAdvise advise;
    std::vector<int> beatsLeft;
    advise.onCountIn = [&](int nLeft) {
        beatsLeft.push_back(nLeft);
        // The stepped clock moves nowhere by itself while Play waits for the count-in, so the
        // callback moves it 100 ms on at a time. Without this the beats left would never fall.
        m_core.AdvanceClockForTesting(100000);   // the driver counts in meanwhile
        return 0;
    };
    ASSERT_EQ(1, CTransport::Play(&advise, nullptr));
    EXPECT_EQ(2, beatsLeft.front());
    EXPECT_EQ(0, beatsLeft.back());
    // A short run after the count-in lets the click of the first song beat go out too.
    PlayOn(50);
    std::vector<BYTE> velocities;
    // Status 0x99 is a note-on on channel nibble 9. Two count-in clicks of velocity 100 are
    // expected, then the accented first beat at 127.
    for (const CVirtualMidiMessage& m : m_core.GetVirtual().GetSent(0))
        if (m.bytes[0] == 0x99 && m.bytes[2] != 0)
            velocities.push_back(m.bytes[2]);
    EXPECT_EQ((std::vector<BYTE>{100, 100, 127}), velocities);
    EXPECT_EQ(1, CTransport::Stop(0));
}

TEST_F(TransportTest, ACancelledCountInStopsCleanly)
{
    m_song.Note(1, 0, 0, 60, 100, 240);
    m_song.Seq()->GetMetronome().nCountIn = 1;   // one measure
    ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));
    ASSERT_EQ(1, CTransport::StartRecording());
    CTestAdvise advise;
    advise.onCountIn = [](int) { return 1; };
    // Dropping the calls logged so far makes the two Saw checks below speak of this Play alone.
    m_services.calls.clear();
    DeferFarSend();
    EXPECT_EQ(0, CTransport::Play(&advise, nullptr));
    EXPECT_EQ(1, advise.nCountInCalls);
    EXPECT_FALSE(CTransport::IsPlaying());
    EXPECT_FALSE(CTransport::IsRecording());
    EXPECT_TRUE(IsDeferredEmpty());
    EXPECT_FALSE(m_services.Saw("pause play"));   // a cancelled start leaves the thread alone
    EXPECT_FALSE(m_services.Saw("resume play"));
    // Three more seconds on the driver's clock show that the cancelled start left no note waiting
    // there.
    m_core.AdvanceClockForTesting(3000000);
    EXPECT_TRUE(NoteOnKeys().empty());
    // The failed start was already reported by Play's result, so the idle check has no end to
    // report for it.
    EXPECT_EQ(0, CTransport::CheckEndOfPlay());
    // The transport can start again.
    EXPECT_EQ(1, CTransport::Play(nullptr, nullptr));
}

TEST_F(TransportTest, TheWaitForMidiClockHoldsTheSongAndEndsWhenTheMasterStarts)
{
    DWORD hIn = 0;
    // The input has to be open and started before the wait, or the injected start message would
    // not arrive.
    ASSERT_EQ(SEQ_OK, m_core.OpenInput(&hIn, 0));
    ASSERT_EQ(SEQ_OK, m_core.StartInput(hIn));
    m_song.Note(1, 0, 0, 60, 100, 240);
    m_song.Seq()->SetClock(CSeq::kClockMidi);
    ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));
    EXPECT_EQ(1, CTransport::GetClockKind());
    // Installed for this test and taken out again at its end, so later tests do not find the link.
    SetTrackEngineLink(&GetTransportEngineLink());
    CTestAdvise advise;
    int nWaits = 0;
    advise.onWaiting = [&] {
        // Closing the song being started is refused while the start waits.
        EXPECT_EQ(0, CTransport::SetPlaySequence(nullptr, 0));
        // An attempt to destroy the song during its own start. It must have no effect, which the
        // checks of the play sequence and of track 1 after Play confirm.
        CSeq::Destroy(m_song.Seq());
        if (++nWaits == 3)
            m_core.GetVirtual().Inject(0, {0xFA}, 0);
        return 0;
    };
    ASSERT_EQ(1, CTransport::Play(&advise, nullptr));
    EXPECT_EQ(1, advise.nWaitMidiCalls);
    EXPECT_EQ(3, nWaits);
    EXPECT_EQ(m_song.Seq(), CTransport::GetPlaySequence());
    EXPECT_TRUE(m_song.Seq()->GetTrack(1));
    EXPECT_EQ(1, CTransport::Stop(0));
    SetTrackEngineLink(nullptr);
}

TEST_F(TransportTest, ACancelledSyncWaitStopsAndDiscardsDeferredSends)
{
    m_song.Seq()->SetClock(CSeq::kClockMidi);
    ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));
    CTestAdvise advise;
    // The nonzero answer is the one way out of this wait, as nothing here sends a MIDI Start.
    advise.onWaiting = [] { return 1; };
    DeferFarSend();
    EXPECT_EQ(0, CTransport::Play(&advise, nullptr));
    EXPECT_FALSE(CTransport::IsPlaying());
    EXPECT_TRUE(IsDeferredEmpty());
}

TEST_F(TransportTest, AnEngineFaultStopsAtTheNextIdleCheck)
{
    m_song.Note(1, 0, 0, 60, 100, 240);
    // The far second note keeps the song from ending, so the 1 below can come from the fault
    // alone. The check after it returns 0, which shows that a fault is reported once.
    m_song.Note(1, 4 * kBar, 0, 62, 100, 240);
    ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    EXPECT_EQ(0, CTransport::CheckEndOfPlay());
    CTransport::SetEngineFault();
    EXPECT_EQ(1, CTransport::CheckEndOfPlay());
    EXPECT_FALSE(CTransport::IsPlaying());
    EXPECT_EQ(0, CTransport::CheckEndOfPlay());
}

TEST_F(TransportTest, StopAndSwitchReportsItsOutcomeAtTheNextIdleCheck)
{
    m_song.Note(1, 0, 0, 60, 100, 240);
    CPlaySong next;
    ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    CTransport::SetNextSequence(next.Seq());
    // The call's own result is 0 even though the switch has happened; the outcome is kept for the
    // next idle check. That gives 2 with a song queued and 1 the second time, when the queue is
    // empty.
    EXPECT_EQ(0, CTransport::StopAndSwitch());
    EXPECT_EQ(next.Seq(), CTransport::GetPlaySequence());
    EXPECT_EQ(2, CTransport::CheckEndOfPlay());
    EXPECT_TRUE(CTransport::IsPlaying());
    EXPECT_EQ(0, CTransport::StopAndSwitch());
    EXPECT_EQ(1, CTransport::CheckEndOfPlay());
    EXPECT_FALSE(CTransport::IsPlaying());
    EXPECT_EQ(1, CTransport::SetPlaySequence(nullptr, 0));
}

TEST_F(TransportTest, TheEditGuardPausesAPlayingSongOnlyAtItsOutermostLevel)
{
    m_song.Note(1, 0, 0, 60, 100, 240);
    ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    m_services.calls.clear();
    CTransport::BeginEditPause();
    // The nested begin raises the count to 2 without a second pause, and the first end leaves the
    // thread paused. The resume comes when the count returns to 0, and the surplus end neither
    // lowers it further nor resumes again.
    CTransport::BeginEditPause();
    EXPECT_EQ(2, CTransport::GetEditPauseCount());
    CTransport::EndEditPause();
    EXPECT_EQ((std::vector<std::string>{"pause play"}), m_services.calls);
    CTransport::EndEditPause();
    CTransport::EndEditPause();   // unbalanced: ignored
    EXPECT_EQ(0, CTransport::GetEditPauseCount());
    EXPECT_EQ((std::vector<std::string>{"pause play", "resume play"}), m_services.calls);
}

TEST_F(TransportTest, TheMetronomeBlockComesFromTheSongsSettings)
{
    MetronomeInfo& metro = m_song.Seq()->GetMetronome();
    metro.nChannel = 3;
    metro.nFirstBeatKey = 76;
    metro.nPort = 0;
    // A MIDI clock is 40 ticks, 24 to a quarter note of 960, so a loop start at tick 1040 gives
    // the 26 clocks expected below.
    SetLoop(m_song.Seq(), 960 + 80, kBar, false);
    ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));
    const SeqMetronomeBlock block = CTransport::BuildMetronomeBlock();
    EXPECT_EQ(1, block.bAccentFirstBeat);
    EXPECT_EQ(3, block.nChannel);
    EXPECT_EQ(76, block.nFirstBeatKey);
    EXPECT_EQ(127, block.nFirstBeatVelocity);
    EXPECT_EQ(26, block.nClocksAtLoopStart);
    EXPECT_EQ(static_cast<LONG>(m_hOut), block.hDevice);
}

// Both ends are inclusive, so a one-tick range is a range; a reversed one is refused and the
// range in force stays.
TEST(TransportPunch, AReversedRangeIsRefusedAndTheOldOneStays)
{
    ASSERT_TRUE(CTransport::SetPunchRange(100, 100));
    ASSERT_TRUE(CTransport::SetPunchRange(960, 1920));
    EXPECT_FALSE(CTransport::SetPunchRange(1921, 1920));
    int nIn = 0;
    int nOut = 0;
    EXPECT_TRUE(CTransport::GetPunchRange(&nIn, &nOut));
    EXPECT_EQ(960, nIn);
    EXPECT_EQ(1920, nOut);
    // No transport runs here, so the range lives in state that outlasts this test; clearing it
    // keeps later tests from finding it. The refused range after it must not bring one into force.
    CTransport::ClearPunchRange();
    EXPECT_FALSE(CTransport::SetPunchRange(5, 4));
    EXPECT_FALSE(CTransport::GetPunchRange(nullptr, nullptr));
}

TEST(ClocksIntoMeasure, CountsMidiClocksFromTheMeasureStart)
{
    CPlaySong song;
    CMeterEntry meter;
    meter.nMeasure = 2;
    meter.nNumerator = 3;
    ASSERT_TRUE(song.Seq()->GetMeterMap()->AddMeter(meter));
    struct Case { int nTick; int nClocks; };
    // Clocks are counted in whole steps of 40 ticks, so tick 39 is still clock 0 and tick 1920 is
    // clock 48. From kBar on the measures have three beats, 2880 ticks: kBar + 2880 starts the
    // next measure and gives 0, where a four-beat measure would give 72.
    const Case cases[] = {{0, 0}, {39, 0}, {40, 1}, {1920, 48}, {kBar, 0}, {kBar + 2880, 0}, {kBar + 2920, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nTick);
        EXPECT_EQ(c.nClocks, GetClocksIntoMeasure(song.Seq(), c.nTick));
    }
}

TEST(TransportStart, AFailedInputThreadStopsThePlayThreadAndFails)
{
    CSeqCore core(SteppedVirtualDriverOptions());
    CRecordingServices services;
    services.bInputThreadStarts = false;
    CTransport transport;
    EXPECT_FALSE(transport.Initialize(&core, 0));
    // The play thread starts first, so when the input thread fails it has to be stopped again
    // before Initialize returns FALSE; the input thread, which never ran, gets no stop.
    EXPECT_EQ((std::vector<std::string>{"start play", "start input", "stop play"}), services.calls);
    EXPECT_EQ(nullptr, CTransport::GetTrackQueues());
}

} // namespace

namespace
{

// The static calls reach the running transport; a second one cannot take its place, and after
// the shut-down they reach the idle transport, which keeps its own punch range.
TEST(TransportStart, OneTransportRunsAndTheStaticCallsReachIt)
{
    CSeqCore first(SteppedVirtualDriverOptions());
    CSeqCore second(SteppedVirtualDriverOptions());
    CRecordingServices services;
    // Set before any transport runs, so it goes to the idle transport. The running one does not
    // see it, and it is back after the shutdown.
    ASSERT_TRUE(CTransport::SetPunchRange(10, 20));
    CTransport running;
    ASSERT_TRUE(running.Initialize(&first, 0));
    EXPECT_EQ(&first, CTransport::GetSeqCore());
    EXPECT_FALSE(CTransport::GetPunchRange(nullptr, nullptr));
    CTransport other;
    EXPECT_FALSE(other.Initialize(&second, 0));
    EXPECT_EQ(&first, CTransport::GetSeqCore());
    running.Shutdown();
    EXPECT_EQ(nullptr, CTransport::GetSeqCore());
    int nIn = 0;
    EXPECT_TRUE(CTransport::GetPunchRange(&nIn, nullptr));
    EXPECT_EQ(10, nIn);
    CTransport::ClearPunchRange();
    // The transport refused earlier can be initialized now, so a refusal does not spoil the
    // object.
    ASSERT_TRUE(other.Initialize(&second, 0));
    EXPECT_EQ(&second, CTransport::GetSeqCore());
    other.Shutdown();
}

TEST(TransportStart, TheWindowLengthComesFromTheEngineIniWithAFloorOfTwenty)
{
    CSeqCore core(SteppedVirtualDriverOptions());
    CRecordingServices services;
    struct Case { int nStored; int nUsed; };
    // The -1 case writes nothing and has to come first, because a stored value would still be
    // there for it; it shows the default of 500. A stored 5 is raised to 20 and 100 is used as it
    // is.
    const Case cases[] = {{-1, 500}, {5, 20}, {100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nStored);
        if (c.nStored >= 0) {
            ASSERT_TRUE(WriteEngineIniInt("PumpDataMsec", c.nStored));
        }
        // A new transport for each case, since the value is taken up during Initialize.
        CTransport transport;
        ASSERT_TRUE(transport.Initialize(&core, 0));
        EXPECT_EQ(c.nUsed, CTransport::GetRenderer()->GetPumpDataMsec());
        transport.Shutdown();
    }
}

} // namespace
