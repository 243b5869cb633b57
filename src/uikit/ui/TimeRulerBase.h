#pragma once
// What the two time rulers share as windows: the marker band with its markers, loop and punch
// points, range selection in the measure band, the now line, the drag modes with their drag
// line and range feedback, marker, loop and punch edits (markers undoably), automatic
// scrolling during drags and the keys. Each ruler supplies its unit (ticks or uticks), its
// conversions, its scrolling and its time scale; times here are in that unit.
// Thread: user-interface thread. Borrows its document through the view framework.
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

protected:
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
    // The selection band, unless a range is being selected with the mouse captured.
    void DrawSelection(CDC* pDC, int nClientWidth);
    // Hint 12: repaints the band parts of the old and new ranges outside their intersection.
    void RepaintSelectionChange(const void* pHint);
    // Hint 13: the now line follows, the view scrolls when it leaves the visible range.
    void OnNowTime(LONGLONG nNow);
    // Measure-band press with Ctrl or Shift, and the end of a range drag: select through the
    // host.
    void SetSelectionRange(LONGLONG nFrom, LONGLONG nThru, bool bSelectTracks);

    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnCaptureChanged(CWnd* pWnd) override;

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
};
