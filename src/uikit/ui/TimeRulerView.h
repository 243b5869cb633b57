#pragma once
// The time ruler pane of the piano roll and the tempo view: two text lines over the right-hand
// column of its host's splitter. It owns the host's horizontal geometry (left-edge time, zoom
// in pixels per quarter note, zoom history), shows markers, loop and punch points, measure
// numbers, the time selection and the now line, and lets the user select a range, move the
// now time and edit markers, loop and punch points (markers undoably). Times are whole ticks.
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

class CTimeRulerView : public CView
{
public:
    CTimeRulerView();
    static CView* CreateObject() { return new CTimeRulerView; }

    int TicksToWidth(int nTicks) const { return m_scale.TicksToWidth(nTicks); }
    int WidthToTicks(int nPixels) const { return m_scale.WidthToTicks(nPixels); }
    // Returns z; nothing changes when z is out of 1..maximum or the zoom already.
    int SetZoom(int z);
    // 0, nothing changed, for an empty range or one the zoom limits refuse.
    int ZoomToRange(int nFrom, int nThru);
    void CenterOnTime(int nTicks);
    void ZoomBack();
    void ScrollTo(int nTicks);
    // code: SB_ code in the low byte. Returns whether the start changes.
    BOOL ComputeHorzScroll(UINT nCode, int nPos, BOOL bApply, int& nStart) const;
    // The snap dialog with the ruler's move mode; on OK snapping is switched on.
    BOOL EditSnap(const POINT* pScreen);
    void InvalidateBands();
    void UpdateScrollBar();

    int GetStart() const { return m_nStart; }
    int GetNow() const { return m_nNow; }
    int GetZoom() const { return m_scale.nZoom; }
    int GetMaxZoom() const { return m_nMaxZoom; }
    // The piano roll raises it to 400 when it creates its panes.
    void SetMaxZoom(int nMaximum) { m_nMaxZoom = nMaximum; }
    int* GetMoveMode() { return &m_bMoveMode; }
    CSnapGrid& GetSnapGrid() { return m_snapGrid; }
    int GetDragMode() const { return m_drag.GetMode(); }
    // The text line height the bands use.
    int GetLineHeight() const;

    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

private:
    CBaseDocument* GetBaseDocument() const;
    CSeq* GetSeq() const;
    CTrkEvtSelection* GetSelection() const;
    int ClientWidth() const;
    int VisibleTicks() const { return WidthToTicks(ClientWidth()); }
    int XOf(int nTicks) const { return m_scale.XOf(nTicks, m_nStart); }
    int TimeAt(int nX) const { return m_scale.TimeAt(nX, m_nStart); }
    int SnapTicks(int nTicks) { return m_snapGrid.SnapTicks(nTicks); }
    // The markers, loop and punch points in ticks.
    CRulerPoints GetPoints() const;
    CRulerHit HitTest(CPoint point) const;
    // The splitter scrolls the ruler's row and column so that nTicks is at the left edge.
    void ScrollSplitterTo(int nTicks);
    void SetHorzScrollPos(int nPos);

    void DrawNowLine(CDC* pDC, int nTicks);
    void DrawDragLine(CDC* pDC, int nX);
    void DrawRangeFeedback(CDC* pDC);
    void InvertBand(CDC* pDC, int nFromX, int nThruX);
    void DrawPointFlag(CDC* pDC, int x, COLORREF cr, bool bRightward, const CRect& rcClip);
    void DrawMeasureBand(CDC* pDC, const CRect& rcClip);
    void SelectionTicks(int& nFrom, int& nThru) const;
    void RepaintSelectionChange(const void* pHint);
    void OnNowTime(int nNow);

    void SelectHostTracks(CTrkEvtSelection* pSelection);
    void SetSelectionRange(int nFrom, int nThru, bool bSelectTracks);
    void SelectBetweenMarkers(int nTicks);
    void AddMarkerAt(int nTicks);
    void MoveMarkerTo(int nIndex, int nTicks);
    void MoveLoopPoint(int nTicks);
    void MovePunchPoint(int nTicks);
    void ReleaseDrag();
    void AutoScroll(int x);

    CSnapGrid m_snapGrid{FALSE, FALSE};
    int m_nStart = 0;
    int m_nNow = 0;
    int m_bMoveMode = 1;
    int m_nLineFactor = 1;
    float m_fFollowBack = 0.1f;
    float m_fPageMargin = 0.1f;
    CTickRulerScale m_scale;
    int m_nMaxZoom = 100;
    CZoomHistory<int, int> m_history;
    CRulerDrag m_drag;
};
