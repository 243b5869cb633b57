#pragma once
// The clips pane's crop tool: a drag on a clip's edge moves where the clip's window begins or
// ends; with Shift and Alt a drag in its middle slips the contents under the window, and a drag
// on an edge moves that edge together with the contents. While the mouse moves the pane only
// shows the new values (its pending clip edit); the release applies them as one undoable crop,
// and Esc, a lost capture or the removal of the clip, its track or the song end the drag with the
// clip untouched, so a pane closed in the middle of a drag has nothing to put back. A drag that
// ends where it began applies nothing.
// Thread: user-interface thread. Borrows the pane, which owns the tool and outlives it, and the
// clip being dragged, which the pane's removal hints take back.
#include "trackview/CropDrag.h"
#include "trackview/ui/ClipDragTool.h"

struct CCropHit;

// The crop tool's cursors, drawn by us (ClipToolCursors.cpp).
constexpr UINT IDC_SLIPSTART = 26880;
constexpr UINT IDC_SLIPEND = 26881;
constexpr UINT IDC_SLIPSTARTHOLD = 26882;
constexpr UINT IDC_SLIPENDHOLD = 26883;
constexpr UINT IDC_SLIPSTARTNOHOLD = 26884;
constexpr UINT IDC_SLIPENDNOHOLD = 26885;
constexpr UINT IDC_SLIPMIDDLE = 26886;

class CCropTool : public CClipDragTool
{
public:
    // A drag snaps to grid points within this many pixels.
    static constexpr int kSnapPixels = 6;

    explicit CCropTool(CClipsView& pane);

    BOOL OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    BOOL OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    BOOL OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    CCropDrag::EMode GetMode() const { return m_nMode; }

protected:
    CStream* GetDraggedClip() const override { return m_nMode == CCropDrag::kIdle ? nullptr : m_drag.GetClip(); }
    // The drawing goes back to the clip's own values.
    void EndDrag() override;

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

    // The start cursor is the tool's own (GetToolCursor).
    HCURSOR m_hEnd;
    HCURSOR m_hStartHold;
    HCURSOR m_hEndHold;
    HCURSOR m_hStartNoHold;
    HCURSOR m_hEndNoHold;
    HCURSOR m_hMiddle;
    CCropDrag::EMode m_nMode = CCropDrag::kIdle;
    CCropDrag m_drag;
    CCropDrag::CValues m_values;   // as shown
    LONGLONG m_nPressOrigin = 0;
};
