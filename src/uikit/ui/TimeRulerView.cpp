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
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/SplitterWndEx.h"
#include "uikit/ui/ZoomFader.h"

CTimeRulerView::CTimeRulerView() : CTimeRulerBase(FALSE)
{
    const auto shift = [] { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; };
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
    return static_cast<LONGLONG>(m_nLineFactor) * CXTime::kTicksPerQuarter;
}

void CTimeRulerView::MoveNowTo(LONGLONG nTime)
{
    CSeq* pSeq = GetSeq();
    CPauseEngine guard(pSeq);
    if (pSeq->GetNowTicks() != nTime)
        pSeq->SetNowTicks(static_cast<int>(nTime));
}

int CTimeRulerView::SetZoom(int z)
{
    if (z <= 0 || z > m_nMaxZoom || z == GetZoom())
        return z;
    m_history.Push(GetZoom(), GetStart());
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
    m_scale.nZoom = step.zoom;
    ScrollTo(step.start);
}

void CTimeRulerView::ScrollTo(int nTicks)
{
    auto* pSplitter = dynamic_cast<CSplitterWndEx*>(GetParent());
    if (pSplitter)
    {
        if (auto* pFader = dynamic_cast<CZoomFader*>(pSplitter->GetDlgItem(kRulerZoomFaderId)))
            pFader->SetValue(static_cast<float>(GetZoom()), TRUE);
        for (int row = 0; row < pSplitter->GetRowCount(); ++row)
            if (CWnd* pPane = pSplitter->GetPane(row, 1))
                pPane->Invalidate();
    }
    Invalidate();
    ScrollSplitterTo(nTicks);
}

void CTimeRulerView::SetHorzScrollPos(int nPos)
{
    // The range may end before a time the view is sent to (past the song's end): widen it
    // so the bar can hold the position the splitter hands on.
    CScrollBar* pBar = GetScrollBarCtrl(SB_HORZ);
    int nMin = 0;
    int nMax = 0;
    if (pBar)
        pBar->GetScrollRange(&nMin, &nMax);
    else
        GetScrollRange(SB_HORZ, &nMin, &nMax);
    if (nPos > nMax)
    {
        if (pBar)
            pBar->SetScrollRange(0, nPos, FALSE);
        else
            SetScrollRange(SB_HORZ, 0, nPos, FALSE);
    }
    if (pBar)
        pBar->SetScrollPos(nPos, FALSE);
    else
        SetScrollPos(SB_HORZ, nPos, FALSE);
}

void CTimeRulerView::ScrollSplitterTo(LONGLONG nTime)
{
    constexpr UINT kThumbOnly = MAKEWORD(SB_THUMBPOSITION, 0xFF);
    const int nTicks = static_cast<int>(nTime);
    SetHorzScrollPos(nTicks);
    if (auto* pSplitter = dynamic_cast<CSplitterWndEx*>(GetParent()))
        pSplitter->DoScroll(this, kThumbOnly, TRUE);
    else
        OnScroll(kThumbOnly, static_cast<UINT>(nTicks), TRUE);
}

BOOL CTimeRulerView::ComputeHorzScroll(UINT nCode, int nPos, BOOL bApply, int& nStart) const
{
    CSeq* pSeq = GetSeq();
    CRulerScrollLengths lengths;
    lengths.nLine = static_cast<LONGLONG>(m_nLineFactor) * CXTime::kTicksPerQuarter;
    lengths.nPage = VisibleTicks();
    lengths.nEnd = pSeq ? pSeq->GetEndTicks(FALSE) : 0;
    LONGLONG nNew = nStart;
    const bool bChanges = ComputeRulerScroll(static_cast<int>(nCode), nPos, lengths, bApply != FALSE, nNew);
    nStart = static_cast<int>(nNew);
    return bChanges;
}

BOOL CTimeRulerView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    if (LOBYTE(nScrollCode) == 0xFF)
        return FALSE;
    const int nOld = GetStart();
    int nStart = nOld;
    if (!ComputeHorzScroll(nScrollCode, static_cast<int>(nPos), bDoScroll, nStart))
        return FALSE;
    if (bDoScroll)
    {
        m_nStart = nStart;
        ScrollWindow(TicksToWidth(nOld) - TicksToWidth(nStart), 0);
        UpdateWindow();
        SetHorzScrollPos(nStart);
    }
    return TRUE;
}

