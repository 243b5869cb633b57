/*
 * Draws and runs the time ruler: a marker row above a scale in measures, SMPTE time or samples,
 * with the selection and the now line. Start and now time are held in uticks, 65536 to a tick,
 * while the scroll bar and the now hint carry whole ticks. A new zoom goes through SetScale, which
 * refreshes the samples-per-pixel table; then the new start goes through the splitter, so the
 * panes below follow. A left press goes to the scrub tool first, then to the now time, then to the
 * base class.
 */
#include "trackview/ui/XTimeRulerView.h"

#include <algorithm>
#include <cmath>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "foundation/XTime.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/MarkerList.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "trackview/ui/resources.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/BaseApp.h"

namespace {

constexpr int kColorTrackViewBackground = 32;

}  // namespace

CXTimeRulerView::CXTimeRulerView() : CTimeRulerBase(TRUE)
{
    // SetScale rather than SetZoom, so the starting zoom leaves no step in the history.
    SetScale(10.0f);
    const auto shift = [] { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; };
    AddCommand(ID_RULER_ZOOM_IN, [this, shift] { SetZoom(RulerZoomIn(GetZoom(), m_fMaxZoom, shift())); });
    AddUpdateCommandUI(ID_RULER_ZOOM_IN, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(GetZoom() < m_fMaxZoom); });
    AddCommand(ID_RULER_ZOOM_OUT, [this, shift] { SetZoom(RulerZoomOut(GetZoom(), shift())); });
    AddUpdateCommandUI(ID_RULER_ZOOM_OUT, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(GetZoom() > 1.0f); });
    const std::pair<UINT, int> kFormats[] = {
        {ID_RULER_FORMAT_MBT, kFormatMeasures}, {ID_RULER_FORMAT_HMSF, kFormatSmpte}, {ID_RULER_FORMAT_SAMPLES, kFormatSamples}};
    for (const auto& [nID, nFormat] : kFormats)
    {
        AddCommand(nID, [this, nFormat] { SetDisplayFormat(nFormat); });
        AddUpdateCommandUI(nID, [this, nFormat](CCmdUI* pCmdUI) { pCmdUI->SetRadio(m_nFormat == nFormat); });
    }
    AddCommand(ID_CLIPS_VIEW_OPTIONS, [this] {
        if (m_pClipsPane)
            m_pClipsPane->SendMessage(WM_COMMAND, ID_CLIPS_VIEW_OPTIONS, 0);
    });
    AddUpdateCommandUI(ID_CLIPS_VIEW_OPTIONS, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(m_pClipsPane != nullptr); });
}

void CXTimeRulerView::SetScale(float z)
{
    m_scale.SetZoom(z);
    RebuildSamplesPerPixel();
}

// The table depends on the zoom and on the sequence's time server and has to be rebuilt when
// either changes: SetScale covers the first, OnInitialUpdate and hint 0 the second.
void CXTimeRulerView::RebuildSamplesPerPixel()
{
    CSeq* pSeq = GetSeq();
    m_samplesPerPixel = BuildSamplesPerPixel(pSeq ? pSeq->GetTimeServer() : nullptr, GetZoom());
}

float CXTimeRulerView::GetSamplesPerPixel(LONGLONG nUTicks) const
{
    CSeq* pSeq = GetSeq();
    return SamplesPerPixelAt(m_samplesPerPixel, pSeq ? pSeq->GetTimeServer() : nullptr, RoundUTicksToTicks(nUTicks));
}

LONGLONG CXTimeRulerView::RoundToSample(LONGLONG nUTicks) const
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return nUTicks;
    CXTime time(pSeq->GetTimeServer(), 0);
    time.SetUTicks(nUTicks);
    time.SetSamples(time.GetSamples(nullptr, 0), 0);
    return time.GetTicks();
}

void CXTimeRulerView::SetDisplayFormat(int nFormat)
{
    m_nFormat = nFormat;
    InvalidateColumnPanes();
}

// --- Zoom and scrolling ------------------------------------------------------------------------

void CXTimeRulerView::SetZoom(float z)
{
    if (z < 1.0f || z > m_fMaxZoom || z == GetZoom())
        return;
    m_history.Push(GetZoom(), m_nStart);
    // Visibility is judged at the old scale, while PixelToTime below already uses the new one. A
    // visible now time ends up in the middle of the window; otherwise the left edge stays where it
    // is.
    const bool bNowVisible = m_nNow >= m_nStart && m_nNow <= m_nStart + VisibleTime();
    SetScale(z);
    const LONGLONG nStart = bNowVisible ? std::max<LONGLONG>(0, m_nNow - PixelToTime(ClientWidth() / 2)) : m_nStart;
    ScrollTo(nStart);
    UpdateScrollBar();
}

