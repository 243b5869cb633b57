// How far selected envelope nodes may be dragged, and the values a dragged node snaps to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ParamFormat.h"
#include "foundation/XTime.h"
#include "trackview/EnvelopeDrag.h"
#include "trackview/ShapeCache.h"

namespace {

using T = CShapeCacheItem;

// Items by type, time in uticks, shown value; 'S' in marks selects the item at that place.
std::vector<CShapeCacheItem> Items(const std::vector<std::tuple<int, LONGLONG, double>>& specs, const std::string& marks)
{
    std::vector<CShapeCacheItem> items;
    for (size_t i = 0; i < specs.size(); ++i) {
        CShapeCacheItem item;
        item.nType = std::get<0>(specs[i]);
        item.time.SetUTicks(std::get<1>(specs[i]));
        item.dValue = std::get<2>(specs[i]);
        // Edges get -1 instead of an index. Nodes get their place in specs, edges counted, so the
        // first node of kLane has index 1.
        item.nNodeIndex = item.nType == T::kEdge ? -1 : static_cast<int>(i);
        // Marks shorter than specs leave the remaining items unselected.
        item.bSelected = i < marks.size() && marks[i] == 'S';
        items.push_back(item);
    }
    return items;
}

// One lane in time order: a single node, a segment from 300 to 600 and another single node,
// between two edge items. The limits expected below are differences between these times and
// values.
const std::vector<std::tuple<int, LONGLONG, double>> kLane = {
    {T::kEdge, 0, 0.2},     {T::kSingle, 100, 0.2}, {T::kStart, 300, 0.4},
    {T::kEnd, 600, 0.9},    {T::kSingle, 1000, 0.1}, {T::kEdge, 0x7FFFFFFF, 0.1},
};

}   // namespace

TEST(EnvelopeDrag, LimitsStopAtTheUnselectedNeighboursAndAtTheValueRange)
{
    struct Case
    {
        const char* name;
        std::string marks;
        LONGLONG nPress;
        LONGLONG nPressAfter, nSmallest, nLargest;
        double dRise, dFall;
        int nCount;
    };
    // For "..SS..", the segment may go left by 100 - 300 = -200 and right by 1000 - 600 = 400. Its
    // higher end leaves a rise of 1 - 0.9 = 0.1, its lower end a fall of 0 - 0.4 = -0.4. The
    // closing edge at 0x7FFFFFFF does not count as a node after the last one.
    const Case cases[] = {
        {"one node: the press is its time", ".S....", 130, 100, -100, 200, 0.8, -0.2, 1},
        {"a segment's two ends", "..SS..", 450, 450, -200, 400, 0.1, -0.4, 2},
        {"the last node has nothing after it", "....S.", 1000, 1000, -400, CEnvelopeDragLimits::kNoNodeAfter, 0.9,
         -0.1, 1},
        {"an end between a start and a node", "...S..", 600, 600, -300, 400, 0.1, -0.9, 1},
        {"nothing selected", "......", 500, 500, 0, CEnvelopeDragLimits::kNoNodeAfter, 1.0, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CShapeCacheItem> items = Items(kLane, c.marks);
        // The call takes the press by reference and may change it: with one node selected, 130
        // becomes that node's time, 100. With two selected, 450 stays.
        LONGLONG nPress = c.nPress;
        const CEnvelopeDragLimits limits = ComputeEnvelopeDragLimits({&items}, nPress);
        EXPECT_EQ(c.nPressAfter, nPress);
        EXPECT_EQ(c.nSmallest, limits.nSmallestDelta);
        EXPECT_EQ(c.nLargest, limits.nLargestDelta);
        EXPECT_NEAR(c.dRise, limits.dLargestRise, 1e-12);
        EXPECT_NEAR(c.dFall, limits.dLargestFall, 1e-12);
        EXPECT_EQ(c.nCount, limits.nSelectedCount);
        // The bounds are absolute times counted from the adjusted press, so the first case gives 0
        // and 300, not 30 and 330.
        EXPECT_EQ(nPress + c.nSmallest, limits.nLeftBound);
        EXPECT_EQ(nPress + c.nLargest, limits.nRightBound);
    }
}

TEST(EnvelopeDrag, DeltasAreHeldWithinTheLimits)
{
    const std::vector<CShapeCacheItem> items = Items(kLane, ".S....");
    // The press is already on the node at 100, so the deltas below count from the node itself.
    LONGLONG nPress = 100;
    const CEnvelopeDragLimits limits = ComputeEnvelopeDragLimits({&items}, nPress);
    EXPECT_EQ(-100, limits.LimitTime(-500));
    EXPECT_EQ(200, limits.LimitTime(900));
    EXPECT_EQ(50, limits.LimitTime(50));
    EXPECT_DOUBLE_EQ(0.8, limits.LimitValue(2.0));
    EXPECT_DOUBLE_EQ(-0.2, limits.LimitValue(-0.5));
    EXPECT_DOUBLE_EQ(0.1, limits.LimitValue(0.1));
}

// A row whose values run from y 104 (1) down to y 204 (0).
TEST(EnvelopeDrag, ValuesSnapAtTheTopMiddleBottomAndUnityGainLines)
{
    struct Case
    {
        const char* name;
        int y;
        bool bVolume;
        double dExpected;
    };
    constexpr int kTop = 104;
    constexpr int kBottom = 204;
    // On the 80% line, y 124 gives 0.8, which only a volume turns into 101/127, about 0.795. One
    // pixel higher, 0.81 stays as it is.
    const Case cases[] = {
        {"top", kTop, false, 1.0},
        {"above the top", kTop - 3, false, 1.0},
        {"bottom", kBottom, false, 0.0},
        {"middle", (kTop + kBottom) / 2, false, 0.5},
        {"80% line of a volume", kBottom - 80, true, 101.0 / 127.0},
        {"80% line of another kind", kBottom - 80, false, 0.8},
        {"a pixel off the 80% line", kBottom - 81, true, 0.81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Not clamped here: y 101 gives 1.03, which the snap has to bring back to 1. Without the
        // cast the division would be an integer one.
        const double dValue = static_cast<double>(kBottom - c.y) / (kBottom - kTop);
        EXPECT_NEAR(c.dExpected, SnapEnvelopeValue(dValue, kTop, kBottom, c.bVolume), 1e-12);
    }
    EXPECT_TRUE(IsVolumeEnvelopeKind(PARAMKIND_AudioVolume));
    EXPECT_TRUE(IsVolumeEnvelopeKind(PARAMKIND_AuxSendLevel));
    EXPECT_TRUE(IsVolumeEnvelopeKind(PARAMKIND_Gain));
    EXPECT_FALSE(IsVolumeEnvelopeKind(PARAMKIND_AudioPan));
}
