/*
 * Turns a drag or lasso, held as a span of time and rows, into a snapped rectangle and then into
 * pixels, and places the outline of a dropped block. SnapDragRect takes absolute times and returns
 * them relative to the time origin, which is the form DragRectToPixels expects; DropRectAt answers
 * in absolute times. Time conversions go through the borrowed ruler and yield 0 without one, while
 * rows go through the virtual functions the pane supplies.
 */
#include "trackview/ToolView.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "uikit/SnapGrid.h"

void NormalizeTimeTrackRect(CTimeTrackRect& rect)
{
    if (rect.nEnd < rect.nStart)
        std::swap(rect.nStart, rect.nEnd);
    if (rect.nBottom < rect.nTop)
        std::swap(rect.nTop, rect.nBottom);
}

LONGLONG SongUTicksToSamples(CSeq* pSeq, LONGLONG nUTicks)
{
    if (!pSeq)
        return 0;
    CXTime time(pSeq->GetTimeServer(), 0);
    time.SetUTicks(nUTicks);
    return time.GetSamples(nullptr, 0);
}

LONGLONG CToolView::GetStepAt(LONGLONG nUTicks) const
{
    if (!m_pRuler)
        return 0;
    const int nStep = m_pRuler->GetSnapGrid().GetStepTicksAt(RoundUTicksToTicks(nUTicks));
    return CXTime::TicksToUTicks(nStep);
}

void CToolView::OrderAndSnapOutward(CTimeTrackRect& rect, bool bSnap) const
{
    NormalizeTimeTrackRect(rect);
    rect.nStart = std::max<LONGLONG>(rect.nStart, 0);
    if (!bSnap || !m_pRuler)
        return;
    // Half a step out, then to the nearest grid point: a lasso never shrinks.
    CSnapGrid& grid = m_pRuler->GetSnapGrid();
    // Each end uses the step in force at its own time, so the two may move by different amounts.
    // With a step of 100, a start of 130 goes to 80 and snaps to 100, and an end of 170 goes to
    // 220 and snaps to 200.
    const LONGLONG nHalfStart = GetStepAt(rect.nStart) / 2;
    const LONGLONG nHalfEnd = GetStepAt(rect.nEnd) / 2;
    rect.nStart = grid.SnapUTicks(std::max<LONGLONG>(rect.nStart - nHalfStart, 0));
    rect.nEnd = grid.SnapUTicks(rect.nEnd + nHalfEnd);
}

void CToolView::SnapDragRect(CTimeTrackRect& rect)
{
    OrderAndSnapOutward(rect, true);
    rect.nStart -= m_nOrigin;
    rect.nEnd -= m_nOrigin;
    // Through the strip positions, so that rows of hidden strips give way to shown ones; the
    // last row is taken as the row before the next one's position.
    rect.nTop = std::max(RowOfStripPos(StripPosOfRow(rect.nTop)), 0);
    rect.nBottom = std::min(RowOfStripPos(StripPosOfRow(rect.nBottom + 1)) - 1, PaneHeight());
}

int CToolView::RowTopOrBeyond(int nRow) const
{
    const int nVisible = GetVisibleStripCount();
    if (nRow < nVisible || nVisible == 0)
        return static_cast<int>(GetRowRect(nRow).top);
    // With 3 visible strips ending at pixel 100, row 5 starts at 100 + 2 x 18 = 136.
    return static_cast<int>(GetRowRect(nVisible - 1).bottom) + (nRow - nVisible) * kRowHeightBeyondStrips;
}

RECT CToolView::DragRectToPixels(const CTimeTrackRect& rect) const
{
    RECT rc;
    rc.left = rect.nStart >= 0 ? TimeToPixel(rect.nStart) : kLeftOutside;
    rc.right = rect.nEnd <= PixelToTime(PaneWidth()) ? TimeToPixel(rect.nEnd) : PaneWidth() + 10;
    rc.top = RowTopOrBeyond(rect.nTop);
    // The bottom of the last row: beyond the strips, each row past the last visible one and
    // one more count.
    const int nVisible = GetVisibleStripCount();
    if (rect.nBottom < nVisible || nVisible == 0)
        rc.bottom = GetRowRect(rect.nBottom).bottom;
    else
        rc.bottom = GetRowRect(nVisible - 1).bottom + (rect.nBottom - nVisible + 2) * kRowHeightBeyondStrips;
    // A span that ends left of the pane can give a right edge below kLeftOutside, say -40 against
    // -10, so the edges are put in order.
    if (rc.right < rc.left)
        std::swap(rc.left, rc.right);
    if (rc.bottom < rc.top)
        std::swap(rc.top, rc.bottom);
    return rc;
}

CTimeTrackRect CToolView::DropRectAt(int x, int nRow, const CDragSpan& span) const
{
    const int nVisible = GetVisibleStripCount();
    int nFirst = nRow < nVisible ? StripPosOfRow(nRow) - span.nRowOffset : nRow - span.nRowOffset;
    nFirst = std::clamp(nFirst, 0, nVisible);
    CTimeTrackRect rect;
    rect.nStart = std::max<LONGLONG>(m_nOrigin + PixelToTime(x) - span.nGrabOffset, 0);
    // The end is derived from the clamped start, so a block pushed against time zero keeps its
    // length.
    rect.nEnd = rect.nStart + (span.nEnd - span.nStart);
    rect.nTop = nFirst;
    rect.nBottom = nFirst + span.nRowCount;
    return rect;
}

bool CToolView::IsNearLastNode(const std::vector<CShapeItemPoint>& items, LONGLONG nSamples, double dValue)
{
    if (items.empty())
        return false;
    const CShapeItemPoint last = items.back();
    // Both tolerances are exclusive: a node exactly 20000 samples away does not count.
    return last.nType == CShapeItemPoint::kSegmentEnd && std::llabs(last.nSamples - nSamples) < kNodeToleranceSamples &&
           std::abs(last.dValue - dValue) < kNodeToleranceValue;
}
