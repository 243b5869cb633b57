#pragma once
// Dragging a bar to dock or float it (private to platform/ui). A press on a bar that allows
// docking, away from its items, takes the mouse; the release, once the mouse has moved past
// the drag distance, docks the bar on the first side (top, bottom, left, right) that both the
// bar and its frame allow whose dock bar the dragged bar's rectangle meets (lying along a
// horizontal side, across a vertical one), and otherwise floats the bar with its top-left
// corner where the rectangle ended, keeping its orientation.
// Thread: user-interface thread. Owned by its bar.
#include "platform/ui/CRect.h"

class CControlBar;

class CDockContext
{
public:
    explicit CDockContext(CControlBar* pBar) : m_pBar(pBar) {}

    // Points are in the bar's client coordinates.
    void StartDrag(CPoint point);
    bool IsTracking() const { return m_bTracking; }
    void Track(CPoint point);
    void EndDrag(CPoint point);
    // Ends a drag without moving the bar.
    void CancelDrag();

private:
    // The bar's rectangle moved with the mouse, laid along (bHorz) or across, on the screen.
    CRect DraggedRect(CPoint ptScreen, bool bHorz) const;

    CControlBar* m_pBar;
    bool m_bTracking = false;
    bool m_bMoved = false;          // past the drag distance
    CPoint m_ptStart;               // screen
    CPoint m_ptBarOrigin;           // the bar's top-left when the drag began, screen
};
