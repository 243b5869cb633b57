/*
 * Lays out one bin row by arithmetic alone and tells where an effect's box lies and which effect a
 * point hits. Compute fills every field once and the other methods only read them, so a new size,
 * chain or scroll position needs a new Compute. Boxes follow one another without a break, starting
 * half a unit from the left edge.
 */
#include "trackview/FxBin.h"

#include <algorithm>

namespace {

constexpr int kBoxGap = 3;

}  // namespace

CFxBinLayout CFxBinLayout::Compute(const RECT& rc, int nUnit, int nCount, int nFirst)
{
    CFxBinLayout layout;
    layout.nCount = std::max(0, nCount);
    layout.nLeft = rc.left;
    layout.nTop = rc.top + 1;
    layout.nBottom = rc.bottom - 1;
    layout.nUnitHalf = nUnit / 2;
    layout.rcLabel = {rc.left + 1, rc.top, rc.left + 1 + layout.nUnitHalf, rc.bottom};
    layout.rcArrows = {rc.right - layout.nUnitHalf, rc.top, rc.right, rc.bottom};
    const int nMiddle = (rc.right - rc.left) - 2 * layout.nUnitHalf;
    const int nPerBox = kBoxGap + 2 * nUnit;
    // A bin narrower than one box shows none; nothing divides by the shown count then.
    if (nMiddle > 0 && nPerBox > 0)
        layout.nShown = nMiddle / nPerBox;
    // With a width of 440 and nUnit 40, nMiddle is 400 and a box needs 83, so 4 fit, each 100 - 4
    // = 96 pixels wide.
    if (layout.nShown > 0)
        layout.nBoxWidth = nMiddle / layout.nShown - 4;
    if (nCount <= 0)
        layout.nFirst = -1;
    else
        layout.nFirst = std::max(0, std::min(nFirst, nCount - layout.nShown));
    // Ten effects with four shown and nFirst 9 start at 6, so only the left arrow is on.
    if (layout.nShown > 0 && nCount > 0) {
        layout.bLeftArrow = layout.nFirst > 0;
        layout.bRightArrow = layout.nFirst + layout.nShown < nCount;
    }
    return layout;
}

RECT CFxBinLayout::GetBox(int nIndex) const
{
    const int x = nLeft + nUnitHalf + (nIndex - nFirst) * nBoxWidth;
    return {x, nTop, x + nBoxWidth, nBottom};
}

RECT CFxBinLayout::GetLamp(int nIndex) const
{
    const RECT box = GetBox(nIndex);
    const int nSide = box.bottom - box.top;
    return {box.left + 2, box.top + 2, box.left + nSide - 2, box.bottom - 2};
}

int CFxBinLayout::EffectAt(POINT pt) const
{
    for (int i = nFirst; IsShown(i); ++i) {
        const RECT box = GetBox(i);
        if (pt.x >= box.left && pt.x < box.right && pt.y >= box.top && pt.y < box.bottom)
            return i;
    }
    return -1;
}
