/*
 * Checks how a value moves along one shaped segment, first as plain numbers through
 * EvaluateShapeSegment, then as nodes that hold their times in ticks or seconds. The node tests
 * share a fixture whose tempo map turns ticks into seconds, so a test that needs other tempos must
 * set them before it makes or reads its nodes. Return codes matter as much as values: S_OK means
 * inside the segment, S_FALSE past its end, and E_FAIL before its start. Most tests walk a table
 * of cases and name the current one in a trace, so a failure points to its row.
 */
#include <gtest/gtest.h>

#include "model/ShapeEvent.h"
#include "model/tests/TestServer.h"
#include "model/tests/TestTicks.h"

namespace {

// A seconds-form time without a time base.
CXTime Seconds(double dSeconds)
{
    CXTime time;
    // Counts microseconds: 0.25 s becomes 250000 samples at a rate of 1000000. The cast drops any
    // fraction of a microsecond.
    time.SetSamples(static_cast<LONGLONG>(dSeconds * 1000000), 1000000);
    return time;
}

struct CShapeCase
{
    int nShape;
    double values[4];   // at f = 0, 0.25, 0.5, 1
};

// 0.2 to 0.6 over 2 s from 10 s.
TEST(EvaluateShapeSegment, FollowsEachShapeAlongTheSegment)
{
    // Must stay in step with the columns of CShapeCase::values, since the same index reads both.
    const double fractions[4] = {0.0, 0.25, 0.5, 1.0};
    // The span is 0.4, so at f = 0.25 the slow curve gives 0.2 + 0.4 * 0.25² = 0.225, the fast
    // curve 0.2 + 0.4 * (1 - 0.75²) = 0.375, and the S-curve 0.2 + 0.4 * (1 - cos(pi / 4)) / 2 =
    // 0.25858. A jump holds its start value up to and including f = 1. An unknown shape still
    // returns S_OK, with the value 0.
    const CShapeCase cases[] = {
        {kShapeJump, {0.2, 0.2, 0.2, 0.2}},
        {kShapeLinear, {0.2, 0.3, 0.4, 0.6}},
        {kShapeSlowCurve, {0.2, 0.225, 0.3, 0.6}},
        {kShapeFastCurve, {0.2, 0.375, 0.5, 0.6}},
        {kShapeSCurve, {0.2, 0.2585786437626905, 0.4, 0.6}},
        {3, {0.0, 0.0, 0.0, 0.0}},   // no such shape
    };
    for (const CShapeCase& c : cases) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "shape " << c.nShape << " at f = " << fractions[i]);
            // Lies outside the expected values, so a call that leaves the output unwritten fails
            // the check.
            double dValue = -1.0;
            EXPECT_EQ(S_OK, EvaluateShapeSegment(&dValue, 10.0 + 2.0 * fractions[i], c.nShape, 10.0, 2.0, 0.2, 0.6));
            EXPECT_NEAR(c.values[i], dValue, 1e-12);
        }
    }
}

struct CEdgeCase
{
    const char* szName;
    double t;
    int nShape;
    double dDuration;
    HRESULT hr;
    double dValue;
};

TEST(EvaluateShapeSegment, TellsBeforeAfterAndNoLength)
{
    // Before the start the output is set to 0 along with E_FAIL. Past the end each shape gives the
    // end value, even a jump, which holds 0.2 until then. With zero duration, only the exact start
    // time counts as inside.
    const CEdgeCase cases[] = {
        {"before the start", 9.9, kShapeLinear, 2.0, E_FAIL, 0.0},
        {"before a jump", 9.9, kShapeJump, 2.0, E_FAIL, 0.0},
        {"after the end", 12.1, kShapeLinear, 2.0, S_FALSE, 0.6},
        {"after an S-curve", 12.1, kShapeSCurve, 2.0, S_FALSE, 0.6},
        {"after a jump", 12.1, kShapeJump, 2.0, S_FALSE, 0.6},
        {"zero duration at the start", 10.0, kShapeLinear, 0.0, S_OK, 0.2},
        {"zero duration after it", 10.1, kShapeLinear, 0.0, S_FALSE, 0.6},
    };
    for (const CEdgeCase& c : cases) {
        SCOPED_TRACE(c.szName);
        double dValue = -1.0;
        EXPECT_EQ(c.hr, EvaluateShapeSegment(&dValue, c.t, c.nShape, 10.0, c.dDuration, 0.2, 0.6));
        EXPECT_DOUBLE_EQ(c.dValue, dValue);
    }
    EXPECT_EQ(E_POINTER, EvaluateShapeSegment(nullptr, 11.0, kShapeLinear, 10.0, 2.0, 0.2, 0.6));
}

