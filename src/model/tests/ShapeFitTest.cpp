#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/ShapeEvent.h"
#include "model/ShapeFit.h"
#include "model/tests/TestServer.h"

namespace {

// 120 BPM for the first second, 60 BPM from there on: a run that crosses 1 s spaced evenly in
// seconds is spaced unevenly in ticks.
class ShapeFitTest : public testing::Test
{
protected:
    ShapeFitTest() { m_server.SetTempos({{0, 12000}, {1920, 6000}}); }

    ITimeConvert* Base() const { return m_server.Get(); }

    // A position in tick form, as recorded nodes hold them.
    CXTime At(double dSeconds) const
    {
        CXTime time(Base(), 0);
        time.SetSamples(std::llround(dSeconds * 1000000), 1000000);
        time.ConvertToMusical();
        return time;
    }

    CShapeEvent Jump(double dSeconds, double dValue) const
    {
        CShapeEvent node(Base());
        node.m_start = At(dSeconds);
        node.m_dStartValue = dValue;
        return node;
    }

    CShapeEvent Segment(double dSeconds, double dLength, double dStartValue, double dEndValue) const
    {
        CShapeEvent node = Jump(dSeconds, dStartValue);
        node.m_duration = CXTime::Subtract(At(dSeconds + dLength), node.m_start);
        node.m_dEndValue = dEndValue;
        node.m_nShape = kShapeLinear;
        return node;
    }

    // The envelope's value at dSeconds: the last node starting at or before it decides.
    double EnvelopeAt(const std::vector<CShapeEvent>& nodes, double dSeconds) const
    {
        const CXTime t = At(dSeconds);
        const CShapeEvent* pNode = &nodes.front();
        for (const CShapeEvent& node : nodes) {
            if (!node.m_start.IsAfter(t))
                pNode = &node;
        }
        double dValue = 0.0;
        EXPECT_GE(pNode->GetValueAt(&dValue, t), 0);
        return dValue;
    }

