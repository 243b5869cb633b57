/*
 * Pure calculations on heights and rectangles: the callers pass in the strip heights and the
 * pane's edges and get back a size, a rectangle or an index. The scroll functions add or subtract
 * heights strip by strip until an edge is crossed. Nothing is kept between calls.
 */
#include "trackview/StripGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace {

// An index outside the list counts as height 0, which StripPageUpIndex needs because its walk can
// start at the count itself.
int StripHeightAt(const std::vector<int>& heights, int nIndex)
{
    return nIndex >= 0 && nIndex < static_cast<int>(heights.size()) ? heights[static_cast<size_t>(nIndex)] : 0;
}

}  // namespace

CStripSizing ResolveStripSizing(int cy, int nState)
{
    if (cy <= StripSize::kMinHeight) {
        cy = StripSize::kMinHeight;
        if (nState != StripSize::kMaximized)
            nState = StripSize::kMinimized;
    }
    return {cy, nState, nState == StripSize::kMinimized, nState == StripSize::kMaximized,
            nState == StripSize::kExpanded};
}

RECT StripMeterRect(const RECT& rcClient, int nControlsBottom, int nMeterHeight)
{
    RECT rc = {rcClient.left + 2, rcClient.bottom, rcClient.right - 2, rcClient.bottom};
    const int nGap = StripSize::kMeterGap;
    // Needs a gap above and below the meter: with controls ending at 100 and a meter of 30, a
    // client bottom of 134 or more gives 102..132.
    if (rcClient.bottom >= nControlsBottom + nMeterHeight + nGap + nGap) {
        rc.top = nControlsBottom + nGap;
        rc.bottom = rc.top + nMeterHeight;
    } else if ((rcClient.bottom - rcClient.top) - StripSize::kHeaderHeight >= nMeterHeight + 1) {
        rc.bottom = rcClient.bottom - nGap;
        rc.top = rc.bottom - nMeterHeight;
    }
    return rc;
}

int DraggedStripHeight(int cy, int dy)
{
    if (cy <= StripSize::kMinHeight && dy < 0)
        return cy;
    return std::max(cy + dy, StripSize::kMinHeight);
}

int StripPageDownIndex(const std::vector<int>& heights, int nStart, int nTop, int nBottom)
{
    const int nCount = static_cast<int>(heights.size());
    int i = std::max(nStart, 0);
    if (i >= nCount)
        return nCount;
    int y = nTop;
    for (; i < nCount; ++i) {
        y += StripHeightAt(heights, i);
        if (y > nBottom)
            return i;
    }
    return nCount - 1;
}

int StripPageUpIndex(const std::vector<int>& heights, int nEnd, int nTop, int nBottom)
{
    const int nCount = static_cast<int>(heights.size());
    // With five strips of 50, nEnd 4 and a pane of 0..120, the walk starts at 3, y goes 70, 20,
    // -30, and the result is 2.
    const int nFrom = std::clamp(nEnd - 1, 0, nCount);
    int nResult = nFrom;
    int y = nBottom;
    for (int i = nFrom; i >= 0; --i) {
        y -= StripHeightAt(heights, i);
        if (y < nTop)
            break;
        nResult = i;
    }
    return nResult;
}

int StripCenteringIndex(const std::vector<int>& heights, int nIndex, int nTop, int nBottom)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(heights.size()))
        return nIndex;
    int m = (nTop + nBottom) / 2;
    const int h = StripHeightAt(heights, nIndex);
    // A strip taller than the lower half is moved up by half its height; a smaller one keeps its
    // top at the middle.
    if (h > nBottom - m)
        m -= h / 2;
    int nResult = nIndex;
    for (int i = nIndex - 1; i >= 0; --i) {
        m -= StripHeightAt(heights, i);
        if (m < 0)
            break;
        nResult = i;
    }
    return nResult;
}

bool IsPastStripDragThreshold(POINT press, POINT now)
{
    return std::abs(now.x - press.x) >= kStripDragThreshold || std::abs(now.y - press.y) >= kStripDragThreshold;
}

int ShownRowAtY(const std::vector<int>& heights, int nFirst, int y)
{
    const int nCount = static_cast<int>(heights.size());
    int nTotal = 0;
    for (int i = std::max(nFirst, 0); i < nCount; ++i) {
        nTotal += heights[static_cast<size_t>(i)];
        if (nTotal > y)
            return i;
    }
    // Heights 40 and 40 with y 100 give 2 + 20 / 18 = 3.
    return std::max(nCount, nFirst) + (y - nTotal) / StripSize::kMinHeight;
}