// The S-curve flattens into its end value: no step between the segment and what follows.
TEST(EvaluateShapeSegment, SCurveMeetsItsEndValueSmoothly)
{
    double dBefore = 0.0;
    double dAt = 0.0;
    double dAfter = 0.0;
    EXPECT_EQ(S_OK, EvaluateShapeSegment(&dBefore, 11.999, kShapeSCurve, 10.0, 2.0, 0.2, 0.6));
    EXPECT_EQ(S_OK, EvaluateShapeSegment(&dAt, 12.0, kShapeSCurve, 10.0, 2.0, 0.2, 0.6));
    EXPECT_EQ(S_FALSE, EvaluateShapeSegment(&dAfter, 12.001, kShapeSCurve, 10.0, 2.0, 0.2, 0.6));
    // At 11.999 s, f is 0.9995 and the S-curve is about 2.5e-7 short of 0.6. A straight line would
    // be 2e-4 short and fail this tolerance.
    EXPECT_NEAR(0.6, dBefore, 1e-6);
    EXPECT_DOUBLE_EQ(0.6, dAt);
    EXPECT_DOUBLE_EQ(0.6, dAfter);
}

// 120 BPM unless a test lays out other tempos: 1920 ticks a second.
class ShapeEventTest : public testing::Test
{
protected:
    // Each pair is a tick position and a tempo in hundredths of a BPM, so 12000 is 120 BPM.
    ShapeEventTest() { m_server.SetTempos({{0, 12000}}); }

    ITimeConvert* Base() const { return m_server.Get(); }
    CXTime Ticks(int nTicks) const { return CXTime(Base(), nTicks); }

    // A node from nStart lasting nDuration ticks, 0.2 to 0.6.
    CShapeEvent MakeNode(int nStart, int nDuration, int nShape) const
    {
        CShapeEvent node(Base());
        node.m_start = Ticks(nStart);
        // Written straight to the field, so a negative length gets in, which SetDuration would
        // turn into zero. NodeWithoutLengthIsAJump depends on this.
        node.m_duration = Ticks(nDuration);
        node.m_dStartValue = 0.2;
        node.m_dEndValue = 0.6;
        node.m_nShape = nShape;
        return node;
    }

    // Supplies the time base for the nodes and times. Those are made inside the test bodies, so
    // they are gone before the fixture destroys this.
    CTestServer m_server;
};

TEST_F(ShapeEventTest, CloneCopiesEveryFieldOnTheSameTimeBase)
{
    CShapeEvent* pNode = CShapeEvent::Create(Base());
    ASSERT_NE(nullptr, pNode);
    EXPECT_TRUE(pNode->m_start.IsZero());
    EXPECT_EQ(kShapeJump, pNode->m_nShape);
    *pNode = MakeNode(960, 480, kShapeSCurve);
    // MakeNode doesn't set this field, so it gets a value of its own here to show that Clone
    // carries it over.
    pNode->m_dwReserved = 7;

    CShapeEvent* pClone = pNode->Clone();
    ASSERT_NE(nullptr, pClone);
    // GetTicks counts in finer units than Ticks() takes, hence the factor kTick on expected
    // positions and lengths.
    EXPECT_EQ(960 * kTick, pClone->m_start.GetTicks());
    EXPECT_EQ(480 * kTick, pClone->m_duration.GetTicks());
    EXPECT_EQ(0.2, pClone->m_dStartValue);
    EXPECT_EQ(0.6, pClone->m_dEndValue);
    EXPECT_EQ(kShapeSCurve, pClone->m_nShape);
    EXPECT_EQ(7u, pClone->m_dwReserved);
    EXPECT_DOUBLE_EQ(0.75, pClone->GetEndTime().GetAbsolute());   // converts: the time base came along

    // A change to the clone must not reach the node it came from.
    pClone->m_dStartValue = 0.9;
    EXPECT_EQ(0.2, pNode->m_dStartValue);
    DeleteShapeEvent(pClone);
    DeleteShapeEvent(pNode);
    DeleteShapeEvent(nullptr);
}

// Pairs the stored duration and shape with what the node makes of them; durations are in ticks.
struct CEffectiveCase
{
    const char* szName;
    int nDuration;
    int nShape;
    int nEffectiveShape;
    int nEffectiveDuration;
    double dEffectiveEndValue;
};

