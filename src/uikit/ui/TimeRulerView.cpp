/*
 * Keeps the left-edge time and the zoom of a ruler that counts in ticks, and draws its bands from
 * them. SetZoom and ZoomToRange push the outgoing zoom and start onto the history before they
 * change the scale, and ZoomBack pops such a step. None of the three assigns m_nStart: they ask
 * the splitter to scroll, and here only OnInitialUpdate and OnScroll write the start. Whatever
 * changes the scale must do so before it scrolls, because the visible width in ticks and the
 * scroll limit both follow from the zoom.
 */
#include "uikit/ui/TimeRulerView.h"

#include <algorithm>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "foundation/XTime.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/SplitterWndEx.h"

CTimeRulerView::CTimeRulerView() : CTimeRulerBase(FALSE)
{
    const auto shift = [] { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; };
    // The maximum is read when the command runs, so a later SetMaxZoom takes effect here too.
    AddCommand(ID_RULER_ZOOM_IN, [this, shift] { SetZoom(RulerZoomIn(GetZoom(), m_nMaxZoom, shift())); });
    AddUpdateCommandUI(ID_RULER_ZOOM_IN, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(GetZoom() < m_nMaxZoom); });
    AddCommand(ID_RULER_ZOOM_OUT, [this, shift] { SetZoom(RulerZoomOut(GetZoom(), shift())); });
    AddUpdateCommandUI(ID_RULER_ZOOM_OUT, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(GetZoom() > 1); });
}

LONGLONG CTimeRulerView::SnapTime(LONGLONG nTime)
{
    return m_snapGrid.SnapTicks(static_cast<int>(nTime));
}

LONGLONG CTimeRulerView::FromUTicks(LONGLONG nUTicks) const
{
    return RoundUTicksToTicks(nUTicks);
}

LONGLONG CTimeRulerView::ToUTicks(LONGLONG nTime) const
{
    return CXTime::TicksToUTicks(static_cast<int>(nTime));
}

LONGLONG CTimeRulerView::AutoScrollLine() const
{
    // The same step as a scroll line in ComputeHorzScroll: with a line factor of 1, one quarter
    // note. The cast comes first so that the product is computed in 64 bits.
    return static_cast<LONGLONG>(m_nLineFactor) * CXTime::kTicksPerQuarter;
}

void CTimeRulerView::MoveNowTo(LONGLONG nTime)
{
    CSeq* pSeq = GetSeq();
    // Lives to the end of the method, so the now time is compared and set under the guard.
    CPauseEngine guard(pSeq);
    if (pSeq->GetNowTicks() != nTime)
        pSeq->SetNowTicks(static_cast<int>(nTime));
}

int CTimeRulerView::SetZoom(int z)
{
    if (z <= 0 || z > m_nMaxZoom || z == GetZoom())
        return z;
    m_history.Push(GetZoom(), GetStart());
    // Must be judged with the old zoom, before the scale changes. A visible now time is then
    // centred using the new zoom; otherwise the left edge stays where it was.
    const bool bNowVisible = m_nNow >= m_nStart && m_nNow <= m_nStart + VisibleTicks();
    m_scale.nZoom = z;
    const LONGLONG nStart = bNowVisible ? std::max<LONGLONG>(0, m_nNow - WidthToTicks(ClientWidth() / 2)) : m_nStart;
    ScrollTo(static_cast<int>(nStart));
    return z;
}

int CTimeRulerView::ZoomToRange(int nFrom, int nThru)
{
    // A range shorter than one pixel's worth of time leaves no width to divide by.
    if (nFrom == nThru)
        return 0;
    // Pixels per quarter note that make the range fill the window: 800 pixels over 16 quarter
    // notes give 50, while over 4 they give 200, which a maximum of 100 refuses. A reversed range
    // gives a negative or zero zoom and is refused as well.
    const int z = static_cast<int>(static_cast<LONGLONG>(ClientWidth()) * CXTime::kTicksPerQuarter / (nThru - nFrom));
    if (z <= 0 || z > m_nMaxZoom)
        return 0;
    m_history.Push(GetZoom(), GetStart());
    m_scale.nZoom = z;
    ScrollSplitterTo(nFrom);
    Invalidate();
    return 1;
}

void CTimeRulerView::CenterOnTime(int nTicks)
{
    const int v = VisibleTicks();
    const int s = std::max(0, nTicks - v / 2);
    ZoomToRange(s, s + v);
}

void CTimeRulerView::ZoomBack()
{
    CZoomHistory<int, int>::Step step{0, 0};
    if (!m_history.Pop(step))
        return;
    // Set directly and not through SetZoom, which would push the zoom being left and make the next
    // step back return to it.
    m_scale.nZoom = step.zoom;
    ScrollTo(step.start);
}

void CTimeRulerView::ScrollTo(int nTicks)
{
    ShowZoomOnFader(static_cast<float>(GetZoom()));
    InvalidateColumnPanes();
    ScrollSplitterTo(nTicks);
}

