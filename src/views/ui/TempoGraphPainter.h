#pragma once
// Paints the tempo view's graph pane from its model: the background and grid (the grey band
// below 8.00, value lines every 20 pixels, beat and measure lines), the step graph, the time
// selection band and the now line. The band and the now line are inverted, so drawing either
// twice restores the pixels. Kept apart from the window so the benchmark and the tests paint
// into memory bitmaps.
// Thread: user-interface thread. Borrows the maps and scales for the call.
#include "platform/ui/CRect.h"

class CDC;
class CMeterMap;
class CTempoMap;
class CTempoVertScale;
struct CTickRulerScale;

// The colour-table entries of the graph: the background, the value and beat lines, the
// measure lines and the graph itself.
constexpr int kTempoGraphBackgroundColor = 0;
constexpr int kTempoGraphRuleColor = 2;
constexpr int kTempoGraphMeasureColor = 3;
constexpr int kTempoGraphLineColor = 4;
// The rows between 8.00 and 0 are filled with this grey.
constexpr COLORREF kTempoGraphLowBandColor = RGB(192, 192, 192);

// What one paint of the pane shows.
struct CTempoGraphScene
{
    const CTempoMap* pTempos = nullptr;
    const CMeterMap* pMeters = nullptr;
    const CTickRulerScale* pRuler = nullptr;   // null: no ruler, every tick at column 0
    const CTempoVertScale* pScale = nullptr;
    int nStart = 0;                            // the tick at the left edge
    CSize size;                                // the client size
    int nSelFrom = 0;                          // the time selection, [from, thru] in ticks
    int nSelThru = -1;                         // below from: no selection
    int nNow = -1;                             // the now line's tick; negative: none
};

// The tick at the right edge.
int TempoGraphRightTick(const CTempoGraphScene& scene);
// Paints what lies inside rcClip.
void PaintTempoGraph(CDC* pDC, const CTempoGraphScene& scene, const CRect& rcClip);
// Paints the tempo scale pane of nWidth x nHeight pixels in the button colours with the font
// the DC holds: a line every 20 pixels at its value, labelled "%3d.%02d" one pixel below it,
// down to the zero row, which is labelled 0.
void PaintTempoScale(CDC* pDC, const CTempoVertScale& scale, CSize size);
// Inverts the now line at nTick when it lies in the visible range; the second call restores.
void InvertTempoNowLine(CDC* pDC, const CTempoGraphScene& scene, int nTick);
