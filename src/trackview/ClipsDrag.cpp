/*
 * Turns a press and later pointer positions into the block geometry, snapped times, rows and
 * offsets of a clip drag. Begin, or SetGeometry with another pane's record, has to come first,
 * because the later calculations read the grips and the span from m_geometry. A start time from
 * StartTimeAt and a row from RowAt then serve as input to FeedbackRect and OwnDropOffsets.
 */
#include "trackview/ClipsDrag.h"

#include <algorithm>

#include "trackview/ClipsPaneModel.h"
#include "uikit/SnapGrid.h"

namespace {

LONGLONG Snap(const CClipsPaneModel& pane, LONGLONG nUTicks)
{
    IToolRuler* pRuler = pane.GetRuler();
    return pRuler ? pRuler->GetSnapGrid().SnapUTicks(nUTicks) : nUTicks;
}

} // namespace

void CClipsDrag::Begin(LONGLONG nFrom, LONGLONG nThru, int nFirstRow, int nLastRow, int x, int y,
                       bool bKeepSnapOffset)
{
    m_geometry.nWidth = m_pane.TimeToPixel(nThru - nFrom);
    m_geometry.nRowCount = nLastRow - nFirstRow + 1;
    const int nFirstPos = m_pane.StripPosOfRow(nFirstRow);
    m_geometry.span.nStart = nFrom;
    m_geometry.span.nEnd = nThru;
    m_geometry.span.nRowCount = m_pane.StripPosOfRow(nLastRow) - nFirstPos;
    m_geometry.span.nRowOffset = m_pane.StripPosOfRow(m_pane.RowAtPaneY(y)) - nFirstPos;
    m_geometry.span.nGrabOffset = m_pane.TimeAtX(x) - nFrom;
    m_geometry.nFirstStripPos = nFirstPos;
    m_geometry.nExtraOffset = 0;
    const int x0 = m_pane.PixelOf(nFrom);
    m_geometry.xGrip = x - x0;
    m_geometry.yGrip = y - static_cast<int>(m_pane.GetRowRect(nFirstRow).top);
    // A block starting at pixel 103 whose grid point is at 100 keeps an offset of 3.
    m_geometry.nSnapOffset = bKeepSnapOffset ? x0 - m_pane.PixelOf(Snap(m_pane, m_pane.TimeAtX(x0))) : 0;
    nFeedbackTime = kNoTime;
    nFeedbackRow = kNoRow;
}

void CClipsDrag::ClearGeometry()
{
    m_geometry = CGeometry{};
}

int CClipsDrag::RowAt(int y) const
{
    const int nRow = m_pane.RowAtPaneY(y);
    const int nCount = m_pane.GetRowCount();
    // Without tracks there is no last row to measure from, so the pane's own answer stands.
    if (nRow < nCount || nCount == 0)
        return nRow;
    const int nBottom = static_cast<int>(m_pane.GetRowRect(nCount - 1).bottom);
    return (y - nBottom) / CToolView::kRowHeightBeyondStrips + 1 + (nCount - 1);
}

LONGLONG CClipsDrag::StartTimeAt(int x) const
{
    return Snap(m_pane, std::max<LONGLONG>(m_pane.TimeAtX(x - m_geometry.xGrip), 0));
}

CTimeTrackRect CClipsDrag::FeedbackRect(LONGLONG nTime, int nRow) const
{
    // Rebuilds the pointer position from the start time: grip 7, offset 3 and a time at pixel 200
    // give 210.
    const int x = m_geometry.nSnapOffset + m_geometry.xGrip + m_pane.PixelOf(nTime);
    CTimeTrackRect rect = m_pane.DropRectAt(x, nRow, m_geometry.span);
    rect.nStart -= m_pane.GetTimeOrigin();
    rect.nEnd -= m_pane.GetTimeOrigin();
    return rect;
}

bool CClipsDrag::OwnDropOffsets(LONGLONG nTime, int nRow, LONGLONG nSelectionFrom, int nMoveMode, LONGLONG& dt,
                                int& nRows) const
{
    // From the snapped place the drag started at to the snapped place it ends at.
    const LONGLONG nOrigin = m_geometry.span.nStart;
    // The origin takes the same way through pixels and grid as in StartTimeAt, so releasing at the
    // press point gives exactly 0 and not a rounding remainder.
    dt = nTime - Snap(m_pane, m_pane.TimeAtX(m_pane.PixelOf(nOrigin)));
    IToolRuler* pRuler = m_pane.GetRuler();
    // If the grid takes 130 to 100 and 330 to 300, a block from 130 dropped at 300 has dt 200,
    // which becomes 170 here. The test for 0 keeps an unmoved block off the grid.
    if (nMoveMode == 1 && pRuler && pRuler->GetSnapGrid().IsEnabled() && dt != 0) {
        const LONGLONG nStart = Snap(m_pane, std::max<LONGLONG>(nOrigin + dt, 0));
        dt = nStart - nOrigin - m_geometry.nExtraOffset;
    }
    // Comes after the snapping so that its limit is final: from 50 with dt -80 gives -50.
    if (nSelectionFrom + dt < 0)
        dt = -nSelectionFrom;
    nRows = m_pane.DropRectAt(0, nRow, m_geometry.span).nTop - m_geometry.nFirstStripPos;
    return dt != 0 || nRows != 0;
}
