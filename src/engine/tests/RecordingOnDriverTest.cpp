// Recording with the whole input path: MIDI played into the virtual driver's input, the
// engine's input thread draining the ring, the transport's idle check and stop moving the
// takes into the song.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/ClockSource.h"
#include "engine/EngineIni.h"
#include "engine/EngineThreads.h"
#include "engine/MidiThru.h"
#include "engine/PlayBuffer.h"
#include "engine/Recorder.h"
#include "engine/SeqAudBridge.h"
#include "engine/SysxBuffers.h"
#include "engine/Transport.h"
#include "engine/TransportHooks.h"
#include "engine/tests/DriverInputTest.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/SeqShared.h"

namespace {

class CLongMsgLog final : public CMidiInputMonitor::CObserver
{
public:
    void OnShortMsg(DWORD) override {}
    void OnLongMsg(const BYTE* pData, DWORD dwLength) override { messages.emplace_back(pData, pData + dwLength); }
    std::vector<std::vector<BYTE>> messages;
};

class RecordingOnDriver : public DriverInputTest
{
protected:
    void SetUp() override
    {
        WriteEngineIniInt("SysxEchoEnabled", 1);
        DriverInputTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallRecorder();
        CTransport::SetRecordingTarget(1);
    }

    void TearDown() override
    {
        RemoveRecorder();
        DriverInputTest::TearDown();
    }

    // What the play thread and the idle loop do, one millisecond at a time.
    void PlayOn(int nMs)
    {
        for (int ms = 0; ms < nMs; ++ms) {
            CTimerManager* pClock = CTransport::GetClockSource();
            pClock->Service();
            m_song.Seq()->SetNowTicks(pClock->GetDriverPosition());
            Core().AdvanceClockForTesting(1000);
            ASSERT_EQ(0, CTransport::CheckEndOfPlay());
        }
    }
    void StartRecording()
    {
        ASSERT_EQ(1, CTransport::StartRecording());
        ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    }
    static void SetLoop(CSeq* pSeq, int nStart, int nEnd)
    {
        LoopInfo loop;
        loop.bStopAtEnd = 1;
        loop.bContinuous = 1;
        loop.nStart = CXTime::TicksToUTicks(nStart);
        loop.nEnd = CXTime::TicksToUTicks(nEnd);
        pSeq->SetLoopInfo(loop);
    }
    static std::vector<CEvent> Events(CStream* pStream)
    {
        std::vector<CEvent> events(static_cast<size_t>(pStream->GetEventCount()));
        for (int i = 0; i < pStream->GetEventCount(); ++i)
            pStream->GetEventAbs(events[static_cast<size_t>(i)], i);
        return events;
    }
};

}   // namespace

TEST_F(RecordingOnDriver, NotesPlayedWhileRecordingBecomeAClipOfPairedNotesOnTheTrack)
{
    StartRecording();
    PlayOn(50);
    Play({0x90, 60, 100});
    PlayOn(100);   // 160 ticks at 100 beats a minute
    Play({0x80, 60, 0, 0x91, 64, 90});
    PlayOn(25);
    ASSERT_EQ(1, CTransport::Stop(0));

    ASSERT_EQ(1, GetFinishedTakes().GetCount());
    CStream* pTake = GetFinishedTakes().GetAt(0);
    EXPECT_TRUE(pTake->IsListed());
    EXPECT_EQ(2, m_song.Track(1)->GetStreamArray().GetCount());
    const std::vector<CEvent> events = Events(pTake);
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(60, events[0].GetKey());
    EXPECT_EQ(events[1].GetTickTime() - events[0].GetTickTime(), events[0].GetDuration());
    EXPECT_NEAR(160, events[0].GetDuration(), 3);
    EXPECT_EQ(1, events[1].GetChannel());
    EXPECT_NEAR(40, events[1].GetDuration(), 3);   // still held at the stop
}

