// The envelope decimator: its settings, the tape's replacement and cursor rules, and the
// events a render emits.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "automation/EnvelopeDecimator.h"
#include "foundation/XTime.h"
#include "model/ShapeEvent.h"
#include "model/TimeServer.h"
#include "platform/base/Profile.h"

namespace {

struct CEmitted
{
    LONG nTick;
    double dValue;
    // TRUE for the events at a segment's ends and for a jump, FALSE for the samples taken on the
    // tick grid.
    BOOL bForce;
};

// Records what it emits; ticks convert through a fresh time server (100 BPM, 960 per quarter).
class CRecordingDecimator : public CEnvelopeSegmentDecimator
{
public:
    // The server is owned by this object and given back in the destructor, so segments and
    // rendering of one decimator share the same tick conversion.
    CRecordingDecimator() : m_pServer(new CTimeServer) {}
    ~CRecordingDecimator() override { m_pServer->Release(); }

    // Converts ticks to units of 100 ns. At 100 BPM a quarter lasts 0.6 s, so tick 960 gives
    // 6,000,000 and one tick gives 6,250. Adding 0.5 rounds to the nearest unit; plain truncation
    // could lose one when the product lands just below a whole number.
    LONGLONG RefTimeOf(LONG nTick)
    {
        return static_cast<LONGLONG>(m_pServer->UTicksToSeconds(CXTime::TicksToUTicks(nTick), 0) * 1e7 + 0.5);
    }
    MP_ENVELOPE_SEGMENT Segment(LONG nStart, LONG nEnd, float fStart, float fEnd, int nShape)
    {
        MP_ENVELOPE_SEGMENT segment;
        segment.rtStart = RefTimeOf(nStart);
        segment.rtEnd = RefTimeOf(nEnd);
        segment.valStart = fStart;
        segment.valEnd = fEnd;
        segment.iCurve = static_cast<MP_CURVE_TYPE>(nShape);
        return segment;
    }
    // The ASSERT needs a void function and on failure leaves only Add, so the calling test runs on
    // with the failure recorded.
    void Add(const std::vector<MP_ENVELOPE_SEGMENT>& segments)
    {
        ASSERT_EQ(AddSegments(static_cast<int>(segments.size()), segments.data()), S_OK);
    }