// Picks the zoom, in pixels per quarter note, at which the range just fills the client width: four
// quarters in 800 pixels give 200. A reversed range gives a negative zoom and is ignored, as is
// any result outside 1 to m_fMaxZoom; nothing is clamped.
void CXTimeRulerView::ZoomToRange(LONGLONG nFrom, LONGLONG nThru)
{
    const LONGLONG nTicks = (nThru - nFrom) >> 16;
    // A range shorter than one tick leaves nothing to divide by: ignored like an empty one.
    if (nFrom == nThru || nTicks == 0)
        return;
    const double z = static_cast<double>(ClientWidth()) * CXTime::kTicksPerQuarter / static_cast<double>(nTicks);
    if (z < 1.0 || z > m_fMaxZoom)
        return;
    m_history.Push(GetZoom(), m_nStart);
    SetScale(static_cast<float>(z));
    ScrollSplitterTo(CXTime::TicksToUTicks(RoundUTicksToTicks(nFrom)));
    Invalidate();
}

// Puts nUTicks in the middle of the window, but never starts before zero. With 16 quarters
// visible, quarter 20 gives a start at 12, while quarter 5 would give -3 and gets 0.
void CXTimeRulerView::CenterOnTime(LONGLONG nUTicks)
{
    const LONGLONG s = std::max<LONGLONG>(0, nUTicks - PixelToTime(ClientWidth()) / 2);
    if (s == m_nStart)
        return;
    const LONGLONG nOld = m_nStart;
    m_nStart = s;
    ScrollContent(nOld);
    ScrollTo(s);
}

void CXTimeRulerView::ZoomBack()
{
    CZoomHistory<float, LONGLONG>::Step step{0.0f, 0};
    if (!m_history.Pop(step))
        return;
    // SetZoom would push a new step here, and the history would never run down.
    SetScale(step.zoom);
    m_nStart = step.start;
    ScrollTo(step.start);
    UpdateScrollBar();
}

void CXTimeRulerView::ScrollTo(LONGLONG nUTicks)
{
    ShowZoomOnFader(GetZoom());
    InvalidateColumnPanes();
    // Through the splitter, so the clips and the bus data under the ruler start where it does.
    ScrollSplitterTo(nUTicks);
}

void CXTimeRulerView::ScrollSplitterTo(LONGLONG nTime)
{
    ScrollSplitterToTicks(RoundUTicksToTicks(std::max<LONGLONG>(0, nTime)));
}

LONGLONG CXTimeRulerView::AutoScrollLine() const
{
    return UTickRulerScrollLine(m_scale, ClientWidth(), m_nLineFactor);
}

BOOL CXTimeRulerView::ComputeHorzScroll(UINT nCode, int nPos, BOOL bApply, LONGLONG& nStart) const
{
    CSeq* pSeq = GetSeq();
    CRulerScrollLengths lengths;
    lengths.nLine = AutoScrollLine();
    lengths.nPage = VisibleTime();
    lengths.nEnd = pSeq ? CXTime::TicksToUTicks(pSeq->GetEndTicks(FALSE)) : 0;
    lengths.nLimit = ScrollLimit();
    return ComputeRulerScroll(static_cast<int>(nCode), RoundToSample(CXTime::TicksToUTicks(nPos)), lengths,
                              bApply != FALSE, nStart);
}

// Shifts the pixels already drawn after m_nStart has moved on from nOldStart, and paints the
// uncovered strip at once. Going from pixel 1000 to 1300 shifts the picture by -300, to the left.
void CXTimeRulerView::ScrollContent(LONGLONG nOldStart)
{
    CRect rc;
    GetClientRect(&rc);
    // The outermost column on each side belongs to the frame OnDraw paints and must not move.
    rc.DeflateRect(1, 0);
    // Each time is converted before subtracting; converting the difference could round differently
    // and leave scrolled content a pixel away from newly drawn content.
    ScrollWindow(ClampPixel16(TimeToPixel64(nOldStart) - TimeToPixel64(m_nStart)), 0, &rc, &rc);
    UpdateWindow();
    SetHorzScrollPos(RoundUTicksToTicks(m_nStart));
}

