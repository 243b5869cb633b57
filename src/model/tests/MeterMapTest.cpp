/*
 * Checks how a meter map turns ticks into measure, beat and tick and back, and how edits shift its
 * entries. Each test builds its own server, sets meters on it and compares results with
 * hand-computed ticks. Those sums use 960 ticks to a quarter note, whatever resolution is set for
 * display. Edits are mostly judged through the list of measures and start ticks, because changing
 * one meter moves the start of the entries after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/tests/TestServer.h"
#include "platform/base/CString.h"

namespace {

// Measure and beat count from 1, tick from 0. Being an aggregate, it lets expected positions be
// written in braces, and the defaulted comparison serves EXPECT_EQ.
struct CMbt
{
    int nMeasure, nBeat, nTick;
    bool operator==(const CMbt&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of CMbt. A
// failure then reads 2:1:160 instead of raw bytes.
void PrintTo(const CMbt& mbt, std::ostream* os)
{
    *os << mbt.nMeasure << ':' << mbt.nBeat << ':' << mbt.nTick;
}

CMbt Mbt(const CMeterMap& map, int nTicks)
{
    CMbt mbt{};
    map.TicksToMbt(nTicks, mbt.nMeasure, mbt.nBeat, mbt.nTick);
    return mbt;
}

// {measure, start tick} of every entry.
std::vector<std::pair<int, int>> Starts(const CMeterMap& map)
{
    // Comparing the whole list also checks the number of entries and their order.
    std::vector<std::pair<int, int>> starts;
    for (int i = 0; i < map.GetCount(); ++i)
        starts.emplace_back(map.GetEntry(i).nMeasure, map.GetEntry(i).nStartTick);
    return starts;
}

std::string FormatMbt(const CMeterMap& map, int nTicks, BOOL bTwoDigitBeat)
{
    CString text;
    map.FormatMbt(nTicks, text, bTwoDigitBeat);
    return text.str();
}

CMeterEntry Meter(int nMeasure, int nNumerator, int nDenomPower)
{
    CMeterEntry entry;
    entry.nMeasure = nMeasure;
    entry.nNumerator = nNumerator;
    entry.nDenomPower = nDenomPower;
    return entry;
}

TEST(MeterMap, NewMapCountsFourFourFromMeasureOne)
{
    CTestServer server;
    const CMeterMap& map = server.Meter();
    // 4000 is one 4/4 measure of 4 * 960 = 3840 ticks plus 160, so it falls in the first beat of
    // measure 2.
    EXPECT_EQ((CMbt{2, 1, 160}), Mbt(map, 4000));
    EXPECT_EQ((CMbt{1, 1, 0}), Mbt(map, 0));
    EXPECT_EQ(4000, map.MbtToTicks(2, 1, 160));
    EXPECT_EQ(2, map.MeasureAtTick(4000));
    EXPECT_EQ(960, map.GetTicksPerBeatAt(4000));
    EXPECT_EQ(3840, map.GetTicksPerMeasureAt(4000));
}

TEST(MeterMap, TextFollowsTheDisplayResolution)
{
    CTestServer server;
    const CMeterMap& map = server.Meter();
    EXPECT_EQ("2:01:160", FormatMbt(map, 4000, TRUE));
    EXPECT_EQ("2:1:160", FormatMbt(map, 4000, FALSE));
    EXPECT_EQ("1:01:000", FormatMbt(map, 0, TRUE));
    // The resolution changes the text but not the map's own ticks: 160 of 960 is now shown as 160
    // * 480 / 960 = 80.
    ASSERT_EQ(S_OK, server->SetResolution(480));
    EXPECT_EQ("2:01:080", FormatMbt(map, 4000, TRUE));
    // The shown tick rounds down: 959 * 480 / 960 = 479.5 gives 479, so the text never reaches
    // 480, which would be the next beat.
    EXPECT_EQ("12:03:479", FormatMbt(map, map.MbtToTicks(12, 3, 959), TRUE));
}

TEST(MeterMap, ParsingFillsMissingPiecesWithTheFirstBeat)
{
    CTestServer server;
    ASSERT_EQ(S_OK, server->SetResolution(480));
    const CMeterMap& map = server.Meter();
    struct CCase { const char* pszText; CMbt mbt; };
    // Ticks in the text are display ticks, so at 480 a typed 120 becomes 240. A zero measure or
    // beat reads as 1, a fourth number is ignored, and 123456 as a measure reads as 1 while its
    // beat and tick still count.
    const CCase kCases[] = {
        {"0:0:120", {1, 1, 240}}, {"5", {5, 1, 0}},           {"3.2 100", {3, 2, 200}},
        {"", {1, 1, 0}},          {"123456:2:5", {1, 2, 10}}, {"7|4|1|9", {7, 4, 2}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszText);
        CMbt mbt{};
        map.ParseMbt(c.pszText, mbt.nMeasure, mbt.nBeat, mbt.nTick);
        EXPECT_EQ(c.mbt, mbt);
    }
}

TEST(MeterMap, LaterMetersStartWhereTheMeasuresBeforeThemEnd)
{
    CTestServer server;
    // Each triple is measure, beats and the power of two of the beat's note value: 3/4 from
    // measure 3, then 6/8 from measure 5.
    server.SetMeters({{3, 3, 2}, {5, 6, 3}});
    const CMeterMap& map = server.Meter();
    // Two 4/4 measures end at 2 * 3840 = 7680, and two 3/4 measures add 2 * 2880, giving 13440.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}, {3, 7680}, {5, 13440}}), Starts(map));
    // An eighth note lasts 3840 / 2^3 = 480 ticks, and six of them make a measure of 2880.
    EXPECT_EQ(480, map.GetEntry(2).nTicksPerBeat);
    EXPECT_EQ(2880, map.GetEntry(2).nTicksPerMeasure);

    struct CCase { int nTicks; CMbt mbt; };
    // The cases sit on both sides of a measure line: 10559 is still the last tick of measure 3,
    // while 10560 opens measure 4. Each is converted both ways.
    const CCase kCases[] = {
        {7680, {3, 1, 0}},   {10560, {4, 1, 0}},   {10559, {3, 3, 959}},
        {13440, {5, 1, 0}},  {16320, {6, 1, 0}},   {13440 + 2 * 480 + 7, {5, 3, 7}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nTicks);
        EXPECT_EQ(c.mbt, Mbt(map, c.nTicks));
        EXPECT_EQ(c.nTicks, map.MbtToTicks(c.mbt.nMeasure, c.mbt.nBeat, c.mbt.nTick));
    }
    EXPECT_EQ(13440 + 2880, map.MbtToTicks(5, 7, 0));   // beats run on into the next measure
}

TEST(MeterMap, AddingAtAMeasureReplacesAndMovesTheLaterMeters)
{
    CTestServer server;
    server.SetMeters({{3, 3, 2}, {5, 4, 2}});
    CMeterMap& map = server.Meter();
    // The 2/4 replaces the 4/4 on measure 1 instead of joining it. Its measures last 1920 ticks,
    // so measure 3 starts at 3840 and measure 5 at 3840 + 2 * 2880 = 9600.
    ASSERT_TRUE(map.AddMeter(Meter(1, 2, 2)));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}, {3, 3840}, {5, 9600}}), Starts(map));
    // RemoveMeter takes an index, not a measure. Without the 3/4, four 2/4 measures lead up to
    // measure 5: 4 * 1920 = 7680.
    map.RemoveMeter(1);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}, {5, 7680}}), Starts(map));
    // Removing index 0 twice must still leave one entry on measure 1, so the map does not run
    // empty.
    map.RemoveMeter(0);
    map.RemoveMeter(0);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}}), Starts(map));
    EXPECT_EQ(4, map.GetEntry(0).nNumerator);
}

// A meter of no beats or of beats shorter than a tick cannot be counted; the map refuses it
// rather than divide by it.
TEST(MeterMap, MetersThatCannotBeCountedAreRefused)
{
    CTestServer server;
    server.SetMeters({{3, 3, 2}});
    CMeterMap& map = server.Meter();
    const auto before = Starts(map);
    // Power 12 would give 3840 / 4096, less than one tick a beat. The last entry aims at measure
    // 3, where a good meter already stands, so a refused replacement must leave that one alone.
    const CMeterEntry kBad[] = {Meter(2, 0, 2), Meter(2, -3, 2), Meter(2, 4, 12), Meter(2, 4, -1),
                                Meter(3, 0, 2)};
    for (const CMeterEntry& entry : kBad) {
        SCOPED_TRACE(entry.nNumerator * 100 + entry.nDenomPower);
        EXPECT_FALSE(map.AddMeter(entry));
        EXPECT_FALSE(map.SetEntry(1, entry, TRUE));
        EXPECT_EQ(before, Starts(map));
        // Starts does not show beat counts, so the 3/4 itself is checked apart.
        EXPECT_EQ(3, map.GetEntry(1).nNumerator);
    }
    // 3840 / 2^11 is 1.875, cut to 1 tick, so beat 2 of measure 2 lies one tick after 3840.
    EXPECT_TRUE(map.AddMeter(Meter(2, 1, 11)));   // one tick a beat still counts
    EXPECT_EQ(3840 + 1, map.MbtToTicks(2, 2, 0));
}

TEST(MeterMap, StepsToMeasureAndBeatStarts)
{
    CTestServer server;
    server.SetMeters({{2, 3, 2}, {3, 4, 2}});   // measure 2 is 3/4: 3840..6720
    const CMeterMap& map = server.Meter();
    struct CCase { int nTicks; int nPrevBeat; int nNextBeat; int nPrevMeasure; int nNextMeasure; };
    // A step back is strict: from exactly 6720 it goes to the beat before, but from inside a beat
    // it goes to that beat's own start. Nothing steps below 0.
    const CCase kCases[] = {
        {6720, 5760, 7680, 3840, 10560},   // 3:1:0 steps back to 2:3:0
        {6000, 5760, 6720, 3840, 6720},    // inside 2:3
        {3840, 2880, 4800, 0, 6720},       // 2:1:0 steps back to 1:4:0
        {0, 0, 960, 0, 3840},              // 1:1:0 stays
        {10, 0, 960, 0, 3840},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nTicks);
        EXPECT_EQ(c.nPrevBeat, map.PrevBeatStart(c.nTicks));
        EXPECT_EQ(c.nNextBeat, map.NextBeatStart(c.nTicks));
        EXPECT_EQ(c.nPrevMeasure, map.PrevMeasureStart(c.nTicks));
        EXPECT_EQ(c.nNextMeasure, map.NextMeasureStart(c.nTicks));
    }
}

TEST(MeterMap, CuttingMeasuresMovesTheLaterMeterIntoTheGap)
{
    CTestServer server, clip;
    server.SetMeters({{4, 3, 2}, {8, 6, 3}});
    BOOL bChanged = FALSE;
    // The end measure is exclusive: measures 5 to 7 go and the 6/8 drops from 8 to 5, at 11520 +
    // 2880 = 14400. The changed flag stays FALSE although the 6/8 moved, because the cut range
    // held no meter.
    ASSERT_TRUE(server.Meter().MoveRange(&clip.Meter(), 5, 8, TRUE, &bChanged));
    EXPECT_FALSE(bChanged);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}, {4, 11520}, {5, 14400}}), Starts(server.Meter()));
    EXPECT_EQ(1, clip.Meter().GetCount());

    // This range holds the 3/4 itself, so it goes to the clip, the flag is set and the 6/8 takes
    // its place on measure 4.
    ASSERT_TRUE(server.Meter().MoveRange(&clip.Meter(), 4, 5, TRUE, &bChanged));
    EXPECT_TRUE(bChanged);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}, {4, 11520}}), Starts(server.Meter()));
    EXPECT_EQ(6, server.Meter().GetEntry(1).nNumerator);
    EXPECT_EQ(3, clip.Meter().GetEntry(0).nNumerator);   // copied to measure 1 of the clip

    // Closing the gap brings the 6/8 onto measure 1: the later meter wins the measure.
    ASSERT_TRUE(server.Meter().MoveRange(nullptr, 1, 4, TRUE, nullptr));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}}), Starts(server.Meter()));
    EXPECT_EQ(6, server.Meter().GetEntry(0).nNumerator);
}

TEST(MeterMap, PastingInsertsOrReplacesMeasures)
{
    CTestServer clip;
    clip.SetMeters({{1, 3, 2}, {2, 5, 3}});

    CTestServer inserted;
    inserted.SetMeters({{3, 2, 2}});
    // The clip's two measures go in twice at measure 3, pushing the old 2/4 from 3 to 3 + 2 * 2 =
    // 7.
    ASSERT_TRUE(inserted.Meter().PasteRange(clip.Meter(), 3, 2, 2, TRUE));
    std::vector<int> numerators;
    // Measure and beats are folded into one number: 14 is measure 1 with 4 beats, 72 is measure 7
    // with 2.
    for (int i = 0; i < inserted.Meter().GetCount(); ++i)
        numerators.push_back(inserted.Meter().GetEntry(i).nMeasure * 10 + inserted.Meter().GetEntry(i).nNumerator);
    EXPECT_EQ((std::vector<int>{14, 33, 45, 53, 65, 72}), numerators);

    CTestServer replaced;
    replaced.SetMeters({{3, 2, 2}, {4, 7, 3}, {6, 2, 2}});
    // Without inserting, measures 3 and 4 are overwritten and the 2/4 on measure 6 keeps its
    // place.
    ASSERT_TRUE(replaced.Meter().PasteRange(clip.Meter(), 3, 1, 2, FALSE));
    numerators.clear();
    for (int i = 0; i < replaced.Meter().GetCount(); ++i)
        numerators.push_back(replaced.Meter().GetEntry(i).nMeasure * 10 + replaced.Meter().GetEntry(i).nNumerator);
    EXPECT_EQ((std::vector<int>{14, 33, 45, 62}), numerators);
}

TEST(MeterMap, CloneAndSwapKeepEachMapsOwner)
{
    CTestServer a, b;
    a.SetMeters({{2, 3, 2}});
    ASSERT_EQ(S_OK, b->SetResolution(480));
    // The clone takes its entries from a but its display resolution from b, the owner passed in.
    std::unique_ptr<CMeterMap> pClone = a.Meter().Clone(b.Get());
    ASSERT_TRUE(pClone);
    EXPECT_EQ(Starts(a.Meter()), Starts(*pClone));
    EXPECT_EQ("2:01:080", FormatMbt(*pClone, 4000, TRUE));   // b's resolution

    // Entries change places, owners do not. In b, tick 6720 is now 3840 + 2880, the start of
    // measure 3; in a, back to plain 4/4, it is three beats into measure 2.
    a.Meter().SwapContents(b.Meter());
    EXPECT_EQ(1, a.Meter().GetCount());
    EXPECT_EQ("3:01:000", FormatMbt(b.Meter(), 6720, TRUE));
    EXPECT_EQ("2:04:000", FormatMbt(a.Meter(), 6720, TRUE));
}

}   // namespace
