#pragma once
// What the tempo view's drawing tools compute from a gesture without a window: the free-draw
// stroke's column cells and the tempo changes they make, the line tool's interpolated changes
// and the lowest row a drawing reaches. The tools collect the gesture on screen and apply the
// changes to a working copy of the tempo map in one undo step.
// Thread: user-interface thread. Values only.
#include <functional>
#include <vector>

#include "platform/base/CRect.h"

class CTempoVertScale;

// One tempo change a gesture makes.
struct CDrawnTempo
{
    int nTick = 0;
    int nTempo = 0;
    bool operator==(const CDrawnTempo&) const = default;
};

// The tick of a pane column (start + the ruler's width in ticks), and a tick's snapped place.
using TempoColumnTicks = std::function<int(int nColumn)>;
using TempoTickSnap = std::function<int(int nTick)>;

// Drawn tempos are kept within 8.00..250.00.
int ClampDrawnTempo(int nTempo);
// The lowest row the drawing tools reach: the zero-tempo row or the pane's bottom, whichever
// is higher on screen.
int TempoDrawLowestRow(int nZoom, int nClientHeight);

// A free-draw stroke: one cell per pane column, 0 for none, else the row + 1.
class CFreeDrawStroke
{
public:
    // Clears the cells for a pane nWidth pixels wide; false when memory fails.
    bool Begin(int nWidth, int nLowestRow);
    // Clamps the point into the pane, stores it and widens the columns touched; returns the
    // rectangle to paint from the last point's column down to the lowest row.
    CRect AddPoint(int x, int y);
    bool HasRange() const { return m_nRightmost >= m_nLeftmost; }
    int Leftmost() const { return m_nLeftmost; }
    int Rightmost() const { return m_nRightmost; }
    // One change at the first column of every run of equal cells; ticks through snap when
    // given (a later column snapped onto the same tick replaces the earlier one when added).
    std::vector<CDrawnTempo> Entries(const TempoColumnTicks& tickOf, const CTempoVertScale& scale,
                                     const TempoTickSnap& snap) const;

private:
    std::vector<int> m_cells;
    int m_nLowestRow = 0;
    int m_nLeftmost = 0;
    int m_nRightmost = -1;
    int m_nLastX = 0;
    bool m_bHasLast = false;
};

// An erase drag: the columns it touched. Columns left of the pane count as 0; there is no
// right limit, so a drag past the right edge reaches later times.
class CEraseStroke
{
public:
    void Begin(int nClientWidth);
    // Widens the columns touched; returns the rectangle to paint from the last column down to
    // the pane's bottom.
    CRect AddPoint(int x, int y, int nClientHeight);
    bool HasRange() const { return m_nRightmost >= m_nLeftmost; }
    int Leftmost() const { return m_nLeftmost; }
    int Rightmost() const { return m_nRightmost; }

private:
    int m_nLeftmost = 0;
    int m_nRightmost = -1;
    int m_nLastX = 0;
    bool m_bHasLast = false;
};

// The select tool's Shift or Ctrl click at nClick on the range [nLow, nHigh]: right of it the
// range grows to the click, left of it likewise, inside it the nearer end (the high end when
// both are as near) moves to the click.
void ExtendTickRange(int nClick, int& nLow, int& nHigh);

// The line tool's changes for a line from the press point (x0, y0) to the clamped end point
// (x1, y1): rows interpolated from the press point in integers, truncated; a change at every
// column whose row differs from the column before. The line does not snap.
std::vector<CDrawnTempo> LineDrawEntries(CPoint ptStart, CPoint ptEnd, const TempoColumnTicks& tickOf,
                                         const CTempoVertScale& scale);
