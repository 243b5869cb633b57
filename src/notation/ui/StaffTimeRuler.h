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

    explicit CStaffTimeRulerWnd(CStaffView& view) : m_view(view) {}
    BOOL CreateRuler(CWnd* pFrame, UINT nID);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

    // The flags the view's cancel passes to the button-up: 0xFFFE cancels the gesture.
    static constexpr UINT kCancelFlags = 0xFFFE;
    void EndGesture(UINT nFlags, CPoint point);

    // The index of the marker whose flag lies under client x (from its x to 2w right of it), -1
    // for none.
    int MarkerAt(int x) const;
    int GetMarkerStripHeight() const;
    // The loop's (when it is on) and the punch range's (when punch is on) handle under client
    // x: the start from its x to 2w right of it (loop) or within w (punch), the end within w.
    EHandle LoopHandleAt(int x) const;
    EHandle PunchHandleAt(int x) const;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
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
};
