#pragma once
// The windowless half of the tool host that the two time-and-rows panes of the track view share
// (the clips pane and the bus pane): a drag rectangle in time and rows (the lasso, the outline
// of dragged clips), its snapping outward to the ruler's grid, its conversion to pixels, the
// drop outline of a dragged block, and the tolerances within which the last item of an
// envelope shape counts as lying at a new node. Rows belong to the strips pane that each pane
// shows beside it, so the conversions between rows, strip positions and pixels are supplied by
// the panes; the ruler is reached through IToolRuler so that all of this is tested without
// windows.
// Thread: user-interface thread. Borrows the ruler; owns nothing.
#include <vector>

#include "platform/base/Types.h"

class CSeq;
class CSnapGrid;

// A rectangle in time and rows. The lasso keeps pane y values in nTop and nBottom, the drag
// rectangle its first and last row; times are uticks.
struct CTimeTrackRect
{
    LONGLONG nStart = 0;
    LONGLONG nEnd = 0;
    int nTop = 0;
    int nBottom = 0;
};

// Orders the times and the rows (or y values) so that start and top come first.
void NormalizeTimeTrackRect(CTimeTrackRect& rect);
// A song time in uticks as the song's sample position; 0 without a song.
LONGLONG SongUTicksToSamples(CSeq* pSeq, LONGLONG nUTicks);

// The time ruler as the panes convert through it: spans of time from a pane's left edge to
// pixels and back, and its snap grid.
struct IToolRuler
{
    // Truncated toward zero and limited to the 16-bit range drawing takes.
    virtual int TimeToPixel(LONGLONG nUTicks) const = 0;
    virtual LONGLONG PixelToTime(LONGLONG nPixels) const = 0;
    // Whole ticks to pixels, round(zoom x ticks / 960) and at most 32767, and back, rounded.
    virtual int TicksToPixels(int nTicks) const = 0;
    virtual int WidthToTicks(int nPixels) const = 0;
    virtual CSnapGrid& GetSnapGrid() = 0;

protected:
    ~IToolRuler() = default;
};

// A block of clips being dragged: its times, the row offset of the row grabbed within the
// block, its row count and the time between the block's start and the grab point.
struct CDragSpan
{
    LONGLONG nStart = 0;
    LONGLONG nEnd = 0;
    int nRowOffset = 0;
    int nRowCount = 0;
    LONGLONG nGrabOffset = 0;
};

// What the tool host reads of one item of an envelope shape's item list.
struct CShapeItemPoint
{
    static constexpr int kSegmentEnd = 3;
    int nType = 0;
    LONGLONG nSamples = 0;
    double dValue = 0.0;
};

class CToolView
{
public:
    // Rows past the visible strips are drawn this high when a drag reaches beyond them.
    static constexpr int kRowHeightBeyondStrips = 18;
    // A lasso that starts left of the pane is drawn from this far left of it.
    static constexpr int kLeftOutside = -10;
    static constexpr LONGLONG kNodeToleranceSamples = 20000;
    static constexpr double kNodeToleranceValue = 0.1;

    CToolView() = default;
    virtual ~CToolView() = default;
    CToolView(const CToolView&) = delete;
    CToolView& operator=(const CToolView&) = delete;

    // The row conversions the pane supplies. GetRowRect answers the row's rectangle in pane
    // pixels (left and right the pane's); rows past the strips give an empty rectangle.
    virtual RECT GetRowRect(int nRow) const = 0;
    virtual int StripPosOfRow(int nRow) const = 0;
    virtual int RowOfStripPos(int nPos) const = 0;
    virtual int GetVisibleStripCount() const = 0;

    // Orders the rectangle and grows it outward to grid points. In: absolute times; out: times
    // relative to the time origin, rows kept inside the pane's rows.
    virtual void SnapDragRect(CTimeTrackRect& rect);

    // The pixels of a drag rectangle whose times are relative to the time origin, normalised.
    RECT DragRectToPixels(const CTimeTrackRect& rect) const;
    // The outline of a dragged block dropped with the mouse at x over nRow (times absolute).
    CTimeTrackRect DropRectAt(int x, int nRow, const CDragSpan& span) const;
    // Whether the last item is a segment end within the node tolerances of the time and value.
    static bool IsNearLastNode(const std::vector<CShapeItemPoint>& items, LONGLONG nSamples, double dValue);

    // The grid step in force at a time, in uticks; 0 without a ruler or with snapping off.
    LONGLONG GetStepAt(LONGLONG nUTicks) const;

    IToolRuler* GetRuler() const { return m_pRuler; }
    void SetRuler(IToolRuler* pRuler) { m_pRuler = pRuler; }
    LONGLONG GetTimeOrigin() const { return m_nOrigin; }
    void SetTimeOrigin(LONGLONG nUTicks) { m_nOrigin = nUTicks; }
    const RECT& GetPaneRect() const { return m_rcPane; }
    void SetPaneRect(const RECT& rc) { m_rcPane = rc; }
    bool IsDragFeedbackOn() const { return m_bDragFeedback; }
    void SetDragFeedback(bool bOn) { m_bDragFeedback = bOn; }
    CTimeTrackRect& GetDragRect() { return m_dragRect; }

    // The ruler's conversions, 0 without a ruler.
    int TimeToPixel(LONGLONG nUTicks) const { return m_pRuler ? m_pRuler->TimeToPixel(nUTicks) : 0; }
    LONGLONG PixelToTime(LONGLONG nPixels) const { return m_pRuler ? m_pRuler->PixelToTime(nPixels) : 0; }
    int PaneWidth() const { return static_cast<int>(m_rcPane.right - m_rcPane.left); }
    int PaneHeight() const { return static_cast<int>(m_rcPane.bottom - m_rcPane.top); }

protected:
    // Orders the rectangle, keeps its start at or after time zero and, with bSnap, grows it
    // outward to grid points: each end moves half the grid step out, then to the nearest
    // point. Times stay absolute.
    void OrderAndSnapOutward(CTimeTrackRect& rect, bool bSnap) const;
    // The top of a row, counted on past the last visible strip at kRowHeightBeyondStrips.
    int RowTopOrBeyond(int nRow) const;

private:
    LONGLONG m_nOrigin = 0;      // uticks at the pane's left edge
    RECT m_rcPane;
    IToolRuler* m_pRuler = nullptr;   // borrowed
    bool m_bDragFeedback = false;
    CTimeTrackRect m_dragRect;
};