// A take's clip window runs from its first event to the end of its last, so that it plays and
// shows all it holds: a note played and let go, and one still held at the stop.
TEST_F(RecordingOnDriver, ATakesClipWindowHoldsEverythingRecordedIntoIt)
{
    StartRecording();
    PlayOn(50);
    Play({0x90, 60, 100});
    PlayOn(100);
    Play({0x80, 60, 0});
    PlayOn(50);
    Play({0x90, 62, 100});
    PlayOn(25);
    ASSERT_EQ(1, CTransport::Stop(0));

    ASSERT_EQ(1, GetFinishedTakes().GetCount());
    CStream* pTake = GetFinishedTakes().GetAt(0);
    const std::vector<CEvent> events = Events(pTake);
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(CXTime::TicksToUTicks(events[0].GetTickTime()), pTake->GetClipStart().GetTicks());
    EXPECT_EQ(CXTime::TicksToUTicks(events[1].GetTickTime() + events[1].GetDuration()), pTake->GetClipEnd().GetTicks());
}

// Sound on sound: the take being recorded is in the play list from the start on, past the first
// buffer (which fills the list from the tracks, where takes are not yet), so that what one loop
// pass records plays in the next.
TEST_F(RecordingOnDriver, TheTakeBeingRecordedStaysInThePlayListPastTheFirstBuffer)
{
    StartRecording();
    PlayOn(50);
    CStream* pTake = nullptr;
    ASSERT_TRUE(GetCurrentTake(m_song.Seq(), &pTake));
    const CPlayStreamList& streams = CTransport::GetRenderer()->GetPlayStreams();
    EXPECT_NE(streams.end(), std::find_if(streams.begin(), streams.end(),
                                          [&](const CPlayStream& play) { return play.pStream == pTake; }));
    ASSERT_EQ(1, CTransport::Stop(0));
}

TEST_F(RecordingOnDriver, LoopPassesWithNotesBecomeTakesAndTheEmptyPassDoesNot)
{
    SetLoop(m_song.Seq(), 0, 960);   // 600 ms a pass
    StartRecording();
    PlayOn(100);
    Play({0x90, 60, 100, 0x80, 60, 0});
    PlayOn(1300);   // through the second pass, played silently, into the third
    Play({0x90, 62, 100, 0x80, 62, 0});
    PlayOn(10);
    ASSERT_EQ(1, CTransport::Stop(0));

    ASSERT_EQ(2, GetFinishedTakes().GetCount());
    EXPECT_EQ(60, Events(GetFinishedTakes().GetAt(0))[0].GetKey());
    EXPECT_EQ(62, Events(GetFinishedTakes().GetAt(1))[0].GetKey());
    EXPECT_EQ(0, GetFinishedTakes().GetAt(0)->GetRecordPass());
    // The second take became current at the first pass mark and stayed through the empty pass.
    EXPECT_EQ(1, GetFinishedTakes().GetAt(1)->GetRecordPass());
}

TEST_F(RecordingOnDriver, ALongSystemExclusiveMessageIsReceivedWholeAnnouncedEchoedAndRecorded)
{
    std::vector<BYTE> sysx(1000);
    sysx.front() = 0xF0;
    for (size_t i = 1; i + 1 < sysx.size(); ++i)
        sysx[i] = static_cast<BYTE>(i % 128);
    sysx.back() = 0xF7;
    CLongMsgLog log;
    ASSERT_TRUE(CMidiInputMonitor::AddObserver(&log));
    StartRecording();
    PlayOn(10);
    m_world.ClearSent();
    Play(sysx);
    PlayOn(10);
    ASSERT_EQ(1, CTransport::Stop(0));
    CMidiInputMonitor::RemoveObserver(&log);

    EXPECT_EQ(std::vector<std::vector<BYTE>>{sysx}, log.messages);
    std::vector<BYTE> echoed;
    for (const std::vector<BYTE>& sent : m_world.Sent(0))
        if (!sent.empty() && (sent[0] == 0xF0 || sent[0] < 0x80 || sent.back() == 0xF7))
            echoed.insert(echoed.end(), sent.begin(), sent.end());
    EXPECT_EQ(sysx, echoed);
    ASSERT_EQ(1, GetFinishedTakes().GetCount());
    const std::vector<CEvent> events = Events(GetFinishedTakes().GetAt(0));
    ASSERT_EQ(1u, events.size());
    ASSERT_EQ(1000, events[0].GetSysxLength());
    EXPECT_EQ(sysx, std::vector<BYTE>(events[0].GetSysxBytes(), events[0].GetSysxBytes() + 1000));
}

