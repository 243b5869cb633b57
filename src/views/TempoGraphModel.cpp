/*
 * Holds the integer arithmetic behind the tempo graph: the vertical scale, the step path, the
 * value lines and the readout text. The scale's top and zoom are the shared state, and the path
 * and value lines are computed from them through RowOf. SetZoom and ZoomToRange save the pair
 * before changing it, so that UndoZoom can restore it; Set, CenterOn and Scroll leave the history
 * alone. The zoom has to stay at 1 or more because RowOf divides by it.
 */
#include "views/TempoGraphModel.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "model/TempoMap.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropTime.h"
#include "uikit/TimeRulerModel.h"

namespace {

// Must stay trivially copyable, since history items are written and read with memcpy.
struct TempoZoomPair
{
    int nTop;
    int nZoom;
};

}  // namespace

int TempoVertZoomIn(int nZoom, bool bShift)
{
    if (nZoom <= kTempoVertZoomMin)
        return nZoom;
    // Truncation makes each step shrink by at least 1, so repeated steps reach the limit: 64 goes
    // to 51, and 2 goes to 1.
    return bShift ? kTempoVertZoomMin : std::max(kTempoVertZoomMin, nZoom * 4 / 5);
}

int TempoVertZoomOut(int nZoom, bool bShift)
{
    if (nZoom >= kTempoVertZoomMax)
        return nZoom;
    if (bShift)
        return kTempoVertZoomMax;
    // The formula below would leave a zoom of 0 at 0 for good.
    if (nZoom <= 1)
        return 2;
    // Without the rounding a zoom of 2 would stay at 2 (10 / 4); with it 2 goes to 3 and 64 goes
    // to 80.
    return std::min(kTempoVertZoomMax, (nZoom * 5 + 3) / 4);   // x 1.25, rounded up
}

int ClampTempoVertZoom(int nZoom)
{
    return std::clamp(nZoom, kTempoVertZoomMin, kTempoVertZoomMax);
}

int TempoTickToX(int nOffset, const CTickRulerScale* pRuler)
{
    return pRuler ? pRuler->TicksToWidth(nOffset) : 0;
}

CTempoVertScale::CTempoVertScale() : m_history(sizeof(TempoZoomPair), 1, 0) {}

void CTempoVertScale::Set(int nTop, int nZoom)
{
    m_nTop = std::clamp(nTop, 0, kTempoAxisTop);
    m_nZoom = ClampTempoVertZoom(nZoom);
}

void CTempoVertScale::PushHistory()
{
    const TempoZoomPair pair{m_nTop, m_nZoom};
    const int nCount = m_history.GetCount();
    // If the gap cannot be made the pair is dropped and the zoom change still goes ahead, so undo
    // then returns to an earlier pair.
    if (m_history.InsertGap(nCount, 1))
        std::memcpy(m_history.GetItem(nCount), &pair, sizeof pair);
}

bool CTempoVertScale::SetZoom(int nZoom, int nHeight)
{
    if (nZoom < kTempoVertZoomMin || nZoom > kTempoVertZoomMax)
        return false;
    PushHistory();
    // Uses the old zoom, so m_nZoom may be replaced only afterwards. With top 20000, height 200
    // and zoom 64 the middle tempo is 13600; zoom 50 gives top 18600, and 18600 - 100 * 50 is
    // 13600 again.
    m_nTop = std::min(kTempoAxisTop, m_nTop + nHeight * nZoom / 2 - nHeight * m_nZoom / 2);
    m_nZoom = nZoom;
    return true;
}

void CTempoVertScale::CenterOn(int nTempo, int nHeight)
{
    m_nTop = std::min(kTempoAxisTop, nTempo + (nHeight / 2) * m_nZoom);
}

bool CTempoVertScale::ZoomToRange(int nOldTop, int nOldBottom, int nNewTop, int nNewBottom)
{
    // An empty or reversed old span is refused too, as it is the divisor below.
    if (nNewTop <= 0 || nOldTop <= nOldBottom)
        return false;
    PushHistory();
    // A bottom below the axis counts as 0. The 64-bit type keeps the product with the zoom from
    // overflowing: wanting 5000 out of a span of 20000 at zoom 64 gives zoom 16.
    const LONGLONG nWanted = nNewTop - std::max(nNewBottom, 0);
    const LONGLONG nZoom = nWanted * m_nZoom / (nOldTop - nOldBottom);
    m_nZoom = static_cast<int>(std::clamp<LONGLONG>(nZoom, kTempoVertZoomMin, kTempoVertZoomMax));
    m_nTop = std::min(nNewTop, kTempoAxisTop);
    return true;
}

bool CTempoVertScale::UndoZoom()
{
    const int nCount = m_history.GetCount();
    if (nCount == 0)
        return false;
    TempoZoomPair pair;
    // The pair is copied out before its item is removed.
    std::memcpy(&pair, m_history.GetItem(nCount - 1), sizeof pair);
    m_history.RemoveRange(nCount - 1, 1);
    m_nTop = pair.nTop;
    m_nZoom = pair.nZoom;
    return true;
}

