/*
 * Draws the tempo step graph and its scale strip into any device context it is given.
 * PaintTempoGraph fixes the order: background, grid, steps, then the selection and the now line,
 * which must come last because they invert the pixels already there. Ticks become columns only
 * after scene.nStart is subtracted, and tempos become rows through the one vertical scale, so
 * grid, graph and labels agree.
 */
#include "views/ui/TempoGraphPainter.h"

#include <algorithm>
#include <vector>

#include "model/MeterMap.h"
#include "model/TempoMap.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ColorTable.h"
#include "uikit/TimeRulerModel.h"
#include "uikit/ui/AutoDCRestorer.h"
#include "uikit/ui/ColorPens.h"
#include "views/TempoGraphModel.h"

namespace {

// Corners drawn in one piece of the graph's line.
constexpr int kTempoGraphRun = 32;

// Rows grow downwards, so the band starts at the row of the lowest tempo and ends at the zero row
// or the clip's bottom, whichever is lower on the screen. The value lines need only the scale;
// beat and measure lines also need the meter map and the ruler, and without either the function
// returns early after putting the pen back.
void PaintTempoGrid(CDC* pDC, const CTempoGraphScene& scene, const CRect& rcClip)
{
    const CTempoVertScale& scale = *scene.pScale;
    const int nZeroRow = scale.RowOf(0);
    const int nLowRow = scale.RowOf(kTempoViewMinTempo);
    const int nBandBottom = std::max(nZeroRow, rcClip.bottom);
    if (nLowRow < nBandBottom)
        pDC->FillSolidRect(rcClip.left, nLowRow, rcClip.Width(), nBandBottom - nLowRow, kTempoGraphLowBandColor);

    CPen* pOldPen = pDC->SelectObject(GetRulePen());
    for (int nValue : TempoScaleValues(scale, kTempoViewMinTempo, rcClip.bottom)) {
        const int y = scale.RowOf(nValue);
        if (y < rcClip.top)
            continue;
        pDC->MoveTo(rcClip.left, y);
        pDC->LineTo(rcClip.right, y);
    }
    pDC->MoveTo(0, nZeroRow);
    pDC->LineTo(rcClip.right, nZeroRow);

    if (!scene.pMeters || !scene.pRuler) {
        pDC->SelectObject(pOldPen);
        return;
    }
    const int nRightTick = TempoGraphRightTick(scene);
    // Beat lines are dropped once a pixel covers too many ticks; measure lines have no such limit.
    if (scene.pRuler->WidthToTicks(1) < kTempoBeatLineMaxTicksPerPixel) {
        // Starting from nStart - 1 catches a beat exactly on the left edge: with nStart 480 the
        // search runs from 479 and can return 480, column 0. The loop ends only because each call
        // returns a later tick.
        for (int nTick = scene.pMeters->NextBeatStart(scene.nStart - 1); nTick <= nRightTick;
             nTick = scene.pMeters->NextBeatStart(nTick)) {
            const int x = TempoTickToX(nTick - scene.nStart, scene.pRuler);
            pDC->MoveTo(x, rcClip.top);
            pDC->LineTo(x, rcClip.bottom);
        }
    }
    // Measure lines follow the beat lines so that they win in the columns both share.
    pDC->SelectObject(GetMajorRulePen());
    for (int nTick = scene.pMeters->NextMeasureStart(scene.nStart - 1); nTick <= nRightTick;
         nTick = scene.pMeters->NextMeasureStart(nTick)) {
        const int x = TempoTickToX(nTick - scene.nStart, scene.pRuler);
        pDC->MoveTo(x, rcClip.top);
        pDC->LineTo(x, rcClip.bottom);
    }
    pDC->SelectObject(pOldPen);
}

void PaintTempoSteps(CDC* pDC, const CTempoGraphScene& scene)
{
    CTempoGraphShape shape;
    BuildTempoGraph(*scene.pTempos, scene.nStart, scene.pRuler, *scene.pScale, scene.size.cx, shape);
    CPen pen(PS_SOLID, 2, GetAppColor(kTempoGraphLineColor));
    // Declared after the pen, hence destroyed before it: the old pen is back in the DC when the
    // local one is deleted.
    CAutoDCRestorer restore(pDC, CAutoDCRestorer::kPen | CAutoDCRestorer::kBrush);
    pDC->SelectStockObject(BLACK_BRUSH);
    if (shape.bStartMarker) {
        pDC->SelectStockObject(BLACK_PEN);
        // A set start marker requires a path with at least one corner. Rectangle leaves out its
        // right and bottom edges, so this is a 3 by 3 square centred on column 0.
        const int y0 = shape.path.front().y;
        pDC->Rectangle(-1, y0 - 1, 2, y0 + 2);
    }
    pDC->SelectObject(&pen);
    // In short runs: the window layer fills a wide line as one shape, and a dense map's single
    // shape of thousands of overlapping corners costs far more than its pieces.
    const int nPoints = static_cast<int>(shape.path.size());
    // Neighbouring runs share a corner, hence the step of 31; a step of 32 would leave gaps. A
    // path of 70 corners is drawn from 0, 31 and 62 with 32, 32 and 8 corners.
    for (int i = 0; i + 1 < nPoints; i += kTempoGraphRun - 1)
        pDC->Polyline(shape.path.data() + i, std::min(kTempoGraphRun, nPoints - i));
}

void InvertTempoSelection(CDC* pDC, const CTempoGraphScene& scene, const CRect& rcClip)
{
    const int nRightTick = TempoGraphRightTick(scene);
    if (scene.nSelThru < scene.nSelFrom || scene.nSelThru < scene.nStart || scene.nSelFrom >= nRightTick)
        return;
    // Both ends are cut to the visible ticks: with 1000 to 2000 visible, a selection of 500 to
    // 1499 is drawn from offset 0 to 499. If both ends fall in one column nothing is inverted.
    const int nLeft = TempoTickToX(std::max(scene.nSelFrom, scene.nStart) - scene.nStart, scene.pRuler);
    const int nRight = TempoTickToX(std::min(scene.nSelThru, nRightTick) - scene.nStart, scene.pRuler);
    if (nRight > nLeft)
        pDC->PatBlt(nLeft, rcClip.top, nRight - nLeft, rcClip.Height(), DSTINVERT);
}

}  // namespace