    // Grows over successive Render calls; a test that wants only the events of a later render has
    // to clear it first.
    std::vector<CEmitted> m_emitted;

protected:
    void Emit(double dValue, LONG nTick, BOOL bForce) override { m_emitted.push_back({nTick, dValue, bForce}); }
    // Hands out the pointer without taking a reference for the caller.
    ITimeConvert* GetRenderTimeBase() override { return m_pServer; }

private:
    CTimeServer* m_pServer;
};

// Settings rows: INI text of levels and frequency, the level count and tick step in use.
class DecimationSettingsTest : public testing::TestWithParam<std::tuple<const char*, const char*, int, int>>
{
};

TEST_P(DecimationSettingsTest, ClampsWhatTheIniHolds)
{
    const auto& [pszLevels, pszFrequency, nLevels, nTickStep] = GetParam();
    // An empty text skips the write and leaves the key as it stood.
    if (*pszLevels)
        WritePrivateProfileString("Options", "DecimationMaxLevels", pszLevels, "VMRSEQ.INI");
    if (*pszFrequency)
        WritePrivateProfileString("Options", "DecimationMaxFrequency", pszFrequency, "VMRSEQ.INI");
    // Constructed after both writes, so that settings read during construction already see them.
    CEnvelopeSegmentDecimator decimator;
    EXPECT_EQ(decimator.GetTickStep(), nTickStep);
    EXPECT_DOUBLE_EQ(decimator.GetLevelStep(), 1.0 / nLevels);
}

// The rows hold levels to 32 through 16384: 10 and -5 give 32, 100000 gives 16384, and 1000 passes
// unchanged. The tick steps fit 1000 divided by a frequency held to 20 through 200, with the
// fraction dropped: 30 gives 33, 300 gives 5, and both 10 and 0 give 50.
INSTANTIATE_TEST_SUITE_P(Table, DecimationSettingsTest,
                         testing::Values(std::make_tuple("", "", 128, 40),
                                         std::make_tuple("10", "10", 32, 50),
                                         std::make_tuple("100000", "300", 16384, 5),
                                         std::make_tuple("1000", "30", 1000, 33),
                                         std::make_tuple("-5", "0", 32, 50)));

TEST(EnvelopeDecimator, LinearRampGivesForcedEndsAndOneSamplePerStep)
{
    CRecordingDecimator decimator;
    decimator.Add({decimator.Segment(0, 960, 0.0f, 1.0f, kShapeLinear)});
    ASSERT_EQ(decimator.Render(0, 1000), S_OK);
    std::vector<CEmitted> expected{{0, 0.0, TRUE}};
    // The grid of 40 is the tick step in use, so another DecimationMaxFrequency in the INI would
    // change this list. The 24 samples rise by 1/24 each.
    for (LONG w = 40; w <= 960; w += 40)
        expected.push_back({w, w / 960.0, FALSE});
    // Tick 960 is expected twice, first as the unforced grid sample and then as the forced end,
    // which makes 26 events in all.
    expected.push_back({960, 1.0, TRUE});
    ASSERT_EQ(decimator.m_emitted.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(decimator.m_emitted[i].nTick, expected[i].nTick) << i;
        EXPECT_NEAR(decimator.m_emitted[i].dValue, expected[i].dValue, 1e-6) << i;
        EXPECT_EQ(decimator.m_emitted[i].bForce, expected[i].bForce) << i;
    }
}

TEST(EnvelopeDecimator, FlatSegmentGivesItsEndsAndJumpItsStartOnce)
{
    CRecordingDecimator decimator;
    decimator.Add({decimator.Segment(0, 960, 0.25f, 0.25f, kShapeLinear),
                   decimator.Segment(1000, 1500, 0.75f, 0.1f, kShapeJump)});
    // The window reaches past tick 1500, so the jump's end would show up if it were emitted. Three
    // events mean that neither it nor any unchanged sample between 0 and 960 is.
    ASSERT_EQ(decimator.Render(0, 2000), S_OK);
    ASSERT_EQ(decimator.m_emitted.size(), 3u);
    EXPECT_EQ(decimator.m_emitted[0].nTick, 0);
    EXPECT_EQ(decimator.m_emitted[1].nTick, 960);
    EXPECT_FLOAT_EQ(static_cast<float>(decimator.m_emitted[1].dValue), 0.25f);
    EXPECT_EQ(decimator.m_emitted[2].nTick, 1000);
    EXPECT_FLOAT_EQ(static_cast<float>(decimator.m_emitted[2].dValue), 0.75f);
    EXPECT_TRUE(decimator.m_emitted[2].bForce);
}

TEST(EnvelopeDecimator, ConsecutiveWindowsSampleOneGridWithoutRepeats)
{
    CRecordingDecimator decimator;
    decimator.Add({decimator.Segment(0, 960, 0.0f, 1.0f, kShapeSlowCurve)});
    CRecordingDecimator whole;
    whole.Add({whole.Segment(0, 960, 0.0f, 1.0f, kShapeSlowCurve)});
    ASSERT_EQ(whole.Render(0, 1000), S_OK);
    // The inner window borders 250, 500 and 750 lie off the 40-tick grid. The sample after 240
    // must still be 280, not one counted from 250, so the decimator has to carry its position from
    // one Render to the next.
    for (LONG nFrom = 0; nFrom < 1000; nFrom += 250)
        ASSERT_EQ(decimator.Render(nFrom, nFrom + 250), S_OK);
    ASSERT_EQ(decimator.m_emitted.size(), whole.m_emitted.size());
    for (size_t i = 0; i < whole.m_emitted.size(); ++i) {
        EXPECT_EQ(decimator.m_emitted[i].nTick, whole.m_emitted[i].nTick) << i;
        EXPECT_EQ(decimator.m_emitted[i].nTick % 40, 0) << i;
        EXPECT_DOUBLE_EQ(decimator.m_emitted[i].dValue, whole.m_emitted[i].dValue) << i;
    }
}

TEST(EnvelopeDecimator, EvaluatesShapesByCodeAndZeroLengthGivesItsEnd)
{
    CRecordingDecimator decimator;
    const struct
    {
        // The segment runs from 0 to 1 over 960 ticks, so tick 240 is x = 0.25. The slow curve
        // gives x * x = 0.0625, and the fast curve gives 1 - 0.75 * 0.75 = 0.4375.
        int nShape;
        double dAtQuarter;
    } rows[] = {{kShapeLinear, 0.25}, {kShapeSlowCurve, 0.0625}, {kShapeFastCurve, 1 - 0.5625}, {kShapeSCurve, 0.0}};
    for (const auto& row : rows)
        EXPECT_NEAR(decimator.EvaluateSegment(decimator.Segment(0, 960, 0.0f, 1.0f, row.nShape), 240),
                    row.dAtQuarter, 1e-9)
            << row.nShape;
    // With start and end both at 480 there is no length to divide by, so the end value is the
    // answer.
    EXPECT_DOUBLE_EQ(decimator.EvaluateSegment(decimator.Segment(480, 480, 0.0f, 0.5f, kShapeLinear), 480), 0.5);
}

TEST(EnvelopeDecimator, FlushRestartsRenderingAndReportsAnEmptyTape)
{
    CRecordingDecimator decimator;
    EXPECT_EQ(decimator.Flush(0, 100), S_FALSE);
    decimator.Add({decimator.Segment(0, 960, 0.0f, 1.0f, kShapeLinear),
                   decimator.Segment(960, 1920, 1.0f, 0.0f, kShapeLinear)});
    ASSERT_EQ(decimator.Render(0, 500), S_OK);
    // The first segment ends exactly where the flushed range starts; touching at 960 does not
    // remove it.
    EXPECT_EQ(decimator.Flush(decimator.RefTimeOf(960), decimator.RefTimeOf(1920)), S_OK);
    // The second segment is gone; rendering starts over from the first.
    decimator.m_emitted.clear();
    ASSERT_EQ(decimator.Render(0, 2000), S_OK);
    ASSERT_FALSE(decimator.m_emitted.empty());
    // The earlier render had already gone to 500, so an event at tick 0 shows that the flush moved
    // rendering back to the start.
    EXPECT_EQ(decimator.m_emitted.front().nTick, 0);
    EXPECT_EQ(decimator.m_emitted.back().nTick, 960);
    EXPECT_EQ(decimator.m_emitted.back().dValue, 1.0);
    // A window of no length renders nothing and says so with S_FALSE.
    EXPECT_EQ(decimator.Render(5, 5), S_FALSE);
}

// Segments arrive from the user-interface thread while the play thread renders (run under
// ThreadSanitizer by scripts/sanitize): the lock keeps each batch whole, and rendering ends
// having emitted the last batch's end.
TEST(EnvelopeDecimator, SegmentsAddedWhileRenderingStayWhole)
{
    CRecordingDecimator decimator;
    constexpr int kBatches = 200;
    std::vector<std::vector<MP_ENVELOPE_SEGMENT>> batches;
    // All segments are built before the thread starts, so the editor thread never calls RefTimeOf.
    // Each batch covers the same 0 to 1920 span and differs only in its final value, i / 200.
    for (int i = 0; i < kBatches; ++i)
        batches.push_back({decimator.Segment(0, 960, 0.0f, 1.0f, kShapeLinear),
                           decimator.Segment(960, 1920, 1.0f, static_cast<float>(i) / kBatches, kShapeSlowCurve)});
    std::thread editor([&] {
        for (const auto& batch : batches) {
            decimator.AddSegments(static_cast<int>(batch.size()), batch.data());
            decimator.Flush(0, 1);
        }
        decimator.AddSegments(static_cast<int>(batches.back().size()), batches.back().data());
    });
    // Results are not checked in this loop, since what a pass finds on the tape depends on how the
    // two threads interleave.
    for (int pass = 0; pass < kBatches; ++pass)
        for (LONG nFrom = 0; nFrom < 2000; nFrom += 500)
            decimator.Render(nFrom, nFrom + 500);
    // From here on one thread is left, so m_emitted can be cleared and read without a lock. The
    // flush that follows restarts rendering, whatever position the last pass reached.
    editor.join();
    decimator.Flush(0, 1);
    decimator.m_emitted.clear();
    for (LONG nFrom = 0; nFrom < 2000; nFrom += 500)
        ASSERT_EQ(S_OK, decimator.Render(nFrom, nFrom + 500));
    ASSERT_FALSE(decimator.m_emitted.empty());
    EXPECT_EQ(1920, decimator.m_emitted.back().nTick);
    // The last batch has i = 199, so its end value is 199 / 200 = 0.995. Segments hold floats,
    // hence the comparison as float.
    EXPECT_FLOAT_EQ(static_cast<float>(kBatches - 1) / kBatches, static_cast<float>(decimator.m_emitted.back().dValue));
}

// Tape rows: stored segments as (start, end) ticks, the cursor, a batch's span, the segments
// left after Insert and the cursor then.
TEST(EnvelopeDecimatorTape, BatchReplacesOverlappedSegmentsAsWholesAndMovesTheCursor)
{
    struct Row
    {
        std::vector<std::pair<LONGLONG, LONGLONG>> stored;
        int nCursor;
        std::pair<LONGLONG, LONGLONG> batch;
        std::vector<std::pair<LONGLONG, LONGLONG>> after;
        // In the first row the cursor goes from 2 to 1 and so lands on the inserted {12, 18}, not
        // on {20, 30}, which stays at index 2.
        int nCursorAfter;
    } rows[] = {
        // Replaces the middle segment; a cursor after it moves back by one.
        {{{0, 10}, {10, 20}, {20, 30}}, 2, {12, 18}, {{0, 10}, {12, 18}, {20, 30}}, 1},
        // A cursor inside the removed run becomes 0.
        {{{0, 10}, {10, 20}, {20, 30}}, 1, {10, 25}, {{0, 10}, {10, 25}}, 0},
        // A cursor before the run stays.
        {{{0, 10}, {10, 20}, {20, 30}}, 0, {15, 40}, {{0, 10}, {15, 40}}, 0},
        // No stored segment starts at or before the batch: the run starts at index 0.
        {{{10, 20}, {20, 30}}, 1, {0, 5}, {{0, 5}, {20, 30}}, 0},
        // A batch past every end replaces from the last starting before it to the end.
        {{{0, 10}, {10, 20}}, 0, {50, 60}, {{0, 10}, {50, 60}}, 0},
    };
    for (const Row& row : rows) {
        CEnvelopeDecimatorTape tape;
        std::vector<MP_ENVELOPE_SEGMENT> stored;
        for (const auto& [nStart, nEnd] : row.stored) {
            MP_ENVELOPE_SEGMENT segment;
            segment.rtStart = nStart;
            segment.rtEnd = nEnd;
            segment.iCurve = kShapeLinear;
            stored.push_back(segment);
        }
        // The stored segments must go in with one call. Inserted singly, {10, 20} would replace
        // {0, 10}, because a batch takes out the last segment starting before it even when the two
        // do not overlap.
        ASSERT_EQ(tape.Insert(stored.data(), static_cast<int>(stored.size())), S_OK);
        for (int i = 0; i < row.nCursor; ++i)
            tape.Next();
        MP_ENVELOPE_SEGMENT batch;
        batch.rtStart = row.batch.first;
        batch.rtEnd = row.batch.second;
        batch.iCurve = kShapeLinear;
        ASSERT_EQ(tape.Insert(&batch, 1), S_OK);
        std::vector<std::pair<LONGLONG, LONGLONG>> after;
        for (int i = 0; i < tape.GetCount(); ++i)
            after.emplace_back(tape.GetAt(i).rtStart, tape.GetAt(i).rtEnd);
        EXPECT_EQ(after, row.after) << row.batch.first;
        EXPECT_EQ(tape.GetCursor(), row.nCursorAfter) << row.batch.first;
    }
}

TEST(EnvelopeDecimatorTape, JumpIsStoredAsAPointAndCursorCallsReportTheEnd)
{
    CEnvelopeDecimatorTape tape;
    EXPECT_EQ(tape.Insert(nullptr, 1), E_INVALIDARG);
    MP_ENVELOPE_SEGMENT jump;
    jump.rtStart = 100;
    jump.rtEnd = 900;
    jump.valStart = 0.3f;
    jump.valEnd = 0.9f;
    jump.iCurve = kShapeJump;
    ASSERT_EQ(tape.Insert(&jump, 1), S_OK);
    MP_ENVELOPE_SEGMENT current;
    ASSERT_EQ(tape.Current(&current), 0);
    // The end time and end value are overwritten with the start's, so 900 and 0.9 are gone from
    // the tape.
    EXPECT_EQ(current.rtEnd, 100);
    EXPECT_EQ(current.valEnd, 0.3f);
    // Stepping off the last segment answers 1, as Current does there; only a further step fails.
    EXPECT_EQ(tape.Next(), 1);
    EXPECT_EQ(tape.Current(&current), 1);
    EXPECT_EQ(tape.Next(), E_FAIL);
    tape.Seek(50);
    // Seeking to a time before the jump's point at 100 puts the cursor back on it from the end
    // position.
    EXPECT_EQ(tape.GetCursor(), 0);
    // The stored point ends at 100, before 101, so it is trimmed; with its original end of 900 it
    // would still reach past the limit.
    tape.TrimBefore(101);
    EXPECT_TRUE(tape.IsEmpty());
}

}   // namespace
