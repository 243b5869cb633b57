/*
 * Draws a tool pane's overlays straight onto a given device context. The drag rectangle and the
 * now line invert pixels, so a second identical call restores them, while the measure lines are
 * drawn with a pen.
 */
#include "trackview/ui/ToolViewDrawing.h"

#include "foundation/XTime.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CView.h"
#include "platform/ui/GdiDefs.h"
#include "trackview/ui/EnvelopePane.h"
#include "uikit/ColorTable.h"

namespace {

constexpr int kRulesColor = 2;

}   // namespace

void DrawToolDragRect(CToolView& view, CDC* pDC, const CTimeTrackRect& rect)
{
    if (!view.IsDragFeedbackOn())
        return;
    CTimeTrackRect snapped = rect;
    view.SnapDragRect(snapped);
    const RECT rc = view.DragRectToPixels(snapped);
    pDC->PatBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, DSTINVERT);
}

void DrawPaneMeasureRules(CDC* pDC, IEnvelopePane& pane, LONGLONG nVisibleEnd)
{
    CSeq* pSeq = pane.GetSeq();
    if (!pSeq)
        return;
    RECT rcClient;
    pane.GetPaneView().GetClientRect(&rcClient);
    CPen pen(PS_SOLID, 1, GetAppColor(kRulesColor));
    CPen* pOldPen = pDC->SelectObject(&pen);
    const CMeterMap* pMeters = pSeq->GetMeterMap();
    int nMeasure = 0;
    int nBeat = 0;
    int nTick = 0;
    // Only the measure number is used, so the first line may lie left of the pane's edge: an
    // origin inside measure 5 starts the loop at measure 5's start.
    pMeters->TicksToMbt(RoundUTicksToTicks(pane.GetTimeOrigin()), nMeasure, nBeat, nTick);
    for (;; ++nMeasure) {
        const LONGLONG nStart = CXTime::TicksToUTicks(pMeters->MbtToTicks(nMeasure, 1, 0));
        if (nStart > nVisibleEnd)
            break;
        const int x = pane.PixelOf(nStart);
        pDC->MoveTo(x, rcClient.top);
        pDC->LineTo(x, rcClient.bottom);
    }
    // The pen must leave the device context before its destructor deletes it.
    pDC->SelectObject(pOldPen);
}

void DrawPaneNowLine(CDC* pDC, IEnvelopePane& pane, LONGLONG nUTicks)
{
    RECT rc;
    pane.GetPaneView().GetClientRect(&rc);
    pDC->PatBlt(pane.PixelOf(nUTicks), 0, 1, rc.bottom, DSTINVERT);
}