bool CTempoVertScale::Scroll(UINT nCode, int nThumb, int nHeight)
{
    // The page is the unit for the steps: 200 pixels at zoom 64 make 12800, so a line step is 2560
    // and a page down from 20000 stops at 12801.
    const int nPage = Page(nHeight);
    int nTop = m_nTop;
    switch (nCode) {
    case SB_LINEUP:
        if (nTop < kTempoAxisTop)
            nTop = std::min(kTempoAxisTop, nTop + nPage / 5);
        break;
    case SB_LINEDOWN:
        if (nTop > nPage + 1)
            nTop = std::max(0, nTop - nPage / 5);
        break;
    case SB_PAGEUP:
        nTop = nTop + nPage <= kTempoAxisTop ? nTop + nPage : kTempoAxisTop;
        break;
    case SB_PAGEDOWN:
        nTop = nTop - nPage >= nPage + 1 ? nTop - nPage : nPage + 1;
        break;
    case SB_TOP:
        nTop = kTempoAxisTop;
        break;
    case SB_BOTTOM:
        nTop = nPage + 1;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The thumb runs downward from the axis top, the reverse of ScrollPos.
        nTop = kTempoAxisTop - nThumb;
        break;
    default:
        break;
    }
    // A page taller than the axis puts page + 1 above the top limit; this brings it back to 25000.
    // Comparing after the clamp makes an action at the limit report no change.
    nTop = std::clamp(nTop, 0, kTempoAxisTop);
    if (nTop == m_nTop)
        return false;
    m_nTop = nTop;
    return true;
}

void BuildTempoGraph(const CTempoMap& map, int nStart, const CTickRulerScale* pRuler,
                     const CTempoVertScale& scale, int nWidth, CTempoGraphShape& shape)
{
    shape.path.clear();
    const int nRightTick = pRuler ? nStart + pRuler->WidthToTicks(nWidth) : nStart;
    const int nFirst = map.IndexAtTick(nStart);
    // The map must hold an entry at this index; its tempo is the level at the left edge.
    const CTempoEntry& first = map.GetEntry(nFirst);
    shape.bStartMarker = first.nTick >= nStart;
    int nRow = scale.RowOf(first.nTempo);
    shape.path.emplace_back(0, nRow);
    for (int i = nFirst + 1; i < map.GetCount(); ++i) {
        const CTempoEntry& entry = map.GetEntry(i);
        const int nX = std::min(nWidth, TempoTickToX(entry.nTick - nStart, pRuler));
        // Each change adds two corners in its column, the old level's end and the new level's
        // start, which draws the vertical step.
        shape.path.emplace_back(nX, nRow);
        // The corner just added already closes the level at the right edge, because the column is
        // capped at the width.
        if (entry.nTick > nRightTick)
            return;
        nRow = scale.RowOf(entry.nTempo);
        shape.path.emplace_back(nX, nRow);
    }
    // Reached when no entry lies past the right edge: the last level runs on to it.
    shape.path.emplace_back(nWidth, nRow);
}

std::vector<int> TempoScaleValues(const CTempoVertScale& scale, int nMinTempo, int nLastRow)
{
    std::vector<int> values;
    const int nStep = kTempoScaleSpacing * scale.GetZoom();
    // Top 25000 at zoom 64 gives a step of 1280, so the values start at 24320 (row 10) and go on
    // with 23040 (row 30).
    for (int nValue = scale.GetTop() - scale.GetTop() % nStep;
         nValue >= nMinTempo && scale.RowOf(nValue) <= nLastRow; nValue -= nStep)
        values.push_back(nValue);
    return values;
}

bool CTempoReadout::Update(int nTick, int nTempo)
{
    // The shown flag makes the first call report a change even for tick 0 and tempo 0, the initial
    // values.
    if (m_bShown && nTick == m_nTick && nTempo == m_nTempo)
        return false;
    m_bShown = true;
    m_nTick = nTick;
    m_nTempo = nTempo;
    return true;
}

CString FormatTempoViewTick(int nTick, CSeq* pSeq)
{
    CString text;
    CPropTime(nTick, 0, INT_MAX).Format(text, pSeq);
    return text;
}

CString FormatTempoViewTempo(int nTempo, CSeq* pSeq)
{
    CString text;
    CPropIntFix100(nTempo, 0, INT_MAX, 1, 100).Format(text, pSeq);
    return text;
}

CString CTempoReadout::Format(int nTick, int nTempo, CSeq* pSeq)
{
    CString text = FormatTempoViewTick(nTick, pSeq) + "\n";
    // Below the limit the line break remains and the second line is empty.
    if (nTempo >= kTempoViewMinTempo)
        text += FormatTempoViewTempo(nTempo, pSeq);
    return text;
}
