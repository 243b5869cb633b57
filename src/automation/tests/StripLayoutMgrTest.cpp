// The strip layout manager on a strip without a window: which controls a layout shows, where
// rows wrap, the header band, the usable height, and the reading order of the placed controls.
#include <gtest/gtest.h>

#include <functional>

#include "automation/StripLayoutMgr.h"
#include "automation/tests/StripTestHost.h"

namespace {

// Stands in for the strip by returning its public fields, which a case changes before laying out.
// The meter counts as present when its height is above zero, so the two answers cannot disagree.
class CFakeLayoutStrip : public CTVLayoutStrip
{
public:
    void GetHeaderRect(RECT* pHeader) const override { *pHeader = header; }
    void GetClientSize(SIZE* pSize) const override { *pSize = client; }
    BOOL HasMeter() const override { return nMeterHeight > 0; }
    int GetMeterHeight() const override { return nMeterHeight; }
    int GetStripLayout() const override { return nLayout; }

    RECT header{0, 0, 100, 16};
    SIZE client{100, 200};
    int nMeterHeight = 0;
    int nLayout = kLayoutAll;
};

// A strip's worth of controls of the given sizes, and the manager's pass over them.
struct CLayoutBench
{
    // Creates controls of the given sizes on the host and returns them in order. They are not
    // placed until Lay runs.
    std::vector<CTVControl*> Make(std::initializer_list<SIZE> sizes)
    {
        std::vector<CTVControl*> made;
        for (const SIZE& size : sizes) {
            auto* pControl = new CPlainTestControl(&host);
            pControl->SetSize(size.cx, size.cy, false);
            host.AddControl(pControl);
            made.push_back(pControl);
        }
        // The metrics come with the first control; the font would set them.
        CTVControl::SetMetrics({12, 5});
        return made;
    }
    // The cursor is updated in place, so a second call carries on where the first stopped. The
    // expected positions follow from a gap of 3 between columns and 2 between rows.
    void Lay(POINT& cursor, const std::vector<CTVControl*>& group, bool bWrapAsGroup = false, bool bNoWrap = false,
             int nRowLimit = 60)
    {
        mgr.LayoutGroup(&cursor, group, nRowLimit, CTVLayoutMgr::kColumnGap, CTVLayoutMgr::kRowGap, bWrapAsGroup,
                        bNoWrap);
    }
    CTestStripHost host;
    CFakeLayoutStrip strip;
    // Keeps a pointer to the strip, so it is declared after the strip and destroyed before it.
    CTVLayoutMgr mgr{&strip};
};

struct CLayoutCase
{
    const char* szName;
    std::function<void(CLayoutBench&)> check;
};

}   // namespace