void CTimeRulerView::ScrollSplitterTo(LONGLONG nTime)
{
    ScrollSplitterToTicks(static_cast<int>(nTime));
}

BOOL CTimeRulerView::ComputeHorzScroll(UINT nCode, int nPos, BOOL bApply, int& nStart) const
{
    CSeq* pSeq = GetSeq();
    CRulerScrollLengths lengths;
    lengths.nLine = static_cast<LONGLONG>(m_nLineFactor) * CXTime::kTicksPerQuarter;
    lengths.nPage = VisibleTicks();
    lengths.nEnd = pSeq ? pSeq->GetEndTicks(FALSE) : 0;
    lengths.nLimit = ScrollLimit();
    // The helper works on a 64-bit start, so the value is copied in and back out around the call.
    LONGLONG nNew = nStart;
    const bool bChanges = ComputeRulerScroll(static_cast<int>(nCode), nPos, lengths, bApply != FALSE, nNew);
    nStart = static_cast<int>(nNew);
    return bChanges;
}

BOOL CTimeRulerView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    // The low byte carries the horizontal code; 0xFF there means the message is for vertical
    // scrolling only.
    if (LOBYTE(nScrollCode) == 0xFF)
        return FALSE;
    const int nOld = GetStart();
    int nStart = nOld;
    if (!ComputeHorzScroll(nScrollCode, static_cast<int>(nPos), bDoScroll, nStart))
        return FALSE;
    if (bDoScroll)
    {
        // Stored before the window scrolls, so that UpdateWindow paints the uncovered strip for
        // the new start. The content moves right when the start gets smaller, hence old minus new.
        m_nStart = nStart;
        ScrollWindow(TicksToWidth(nOld) - TicksToWidth(nStart), 0);
        UpdateWindow();
        SetHorzScrollPos(nStart);
    }
    return TRUE;
}

void CTimeRulerView::OnNowHint(intptr_t nTicks)
{
    OnNowTime(nTicks);
}

LONGLONG CTimeRulerView::ScrollLimit() const
{
    CSeq* pSeq = GetSeq();
    return (pSeq ? pSeq->GetEndTicks(FALSE) : 0) + VisibleTicks();
}

void CTimeRulerView::UpdateScrollBar()
{
    SetHorzScrollRange(static_cast<int>(ScrollLimit()), GetStart());
}

void CTimeRulerView::OnInitialUpdate()
{
    CSeq* pSeq = GetSeq();
    m_nNow = pSeq ? pSeq->GetNowTicks() : 0;
    // Opens with the now time in the middle, or at time 0 when it lies less than half a window
    // from the beginning.
    m_nStart = std::max<LONGLONG>(0, m_nNow - VisibleTicks() / 2);
    m_snapGrid.SetDocument(GetBaseDocument());
    if (m_snapGrid.GetResolution() == -1 && m_snapGrid.IsEnabled())
        m_snapGrid.SetResolution(kRulerTicksPerMeasure);
    UpdateScrollBar();
}

void CTimeRulerView::DrawMeasureBand(CDC* pDC, const CRect& rcClip)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    // Four digits set the room a label needs, from which the number of measures per cell follows
    // at the present zoom.
    const int w = pDC->GetTextExtent("0000", 4).cx;
    const int k = MeasuresPerCell(TicksToWidth(kRulerTicksPerMeasure), w);
    const auto cells = LayoutMeasureCells(*pSeq->GetMeterMap(), GetStart(), GetStart() + WidthToTicks(rcClip.right), k,
                                          [this](int nTicks) -> LONGLONG { return XOf(nTicks); });
    DrawMeasureCells(pDC, cells, -32768, 32767);
}

void CTimeRulerView::OnDraw(CDC* pDC)
{
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    if (rcClip.IsRectEmpty())
        return;
    const int L = GetLineHeight();
    // The clip box is split at the line height. With a height of 14 and a clip from 20 to 28, the
    // marker part runs from 20 to 14 and counts as empty, so only the lower band is filled.
    const CRect rcMarkers(rcClip.left, rcClip.top, rcClip.right, std::min<int>(rcClip.bottom, L));
    const CRect rcBelow(rcClip.left, std::max<int>(rcClip.top, L), rcClip.right, rcClip.bottom);
    if (!rcMarkers.IsRectEmpty())
        pDC->FillSolidRect(&rcMarkers, GetSysColor(COLOR_BTNSHADOW));
    if (!rcBelow.IsRectEmpty())
        pDC->FillSolidRect(&rcBelow, GetSysColor(COLOR_BTNFACE));
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;

    CFont* pOldFont = pDC->SelectObject(&g_fontSmall);
    DrawPoints(pDC, rcClip, GetSysColor(COLOR_BTNSHADOW), false);
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
    DrawMeasureBand(pDC, rcClip);
    pDC->SelectObject(pOldFont);

    // The now line inverts what is beneath it, so it has to come after everything else is painted.
    DrawSelection(pDC, ClientWidth());
    DrawNowLine(pDC, m_nNow);
}