void CTimeRulerView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    int nPosition = static_cast<int>(nPos);
    if (nSBCode == SB_THUMBTRACK)
    {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        if (pScrollBar && pScrollBar->GetScrollInfo(&info, SIF_TRACKPOS))
            nPosition = info.nTrackPos;
    }
    OnScroll(MAKEWORD(nSBCode, 0xFF), static_cast<UINT>(nPosition), TRUE);
}

void CTimeRulerView::UpdateScrollBar()
{
    CSeq* pSeq = GetSeq();
    const int nEnd = pSeq ? pSeq->GetEndTicks(FALSE) : 0;
    if (CScrollBar* pVert = GetScrollBarCtrl(SB_VERT); pVert && pVert->IsWindowEnabled())
    {
        pVert->SetScrollRange(0, 0, FALSE);
        pVert->EnableWindow(FALSE);
    }
    if (CScrollBar* pBar = GetScrollBarCtrl(SB_HORZ))
    {
        pBar->SetScrollRange(0, nEnd + VisibleTicks(), FALSE);
        pBar->SetScrollPos(GetStart(), TRUE);
    }
    else
    {
        SetScrollRange(SB_HORZ, 0, nEnd + VisibleTicks(), FALSE);
        SetScrollPos(SB_HORZ, GetStart(), TRUE);
    }
}

void CTimeRulerView::OnInitialUpdate()
{
    CSeq* pSeq = GetSeq();
    m_nNow = pSeq ? pSeq->GetNowTicks() : 0;
    m_nStart = std::max<LONGLONG>(0, m_nNow - VisibleTicks() / 2);
    m_snapGrid.SetDocument(GetBaseDocument());
    if (m_snapGrid.GetResolution() == -1 && m_snapGrid.IsEnabled())
        m_snapGrid.SetResolution(kRulerTicksPerMeasure);
    UpdateScrollBar();
}

void CTimeRulerView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    switch (lHint)
    {
    case 1:
    case 2:
        if (CSeq* pSeq = GetSeq())
            pSeq->GetMarkerList()->Sort();
        Invalidate();
        break;
    case 3:
    case 4:
    case 23:
    case 24:
    case 25:
    case 26:
        UpdateScrollBar();
        Invalidate();
        break;
    case 12:
        RepaintSelectionChange(pHint);
        break;
    case 13:
        OnNowTime(reinterpret_cast<intptr_t>(pHint));
        break;
    case 14:
    case 18:
    case 19:
        UpdateScrollBar();
        break;
    case 15:
        Invalidate();
        break;
    default:
        if (lHint == 0 || lHint > 29)
        {
            UpdateScrollBar();
            Invalidate();
        }
        break;
    }
}

void CTimeRulerView::DrawMeasureBand(CDC* pDC, const CRect& rcClip)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    const int L = GetLineHeight();
    const int w = pDC->GetTextExtent("0000", 4).cx;
    const int k = MeasuresPerCell(TicksToWidth(kRulerTicksPerMeasure), w);
    const auto cells = LayoutMeasureCells(*pSeq->GetMeterMap(), GetStart(), GetStart() + WidthToTicks(rcClip.right), k,
                                          [this](int nTicks) -> LONGLONG { return XOf(nTicks); });
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* pOldPen = pDC->SelectObject(&shadow);
    for (const CMeasureCell& cell : cells)
    {
        for (LONGLONG x : cell.inner)
        {
            pDC->MoveTo(static_cast<int>(x), L + L / 2);
            pDC->LineTo(static_cast<int>(x), 2 * L);
        }
        CString number;
        number.Format("%d", cell.nMeasure);
        pDC->TextOut(static_cast<int>(cell.nLeft) + 1, L, number);
        const CRect rcCell(ClampPixel16(cell.nLeft), L, ClampPixel16(cell.nRight), 2 * L);
        pDC->Draw3dRect(&rcCell, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    pDC->SelectObject(pOldPen);
}

void CTimeRulerView::OnDraw(CDC* pDC)
{
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    if (rcClip.IsRectEmpty())
        return;
    const int L = GetLineHeight();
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

    DrawSelection(pDC, ClientWidth());
    DrawNowLine(pDC, m_nNow);
}