TEST(StripLayoutMgr, LayoutGroup)
{
    const CLayoutCase kCases[] = {
        {"a control outside the layout is hidden at the origin with an empty tool rectangle",
         [](CLayoutBench& b) {
             auto group = b.Make({{20, 10}, {20, 10}});
             // Mask 6 lacks the Mix bit, so this control drops out under kLayoutMix. It is first
             // moved to 50, 50 so that finding it at the origin proves a reset.
             group[0]->SetLayoutMask(6);
             const POINT at{50, 50};
             group[0]->MoveTo(&at, false);
             b.strip.nLayout = kLayoutMix;
             POINT cursor{4, 20};
             b.Lay(cursor, group);
             EXPECT_FALSE(group[0]->IsVisible());
             EXPECT_EQ(0, group[0]->GetRect().left);
             EXPECT_EQ(0, group[0]->GetRect().top);
             // Starts with ones, so that a missing entry for this control gives a sum of 4 and
             // fails. The loop keeps the last rectangle reported.
             RECT lastTool{1, 1, 1, 1};
             for (const auto& tool : b.host.toolRects) {
                 if (tool.nId == group[0]->GetId())
                     lastTool = tool.rc;
             }
             EXPECT_EQ(0, lastTool.left + lastTool.top + lastTool.right + lastTool.bottom);
             EXPECT_EQ(1u, b.mgr.GetLaidOutControls().size());
             // The hidden control takes no room: the next one starts at the cursor's original 4.
             EXPECT_EQ(4, group[1]->GetRect().left);
         }},
        {"a control more than 3 pixels below the usable height is hidden but listed",
         [](CLayoutBench& b) {
             b.strip.client = {100, 40};   // usable: 40 - 2 (no meter) - 2 = 36
             auto group = b.Make({{20, 19}, {20, 20}});
             POINT cursor{4, 20};
             b.Lay(cursor, group, false, true);
             EXPECT_TRUE(group[0]->IsVisible());    // bottom 39 - 3 = 36
             EXPECT_FALSE(group[1]->IsVisible());   // bottom 40 - 3 = 37
             EXPECT_EQ(2u, b.mgr.GetLaidOutControls().size());
         }},
        {"the meter band leaves less height",
         [](CLayoutBench& b) {
             b.strip.client = {100, 50};
             b.strip.nMeterHeight = 10;   // usable: 50 - 10 - 2 = 38
             // Bottoms are 20 + 21 = 41 and 20 + 22 = 42. Less the 3 pixels of tolerance that is
             // 38, which still fits, and 39, which does not.
             auto group = b.Make({{20, 21}, {20, 22}});
             POINT cursor{4, 20};
             b.Lay(cursor, group, false, true);
             EXPECT_TRUE(group[0]->IsVisible());
             EXPECT_FALSE(group[1]->IsVisible());
         }},
        {"no wrap stays on one row",
         [](CLayoutBench& b) {
             b.strip.client = {50, 200};
             auto group = b.Make({{20, 10}, {20, 10}, {20, 10}, {20, 10}});
             POINT cursor{4, 20};
             b.Lay(cursor, group, false, true);
             for (CTVControl* p : group)
                 EXPECT_EQ(20, p->GetRect().top);
             // Lefts run 4, 27, 50, 73, on past the client width of 50, and the cursor ends one
             // step further at 96.
             EXPECT_EQ(4 + 3 * 23, group[3]->GetRect().left);
             EXPECT_EQ(4 + 4 * 23, cursor.x);
         }},
        {"a control that does not fit starts a new row",
         [](CLayoutBench& b) {
             // A row may run 3 pixels past the client width, so the limit compared against is 53.
             b.strip.client = {50, 200};
             auto group = b.Make({{20, 10}, {20, 10}, {20, 10}});
             POINT cursor{4, 20};
             b.Lay(cursor, group);
             EXPECT_EQ(20, group[1]->GetRect().top);     // 27 + 20 < 53
             EXPECT_EQ(32, group[2]->GetRect().top);     // 50 + 20 >= 53: down by height + 2
             EXPECT_EQ(4, group[2]->GetRect().left);
         }},
        {"a group that does not fit moves whole, and its later controls never wrap alone",
         [](CLayoutBench& b) {
             b.strip.client = {60, 200};
             auto first = b.Make({{20, 10}, {20, 10}});
             auto second = b.Make({{20, 10}, {20, 10}, {20, 10}});
             // Starting at 30 shows that a wrap goes back to the left margin, 4, and not to where
             // the group began. The first group leaves the cursor at 4 + 2 x 23 = 50, so the
             // second, 69 wide with its gaps, moves down to 32 + 10 + 2 = 44.
             POINT cursor{30, 20};
             b.Lay(cursor, first, true);   // 30 + 46 >= 63
             EXPECT_EQ(32, first[0]->GetRect().top);
             EXPECT_EQ(4, first[0]->GetRect().left);
             EXPECT_EQ(32, first[1]->GetRect().top);
             b.Lay(cursor, second, true);  // 50 + 69 >= 63
             for (CTVControl* p : second)
                 EXPECT_EQ(44, p->GetRect().top);
             EXPECT_EQ(50, second[2]->GetRect().left);   // past the width, still on the row
         }},
        {"in the header band with room below, the next control goes below the header",
         [](CLayoutBench& b) {
             auto group = b.Make({{10, 10}});
             // The cursor's y of 2 lies inside the header, which ends at 16. The usable height of
             // 196 leaves ample room below, so the control goes to 16 + 2 = 18 at the left margin
             // and is not pinned.
             POINT cursor{40, 2};
             b.Lay(cursor, group);
             EXPECT_EQ(18, group[0]->GetRect().top);
             EXPECT_EQ(4, group[0]->GetRect().left);
             EXPECT_FALSE(group[0]->IsPinned());
         }},
        {"in the header band without room below, a row ends at the row limit",
         [](CLayoutBench& b) {
             b.strip.client = {100, 31};   // usable 27, less the header's 16 is 11: not above 12 - 1
             auto group = b.Make({{10, 10}, {10, 10}});
             POINT cursor{40, 2};
             // The limit of 63 is the row limit, 60, plus 3; the client width of 100 plays no part
             // inside the header. The control that stays there is pinned, and the one moved below
             // is not.
             b.Lay(cursor, group);
             EXPECT_EQ(2, group[0]->GetRect().top);     // 40 + 10 < 63
             EXPECT_TRUE(group[0]->IsPinned());
             EXPECT_EQ(18, group[1]->GetRect().top);    // 53 + 10 >= 63
             EXPECT_FALSE(group[1]->IsPinned());
         }},
        {"a control above and left of every listed one becomes the head; the bounds grow",
         [](CLayoutBench& b) {
             auto lower = b.Make({{20, 10}, {20, 10}});
             auto upper = b.Make({{20, 10}});
             POINT cursor{4, 40};
             b.Lay(cursor, lower);
             // The upper control is laid out last but must be listed first, as the list follows
             // position, not the order of the calls. The bounds then span both rows: top 20,
             // bottom 40 + 10 = 50, right 27 + 20 = 47.
             cursor = {4, 20};
             b.Lay(cursor, upper);
             const std::list<CTVControl*>& listed = b.mgr.GetLaidOutControls();
             ASSERT_EQ(3u, listed.size());
             EXPECT_EQ(upper[0], listed.front());
             EXPECT_EQ(lower[1], listed.back());
             EXPECT_EQ(20, b.mgr.GetBounds().top);
             EXPECT_EQ(50, b.mgr.GetBounds().bottom);
             EXPECT_EQ(47, b.mgr.GetBounds().right);
             b.mgr.ResetLayout();
             EXPECT_TRUE(b.mgr.GetLaidOutControls().empty());
         }},
    };
    for (const CLayoutCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // A new bench for each case, so no controls, cursor or list carry over.
        CLayoutBench bench;
        c.check(bench);
    }
}

// The rows fit this rule: n columns take 40n + 3(n - 1) pixels and need at least one more, so 84
// holds two and 127 three. Kind 2 gives that count, kind 1 lowers it to an odd number and kind 3
// to an even one. At 126 two fit, so kind 1 gives 1; at 40 none fit, and kind 1 gives -1, which
// callers must expect.
TEST(StripLayoutMgr, CountColumns)
{
    // Wide column 8 x 5 = 40 pixels, gap 3.
    struct CColumnsCase { int nWidth; int nKind; int nColumns; };
    const CColumnsCase kCases[] = {
        {40, 1, -1}, {41, 1, 1}, {126, 1, 1}, {127, 1, 3}, {300, 1, 7},
        {40, 2, 0},  {41, 2, 1}, {84, 2, 2},  {127, 2, 3},
        {83, 3, 0},  {84, 3, 2}, {169, 3, 2}, {170, 3, 4},
    };
    CTestStripHost host;
    CPlainTestControl control(&host);
    CTVControl::SetMetrics({12, 5});
    for (const CColumnsCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "width " << c.nWidth << " kind " << c.nKind);
        EXPECT_EQ(c.nColumns, CTVLayoutMgr::CountColumns(c.nWidth, c.nKind));
    }
}
