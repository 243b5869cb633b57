/*
 * Works out how far a selection of envelope nodes may be dragged and which value a dragged node
 * settles on. ComputeEnvelopeDragLimits scans the lanes into one shared set of limits, so the
 * tightest neighbour in one lane holds back the whole selection. LimitTime and LimitValue then
 * clamp a requested movement to those limits, while SnapEnvelopeValue works separately on a single
 * value and its pixel row.
 */
#include "trackview/EnvelopeDrag.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/ParamFormat.h"
#include "trackview/ShapeCache.h"

namespace {

bool IsNode(const CShapeCacheItem& item)
{
    // Edge items are passed over in both scans, so they neither move nor bound the drag as
    // neighbours.
    return item.nType != CShapeCacheItem::kEdge;
}

}   // namespace

LONGLONG CEnvelopeDragLimits::LimitTime(LONGLONG nDelta) const
{
    // std::clamp is undefined when its upper bound lies below its lower one; the max collapses
    // such a range to the smallest delta.
    return std::clamp(nDelta, nSmallestDelta, std::max(nLargestDelta, nSmallestDelta));
}

double CEnvelopeDragLimits::LimitValue(double dDelta) const
{
    return std::clamp(dDelta, dLargestFall, std::max(dLargestRise, dLargestFall));
}

CEnvelopeDragLimits ComputeEnvelopeDragLimits(const std::vector<const std::vector<CShapeCacheItem>*>& lanes,
                                              LONGLONG& nPressTime)
{
    CEnvelopeDragLimits limits;
    // The extremes start reversed, so that the first selected value within 0..1 replaces both.
    double dLargest = 0.0;
    double dSmallest = 1.0;
    std::optional<LONGLONG> onlyTime;
    std::optional<LONGLONG> smallest;
    bool bFirstSelected = true;
    for (const std::vector<CShapeCacheItem>* pItems : lanes) {
        const std::vector<CShapeCacheItem>& items = *pItems;
        // Forward: the gap of each selected node to the nearest unselected node before it.
        LONGLONG nUnselectedBefore = 0;
        bool bSeenSelected = false;
        for (const CShapeCacheItem& item : items) {
            if (!IsNode(item))
                continue;
            const LONGLONG t = item.time.GetTicks();
            if (!item.bSelected) {
                nUnselectedBefore = t;
                continue;
            }
            if (!bSeenSelected) {
                limits.nBeforeTime = bFirstSelected ? nUnselectedBefore : std::max(limits.nBeforeTime, nUnselectedBefore);
                bSeenSelected = true;
                bFirstSelected = false;
            }
            // These gaps are zero or negative, so the tightest is the largest: with an unselected
            // node at 480 and selected ones at 960 and 1200, the gaps are -480 and -720 and -480
            // wins. With no unselected node before it, a node is bounded by time zero.
            smallest = std::max(smallest.value_or(nUnselectedBefore - t), nUnselectedBefore - t);
            ++limits.nSelectedCount;
            onlyTime = t;
            dLargest = std::max(dLargest, item.ShownValue());
            dSmallest = std::min(dSmallest, item.ShownValue());
        }
        // Backward: the gap to the nearest unselected node after each selected one.
        std::optional<LONGLONG> unselectedAfter;
        bool bSeenLast = false;
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (!IsNode(*it))
                continue;
            const LONGLONG t = it->time.GetTicks();
            if (!it->bSelected) {
                unselectedAfter = t;
                continue;
            }
            // Selected nodes with nothing unselected after them put no limit on the right.
            if (!unselectedAfter)
                continue;
            if (!bSeenLast) {
                limits.nAfterTime = std::min(limits.nAfterTime, *unselectedAfter);
                bSeenLast = true;
            }
            limits.nLargestDelta = std::min(limits.nLargestDelta, *unselectedAfter - t);
        }
    }
    limits.nSmallestDelta = std::min<LONGLONG>(smallest.value_or(0), 0);
    if (limits.nSelectedCount == 1 && onlyTime)
        nPressTime = *onlyTime;
    // Selected values of 0.25 and 0.75 give a rise of 0.25 and a fall of -0.25.
    if (limits.nSelectedCount > 0) {
        limits.dLargestRise = 1.0 - dLargest;
        limits.dLargestFall = -dSmallest;
    }
    // The bounds must come after the press time is replaced, or they would be off by the distance
    // between mouse and node.
    limits.nLeftBound = nPressTime + limits.nSmallestDelta;
    limits.nRightBound = nPressTime + limits.nLargestDelta;
    return limits;
}

// In a row from 10 to 110, a value of 0.8 falls on pixel 30, the volume line, and becomes 101/127
// with bVolume; 0.5 falls on pixel 60, the middle.
double SnapEnvelopeValue(double dValue, int nTop, int nBottom, bool bVolume)
{
    // The pixel the value is drawn on, rounded as the value was read from a pixel.
    const int p = std::max(nTop, static_cast<int>(std::floor(nBottom - (nBottom - nTop) * dValue + 0.5)));
    // The top is tested first, so a row without height gives 1.
    if (p <= nTop)
        return 1.0;
    if (p >= nBottom)
        return 0.0;
    if (p == (nTop + nBottom) / 2)
        return 0.5;
    if (bVolume && p == nBottom - static_cast<int>(std::lround(0.8 * (nBottom - nTop))))
        return 101.0 / 127.0;
    return std::clamp(dValue, 0.0, 1.0);
}

bool IsVolumeEnvelopeKind(REFGUID kind)
{
    return kind == PARAMKIND_AudioVolume || kind == PARAMKIND_AuxSendLevel || kind == PARAMKIND_Gain;
}
