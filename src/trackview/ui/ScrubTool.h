#pragma once
// The clips pane's scrub tool: while its mode is on, a drag in the clips pane plays the audio
// of the track under the pointer at the pointer's place, and a drag in the time ruler that of
// every track the track pane shows, so that a spot can be found by ear. The audio engine
// scrubs (CAudTransport); the tool feeds it positions, pumps it from each move and from timer 3
// of the clips pane, sends the views the now time as it goes, and leaves the song's now time
// where the scrub ended. Tracks are kept silent through their scrub flag, which is cleared on
// every track when the scrub ends, by a release or a cancel.
// Thread: user-interface thread. Borrows the pane, which owns the tool and outlives it.
#include "trackview/ui/MouseTool.h"
#include "trackview/ui/XTimeRulerView.h"

class CClipsView;
class CTrack;

class CScrubTool : public CMouseTool, public CXTimeRulerView::IScrubHook
{
public:
    static constexpr UINT kTimerPeriodMs = 50;

    explicit CScrubTool(CClipsView& pane);
    // A pane closed during a scrub ends it: the engine stops and the tracks are heard again.
    ~CScrubTool() override { OnCancelMode(nullptr); }

    // CMouseTool: the pane, or the ruler through the hook, as pView.
    BOOL OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    BOOL OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    BOOL OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnCancelMode(CWnd* pView) override;
    void OnTimer(CWnd* pView, UINT_PTR nId) override;
    bool HasCapturedDrag() const override { return m_bScrubbing; }

    // CXTimeRulerView::IScrubHook
    bool IsScrubToolOn() override { return IsActive(); }
    bool IsScrubbing() override { return m_bScrubbing; }
    void OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint point) override { OnLButtonDown(pWnd, nFlags, point.x, point.y); }
    void OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint point) override { OnMouseMove(pWnd, nFlags, point.x, point.y); }
    void OnLButtonUp(CWnd* pWnd, UINT nFlags, CPoint point) override { OnLButtonUp(pWnd, nFlags, point.x, point.y); }

    // The pane row whose track is heard; -1 for none.
    int GetScrubbedRow() const { return m_nScrubbedRow; }

private:
    void SetScrubFlag(CTrack* pTrack, bool bSilent);
    void SetAllScrubFlags(bool bSilent);

    CClipsView& m_pane;
    CWnd* m_pCaptured = nullptr;   // the window that captured the mouse for the scrub
    bool m_bFromRuler = false;
    int m_nScrubbedRow = -1;
    bool m_bScrubbing = false;
};
