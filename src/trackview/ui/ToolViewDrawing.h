#pragma once
// What the tool host draws, for both time-and-rows panes (the clips pane and the bus pane):
// the drag rectangle, snapped outward and inverted, so that drawing it again erases it.
// Thread: user-interface thread.
#include "trackview/ToolView.h"

class CDC;

// Does nothing unless the view's drag-feedback flag is set. rect holds absolute times.
void DrawToolDragRect(CToolView& view, CDC* pDC, const CTimeTrackRect& rect);
