/*
 * Checks the sequencer driver by playing the engine's part against it. The fixture opens a
 * CSeqCore with virtual devices and a clock the test moves itself, maps the timing block, the two
 * play buffers and the input ring, and opens both outputs. Typically a test fills a buffer, marks
 * it ready, starts playback and steps the clock, then compares the bytes and microsecond times the
 * virtual outputs recorded. Input goes the other way, from Inject to the ring. The tests outside
 * the fixture cover the real timing thread, the device lists and the settings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/base/SettingsKey.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/MidiDevices.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/seqdriver/tests/SteppedVirtualDriver.h"

namespace
{
// At 120 beats per minute and 960 ticks per quarter a tick lasts 520.833 microseconds.
constexpr LONGLONG kQuarter = 500000;

using Bytes = std::vector<BYTE>;

// One message as a virtual output recorded it. Equality takes in the time as well as the bytes, so
// the right message at the wrong microsecond still fails.
struct CSent
{
    LONGLONG llTime;
    Bytes bytes;
    bool operator==(const CSent& o) const { return llTime == o.llTime && bytes == o.bytes; }
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails; without it the
// failure would show raw object bytes.
void PrintTo(const CSent& s, std::ostream* os)
{
    *os << "{" << s.llTime << ":";
    // The cast makes a byte print as a number, not a character, and std::dec keeps the next time
    // from coming out in hex.
    for (BYTE b : s.bytes)
        *os << " " << std::hex << int(b) << std::dec;
    *os << "}";
}

// Fills a header as the engine does: every field but the ready flag, which it sets last.
void FillHeader(PlayBuffer* pBuffer, LONG nStart, LONG nEnd, WORD wCount, WORD wCut = 0)
{
    PlayBufferHeader& h = pBuffer->header;
    h.nStartTick = nStart;
    h.nEndTick = nEnd;
    h.wFirstAfterLocate = 0;
    h.wAfterWrap = 0;
    h.wCutAtLoopEnd = wCut;
    h.wReserved = 0;
    h.wCount = wCount;
}

// Packs a short message the way a play entry holds it: the entry kind in the top four bits, then
// data 2, data 1 and, in the low byte, the status. Status 0x90 with 60 and 100 gives 0x643C90 in
// the low 24 bits. For a note with a duration the driver sends the note-off itself, that many
// ticks later.
PlayEntry Short(LONG nTick, BYTE status, BYTE d1, BYTE d2, DWORD hDevice, WORD wTrack,
                DWORD dwDuration = 0)
{
    return {nTick, (kPlayShortMsg << 28) | status | d1 << 8 | d2 << 16, hDevice, dwDuration,
            wTrack};
}

// GoogleTest makes a new fixture for each TEST_F, so the clock, the track settings and the
// recorded messages start afresh. Start does not reset the clock: a second start within one test
// records later times.
class SeqCoreTest : public ::testing::Test
{
protected:
    SeqCoreTest() : m_core(SteppedVirtualDriverOptions(2, 1)) {}

    void SetUp() override
    {
        // Both events reset themselves when a wait succeeds, so one signal is seen once.
        m_hPump = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        m_hInput = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        ASSERT_EQ(1u, m_core.Open(nullptr, m_hPump, m_hInput));
        // The timing block is mapped first because it holds the handles of the two play buffers.
        m_pTiming = static_cast<TimingBlock*>(
            m_core.MapHandle(m_core.GetTimingBlock(), sizeof(TimingBlock), 1));
        ASSERT_NE(nullptr, m_pTiming);
        m_pA = static_cast<PlayBuffer*>(m_core.MapHandle(m_pTiming->hBufferA, 64532, 1));
        m_pB = static_cast<PlayBuffer*>(m_core.MapHandle(m_pTiming->hBufferB, 64532, 1));
        m_pRing = static_cast<InputRing*>(m_core.MapHandle(m_core.GetInputRing(), 32772, 1));
        ASSERT_TRUE(m_pA && m_pB && m_pRing);
        ASSERT_EQ(SEQ_OK, m_core.OpenOutput(&m_hOut, 0));
        ASSERT_EQ(SEQ_OK, m_core.OpenOutput(&m_hOut2, 1));
    }

    void TearDown() override
    {
        // The driver was given both events at Open, so it is closed before their handles are.
        m_core.Close();
        CloseHandle(m_hPump);
        CloseHandle(m_hInput);
    }

    static void Fill(PlayBuffer* pBuffer, LONG nStart, LONG nEnd,
                     const std::vector<PlayEntry>& entries, WORD wCut = 0)
    {
        FillHeader(pBuffer, nStart, nEnd, static_cast<WORD>(entries.size()), wCut);
        // An empty list copies nothing (its data() may be null, which memcpy must not get).
        std::copy(entries.begin(), entries.end(), pBuffer->entries);
        // Stored last: once the flag is 1 the driver may read the buffer, so the header and
        // entries must be complete by then.
        SharedStore<WORD>(pBuffer, kReadyOffset, 1);
    }

    // Starts the clock at nTick with buffer A playing.
    void Start(LONG nTick = 0)
    {
        // 1 names buffer A and 2 buffer B. The choice is stored before Run so that playback begins
        // with the buffer the test filled.
        SharedStore<WORD>(m_pTiming, kPlayingOffset, 1);
        m_core.Locate(nTick);
        m_core.Run(nTick);
    }

    std::vector<CSent> Sent(int nOutput = 0)
    {
        std::vector<CSent> result;
        for (const CVirtualMidiMessage& m : m_core.GetVirtual().GetSent(nOutput))
            result.push_back({m.llTime, m.bytes});
        return result;
    }

    // The zero timeout makes this a poll, but a true answer uses up the signal: asked again, it is
    // false until the driver sets the event once more.
    bool Signalled(HANDLE h) { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; }

    // Drains the ring from the read index up to the write index; equal indexes mean it is empty.
    // The new read index is stored after the entries are copied, so their slots are not given back
    // while still being read.
    std::vector<InputRingEntry> TakeRing()
    {
        std::vector<InputRingEntry> result;
        WORD wRead = SharedLoad<WORD>(m_pRing, kRingReadOffset);
        while (wRead != SharedLoad<WORD>(m_pRing, kRingWriteOffset)) {
            result.push_back(m_pRing->entries[wRead]);
            wRead = static_cast<WORD>((wRead + 1) % kInputRingEntries);
        }
        SharedStore<WORD>(m_pRing, kRingReadOffset, wRead);
        return result;
    }

    CSeqCore m_core;
    HANDLE m_hPump = nullptr;
    HANDLE m_hInput = nullptr;
    TimingBlock* m_pTiming = nullptr;
    PlayBuffer* m_pA = nullptr;
    PlayBuffer* m_pB = nullptr;
    InputRing* m_pRing = nullptr;
    DWORD m_hOut = 0;
    DWORD m_hOut2 = 0;
};

// Ticks turn into microseconds at 500000 a quarter: the first note ends at tick 480, which is
// 250000, and the last at 960 + 240 = 1200, which is 625000. At tick 480 the note-off goes out
// before the controller due there. The clock stops one microsecond short of tick 1920, so the
// position reads 1919 and the buffer is still the driver's.
TEST_F(SeqCoreTest, PlaysEntriesAtTheirTicksAndNoteOffsAfterTheirDurations)
{
    Fill(m_pA, 0, 1920,
         {Short(0, 0x90, 60, 100, m_hOut, 1, 480), Short(480, 0xB0, 7, 90, m_hOut, 1),
          Short(960, 0x91, 62, 80, m_hOut, 2, 240)});
    Start();
    m_core.AdvanceClockForTesting(2 * kQuarter - 1);

    const std::vector<CSent> expected = {
        {0, {0x90, 60, 100}},          {kQuarter / 2, {0x80, 60, 0}},
        {kQuarter / 2, {0xB0, 7, 90}}, {kQuarter, {0x91, 62, 80}},
        {kQuarter * 5 / 4, {0x81, 62, 0}},
    };
    EXPECT_EQ(expected, Sent());
    EXPECT_EQ(1, SharedLoad<WORD>(m_pA, kReadyOffset));
    EXPECT_FALSE(Signalled(m_hPump));
    EXPECT_EQ(1919, SharedLoad<LONG>(m_pTiming, kPositionOffset));
}

TEST_F(SeqCoreTest, APlayedBufferIsHandedBackAndTheNextOnePlays)
{
    Fill(m_pA, 0, 960, {Short(0, 0x90, 60, 100, m_hOut, 1, 10)});
    Fill(m_pB, 960, 1920, {Short(960, 0x90, 64, 100, m_hOut, 1, 10)});
    Start();
    m_core.AdvanceClockForTesting(kQuarter);

    // The end tick is exclusive. At exactly 500000 microseconds the clock is at tick 960, so A is
    // finished and B already plays its entry for that tick.
    EXPECT_EQ(0, SharedLoad<WORD>(m_pA, kReadyOffset));
    EXPECT_EQ(1, SharedLoad<WORD>(m_pB, kReadyOffset));
    EXPECT_EQ(2, SharedLoad<WORD>(m_pTiming, kPlayingOffset));
    EXPECT_TRUE(Signalled(m_hPump));
    const std::vector<CSent> sent = Sent();
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ((CSent{kQuarter, {0x90, 64, 100}}), sent[2]);
}

// One setting of a track's flags and offsets, with the bytes expected from the same note, key 60
// at velocity 100.
struct CTrackCase
{
    const char* szName;
    LONG nSetFlags;
    LONG nKeyOffset;
    LONG nVelocityOffset;
    std::vector<Bytes> expected;
};

// Folding moves a key by octaves until it fits: 60 + 68 = 128 becomes 116, and 60 - 61 = -1
// becomes 11. Velocity is clamped instead: 140 becomes 127, and -27 becomes 1, because a note-on
// with velocity 0 would mean a note-off. The note-off carries the shifted key, or the note would
// hang.
TEST_F(SeqCoreTest, TrackFlagsAndOffsetsApplyToWhatTheTrackPlays)
{
    const CTrackCase cases[] = {
        {"plain", 0, 0, 0, {{0x90, 60, 100}, {0x80, 60, 0}}},
        {"muted", 0x01, 0, 0, {}},
        {"muted by solo", 0x04, 0, 0, {}},
        {"transposed", 0, 12, 0, {{0x90, 72, 100}, {0x80, 72, 0}}},
        {"transposed past 127: folded into the top octave", 0, 68, 0, {{0x90, 116, 100}, {0x80, 116, 0}}},
        {"transposed below 0: folded into the lowest octave", 0, -61, 0, {{0x90, 11, 100}, {0x80, 11, 0}}},
        {"louder, held at the top", 0, 0, 40, {{0x90, 60, 127}, {0x80, 60, 0}}},
        {"softer, never silent", 0, 0, -127, {{0x90, 60, 1}, {0x80, 60, 0}}},
    };
    for (const CTrackCase& c : cases) {
        SCOPED_TRACE(c.szName);
        m_core.GetVirtual().ClearSent(0);
        // The last argument names bits to clear, and the flags to set win over it. Clearing with
        // 0xFF is what lets the transposed case sound after the two muted ones.
        m_core.SetTrackFlags(3, c.nSetFlags, 0xFF);
        m_core.SetTrackKeyOffset(3, c.nKeyOffset);
        m_core.SetTrackVelocityOffset(3, c.nVelocityOffset);
        Fill(m_pA, 0, 960, {Short(0, 0x90, 60, 100, m_hOut, 3, 96)});
        Start();
        m_core.AdvanceClockForTesting(kQuarter / 2);
        m_core.Stop();
        // Compares bytes without times, since the clock keeps running from one case to the next.
        std::vector<Bytes> got;
        for (const CSent& s : Sent())
            got.push_back(s.bytes);
        EXPECT_EQ(c.expected, got);
    }
}

TEST_F(SeqCoreTest, AVolumeSetForATrackGoesOutBeforeItsNextMessage)
{
    Fill(m_pA, 0, 960, {Short(0, 0x92, 60, 100, m_hOut, 5, 10), Short(480, 0x92, 62, 100, m_hOut, 5, 10)});
    // Track 5 has not played yet, so its channel is unknown here. The driver keeps the levels
    // until the first entry shows channel 2 and then sends controllers 7 and 10 ahead of it.
    m_core.SetTrackVolume(5, 90);
    m_core.SetTrackPan(5, 10);
    Start();
    m_core.AdvanceClockForTesting(kQuarter / 2 + 1);
    const std::vector<CSent> sent = Sent();
    // Volume, pan, the first note and its note-off, then the second note. That one's note-off is
    // due at tick 490, beyond the 480 reached.
    ASSERT_EQ(5u, sent.size());
    EXPECT_EQ((Bytes{0xB2, 7, 90}), sent[0].bytes);
    EXPECT_EQ((Bytes{0xB2, 10, 10}), sent[1].bytes);
    EXPECT_EQ((Bytes{0x92, 60, 100}), sent[2].bytes);
    EXPECT_EQ((Bytes{0x92, 62, 100}), sent[4].bytes);
}

// The song may have moved the channel's volume and pan during a pass; at the next start (a
// locate, then the engine sets the tracks' levels) the track's own go out again before its first
// message, though they did not change. Within a pass an unchanged value is not sent twice.
TEST_F(SeqCoreTest, EveryStartSendsTheTracksVolumeAndPanAgain)
{
    for (const char* pszPass : {"first pass", "second pass"}) {
        SCOPED_TRACE(pszPass);
        m_core.GetVirtual().ClearSent(0);
        Fill(m_pA, 0, 960, {Short(0, 0x92, 60, 100, m_hOut, 5, 10), Short(480, 0x92, 62, 100, m_hOut, 5, 10)});
        m_core.Locate(0);
        m_core.SetTrackVolume(5, 90);
        m_core.SetTrackPan(5, 10);
        Start();
        // The same value again during the pass; the expected list has no further volume message
        // for it.
        m_core.SetTrackVolume(5, 90);
        m_core.AdvanceClockForTesting(kQuarter / 2 + 1);
        // The clock stands just past tick 480, before the second note's end at 490, so the last
        // note-off in the list comes from Stop.
        m_core.Stop();
        std::vector<Bytes> got;
        for (const CSent& sent : Sent())
            got.push_back(sent.bytes);
        const std::vector<Bytes> expected = {
            {0xB2, 7, 90}, {0xB2, 10, 10}, {0x92, 60, 100}, {0x82, 60, 0}, {0x92, 62, 100}, {0x82, 62, 0}};
        EXPECT_EQ(expected, got);
    }
}

TEST_F(SeqCoreTest, TrackSendsGoThroughTheOutputTheTrackPlaysOn)
{
    // A track gets its output and channel from the entries it plays, so before its first one there
    // is nowhere to send.
    EXPECT_EQ(SEQ_ERR_ERROR, m_core.SendTrackNote(4, 90, -1, 50));   // not played yet
    m_core.SetTrackFlags(4, 0x01, 0);                                  // muted, still learnt
    Fill(m_pA, 0, 960, {Short(0, 0xB5, 1, 0, m_hOut2, 4)});
    Start();
    m_core.AdvanceClockForTesting(1);
    m_core.SetTrackKeyOffset(4, 2);
    // A channel of -1 means the track's own, here 5 from status 0xB5. The key offset applies to
    // direct sends too: 50 + 2 = 52.
    EXPECT_EQ(SEQ_OK, m_core.SendTrackNote(4, 90, -1, 50));
    // Wheel value 0 is the centre, sent as the 14-bit value 8192: low byte 0, high byte 64.
    EXPECT_EQ(SEQ_OK, m_core.SendTrackWheel(4, 0, -1));
    // Channel 2 is given outright and replaces the track's own. The value 0x81 splits into
    // seven-bit halves, 1 and 1, for controllers 6 and 38.
    EXPECT_EQ(SEQ_OK, m_core.SendTrackRpn(4, 0x81, 2, 0));
    std::vector<Bytes> got;
    for (const CSent& sent : Sent(1))
        got.push_back(sent.bytes);
    const std::vector<Bytes> expected = {{0x95, 52, 90},  {0xE5, 0, 64},  {0xB2, 101, 0},
                                         {0xB2, 100, 0},  {0xB2, 6, 1},   {0xB2, 38, 1}};
    EXPECT_EQ(expected, got);
}

TEST_F(SeqCoreTest, AtTheLoopEndPlaybackWrapsAndMarksTheLoopPass)
{
    m_core.SetLoop(1, 480, 960);
    // The trailing 1 marks the buffer as cut at the loop end. B then starts at tick 480, the loop
    // start, instead of following on from 960.
    Fill(m_pA, 0, 960, {Short(0, 0x90, 60, 100, m_hOut, 1, 48)}, 1);
    Fill(m_pB, 480, 960, {Short(480, 0x90, 67, 100, m_hOut, 1, 48)});
    Start();
    m_core.AdvanceClockForTesting(kQuarter);

    EXPECT_EQ(0, SharedLoad<WORD>(m_pA, kReadyOffset));
    EXPECT_TRUE(Signalled(m_hPump));
    EXPECT_TRUE(Signalled(m_hInput));
    const std::vector<InputRingEntry> ring = TakeRing();
    ASSERT_EQ(1u, ring.size());
    // The loop-pass entry carries the tick playback jumped to, not the tick 960 it left.
    EXPECT_EQ(480u, ring[0].dwTime);
    EXPECT_EQ(kRingLoopPass, MessageType(ring[0].dwMessage));
    const std::vector<CSent> sent = Sent();
    ASSERT_EQ(3u, sent.size());
    // The song position goes back to 480, but the send time runs on without a gap.
    EXPECT_EQ((CSent{kQuarter, {0x90, 67, 100}}), sent[2]);
    EXPECT_EQ(480, SharedLoad<LONG>(m_pTiming, kPositionOffset));
}

TEST_F(SeqCoreTest, ATwoBeatCountInCountsDownToZeroWithItsClicks)
{
    // As the clicks below show, 9 is the channel, 37 at velocity 127 the downbeat and 42 at
    // velocity 100 the other beats.
    SeqMetronomeBlock block{1, 0, 1, 9, 37, 42, 127, 100, 6, 0, static_cast<LONG>(m_hOut)};
    m_core.SetCountIn(1920);
    m_core.StartMetronome(48, &block);
    EXPECT_EQ(1920, m_core.GetCountInRemaining());
    m_core.AdvanceClockForTesting(kQuarter);
    EXPECT_EQ(960, m_core.GetCountInRemaining());
    m_core.AdvanceClockForTesting(kQuarter);
    EXPECT_EQ(0, m_core.GetCountInRemaining());

    std::vector<CSent> notesOn;
    // Keeps the note-ons on channel 9 and drops the note-offs of the clicks. No click is expected
    // at the end of the count-in, since that beat belongs to the start.
    for (const CSent& s : Sent())
        if (s.bytes[0] == 0x99)
            notesOn.push_back(s);
    const std::vector<CSent> expected = {{0, {0x99, 42, 100}}, {kQuarter, {0x99, 42, 100}}};
    EXPECT_EQ(expected, notesOn);

    // The downbeat falls on the start position.
    Fill(m_pA, 0, 960, {});
    Start();
    m_core.AdvanceClockForTesting(1);
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ((CSent{2 * kQuarter, {0x99, 37, 127}}), Sent().back());
}

TEST_F(SeqCoreTest, MidiClockOutRunsAtTwentyFourAQuarter)
{
    m_core.SetSyncOutput(1, 0, m_hOut2);
    Fill(m_pA, 0, 1920, {});
    Start();
    // A clock falls every 960 / 24 = 40 ticks. Stopping one microsecond before the quarter ends
    // leaves out the 25th, so the total is a start, 24 clocks and a stop.
    m_core.AdvanceClockForTesting(kQuarter - 1);
    m_core.Stop();

    const std::vector<CSent> sent = Sent(1);
    ASSERT_EQ(26u, sent.size());
    EXPECT_EQ((Bytes{0xFA}), sent.front().bytes);
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((Bytes{0xF8}), sent[1 + i].bytes);
        // The spacing is 20833.33 microseconds, so whole-microsecond times may be off by a
        // fraction.
        EXPECT_NEAR(i * kQuarter / 24.0, static_cast<double>(sent[1 + i].llTime), 1.0);
    }
    EXPECT_EQ((Bytes{0xFC}), sent.back().bytes);
}

TEST_F(SeqCoreTest, InjectedInputReachesTheRingWithItsTime)
{
    DWORD hIn = 0;
    ASSERT_EQ(SEQ_OK, m_core.OpenInput(&hIn, 0));
    ASSERT_EQ(SEQ_OK, m_core.StartInput(hIn));
    // While stopped, input is stamped with the located position, which gives the first entry its
    // time of 96.
    m_core.Locate(96);
    ASSERT_TRUE(m_core.GetVirtual().Inject(0, {0xB0, 1, 64}, 0));
    Fill(m_pA, 0, 1920, {});
    Start();
    // At 250000 microseconds the song is at tick 480. The second pair of data bytes has no status
    // of its own and takes over 0x90.
    ASSERT_TRUE(m_core.GetVirtual().Inject(0, {0x90, 60, 100, 62, 0}, kQuarter / 2));

    EXPECT_TRUE(Signalled(m_hInput));
    const std::vector<InputRingEntry> ring = TakeRing();
    ASSERT_EQ(3u, ring.size());
    EXPECT_EQ(96u, ring[0].dwTime);
    EXPECT_EQ(0x4001B0u, ring[0].dwMessage);
    EXPECT_EQ(480u, ring[1].dwTime);
    EXPECT_EQ(0x643C90u, ring[1].dwMessage);
    EXPECT_EQ(0x003E90u, ring[2].dwMessage);   // running status
    LONG nKey = 0;
    // Key 62 came with velocity 0, which is a release, so 60 is still the last note pressed.
    // Reading it clears it.
    EXPECT_EQ(1u, m_core.GetLastNote(&nKey));
    EXPECT_EQ(60, nKey);
    EXPECT_EQ(0u, m_core.GetLastNote(&nKey));
}

TEST_F(SeqCoreTest, TheRecordFilterKeepsOutWhatItExcludes)
{
    DWORD hIn = 0;
    ASSERT_EQ(SEQ_OK, m_core.OpenInput(&hIn, 0));
    ASSERT_EQ(SEQ_OK, m_core.StartInput(hIn));
    // Of the four messages injected below, the channel aftertouch falls to the first mask and the
    // note on channel 2 to the second. The note and the pitch wheel on channel 1 remain.
    m_core.SetRecordFilter(0x5B, 0x0001);   // no aftertouch; channel 1 only
    m_core.GetVirtual().Inject(0, {0x90, 60, 1, 0xD0, 5, 0x91, 60, 1, 0xE0, 0, 64}, 0);
    const std::vector<InputRingEntry> ring = TakeRing();
    ASSERT_EQ(2u, ring.size());
    EXPECT_EQ(0x013C90u, ring[0].dwMessage);
    EXPECT_EQ(0x4000E0u, ring[1].dwMessage);
}

TEST_F(SeqCoreTest, ThruEchoesInputReChannelledAndTransposed)
{
    DWORD hIn = 0;
    ASSERT_EQ(SEQ_OK, m_core.OpenInput(&hIn, 0));
    ASSERT_EQ(SEQ_OK, m_core.StartInput(hIn));
    // Sends to channel 3 on the second output, 12 keys up and 20 softer: 60 at 100 becomes 72 at
    // 80. For key 120, 132 folds back to 120. Playback need not be running.
    m_core.SetThru(1, m_hOut2, 3, 12, -20, 0, -1);
    m_core.GetVirtual().Inject(0, {0x90, 60, 100, 0x80, 60, 0}, 0);
    // A key the offset pushes past 127 is played in the top octave, its note-off with it.
    m_core.GetVirtual().Inject(0, {0x90, 120, 100, 0x80, 120, 0}, 0);
    const std::vector<CSent> expected = {{0, {0x93, 72, 80}}, {0, {0x83, 72, 0}}, {0, {0x93, 120, 80}}, {0, {0x83, 120, 0}}};
    EXPECT_EQ(expected, Sent(1));
}

TEST_F(SeqCoreTest, ReceivedSystemExclusiveWaitsInItsBuffers)
{
    DWORD hIn = 0;
    ASSERT_EQ(SEQ_OK, m_core.OpenInput(&hIn, 0));
    ASSERT_EQ(SEQ_OK, m_core.StartInput(hIn));
    ASSERT_EQ(1u, m_core.AllocSysxRecvBuffers(2));
    // Two buffers are allocated but one is handed to the input, so the first message uses it up
    // and the second leaves no ring entry.
    ASSERT_EQ(1u, m_core.AddSysxRecvBuffers(1, 0, 255));
    m_core.GetVirtual().Inject(0, {0xF0, 0x43, 0x10, 0xF7}, 0);
    m_core.GetVirtual().Inject(0, {0xF0, 0x41, 0xF7}, 0);   // no buffer left for it

    const std::vector<InputRingEntry> ring = TakeRing();
    ASSERT_EQ(1u, ring.size());
    EXPECT_EQ(kRingSysx, MessageType(ring[0].dwMessage));
    BYTE buffer[256];
    ASSERT_EQ(4u, m_core.GetSysxMessage(buffer, sizeof buffer, 1));
    EXPECT_EQ((Bytes{0xF0, 0x43, 0x10, 0xF7}), Bytes(buffer, buffer + 4));
    // Taking a message removes it, so the next request gives length 0.
    EXPECT_EQ(0u, m_core.GetSysxMessage(buffer, sizeof buffer, 1));
}

TEST_F(SeqCoreTest, SystemExclusiveIsSentAsItIs)
{
    const BYTE bytes[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    EXPECT_EQ(SEQ_OK, m_core.SendSysx(m_hOut, bytes, sizeof bytes));
    EXPECT_EQ(SEQ_ERR_BADHANDLE, m_core.SendSysx(0x1234, bytes, sizeof bytes));
    ASSERT_EQ(1u, Sent().size());
    EXPECT_EQ(Bytes(bytes, bytes + sizeof bytes), Sent()[0].bytes);
    // 2 stands for output and 1 for input; reading clears the record.
    EXPECT_EQ(2u, m_core.GetMidiActivity());
    EXPECT_EQ(0u, m_core.GetMidiActivity());
}

// A watcher whose query read no activity waits on the driver's event: the first output or input
// after that query sets it, and the next query reads what came.
TEST_F(SeqCoreTest, TheFirstActivityAfterAQuerySetsTheActivityEvent)
{
    // The event comes from a free function, not from this core, so cores in the same process share
    // it.
    const HANDLE hActivity = GetSeqCoreActivityEvent();
    ASSERT_NE(nullptr, hActivity);
    DWORD hIn = 0;
    ASSERT_EQ(SEQ_OK, m_core.OpenInput(&hIn, 0));
    ASSERT_EQ(SEQ_OK, m_core.StartInput(hIn));
    // Querying arms the event for the next activity; the wait that follows uses up a signal left
    // from before.
    m_core.GetMidiActivity();
    // Set by what came before the query, or by a core of an earlier test.
    WaitForSingleObject(hActivity, 0);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hActivity, 0));

    ASSERT_EQ(SEQ_OK, m_core.SendShortMsg(m_hOut, 0x00403C90));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hActivity, 0));
    EXPECT_EQ(2u, m_core.GetMidiActivity());
    ASSERT_TRUE(m_core.GetVirtual().Inject(0, {0xB0, 1, 64}, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hActivity, 0));
    EXPECT_EQ(1u, m_core.GetMidiActivity());
}

TEST_F(SeqCoreTest, PlayNowSendsAtOnceAndEndsNotesAfterTheirDuration)
{
    m_core.AdvanceClockForTesting(1000);
    // The entry's tick of 5000 has no effect: the note goes out at the current time, 1000. Its
    // duration still counts, 960 ticks or 500000 microseconds, though playback was never started.
    const PlayEntry entries[] = {Short(5000, 0x90, 60, 100, m_hOut, 1, 960)};
    m_core.PlayNow(1, entries);
    m_core.AdvanceClockForTesting(kQuarter);
    const std::vector<CSent> expected = {{1000, {0x90, 60, 100}}, {1000 + kQuarter, {0x80, 60, 0}}};
    EXPECT_EQ(expected, Sent());
    EXPECT_EQ(1u, m_core.IsOutputIdle());
}

TEST_F(SeqCoreTest, StopReleasesHeldNotes)
{
    Fill(m_pA, 0, 1920, {Short(0, 0x90, 60, 100, m_hOut, 1, 1920)});
    Start();
    m_core.AdvanceClockForTesting(1000);
    EXPECT_EQ(0u, m_core.IsOutputIdle());
    // The note would last until tick 1920. Stop sends its note-off at once, at the time the clock
    // stands at.
    m_core.Stop();
    EXPECT_EQ((CSent{1000, {0x80, 60, 0}}), Sent().back());
}

TEST_F(SeqCoreTest, MapHandleRefusesUnknownHandlesAndLargerSizes)
{
    EXPECT_EQ(nullptr, m_core.MapHandle(0, 26, 1));
    EXPECT_EQ(nullptr, m_core.MapHandle(m_core.GetTimingBlock(), 27, 1));
    // One byte more than SetUp maps for the ring is refused, so a caller cannot be given a view
    // past its end.
    EXPECT_EQ(nullptr, m_core.MapHandle(m_core.GetInputRing(), 32773, 1));
    // The words both sides change are aligned for atomic access.
    EXPECT_EQ(0u, (reinterpret_cast<std::uintptr_t>(m_pTiming) + kPositionOffset) % 4);
}

TEST_F(SeqCoreTest, DevicesWithoutPatchCachingSaySo)
{
    WORD patches[128] = {};
    EXPECT_EQ(SEQ_ERR_NOTSUPPORTED, m_core.CachePatches(m_hOut, 0, patches, 2));
    EXPECT_EQ(SEQ_ERR_NOTSUPPORTED, m_core.CacheDrumPatches(m_hOut, 0, patches, 2));
    EXPECT_EQ(0u, m_core.GetFarClockEntriesRead());
    EXPECT_EQ(0u, m_core.GetFarClockEntriesWrite());
    DWORD h = 0;
    // SetUp already holds output 0 open, and a device cannot be opened twice; 99 is beyond the
    // list.
    EXPECT_EQ(SEQ_ERR_ALLOCATED, m_core.OpenOutput(&h, 0));
    EXPECT_EQ(SEQ_ERR_BADDEVICEID, m_core.OpenOutput(&h, 99));
}

TEST_F(SeqCoreTest, RunningFromTheMiddleSendsASongPositionThenContinue)
{
    m_core.SetSyncOutput(1, 0, m_hOut2);
    Fill(m_pA, 960, 1920, {});
    // The clock is not advanced afterwards: Run itself sends the position and the continue
    // message.
    Start(960);
    const std::vector<CSent> sent = Sent(1);
    ASSERT_GE(sent.size(), 2u);
    // A sixteenth is 240 ticks, so tick 960 is position 4, sent low seven bits first.
    EXPECT_EQ((Bytes{0xF2, 4, 0}), sent[0].bytes);   // 4 sixteenth notes
    EXPECT_EQ((Bytes{0xFB}), sent[1].bytes);
}

TEST_F(SeqCoreTest, FollowingMidiClockPlaysOnlyAsFarAsTheMasterHasCounted)
{
    DWORD hIn = 0;
    ASSERT_EQ(SEQ_OK, m_core.OpenInput(&hIn, 0));
    ASSERT_EQ(SEQ_OK, m_core.StartInput(hIn));
    m_core.SetClockMode(SEQ_CLOCK_MIDI, nullptr);
    // A master clock is worth 40 ticks. The first stands for tick 0 and lets playback reach 39,
    // the second reaches 79, and the third opens tick 80, where this note waits.
    Fill(m_pA, 0, 1920, {Short(80, 0x90, 60, 100, m_hOut, 1, 10)});
    Start();
    CVirtualMidi& midi = m_core.GetVirtual();
    EXPECT_EQ(0u, m_core.IsSyncLocked());
    midi.Inject(0, {0xFA}, 1000);
    EXPECT_EQ(1u, m_core.IsSyncLocked());
    midi.Inject(0, {0xF8}, 1000);
    midi.Inject(0, {0xF8}, 21000);
    m_core.AdvanceClockForTesting(100000);
    EXPECT_TRUE(Sent().empty());   // tick 80 needs the third clock
    EXPECT_EQ(79, SharedLoad<LONG>(m_pTiming, kPositionOffset));
    midi.Inject(0, {0xF8}, 141000);
    // Advancing by 0 makes the driver do what is due without moving time further, so the note
    // carries the third clock's time.
    m_core.AdvanceClockForTesting(0);
    ASSERT_EQ(1u, Sent().size());
    EXPECT_EQ((CSent{141000, {0x90, 60, 100}}), Sent()[0]);
    EXPECT_EQ(0u, m_core.IsFinished());
    midi.Inject(0, {0xFC}, 150000);
    EXPECT_EQ(1u, m_core.IsFinished());
}

TEST_F(SeqCoreTest, MidiTimeCodeOutSendsQuarterFramesOfTheSongTime)
{
    const SeqSmpteDescription smpte{25, 0, 0, 0x20};
    m_core.SetClockMode(SEQ_CLOCK_INTERNAL, &smpte);
    m_core.SetSyncOutput(0, 1, m_hOut2);
    Fill(m_pA, 0, 1920, {});
    Start();
    // A quarter frame lasts 10000 microseconds at this rate. Pieces at 0 through 80000 make nine,
    // and the full-frame message sent at the start makes ten.
    m_core.AdvanceClockForTesting(80000);   // two frames at 25 a second

    const std::vector<CSent> sent = Sent(1);
    ASSERT_EQ(10u, sent.size());
    EXPECT_EQ((Bytes{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0, 0, 0, 0xF7}), sent[0].bytes);
    // The high digit is the piece number. Piece 7 carries the rate in its low digit, and the ninth
    // piece begins the next cycle with frame 2, because eight pieces span two frames.
    const BYTE pieces[9] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x72, 0x02};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((CSent{i * 10000, {0xF1, pieces[i]}}), sent[1 + i]);
    }
}

// Answers the driver's question for a lock point, message 1, with frame 50 and its tick 960. Other
// messages are ignored.
DWORD FiftyFramesIsTickNineSixty(DWORD dwMessage, DWORD_PTR a, DWORD_PTR b)
{
    if (dwMessage == 1) {
        *reinterpret_cast<LONG*>(a) = 50;
        *reinterpret_cast<LONG*>(b) = 960;
    }
    return 0;
}

TEST_F(SeqCoreTest, FollowingMidiTimeCodeAsksForALockPointAndLocksThere)
{
    // SetUp opened the driver without a callback, so it is opened again with one. The test goes on
    // using the blocks mapped before, so they must outlast Close.
    m_core.Close();
    ASSERT_EQ(1u, m_core.Open(&FiftyFramesIsTickNineSixty, m_hPump, m_hInput));
    ASSERT_EQ(SEQ_OK, m_core.OpenOutput(&m_hOut, 0));
    DWORD hIn = 0;
    ASSERT_EQ(SEQ_OK, m_core.OpenInput(&hIn, 0));
    ASSERT_EQ(SEQ_OK, m_core.StartInput(hIn));
    const SeqSmpteDescription smpte{25, 0, 0, 0x20};
    m_core.SetClockMode(SEQ_CLOCK_SMPTE, &smpte);
    // The lock point is frame 50, two seconds in. The time passed during two more frames, 80000
    // microseconds, is 153.6 ticks, so tick 1113 is due at the moment of locking.
    Fill(m_pA, 960, 1920, {Short(1113, 0x90, 60, 100, m_hOut, 1, 10)});
    Start(960);

    // A full-frame message for frame 1, four quarter frames. It is enough to announce a position
    // to lock at, but not to lock.
    m_core.GetVirtual().Inject(0, {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0, 0, 1, 0xF7}, 0);
    LONG nTick = 0;
    EXPECT_EQ(1u, m_core.GetSyncPosition(&nTick));
    EXPECT_EQ(960, nTick);
    EXPECT_EQ(4u, m_core.GetQuarterFrames());
    EXPECT_EQ(0u, m_core.IsSyncLocked());
    // Acknowledging withdraws the pending position, so the next query answers 0.
    m_core.AckSync();
    EXPECT_EQ(0u, m_core.GetSyncPosition(&nTick));

    // Eight quarter frames of 00:00:02:00, the last arriving two frames later.
    const BYTE pieces[8] = {0x00, 0x10, 0x22, 0x30, 0x40, 0x50, 0x60, 0x72};
    for (int i = 0; i < 8; ++i)
        m_core.GetVirtual().Inject(0, {0xF1, pieces[i]}, 2000000 + i * 10000);
    EXPECT_EQ(1u, m_core.IsSyncLocked());
    // The pieces spell the time at which the first was sent. The driver adds the two frames they
    // took: 52 times 4 is 208.
    EXPECT_EQ(208u, m_core.GetQuarterFrames());
    m_core.AdvanceClockForTesting(0);
    ASSERT_EQ(1u, Sent().size());
    EXPECT_EQ((CSent{2070000, {0x90, 60, 100}}), Sent()[0]);
}

TEST_F(SeqCoreTest, TheAudioEngineSetsTheClockItReads)
{
    m_core.SetClockMode(SEQ_CLOCK_AUDIO, nullptr);
    EXPECT_EQ(1u, m_core.ReadClock2());
    m_core.HoldAudioClock();
    m_core.WriteClock1(1000000);
    m_core.WriteClock2(1000000);
    m_core.ReleaseAudioClock();
    // The written value is the base, and clock 0 then runs on with the driver's clock: 500
    // microseconds later it reads 500 more.
    EXPECT_EQ(1000000u, m_core.ReadClock0());
    m_core.AdvanceClockForTesting(500);
    EXPECT_EQ(1000500u, m_core.ReadClock0());
    m_core.WriteClock0(3000000);
    EXPECT_EQ(3000000u, m_core.ReadClock0());
}

// The engine's side of the hand-over, against the timing thread on the real clock: it refills
// each buffer the driver hands back, while the driver plays the other one.
TEST(SeqCoreRealClock, TheTimingThreadPlaysBuffersAsTheEngineRefillsThem)
{
    CSeqCoreOptions options;
    options.pszAlsaSequencer = nullptr;
    options.bSynth = false;
    CSeqCore core(options);
    HANDLE hPump = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    ASSERT_EQ(1u, core.Open(nullptr, hPump, nullptr));
    auto* pTiming =
        static_cast<TimingBlock*>(core.MapHandle(core.GetTimingBlock(), sizeof(TimingBlock), 1));
    PlayBuffer* buffers[2] = {
        static_cast<PlayBuffer*>(core.MapHandle(pTiming->hBufferA, sizeof(PlayBuffer), 1)),
        static_cast<PlayBuffer*>(core.MapHandle(pTiming->hBufferB, sizeof(PlayBuffer), 1))};
    DWORD hOut = 0;
    ASSERT_EQ(SEQ_OK, core.OpenOutput(&hOut, 0));
    // The unit is a hundredth of a beat per minute.
    core.SetTempo(600000);   // 6000 beats a minute: a window of 96 ticks lasts 1 ms

    auto fill = [&](PlayBuffer* pBuffer, LONG nStart) {
        FillHeader(pBuffer, nStart, nStart + 96, 2);
        pBuffer->entries[0] = Short(nStart, 0x90, 60, 100, hOut, 1, 10);
        pBuffer->entries[1] = Short(nStart + 48, 0x90, 62, 100, hOut, 1, 10);
        SharedStore<WORD>(pBuffer, kReadyOffset, 1);
    };
    // Both buffers are full before Run, so the driver has the second window to play while the
    // first is refilled.
    fill(buffers[0], 0);
    fill(buffers[1], 96);
    SharedStore<WORD>(pTiming, kPlayingOffset, 1);
    core.Run(0);
    LONG nNext = 192;
    for (int nWindow = 0; nWindow < 6; ++nWindow) {
        // The event can merge two hand-backs into one signal, so each wake looks at both buffers.
        // The timeout turns a stalled thread into a failure instead of a hang.
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hPump, 2000));
        for (PlayBuffer* pBuffer : buffers)
            if (!SharedLoad<WORD>(pBuffer, kReadyOffset)) {
                fill(pBuffer, nNext);
                nNext += 96;
            }
    }
    core.Stop();
    const std::vector<CVirtualMidiMessage> sent = core.GetVirtual().GetSent(0);
    std::vector<BYTE> keys;
    for (const CVirtualMidiMessage& m : sent)
        if (m.bytes[0] == 0x90)
            keys.push_back(m.bytes[1]);
    // Six signals mean at least six finished windows of two notes each. The times depend on the
    // machine and are not compared.
    ASSERT_GE(keys.size(), 12u);
    // Windows hold 60 and then 62, so a single note lost or repeated would break the alternation.
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(i % 2 ? 62 : 60, keys[i]);
    core.Close();
    CloseHandle(hPump);
}

TEST(SeqCoreStartup, FindsTheVirtualDriverAndTheBuiltInSynth)
{
    ISeqCore* pCore = SeqCoreGetObject();
    ASSERT_NE(nullptr, pCore);
    // The object is shared: a second call gives the same one, and the test closes it again at the
    // end.
    ASSERT_EQ(pCore, SeqCoreGetObject());
    const UINT nOutputs = midiOutGetNumDevs();
    ASSERT_GE(nOutputs, 2u);
    MIDIOUTCAPS caps;
    ASSERT_EQ(MMSYSERR_NOERROR, midiOutGetDevCaps(0, &caps, sizeof caps));
    EXPECT_STREQ("Virtual MIDI Out 1", caps.szPname);
    EXPECT_EQ(MOD_MIDIPORT, caps.wTechnology);
    // The virtual port is first in the list and the synth last, so the synth is found through the
    // device count.
    ASSERT_EQ(MMSYSERR_NOERROR, midiOutGetDevCaps(nOutputs - 1, &caps, sizeof caps));
    EXPECT_STREQ("General MIDI Synth", caps.szPname);
    EXPECT_EQ(MOD_SWSYNTH, caps.wTechnology);
    EXPECT_EQ(0u, caps.dwSupport & MIDICAPS_CACHE);
    EXPECT_EQ(MMSYSERR_BADDEVICEID, midiOutGetDevCaps(MIDI_MAPPER, &caps, sizeof caps));
    EXPECT_EQ(MMSYSERR_BADDEVICEID, midiOutGetDevCaps(nOutputs, &caps, sizeof caps));
    ASSERT_GE(midiInGetNumDevs(), 1u);
    MIDIINCAPS inCaps;
    ASSERT_EQ(MMSYSERR_NOERROR, midiInGetDevCaps(0, &inCaps, sizeof inCaps));
    EXPECT_STREQ("Virtual MIDI In 1", inCaps.szPname);
    EXPECT_NE(0u, pCore->Open(nullptr, nullptr, nullptr));
    EXPECT_EQ(0u, pCore->Close());
}

// The virtual devices carry the ids they were made with; a device without any reports 0.
TEST(SeqCoreDevices, VirtualDevicesReportTheIdsTheyWereGiven)
{
    CSeqCoreOptions options = SteppedVirtualDriverOptions(3, 2);
    // Ids are given for two of three outputs and one of two inputs. The indexes checked also run
    // past the end and below 0, where the answer is the same empty pair.
    options.virtualOutputIds = {{24, 102}, {7, 9}};
    options.virtualInputIds = {{24, 104}};
    CSeqCore core(options);
    EXPECT_EQ((CMidiDeviceIds{24, 102}), core.GetOutputDeviceIds(0));
    EXPECT_EQ((CMidiDeviceIds{7, 9}), core.GetOutputDeviceIds(1));
    EXPECT_EQ(CMidiDeviceIds(), core.GetOutputDeviceIds(2));
    EXPECT_EQ(CMidiDeviceIds(), core.GetOutputDeviceIds(3));
    EXPECT_EQ((CMidiDeviceIds{24, 104}), core.GetInputDeviceIds(0));
    EXPECT_EQ(CMidiDeviceIds(), core.GetInputDeviceIds(1));
    EXPECT_EQ(CMidiDeviceIds(), core.GetInputDeviceIds(-1));
}

TEST(SeqCoreStartup, TheKernelStreamingModeListsNoSoftwareSynth)
{
    struct CCase { int nCore; bool bSynth; } const cases[] = {{0, true}, {32, true}, {2000, false}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.nCore);
        // The setting is written before SeqCoreOptionsFromSettings reads it. Of the three values,
        // 2000 is the one that turns the synth off.
        CRegKey(nullptr, 1, -1).SetInt("Core", c.nCore);
        EXPECT_EQ(c.bSynth, SeqCoreOptionsFromSettings().bSynth);
    }
}
}