    CTestServer m_server;
};

struct CRunCase
{
    const char* szName;
    double (*pCurve)(double f);   // the recorded value at the fraction f of the run
    int nShape;
};

// 101 nodes, one every 10 ms from 0.5 s to 1.5 s, across the tempo change.
TEST_F(ShapeFitTest, SmoothRunBecomesOneSegmentOfItsShape)
{
    const CRunCase cases[] = {
        {"straight ramp", [](double f) { return 0.1 + 0.8 * f; }, kShapeLinear},
        {"rise that starts slowly", [](double f) { return 0.1 + 0.8 * f * f; }, kShapeSlowCurve},
        {"rise that starts fast", [](double f) { return 0.9 - 0.8 * (f - 1) * (f - 1); }, kShapeFastCurve},
        {"straight fall", [](double f) { return 0.9 - 0.6 * f; }, kShapeLinear},
    };
    for (const CRunCase& c : cases) {
        SCOPED_TRACE(c.szName);
        std::vector<CShapeEvent> nodes;
        for (int k = 0; k <= 100; ++k)
            nodes.push_back(Jump(0.5 + k * 0.01, c.pCurve(k / 100.0)));

        ASSERT_EQ(S_OK, FitShapeRun(nodes, 0, 101));
        ASSERT_EQ(1u, nodes.size());
        const CShapeEvent& segment = nodes[0];
        EXPECT_EQ(c.nShape, segment.GetEffectiveShape());
        EXPECT_NEAR(0.5, segment.m_start.GetAbsolute(), 1e-6);
        EXPECT_NEAR(1.5, segment.GetEndTime().GetAbsolute(), 1e-6);
        EXPECT_DOUBLE_EQ(c.pCurve(0.0), segment.m_dStartValue);
        EXPECT_DOUBLE_EQ(c.pCurve(1.0), segment.m_dEndValue);
        for (int k = 0; k <= 100; k += 10)
            EXPECT_NEAR(c.pCurve(k / 100.0), EnvelopeAt(nodes, 0.5 + k * 0.01), 1e-6) << k;
    }
}

// A run longer than the points a segment first looks at (1001 nodes, 10 ms apart from 2 s)
// still becomes one segment, and nodes after the run stay as they were.
TEST_F(ShapeFitTest, ALongSmoothRunBecomesOneSegment)
{
    std::vector<CShapeEvent> nodes;
    for (int k = 0; k <= 1000; ++k)
        nodes.push_back(Jump(2.0 + k * 0.01, 0.1 + 0.0008 * k));
    nodes.push_back(Jump(13.0, 0.3));
    ASSERT_EQ(S_OK, FitShapeRun(nodes, 0, 1001));
    ASSERT_EQ(2u, nodes.size());
    EXPECT_EQ(kShapeLinear, nodes[0].GetEffectiveShape());
    EXPECT_NEAR(12.0, nodes[0].GetEndTime().GetAbsolute(), 1e-6);
    EXPECT_DOUBLE_EQ(0.9, nodes[0].m_dEndValue);
    EXPECT_NEAR(13.0, nodes[1].m_start.GetAbsolute(), 1e-6);
    EXPECT_EQ(0.3, nodes[1].m_dStartValue);
}

// Too steep for any curve over more than a few points: the rise stays within 20 ms of the step,
// and the flat parts on either side keep their values.
TEST_F(ShapeFitTest, StepInARunStaysAStep)
{
    std::vector<CShapeEvent> nodes;
    for (int k = 0; k <= 100; ++k)
        nodes.push_back(Jump(k * 0.01, k <= 50 ? 0.2 : 0.8));

    ASSERT_EQ(S_OK, FitShapeRun(nodes, 0, 101));
    ASSERT_LT(nodes.size(), 10u);
    int nRises = 0;
    for (const CShapeEvent& node : nodes) {
        if (node.GetEffectiveEndValue() == node.m_dStartValue)
            continue;
        ++nRises;
        EXPECT_NEAR(0.5, node.m_start.GetAbsolute(), 1e-6);
        EXPECT_LE(node.GetEndTime().GetAbsolute(), 0.52 + 1e-6);
    }
    EXPECT_EQ(1, nRises);
    for (int k = 0; k <= 100; ++k) {
        if (k < 50 || k > 52) {
            EXPECT_DOUBLE_EQ(k <= 50 ? 0.2 : 0.8, EnvelopeAt(nodes, k * 0.01)) << k;
        }
    }
}

// No curve can follow a value held for a whole second: it is held until 5 ms before the next
// node, which moves there and rises to its value in 5 ms.
TEST_F(ShapeFitTest, LongGapBecomesAHoldAndAShortRise)
{
    std::vector<CShapeEvent> nodes = {Jump(0.5, 0.2), Jump(1.5, 0.8)};

    ASSERT_EQ(S_OK, FitShapeRun(nodes, 0, 2));
    ASSERT_EQ(2u, nodes.size());
    const CShapeEvent& hold = nodes[0];
    EXPECT_EQ(kShapeLinear, hold.GetEffectiveShape());
    EXPECT_NEAR(0.5, hold.m_start.GetAbsolute(), 1e-9);
    EXPECT_NEAR(0.995, hold.GetEffectiveDuration().GetAbsolute(&hold.m_start), 1e-6);
    EXPECT_EQ(0.2, hold.m_dStartValue);
    EXPECT_EQ(0.2, hold.m_dEndValue);
    const CShapeEvent& rise = nodes[1];
    EXPECT_EQ(kShapeLinear, rise.GetEffectiveShape());
    EXPECT_TRUE(rise.m_start.IsEqual(hold.GetEndTime()));
    EXPECT_NEAR(1.5, rise.GetEndTime().GetAbsolute(), 1e-9);
    EXPECT_EQ(0.2, rise.m_dStartValue);
    EXPECT_EQ(0.8, rise.m_dEndValue);
}

TEST_F(ShapeFitTest, NodesOutsideTheRunStayAsTheyWere)
{
    std::vector<CShapeEvent> nodes = {Jump(0.1, 0.7), Jump(0.2, 0.6)};
    for (int k = 0; k <= 50; ++k)
        nodes.push_back(Jump(0.5 + k * 0.01, 0.1 + 0.01 * k));
    nodes.push_back(Jump(1.5, 0.3));
    nodes.push_back(Jump(1.6, 0.4));

    ASSERT_EQ(S_OK, FitShapeRun(nodes, 2, 51));
    ASSERT_EQ(5u, nodes.size());
    const double starts[] = {0.1, 0.2, 0.5, 1.5, 1.6};
    const double values[] = {0.7, 0.6, 0.1, 0.3, 0.4};
    const int shapes[] = {kShapeJump, kShapeJump, kShapeLinear, kShapeJump, kShapeJump};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(starts[i], nodes[i].m_start.GetAbsolute(), 1e-6);
        EXPECT_EQ(values[i], nodes[i].m_dStartValue);
        EXPECT_EQ(shapes[i], nodes[i].GetEffectiveShape());
    }
    EXPECT_NEAR(1.0, nodes[2].GetEndTime().GetAbsolute(), 1e-6);
}

struct CRefusedCase
{
    const char* szName;
    int nFirst;
    int nCount;
    HRESULT hr;
};