TEST_F(RecordingOnDriver, ACutSystemExclusiveMessageIsAnnouncedButNotRecorded)
{
    CLongMsgLog log;
    ASSERT_TRUE(CMidiInputMonitor::AddObserver(&log));
    StartRecording();
    PlayOn(10);
    Play({0xF0, 0x41, 0x10, 0x90, 60, 100});   // a note-on cuts it short
    PlayOn(10);
    ASSERT_EQ(1, CTransport::Stop(0));
    CMidiInputMonitor::RemoveObserver(&log);

    EXPECT_EQ((std::vector<std::vector<BYTE>>{{0xF0, 0x41, 0x10}}), log.messages);
    ASSERT_EQ(1, GetFinishedTakes().GetCount());
    const std::vector<CEvent> events = Events(GetFinishedTakes().GetAt(0));
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(CEvent::Note, events[0].GetKind());
}

// A dense stream of input while a 100-track song plays and loops every four bars: every note
// lands in a take, in the order played, at the time it was played.
TEST_F(RecordingOnDriver, DenseInputWhileABusySongLoopsEndsUpInTakesInOrder)
{
    constexpr int kLoopEnd = 4 * 3840;
    for (int nTrack = 2; nTrack <= 101; ++nTrack)
        for (int nTick = 0; nTick < kLoopEnd; nTick += 960)
            m_song.Note(nTrack, nTick, nTrack % 16, 36 + nTrack % 48, 80, 240);
    SetLoop(m_song.Seq(), 0, kLoopEnd);
    m_song.Seq()->SetNowTicks(kLoopEnd - 320);   // a pass mark 200 ms in
    StartRecording();

    struct CPlayed { int nKey; int nTick; };
    std::vector<CPlayed> played;
    std::vector<BYTE> batch;
    int nKey = 0;
    for (int ms = 0; ms < 400; ++ms) {
        // 20 messages a millisecond: 10 note-ons, each released in the next millisecond.
        batch.clear();
        for (int i = 0; i < 10; ++i) {
            batch.insert(batch.end(), {0x80, static_cast<BYTE>((nKey + i + 118) % 128), 0});
            batch.insert(batch.end(), {0x90, static_cast<BYTE>((nKey + i) % 128), 100});
            played.push_back({(nKey + i) % 128, m_song.Seq()->GetNowTicks()});
        }
        nKey = (nKey + 10) % 128;
        ASSERT_TRUE(Core().GetVirtual().Inject(0, batch, Core().GetClock().Now()));
        if (ms % 10 == 9)
            Settle();   // keeps the ring well inside its size
        PlayOn(1);
    }
    Settle();
    ASSERT_EQ(1, CTransport::Stop(0));

    std::vector<CPlayed> recorded;
    for (int i = 0; i < GetFinishedTakes().GetCount(); ++i)
        for (const CEvent& event : Events(GetFinishedTakes().GetAt(i)))
            if (event.GetKind() == CEvent::Note)
                recorded.push_back({event.GetKey(), event.GetTickTime()});
    EXPECT_EQ(2, GetFinishedTakes().GetCount());
    ASSERT_EQ(played.size(), recorded.size());
    for (size_t i = 0; i < played.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(played[i].nKey, recorded[i].nKey);
        // Within a few ticks of the now time it was played at, across the loop's wrap too.
        int nDiff = (recorded[i].nTick - played[i].nTick + kLoopEnd) % kLoopEnd;
        if (nDiff > kLoopEnd / 2)
            nDiff -= kLoopEnd;
        ASSERT_LE(std::abs(nDiff), 3);
    }
}