int TempoGraphRightTick(const CTempoGraphScene& scene)
{
    // Without a ruler the visible range is empty, so InvertTempoNowLine draws nothing.
    return scene.pRuler ? scene.nStart + scene.pRuler->WidthToTicks(scene.size.cx) : scene.nStart;
}

void PaintTempoGraph(CDC* pDC, const CTempoGraphScene& scene, const CRect& rcClipIn)
{
    CRect rcClip = rcClipIn;
    // The + 1 keeps the zero row itself in the graph, as a rectangle's bottom is exclusive. With
    // the zero row at 300 and a clip of 0 to 400, the graph gets 0 to 301 and the empty part 301
    // to 400.
    rcClip.bottom = std::min<int>(rcClip.bottom, scene.pScale->RowOf(0) + 1);
    // Below the zero row the pane is empty; it is painted too, so that the now line inverted
    // over the whole height shows after every paint.
    const CRect rcBelow(rcClipIn.left, std::max<int>(rcClipIn.top, rcClip.bottom), rcClipIn.right, rcClipIn.bottom);
    if (!rcBelow.IsRectEmpty())
        pDC->FillSolidRect(&rcBelow, GetAppColor(kTempoGraphBackgroundColor));
    if (rcClip.top < rcClip.bottom) {
        pDC->FillSolidRect(&rcClip, GetAppColor(kTempoGraphBackgroundColor));
        PaintTempoGrid(pDC, scene, rcClip);
        PaintTempoSteps(pDC, scene);
        InvertTempoSelection(pDC, scene, rcClip);
    }
    if (scene.nNow >= 0)
        InvertTempoNowLine(pDC, scene, scene.nNow);
}

void InvertTempoNowLine(CDC* pDC, const CTempoGraphScene& scene, int nTick)
{
    if (nTick < scene.nStart || nTick >= TempoGraphRightTick(scene))
        return;
    const int x = TempoTickToX(nTick - scene.nStart, scene.pRuler);
    CAutoDCRestorer restore(pDC, CAutoDCRestorer::kRop2);
    // R2_NOT ignores the pen's colour, so whichever pen is selected serves. LineTo leaves out its
    // end point, so the line covers rows 0 to cy - 1.
    pDC->SetROP2(R2_NOT);
    pDC->MoveTo(x, 0);
    pDC->LineTo(x, scene.size.cy);
}

void PaintTempoScale(CDC* pDC, const CTempoVertScale& scale, CSize size)
{
    pDC->FillSolidRect(0, 0, size.cx, size.cy, GetSysColor(COLOR_BTNFACE));
    CAutoDCRestorer restore(pDC, CAutoDCRestorer::kTextColor | CAutoDCRestorer::kBkMode | CAutoDCRestorer::kPen);
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    pDC->SetBkMode(TRANSPARENT);
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    pDC->SelectObject(&pen);
    const int nZeroRow = scale.RowOf(0);
    // The values start at 1 so that zero, appended below, is labelled exactly once.
    std::vector<int> values = TempoScaleValues(scale, 1, std::min<int>(nZeroRow, size.cy));
    values.push_back(0);
    for (int nValue : values) {
        const int y = scale.RowOf(nValue);
        pDC->MoveTo(0, y);
        pDC->LineTo(size.cx, y);
        CString label;
        // 12050 becomes "120.50" and 805 becomes "  8.05".
        label.Format("%3d.%02d", nValue / 100, nValue % 100);
        pDC->TextOut(0, y + 1, label);
    }
}
