#include "uikit/ui/TimeRulerView.h"

#include <algorithm>
#include <cmath>

#include "editing/BaseDocument.h"
#include "editing/DocSelection.h"
#include "editing/EditGuard.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoTimeActions.h"
#include "foundation/XTime.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ColorTable.h"
#include "uikit/MarkerText.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/MarkerDlg.h"
#include "uikit/ui/SplitterWndEx.h"
#include "uikit/ui/ZoomFader.h"

namespace {

constexpr int kColorMarkers = 18;
constexpr int kColorPitchMarkers = 19;
constexpr int kColorLoopPoints = 20;
constexpr int kColorPunchPoints = 21;
constexpr UINT kKeyDelete = 46;

bool IsKeyDown(int nVirtKey)
{
    return (GetKeyState(nVirtKey) & 0x8000) != 0;
}

bool IsTransportPlaying()
{
    IEditTransport* pTransport = GetEditTransport();
    return pTransport && pTransport->IsPlaying();
}

bool IsTransportRecording()
{
    IEditTransport* pTransport = GetEditTransport();
    return pTransport && pTransport->IsRecording();
}

CString MarkerLabel(const CMarkerList::Marker& marker)
{
    CString label;
    if (marker.nPitch >= 0)
        label.Format("%s %s", CMarkerList::GetPitchName(marker), marker.strName.c_str());
    else
        label = marker.strName;
    return label;
}

}  // namespace

CTimeRulerView::CTimeRulerView()
{
    AddCommand(ID_RULER_ZOOM_IN, [this] { SetZoom(RulerZoomIn(GetZoom(), m_nMaxZoom, IsKeyDown(VK_SHIFT))); });
    AddUpdateCommandUI(ID_RULER_ZOOM_IN, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(GetZoom() < m_nMaxZoom); });
    AddCommand(ID_RULER_ZOOM_OUT, [this] { SetZoom(RulerZoomOut(GetZoom(), IsKeyDown(VK_SHIFT))); });
    AddUpdateCommandUI(ID_RULER_ZOOM_OUT, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(GetZoom() > 1); });
    AddCommand(ID_RULER_SNAP, [this] {
        if (IsKeyDown(VK_SHIFT))
            EditSnap(nullptr);
        else
            m_snapGrid.SetEnabled(!m_snapGrid.IsEnabled());
    });
    AddUpdateCommandUI(ID_RULER_SNAP, [this](CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_snapGrid.IsEnabled() ? 1 : 0); });
}

CBaseDocument* CTimeRulerView::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

CSeq* CTimeRulerView::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

CTrkEvtSelection* CTimeRulerView::GetSelection() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection()) : nullptr;
}

int CTimeRulerView::GetLineHeight() const
{
    return std::max(8, g_nFontLineHeight);
}

int CTimeRulerView::ClientWidth() const
{
    CRect rc;
    GetClientRect(&rc);
    return rc.Width();
}

// --- Zoom and scrolling ------------------------------------------------------------------------

int CTimeRulerView::SetZoom(int z)
{
    if (z <= 0 || z > m_nMaxZoom || z == GetZoom())
        return z;
    m_history.Push(GetZoom(), m_nStart);
    const bool bNowVisible = m_nNow >= m_nStart && m_nNow <= m_nStart + VisibleTicks();
    m_scale.nZoom = z;
    const int nStart = bNowVisible ? std::max(0, m_nNow - WidthToTicks(ClientWidth() / 2)) : m_nStart;
    ScrollTo(nStart);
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
    m_history.Push(GetZoom(), m_nStart);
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

void CTimeRulerView::ScrollSplitterTo(int nTicks)
{
    constexpr UINT kThumbOnly = MAKEWORD(SB_THUMBPOSITION, 0xFF);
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
    const int nOld = m_nStart;
    if (!ComputeHorzScroll(nScrollCode, static_cast<int>(nPos), bDoScroll, m_nStart))
        return FALSE;
    if (bDoScroll)
    {
        ScrollWindow(TicksToWidth(nOld) - TicksToWidth(m_nStart), 0);
        UpdateWindow();
        SetHorzScrollPos(m_nStart);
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
        pBar->SetScrollPos(m_nStart, TRUE);
    }
    else
    {
        SetScrollRange(SB_HORZ, 0, nEnd + VisibleTicks(), FALSE);
        SetScrollPos(SB_HORZ, m_nStart, TRUE);
    }
}

void CTimeRulerView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateScrollBar();
}