TEST_F(ShapeEventTest, NodeWithoutLengthIsAJump)
{
    // MakeNode stores an end value of 0.6 in each case, yet a node that acts as a jump reports its
    // start value, 0.2, as its effective end.
    const CEffectiveCase cases[] = {
        {"linear with a length", 480, kShapeLinear, kShapeLinear, 480, 0.6},
        {"linear of zero length", 0, kShapeLinear, kShapeJump, 0, 0.2},
        {"fast curve of negative length", -480, kShapeFastCurve, kShapeJump, 0, 0.2},
        {"jump with a length", 480, kShapeJump, kShapeJump, 0, 0.2},
    };
    for (const CEffectiveCase& c : cases) {
        SCOPED_TRACE(c.szName);
        const CShapeEvent node = MakeNode(960, c.nDuration, c.nShape);
        EXPECT_EQ(c.nEffectiveShape, node.GetEffectiveShape());
        EXPECT_EQ(c.nEffectiveDuration * kTick, node.GetEffectiveDuration().GetTicks());
        // The end comes from the effective duration: a stored length of -480 ends the node at 960,
        // not at 480.
        EXPECT_EQ((960 + c.nEffectiveDuration) * kTick, node.GetEndTime().GetTicks());
        EXPECT_EQ(c.dEffectiveEndValue, node.GetEffectiveEndValue());
    }
}

TEST_F(ShapeEventTest, ZeroLengthNodeHoldsItsStartValue)
{
    const CShapeEvent node = MakeNode(960, 0, kShapeLinear);
    double dValue = 0.0;
    EXPECT_EQ(S_OK, node.GetValueAt(&dValue, Ticks(960)));
    EXPECT_EQ(0.2, dValue);
    // Differs from EvaluateShapeSegment, which gives the end value after a linear segment of zero
    // duration. The node counts as a jump here, so its stored 0.6 is never reached.
    EXPECT_EQ(S_FALSE, node.GetValueAt(&dValue, Ticks(1000)));
    EXPECT_EQ(0.2, dValue);
    EXPECT_EQ(E_FAIL, node.GetValueAt(&dValue, Ticks(900)));
    EXPECT_EQ(E_POINTER, node.GetValueAt(nullptr, Ticks(960)));
}

TEST_F(ShapeEventTest, SetDurationStoresANegativeDurationAsZeroInItsForm)
{
    CShapeEvent node = MakeNode(960, 480, kShapeLinear);
    node.SetDuration(Ticks(-480));
    EXPECT_TRUE(node.m_duration.IsZero());
    // The result is 1 if the time had to be converted and 0 if it was in seconds already, which
    // reveals the form the zero was stored in. The call also changes the form.
    EXPECT_EQ(1, node.m_duration.ConvertToAbsolute());   // was in tick form

    node.SetDuration(Seconds(-0.5));
    EXPECT_TRUE(node.m_duration.IsZero());
    EXPECT_EQ(0, node.m_duration.ConvertToAbsolute());   // already in seconds form

    // A duration without a time base takes the node's, so its end converts.
    node.SetDuration(Seconds(0.25));
    // The start at 960 ticks is 0.5 s; 0.25 s more makes 0.75 s, or 1440 ticks.
    EXPECT_EQ(1440 * kTick, node.GetEndTime().GetTicks());
}

// The duration is measured from the node's start: 1920 ticks from 0.5 s span 0.5 s at 120 BPM
// and 1 s at 60 BPM, so the segment ends at 2 s, where the end time lies.
TEST_F(ShapeEventTest, ValueFollowsRealTimeAcrossATempoChange)
{
    m_server.SetTempos({{0, 12000}, {1920, 6000}});
    CShapeEvent node = MakeNode(960, 1920, kShapeLinear);
    node.m_dStartValue = 0.0;
    node.m_dEndValue = 1.0;
    ASSERT_DOUBLE_EQ(2.0, node.GetEndTime().GetAbsolute());

    double dValue = 0.0;
    // In ticks this would be (2160 - 960) / 1920 = 0.625 of the way, so 0.5 shows that seconds
    // decide.
    EXPECT_EQ(S_OK, node.GetValueAt(&dValue, Ticks(2160)));   // 1.25 s, half way in seconds
    EXPECT_DOUBLE_EQ(0.5, dValue);
    EXPECT_EQ(S_OK, node.GetValueAt(&dValue, node.GetEndTime()));
    EXPECT_DOUBLE_EQ(1.0, dValue);
    // The segment ends at 960 + 1920 = 2880 ticks. That tick still belongs to it, and the next one
    // is past it.
    EXPECT_EQ(S_FALSE, node.GetValueAt(&dValue, Ticks(2881)));
    EXPECT_DOUBLE_EQ(1.0, dValue);
}

