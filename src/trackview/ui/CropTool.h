#pragma once
// The clips pane's crop tool: a drag on a clip's edge moves where the clip's window begins or
// ends; with Shift and Alt a drag in its middle slips the contents under the window, and a drag
// on an edge moves that edge together with the contents. While the mouse moves the pane only
// shows the new values (its pending clip edit); the release applies them as one undoable crop,
// and Esc, a lost capture or the clip's removal end the drag with the clip untouched. A press
// that moves less than 2 pixels is left to the pane as a click.
// Thread: user-interface thread. Borrows the pane, which owns the tool and outlives it, and the
// clip being dragged, which the pane's stream-removed hint takes back.
#include "trackview/CropDrag.h"
#include "trackview/ui/MouseTool.h"

class CClipsView;
struct CCropHit;

// The crop tool's cursors, drawn by us (ClipToolCursors.cpp).
constexpr UINT IDC_SLIPSTART = 26880;
constexpr UINT IDC_SLIPEND = 26881;
constexpr UINT IDC_SLIPSTARTHOLD = 26882;
constexpr UINT IDC_SLIPENDHOLD = 26883;
constexpr UINT IDC_SLIPSTARTNOHOLD = 26884;
constexpr UINT IDC_SLIPENDNOHOLD = 26885;
constexpr UINT IDC_SLIPMIDDLE = 26886;

class CCropTool : public CMouseTool
{
public:
    // A drag snaps to grid points within this many pixels.
    static constexpr int kSnapPixels = 6;
    // The mouse must move this far before a press becomes a drag.
    static constexpr int kDragThreshold = 2;

    // The clip never changes during a drag, so a pane closed in the middle of one has nothing
    // to put back.
    explicit CCropTool(CClipsView& pane);

    BOOL OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    BOOL OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    BOOL OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    // Esc cancels a drag and is taken; other keys are not.
    BOOL OnKeyDown(CWnd* pView, UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnCancelMode(CWnd* /*pView*/) override { Cancel(); }
    void OnStreamRemoved(CStream* pStream) override;

    // Ends a drag without applying it: the drawing and the clip are as before the press.
    void Cancel();
    CCropDrag::EMode GetMode() const { return m_nMode; }

private:
    // The cursor of an edge zone: with a fade, whether the point holds the fade's far end.
    HCURSOR EdgeCursor(const CCropHit& hit, bool bEnd) const;
    // The pointer time moved to the grid, as a position or as a distance from the grabbed edge
    // as the ruler's move mode says; never below 0.
    LONGLONG SnapEdgeTime(LONGLONG nUTicks) const;
    // The contents' move for a slip: the pointer's move since the press with the scrolling,
    // snapped as a distance when the grid is on.
    LONGLONG SlipDistance(int x) const;
    void Show(const CCropDrag::CValues& values);
    void ShowTimeInStatusBar(LONGLONG nUTicks);

    CClipsView& m_pane;
    // The start cursor is the tool's own (GetToolCursor).
    HCURSOR m_hEnd;
    HCURSOR m_hStartHold;
    HCURSOR m_hEndHold;
    HCURSOR m_hStartNoHold;
    HCURSOR m_hEndNoHold;
    HCURSOR m_hMiddle;
    CCropDrag::EMode m_nMode = CCropDrag::kIdle;
    bool m_bPressed = false;
    CCropDrag m_drag;
    CCropDrag::CValues m_values;   // as shown
    int m_nPressX = 0;
    LONGLONG m_nPressOrigin = 0;
};