TEST_F(ShapeFitTest, EmptyOrBadRunChangesNothing)
{
    const CRefusedCase cases[] = {
        {"count 0", 1, 0, S_OK},
        {"count 0 at the end", 3, 0, S_OK},
        {"negative count", 0, -1, E_INVALIDARG},
        {"negative first", -1, 2, E_INVALIDARG},
        {"past the end", 2, 2, E_INVALIDARG},
    };
    for (const CRefusedCase& c : cases) {
        SCOPED_TRACE(c.szName);
        const double values[] = {0.1, 0.2, 0.3};
        std::vector<CShapeEvent> nodes = {Jump(0.0, values[0]), Jump(0.01, values[1]), Jump(0.02, values[2])};
        EXPECT_EQ(c.hr, FitShapeRun(nodes, c.nFirst, c.nCount));
        ASSERT_EQ(3u, nodes.size());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(kShapeJump, nodes[i].m_nShape);
            EXPECT_EQ(values[i], nodes[i].m_dStartValue);
        }
    }
}

struct CSegmentAfterCase
{
    const char* szName;
    bool bSegmentBefore;     // the run starts with a segment rather than a jump
    std::size_t nNodes;      // after the fit
};

// A segment already in the run, 5 ms after the node before it: the fit ramps up to it and goes
// on from it. It keeps its own curve; it is not taken for a recorded point.
TEST_F(ShapeFitTest, SegmentInTheRunKeepsItsCurve)
{
    const CSegmentAfterCase cases[] = {
        {"after a jump", false, 2},
        {"after a segment", true, 3},
    };
    for (const CSegmentAfterCase& c : cases) {
        SCOPED_TRACE(c.szName);
        std::vector<CShapeEvent> nodes;
        nodes.push_back(c.bSegmentBefore ? Segment(0.9, 0.1, 0.1, 0.2) : Jump(1.0, 0.2));
        nodes.push_back(Segment(1.005, 0.5, 0.5, 0.9));
        nodes.push_back(Jump(2.0, 0.4));

        ASSERT_EQ(S_OK, FitShapeRun(nodes, 0, 2));
        ASSERT_EQ(c.nNodes + 1, nodes.size());
        const CShapeEvent& segment = nodes[c.nNodes - 1];
        EXPECT_NEAR(1.005, segment.m_start.GetAbsolute(), 1e-6);
        EXPECT_NEAR(1.505, segment.GetEndTime().GetAbsolute(), 1e-6);
        EXPECT_EQ(0.5, segment.m_dStartValue);
        EXPECT_EQ(0.9, segment.m_dEndValue);
        EXPECT_NEAR(0.2, EnvelopeAt(nodes, 1.0), 1e-9);
        EXPECT_NEAR(0.5, EnvelopeAt(nodes, 1.005), 1e-9);
        EXPECT_NEAR(0.7, EnvelopeAt(nodes, 1.255), 1e-6);
    }
}

TEST_F(ShapeFitTest, CollectingStopsAtASegmentWithoutCountingIt)
{
    const std::vector<CShapeEvent> nodes = {Segment(0.0, 0.1, 0.1, 0.3), Jump(0.11, 0.4),
                                            Segment(0.12, 0.1, 0.5, 0.6), Jump(0.3, 0.7)};
    std::vector<CoordPair> points;
    EXPECT_EQ(2, CollectShapePoints(nodes, 0, 4, points));
    ASSERT_EQ(3u, points.size());
    const double xs[] = {0.0, 0.01, 0.02};
    const double ys[] = {0.3, 0.4, 0.5};   // the first is where the segment ends
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(xs[i], points[i].x, 1e-6);
        EXPECT_EQ(ys[i], points[i].y);
    }
}

struct CChooseCase
{
    const char* szName;
    std::vector<CoordPair> points;
    int nCount;
    int nShape;
    int nCovered;
};

TEST(ChooseSegmentShape, ChoosesByLeastErrorAndShortensWhatCannotFit)
{
    const CChooseCase cases[] = {
        {"no points", {}, 0, kShapeJump, 0},
        {"one point", {{0.0, 0.5}}, 1, kShapeJump, 1},
        {"flat: equal errors go to the fast curve", {{0.0, 0.5}, {0.01, 0.5}, {0.02, 0.5}}, 3, kShapeFastCurve, 3},
        {"two points far apart", {{0.0, 0.2}, {1.0, 0.8}}, 2, kShapeJump, 1},
        {"a late jump is left out", {{0.0, 0.2}, {0.01, 0.2}, {0.02, 0.2}, {0.03, 0.2}, {1.0, 0.9}}, 5, kShapeFastCurve, 4},
    };
    for (const CChooseCase& c : cases) {
        SCOPED_TRACE(c.szName);
        int nCount = c.nCount;
        EXPECT_EQ(c.nShape, ChooseSegmentShape(c.points, &nCount));
        EXPECT_EQ(c.nCovered, nCount);
    }
}

} // namespace