BOOL CTimeRulerView::EditSnap(const POINT* pScreen)
{
    if (!m_snapGrid.EditSettings(-1, -1, &m_bMoveMode, pScreen))
        return FALSE;
    m_snapGrid.SetEnabled(TRUE);
    return TRUE;
}

void CTimeRulerView::InvalidateBands()
{
    CRect rc;
    GetClientRect(&rc);
    rc.top = GetLineHeight();
    InvalidateRect(&rc, FALSE);
}

// --- Document hints -----------------------------------------------------------------------------

void CTimeRulerView::OnInitialUpdate()
{
    CSeq* pSeq = GetSeq();
    m_nNow = pSeq ? pSeq->GetNowTicks() : 0;
    m_nStart = std::max(0, m_nNow - VisibleTicks() / 2);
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
        OnNowTime(static_cast<int>(reinterpret_cast<intptr_t>(pHint)));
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

void CTimeRulerView::RepaintSelectionChange(const void* pHint)
{
    if (!pHint)
    {
        Invalidate();
        return;
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    const auto* pSnapshots = static_cast<const CSelectionSnapshot*>(pHint);
    CRect rcBands[2];
    for (int i = 0; i < 2; ++i)
        rcBands[i] = CRect(XOf(RoundUTicksToTicks(pSnapshots[i].nFrom)), GetLineHeight(),
                           XOf(RoundUTicksToTicks(pSnapshots[i].nThru)), rcClient.bottom);
    CRect rcCommon;
    rcCommon.IntersectRect(&rcBands[0], &rcBands[1]);
    for (const CRect& rcBand : rcBands)
    {
        if (rcBand.IsRectEmpty())
            continue;
        // The parts of the band left and right of what both ranges share.
        if (rcCommon.IsRectEmpty())
        {
            InvalidateRect(&rcBand, FALSE);
            continue;
        }
        const CRect rcLeft(rcBand.left, rcBand.top, rcCommon.left, rcBand.bottom);
        const CRect rcRight(rcCommon.right, rcBand.top, rcBand.right, rcBand.bottom);
        if (!rcLeft.IsRectEmpty())
            InvalidateRect(&rcLeft, FALSE);
        if (!rcRight.IsRectEmpty())
            InvalidateRect(&rcRight, FALSE);
    }
    UpdateWindow();
}

void CTimeRulerView::OnNowTime(int nNow)
{
    const int v = VisibleTicks();
    const int nFollow = static_cast<int>(std::floor(v * m_fFollowBack + 0.5));
    const int nEnd = m_nStart + v - (IsTransportPlaying() ? static_cast<int>(std::floor(v * m_fPageMargin + 0.5)) : 0);
    const bool bOldInside = m_nNow >= m_nStart && m_nNow <= nEnd;
    CClientDC dc(this);
    if (nNow < m_nStart || nNow > nEnd)
    {
        if (bOldInside)
        {
            DrawNowLine(&dc, m_nNow);
            DrawNowLine(&dc, nNow);
        }
        m_nNow = nNow;
        if (!(GetKeyState(VK_SCROLL) & 1))
            ScrollSplitterTo(std::max(0, nNow - nFollow));
        return;
    }
    if (XOf(nNow) != XOf(m_nNow))
    {
        DrawNowLine(&dc, m_nNow);
        DrawNowLine(&dc, nNow);
    }
    m_nNow = nNow;
}

// --- Drawing ---------------------------------------------------------------------------------

BOOL CTimeRulerView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

BOOL CTimeRulerView::OnSetCursor(CWnd*, UINT, UINT)
{
    return TRUE;
}

void CTimeRulerView::DrawNowLine(CDC* pDC, int nTicks)
{
    if (nTicks < m_nStart || nTicks > m_nStart + VisibleTicks())
        return;
    CRect rc;
    GetClientRect(&rc);
    const int x = XOf(nTicks);
    const CRect rcLine(x, 0, x + 1, rc.bottom);
    pDC->InvertRect(&rcLine);
}

void CTimeRulerView::DrawDragLine(CDC* pDC, int nX)
{
    int x = nX;
    if (m_snapGrid.IsEnabled())
        x = std::max(0, XOf(SnapTicks(TimeAt(nX))));
    const CRect rcLine(x, 0, x + 1, 2 * GetLineHeight());
    pDC->InvertRect(&rcLine);
}

void CTimeRulerView::InvertBand(CDC* pDC, int nFromX, int nThruX)
{
    const int L = GetLineHeight();
    const CRect rcBand(std::min(nFromX, nThruX), L, std::max(nFromX, nThruX), 2 * L);
    if (!rcBand.IsRectEmpty())
        pDC->InvertRect(&rcBand);
}

void CTimeRulerView::DrawRangeFeedback(CDC* pDC)
{
    const int nLeft = std::max(0, SnapTicks(TimeAt(std::min(m_drag.nAnchorX, m_drag.nCurrentX))));
    const int nRight = SnapTicks(TimeAt(std::max(m_drag.nAnchorX, m_drag.nCurrentX)));
    InvertBand(pDC, XOf(nLeft), XOf(nRight));
}

void CTimeRulerView::SelectionTicks(int& nFrom, int& nThru) const
{
    nFrom = nThru = 0;
    if (CTrkEvtSelection* pSelection = GetSelection())
    {
        CXTime from;
        CXTime thru;
        pSelection->GetFrom(from);
        pSelection->GetThru(thru);
        nFrom = from.GetRoundedTicks();
        nThru = thru.GetRoundedTicks();
    }
}

void CTimeRulerView::DrawPointFlag(CDC* pDC, int x, COLORREF cr, bool bRightward, const CRect& rcClip)
{
    CBrush brush(cr);
    CPen pen(PS_SOLID, 1, cr);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CPen* pOldPen = pDC->SelectObject(&pen);
    const POINT flag[3] = {{x, 2}, {x, 12}, {bRightward ? x + 10 : x - 10, 2}};
    pDC->Polygon(flag, 3);
    pDC->MoveTo(x, std::max<int>(rcClip.top, GetLineHeight() / 2));
    pDC->LineTo(x, rcClip.bottom);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}

void CTimeRulerView::DrawMeasureBand(CDC* pDC, const CRect& rcClip)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    const int L = GetLineHeight();
    const int w = pDC->GetTextExtent("0000", 4).cx;
    const int k = MeasuresPerCell(TicksToWidth(kRulerTicksPerMeasure), w);
    const auto cells = LayoutMeasureCells(*pSeq->GetMeterMap(), m_nStart, m_nStart + WidthToTicks(rcClip.right), k,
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
    const int nRightTicks = m_nStart + WidthToTicks(rcClip.right);
    const CMarkerList& markers = *pSeq->GetMarkerList();
    for (int i = FindMarkerAtOrBefore(&markers, m_nStart); i < markers.GetCount(); ++i)
    {
        const CMarkerList::Marker& marker = markers.GetMarker(i);
        const int nTicks = RoundUTicksToTicks(markers.GetMarkerUTicks(marker));
        if (nTicks > nRightTicks)
            break;
        const COLORREF cr = GetAppColor(marker.nPitch >= 0 ? kColorPitchMarkers : kColorMarkers);
        const int x = XOf(nTicks);
        DrawPointFlag(pDC, x, cr, true, rcClip);
        pDC->SetTextColor(cr);
        pDC->SetBkColor(GetSysColor(COLOR_BTNSHADOW));
        pDC->TextOut(x + 12, 1, MarkerLabel(marker));
    }
    const CRulerPoints points = GetPoints();
    const auto drawPair = [&](LONGLONG nIn, LONGLONG nOut, COLORREF cr) {
        for (const auto& [nTicks, bRightward] : {std::pair{nIn, true}, std::pair{nOut, false}})
            if (nTicks >= m_nStart && nTicks <= nRightTicks)
                DrawPointFlag(pDC, XOf(static_cast<int>(nTicks)), cr, bRightward, rcClip);
    };
    if (points.bLoop)
        drawPair(points.nLoopStart, points.nLoopEnd, GetAppColor(kColorLoopPoints));
    if (points.bPunch)
        drawPair(points.nPunchIn, points.nPunchOut, GetAppColor(kColorPunchPoints));

    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
    DrawMeasureBand(pDC, rcClip);
    pDC->SelectObject(pOldFont);

    if (!(m_drag.GetMode() == CRulerDrag::kRange && GetCapture() == this))
    {
        int nFrom = 0;
        int nThru = 0;
        SelectionTicks(nFrom, nThru);
        InvertBand(pDC, XOf(nFrom), XOf(nThru));
    }
    DrawNowLine(pDC, m_nNow);
}

// --- Hit tests and the mouse -----------------------------------------------------------------

CRulerPoints CTimeRulerView::GetPoints() const
{
    CRulerPoints points;
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return points;
    const CMarkerList& markers = *pSeq->GetMarkerList();
    for (int i = 0; i < markers.GetCount(); ++i)
        points.markers.push_back(RoundUTicksToTicks(markers.GetMarkerUTicks(markers.GetMarker(i))));
    const LoopInfo& loop = *pSeq->GetLoopRecord();
    points.bLoop = loop.bStopAtEnd || loop.bContinuous;
    points.nLoopStart = RoundUTicksToTicks(loop.nStart);
    points.nLoopEnd = RoundUTicksToTicks(loop.nEnd);
    points.bPunch = pSeq->GetAutoPunch() != FALSE;
    points.nPunchIn = RoundUTicksToTicks(pSeq->GetPunchInTime());
    points.nPunchOut = RoundUTicksToTicks(pSeq->GetPunchOutTime());
    return points;
}

CRulerHit CTimeRulerView::HitTest(CPoint point) const
{
    if (point.y >= GetLineHeight())
        return CRulerHit{};
    const int nChar = std::max(1, g_nFontAveCharWidth);
    return HitTestMarkerBand(GetPoints(), TimeAt(point.x), WidthToTicks(2 * nChar), WidthToTicks(nChar));
}

void CTimeRulerView::SelectHostTracks(CTrkEvtSelection* pSelection)
{
    auto* pHost = dynamic_cast<CAppView*>(GetParentFrame());
    if (!pHost)
        return;
    CTrackSet tracks;
    if (!pHost->GetTrackSet(1, tracks))
        return;
    pSelection->Clear();
    for (int nTrack : tracks)
        pSelection->SelectTrack(nTrack, TRUE);
}

void CTimeRulerView::SetSelectionRange(int nFrom, int nThru, bool bSelectTracks)
{
    CTrkEvtSelection* pSelection = GetSelection();
    if (!pSelection)
        return;
    if (bSelectTracks)
        SelectHostTracks(pSelection);
    pSelection->SetTimeRangeTicks(nFrom, nThru);
    GetBaseDocument()->NotifySelectionChanged();
    InvalidateBands();
}

void CTimeRulerView::SelectBetweenMarkers(int nTicks)
{
    CSeq* pSeq = GetSeq();
    LONGLONG nFrom = 0;
    LONGLONG nThru = 0;
    if (!pSeq || !RangeBetweenMarkers(GetPoints(), nTicks, pSeq->GetEndTicks(FALSE), nFrom, nThru))
    {
        MessageBeep(MB_OK);
        return;
    }
    SetSelectionRange(static_cast<int>(nFrom), static_cast<int>(nThru), false);
    Invalidate();
}

void CTimeRulerView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CView::OnLButtonDown(nFlags, point);
    m_snapGrid.RefreshPoints();
    m_nLineFactor = 4;
    const int L = GetLineHeight();
    if (point.y >= L && point.y < 2 * L)
    {
        const int t = SnapTicks(TimeAt(point.x));
        if (nFlags & (MK_CONTROL | MK_SHIFT))
        {
            int nFrom = 0;
            int nThru = 0;
            SelectionTicks(nFrom, nThru);
            if (t > (nFrom + nThru) / 2)
                nThru = t;
            else
                nFrom = t;
            SetSelectionRange(nFrom, nThru, true);
            return;
        }
        CClientDC dc(this);
        int nFrom = 0;
        int nThru = 0;
        SelectionTicks(nFrom, nThru);
        InvertBand(&dc, XOf(nFrom), XOf(nThru));
        m_drag.BeginRange(XOf(t));
        SetCapture();
        SetFocus();
        DrawRangeFeedback(&dc);
        return;
    }
    if (point.y >= L)
        return;
    const CRulerHit hit = HitTest(point);
    int nMode = CRulerDrag::kMarkerPressed;
    int nMarker = -1;
    CSeq* pSeq = GetSeq();
    if (hit.nKind == CRulerHit::kMarker && pSeq)
        nMarker = FindMarkerAtOrBefore(pSeq->GetMarkerList(), TimeAt(point.x));
    else if (hit.nKind == CRulerHit::kLoop)
        nMode = CRulerDrag::kLoopPressed;
    else if (hit.nKind == CRulerHit::kPunch)
        nMode = CRulerDrag::kPunchPressed;
    else if (!(nFlags & MK_CONTROL))
    {
        SelectBetweenMarkers(TimeAt(point.x));
        return;
    }
    m_drag.Press(nMode, point.x, nMarker, hit.nPointEnd);
    SetCapture();
    SetFocus();
    Invalidate();
    UpdateWindow();
}

void CTimeRulerView::AutoScroll(int x)
{
    const int nOld = m_nStart;
    if (x < 0 && m_nStart > 0)
        ScrollSplitterTo(std::max(0, m_nStart - m_nLineFactor * CXTime::kTicksPerQuarter));
    else if (x > ClientWidth())
        ScrollSplitterTo(m_nStart + m_nLineFactor * CXTime::kTicksPerQuarter);
    if (m_drag.GetMode() == CRulerDrag::kRange)
        m_drag.nAnchorX += TicksToWidth(nOld) - TicksToWidth(m_nStart);
}

void CTimeRulerView::OnMouseMove(UINT nFlags, CPoint point)
{
    CView::OnMouseMove(nFlags, point);
    if (GetCapture() != this)
        return;
    CClientDC dc(this);
    const int nMode = m_drag.GetMode();
    if (nMode == CRulerDrag::kRange)
    {
        DrawRangeFeedback(&dc);
        AutoScroll(point.x);
        m_drag.Move(point.x);
        DrawRangeFeedback(&dc);
        return;
    }
    if (m_drag.Move(point.x))
    {
        DrawDragLine(&dc, std::max(0, static_cast<int>(point.x)));
        m_drag.nDragX = std::max(0, static_cast<int>(point.x));
        return;
    }
    if (m_drag.IsDragging())
    {
        DrawDragLine(&dc, m_drag.nDragX);
        AutoScroll(point.x);
        m_drag.nDragX = std::max(0, static_cast<int>(point.x));
        DrawDragLine(&dc, m_drag.nDragX);
    }
}

void CTimeRulerView::OnLButtonUp(UINT nFlags, CPoint point)
{
    CView::OnLButtonUp(nFlags, point);
    m_nLineFactor = 1;
    if (GetCapture() != this)
    {
        ReleaseDrag();
        return;
    }
    const int x = std::max(0, static_cast<int>(point.x));
    const bool bCtrl = (nFlags & MK_CONTROL) != 0;
    CSeq* pSeq = GetSeq();
    CClientDC dc(this);
    switch (m_drag.GetMode())
    {
    case CRulerDrag::kRange:
    {
        DrawRangeFeedback(&dc);
        m_drag.Move(x);
        const int nLeftX = std::min(m_drag.nAnchorX, m_drag.nCurrentX);
        const int nRightX = std::max(m_drag.nAnchorX, m_drag.nCurrentX);
        const int nLeftTime = TimeAt(nLeftX);
        const int nFrom = SnapTicks(nLeftTime > 0 ? nLeftTime : 0);
        const int nThru = SnapTicks(TimeAt(nRightX));
        if (nFrom == nThru)
        {
            if (pSeq && !IsTransportRecording())
            {
                CPauseEngine guard(pSeq);
                if (pSeq->GetNowTicks() != nFrom)
                    pSeq->SetNowTicks(nFrom);
            }
        }
        else
        {
            SetSelectionRange(nFrom, nThru, true);
        }
        break;
    }
    case CRulerDrag::kMarkerPressed:
        if (bCtrl || m_drag.nMarker < 0)
        {
            const int nPressX = m_drag.nPressX;
            ReleaseCapture();
            AddMarkerAt(SnapTicks(TimeAt(nPressX)));
        }
        break;
    case CRulerDrag::kMarkerDragged:
    {
        DrawDragLine(&dc, m_drag.nDragX);
        const int t = SnapTicks(TimeAt(x));
        if (bCtrl || m_drag.nMarker < 0)
            AddMarkerAt(t);
        else
            MoveMarkerTo(m_drag.nMarker, t);
        break;
    }
    case CRulerDrag::kLoopDragged:
        DrawDragLine(&dc, m_drag.nDragX);
        MoveLoopPoint(SnapTicks(TimeAt(x)));
        break;
    case CRulerDrag::kPunchDragged:
        DrawDragLine(&dc, m_drag.nDragX);
        MovePunchPoint(SnapTicks(TimeAt(x)));
        break;
    default:
        break;
    }
    // The drag line is erased already: the drag ends without a second inversion.
    if (m_drag.IsDragging())
        m_drag.End();
    ReleaseDrag();
}

void CTimeRulerView::ReleaseDrag()
{
    m_nLineFactor = 1;
    const int nMode = m_drag.GetMode();
    m_drag.End();   // first, so that losing the capture finds nothing left to undo
    if (GetCapture() == this)
    {
        ReleaseCapture();
        if (nMode == CRulerDrag::kRange)
            InvalidateBands();
        else if (nMode == CRulerDrag::kMarkerDragged || nMode == CRulerDrag::kLoopDragged ||
                 nMode == CRulerDrag::kPunchDragged)
        {
            CClientDC dc(this);
            DrawDragLine(&dc, m_drag.nDragX);
        }
    }
    if (CWnd* pFrame = GetParentFrame())
        pFrame->SetFocus();
}

void CTimeRulerView::OnCaptureChanged(CWnd* pWnd)
{
    CView::OnCaptureChanged(pWnd);
    if (pWnd != this && m_drag.GetMode() != CRulerDrag::kNone)
    {
        if (m_drag.GetMode() == CRulerDrag::kRange)
            InvalidateBands();
        else if (m_drag.IsDragging())
        {
            CClientDC dc(this);
            DrawDragLine(&dc, m_drag.nDragX);
        }
        m_drag.End();
        m_nLineFactor = 1;
    }
}

void CTimeRulerView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CView::OnKeyDown(nChar, nRepCnt, nFlags);
    if (nChar != kKeyDelete)
        return;
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    CSeq* pSeq = GetSeq();
    if (pSeq && HitTest(point).nKind == CRulerHit::kMarker)
        UndoableRemoveMarker(pSeq, FindMarkerAtOrBefore(pSeq->GetMarkerList(), TimeAt(point.x)), this);
    ReleaseDrag();
    Invalidate();
}

