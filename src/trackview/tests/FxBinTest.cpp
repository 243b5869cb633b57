// The effects bin's row for widths from too narrow for one box to several boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "trackview/FxBin.h"

namespace {

constexpr int kUnit = 40;

std::array<LONG, 4> Edges(const RECT& rc)
{
    return {rc.left, rc.top, rc.right, rc.bottom};
}

TEST(FxBinLayout, TheRowForSeveralWidths)
{
    struct CCase
    {
        int nWidth;
        int nCount;
        int nFirstIn;
        int nShown;
        int nBoxWidth;
        int nFirst;
        BOOL bLeft;
        BOOL bRight;
    };
    const CCase kCases[] = {
        // Narrower than one box: no boxes, both arrows off, whatever the chain holds.
        {10, 3, 0, 0, 0, 0, 0, 0},
        {100, 3, 2, 0, 0, 2, 0, 0},
        // One box: the rest of the chain to the right.
        {123, 3, 0, 1, 79, 0, 0, 1},
        {123, 3, 2, 1, 79, 2, 1, 0},
        // Two boxes: a first shown past the end is pulled back so that no box stays empty.
        {206, 3, 5, 2, 79, 1, 1, 0},
        {206, 3, 0, 2, 79, 0, 0, 1},
        // Three boxes for two effects; an empty chain shows none from -1.
        {300, 2, 1, 3, 82, 0, 0, 0},
        {300, 0, 0, 3, 82, -1, 0, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.nWidth) + " wide, " + std::to_string(c.nCount) + " effects from " +
                     std::to_string(c.nFirstIn));
        const RECT rc{10, 4, 10 + c.nWidth, 20};
        const CFxBinLayout layout = CFxBinLayout::Compute(rc, kUnit, c.nCount, c.nFirstIn);
        EXPECT_EQ(c.nShown, layout.nShown);
        EXPECT_EQ(c.nBoxWidth, layout.nBoxWidth);
        EXPECT_EQ(c.nFirst, layout.nFirst);
        EXPECT_EQ(c.bLeft, layout.bLeftArrow);
        EXPECT_EQ(c.bRight, layout.bRightArrow);
        EXPECT_EQ(Edges(RECT{11, 4, 31, 20}), Edges(layout.rcLabel));
        EXPECT_EQ(Edges(RECT{10 + c.nWidth - 20, 4, 10 + c.nWidth, 20}), Edges(layout.rcArrows));
        if (c.nShown == 0) {
            EXPECT_FALSE(layout.IsShown(0));
            EXPECT_EQ(-1, layout.EffectAt({40, 10}));
            continue;
        }
        // The boxes follow each other from one pixel left of the label's right edge.
        const int nLast = std::min(c.nCount, layout.nFirst + layout.nShown) - 1;
        for (int i = std::max(0, layout.nFirst); i <= nLast; ++i) {
            const RECT box = layout.GetBox(i);
            EXPECT_EQ(30 + (i - layout.nFirst) * c.nBoxWidth, box.left);
            EXPECT_EQ(Edges(RECT{box.left, 5, box.left + c.nBoxWidth, 19}), Edges(box));
            EXPECT_EQ(Edges(RECT{box.left + 2, 7, box.left + 12, 17}), Edges(layout.GetLamp(i)));
            EXPECT_EQ(i, layout.EffectAt({box.left + 20, 10}));
        }
        EXPECT_FALSE(layout.IsShown(layout.nFirst + layout.nShown));
    }
}

}  // namespace