BOOL CXTimeRulerView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    // The low byte holds the horizontal code; 0xFF there means the request is for the vertical
    // direction only.
    if (LOBYTE(nScrollCode) == 0xFF)
        return FALSE;
    // Kept first, because ComputeHorzScroll takes m_nStart by reference and writes the new start
    // into it.
    const LONGLONG nOld = m_nStart;
    if (!ComputeHorzScroll(nScrollCode, static_cast<int>(nPos), bDoScroll, m_nStart))
        return FALSE;
    if (bDoScroll)
        ScrollContent(nOld);
    return TRUE;
}

// Lets the view run half a window past the end: a project of 40 quarters with 16 visible has its
// limit at 48. The limit depends on the zoom, so SetZoom and ZoomBack finish with UpdateScrollBar.
LONGLONG CXTimeRulerView::ScrollLimit() const
{
    CSeq* pSeq = GetSeq();
    return (pSeq ? CXTime::TicksToUTicks(pSeq->GetEndTicks(FALSE)) : 0) + VisibleTime() / 2;
}

void CXTimeRulerView::UpdateScrollBar()
{
    // Ticks keep the numbers within a 32-bit scroll bar position, which in uticks would overflow
    // at 32768 ticks.
    SetHorzScrollRange(RoundUTicksToTicks(ScrollLimit()), RoundUTicksToTicks(m_nStart));
}

// --- Now time and hints --------------------------------------------------------------------------

int CXTimeRulerView::NowLineX(LONGLONG nTime) const
{
    return ClampPixel16(TimeToPixel64(nTime) - TimeToPixel64(m_nStart));
}

// Moves the ruler's own line first, at full precision, then sets the sequence's now time and tells
// the other views through hint 13, which carries whole ticks only.
void CXTimeRulerView::SetNowFromRuler(LONGLONG nUTicks)
{
    OnNowTime(nUTicks);
    CSeq* pSeq = GetSeq();
    CBaseDocument* pDoc = GetBaseDocument();
    if (!pSeq || !pDoc)
        return;
    // While this is set OnNowHint does nothing, so neither the hint nor the idle pass can replace
    // the ruler's exact position with one rounded to a tick. It must stay set until OnIdle
    // returns.
    m_bDrawingSuppressed = TRUE;
    CXTime now(pSeq->GetTimeServer(), 0);
    now.SetUTicks(nUTicks);
    pSeq->SetNowTime(now);
    pDoc->NotifyViews(this, 13, CBaseDocument::NumberHint(RoundUTicksToTicks(nUTicks)));
    // The rest of the window follows at once, not at the next idle time.
    if (CWinApp* pApp = AfxGetApp())
        pApp->OnIdle(0);
    m_bDrawingSuppressed = FALSE;
}

void CXTimeRulerView::MoveNowTo(LONGLONG nTime)
{
    if (nTime == m_nNow)
        return;
    CPauseEngine guard(GetSeq());
    SetNowFromRuler(nTime);
}

void CXTimeRulerView::OnInitialUpdate()
{
    CSeq* pSeq = GetSeq();
    m_nNow = pSeq ? CXTime::TicksToUTicks(pSeq->GetNowTicks()) : 0;
    m_nStart = std::max<LONGLONG>(0, m_nNow - PixelToTime(ClientWidth()) / 2);
    m_snapGrid.SetDocument(GetBaseDocument());
    if (m_snapGrid.GetResolution() == -1 && m_snapGrid.IsEnabled())
        m_snapGrid.SetResolution(kRulerTicksPerMeasure);
    RebuildSamplesPerPixel();
    UpdateScrollBar();
}

void CXTimeRulerView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    if (lHint == 0)
        RebuildSamplesPerPixel();
    else
        CTimeRulerBase::OnUpdate(pSender, lHint, pHint);
}

void CXTimeRulerView::OnNowHint(intptr_t nTicks)
{
    if (!m_bDrawingSuppressed)
        OnNowTime(CXTime::TicksToUTicks(static_cast<int>(nTicks)));
}

// --- The mouse -------------------------------------------------------------------------------

void CXTimeRulerView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pScrub && m_pScrub->IsScrubToolOn())
    {
        m_pScrub->OnLButtonDown(this, nFlags, point);
        // A scrub that has begun owns the mouse: the now time stays, the base class does not see
        // the press, and OnLButtonUp keeps the release from it as well.
        if (m_pScrub->IsScrubbing())
            return;
    }
    if (m_bNowOnLeftClick)
        SetNowFromClick(point.x);
    CTimeRulerBase::OnLButtonDown(nFlags, point);
}

