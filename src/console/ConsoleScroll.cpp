/*
 * Computes scroll ranges and the position a scroll bar request leads to, leaving the actual
 * scrolling to the caller. The maximum includes the page size, and the target functions take it
 * off again to find the last position, so both need the same page count.
 */
#include "console/ConsoleScroll.h"

#include <algorithm>

int CConsoleScroll::HorzMaximum(int nTotalWidth, int nClientWidth)
{
    // An empty row scrolls nowhere, however narrow the view.
    if (nTotalWidth == 0)
        return 0;
    return std::max(0, nTotalWidth - nClientWidth + nClientWidth / kConsoleColumn + 1);
}

int CConsoleScroll::VertMaximum(int nRowHeight, int nClientHeight)
{
    if (nRowHeight <= nClientHeight)
        return 0;
    // With a row of 500, a view of 300 and 3 page rows this gives 202, from which VertTarget gets
    // 202 - 3 + 1 = 200, exactly the hidden height.
    return std::max(0, nRowHeight - nClientHeight + nClientHeight / kConsoleRow - 1);
}

int CConsoleScroll::HorzTarget(UINT nCode, int nPos, int nThumb, int nMaximum, int nPageColumns)
{
    const int nLast = nMaximum - nPageColumns + 1;
    const int d = nLast - nPos;
    switch (nCode) {
    case SB_LINELEFT:
        return nPos - std::min(kConsoleColumn, nPos);
    case SB_LINERIGHT:
        // The distance left caps the step, so the move ends on nLast.
        return nPos + std::min(kConsoleColumn, d);
    case SB_PAGELEFT:
        return nPos - std::min(nPageColumns * kConsoleColumn, nPos);
    case SB_PAGERIGHT:
        return nPos + std::min(nPageColumns * kConsoleColumn, d);
    case SB_LEFT:
        return 0;
    case SB_RIGHT:
        return nLast;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return nThumb;
    default:
        return nPos;
    }
}

int CConsoleScroll::VertTarget(UINT nCode, int nPos, int nThumb, int nMaximum, int nPageRows)
{
    const int nLast = nMaximum - nPageRows + 1;
    const int d = nLast - nPos;
    switch (nCode) {
    case SB_LINEUP:
        return nPos - std::min(kConsoleRow / 2, nPos);
    case SB_LINEDOWN:
        // When nothing scrolls, position and maximum are both 0 and nLast can be negative; this
        // check keeps the position at 0.
        return nPos == nMaximum ? nPos : nPos + std::min(kConsoleRow / 2, d);
    case SB_PAGEUP:
        return nPos - std::min(kConsoleRow, nPos);
    case SB_PAGEDOWN:
        return nPos == nMaximum ? nPos : nPos + std::min(kConsoleRow, d);
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return nPos == nMaximum ? nPos : nLast;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return nThumb;
    default:
        return nPos;
    }
}