// Changing the record track while recording closes the take at the now time and goes on in a
// new take on the new track; stopping recording while playing keeps what was recorded.
TEST_F(RecordingOnDriver, ATrackChangeSplitsTheTakeAndStoppingRecordingKeepsIt)
{
    m_song.Track(2);
    StartRecording();
    PlayOn(20);
    Play({0x90, 60, 100});
    PlayOn(20);
    CTransport::SetRecordingTarget(2);
    Play({0x80, 60, 0, 0x90, 62, 100});
    PlayOn(20);
    ASSERT_EQ(1, CTransport::StopRecording());
    Play({0x90, 64, 100});   // no longer recorded
    PlayOn(20);
    ASSERT_EQ(1, CTransport::Stop(0));

    ASSERT_EQ(2, GetFinishedTakes().GetCount());
    CStream* pFirst = GetFinishedTakes().GetAt(0);
    CStream* pSecond = GetFinishedTakes().GetAt(1);
    EXPECT_EQ(m_song.Track(1), pFirst->GetTrack());
    EXPECT_EQ(m_song.Track(2), pSecond->GetTrack());
    ASSERT_EQ(1u, Events(pFirst).size());
    EXPECT_NEAR(32, Events(pFirst)[0].GetDuration(), 3);   // ended by the track change
    ASSERT_EQ(1u, Events(pSecond).size());
    EXPECT_EQ(62, Events(pSecond)[0].GetKey());
    EXPECT_NEAR(32, Events(pSecond)[0].GetDuration(), 3);   // ended by the punch out
}

// The thru settings name a channel whose controllers stay out of the recording; that channel's
// other messages, and controllers on other channels, are recorded, all notes off (123) never.
TEST_F(RecordingOnDriver, ControllersOnTheExcludedThruChannelAndAllNotesOffAreNotRecorded)
{
    m_song.Seq()->GetMidiThruRecord().aValue[5] = 2;
    CMidiThru(m_song.Seq()->GetMidiThruRecord()).Apply();
    StartRecording();
    PlayOn(10);
    Play({0xB2, 7, 100, 0xB3, 7, 90, 0x92, 60, 100, 0xE2, 0, 64, 0xB2, 10, 0, 0xB3, 123, 0});
    PlayOn(10);
    ASSERT_EQ(1, CTransport::Stop(0));

    ASSERT_EQ(1, GetFinishedTakes().GetCount());
    const std::vector<CEvent> events = Events(GetFinishedTakes().GetAt(0));
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(CEvent::Control, events[0].GetKind());
    EXPECT_EQ(3, events[0].GetChannel());
    EXPECT_EQ(CEvent::Note, events[1].GetKind());
    EXPECT_EQ(CEvent::Wheel, events[2].GetKind());
    EXPECT_EQ(2, events[2].GetChannel());
}

namespace {

// A song with its own audio document and bridge on an unpaced null device: track 1 takes the
// MIDI recording, track 2 plays to an audio bus and records audio input 0.
class AudioRecordingOnDriver : public RecordingOnDriver
{
protected:
    void SetUp() override
    {
        RecordingOnDriver::SetUp();
        InstallSeqAudBridge();
        m_pAudioSong = std::make_unique<CPlaySong>();
        SetSeqAudBridgeFactory(nullptr);
        m_pAudioSong->Track(1);
        CTrackProps& props = m_pAudioSong->Track(2, -1)->GetProps();
        props.SetAudioInput(0);
        props.SetRecordArm(TRUE);
        auto pDevice = std::make_unique<CAudNullDevice>(false);
        m_pDevice = pDevice.get();
        CAudStreamer::Get().SetDevice(std::move(pDevice));
    }
    void TearDown() override
    {
        CTransport::Stop(0);
        RecordingOnDriver::TearDown();
        CAudStreamer::Get().SetDevice(nullptr);
        m_pAudioSong.reset();
    }

    // Plays (recording, or not) nFrames of input from the song's start, the MIDI clock moving
    // along.
    void RunFrames(int nFrames, bool bRecord)
    {
        ASSERT_EQ(1, CTransport::SetPlaySequence(m_pAudioSong->Seq(), 0));
        if (bRecord) {
            ASSERT_EQ(1, CTransport::StartRecording());
        }
        ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
        const int nRate = Rate();
        for (int nDone = 0; nDone < nFrames; nDone += nRate / 50) {
            m_pDevice->RunFrames(std::min(nRate / 50, nFrames - nDone));
            PlayOn(20);
        }
        ASSERT_EQ(1, CTransport::Stop(0));
    }

    int Rate() const { return m_pAudioSong->Seq()->GetSampleRate(); }

