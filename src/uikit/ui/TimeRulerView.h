#pragma once
// The time ruler pane of the piano roll and the tempo view: two text lines over the right-hand
// column of its host's splitter. It owns the host's horizontal geometry (left-edge time, zoom
// in pixels per quarter note, zoom history); the other panes convert and scroll through it.
// Times are whole ticks; the bands and edits are the shared ruler's (TimeRulerBase.h).
// Thread: user-interface thread. Borrows its document through the view framework.
#include "uikit/ui/TimeRulerBase.h"

class CTimeRulerView : public CTimeRulerBase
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
    void UpdateScrollBar() override;

    int GetStart() const { return static_cast<int>(m_nStart); }
    int GetNow() const { return static_cast<int>(m_nNow); }
    int GetZoom() const { return m_scale.nZoom; }
    int GetMaxZoom() const { return m_nMaxZoom; }
    // The piano roll raises it to 400 when it creates its panes.
    void SetMaxZoom(int nMaximum) { m_nMaxZoom = nMaximum; }

    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    void OnInitialUpdate() override;

protected:
    void OnDraw(CDC* pDC) override;

    int XOf(LONGLONG nTime) const override { return m_scale.XOf(static_cast<int>(nTime), GetStart()); }
    LONGLONG TimeAt(int nX) const override { return m_scale.TimeAt(nX, GetStart()); }
    LONGLONG VisibleTime() const override { return VisibleTicks(); }
    LONGLONG SnapTime(LONGLONG nTime) override;
    LONGLONG ToUTicks(LONGLONG nTime) const override;
    LONGLONG FromUTicks(LONGLONG nUTicks) const override;
    void ScrollSplitterTo(LONGLONG nTime) override;
    LONGLONG AutoScrollLine() const override;
    void MoveNowTo(LONGLONG nTime) override;
    void OnNowHint(intptr_t nTicks) override;

private:
    int VisibleTicks() const { return WidthToTicks(ClientWidth()); }
    // The furthest start, where the scroll bar ends: the song's end and a page after it.
    LONGLONG ScrollLimit() const;
    void DrawMeasureBand(CDC* pDC, const CRect& rcClip);

    CTickRulerScale m_scale;
    int m_nMaxZoom = 100;
    CZoomHistory<int, int> m_history;
};
