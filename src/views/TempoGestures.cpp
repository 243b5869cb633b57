/*
 * Turns pointer gestures on the tempo graph into tempo changes, touched column ranges and
 * rectangles to repaint. A stroke is started by Begin and fed by AddPoint, which remembers the
 * previous column so that consecutive points join into one rectangle. Free-draw tempos are worked
 * out only in Entries, from the stored rows, while a line is computed in one call from its two
 * ends. Rows become tempos through the scale and columns become ticks through the callback passed
 * in.
 */
#include "views/TempoGestures.h"

#include <algorithm>
#include <new>

#include "views/TempoGraphModel.h"

int ClampDrawnTempo(int nTempo)
{
    return std::clamp(nTempo, kTempoViewMinTempo, kTempoAxisTop);
}

int TempoDrawLowestRow(int nZoom, int nClientHeight)
{
    // The floor of 1 guards the division against a zoom of 0. Zoom 64 gives row 390, so a pane 300
    // pixels high stops at 300 instead.
    return std::min(kTempoAxisTop / std::max(nZoom, 1), nClientHeight);
}

bool CFreeDrawStroke::Begin(int nWidth, int nLowestRow)
{
    try {
        m_cells.assign(static_cast<size_t>(std::max(nWidth, 1)), 0);
    } catch (const std::bad_alloc&) {
        m_cells.clear();
        return false;
    }
    m_nLowestRow = nLowestRow;
    // The range starts inverted, so the first point sets both ends.
    m_nLeftmost = static_cast<int>(m_cells.size()) - 1;
    m_nRightmost = 0;
    m_bHasLast = false;
    return true;
}

CRect CFreeDrawStroke::AddPoint(int x, int y)
{
    // Needs a Begin that returned true: with no cells the upper bound would be -1, below the lower
    // one.
    x = std::clamp(x, 0, static_cast<int>(m_cells.size()) - 1);
    y = std::clamp(y, 0, m_nLowestRow);
    m_cells[x] = y + 1;
    m_nLeftmost = std::min(m_nLeftmost, x);
    m_nRightmost = std::max(m_nRightmost, x);
    const int nLastX = m_bHasLast ? m_nLastX : x;
    m_nLastX = x;
    m_bHasLast = true;
    return CRect(std::min(nLastX, x), y, std::max(nLastX, x), m_nLowestRow);
}

std::vector<CDrawnTempo> CFreeDrawStroke::Entries(const TempoColumnTicks& tickOf, const CTempoVertScale& scale,
                                                  const TempoTickSnap& snap) const
{
    std::vector<CDrawnTempo> entries;
    int nLastCell = 0;
    for (int x = m_nLeftmost; x <= m_nRightmost; ++x) {
        const int nCell = m_cells[x];
        // Columns the pointer jumped over hold 0 and do not end a run: cells 5, 0, 5, 7 give
        // changes at the first and fourth columns only.
        if (nCell == 0 || nCell == nLastCell)
            continue;
        nLastCell = nCell;
        const int nTick = tickOf(x);
        entries.push_back({snap ? snap(nTick) : nTick, ClampDrawnTempo(scale.TempoAt(nCell - 1))});
    }
    return entries;
}

std::vector<CDrawnTempo> LineDrawEntries(CPoint ptStart, CPoint ptEnd, const TempoColumnTicks& tickOf,
                                         const CTempoVertScale& scale)
{
    std::vector<CDrawnTempo> entries;
    const int nLeft = std::min(ptStart.x, ptEnd.x);
    const int nRight = std::max(ptStart.x, ptEnd.x);
    const bool bFlat = ptEnd.x == ptStart.x || ptEnd.y == ptStart.y;
    bool bHasLast = false;
    int nLastRow = 0;
    for (int x = nLeft; x <= nRight; ++x) {
        // A vertical line would divide by zero, so it counts as flat and gives one change at the
        // press row. Multiplying before dividing keeps the slope: (0,10) to (4,12) gives rows 10,
        // 10, 11, 11, 12 and changes at columns 0, 2 and 4.
        const int y = bFlat ? ptStart.y
                            : ptStart.y + (x - ptStart.x) * (ptEnd.y - ptStart.y) / (ptEnd.x - ptStart.x);
        if (bHasLast && y == nLastRow)
            continue;
        bHasLast = true;
        nLastRow = y;
        entries.push_back({tickOf(x), ClampDrawnTempo(scale.TempoAt(y))});
    }
    return entries;
}

void CEraseStroke::Begin(int nClientWidth)
{
    m_nLeftmost = nClientWidth;
    m_nRightmost = 0;
    m_bHasLast = false;
}

CRect CEraseStroke::AddPoint(int x, int y, int nClientHeight)
{
    x = std::max(x, 0);
    m_nLeftmost = std::min(m_nLeftmost, x);
    m_nRightmost = std::max(m_nRightmost, x);
    const int nLastX = m_bHasLast ? m_nLastX : x;
    m_nLastX = x;
    m_bHasLast = true;
    return CRect(std::min(nLastX, x), std::max(y, 0), std::max(nLastX, x), nClientHeight);
}

void ExtendTickRange(int nClick, int& nLow, int& nHigh)
{
    // On the range 100..200 a click at 130 moves the low end, and one at 150, equally far from
    // both, moves the high end.
    if (nClick > nHigh)
        nHigh = nClick;
    else if (nClick < nLow)
        nLow = nClick;
    else if (nClick - nLow < nHigh - nClick)
        nLow = nClick;
    else
        nHigh = nClick;
}