struct CTruncateCase
{
    const char* szName;
    int nNewDuration;
    BOOL bKeepEnd;
    HRESULT hr;
    int nStart;
    int nDuration;
    double dStartValue;
    double dEndValue;
};

// A linear node from 1 s to 3 s, 0.2 to 0.6: 0.1 a half second.
TEST_F(ShapeEventTest, TruncateKeepsTheFirstOrTheLastPart)
{
    // Keeping the end moves the start: 1920 + 3840 - 960 = 4800 ticks, which is 2.5 s, three
    // quarters of the way, so the new start value is 0.2 + 0.4 * 0.75 = 0.5. Refused lengths
    // expect the node's original fields, since a failed call must change nothing.
    const CTruncateCase cases[] = {
        {"first quarter", 960, FALSE, S_OK, 1920, 960, 0.2, 0.3},
        {"last quarter", 960, TRUE, S_OK, 4800, 960, 0.5, 0.6},
        {"whole, keeping the end", 3840, TRUE, S_OK, 1920, 3840, 0.2, 0.6},
        {"to nothing", 0, FALSE, S_OK, 1920, 0, 0.2, 0.2},
        {"longer, first part", 4800, FALSE, E_INVALIDARG, 1920, 3840, 0.2, 0.6},
        {"longer, last part", 4800, TRUE, E_INVALIDARG, 1920, 3840, 0.2, 0.6},
        {"negative, first part", -960, FALSE, E_INVALIDARG, 1920, 3840, 0.2, 0.6},
        {"negative, last part", -960, TRUE, E_INVALIDARG, 1920, 3840, 0.2, 0.6},
    };
    for (const CTruncateCase& c : cases) {
        SCOPED_TRACE(c.szName);
        const CShapeEvent original = MakeNode(1920, 3840, kShapeLinear);
        // Truncate works in place, so the untouched original is kept to compare the curves.
        CShapeEvent node = original;
        EXPECT_EQ(c.hr, node.Truncate(Ticks(c.nNewDuration), c.bKeepEnd));
        EXPECT_EQ(c.nStart * kTick, node.m_start.GetTicks());
        EXPECT_EQ(c.nDuration * kTick, node.m_duration.GetTicks());
        EXPECT_NEAR(c.dStartValue, node.m_dStartValue, 1e-12);
        EXPECT_NEAR(c.dEndValue, node.m_dEndValue, 1e-12);

        // What is left follows the old curve: the same values at the new boundaries.
        double dOld = 0.0;
        double dNew = 0.0;
        // Accepts S_FALSE as well as S_OK, since both deliver a value; failure codes are negative.
        ASSERT_GE(original.GetValueAt(&dOld, node.m_start), 0);
        ASSERT_GE(node.GetValueAt(&dNew, node.m_start), 0);
        EXPECT_NEAR(dOld, dNew, 1e-12);
        ASSERT_GE(original.GetValueAt(&dOld, node.GetEndTime()), 0);
        ASSERT_GE(node.GetValueAt(&dNew, node.GetEndTime()), 0);
        EXPECT_NEAR(dOld, dNew, 1e-12);
    }
}

// 0 to 1 over 3840 ticks from 0: 1 s at 120 BPM, then 2 s at 60 BPM.
TEST_F(ShapeEventTest, TruncateKeepingTheEndAcrossATempoChange)
{
    m_server.SetTempos({{0, 12000}, {1920, 6000}});
    CShapeEvent node = MakeNode(0, 3840, kShapeLinear);
    node.m_dStartValue = 0.0;
    node.m_dEndValue = 1.0;

    ASSERT_EQ(S_OK, node.Truncate(Ticks(1920), TRUE));
    EXPECT_EQ(1920 * kTick, node.m_start.GetTicks());
    EXPECT_EQ(3840 * kTick, node.GetEndTime().GetTicks());
    // The cut at 1920 ticks is half way in ticks but only 1 s into 3 s, hence a third rather than
    // a half.
    EXPECT_NEAR(1.0 / 3, node.m_dStartValue, 1e-12);
    double dValue = 0.0;
    EXPECT_EQ(S_OK, node.GetValueAt(&dValue, Ticks(2880)));   // 2 s
    // The remaining part runs from 1/3 at 1 s to 1 at 3 s, so its middle at 2 s is 2/3, as on the
    // uncut line.
    EXPECT_NEAR(2.0 / 3, dValue, 1e-12);
}

} // namespace
