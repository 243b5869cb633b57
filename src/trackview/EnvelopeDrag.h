#pragma once
// The arithmetic of dragging envelope nodes in a time pane, kept apart from the window so that
// it is tested as tables: how far the selected nodes may move in time before one of them meets
// an unselected neighbour, how far in value before one of them leaves 0..1, and the values a
// dragged node snaps to (the bottom, middle and top of the row and, for levels, unity gain).
// Times are uticks of the song, values are the values as shown (upside down for an inverted
// envelope).
// Thread: plain functions without state.
#include <vector>

#include "platform/base/Types.h"

struct CShapeCacheItem;

struct CEnvelopeDragLimits
{
    static constexpr LONGLONG kNoNodeAfter = 0x7FFFFFFF;

    LONGLONG nLeftBound = 0;      // press time plus the smallest delta
    LONGLONG nRightBound = 0;     // press time plus the largest delta
    LONGLONG nSmallestDelta = 0;  // zero or negative: the tightest gap to an unselected node before
    LONGLONG nLargestDelta = kNoNodeAfter;   // the tightest gap to an unselected node after
    LONGLONG nBeforeTime = 0;     // the unselected node before the first selected one (0: none)
    LONGLONG nAfterTime = kNoNodeAfter;      // the unselected node after the last selected one
    double dLargestRise = 1.0;    // 1 minus the largest selected value
    double dLargestFall = 0.0;    // minus the smallest selected value
    int nSelectedCount = 0;

    // The time and value deltas clamped to the limits.
    LONGLONG LimitTime(LONGLONG nDelta) const;
    double LimitValue(double dDelta) const;
};

// The limits of the selected nodes of the lanes (each an item list of a shape). nPressTime is
// replaced by the time of the only selected node when exactly one is selected.
CEnvelopeDragLimits ComputeEnvelopeDragLimits(const std::vector<const std::vector<CShapeCacheItem>*>& lanes,
                                              LONGLONG& nPressTime);

// A dragged value snapped at pixel resolution in a value rectangle from nTop to nBottom: the
// pixel the value lies on gives 1 at the top, 0 at the bottom, 0.5 in the middle and, with
// bVolume, 101/127 on the line 80% up; any other pixel keeps the value, held within 0..1.
double SnapEnvelopeValue(double dValue, int nTop, int nBottom, bool bVolume);

// Whether an envelope's parameter kind is a level shown in decibels, whose unity gain lies at
// 101/127.
bool IsVolumeEnvelopeKind(REFGUID kind);