// Sets the now time to the snapped time under x, except while playing. The comparison is in ticks,
// so a click that lands on the current tick sends no hint.
void CXTimeRulerView::SetNowFromClick(int x)
{
    CSeq* pSeq = GetSeq();
    IEditTransport* pTransport = GetEditTransport();
    if (!pSeq || (pTransport && pTransport->IsPlaying()))
        return;
    const LONGLONG t = m_snapGrid.SnapUTicks(TimeAt(x));
    if (RoundUTicksToTicks(t) != pSeq->GetNowTicks())
        SetNowFromRuler(t);
}

void CXTimeRulerView::ShowContextMenu(CPoint point)
{
    // Done before the menu opens, so that a command chosen from it already finds the new now time.
    if (m_bNowOnRightClick)
        SetNowFromClick(point.x);
    TrackRulerMenu(IDR_TRACK_RULER, point);
}

void CXTimeRulerView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_pfnStatusTime)
        m_pfnStatusTime(this, TimeAt(point.x));
    if (m_pScrub && m_pScrub->IsScrubbing())
    {
        m_pScrub->OnMouseMove(this, nFlags, point);
        return;
    }
    CTimeRulerBase::OnMouseMove(nFlags, point);
}

void CXTimeRulerView::OnCaptureChanged(CWnd* pWnd)
{
    // pWnd is the window that gains the capture; once another one has it, the button's release may
    // not arrive here, so the scrub is ended now.
    if (m_pScrub && m_pScrub->IsScrubbing() && pWnd != this)
        m_pScrub->OnCancelMode(this);
    CTimeRulerBase::OnCaptureChanged(pWnd);
}

void CXTimeRulerView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_pScrub && m_pScrub->IsScrubbing())
    {
        m_pScrub->OnLButtonUp(this, nFlags, point);
        return;
    }
    CTimeRulerBase::OnLButtonUp(nFlags, point);
}

// --- Drawing ---------------------------------------------------------------------------------

CSampleAxis CXTimeRulerView::SampleAxis() const
{
    CSampleAxis axis;
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return axis;
    CXTime left(pSeq->GetTimeServer(), 0);
    left.SetUTicks(m_nStart);
    axis.nLeft = left.GetSamples(nullptr, 0);
    axis.dSamplesPerPixel = GetSamplesPerPixel(m_nStart);
    return axis;
}

