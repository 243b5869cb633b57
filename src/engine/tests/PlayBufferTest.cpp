/*
 * Tests how a song becomes timed play buffers for the sequencer driver and event windows for soft
 * synths. The fixture puts a driver core on a hand-stepped clock and lets a renderer fill two
 * shared buffers: StartBuffers writes the first from a given tick, and Service writes the other,
 * then whichever one the driver has given up. Buffer tests read the entries from shared memory, or
 * run the driver and compare the bytes sent. The pump tests work in sample counts and log what a
 * synth receives. Unless a test sets a tempo, 100 beats a minute apply, so 1 ms is 1.6 ticks.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "engine/MidiEventQueue.h"
#include "engine/MixdownSynthPump.h"
#include "engine/PlayBuffer.h"
#include "engine/PlxMidiEffect.h"
#include "engine/TrackQueues.h"
#include "engine/tests/PlayTestKit.h"
#include "foundation/ParamFormat.h"
#include "foundation/XTime.h"
#include "model/Clip.h"
#include "model/MeterMap.h"
#include "model/ShapeEvent.h"
#include "model/TempoMap.h"
#include "model/tests/FakeParamConnection.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/SeqShared.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/seqdriver/tests/SteppedVirtualDriver.h"

namespace
{
// tick, type, data bits, track (0 for tempo and meter entries)
using Entry = std::tuple<LONG, DWORD, DWORD, int>;

std::vector<Entry> Entries(const PlayBuffer* pBuffer)
{
    std::vector<Entry> out;
    for (int i = 0; i < pBuffer->header.wCount; ++i) {
        const PlayEntry& e = pBuffer->entries[i];
        const DWORD dwType = MessageType(e.dwMessage);
        const bool bDevice = dwType != kPlayTempo && dwType != kPlayMeter;
        // Copies: the packed fields cannot be bound to references.
        const LONG nTick = e.nTick;
        const int nTrack = e.wTrack;
        // The top four bits are masked off, so that type and message bytes are compared
        // separately. Tempo and meter entries belong to no track and report 0.
        out.emplace_back(nTick, dwType, e.dwMessage & 0x0FFFFFFF, bDevice ? nTrack : 0);
    }
    return out;
}

// Packs a note-on the way the entries hold it: status in the low byte, then key, then velocity.
// Channel 0, key 60 (0x3C), velocity 100 (0x64) gives 0x643C90.
DWORD NoteBits(int nChannel, int nKey, int nVelocity)
{
    return DWORD(0x90 | nChannel) | DWORD(nKey) << 8 | DWORD(nVelocity) << 16;
}

class PlayBufferTest : public ::testing::Test
{
protected:
    PlayBufferTest()
        : m_core(SteppedVirtualDriverOptions(1, 0)), m_queues(&m_core), m_renderer(m_queues, &m_core), m_buffers(m_renderer)
    {
    }

    void SetUp() override
    {
        m_hPump = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        m_hInput = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        ASSERT_EQ(1u, m_core.Open(nullptr, m_hPump, m_hInput));
        ASSERT_EQ(SEQ_OK, m_core.OpenOutput(&m_hOut, 0));
        m_ports.handles[0] = m_hOut;
        m_renderer.SetPlaySequence(m_song.Seq());
        ASSERT_TRUE(m_buffers.Map(&m_core));
        m_pTiming = static_cast<TimingBlock*>(m_core.MapHandle(m_core.GetTimingBlock(), sizeof(TimingBlock), 0));
    }

    void TearDown() override
    {
        m_core.Close();
        CloseHandle(m_hPump);
        CloseHandle(m_hInput);
    }

    PlayBuffer* A() const { return m_buffers.GetBuffer(0); }
    PlayBuffer* B() const { return m_buffers.GetBuffer(1); }

    // What the driver does when it has played the buffer being played: clears its ready flag
    // and switches to the other.
    void DriverReleases()
    {
        // The playing field counts from 1: 1 means A, 2 means B. The ready flag is cleared before
        // the field moves on, and Service can then fill that buffer again.
        const WORD wPlaying = SharedLoad<WORD>(m_pTiming, kPlayingOffset);
        SharedStore<WORD>(wPlaying == 1 ? A() : B(), kReadyOffset, 0);
        SharedStore<WORD>(m_pTiming, kPlayingOffset, wPlaying == 1 ? 2 : 1);
    }

    // Starts the driver at nTick and runs it on the stepped clock, servicing the buffers after
    // every millisecond, until nCount messages went out or nMaxMs passed.
    std::vector<std::vector<BYTE>> Play(int nTick, size_t nCount, int nMaxMs)
    {
        m_core.Locate(nTick);
        m_buffers.StartBuffers(nTick);
        m_core.Run(nTick);
        // Reaching nCount keeps a good run short; nMaxMs ends a run in which messages are missing,
        // which the caller sees from the size of the result.
        for (int ms = 0; ms < nMaxMs && m_core.GetVirtual().GetSent(0).size() < nCount; ++ms) {
            EXPECT_EQ(1, m_buffers.Service());
            m_core.AdvanceClockForTesting(1000);
        }
        std::vector<std::vector<BYTE>> sent;
        for (const CVirtualMidiMessage& m : m_core.GetVirtual().GetSent(0))
            sent.push_back(m.bytes);
        return sent;
    }

    // The order of declaration is the order of construction, and it matters: the queues take the
    // core, the renderer takes the queues, and the buffers take the renderer. Destruction runs the
    // other way, so a user goes before what it uses.
    CSeqCore m_core;
    CTestPortMap m_ports;
    CPlaySong m_song;
    CTrackQueues m_queues;
    CPlayRenderer m_renderer;
    CPlayBuffers m_buffers;
    HANDLE m_hPump = nullptr;
    HANDLE m_hInput = nullptr;
    DWORD m_hOut = 0;
    TimingBlock* m_pTiming = nullptr;
};

TEST_F(PlayBufferTest, TwoTracksWithTempoAndMeterChangesFillTheBuffersInOrder)
{
    CSeq* pSeq = m_song.Seq();
    CTempoEntry tempo;
    // Tempo is in hundredths of a beat per minute: 12000 is 120.
    tempo.nTempo = 12000;
    ASSERT_TRUE(pSeq->GetTempoMap()->ReplaceAll(pSeq, tempo));
    tempo.nTempo = 6000;
    tempo.nTick = kBar;
    ASSERT_TRUE(pSeq->GetTempoMap()->AddTempo(pSeq, tempo, nullptr));
    CMeterEntry meter;
    meter.nMeasure = 2;
    meter.nNumerator = 3;
    ASSERT_TRUE(pSeq->GetMeterMap()->AddMeter(meter));
    m_song.Note(1, 0, 0, 60, 100, 100);
    m_song.Note(1, kBar, 0, 62, 100, 100);
    m_song.Note(2, 960, 1, 64, 90, 100);
    m_song.Note(2, kBar, 1, 65, 90, 100);
    // The window is a length of time, so its length in ticks follows the tempo: 2000 ms is four
    // quarters (3840 ticks) at 120 and two (1920 ticks) at 60.
    m_renderer.SetPumpDataMsec(2000);

    m_buffers.StartBuffers(0);
    EXPECT_EQ(0, A()->header.nStartTick);
    EXPECT_EQ(kBar, A()->header.nEndTick) << "2000 ms at 120 beats a minute";
    EXPECT_EQ((std::vector<Entry>{{0, 1, NoteBits(0, 60, 100), 1}, {960, 1, NoteBits(1, 64, 90), 2}}), Entries(A()));
    EXPECT_EQ(1, m_buffers.Service());
    EXPECT_EQ(kBar, B()->header.nStartTick);
    EXPECT_EQ(kBar + 1920, B()->header.nEndTick) << "2000 ms at 60 beats a minute";
    // At a shared tick the tempo comes first, then the meter, then the notes by track. Measures
    // count from 1, so measure 2 begins at kBar. The second byte of the meter entry is the
    // numerator.
    EXPECT_EQ((std::vector<Entry>{{kBar, 4, 6000, 0},
                                  {kBar, 5, 24 | 3 << 8, 0},
                                  {kBar, 1, NoteBits(0, 62, 100), 1},
                                  {kBar, 1, NoteBits(1, 65, 90), 2}}),
              Entries(B()));
    EXPECT_EQ(1, SharedLoad<WORD>(B(), kReadyOffset));
    EXPECT_EQ(1, m_buffers.Service()) << "nothing to do while both are ready";
    EXPECT_EQ(kBar, B()->header.nStartTick);
}

TEST_F(PlayBufferTest, ALoopEndInTheNextWindowCutsTheBufferAndTheNextStartsAfterTheWrap)
{
    CSeq* pSeq = m_song.Seq();
    LoopInfo loop;
    loop.bStopAtEnd = 1;
    loop.bContinuous = 1;
    loop.nStart = CXTime::TicksToUTicks(100);
    loop.nEnd = CXTime::TicksToUTicks(1920);
    pSeq->SetLoopInfo(loop);
    m_buffers.SetCanLoop(true);
    m_song.Note(1, 100, 0, 60, 100, 10);
    m_song.Note(1, 1900, 0, 61, 100, 10);
    m_song.Note(1, 1920, 0, 62, 100, 10);   // at the loop end: never played

    m_buffers.StartBuffers(0);   // 500 ms at 100 beats a minute: 800 ticks
    EXPECT_EQ(800, A()->header.nEndTick);
    EXPECT_EQ(0, A()->header.wCutAtLoopEnd);
    // A plain 500 ms window would end at tick 1600, only 320 ticks short of the loop end. As 1920
    // falls inside the window after it (1600 to 2400), this buffer is stretched to the loop end
    // instead.
    m_buffers.Service();
    EXPECT_EQ(800, B()->header.nStartTick);
    EXPECT_EQ(1920, B()->header.nEndTick) << "the loop end lies before the end of the window after";
    EXPECT_EQ(1, B()->header.wCutAtLoopEnd);
    EXPECT_EQ((std::vector<Entry>{{1900, 1, NoteBits(0, 61, 100), 1}}), Entries(B()));
    DriverReleases();
    m_buffers.Service();
    EXPECT_EQ(100, A()->header.nStartTick);
    EXPECT_EQ(1, A()->header.wAfterWrap);
    // Tick 100 lies at 62.5 ms, and 500 ms more makes 562.5, or 563 in whole milliseconds; 563 *
    // 1.6 = 900.8 gives tick 901, not 900.
    EXPECT_EQ(901, A()->header.nEndTick) << "563 ms, rounded to the nearest tick";
    // After the jump back, the tempo and meter in force at the loop start are written again ahead
    // of the note: here 100 beats a minute and a numerator of 4.
    EXPECT_EQ((std::vector<Entry>{{100, 4, 10000, 0}, {100, 5, 24 | 4 << 8, 0}, {100, 1, NoteBits(0, 60, 100), 1}}),
              Entries(A()));
}

TEST_F(PlayBufferTest, AShortPumpSettingGivesTwentyMillisecondWindows)
{
    // 5 ms would be 8 ticks; the 32 expected below show the setting being raised to 20 ms.
    m_renderer.SetPumpDataMsec(5);
    m_buffers.StartBuffers(0);
    EXPECT_EQ(32, A()->header.nEndTick) << "20 ms at 100 beats a minute";
}

TEST_F(PlayBufferTest, FiveThousandEventsFourThousandAtOneTickReachTheDriverInOrder)
{
    m_song.Seq()->GetSyncSettingsRecord().aField[0] = 0;   // no chase: it would repeat tick 0
    std::vector<std::vector<BYTE>> expected;
    for (int i = 0; i < 5000; ++i) {
        const int nTick = i < 1000 ? i : 1000;
        // The pair is i written in base 128, so no two of the 5000 messages are alike and a swap
        // or a loss shows. The number reaches 39 at most (4999 / 128), so % 100 changes nothing
        // here.
        const BYTE number = static_cast<BYTE>(i / 128 % 100), value = static_cast<BYTE>(i % 128);
        m_song.Channel(1, CEvent::Control, nTick, 0, number, value);
        expected.push_back({0xB0, number, value});
    }
    const auto sent = Play(0, expected.size(), 3000);
    ASSERT_EQ(expected.size(), sent.size());
    EXPECT_EQ(expected, sent);
}

TEST_F(PlayBufferTest, AFullBufferEndsAtTheTickItWasWritingAndTheRestFollows)
{
    for (int i = 0; i < 4000; ++i)
        m_song.Channel(1, CEvent::Control, 500, 0, 1, i % 128);
    m_buffers.StartBuffers(0);
    EXPECT_EQ(kPlayBufferMaxEntries, A()->header.wCount);
    // The end is the tick still being written, not the one after it, and B starts at that same
    // tick. The two counts must add up to the 4000 events.
    EXPECT_EQ(500, A()->header.nEndTick);
    m_buffers.Service();
    EXPECT_EQ(500, B()->header.nStartTick);
    EXPECT_EQ(4000 - kPlayBufferMaxEntries, B()->header.wCount);
}

// A start in the middle brings the devices to the song's state there, at every start, not only
// the first: a stop in between may have reset them, and an earlier pass left them where the song
// ended. With the option off, nothing is chased.
TEST_F(PlayBufferTest, ChaseAtBarFiveComesWithEveryStartWhileTheOptionIsOn)
{
    m_song.Channel(1, CEvent::Patch, 0, 0, -1, 10);   // no bank: a program change alone
    m_song.Channel(1, CEvent::Patch, 2 * kBar, 0, -1, 20);
    CEvent bend;
    bend.InitValueEvent(CEvent::Wheel, 0x3000);   // a semitone up, held
    m_song.Add(1, bend, 3 * kBar);
    m_song.Note(1, 4 * kBar, 0, 60, 100, 10);
    m_song.Seq()->SetFirstStartAfterAttach(TRUE);
    // Chased entries carry the start tick, not their own, and come before the note there. Of the
    // two patches the later one, 20, wins. The wheel value splits into 7-bit halves: 0x3000 >> 7 =
    // 0x60 is the high one, 0x00 the low one.
    const std::vector<Entry> chased = {{4 * kBar, 1, 0xC0 | 20 << 8, 1},
                                       {4 * kBar, 1, 0xE0 | 0x00 << 8 | 0x60 << 16, 1},
                                       {4 * kBar, 1, NoteBits(0, 60, 100), 1}};
    m_buffers.StartBuffers(4 * kBar);
    EXPECT_EQ(chased, Entries(A())) << "the first start after the song was attached";
    EXPECT_FALSE(m_song.Seq()->GetFirstStartAfterAttach());
    m_buffers.StartBuffers(4 * kBar);
    EXPECT_EQ(chased, Entries(A())) << "a later start";

    m_song.Seq()->GetSyncSettingsRecord().aField[0] = 0;
    m_buffers.StartBuffers(4 * kBar);
    EXPECT_EQ((std::vector<Entry>{{4 * kBar, 1, NoteBits(0, 60, 100), 1}}), Entries(A())) << "the option off";
}

// The track's own patch comes with every start too, where the song has no program change of
// its own before the start.
TEST_F(PlayBufferTest, ATracksOwnPatchIsChasedAtEveryStart)
{
    m_song.Track(1)->GetProps().SetChannel(3);
    m_song.Track(1)->GetProps().SetPatch(40);
    m_song.Note(1, 0, 0, 48, 100, 10);
    m_song.Note(1, 4 * kBar, 0, 60, 100, 10);
    for (const char* pszStart : {"first start", "second start"}) {
        SCOPED_TRACE(pszStart);
        m_buffers.StartBuffers(2 * kBar);
        const std::vector<Entry> entries = Entries(A());
        ASSERT_FALSE(entries.empty());
        // 0xC3 is a program change on the track's channel 3, not the notes' channel 0. Both notes
        // lie outside the window (ticks 7680 to 8480), so the patch can be the last entry.
        EXPECT_EQ(Entry(2 * kBar, 1, 0xC3 | 40 << 8, 1), entries.back());
    }
}

class CWindowSynth final : public CUnknownImpl<IPlxSoftSynthPlay>
{
public:
    HRESULT NotifyStart(LONG) override { return S_OK; }
    HRESULT NotifyLoop(LONG, LONG) override { return S_OK; }
    HRESULT NotifyStop(LONG) override { ++nStops; return S_OK; }
    HRESULT TakeWindow(LONG lFrom, LONG lThru, int nTrack, CMidiEventQueue* pQueue) override
    {
        windows.emplace_back(lFrom, lThru, nTrack, pQueue->GetCount());
        return S_OK;
    }
    int nStops = 0;
    std::vector<std::tuple<LONG, LONG, int, int>> windows;
};

TEST_F(PlayBufferTest, TheSoftSynthPumpFeedsOnlySoftSynthTracksWindowByWindow)
{
    CWindowSynth synth;
    m_ports.synths[4] = &synth;
    // The track is made on port 4 before its first note. Note would otherwise create it on the
    // default port 0, and a later call doesn't move an existing track.
    m_song.Track(1, 4);
    m_song.Note(1, 100, 0, 60, 100, 10);
    m_song.Note(1, 1000, 0, 62, 100, 10);
    m_song.Note(1, 10000, 0, 63, 100, 10);
    m_song.Note(2, 100, 0, 64, 100, 10);   // a hardware track: not pumped
    CSoftSynthPumpImp pump(m_renderer);
    pump.SetSequence(m_song.Seq());
    pump.Init();
    const int nRate = m_song.Seq()->GetSampleRate();
    const int nQuarter = nRate * 6 / 10;   // 960 ticks at 100 beats a minute
    pump.Render(nQuarter);
    EXPECT_EQ(0, pump.GetLastStart());
    EXPECT_EQ(960, pump.GetLastEnd());
    pump.Render(nQuarter);
    EXPECT_EQ(960, pump.GetLastStart());
    EXPECT_EQ(1920, pump.GetLastEnd());
    ASSERT_EQ(2u, synth.windows.size());
    // The last tick is included, hence the - 1. The window holds the notes at 100 and 1000 but not
    // the one at 10000. The next call gets just the ticks not yet handed over, 4800 to 5759, so no
    // note is delivered twice.
    EXPECT_EQ(std::make_tuple(LONG(0), LONG(960 + 3840 - 1), 1, 2), synth.windows[0])
        << "the queues run a whole note ahead";
    EXPECT_EQ(std::make_tuple(LONG(960 + 3840), LONG(1920 + 3840 - 1), 1, 0), synth.windows[1]);
    EXPECT_FALSE(pump.IsSilent(0, nQuarter));
    EXPECT_TRUE(pump.IsSilent(2 * nQuarter, nQuarter));
    pump.Reset();
    EXPECT_EQ(1, synth.nStops);
    EXPECT_EQ(-1, pump.GetLastEnd());
}

// The off-line mixdown's pump: its first window starts at the mix's first sample, not at the
// now time, and the next ones follow on; when the mix ends the synths hear playback stop.
TEST_F(PlayBufferTest, TheMixdownPumpFeedsTheSynthsFromTheMixsFirstSample)
{
    CWindowSynth synth;
    m_ports.synths[4] = &synth;
    m_song.Track(1, 4);
    m_song.Note(1, 1000, 0, 62, 100, 10);
    // The now time is set well away from the mix start: a pump that used it would begin at 4800
    // instead of 960.
    m_song.Seq()->SetNowTicks(4800);
    CSoftSynthPumpImp pump(m_renderer);
    const int nQuarter = m_song.Seq()->GetSampleRate() * 6 / 10;   // 960 ticks at 100 beats a minute
    {
        // The block ends the life of mix while pump and synth remain, so the stop and the reset it
        // causes can be checked afterwards.
        CMixdownSynthPump mix(&pump, m_song.Seq());
        ASSERT_EQ(&mix, mix.Get());
        EXPECT_EQ(S_OK, mix.Pump(nQuarter, nQuarter, CMixdownSynthPump::kLeadTime));
        EXPECT_EQ(960, pump.GetLastStart());
        EXPECT_EQ(1920, pump.GetLastEnd());
        EXPECT_EQ(S_OK, mix.Pump(2 * nQuarter, nQuarter, CMixdownSynthPump::kLeadTime));
        EXPECT_EQ(1920, pump.GetLastStart());
        EXPECT_EQ(0, synth.nStops);
    }
    EXPECT_EQ(1, synth.nStops);
    ASSERT_EQ(2u, synth.windows.size());
    // The whole-note lead is added to the end but not to the start, so the window runs from 960 to
    // 5759 and holds the note at 1000.
    EXPECT_EQ(std::make_tuple(LONG(960), LONG(1920 + 3840 - 1), 1, 1), synth.windows[0]);
    EXPECT_EQ(-1, pump.GetLastEnd());
    EXPECT_EQ(nullptr, CMixdownSynthPump(nullptr, m_song.Seq()).Get()) << "without a running engine";
}

} // namespace

namespace
{

// Connections made for envelope streams: each drives the velocity offset.
class CVelocityConnection final : public CNullParamConnection
{
public:
    HRESULT GetParamId(GUID* p, int* pn) override
    {
        *p = PARAMKIND_VelocityOffset;
        *pn = 0;
        return S_OK;
    }
};

HRESULT MakeVelocityConnection(CStream*, IParamConnection** pp)
{
    *pp = new CVelocityConnection;
    return S_OK;
}

} // namespace

// A velocity envelope drawn on the notes' clip, rising linearly from 0 to 1 over two quarters,
// moves each note's velocity by its value at the note, within 1..127.
TEST_F(PlayBufferTest, AVelocityEnvelopeOnTheClipMovesTheNotesVelocities)
{
    // The factory is static state of CStream. It is set before the envelope stream is made, and
    // cleared at the end so that later tests don't get velocity connections.
    CStream::SetEnvelopeConnectionFactory(MakeVelocityConnection);
    for (int nTick : {0, 480, 960, 1920})
        m_song.Note(1, nTick, 0, 60, 100, 100);
    CStream* pNotes = m_song.Stream(1);
    CStream* pEnvelope = CStream::Create(m_song.Track(1), 0, TRUE);
    pEnvelope->SetLength(CXTime(pEnvelope->GetTimeBase(), 4 * kBar));
    CShapeEvent node(pEnvelope->GetTimeBase());
    node.m_start = CXTime(pEnvelope->GetTimeBase(), 0);
    node.m_duration = CXTime(pEnvelope->GetTimeBase(), 1920);
    node.m_dStartValue = 0.0;
    node.m_dEndValue = 1.0;
    node.m_nShape = kShapeLinear;
    CEvent shape;
    shape.InitShape(&node);
    ASSERT_TRUE(pEnvelope->InsertEvent(0, shape));
    IClip* pClip = pNotes->GetClip();
    ASSERT_EQ(S_OK, pEnvelope->SetClip(pClip));
    pClip->Release();
    IParamConnection* pConnection = pEnvelope->GetParamConnection();
    ASSERT_NE(nullptr, pConnection);
    pConnection->Release();
    // 2000 ms is 3200 ticks, enough for the note at 1920 to land in A; the usual 500 ms would stop
    // at 800.
    m_renderer.SetPumpDataMsec(2000);

    m_buffers.StartBuffers(0);
    // 0 lowers by 125, 0.25 by 62, 0.5 leaves it, and past the node its end value 1 raises by 126.
    EXPECT_EQ((std::vector<Entry>{{0, 1, NoteBits(0, 60, 1), 1},
                                  {480, 1, NoteBits(0, 60, 38), 1},
                                  {960, 1, NoteBits(0, 60, 100), 1},
                                  {1920, 1, NoteBits(0, 60, 127), 1}}),
              Entries(A()));
    CStream::SetEnvelopeConnectionFactory(nullptr);
}
