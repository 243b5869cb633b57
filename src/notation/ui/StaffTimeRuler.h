#pragma once
// The band above the staff view: the markers, the loop and punch ranges, the measure numbers
// and beat ticks of the measures the view has laid out, and the time selection. Every x goes
// through the view's time conversions, so the band always matches the staves below it. With the
// mouse it moves the now time, selects a time range over all shown tracks, and adds, moves,
// copies and deletes markers (each an undoable marker action). It sits at the top of its
// frame's client area like a control bar.
// Thread: user-interface thread. Created by the staff frame after its bars; borrows the view.
#include "platform/ui/CControlBar.h"

class CSeq;
class CStaffView;

class CStaffTimeRulerWnd : public CControlBar
{
public:
    // Drag modes: range drag (or none), a marker, a loop handle or a punch handle pressed
    // (odd) or dragged (even).
    enum EMode
    {
        kModeRange = 0,
        kModeMarkerPressed = 1,
        kModeMarkerDragged = 2,
        kModeLoopPressed = 3,
        kModeLoopDragged = 4,
        kModePunchPressed = 5,
        kModePunchDragged = 6,
    };
    // The handle of a loop or punch range under the press.
    enum EHandle { kHandleNone = 0, kHandleStart = 1, kHandleEnd = 2 };

    explicit CStaffTimeRulerWnd(CStaffView& view);
    BOOL CreateRuler(CWnd* pFrame, UINT nID);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

    // The flags the view's cancel passes to the button-up: 0xFFFE cancels the gesture.
    static constexpr UINT kCancelFlags = 0xFFFE;
    void EndGesture(UINT nFlags, CPoint point);

    // The index of the marker whose flag lies under client x (from its x to 2w right of it), -1
    // for none. Flags and handles are hit only inside the usable width, where they are drawn.
    int MarkerAt(int x) const;
    int GetMarkerStripHeight() const;
    // The loop's (when it is on) and the punch range's (when punch is on) handle under client
    // x: the start from its x to 2w right of it (loop) or within w (punch), the end within w.
    EHandle LoopHandleAt(int x) const;
    EHandle PunchHandleAt(int x) const;
    bool IsInUsableWidth(int x) const;
    // Whether a drag line is shown over the view (a marker or handle being dragged), and the
    // view's client x of it.
    bool IsDragLineShown() const { return m_bDragLine; }
    int GetDragLineX() const { return m_xDragLine; }
    // Where the ruler's x ends: a scroll bar's and a frame border's width before the right edge.
    int GetUsableWidth() const;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // On a marker flag: the marker dialog edits it (one undo step on OK).
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    // On a marker, its dialog (unless the press opened it already); elsewhere the ruler menu of
    // the main window's commands.
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    // The ruler chooses its cursor as the mouse moves.
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    // WM_CANCELMODE ends a gesture as a cancel.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CSeq* GetSeq() const;
    // The client x of a tick (clamped to the view's measures) and the tick of a client x.
    int TimeToX(int nTick) const;
    int XToTime(int x, bool bSnap) const;
    void DrawMarkers(CDC& dc, const CRect& rc);
    void DrawMeasures(CDC& dc, const CRect& rc);
    // The strip at the bottom inverted between two times: drawn twice it is gone.
    void InvertSelection(CDC& dc, int nFrom, int nThru);
    void SelectionTimes(int& nFrom, int& nThru) const;
    // Every shown track selected over [nFrom, nThru], the change told.
    void SelectRange(int nFrom, int nThru);
    // A click on the empty strip: the region between the markers around nTick (or the whole
    // song), narrowed to a loop or punch range around it; without markers only such a range is
    // selected, else a beep.
    void SelectRegion(int nTick);
    // A new marker at nTick, a copy of marker nFrom when given: named at once while playing,
    // else through the marker dialog (nothing when it is cancelled).
    void AddMarker(int nTick, int nFrom);
    void SetNowTime(int nTick);
    void DrawRangeTriangles(CDC& dc, int nStart, int nEnd, COLORREF cr);
    // The marker dialog on a copy of marker nMarker; on OK the copy replaces it.
    void EditMarker(int nMarker);
    // Hover: the position field shows the time, the cursor what a press would grab.
    void ShowHover(CPoint point);
    // The cursor of a pressed or dragged marker: the copy cursor with Ctrl or for a new marker.
    HCURSOR MarkerDragCursor(bool bCtrl) const;
    void ShowCtrlCursor(bool bCtrl);
    // Outside the ruler the view scrolls one beat that way, the press x following the scroll;
    // true when it scrolled. x is clamped into the ruler.
    bool AutoScroll(int& x);
    // The line inverted over the view's height at ruler x (at the snapped time's x with snap
    // on), and inverted back.
    void DrawDragLine(int x);
    void EraseDragLine();
    void InvertViewLine(int xView);
    // The pointer kept to the ruler's height while a range is dragged; freed at the end.
    void ConfineCursor();
    void FreeCursor();
    // A handle dropped at nDrop: the loop's points stored (under the edit guard when the song
    // holds audio), the punch points; every view told.
    void DropLoopHandle(EHandle nHandle, int nDrop);
    void DropPunchHandle(EHandle nHandle, int nDrop);

    CStaffView& m_view;
    int m_nAnchorTime = 0;
    int m_nDragTime = 0;
    bool m_bRangeDrag = false;
    int m_xPress = 0;
    int m_nMode = kModeRange;
    int m_nMarker = -1;            // the marker under the press
    EHandle m_nHandle = kHandleNone;
    bool m_bCaptured = false;
    bool m_bConfined = false;
    bool m_bDragLine = false;
    int m_xDragLine = 0;           // view client x of the drag line shown
    bool m_bPressEditedMarker = false;
    HCURSOR m_hTabletop;
    HCURSOR m_hMarkerDrag;
    HCURSOR m_hMarkerCopy;
    HCURSOR m_hMarkerMove;
};