// Draws an etched line from y0 down to the band's last row, dark with a light one beside it.
// LineTo leaves out its end point, so row 2 * L stays unpainted.
void CXTimeRulerView::DrawTick(CDC* pDC, int x, int y0)
{
    const int L = GetLineHeight();
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen highlight(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen* pOld = pDC->SelectObject(&shadow);
    pDC->MoveTo(x, y0);
    pDC->LineTo(x, 2 * L);
    pDC->SelectObject(&highlight);
    pDC->MoveTo(x + 1, y0 + 1);
    pDC->LineTo(x + 1, 2 * L);
    pDC->SelectObject(pOld);
}

// Needs a sequence, which OnDraw has checked. When a ruler measure is narrower than two five-digit
// numbers, the scale changes to cells of MeasuresPerCell measures: with w at 30, that is below 60
// pixels.
void CXTimeRulerView::DrawMeasureScale(CDC* pDC, const CRect& rcClip, int w)
{
    CSeq* pSeq = GetSeq();
    const int L = GetLineHeight();
    const int p = std::max(1, TimeToPixel(CXTime::TicksToUTicks(kRulerTicksPerMeasure)));
    const CMeterMap& meter = *pSeq->GetMeterMap();
    const auto xOf = [this](int nTicks) -> LONGLONG { return XOf(CXTime::TicksToUTicks(nTicks)); };
    const int nStartTick = RoundUTicksToTicks(m_nStart);
    const int nEndTick = RoundUTicksToTicks(TimeAt(rcClip.right));
    if (p < 2 * w)
    {
        DrawMeasureCells(pDC, LayoutMeasureCells(meter, nStartTick, nEndTick, MeasuresPerCell(p, w), xOf), -1,
                         ClientWidth() + 1);
        return;
    }
    for (const CBeatLine& line : LayoutBeatLines(meter, nStartTick, nEndTick, xOf))
    {
        const int x = static_cast<int>(line.nX);
        // With a line height of 12 a measure's tick starts at row 12 and a beat's at 24 - 4 = 20.
        DrawTick(pDC, x, line.nMeasure ? L : 2 * L - L / 3);
        if (line.nMeasure)
        {
            CString number;
            number.Format("%d", line.nMeasure);
            pDC->TextOut(x + 2, L, number);
        }
    }
}

void CXTimeRulerView::DrawScaleMarks(CDC* pDC, const CRect& rcClip, const CScaleLayout& layout, bool bSmpte)
{
    const int L = GetLineHeight();
    for (const CScaleMark& tick : layout.ticks)
        DrawTick(pDC, static_cast<int>(tick.nX), tick.bLong ? L : 2 * L - L / 3);
    CSeq* pSeq = GetSeq();
    const int nRate = pSeq->GetSampleRate();
    for (const CScaleMark& label : layout.labels)
    {
        CString text;
        if (bSmpte)
            text = SmpteScaleLabel(*pSeq->GetTempoMap(), label.nSample, nRate);
        else
            text.Format("%lu", static_cast<unsigned long>(static_cast<DWORD>(label.nSample)));
        pDC->TextOut(static_cast<int>(label.nX) + 3, L, text);
    }
    // The band's edges.
    CPen highlight(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    // The edges come after the labels, which start on row L and would paint over the top line.
    CPen* pOld = pDC->SelectObject(&highlight);
    pDC->MoveTo(rcClip.left, L);
    pDC->LineTo(rcClip.right, L);
    pDC->SelectObject(&shadow);
    pDC->MoveTo(rcClip.left, 2 * L - 1);
    pDC->LineTo(rcClip.right, 2 * L - 1);
    pDC->SelectObject(pOld);
}

void CXTimeRulerView::DrawTimeScale(CDC* pDC, const CRect& rcClip)
{
    const int w = pDC->GetTextExtent("00000", 5).cx;
    if (m_nFormat == kFormatMeasures)
    {
        DrawMeasureScale(pDC, rcClip, w);
        return;
    }
    CSeq* pSeq = GetSeq();
    const CSampleAxis axis = SampleAxis();
    CXTime right(pSeq->GetTimeServer(), 0);
    right.SetUTicks(m_nStart + VisibleTime());
    const LONGLONG s1 = right.GetSamples(nullptr, 0);
    const int nCharWidth = std::max(1, g_nFontAveCharWidth);
    if (m_nFormat == kFormatSamples)
    {
        const int nLongGap = pDC->GetTextExtent("1000000", 7).cx;
        DrawScaleMarks(pDC, rcClip, LayoutSampleScale(axis, s1, nLongGap, nCharWidth), false);
        return;
    }
    // At the floor of 18 the distance passed below is (18 + 4) * 7 = 154 pixels; a wider scroll
    // bar widens it.
    const int nBar = std::max(18, GetSystemMetrics(SM_CXVSCROLL));
    const int nLabelWidth = pDC->GetTextExtent("00:00:00:00", 11).cx;
    DrawScaleMarks(pDC, rcClip,
                   LayoutSmpteScale(axis, s1, pSeq->GetTempoMap()->WholeFramesPerSecond(), pSeq->GetSampleRate(),
                                    (nBar + nBar / 4) * 7, nLabelWidth, nCharWidth),
                   true);
}

void CXTimeRulerView::OnDraw(CDC* pDC)
{
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    if (rcClip.IsRectEmpty())
        return;
    const int L = GetLineHeight();
    const COLORREF crBack = GetAppColor(kColorTrackViewBackground);
    // The clip is split at row L. With L at 12, a clip from row 14 to 30 gives a marker rectangle
    // whose bottom lies above its top; that counts as empty and is skipped.
    const CRect rcMarkers(rcClip.left, rcClip.top, rcClip.right, std::min<int>(rcClip.bottom, L));
    const CRect rcBelow(rcClip.left, std::max<int>(rcClip.top, L), rcClip.right, rcClip.bottom);
    if (!rcMarkers.IsRectEmpty())
        pDC->FillSolidRect(&rcMarkers, crBack);
    if (!rcBelow.IsRectEmpty())
        pDC->FillSolidRect(&rcBelow, GetSysColor(COLOR_BTNFACE));
    // Without a sequence only the backgrounds are painted; DrawTimeScale and its helpers use the
    // sequence unchecked.
    if (!GetSeq())
        return;
    CFont* pOldFont = pDC->SelectObject(&g_fontSmall);
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
    DrawTimeScale(pDC, rcClip);
    const int nClientWidth = ClientWidth();
    DrawSelection(pDC, nClientWidth);
    CRect rcClient;
    GetClientRect(&rcClient);
    // A sunken frame: black left and top, the highlight right and bottom.
    pDC->Draw3dRect(&rcClient, RGB(0, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawPoints(pDC, rcClip, crBack, true);
    pDC->SelectObject(pOldFont);
    // Drawn last, so that nothing else covers the now line.
    DrawNowLine(pDC, m_nNow);
}
