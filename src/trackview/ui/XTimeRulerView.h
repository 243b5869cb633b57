#pragma once
// The time ruler of the track view. It behaves as the piano roll's ruler, but keeps its times
// as 64-bit uticks so that it can zoom down to single samples (a float zoom of 1 to 3,200,000
// pixels per quarter note), shows the time as measures, samples or SMPTE, converts the times
// of the clips pane and its tools to pixels and back, hands presses to the scrub tool, and
// can move the now time with a left or right click.
// Thread: user-interface thread. Borrows its document through the view framework; the scrub
// hook belongs to the clips pane.
#include <vector>

#include "trackview/ToolView.h"
#include "uikit/ui/TimeRulerBase.h"
#include "uikit/ui/TrackViewQuery.h"   // the ruler format commands

class CXTimeRulerView : public CTimeRulerBase, public IToolRuler
{
public:
    enum EFormat
    {
        kFormatMeasures = 0,
        kFormatSamples = 1,
        kFormatSmpte = 2,
    };
    // The clips pane's scrub tool, given the ruler's presses while it is switched on.
    class IScrubHook
    {
    public:
        virtual bool IsScrubToolOn() = 0;
        virtual bool IsScrubbing() = 0;
        virtual void OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint point) = 0;
        virtual void OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint point) = 0;
        virtual void OnLButtonUp(CWnd* pWnd, UINT nFlags, CPoint point) = 0;
        // Ends the scrub without moving the now time.
        virtual void OnCancelMode(CWnd* pWnd) = 0;

    protected:
        ~IScrubHook() = default;
    };
    // Whether a pane of the frame tracks a press of its own. While it does, the ruler leaves the
    // view where it is when the now time runs out of it, so that the pane's feedback of the
    // press (drawn by inverting pixels) does not move under the pointer; the next now time
    // after the press scrolls the view as usual.
    enum ETrackingMode
    {
        kTrackingIdle = 1,
        kTrackingPanePress = 7,
    };
    // The frame's status bar shows the time under the pointer.
    using StatusTimeFn = void (*)(CXTimeRulerView* pRuler, LONGLONG nUTicks);

    CXTimeRulerView();
    static CView* CreateObject() { return new CXTimeRulerView; }

    // Conversions (uticks, pixels).
    int TimeToPixel(LONGLONG nUTicks) const override { return m_scale.TimeToPixel(nUTicks); }
    int TimeToPixelRounded(LONGLONG nUTicks) const { return m_scale.TimeToPixelRounded(nUTicks); }
    LONGLONG TimeToPixel64(LONGLONG nUTicks) const { return m_scale.TimeToPixel64(nUTicks); }
    LONGLONG PixelToTime(LONGLONG nPixels) const override { return m_scale.PixelToTime(nPixels); }
    int TicksToPixels(int nTicks) const override { return m_scale.TicksToPixels(nTicks); }
    int WidthToTicks(int nPixels) const override { return m_scale.WidthToTicks(nPixels); }
    CSnapGrid& GetSnapGrid() override { return CTimeRulerBase::GetSnapGrid(); }
    float GetSamplesPerPixel(LONGLONG nUTicks) const;
    // The time moved to the nearest sample of the song.
    LONGLONG RoundToSample(LONGLONG nUTicks) const;

    void SetZoom(float z);
    void ZoomToRange(LONGLONG nFrom, LONGLONG nThru);
    void CenterOnTime(LONGLONG nUTicks);
    void ZoomBack();
    void ScrollTo(LONGLONG nUTicks);
    // Moves the now line, then the song's now time and the other views, without the ruler
    // drawing its own hint again.
    void SetNowFromRuler(LONGLONG nUTicks);
    void RebuildSamplesPerPixel();
    BOOL ComputeHorzScroll(UINT nCode, int nPos, BOOL bApply, LONGLONG& nStart) const;
    void UpdateScrollBar() override;
    // The furthest start, where the scroll bar ends: the song's end and half a page after it.
    LONGLONG ScrollLimit() const;

    LONGLONG GetStart() const { return m_nStart; }
    LONGLONG GetNow() const { return m_nNow; }
    float GetZoom() const { return m_scale.GetZoom(); }
    int GetDisplayFormat() const { return m_nFormat; }
    int GetTrackingMode() const { return m_nTrackingMode; }
    void SetTrackingMode(int nMode) { m_nTrackingMode = nMode; }
    void SetDisplayFormat(int nFormat);

    // The frame's "SetNowOnLeftClick" and "SetNowOnRightClick" options: a left press, or a
    // right click away from markers, moves the now time.
    void SetNowOnLeftClick(bool bOn) { m_bNowOnLeftClick = bOn; }
    void SetNowOnRightClick(bool bOn) { m_bNowOnRightClick = bOn; }
    // The clips pane, which takes the view options command of the ruler's menu; until the
    // frame sets one the command is disabled.
    void SetClipsPane(CWnd* pClipsPane) { m_pClipsPane = pClipsPane; }
    void SetScrubHook(IScrubHook* pHook) { m_pScrub = pHook; }
    void SetStatusTime(StatusTimeFn pfn) { m_pfnStatusTime = pfn; }

    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    void OnDraw(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    // Losing the mouse to another window or a dialog ends a scrub as a cancel does.
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void ShowContextMenu(CPoint point) override;

    int XOf(LONGLONG nTime) const override { return m_scale.TimeToPixel(nTime - m_nStart); }
    LONGLONG TimeAt(int nX) const override { return m_nStart + m_scale.PixelToTime(nX); }
    LONGLONG VisibleTime() const override { return m_scale.PixelToTime(ClientWidth()); }
    LONGLONG SnapTime(LONGLONG nTime) override { return m_snapGrid.SnapUTicks(nTime); }
    LONGLONG ToUTicks(LONGLONG nTime) const override { return nTime; }
    LONGLONG FromUTicks(LONGLONG nUTicks) const override { return nUTicks; }
    void ScrollSplitterTo(LONGLONG nTime) override;
    LONGLONG AutoScrollLine() const override;
    void MoveNowTo(LONGLONG nTime) override;
    int NowLineX(LONGLONG nTime) const override;
    void OnNowHint(intptr_t nTicks) override;
    void OnTimeMapsChanged() override { RebuildSamplesPerPixel(); }
    bool FollowsNowTime() const override { return m_nTrackingMode != kTrackingPanePress; }

private:
    void SetScale(float z);
    void ScrollContent(LONGLONG nOldStart);
    void DrawTimeScale(CDC* pDC, const CRect& rcClip);
    void DrawMeasureScale(CDC* pDC, const CRect& rcClip, int w);
    void DrawScaleMarks(CDC* pDC, const CRect& rcClip, const CScaleLayout& layout, bool bSmpte);
    void DrawTick(CDC* pDC, int x, int y0);
    CSampleAxis SampleAxis() const;
    // A click's now time: the snapped time at x, when the transport is not playing and it
    // differs from the song's now time.
    void SetNowFromClick(int x);

    CUTickRulerScale m_scale;
    float m_fMaxZoom = kXRulerMaxZoom;
    std::vector<float> m_samplesPerPixel;
    CZoomHistory<float, LONGLONG> m_history;
    int m_nFormat = kFormatMeasures;
    int m_nTrackingMode = kTrackingIdle;
    BOOL m_bDrawingSuppressed = FALSE;
    bool m_bNowOnLeftClick = true;
    bool m_bNowOnRightClick = true;
    CWnd* m_pClipsPane = nullptr;
    IScrubHook* m_pScrub = nullptr;
    StatusTimeFn m_pfnStatusTime = nullptr;
};
