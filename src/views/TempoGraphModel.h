#pragma once
// What the tempo view's graph and scale panes compute without a window: the vertical scale
// (tempo to row and back, zoom steps, the zoom history, the scroll rules), the step graph's
// path and the scale's value lines as data, and the corner readout's change test and text.
// The panes paint and react through these, so the rules are tested without opening windows.
// Thread: user-interface thread. Values only; maps are borrowed per call.
#include <vector>

#include "foundation/ItemStore.h"
#include "platform/base/CRect.h"
#include "platform/base/CString.h"
#include "platform/base/ScrollCodes.h"
#include "platform/base/Types.h"

class CSeq;
class CTempoMap;
struct CTickRulerScale;

// The value axis in hundredths of a beat per minute: 0 at the bottom, 250.00 at the top.
constexpr int kTempoAxisTop = 25000;
// The lowest tempo the view creates or labels in the graph (8.00).
constexpr int kTempoViewMinTempo = 800;
// Vertical zoom: tempo units per pixel.
constexpr int kTempoVertZoomMin = 1;
constexpr int kTempoVertZoomMax = 100;
constexpr int kTempoVertZoomInitial = 64;
// Pixels between the scale's value lines.
constexpr int kTempoScaleSpacing = 20;
// From this many ticks per pixel on, beat lines are left out (measure lines stay).
constexpr int kTempoBeatLineMaxTicksPerPixel = 121;

// The zoom the vertical zoom-in and zoom-out commands go to; the zoom itself when the command
// is at its limit (then it is disabled). Shift goes straight to the limit.
int TempoVertZoomIn(int nZoom, bool bShift);
int TempoVertZoomOut(int nZoom, bool bShift);
// A stored vertical zoom brought into 1..100 (0 would divide by zero when drawing).
int ClampTempoVertZoom(int nZoom);

// A tick offset from the view's start as a pixel column: offset x ruler zoom / 960 with a
// 64-bit product, truncated; 0 without a ruler.
int TempoTickToX(int nOffset, const CTickRulerScale* pRuler);

// The graph's vertical scale: the tempo at pixel row 0 and the tempo units per pixel, with the
// history of {top, zoom} pairs the undo-zoom key walks back.
class CTempoVertScale
{
public:
    CTempoVertScale();

    int GetTop() const { return m_nTop; }
    int GetZoom() const { return m_nZoom; }
    int RowOf(int nTempo) const { return (m_nTop - nTempo) / m_nZoom; }
    int TempoAt(int nRow) const { return m_nTop - nRow * m_nZoom; }
    // The tempo span a pane of nHeight pixels shows.
    int Page(int nHeight) const { return nHeight * m_nZoom; }
    // The scroll bar: range 0..25000, this page, position 25000 - top.
    int ScrollPos() const { return kTempoAxisTop - m_nTop; }

    // Loading and opening: no history entry. The zoom is clamped into 1..100, the top into
    // 0..25000.
    void Set(int nTop, int nZoom);
    // Refused (false) unless 1 <= nZoom <= 100. Pushes the history and keeps the middle row's
    // tempo of a pane nHeight pixels high (top capped at 25000).
    bool SetZoom(int nZoom, int nHeight);
    // Puts nTempo in the middle row of a pane nHeight pixels high (top capped at 25000).
    void CenterOn(int nTempo, int nHeight);
    // The lasso's band zoom from the span shown to the wanted span; nothing (false) when
    // nNewTop <= 0. Pushes the history.
    bool ZoomToRange(int nOldTop, int nOldBottom, int nNewTop, int nNewBottom);
    // Pops the last {top, zoom}; false when the history is empty.
    bool UndoZoom();
    int HistoryCount() const { return m_history.GetCount(); }
    // One scroll-bar action (SB_ code, thumb position) in a pane nHeight pixels high; false
    // when it changed nothing.
    bool Scroll(UINT nCode, int nThumb, int nHeight);

private:
    void PushHistory();

    int m_nTop = kTempoAxisTop;
    int m_nZoom = kTempoVertZoomInitial;
    CItemStore m_history;   // {top, zoom} pairs of two 32-bit integers
};

// The step graph of a tempo map from tick nStart in a pane nWidth pixels wide: the path's
// corners and whether the first level starts inside the pane (its 3 x 3 marker at the left
// edge). Columns are capped at the width.
struct CTempoGraphShape
{
    std::vector<CPoint> path;
    bool bStartMarker = false;
};
void BuildTempoGraph(const CTempoMap& map, int nStart, const CTickRulerScale* pRuler,
                     const CTempoVertScale& scale, int nWidth, CTempoGraphShape& shape);

// The tempos of the scale's value lines, one every 20 pixels from the largest multiple of
// 20 x zoom not above top downward, while the value is at least nMinTempo and its row is at
// most nLastRow.
std::vector<int> TempoScaleValues(const CTempoVertScale& scale, int nMinTempo, int nLastRow);

// A tick as a time (measure:beat:tick, or SMPTE by the global time display) and a tempo as
// "%d.%02d", as the readout and the list show them.
CString FormatTempoViewTick(int nTick, CSeq* pSeq);
CString FormatTempoViewTempo(int nTempo, CSeq* pSeq);

// The corner readout: the tick and tempo under the pointer, rebuilt only when either changed.
class CTempoReadout
{
public:
    // True (and remembered) when the pair differs from the one shown last.
    bool Update(int nTick, int nTempo);
    // Two lines: the tick as a time, a line break and, from 8.00 on, the tempo "%d.%02d".
    static CString Format(int nTick, int nTempo, CSeq* pSeq);

private:
    bool m_bShown = false;
    int m_nTick = 0;
    int m_nTempo = 0;
};
