#pragma once
// The arithmetic of dragging clips out of and onto the clips pane, without windows: what the
// drag start takes from the selection and the press (the block's origin, rows, grips and the
// offset between its start and the grid), the row and snapped time under the pointer during a
// drag (rows below the last track counted on in steps of CToolView::kRowHeightBeyondStrips),
// the drop feedback's rectangle and the time and row offsets of a drop on the pane the drag
// started in. The window (trackview/ui/ClipsViewDragDrop.h) draws and runs the commands.
// Thread: user-interface thread. Borrows the pane; its ruler answers the conversions and the
// snap grid.
#include "platform/base/Types.h"
#include "trackview/ToolView.h"

class CClipsPaneModel;

class CClipsDrag
{
public:
    // The feedback time when none is drawn (all bits set), and the row.
    static constexpr LONGLONG kNoTime = -1;
    static constexpr int kNoRow = -1;

    // What a pane in the same process copies from the pane a drag started in.
    struct CGeometry
    {
        int nWidth = 0;            // pixels from the block's start to its end
        int nRowCount = 0;         // rows the block spans
        int xGrip = 0;             // press x less the x of the block's start
        int yGrip = 0;             // press y less the top of its first row
        int nSnapOffset = 0;       // pixels between the block's start and its grid point
        // The drag record: the block's times (its start the drag's origin), the pressed row's
        // strip position less the first's, the strip positions' difference and the press
        // time less the start.
        CDragSpan span;
        int nFirstStripPos = 0;
        LONGLONG nExtraOffset = 0;
    };

    explicit CClipsDrag(CClipsPaneModel& pane) : m_pane(pane) {}

    // The drag start: the selection's from and thru, the rows of its first and last selected
    // clip and the press point. bKeepSnapOffset: the block keeps its distance from the grid
    // (the ruler moves by steps, snapping is on and Shift is up). The feedback becomes unset.
    void Begin(LONGLONG nFrom, LONGLONG nThru, int nFirstRow, int nLastRow, int x, int y, bool bKeepSnapOffset);
    const CGeometry& GetGeometry() const { return m_geometry; }
    void SetGeometry(const CGeometry& geometry) { m_geometry = geometry; }
    // Data that came from no clips pane: no block, nothing of an earlier drag.
    void ClearGeometry();

    // The row under y; below the last track one more row for every kRowHeightBeyondStrips.
    int RowAt(int y) const;
    // The time the block's start takes with the pointer at x: the time at x less the grip,
    // not before 0, snapped.
    LONGLONG StartTimeAt(int x) const;
    // The feedback's rectangle for a start time and a row, times relative to the time origin.
    CTimeTrackRect FeedbackRect(LONGLONG nTime, int nRow) const;
    // A drop on the pane the drag started in, at a start time and a row: how far the block
    // moves in time (the selection's from never before 0) and in strip positions. nMoveMode
    // is the ruler's: 1 moves the block's start onto the grid. False when it stays where it is.
    bool OwnDropOffsets(LONGLONG nTime, int nRow, LONGLONG nSelectionFrom, int nMoveMode, LONGLONG& dt,
                        int& nRows) const;

    // The drop feedback drawn last, and whether the data over the pane can be dropped.
    LONGLONG nFeedbackTime = kNoTime;
    int nFeedbackRow = kNoRow;
    DWORD dwFeedbackShown = 0;   // 0, or the effect whose feedback is drawn
    bool bAcceptable = false;

private:
    CClipsPaneModel& m_pane;
    CGeometry m_geometry;
};
