#pragma once
// What the tool host draws, for both time-and-rows panes (the clips pane and the bus pane):
// the drag rectangle, snapped outward and inverted, so that drawing it again erases it; the
// measure lines; the now line, inverted as well.
// Thread: user-interface thread.
#include "trackview/ToolView.h"

class CDC;
class IEnvelopePane;

// Does nothing unless the view's drag-feedback flag is set. rect holds absolute times.
void DrawToolDragRect(CToolView& view, CDC* pDC, const CTimeTrackRect& rect);
// A line over the pane's height at every measure start from the measure holding the left
// edge's time up to nVisibleEnd, in the colour table's rules colour. Nothing without a song.
void DrawPaneMeasureRules(CDC* pDC, IEnvelopePane& pane, LONGLONG nVisibleEnd);
// The now line at a time: the pixels of a column over the pane's height inverted.
void DrawPaneNowLine(CDC* pDC, IEnvelopePane& pane, LONGLONG nUTicks);