    struct CClip { CStream* pStream; const CAudEvent* pAudio; LONGLONG nStartSample; };
    // The finished takes that hold audio, in order.
    std::vector<CClip> AudioTakes() const
    {
        std::vector<CClip> clips;
        for (int i = 0; i < GetFinishedTakes().GetCount(); ++i) {
            CStream* pStream = GetFinishedTakes().GetAt(i);
            LONG nStart = 0;
            CEvent* pEvent = pStream->GetEventTickSpan(0, &nStart, nullptr);
            if (pEvent && pEvent->GetKind() == CEvent::Audio)
                clips.push_back({pStream, pEvent->GetAudEvent(), nStart - pEvent->GetAudEvent()->GetStartOffset()});
        }
        return clips;
    }

    // Every frame of the clip is the test signal of input 0 from device frame nFirstFrame on.
    void ExpectTestSignal(const CAudEvent& audio, LONGLONG nFirstFrame) const
    {
        const int nRate = Rate();
        const int nFrames = static_cast<int>(audio.GetDuration());
        std::vector<float> samples(static_cast<size_t>(nFrames), 0.0f);
        AudAddEventFrames(audio, 0, nFrames, 1, samples.data());
        for (int k = 0; k < nFrames; ++k)
            ASSERT_FLOAT_EQ(CAudNullDevice::TestSignal(0, nFirstFrame + k, nRate), samples[static_cast<size_t>(k)])
                << "frame " << k;
    }

    std::unique_ptr<CPlaySong> m_pAudioSong;
    CAudNullDevice* m_pDevice = nullptr;
};

}   // namespace

TEST_F(AudioRecordingOnDriver, TwoSecondsOfInputBecomeAClipOnTheArmedTrack)
{
    RunFrames(2 * Rate(), true);

    const std::vector<CClip> clips = AudioTakes();
    ASSERT_EQ(1u, clips.size());
    EXPECT_EQ(m_pAudioSong->Track(2), clips[0].pStream->GetTrack());
    EXPECT_TRUE(clips[0].pStream->IsListed());
    EXPECT_EQ(0, clips[0].nStartSample);
    ASSERT_EQ(2 * Rate(), clips[0].pAudio->GetDuration());
    ExpectTestSignal(*clips[0].pAudio, 0);
    EXPECT_EQ(2, m_pAudioSong->Track(2)->GetStreamArray().GetCount());
    EXPECT_EQ(1, m_pAudioSong->Track(1)->GetStreamArray().GetCount());   // no MIDI was played
}

TEST_F(AudioRecordingOnDriver, EachLoopPassBecomesATakeOfItsOwn)
{
    SetLoop(m_pAudioSong->Seq(), 0, 960);   // 0.6 s a pass at 100 beats a minute
    const int kPass = Rate() * 3 / 5;
    RunFrames(2 * kPass + 10000, true);

    const std::vector<CClip> clips = AudioTakes();
    ASSERT_EQ(3u, clips.size());
    const LONGLONG kFrames[] = {kPass, kPass, 10000};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i, clips[static_cast<size_t>(i)].pStream->GetRecordPass());
        EXPECT_EQ(0, clips[static_cast<size_t>(i)].nStartSample);
        ASSERT_EQ(kFrames[i], clips[static_cast<size_t>(i)].pAudio->GetDuration());
        ExpectTestSignal(*clips[static_cast<size_t>(i)].pAudio, i * kPass);
    }
}

TEST_F(AudioRecordingOnDriver, PlayingWithAnArmedTrackRecordsNothing)
{
    SetLoop(m_pAudioSong->Seq(), 0, 960);   // keeps the empty song playing
    RunFrames(Rate(), false);

    EXPECT_EQ(1, m_pAudioSong->Track(2)->GetStreamArray().GetCount());
}

// Audio a stop under the edit guard left in the inputs is not taken by the next recording.
TEST_F(AudioRecordingOnDriver, AudioLeftFromAnEarlierRecordingIsThrownAwayAtTheNextStart)
{
    CAudEvent* pStale = CAudEvent::Create();
    pStale->AddRegion({1, 0, 500, 1});
    ASSERT_TRUE(CAudChannels::AddRecordedEvent(0, 5000, pStale));
    RunFrames(Rate() / 10, true);

    const std::vector<CClip> clips = AudioTakes();
    ASSERT_EQ(1u, clips.size());
    EXPECT_EQ(0, clips[0].nStartSample);
    EXPECT_EQ(Rate() / 10, clips[0].pAudio->GetDuration());
}
