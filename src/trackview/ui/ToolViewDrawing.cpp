#include "trackview/ui/ToolViewDrawing.h"

#include "platform/ui/CDC.h"
#include "platform/ui/GdiDefs.h"

void DrawToolDragRect(CToolView& view, CDC* pDC, const CTimeTrackRect& rect)
{
    if (!view.IsDragFeedbackOn())
        return;
    CTimeTrackRect snapped = rect;
    view.SnapDragRect(snapped);
    const RECT rc = view.DragRectToPixels(snapped);
    pDC->PatBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, DSTINVERT);
}
