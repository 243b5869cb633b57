/*
 * Classifies mouse points for moving or sizing a rectangle and does the remainder arithmetic
 * behind grid snapping.
 */
#include "panels/PanelDesign.h"

int PanelHitZone(const RECT& rect, int x, int y)
{
    if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom)
        return kZoneNone;
    int nZone = kZoneNone;
    if (x < rect.left + kSizeZoneWidth)
        nZone |= kZoneLeft;
    else if (x > rect.right - kSizeZoneWidth)
        nZone |= kZoneRight;
    if (y < rect.top + kSizeZoneWidth)
        nZone |= kZoneTop;
    else if (y > rect.bottom - kSizeZoneWidth)
        nZone |= kZoneBottom;
    // Overrides the edge flags found above: in a 100 by 100 rectangle at 0,0 the point (7,50)
    // moves, while (3,7) sizes left and top (3).
    if (x >= rect.left + kMoveZoneInset && x < rect.right - kMoveZoneInset && y >= rect.top + kMoveZoneInset
        && y < rect.bottom - kMoveZoneInset)
        return kZoneMove;
    return nZone;
}

int SnapPullBack(int nEdge, int nDelta, int nGrid)
{
    return nGrid > 0 ? (nEdge + nDelta) % nGrid : 0;
}

int SnapDown(int nValue, int nGrid)
{
    if (nGrid <= 0)
        return nValue;
    const int nRest = nValue % nGrid;
    // A C++ remainder takes the dividend's sign, so -3 on a grid of 8 gives -3 + 3 - 8 = -8.
    return nRest < 0 ? nValue - nRest - nGrid : nValue - nRest;
}
