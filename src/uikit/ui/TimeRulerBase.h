#pragma once
// What the two time rulers share as windows: the marker band with its markers, loop and punch
// points, range selection in the measure band, the now line, the drag modes with their drag
// line and range feedback, marker, loop and punch edits (markers undoably), automatic
// scrolling during drags, the keys, the cursors and the context menus. Each ruler supplies its unit (ticks or uticks), its
// conversions, its scrolling and its time scale; times here are in that unit.
// Thread: user-interface thread. Borrows its document through the view framework.
#include <vector>

#include "platform/ui/CView.h"
#include "uikit/SnapGrid.h"
#include "uikit/TimeRulerModel.h"

class CBaseDocument;
class CSeq;
class CTrkEvtSelection;

// The host splitter's horizontal zoom fader, which the ruler keeps at its zoom.
constexpr UINT kRulerZoomFaderId = 33125;
constexpr UINT ID_RULER_ZOOM_IN = 32940;
constexpr UINT ID_RULER_ZOOM_OUT = 32941;
constexpr UINT ID_RULER_SNAP = 32816;

// Tracks the first pop-up of menu nMenuId at a client point of a ruler, pruned of the commands
// the program never offers and brought up to date along the ruler's route; the ruler's own
// commands go to the ruler, the others to the main window.
void TrackTimeRulerMenu(CWnd& ruler, UINT nMenuId, CPoint point);

class CTimeRulerBase : public CView
{
public:
    explicit CTimeRulerBase(BOOL bOfferSnapRows);

    // The snap dialog with the ruler's move mode; on OK snapping is switched on.
    BOOL EditSnap(const POINT* pScreen);
    void InvalidateBands();
    virtual void UpdateScrollBar() = 0;

    int* GetMoveMode() { return &m_bMoveMode; }
    CSnapGrid& GetSnapGrid() { return m_snapGrid; }
    int GetDragMode() const { return m_drag.GetMode(); }
    // The text line height the bands use.
    int GetLineHeight() const;

    // The document's hints (the object in brackets): 1 and 2 (markers, tempo map) re-sort the
    // markers and repaint; 3, 4 and 23 to 26 update the scroll bar and repaint; 12 (the two
    // selection snapshots) repaints the changed band; 13 (the now tick) moves the now line;
    // 14, 18 and 19 update the scroll bar; 15 repaints; 0 and codes above 29 do both.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    // Hint 13 with the now time in ticks.
    virtual void OnNowHint(intptr_t nTicks) = 0;
    // Hints 1 and 2, before the repaint.
    virtual void OnTimeMapsChanged() {}
    // Whether a now time outside the view scrolls it there (Scroll Lock aside).
    virtual bool FollowsNowTime() const { return true; }
    // The ruler's unit.
    virtual int XOf(LONGLONG nTime) const = 0;
    virtual LONGLONG TimeAt(int nX) const = 0;
    // The time the client width spans.
    virtual LONGLONG VisibleTime() const = 0;
    virtual LONGLONG SnapTime(LONGLONG nTime) = 0;
    virtual LONGLONG ToUTicks(LONGLONG nTime) const = 0;
    virtual LONGLONG FromUTicks(LONGLONG nUTicks) const = 0;
    // The splitter scrolls the ruler's row and column so that the time is at the left edge.
    virtual void ScrollSplitterTo(LONGLONG nTime) = 0;
    // The time one automatic scroll step moves by.
    virtual LONGLONG AutoScrollLine() const = 0;
    // A click in the measure band (not while recording).
    virtual void MoveNowTo(LONGLONG nTime) = 0;
    // The x of the now line at a time (an inverted one-pixel line).
    virtual int NowLineX(LONGLONG nTime) const { return XOf(nTime); }

    CBaseDocument* GetBaseDocument() const;
    CSeq* GetSeq() const;
    CTrkEvtSelection* GetSelection() const;
    int ClientWidth() const;
    // The selection's range in the ruler's unit.
    void SelectionTimes(LONGLONG& nFrom, LONGLONG& nThru) const;
    CRulerPoints GetPoints() const;

