/*
 * Drives a server's tempo map through edits and conversions and compares the results with times
 * worked out by hand. An edit takes an optional sequence sink; the entries, their accumulated
 * times, the sink's calls and the fake engine's records are then read back. A new map runs at
 * 100.00 BPM, so tests that want round numbers first lay out 120.00 BPM, where 1920 ticks last one
 * second. Tempos are hundredths of a BPM, and a quarter note is 960 ticks. The server owns its
 * map, so a CTestServer has to outlive every reference taken from it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/tests/FakeTimeEngineLink.h"
#include "model/tests/TestServer.h"
#include "platform/base/CString.h"

namespace {

using TickTempo = std::pair<int, int>;

// Reduces the map to tick and tempo pairs, so that one comparison checks order, count and values
// together. The derived times are left out; Times covers those.
std::vector<TickTempo> Entries(const CTempoMap& map)
{
    std::vector<TickTempo> entries;
    for (int i = 0; i < map.GetCount(); ++i)
        entries.emplace_back(map.GetEntry(i).nTick, map.GetEntry(i).nTempo);
    return entries;
}

// Collects each entry's accumulated start time, counted in microseconds per quarter note times
// ticks. At 120.00 BPM, 1920 ticks give 500000 * 1920 = 960000000; dividing by 960 gives 1000000
// microseconds. Keeping the product undivided avoids rounding at each tempo change.
std::vector<LONGLONG> Times(const CTempoMap& map)
{
    std::vector<LONGLONG> times;
    for (int i = 0; i < map.GetCount(); ++i)
        times.push_back(map.GetEntry(i).nTime);
    return times;
}

// Fills in only the two fields a caller chooses. The time fields are the map's to derive when it
// recalculates.
CTempoEntry Tempo(int nTick, int nTempo)
{
    CTempoEntry entry;
    entry.nTick = nTick;
    entry.nTempo = nTempo;
    return entry;
}

std::string Smpte(const CTempoMap& map, int nTick)
{
    CString text;
    map.FormatSmpte(nTick, text);
    return text.str();
}

// Records the tick of each recalculation notice in order, so a test can check both how many
// notices came and what they said.
class CSeqSink : public ISeqTempoSink
{
public:
    void OnTempoMapRecalc(int nFirstTick) override { m_calls.push_back(nFirstTick); }
    std::vector<int> m_calls;
};

TEST(TempoMap, NewMapIsOneHundredBpmFromTickZero)
{
    CTestServer server;
    // The expected list needs its own parentheses: the macro would otherwise split it at the
    // commas inside the braces.
    EXPECT_EQ((std::vector<TickTempo>{{0, 10000}}), Entries(server.Tempo()));
    // One quarter note at 100.00 BPM lasts 600 ms; the second argument is the number of units in a
    // second.
    EXPECT_EQ(600, server.Tempo().TicksToTime(960, 1000));
    EXPECT_EQ(CTempoMap::kSmpte30, server.Tempo().GetSmpteFormat());
    EXPECT_EQ(64, server.Tempo().GetTimerValue(server.Tempo().GetTimerIndex()));
}

TEST(TempoMap, MicrosecondsPerQuarterAndBackRoundToNearest)
{
    struct CCase { int nTempo; LONGLONG nMicroseconds; };
    // The exact value is 6000000000 / nTempo, a dividend too large for 32 bits. For 12345 it is
    // 486026.7, which must round up to 486027; for 7 it is 857142857.1, which rounds down.
    const CCase kCases[] = {{10000, 600000}, {12000, 500000}, {12345, 486027}, {6000, 1000000}, {7, 857142857}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nTempo);
        EXPECT_EQ(c.nMicroseconds, CTempoMap::MicrosecondsPerQuarter(c.nTempo));
    }
    EXPECT_EQ(12000, TempoFromMicroseconds(500000));
    EXPECT_EQ(10000, TempoFromMicroseconds(600000));
    EXPECT_EQ(12345, TempoFromMicroseconds(486027));
    // The argument lies above INT_MAX, so it only arrives intact as an unsigned value: 6000000000
    // / 4000000000 = 1.5.
    EXPECT_EQ(2, TempoFromMicroseconds(4000000000U));   // 1.5 rounds up
}

TEST(TempoMap, AddingInsertsInTickOrderAndReplacesAtTheSameTick)
{
    CTestServer server;
    CTempoMap& map = server.Tempo();
    int nIndex = -1;
    ASSERT_TRUE(map.AddTempo(nullptr, Tempo(3840, 6000), &nIndex));
    EXPECT_EQ(1, nIndex);
    // Goes in before the entry at 3840, which moves to index 2. That entry's time must be rebuilt
    // as well, because the stretch from 1920 to 3840 now runs at 120.00 BPM instead of 100.00.
    ASSERT_TRUE(map.AddTempo(nullptr, Tempo(1920, 12000), &nIndex));
    EXPECT_EQ(1, nIndex);
    EXPECT_EQ((std::vector<LONGLONG>{0, 600000LL * 1920, 600000LL * 1920 + 500000LL * 1920}), Times(map));

    // The same tick again overwrites index 1, and the count stays at three. The 1920 ticks after
    // it now take 300000 microseconds per quarter note, so the last entry starts at 1.2 + 0.6 =
    // 1.8 seconds.
    ASSERT_TRUE(map.AddTempo(nullptr, Tempo(1920, 20000), &nIndex));
    EXPECT_EQ(1, nIndex);
    EXPECT_EQ((std::vector<TickTempo>{{0, 10000}, {1920, 20000}, {3840, 6000}}), Entries(map));
    EXPECT_EQ(600000LL * 1920 + 300000LL * 1920, map.GetEntry(2).nTime);
    EXPECT_DOUBLE_EQ(1.8, map.GetEntry(2).dSeconds);
    EXPECT_DOUBLE_EQ(1800000.0, map.GetEntry(2).dMicroseconds);
}

// A tempo of 0 has no time per quarter note; the map refuses it rather than divide by it.
TEST(TempoMap, TemposThatCannotBeTimedAreRefusedAndChangeNothing)
{
    CTestServer server;
    server.SetTempos({{0, 12000}, {960, 6000}});
    CTempoMap& map = server.Tempo();
    const std::vector<TickTempo> before = Entries(map);
    for (int nTempo : {0, -12000}) {
        SCOPED_TRACE(nTempo);
        // A value no valid index here could have, to show that a refused call leaves the caller's
        // index alone.
        int nIndex = 77;
        // Tries both paths through adding: tick 480 would insert a new entry, while tick 960 would
        // replace an existing one. Overwriting by index and replacing the whole map must refuse
        // the same tempos.
        EXPECT_FALSE(map.AddTempo(nullptr, Tempo(480, nTempo), &nIndex));
        EXPECT_EQ(77, nIndex);
        EXPECT_FALSE(map.AddTempo(nullptr, Tempo(960, nTempo), nullptr));
        EXPECT_FALSE(map.SetEntry(1, Tempo(960, nTempo), nullptr));
        EXPECT_FALSE(map.ReplaceAll(nullptr, Tempo(0, nTempo)));
        EXPECT_EQ(before, Entries(map));
    }
}

TEST(TempoMap, RemovingRecalculatesAndNeverEmptiesTheMap)
{
    CTestServer server;
    server.SetTempos({{0, 12000}, {960, 6000}, {1920, 10000}});
    CTempoMap& map = server.Tempo();
    map.RemoveTempo(nullptr, 1);
    EXPECT_EQ((std::vector<TickTempo>{{0, 12000}, {1920, 10000}}), Entries(map));
    // With the 60.00 BPM entry gone, 120.00 BPM lasts up to tick 1920, so the following entry's
    // time falls back to 500000 * 1920.
    EXPECT_EQ(500000LL * 1920, map.GetEntry(1).nTime);
    // Conversions need a tempo in force at tick 0, so after the first entry goes the map must
    // again begin there, with no entry left at 1920.
    map.RemoveTempo(nullptr, 0);
    EXPECT_EQ((std::vector<TickTempo>{{0, 10000}}), Entries(map));
    // Removing the sole entry still leaves one, so GetEntry(0) stays valid for callers that don't
    // check the count.
    map.RemoveTempo(nullptr, 0);
    EXPECT_EQ(1, map.GetCount());

    // The tick passed in is ignored: a map with a single tempo has it at tick 0, not at 500.
    ASSERT_TRUE(map.ReplaceAll(nullptr, Tempo(500, 9000)));
    EXPECT_EQ((std::vector<TickTempo>{{0, 9000}}), Entries(map));
}

TEST(TempoMap, SetEntryRecalculatesOnlyForASequence)
{
    CTestServer server;
    server.SetTempos({{0, 12000}, {960, 6000}});
    CTempoMap& map = server.Tempo();
    CSeqSink seq;
    // Without a sink the entry is overwritten but the times after it stay as they were. A caller
    // changing several entries this way must call Recalc before relying on later times.
    ASSERT_TRUE(map.SetEntry(0, Tempo(0, 6000), nullptr));
    EXPECT_EQ(500000LL * 960, map.GetEntry(1).nTime);   // left for a later Recalc
    ASSERT_TRUE(map.SetEntry(0, Tempo(0, 6000), &seq));
    EXPECT_EQ(1000000LL * 960, map.GetEntry(1).nTime);
    EXPECT_EQ(std::vector<int>{0}, seq.m_calls);

    // Adding and removing each notify the sink once. Both notices name tick 0 although the edits
    // are at 1920, so a sink can't take the tick as the place of the edit.
    map.AddTempo(&seq, Tempo(1920, 12000), nullptr);
    map.RemoveTempo(&seq, 2);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), seq.m_calls);
}

TEST(TempoMap, IndexSearchesFindTheEntryInForce)
{
    CTestServer server;
    // The entries start at 0, 1 and 3 seconds: 1920 ticks at 120.00 BPM take one second, and the
    // next 1920 at 60.00 BPM take two.
    server.SetTempos({{0, 12000}, {1920, 6000}, {3840, 24000}});
    const CTempoMap& map = server.Tempo();
    struct CCase { int nTick; int nIndex; };
    // An entry is in force from its own tick up to the one before the next entry. A tick before
    // the start falls back to entry 0, and the last entry has no end.
    const CCase kCases[] = {{-5, 0}, {0, 0}, {1919, 0}, {1920, 1}, {3839, 1}, {3840, 2}, {INT_MAX, 2}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nTick);
        EXPECT_EQ(c.nIndex, map.IndexAtTick(c.nTick));
    }
    EXPECT_EQ(0, map.IndexAtSeconds(0.999));
    EXPECT_EQ(1, map.IndexAtSeconds(1.0));
    EXPECT_EQ(2, map.IndexAtSeconds(3.0));
    // The argument is in the units of nTime: 500000 * 1920 is exactly where entry 1 begins, and
    // the boundary belongs to the later entry.
    EXPECT_EQ(1, map.IndexAtTime(960000000));
    EXPECT_EQ(0, map.IndexAtFrames(29));   // 30 fps: frame 30 is one second
    EXPECT_EQ(1, map.IndexAtFrames(30));
}

TEST(TempoMap, TicksAndTimeAcrossATempoChange)
{
    CTestServer server;
    server.SetTempos({{0, 12000}, {1920, 6000}});
    const CTempoMap& map = server.Tempo();
    struct CCase { int nTick; int nUnits; int nTime; };
    // A unit count of 0 stands for the server's sample rate, 44100 here. Tick 2400 is one second
    // at 120.00 BPM plus 480 ticks at 60.00 BPM, so 1.5 seconds, 1500 ms or 66150 samples.
    const CCase kCases[] = {
        {960, 1000, 500},    {1920, 1000, 1000},   {2400, 1000, 1500},  {1920, 44100, 44100},
        {1920, 0, 44100},    {2400, 0, 66150},     {1, 1000, 1},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nTick);
        EXPECT_EQ(c.nTime, map.TicksToTime(c.nTick, c.nUnits));
        if (c.nTick != 1) {   // one tick is 0.52 ms: milliseconds cannot hold it
            EXPECT_EQ(c.nTick, map.TimeToTicks(c.nTime, c.nUnits));
        }
    }
    EXPECT_EQ(2, map.TimeToTicks(1, 1000));   // 1.92 ticks, to the nearest
    // At 60.00 BPM this many ticks last over two million seconds, far more samples than an int can
    // hold, so the result is capped instead of wrapping to a negative time.
    EXPECT_EQ(INT_MAX, map.TicksToTime(INT_MAX, 44100));
}

TEST(TempoMap, SmpteFramesAndTextAtEachFormat)
{
    CTestServer server;
    server.SetTempos({{0, 12000}});
    CTempoMap& map = server.Tempo();
    struct CCase { int nFormat; int nTick; int nFrames; const char* pszText; };
    // The long case is 3661 seconds, which at 30 fps is 109830 frames or 01:01:01:00, and carries
    // into every field. The format 7 is none of the named ones and must count like 30 fps.
    const CCase kCases[] = {
        {CTempoMap::kSmpte30, 960, 15, "00:00:00:15"},   {CTempoMap::kSmpte24, 960, 12, "00:00:00:12"},
        {CTempoMap::kSmpte25, 1920, 25, "00:00:01:00"},  {CTempoMap::kSmpte30, 1920 * 3661, 109830, "01:01:01:00"},
        {7, 960, 15, "00:00:00:15"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszText);
        map.SetSmpteFormat(c.nFormat);
        EXPECT_EQ(c.nFrames, map.TicksToFrames(c.nTick));
        EXPECT_EQ(c.pszText, Smpte(map, c.nTick));
        EXPECT_EQ(c.nTick, map.FramesToTicks(c.nFrames, 1));
    }
    // The loop leaves an unknown format behind, so the format is set again before offsets counted
    // in 30 fps frames are used.
    map.SetSmpteFormat(CTempoMap::kSmpte30);
    map.SetSmpteOffset(30 * 3600);
    EXPECT_EQ("01:00:00:15", Smpte(map, 960));
    // Frame numbers passed in include the offset: 108015 less the hour's 108000 leaves 15 frames,
    // half a second, which is 960 ticks.
    EXPECT_EQ(960, map.FramesToTicks(30 * 3600 + 15, 1));
    map.SetSmpteOffset(30 * 3600 * 24);
    EXPECT_EQ("00:00:00:15", Smpte(map, 960));   // hours count modulo 24
}

TEST(TempoMap, FrameRatesAndTimeCodeBits)
{
    CTestServer server;
    CTempoMap& map = server.Tempo();
    struct CCase { int nFormat; int nRate100; int nBits; };
    // MIDI Time Code carries the rate as a two-bit code above the five bits of the hour, so code 1
    // becomes 0x20 and code 3 becomes 0x60. An unknown format answers as 30 fps in both calls.
    const CCase kCases[] = {{0, 2400, 0x00}, {1, 2500, 0x20}, {2, 2997, 0x40}, {3, 3000, 0x60}, {9, 3000, 0x60}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nFormat);
        map.SetSmpteFormat(c.nFormat);
        EXPECT_EQ(c.nRate100, map.GetFrameRate100());
        EXPECT_EQ(c.nBits, map.GetMtcRateBits());
    }
}

TEST(TempoMap, DropFrameCountingSkipsTwoNumbersAMinuteButEveryTenth)
{
    struct CCase { int nReal; int nNominal; };
    // The pairs sit on either side of each jump. Frame 1800 opens minute 1 and is numbered 1802;
    // minute 9 opens at 16184, by then 18 numbers ahead. Minute 10 skips nothing, so 17982 is
    // still 18 ahead, at 18000.
    const CCase kCases[] = {{0, 0},         {1799, 1799},   {1800, 1802},   {3597, 3599},  {3598, 3602},
                            {16183, 16199}, {16184, 16202}, {17981, 17999}, {17982, 18000}, {35964, 36000}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nReal);
        EXPECT_EQ(c.nNominal, DropFrameRealToNominal(c.nReal));
        EXPECT_EQ(c.nReal, DropFrameNominalToReal(c.nNominal));
    }
    // Covers more than two ten-minute blocks of 17982 frames. The step of 7 doesn't divide the
    // block length, so the second block is sampled at different places from the first.
    for (int n = 0; n < 40000; n += 7)
        ASSERT_EQ(n, DropFrameNominalToReal(DropFrameRealToNominal(n))) << n;

    CTestServer server;
    CTempoMap& map = server.Tempo();
    map.SetSmpteFormat(CTempoMap::kSmpte30Drop);
    int h, m, s, f;
    // Takes a count of real frames and returns the fields of the numbered timecode, so frame 1800
    // reads as one minute and two frames. HmsfToFrames below must undo exactly that.
    map.FramesToHmsf(1800, h, m, s, f);
    EXPECT_EQ((std::vector<int>{0, 1, 0, 2}), (std::vector<int>{h, m, s, f}));
    map.FramesToHmsf(17982, h, m, s, f);
    EXPECT_EQ((std::vector<int>{0, 10, 0, 0}), (std::vector<int>{h, m, s, f}));
    EXPECT_EQ(1800, map.HmsfToFrames(0, 1, 0, 2, FALSE));
    EXPECT_EQ(17982, map.HmsfToFrames(0, 10, 0, 0, FALSE));
    EXPECT_EQ("00:01:00:02", Smpte(map, map.FramesToTicks(1800, 1)));
}

TEST(TempoMap, FramesToTicksRoundsDownToNearestOrUp)
{
    CTestServer server;   // 100.00 BPM at 30 fps: a frame is 53 1/3 ticks
    const CTempoMap& map = server.Tempo();
    struct CCase { int nFrames; int nDown; int nNearest; int nUp; };
    // Mode 0 rounds down, 1 to the nearest and 2 up. Two frames are 106 2/3 ticks, giving 106, 107
    // and 107. Three frames are exactly 160, which rounding up must not push to 161.
    const CCase kCases[] = {{1, 53, 53, 54}, {2, 106, 107, 107}, {3, 160, 160, 160}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nFrames);
        EXPECT_EQ(c.nDown, map.FramesToTicks(c.nFrames, 0));
        EXPECT_EQ(c.nNearest, map.FramesToTicks(c.nFrames, 1));
        EXPECT_EQ(c.nUp, map.FramesToTicks(c.nFrames, 2));
    }
}

TEST(TempoMap, ParsingSmpteTextKeepsDefaultsForBadPieces)
{
    CTestServer server;
    const CTempoMap& map = server.Tempo();
    struct CCase { const char* pszText; int h, m, s, f; };
    // An hour above the range is capped at 23. Empty pieces are skipped and take no field, so
    // "::7::8" fills hours and minutes. An unreadable or overlong piece does use up its field and
    // leaves 0 there, as "x" does for the minutes. A fifth piece is ignored.
    const CCase kCases[] = {
        {"01:02:03:04", 1, 2, 3, 4}, {"25:00:00:00", 23, 0, 0, 0},  {"1.2 3|4", 1, 2, 3, 4},
        {"123456:5", 0, 5, 0, 0},    {"::7::8", 7, 8, 0, 0},         {"", 0, 0, 0, 0},
        {"2:x:3:4:5", 2, 0, 3, 4},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszText);
        // Starting from -1 shows that all four outputs are written, even for empty text. The
        // return value repeats the hours.
        int h = -1, m = -1, s = -1, f = -1;
        EXPECT_EQ(c.h, map.ParseSmpte(c.pszText, h, m, s, f));
        EXPECT_EQ((std::vector<int>{c.h, c.m, c.s, c.f}), (std::vector<int>{h, m, s, f}));
    }
}

TEST(TempoMap, SmpteTextToMeasureBeatTick)
{
    CTestServer server;
    server.SetTempos({{0, 12000}});
    // Thirty frames at 30 fps put the song's start at one second of timecode.
    server.Tempo().SetSmpteOffset(30);
    int m, b, t;
    server.Tempo().SmpteTextToMbt("00:00:03:00", m, b, t);   // two seconds after the offset
    // Two seconds at 120.00 BPM are 3840 ticks, four quarter notes, which fill measure 1. Measures
    // and beats count from 1, ticks from 0.
    EXPECT_EQ((std::vector<int>{2, 1, 0}), (std::vector<int>{m, b, t}));
    server.Tempo().SmpteTextToMbt("00:00:00:00", m, b, t);   // clamped to the offset
    EXPECT_EQ((std::vector<int>{1, 1, 0}), (std::vector<int>{m, b, t}));
}

TEST(TempoMap, ReferenceTimeSamplesAndFrames)
{
    CTestServer server;
    server.SetTempos({{0, 12000}});
    CTempoMap& map = server.Tempo();
    // Reference time counts units of 100 ns, so 10000000 of them make one second.
    EXPECT_EQ(10000000, map.TicksToRefTime(1920));
    EXPECT_EQ(1920, map.RefTimeToTicks(10000000));
    EXPECT_EQ(44100, map.RefTimeToSamples(10000000));
    EXPECT_EQ(5000000, map.SamplesToRefTime(22050));
    EXPECT_EQ(30, map.RefTimeToFrames(10000000));
    EXPECT_EQ(10000000, map.FramesToRefTime(30));
    EXPECT_EQ(30, map.SamplesToFrames(44100));

    map.SetSmpteFormat(CTempoMap::kSmpte30Drop);
    // Drop-frame runs at 29.97 frames a second: 600 * 29.97 = 17982. The LL suffix matters,
    // because 6000000000 doesn't fit in an int.
    EXPECT_EQ(17982, map.RefTimeToFrames(600 * 10000000LL));        // ten minutes of timecode
    EXPECT_EQ(600 * 10000000LL, map.FramesToRefTime(17982));
    EXPECT_EQ(17982, map.SamplesToFrames(600 * 44100));
}

TEST(TempoMap, SmallestTempoNeverAbove250Bpm)
{
    CTestServer server;
    server.SetTempos({{0, 30000}, {960, 28000}});
    // Both tempos are faster than 250 BPM, so the ceiling is returned rather than the true minimum
    // of 280.
    EXPECT_DOUBLE_EQ(250.0, server.Tempo().GetMinTempoBpm());
    // The earlier tempos are still in the map, since SetTempos only adds. The new 90.50 BPM lies
    // below the ceiling and is returned as it is.
    server.SetTempos({{1920, 9050}});
    EXPECT_DOUBLE_EQ(90.5, server.Tempo().GetMinTempoBpm());
}

TEST(TempoMap, CuttingARangeMovesItsTemposOutAndClosesTheGap)
{
    CTestServer server, clip;
    server.SetTempos({{0, 12000}, {960, 6000}, {1920, 9000}, {3840, 15000}});
    BOOL bChanged = FALSE;
    // The range is 1920 ticks long, so the tempo at 3840 closes up to 1920. In the clip the cut
    // entries are counted from the start of the range, so 960 and 1920 become 0 and 960.
    ASSERT_TRUE(server.Tempo().MoveRange(nullptr, &clip.Tempo(), 960, 2880, TRUE, &bChanged));
    EXPECT_TRUE(bChanged);
    EXPECT_EQ((std::vector<TickTempo>{{0, 12000}, {1920, 15000}}), Entries(server.Tempo()));
    EXPECT_EQ(500000LL * 1920, server.Tempo().GetEntry(1).nTime);
    EXPECT_EQ((std::vector<TickTempo>{{0, 6000}, {960, 9000}}), Entries(clip.Tempo()));
}

TEST(TempoMap, CopyingARangeTakesTheTempoInForceAtItsStart)
{
    CTestServer server, clip;
    server.SetTempos({{0, 12000}, {960, 6000}});
    BOOL bChanged = FALSE;
    // No entry starts between 480 and 900, yet the clip still needs a tempo at its tick 0, so it
    // gets the 120.00 BPM running at 480. The flag reports on entries in the range, not on whether
    // the clip was written.
    ASSERT_TRUE(server.Tempo().MoveRange(nullptr, &clip.Tempo(), 480, 900, FALSE, &bChanged));
    EXPECT_FALSE(bChanged);   // no tempo starts inside the range
    EXPECT_EQ((std::vector<TickTempo>{{0, 12000}, {960, 6000}}), Entries(server.Tempo()));
    EXPECT_EQ((std::vector<TickTempo>{{0, 12000}}), Entries(clip.Tempo()));
}

// Closing a gap cut from tick 0 brings a later tempo onto tick 0; it replaces the first entry
// instead of standing beside it.
TEST(TempoMap, CuttingFromTickZeroLeavesOneEntryAtTickZero)
{
    CTestServer server;
    server.SetTempos({{0, 12000}, {960, 6000}, {1920, 9000}});
    // Neither a clip nor a changed flag is required; passing null for both simply deletes the
    // range.
    ASSERT_TRUE(server.Tempo().MoveRange(nullptr, nullptr, 0, 960, TRUE, nullptr));
    EXPECT_EQ((std::vector<TickTempo>{{0, 6000}, {960, 9000}}), Entries(server.Tempo()));
}

TEST(TempoMap, PastingInsertsOrReplacesRepeatedCopies)
{
    CTestServer clip;
    clip.SetTempos({{0, 6000}, {960, 9000}});

    CTestServer inserted;
    inserted.SetTempos({{0, 12000}, {3840, 10000}});
    // Two copies of 1920 ticks open a gap of 3840, so the old tempo at 3840 moves to 7680. The
    // copies start at 3840 and 5760, each with its second tempo 960 ticks in.
    ASSERT_TRUE(inserted.Tempo().PasteRange(nullptr, clip.Tempo(), 3840, 2, 1920, TRUE));
    EXPECT_EQ((std::vector<TickTempo>{{0, 12000}, {3840, 6000}, {4800, 9000}, {5760, 6000}, {6720, 9000},
                                      {7680, 10000}}),
              Entries(inserted.Tempo()));

    CTestServer replaced;
    replaced.SetTempos({{0, 12000}, {4000, 10000}, {8000, 11000}});
    // Without inserting, the paste covers ticks 3840 to 5760. The tempo at 4000 lies inside and is
    // dropped, while the one at 8000 keeps its place.
    ASSERT_TRUE(replaced.Tempo().PasteRange(nullptr, clip.Tempo(), 3840, 1, 1920, FALSE));
    EXPECT_EQ((std::vector<TickTempo>{{0, 12000}, {3840, 6000}, {4800, 9000}, {8000, 11000}}),
              Entries(replaced.Tempo()));
}

TEST(TempoMap, ShiftingMovesOnlyTheTemposFromTheTick)
{
    CTestServer server;
    server.SetTempos({{0, 12000}, {960, 6000}, {1920, 9000}});
    // The distance is a count times a length, 2 * 480 = 960 ticks. The tempo at 0 lies before tick
    // 500 and stays, so its stretch grows to 1920 ticks.
    ASSERT_TRUE(server.Tempo().ShiftFrom(nullptr, 500, 2, 480));
    EXPECT_EQ((std::vector<TickTempo>{{0, 12000}, {1920, 6000}, {2880, 9000}}), Entries(server.Tempo()));
    EXPECT_EQ(500000LL * 1920, server.Tempo().GetEntry(1).nTime);
}

TEST(TempoMap, CloneAndSwapKeepEachMapsOwner)
{
    CTestServer a, b;
    a.SetTempos({{0, 12000}, {1920, 6000}});
    a.Tempo().SetSmpteFormat(CTempoMap::kSmpte25);
    a.Tempo().SetTimerIndex(2);
    // Only a's server gets this rate, so the clone's sample count below shows which server it
    // asks.
    a->SetSampleRate(48000.0);
    std::unique_ptr<CTempoMap> pClone = a.Tempo().Clone(b.Get());
    ASSERT_TRUE(pClone);
    EXPECT_EQ(Entries(a.Tempo()), Entries(*pClone));
    EXPECT_EQ(Times(a.Tempo()), Times(*pClone));
    EXPECT_EQ(CTempoMap::kSmpte25, pClone->GetSmpteFormat());
    EXPECT_EQ(2, pClone->GetTimerIndex());
    EXPECT_EQ(44100, pClone->TicksToTime(1920, 0));   // b's sample rate

    // Entries and settings trade places, but each map stays with its server. Server b therefore
    // converts with the 120.00 BPM it received, and one quarter note takes 0.5 seconds.
    a.Tempo().SwapContents(b.Tempo());
    EXPECT_EQ((std::vector<TickTempo>{{0, 10000}}), Entries(a.Tempo()));
    EXPECT_EQ(CTempoMap::kSmpte25, b.Tempo().GetSmpteFormat());
    EXPECT_EQ(0.5, b->UTicksToSeconds(960 * 65536, 0));

    CTestServer c;
    // Copies the format and timer choice but no tempos, so c keeps its single entry.
    b.Tempo().CopySettingsTo(c.Tempo());
    EXPECT_EQ(CTempoMap::kSmpte25, c.Tempo().GetSmpteFormat());
    EXPECT_EQ(2, c.Tempo().GetTimerIndex());
    EXPECT_EQ(1, c.Tempo().GetCount());
}

// Whatever changes the conversions names a new change, one that no other map's state has had,
// so that times kept from a map are known to be stale by comparing one number.
TEST(TempoMap, EveryChangeOfTheConversionsHasANumberOfItsOwn)
{
    CTestServer a;
    CTestServer b;
    CSeqSink sink;
    std::set<unsigned> seen{a.Tempo().GetLastChange(), b.Tempo().GetLastChange()};
    EXPECT_EQ(2u, seen.size());
    // The steps run in this order on one map and build on each other: the overwrite and the
    // removal both need the entry added first. The overwrite must count as a change even though no
    // times are recalculated.
    const struct
    {
        const char* szChange;
        std::function<void()> change;
    } kChanges[] = {
        {"a tempo added", [&] { a.Tempo().AddTempo(&sink, Tempo(960, 12000), nullptr); }},
        {"an entry overwritten for a later recalculation", [&] { a.Tempo().SetEntry(1, Tempo(960, 9000), nullptr); }},
        {"a recalculation", [&] { a.Tempo().Recalc(nullptr, 0); }},
        {"a tempo removed", [&] { a.Tempo().RemoveTempo(&sink, 1); }},
        {"contents exchanged", [&] { a.Tempo().SwapContents(b.Tempo()); }},
    };
    for (const auto& c : kChanges) {
        SCOPED_TRACE(c.szChange);
        c.change();
        // Inserting fails if the number was seen before on either map. That also catches an
        // exchange that merely hands over the other map's old number.
        EXPECT_TRUE(seen.insert(a.Tempo().GetLastChange()).second);
    }
    // The other side of the exchange changed too.
    EXPECT_TRUE(seen.insert(b.Tempo().GetLastChange()).second);
    // Reading changes nothing.
    const unsigned nLast = a.Tempo().GetLastChange();
    a.Tempo().TicksToTime(960, 1000);
    EXPECT_EQ(nLast, a.Tempo().GetLastChange());
}

TEST(TempoMap, SettingsReachTheEngine)
{
    // Declared before the server so that it is destroyed after it.
    CFakeTimeEngineLink engine;
    CTestServer server;
    CTempoMap& map = server.Tempo();
    map.SetSmpteFormat(CTempoMap::kSmpte25);
    EXPECT_EQ(CTempoMap::kSmpte25, engine.m_nSmpteFormat);
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds; the engine gets the offset split into
    // fields at the current 25 fps.
    map.SetSmpteOffset(25 * 3723 + 7);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 7}), engine.m_smpteOffset);
    map.SetTimerValue(1, 96);
    map.SetTimerValue(0, 16);
    map.SetTimerIndex(0);
    // Each call passes on the value of the selected index, not of the one just edited. Setting
    // index 0 to 16 therefore sends 96 again, and 16 arrives only once index 0 is selected.
    EXPECT_EQ((std::vector<int>{96, 96, 16}), engine.m_timerValues);
    EXPECT_EQ(server.Get(), engine.m_pTimerServer);
}

TEST(TempoMap, ATempoInForceWhilePlayingGoesToTheDriver)
{
    CFakeTimeEngineLink engine;
    CTestServer server, other;
    server.SetTempos({{0, 12000}, {1920, 6000}});
    CTempoMap& map = server.Tempo();
    engine.m_pPlaying = server.Get();
    engine.m_nDriverTick = 2000;

    // The driver stands at tick 2000, inside entry 1, so the new tempo goes out at once. This
    // happens without a sink, and so doesn't depend on a recalculation.
    ASSERT_TRUE(map.SetEntry(1, Tempo(1920, 7000), nullptr));
    ASSERT_TRUE(map.SetEntry(0, Tempo(0, 13000), nullptr));   // not in force at the now time
    EXPECT_EQ(std::vector<int>{7000}, engine.m_driverTempos);

    // Two conditions must both hold for a tempo to be sent: the engine runs on its own clock, and
    // the song playing is this map's. Each is broken in turn, and the list of sent tempos must not
    // grow.
    engine.m_bInternalClock = false;
    map.SetEntry(1, Tempo(1920, 7100), nullptr);
    engine.m_bInternalClock = true;
    engine.m_pPlaying = other.Get();
    map.SetEntry(1, Tempo(1920, 7200), nullptr);
    EXPECT_EQ(std::vector<int>{7000}, engine.m_driverTempos);
}

}   // namespace

// Copying an entry leaves the two equal in every field, the 64-bit time and both doubles too.
TEST(TempoMap, CopyTempoEntryCopiesEveryField)
{
    CTempoEntry source;
    source.nTempo = 11520;
    source.nTick = 1920;
    // Needs more than 32 bits, so a copy that cut the time short would show.
    source.nTime = 0x123456789ALL;
    source.dSeconds = 81.3765;
    source.dMicroseconds = 81376543.21;
    CTempoEntry dest;
    // The function returns its destination by reference, which comparing the addresses confirms.
    EXPECT_EQ(&dest, &CopyTempoEntry(dest, source));
    EXPECT_EQ(source.nTempo, dest.nTempo);
    EXPECT_EQ(source.nTick, dest.nTick);
    EXPECT_EQ(source.nTime, dest.nTime);
    EXPECT_EQ(source.dSeconds, dest.dSeconds);
    EXPECT_EQ(source.dMicroseconds, dest.dMicroseconds);
}