void CTimeRulerView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CView::OnKeyUp(nChar, nRepCnt, nFlags);
    if (nChar == VK_ESCAPE)
        ReleaseDrag();
}

// --- Edits -----------------------------------------------------------------------------------

void CTimeRulerView::AddMarkerAt(int nTicks)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    CMarkerList& markers = *pSeq->GetMarkerList();
    CMarkerList::Marker marker;
    if (m_drag.nMarker >= 0 && m_drag.nMarker < markers.GetCount())
        marker = markers.GetMarker(m_drag.nMarker);
    markers.SetMarkerTime(marker, CXTime::TicksToUTicks(nTicks));
    if (IsTransportPlaying())
        markers.MakeDefaultName(&marker.strName);
    else if (!RunMarkerDialog(pSeq, marker))
        return;
    UndoableAddMarker(pSeq, marker, nullptr);
}

void CTimeRulerView::MoveMarkerTo(int nIndex, int nTicks)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq || nIndex < 0 || nIndex >= pSeq->GetMarkerList()->GetCount())
        return;
    CMarkerList::Marker marker = pSeq->GetMarkerList()->GetMarker(nIndex);
    pSeq->GetMarkerList()->SetMarkerTime(marker, CXTime::TicksToUTicks(nTicks));
    UndoableModifyMarker(pSeq, nIndex, marker, nullptr);
}