    // Drawing that both rulers do the same way.
    void DrawNowLine(CDC* pDC, LONGLONG nTime);
    void DrawDragLine(CDC* pDC, int nX);
    void InvertBand(CDC* pDC, int nFromX, int nThruX);
    // Markers, loop and punch points over the clip box; labels on crLabelBack. With bEdges
    // each flag gets the button-shadow edge of the track view's ruler, and a marker is drawn
    // only while its x lies inside the 16-bit range.
    void DrawPoints(CDC* pDC, const CRect& rcClip, COLORREF crLabelBack, bool bEdges);
    // Labelled measure cells in the measure band, their frames limited to nMinX..nMaxX.
    void DrawMeasureCells(CDC* pDC, const std::vector<CMeasureCell>& cells, int nMinX, int nMaxX);
    // The selection band, unless a range is being selected with the mouse captured.
    void DrawSelection(CDC* pDC, int nClientWidth);
    // Hint 12: repaints the band parts of the old and new ranges outside their intersection.
    void RepaintSelectionChange(const void* pHint);
    // Hint 13: the now line follows, the view scrolls when it leaves the visible range.
    void OnNowTime(LONGLONG nNow);
    // Measure-band press with Ctrl or Shift, and the end of a range drag: select through the
    // host.
    void SetSelectionRange(LONGLONG nFrom, LONGLONG nThru, bool bSelectTracks);

    // The scroll bar the view scrolls with (the splitter's shared one, else its own), in
    // ticks: the position, widening the range when it ends before it; the range and position.
    void SetHorzScrollPos(int nPos);
    void SetHorzScrollRange(int nMax, int nPos);
    // Scrolls the ruler's row and column through the splitter to the tick (the ruler alone
    // without one).
    void ScrollSplitterToTicks(int nTicks);
    // The host's zoom fader shows the zoom; the panes of the splitter's column 1 and the
    // ruler are invalidated.
    void ShowZoomOnFader(float fZoom);
    void InvalidateColumnPanes();

    BOOL OnEraseBkgnd(CDC* pDC) override;
    // The scroll message calls OnScroll with the bar's position (its track position while the
    // thumb is dragged).
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    // The context menu opens on the right button's release: on a marker, the marker dialog
    // edits it; elsewhere, unless a drag holds the mouse, ShowContextMenu.
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    // The menu away from markers, at a client point: the ruler's menu of the main window's
    // commands.
    virtual void ShowContextMenu(CPoint point);
    // TrackTimeRulerMenu on this ruler.
    void TrackRulerMenu(UINT nMenuId, CPoint point);

    CSnapGrid m_snapGrid;
    LONGLONG m_nStart = 0;
    LONGLONG m_nNow = 0;
    int m_bMoveMode = 1;
    int m_nLineFactor = 1;
    float m_fFollowBack = 0.1f;
    float m_fPageMargin = 0.1f;
    CRulerDrag m_drag;

private:
    CRulerHit HitTest(CPoint point) const;
    void DrawRangeFeedback(CDC* pDC);
    void DrawPointFlag(CDC* pDC, int x, COLORREF cr, bool bRightward, const CRect& rcClip, bool bEdge);
    void SelectHostTracks(CTrkEvtSelection* pSelection);
    void SelectBetweenMarkers(LONGLONG nTime);
    void AddMarkerAt(LONGLONG nTime);
    void MoveMarkerTo(int nIndex, LONGLONG nTime);
    void MoveLoopPoint(LONGLONG nTime);
    void MovePunchPoint(LONGLONG nTime);
    void ReleaseDrag();
    void AutoScroll(int x);
    // The index of the marker at or before a time of the ruler.
    int MarkerIndexAt(LONGLONG nTime) const;
    void EditMarkerAt(LONGLONG nTime);
    void ShowCtrlCursor(bool bCtrl);
    // The cursor of a pressed or dragged marker: the copy cursor with Ctrl or for a new marker.
    HCURSOR MarkerDragCursor(bool bCtrl) const;

    HCURSOR m_hTabletop;
    HCURSOR m_hMarkerDrag;
    HCURSOR m_hMarkerCopy;
    HCURSOR m_hMarkerMove;
};