void CTimeRulerView::MoveLoopPoint(int nTicks)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    LoopInfo loop = *pSeq->GetLoopRecord();
    LONGLONG nStart = RoundUTicksToTicks(loop.nStart);
    LONGLONG nEnd = RoundUTicksToTicks(loop.nEnd);
    MoveRangePoint(m_drag.nPointEnd, nTicks, 1, nStart, nEnd);
    loop.nStart = CXTime::TicksToUTicks(static_cast<int>(nStart));
    loop.nEnd = CXTime::TicksToUTicks(static_cast<int>(nEnd));
    if (pSeq->HasAudioData())
    {
        CPauseEngine guard(pSeq);
        pSeq->SetLoopInfo(loop);
    }
    else
    {
        pSeq->SetLoopInfo(loop);
    }
    GetBaseDocument()->NotifyViews(nullptr, CBaseDocument::kHintMarkers, CBaseDocument::NumberHint(-1));
}

void CTimeRulerView::MovePunchPoint(int nTicks)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    LONGLONG nIn = RoundUTicksToTicks(pSeq->GetPunchInTime());
    LONGLONG nOut = RoundUTicksToTicks(pSeq->GetPunchOutTime());
    MoveRangePoint(m_drag.nPointEnd, nTicks, 0, nIn, nOut);
    pSeq->SetPunchInTime(CXTime::TicksToUTicks(static_cast<int>(nIn)));
    pSeq->SetPunchOutTime(CXTime::TicksToUTicks(static_cast<int>(nOut)));
    GetBaseDocument()->NotifyViews(nullptr, CBaseDocument::kHintMarkers, CBaseDocument::NumberHint(-1));
}
