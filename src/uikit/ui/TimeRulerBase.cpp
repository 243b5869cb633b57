/*
 * Shows and edits a time ruler with two bands, each one line high: flags of markers, loop and
 * punch points above, measure numbers and the selected time range below. Times are kept in the
 * ruler's own unit; ToUTicks and FromUTicks convert them for the song, XOf and TimeAt for the
 * screen. A left press stores its mode in m_drag and takes the capture, moves redraw the feedback
 * and may scroll, and the release applies the result. The now line, drag line and range feedback
 * are drawn by inversion, so a second identical call erases them, provided the scroll position and
 * the drag data are still the same. Document changes arrive as numeric hints in OnUpdate.
 */
#include "uikit/ui/TimeRulerBase.h"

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
#include "platform/ui/CMenu.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ColorTable.h"
#include "uikit/MarkerText.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/MarkerDlg.h"
#include "uikit/ui/PruneMenuItems.h"
#include "uikit/ui/SplitterWndEx.h"
#include "uikit/ui/ZoomFader.h"
#include "uikit/ui/resources.h"

namespace {

constexpr int kColorMarkers = 18;
constexpr int kColorPitchMarkers = 19;
constexpr int kColorLoopPoints = 20;
constexpr int kColorPunchPoints = 21;
constexpr UINT kKeyDelete = 46;

HCURSOR RulerCursor(UINT nId)
{
    return LoadCursor(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(nId));
}

// The high bit of GetKeyState tells whether the key is down. The low bit is the toggle state,
// which OnNowTime reads for Scroll Lock.
bool IsKeyDown(int nVirtKey)
{
    return (GetKeyState(nVirtKey) & 0x8000) != 0;
}

// A pitch of 0 or more marks a pitch marker, whose label puts the pitch name before the text; a
// negative pitch means a plain marker with the text alone.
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

CTimeRulerBase::CTimeRulerBase(BOOL bOfferSnapRows)
    : m_snapGrid(bOfferSnapRows, bOfferSnapRows), m_hTabletop(RulerCursor(IDC_RULER_TABLETOP)),
      m_hMarkerDrag(RulerCursor(IDC_RULER_MARKER_DRAG)), m_hMarkerCopy(RulerCursor(IDC_RULER_MARKER_COPY)),
      m_hMarkerMove(RulerCursor(IDC_RULER_MARKER_MOVE))
{
    // Shift is read when the command runs: held down, it opens the snap settings instead of
    // switching the grid on or off.
    AddCommand(ID_RULER_SNAP, [this] {
        if (IsKeyDown(VK_SHIFT))
            EditSnap(nullptr);
        else
            m_snapGrid.SetEnabled(!m_snapGrid.IsEnabled());
    });
    AddUpdateCommandUI(ID_RULER_SNAP, [this](CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_snapGrid.IsEnabled() ? 1 : 0); });
}

// Null without a document or with one of another class. GetSeq and GetSelection then return null
// too, so a method that has checked either of them may use the document without a further check.
CBaseDocument* CTimeRulerBase::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

CSeq* CTimeRulerBase::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

CTrkEvtSelection* CTimeRulerBase::GetSelection() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection()) : nullptr;
}

// The height of one band: flags lie from 0 to L, measures and selection from L to 2 * L. The floor
// of 8 keeps both bands usable if the font height is still 0 or very small.
int CTimeRulerBase::GetLineHeight() const
{
    return std::max(8, g_nFontLineHeight);
}

int CTimeRulerBase::ClientWidth() const
{
    CRect rc;
    GetClientRect(&rc);
    return rc.Width();
}

// When EditSettings returns FALSE the grid keeps its on or off state; otherwise snapping is
// switched on as well, even if it was off before.
BOOL CTimeRulerBase::EditSnap(const POINT* pScreen)
{
    if (!m_snapGrid.EditSettings(-1, -1, &m_bMoveMode, pScreen))
        return FALSE;
    m_snapGrid.SetEnabled(TRUE);
    return TRUE;
}

// Leaves the flag band out of the repaint, since a changed selection shows only below it.
void CTimeRulerBase::InvalidateBands()
{
    CRect rc;
    GetClientRect(&rc);
    rc.top = GetLineHeight();
    InvalidateRect(&rc, FALSE);
}

void CTimeRulerBase::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    switch (lHint)
    {
    case 1:
    case 2:
        // DrawPoints stops at the first marker past the right edge, and markers are looked up by
        // time, so the list has to be in time order before anything is repainted.
        if (CSeq* pSeq = GetSeq())
            pSeq->GetMarkerList()->Sort();
        OnTimeMapsChanged();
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
        // For this hint the object pointer carries a plain number, not an address, and must not be
        // dereferenced.
        OnNowHint(reinterpret_cast<intptr_t>(pHint));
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
        // Hint 0 and hints above 29 refresh everything. Numbers not listed from 1 to 29, such as
        // 5, and negative ones are ignored.
        if (lHint == 0 || lHint > 29)
        {
            UpdateScrollBar();
            Invalidate();
        }
        break;
    }
}

// A non-null hint must point to two snapshots in a row, the two ranges of the change; their order
// does not matter. What both share looks the same before and after, so it is left alone. With
// bands at x 100 to 200 and 100 to 260, the common part is 100 to 200 and just 200 to 260 is
// repainted. Ranges that do not overlap are repainted whole.
void CTimeRulerBase::RepaintSelectionChange(const void* pHint)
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
    // Clamping to the client width turns a range that lies wholly outside the view into an empty
    // band, which the loop below skips.
    for (int i = 0; i < 2; ++i)
        rcBands[i] = CRect(std::clamp(XOf(FromUTicks(pSnapshots[i].nFrom)), 0, static_cast<int>(rcClient.right)),
                           GetLineHeight(),
                           std::clamp(XOf(FromUTicks(pSnapshots[i].nThru)), 0, static_cast<int>(rcClient.right)),
                           rcClient.bottom);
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

// Moves the now line and turns the page when the time leaves the view. While playing, the page
// ends early by the margin. With a start of 0, a visible width of 1000, a margin of 0.1 and a
// follow-back of 0.25, nEnd is 900; a now time of 901 scrolls the start to 901 - 250 = 651.
void CTimeRulerBase::OnNowTime(LONGLONG nNow)
{
    const LONGLONG v = VisibleTime();
    const auto nFollow = static_cast<LONGLONG>(std::floor(static_cast<double>(v) * m_fFollowBack + 0.5));
    const LONGLONG nEnd = m_nStart + v -
                          (IsTransportPlaying() ? static_cast<LONGLONG>(std::floor(static_cast<double>(v) * m_fPageMargin + 0.5)) : 0);
    const bool bOldInside = m_nNow >= m_nStart && m_nNow <= nEnd;
    CClientDC dc(this);
    if (nNow < m_nStart || nNow > nEnd)
    {
        if (bOldInside)
        {
            // The first call erases the old line, the second draws the new one if it is still on
            // screen, as it is when the time has just entered the margin. Both must come before
            // the scroll, which changes the x of every time.
            DrawNowLine(&dc, m_nNow);
            DrawNowLine(&dc, nNow);
        }
        m_nNow = nNow;
        // The toggle bit of Scroll Lock keeps the view where it is. The start is held at 0 for
        // times nearer to the song's beginning than nFollow.
        if (!(GetKeyState(VK_SCROLL) & 1) && FollowsNowTime())
            ScrollSplitterTo(std::max<LONGLONG>(0, nNow - nFollow));
        return;
    }
    // Within one pixel column there is nothing to redraw; erasing and drawing the same column
    // would just flicker.
    if (NowLineX(nNow) != NowLineX(m_nNow))
    {
        DrawNowLine(&dc, m_nNow);
        DrawNowLine(&dc, nNow);
    }
    m_nNow = nNow;
}

void CTimeRulerBase::SetHorzScrollPos(int nPos)
{
    // The range may end before a time the view is sent to (past the song's end): widen it
    // so the bar can hold the position the splitter hands on.
    CScrollBar* pBar = GetScrollBarCtrl(SB_HORZ);
    // GetScrollBarCtrl is null when the window has its own bar instead of a separate control, so
    // range and position are handled both ways throughout.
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

void CTimeRulerBase::SetHorzScrollRange(int nMax, int nPos)
{
    // The ruler's height is fixed by its two bands, so the vertical bar gets an empty range and is
    // disabled; once disabled, it is skipped on later calls.
    if (CScrollBar* pVert = GetScrollBarCtrl(SB_VERT); pVert && pVert->IsWindowEnabled())
    {
        pVert->SetScrollRange(0, 0, FALSE);
        pVert->EnableWindow(FALSE);
    }
    if (CScrollBar* pBar = GetScrollBarCtrl(SB_HORZ))
    {
        // The range is set without a redraw and the position with one, so the bar is painted once
        // with both values in place.
        pBar->SetScrollRange(0, nMax, FALSE);
        pBar->SetScrollPos(nPos, TRUE);
    }
    else
    {
        SetScrollRange(SB_HORZ, 0, nMax, FALSE);
        SetScrollPos(SB_HORZ, nPos, TRUE);
    }
}

void CTimeRulerBase::ScrollSplitterToTicks(int nTicks)
{
    // The low byte is the horizontal scroll code, the high byte the vertical one; 0xFF is no valid
    // code and leaves the vertical position alone.
    constexpr UINT kThumbOnly = MAKEWORD(SB_THUMBPOSITION, 0xFF);
    // DoScroll is given no position, so the bar must hold the target before the call. Without a
    // splitter, OnScroll gets the position directly.
    SetHorzScrollPos(nTicks);
    if (auto* pSplitter = dynamic_cast<CSplitterWndEx*>(GetParent()))
        pSplitter->DoScroll(this, kThumbOnly, TRUE);
    else
        OnScroll(kThumbOnly, static_cast<UINT>(nTicks), TRUE);
}

// Does nothing when the parent is not a CSplitterWndEx or has no zoom fader under that id.
void CTimeRulerBase::ShowZoomOnFader(float fZoom)
{
    if (auto* pSplitter = dynamic_cast<CSplitterWndEx*>(GetParent()))
        if (auto* pFader = dynamic_cast<CZoomFader*>(pSplitter->GetDlgItem(kRulerZoomFaderId)))
            pFader->SetValue(fZoom, TRUE);
}

void CTimeRulerBase::InvalidateColumnPanes()
{
    if (auto* pSplitter = dynamic_cast<CSplitterWndEx*>(GetParent()))
        for (int row = 0; row < pSplitter->GetRowCount(); ++row)
            if (CWnd* pPane = pSplitter->GetPane(row, 1))
                pPane->Invalidate();
    // Needed for the ruler itself when there is no splitter, or when it does not sit in column 1.
    Invalidate();
}

void CTimeRulerBase::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ScrollFromBar(SB_HORZ, nSBCode, nPos, pScrollBar);
}

BOOL CTimeRulerBase::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, so Windows does not fill it before painting, which avoids
    // flicker. The paint code has to cover the whole area itself.
    return TRUE;
}

BOOL CTimeRulerBase::OnSetCursor(CWnd*, UINT, UINT)
{
    // Stops the default handling, which would put the window class's cursor back and undo what
    // OnMouseMove and ShowCtrlCursor have set.
    return TRUE;
}

void CTimeRulerBase::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateScrollBar();
}

// Inverts one pixel column over the full height, so calls go in pairs: draw, then erase with the
// same time. A time outside the view is skipped, which is why a line has to be erased before
// m_nStart changes.
void CTimeRulerBase::DrawNowLine(CDC* pDC, LONGLONG nTime)
{
    if (nTime < m_nStart || nTime > m_nStart + VisibleTime())
        return;
    CRect rc;
    GetClientRect(&rc);
    const int x = NowLineX(nTime);
    const CRect rcLine(x, 0, x + 1, rc.bottom);
    pDC->InvertRect(&rcLine);
}

// Inverts a line across both bands at the snapped place of nX. To erase it, pass the same nX again
// with the scroll position and the snap grid unchanged; otherwise the line lands in another column
// and the old one stays.
void CTimeRulerBase::DrawDragLine(CDC* pDC, int nX)
{
    int x = nX;
    if (m_snapGrid.IsEnabled())
        x = std::max(0, XOf(SnapTime(TimeAt(nX))));
    const CRect rcLine(x, 0, x + 1, 2 * GetLineHeight());
    pDC->InvertRect(&rcLine);
}

// Takes its two ends in either order; an empty band inverts nothing.
void CTimeRulerBase::InvertBand(CDC* pDC, int nFromX, int nThruX)
{
    const int L = GetLineHeight();
    const CRect rcBand(std::min(nFromX, nThruX), L, std::max(nFromX, nThruX), 2 * L);
    if (!rcBand.IsRectEmpty())
        pDC->InvertRect(&rcBand);
}

// Works from the anchor and current x in m_drag, whichever is on the left, and snaps both ends.
// Call it once to erase before changing m_drag or scrolling, and once more afterwards to draw.
void CTimeRulerBase::DrawRangeFeedback(CDC* pDC)
{
    const LONGLONG nLeft = std::max<LONGLONG>(0, SnapTime(TimeAt(std::min(m_drag.nAnchorX, m_drag.nCurrentX))));
    const LONGLONG nRight = SnapTime(TimeAt(std::max(m_drag.nAnchorX, m_drag.nCurrentX)));
    InvertBand(pDC, std::max(0, XOf(nLeft)), XOf(nRight));
}

// Without a selection both times are 0, which InvertBand treats as an empty band.
void CTimeRulerBase::SelectionTimes(LONGLONG& nFrom, LONGLONG& nThru) const
{
    nFrom = nThru = 0;
    if (CTrkEvtSelection* pSelection = GetSelection())
    {
        CXTime from;
        CXTime thru;
        pSelection->GetFrom(from);
        pSelection->GetThru(thru);
        nFrom = FromUTicks(from.GetTicks());
        nThru = FromUTicks(thru.GetTicks());
    }
}

// Draws a triangle hanging on a vertical line. At x = 100 a rightward flag has its corners at
// (100,2), (100,12) and (110,2), a leftward one at (100,2), (100,12) and (90,2), so the start and
// end flags of a range face each other.
void CTimeRulerBase::DrawPointFlag(CDC* pDC, int x, COLORREF cr, bool bRightward, const CRect& rcClip, bool bEdge)
{
    CBrush brush(cr);
    CPen pen(PS_SOLID, 1, cr);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CPen* pOldPen = pDC->SelectObject(&pen);
    const POINT flag[3] = {{x, 2}, {x, 12}, {bRightward ? x + 10 : x - 10, 2}};
    pDC->Polygon(flag, 3);
    pDC->MoveTo(x, std::max<int>(rcClip.top, GetLineHeight() / 2));
    pDC->LineTo(x, rcClip.bottom);
    if (bEdge)
    {
        CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        pDC->SelectObject(&shadow);
        // The shadow lies one pixel right of the line. On a rightward flag it first follows the
        // slanted edge; a leftward flag has its straight side there, so the shadow just runs down.
        if (bRightward)
        {
            pDC->MoveTo(x + 10, 3);
            pDC->LineTo(x + 1, 12);
        }
        else
        {
            pDC->MoveTo(x + 1, 2);
        }
        pDC->LineTo(x + 1, rcClip.bottom);
    }
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}

void CTimeRulerBase::DrawPoints(CDC* pDC, const CRect& rcClip, COLORREF crLabelBack, bool bEdges)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    const LONGLONG nRight = TimeAt(rcClip.right);
    const CMarkerList& markers = *pSeq->GetMarkerList();
    // Begins with the marker at or before the left edge, not the first one inside, because its
    // label runs to the right and may reach into the view.
    for (int i = FindMarkerAtOrBefore(&markers, RoundUTicksToTicks(ToUTicks(m_nStart))); i < markers.GetCount(); ++i)
    {
        const CMarkerList::Marker& marker = markers.GetMarker(i);
        const LONGLONG nTime = FromUTicks(markers.GetMarkerUTicks(marker));
        if (nTime > nRight)
            break;
        const int x = XOf(nTime);
        // With edges on, flags outside the 16-bit coordinate range are left out. The loop goes on
        // instead of stopping, since a marker far to the left may be followed by visible ones.
        if (bEdges && (x <= -32768 || x >= 32767))
            continue;
        const COLORREF cr = GetAppColor(marker.nPitch >= 0 ? kColorPitchMarkers : kColorMarkers);
        DrawPointFlag(pDC, x, cr, true, rcClip, bEdges);
        pDC->SetTextColor(cr);
        pDC->SetBkColor(crLabelBack);
        // The flag is 10 pixels wide, so the label starts 2 pixels clear of it.
        pDC->TextOut(x + 12, 1, MarkerLabel(marker));
    }
    const CRulerPoints points = GetPoints();
    // Loop and punch flags have no label that could reach in from the left, so a point outside the
    // view is skipped. They are drawn after the markers and cover them where they meet, punch over
    // loop.
    const auto drawPair = [&](LONGLONG nIn, LONGLONG nOut, COLORREF cr) {
        for (const auto& [nTime, bRightward] : {std::pair{nIn, true}, std::pair{nOut, false}})
            if (nTime >= m_nStart && nTime <= nRight)
                DrawPointFlag(pDC, XOf(nTime), cr, bRightward, rcClip, bEdges);
    };
    if (points.bLoop)
        drawPair(points.nLoopStart, points.nLoopEnd, GetAppColor(kColorLoopPoints));
    if (points.bPunch)
        drawPair(points.nPunchIn, points.nPunchOut, GetAppColor(kColorPunchPoints));
}

void CTimeRulerBase::DrawMeasureCells(CDC* pDC, const std::vector<CMeasureCell>& cells, int nMinX, int nMaxX)
{
    const int L = GetLineHeight();
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* pOldPen = pDC->SelectObject(&shadow);
    for (const CMeasureCell& cell : cells)
    {
        // The lines inside a measure fill the lower half of the band, leaving the upper half to
        // the number.
        for (LONGLONG x : cell.inner)
        {
            pDC->MoveTo(static_cast<int>(x), L + L / 2);
            pDC->LineTo(static_cast<int>(x), 2 * L);
        }
        CString number;
        number.Format("%d", cell.nMeasure);
        pDC->TextOut(static_cast<int>(cell.nLeft) + 1, L, number);
        // Clamped while still 64 bits wide, so that far-off edges cannot overflow an int. With
        // limits 0 and 800, a cell from -50 to 120 gets a frame from 0 to 120. nMinX must not
        // exceed nMaxX.
        const CRect rcCell(static_cast<int>(std::clamp<LONGLONG>(cell.nLeft, nMinX, nMaxX)), L,
                           static_cast<int>(std::clamp<LONGLONG>(cell.nRight, nMinX, nMaxX)), 2 * L);
        pDC->Draw3dRect(&rcCell, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    pDC->SelectObject(pOldPen);
}

void CTimeRulerBase::DrawSelection(CDC* pDC, int nClientWidth)
{
    // During a range drag the feedback takes the place of the selection, which OnLButtonDown has
    // already erased. Inverting it here as well would show both.
    if (m_drag.GetMode() == CRulerDrag::kRange && GetCapture() == this)
        return;
    LONGLONG nFrom = 0;
    LONGLONG nThru = 0;
    SelectionTimes(nFrom, nThru);
    InvertBand(pDC, std::clamp(XOf(nFrom), 0, nClientWidth), std::clamp(XOf(nThru), 0, nClientWidth));
}

// Builds a fresh copy of all points in the ruler's unit with each call; HitTest uses it too, so it
// runs on mouse moves over the flag band. Without a song the default points are returned.
CRulerPoints CTimeRulerBase::GetPoints() const
{
    CRulerPoints points;
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return points;
    const CMarkerList& markers = *pSeq->GetMarkerList();
    for (int i = 0; i < markers.GetCount(); ++i)
        points.markers.push_back(FromUTicks(markers.GetMarkerUTicks(markers.GetMarker(i))));
    const LoopInfo& loop = *pSeq->GetLoopRecord();
    // Either loop mode is enough for the loop points to be shown and hit.
    points.bLoop = loop.bStopAtEnd || loop.bContinuous;
    points.nLoopStart = FromUTicks(loop.nStart);
    points.nLoopEnd = FromUTicks(loop.nEnd);
    points.bPunch = pSeq->GetAutoPunch() != FALSE;
    points.nPunchIn = FromUTicks(pSeq->GetPunchInTime());
    points.nPunchOut = FromUTicks(pSeq->GetPunchOutTime());
    return points;
}

CRulerHit CTimeRulerBase::HitTest(CPoint point) const
{
    if (point.y >= GetLineHeight())
        return CRulerHit{};
    // The hit widths are two characters and one, turned into times by subtracting TimeAt(0), so
    // the scroll position drops out. At a character width of 6 they are the times that 12 and 6
    // pixels cover.
    const int nChar = std::max(1, g_nFontAveCharWidth);
    return HitTestMarkerBand(GetPoints(), TimeAt(point.x), TimeAt(2 * nChar) - TimeAt(0), TimeAt(nChar) - TimeAt(0));
}

void CTimeRulerBase::SelectHostTracks(CTrkEvtSelection* pSelection)
{
    auto* pHost = dynamic_cast<CAppView*>(GetParentFrame());
    // The track view's ruler leaves the track selection as it is.
    if (!pHost || pHost == FindTrackViewOwner(GetBaseDocument()))
        return;
    // The tracks are fetched before the selection is cleared, so a failed GetTrackSet leaves the
    // selection as it was.
    CTrackSet tracks;
    if (!pHost->GetTrackSet(1, tracks))
        return;
    pSelection->Clear();
    for (int nTrack : tracks)
        pSelection->SelectTrack(nTrack, TRUE);
}

void CTimeRulerBase::SetSelectionRange(LONGLONG nFrom, LONGLONG nThru, bool bSelectTracks)
{
    CTrkEvtSelection* pSelection = GetSelection();
    if (!pSelection)
        return;
    // Comes before the time range is set, because SelectHostTracks clears the selection first and
    // must not touch the new range.
    if (bSelectTracks)
        SelectHostTracks(pSelection);
    pSelection->SetTimeRangeUTicks(ToUTicks(nFrom), ToUTicks(nThru));
    GetBaseDocument()->NotifySelectionChanged();
    InvalidateBands();
}

// Selects the stretch around nTime that RangeBetweenMarkers finds, given the song's end, and beeps
// when there is none. The track selection stays as it is.
void CTimeRulerBase::SelectBetweenMarkers(LONGLONG nTime)
{
    CSeq* pSeq = GetSeq();
    LONGLONG nFrom = 0;
    LONGLONG nThru = 0;
    if (!pSeq || !RangeBetweenMarkers(GetPoints(), nTime, FromUTicks(CXTime::TicksToUTicks(pSeq->GetEndTicks(FALSE))), nFrom, nThru))
    {
        MessageBeep(MB_OK);
        return;
    }
    SetSelectionRange(nFrom, nThru, false);
    Invalidate();
}

void CTimeRulerBase::OnLButtonDown(UINT nFlags, CPoint point)
{
    CView::OnLButtonDown(nFlags, point);
    // Done before the first SnapTime of this press, so that press and drag snap to the current
    // points.
    m_snapGrid.RefreshPoints();
    // Holds for the time of the press; the release, ReleaseDrag and a lost capture set it back to
    // 1.
    m_nLineFactor = 4;
    const int L = GetLineHeight();
    if (point.y >= L && point.y < 2 * L)
    {
        const LONGLONG t = SnapTime(TimeAt(point.x));
        // Ctrl or Shift moves the nearer end of the selection to the click. With 100 to 300
        // selected the middle is 200: a click at 250 gives 100 to 250, one at 150 gives 150 to
        // 300. Exactly 200 moves the start. No drag begins.
        if (nFlags & (MK_CONTROL | MK_SHIFT))
        {
            LONGLONG nFrom = 0;
            LONGLONG nThru = 0;
            SelectionTimes(nFrom, nThru);
            if (t > (nFrom + nThru) / 2)
                nThru = t;
            else
                nFrom = t;
            SetSelectionRange(nFrom, nThru, true);
            return;
        }
        CClientDC dc(this);
        LONGLONG nFrom = 0;
        LONGLONG nThru = 0;
        SelectionTimes(nFrom, nThru);
        // Erases the selection band before the drag feedback takes its place; DrawSelection stays
        // out of the way from the capture on.
        InvertBand(&dc, std::clamp(XOf(nFrom), 0, ClientWidth()), std::clamp(XOf(nThru), 0, ClientWidth()));
        m_drag.BeginRange(XOf(t));
        SetCapture();
        SetFocus();
        DrawRangeFeedback(&dc);
        return;
    }
    if (point.y >= L)
        return;
    const CRulerHit hit = HitTest(point);
    // A Ctrl press on an empty spot keeps this mode with marker -1, which makes the release add a
    // new marker. Without Ctrl an empty spot selects between markers and starts no drag.
    int nMode = CRulerDrag::kMarkerPressed;
    int nMarker = -1;
    CSeq* pSeq = GetSeq();
    if (hit.nKind == CRulerHit::kMarker && pSeq)
        nMarker = MarkerIndexAt(TimeAt(point.x));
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
    SetCursor(MarkerDragCursor((nFlags & MK_CONTROL) != 0));
    // Painted at once, so that no pending repaint can wipe a drag line between its two inversions
    // and leave a stray one behind.
    Invalidate();
    UpdateWindow();
}

// Scrolls by one step when x is outside the window, to the left no further than 0. In a range drag
// the anchor is a pixel position and has to move along: after scrolling 40 pixels to the right the
// old start lies at -40, so an anchor of 100 becomes 60 and stays on the same time.
void CTimeRulerBase::AutoScroll(int x)
{
    const LONGLONG nOld = m_nStart;
    if (x < 0 && m_nStart > 0)
        ScrollSplitterTo(std::max<LONGLONG>(0, m_nStart - AutoScrollLine()));
    else if (x > ClientWidth())
        ScrollSplitterTo(m_nStart + AutoScrollLine());
    if (m_drag.GetMode() == CRulerDrag::kRange && m_nStart != nOld)
        m_drag.nAnchorX += XOf(nOld);   // the old start's x after the scroll
}

void CTimeRulerBase::OnMouseMove(UINT nFlags, CPoint point)
{
    CView::OnMouseMove(nFlags, point);
    // Without a capture there is no drag, just a cursor to choose. If another window holds the
    // capture, nothing is done at all.
    if (!GetCapture())
    {
        if (point.y >= GetLineHeight())
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
        else
            SetCursor(HitTest(point).nKind != CRulerHit::kNone ? m_hMarkerMove : m_hTabletop);
        return;
    }
    if (GetCapture() != this)
        return;
    CClientDC dc(this);
    const int nMode = m_drag.GetMode();
    if (nMode == CRulerDrag::kMarkerPressed)
        SetCursor(MarkerDragCursor((nFlags & MK_CONTROL) != 0));
    else if (nMode == CRulerDrag::kLoopPressed || nMode == CRulerDrag::kPunchPressed)
        SetCursor(m_hMarkerDrag);
    if (nMode == CRulerDrag::kRange)
    {
        // The old feedback must go before AutoScroll and Move change the values it was drawn from.
        DrawRangeFeedback(&dc);
        AutoScroll(point.x);
        m_drag.Move(point.x);
        DrawRangeFeedback(&dc);
        return;
    }
    // On this branch no line is on screen yet, so it is drawn without erasing one. nDragX keeps
    // the x of the visible line, which later calls need to erase it.
    if (m_drag.Move(point.x))
    {
        DrawDragLine(&dc, std::max(0, static_cast<int>(point.x)));
        m_drag.nDragX = std::max(0, static_cast<int>(point.x));
        return;
    }
    if (m_drag.IsDragging())
    {
        // Erased before scrolling, because the snapped x depends on the scroll position.
        DrawDragLine(&dc, m_drag.nDragX);
        AutoScroll(point.x);
        m_drag.nDragX = std::max(0, static_cast<int>(point.x));
        DrawDragLine(&dc, m_drag.nDragX);
    }
}

void CTimeRulerBase::OnLButtonUp(UINT nFlags, CPoint point)
{
    CView::OnLButtonUp(nFlags, point);
    m_nLineFactor = 1;
    // Reached after a press that took no capture, such as a Ctrl or Shift click on the lower band,
    // or when the capture was lost on the way. Nothing is applied; the focus still goes to the
    // frame.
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
        const LONGLONG nLeftTime = TimeAt(nLeftX);
        const LONGLONG nFrom = SnapTime(nLeftTime > 0 ? nLeftTime : 0);
        const LONGLONG nThru = SnapTime(TimeAt(nRightX));
        // Both ends on the same snapped time count as a click: it moves the now time, except while
        // recording, and leaves the selection alone.
        if (nFrom == nThru)
        {
            if (pSeq && !IsTransportRecording())
                MoveNowTo(nFrom);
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
            // Copied first, because giving up the capture runs OnCaptureChanged, which ends the
            // drag. The capture is released before AddMarkerAt may open its dialog. A plain click
            // on an existing marker changes nothing.
            const int nPressX = m_drag.nPressX;
            ReleaseCapture();
            AddMarkerAt(SnapTime(TimeAt(nPressX)));
        }
        break;
    case CRulerDrag::kMarkerDragged:
    {
        DrawDragLine(&dc, m_drag.nDragX);
        const LONGLONG t = SnapTime(TimeAt(x));
        // Ctrl, or a press that hit no marker, adds a marker at the drop time; otherwise the
        // pressed one moves there.
        if (bCtrl || m_drag.nMarker < 0)
            AddMarkerAt(t);
        else
            MoveMarkerTo(m_drag.nMarker, t);
        break;
    }
    case CRulerDrag::kLoopDragged:
        DrawDragLine(&dc, m_drag.nDragX);
        MoveLoopPoint(SnapTime(TimeAt(x)));
        break;
    case CRulerDrag::kPunchDragged:
        DrawDragLine(&dc, m_drag.nDragX);
        MovePunchPoint(SnapTime(TimeAt(x)));
        break;
    default:
        break;
    }
    // The drag line is erased already: the drag ends without a second inversion.
    if (m_drag.IsDragging())
        m_drag.End();
    ReleaseDrag();
}

// Ends a drag without applying anything, so calling it in mid-drag, as Escape does, cancels. It is
// also called with no drag under way, and then mainly returns the focus to the frame. The saved
// mode decides which feedback is still to be removed.
void CTimeRulerBase::ReleaseDrag()
{
    m_nLineFactor = 1;
    const int nMode = m_drag.GetMode();
    m_drag.End();   // first, so that losing the capture finds nothing left to undo
    if (GetCapture() == this)
    {
        ReleaseCapture();
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        if (nMode == CRulerDrag::kRange)
            InvalidateBands();
        else if (nMode == CRulerDrag::kMarkerDragged || nMode == CRulerDrag::kLoopDragged ||
                 nMode == CRulerDrag::kPunchDragged)
        {
            CClientDC dc(this);
            // Relies on End leaving nDragX in place, since the line is erased after the drag has
            // ended.
            DrawDragLine(&dc, m_drag.nDragX);
        }
    }
    if (CWnd* pFrame = GetParentFrame())
        pFrame->SetFocus();
}

void CTimeRulerBase::OnCaptureChanged(CWnd* pWnd)
{
    CView::OnCaptureChanged(pWnd);
    // Another window taking the capture cancels the drag: its feedback is removed and nothing is
    // applied. After ReleaseDrag the mode is already cleared, so nothing is inverted twice.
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

// Makes the same choice as the release in OnLButtonUp: copy cursor where a marker will be added,
// drag cursor where one will be moved.
HCURSOR CTimeRulerBase::MarkerDragCursor(bool bCtrl) const
{
    return bCtrl || m_drag.nMarker < 0 ? m_hMarkerCopy : m_hMarkerDrag;
}

void CTimeRulerBase::ShowCtrlCursor(bool bCtrl)
{
    if (m_drag.GetMode() != CRulerDrag::kMarkerPressed && m_drag.GetMode() != CRulerDrag::kMarkerDragged)
        return;
    const HCURSOR hCursor = MarkerDragCursor(bCtrl);
    // A held Ctrl key repeats its key-down message; this keeps the repeats from setting the cursor
    // and the pointer position again.
    if (GetCursor() == hCursor)
        return;
    SetCursor(hCursor);
    // Moving the pointer onto itself shows the new cursor at once.
    CPoint point;
    GetCursorPos(&point);
    SetCursorPos(point.x, point.y);
}

void CTimeRulerBase::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CView::OnKeyDown(nChar, nRepCnt, nFlags);
    if (nChar == VK_CONTROL)
        ShowCtrlCursor(true);
    if (nChar != kKeyDelete)
        return;
    // Delete acts on the marker under the mouse pointer, as there is no selected marker. It ends a
    // running drag even when no marker is hit.
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    CSeq* pSeq = GetSeq();
    if (pSeq && HitTest(point).nKind == CRulerHit::kMarker)
        UndoableRemoveMarker(pSeq, MarkerIndexAt(TimeAt(point.x)), this);
    ReleaseDrag();
    Invalidate();
}

void CTimeRulerBase::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CView::OnKeyUp(nChar, nRepCnt, nFlags);
    if (nChar == VK_CONTROL)
        ShowCtrlCursor(false);
    if (nChar == VK_ESCAPE)
        ReleaseDrag();
}

// Rounds the time to whole ticks before the lookup. Gives -1 without a song, so callers that
// change a marker check the range of the index first.
int CTimeRulerBase::MarkerIndexAt(LONGLONG nTime) const
{
    CSeq* pSeq = GetSeq();
    return pSeq ? FindMarkerAtOrBefore(pSeq->GetMarkerList(), RoundUTicksToTicks(ToUTicks(nTime))) : -1;
}

void CTimeRulerBase::OnRButtonUp(UINT nFlags, CPoint point)
{
    CView::OnRButtonUp(nFlags, point);
    // A right click during a left-button drag is ignored, so no dialog or menu opens in the middle
    // of it.
    if (GetCapture() == this)
        return;
    if (HitTest(point).nKind == CRulerHit::kMarker)
        EditMarkerAt(TimeAt(point.x));
    else
        ShowContextMenu(point);
}

void CTimeRulerBase::EditMarkerAt(LONGLONG nTime)
{
    CSeq* pSeq = GetSeq();
    const int nIndex = MarkerIndexAt(nTime);
    if (!pSeq || nIndex < 0 || nIndex >= pSeq->GetMarkerList()->GetCount())
        return;
    // The dialog edits a copy; the song changes through the undoable call, and not at all if the
    // dialog is cancelled.
    CMarkerList::Marker marker = pSeq->GetMarkerList()->GetMarker(nIndex);
    if (RunMarkerDialog(pSeq, marker))
        UndoableModifyMarker(pSeq, nIndex, marker, nullptr);
}

void CTimeRulerBase::ShowContextMenu(CPoint point)
{
    TrackRulerMenu(IDR_TIME_RULER, point);
}

void CTimeRulerBase::TrackRulerMenu(UINT nMenuId, CPoint point)
{
    TrackTimeRulerMenu(*this, nMenuId, point);
}

void TrackTimeRulerMenu(CWnd& ruler, UINT nMenuId, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(nMenuId))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    PruneMenuItems(pPopup->GetSafeHmenu());
    CCmdUI::UpdateMenu(pPopup, &ruler, FALSE);
    ruler.ClientToScreen(&point);
    // TPM_RETURNCMD makes the call return the chosen command instead of sending it; 0 means the
    // menu was closed without a choice.
    const UINT nId = static_cast<UINT>(pPopup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, point.x, point.y, &ruler));
    if (nId == 0)
        return;
    // With a handler info passed in, OnCmdMsg just looks for a handler and does not run it. A
    // command the ruler handles is sent to the ruler, any other to the main window.
    AFX_CMDHANDLERINFO handler;
    if (ruler.OnCmdMsg(nId, CN_COMMAND, nullptr, &handler))
        ruler.SendMessage(WM_COMMAND, nId, 0);
    else if (CWnd* pMain = AfxGetMainWnd())
        pMain->SendMessage(WM_COMMAND, nId, 0);
}

void CTimeRulerBase::AddMarkerAt(LONGLONG nTime)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    CMarkerList& markers = *pSeq->GetMarkerList();
    CMarkerList::Marker marker;
    // A Ctrl drag of an existing marker starts from a copy of it, keeping its other data; with
    // index -1 the new marker starts blank.
    if (m_drag.nMarker >= 0 && m_drag.nMarker < markers.GetCount())
        marker = markers.GetMarker(m_drag.nMarker);
    markers.SetMarkerTime(marker, ToUTicks(nTime));
    // During playback no dialog holds things up: the marker gets a default name, replacing that of
    // a copied marker too. Otherwise a cancelled dialog adds nothing.
    if (IsTransportPlaying())
        markers.MakeDefaultName(&marker.strName);
    else if (!RunMarkerDialog(pSeq, marker))
        return;
    UndoableAddMarker(pSeq, marker, nullptr);
}

void CTimeRulerBase::MoveMarkerTo(int nIndex, LONGLONG nTime)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq || nIndex < 0 || nIndex >= pSeq->GetMarkerList()->GetCount())
        return;
    // Changes the time in a copy and hands it to the undoable call, so the list itself is not
    // touched directly.
    CMarkerList::Marker marker = pSeq->GetMarkerList()->GetMarker(nIndex);
    pSeq->GetMarkerList()->SetMarkerTime(marker, ToUTicks(nTime));
    UndoableModifyMarker(pSeq, nIndex, marker, nullptr);
}

void CTimeRulerBase::MoveLoopPoint(LONGLONG nTime)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    // Starts from a copy of the whole record, so the loop modes are kept and just the two times
    // change.
    LoopInfo loop = *pSeq->GetLoopRecord();
    LONGLONG nStart = FromUTicks(loop.nStart);
    LONGLONG nEnd = FromUTicks(loop.nEnd);
    // A loop end moved after the start is stored one unit of the ruler (a tick or a utick)
    // before the drop time.
    MoveRangePoint(m_drag.nPointEnd, nTime, 1, nStart, nEnd);
    loop.nStart = ToUTicks(nStart);
    loop.nEnd = ToUTicks(nEnd);
    if (pSeq->HasAudioData())
    {
        // With audio in the song the guard has to stay alive until the new loop is set, hence the
        // block around the two lines.
        CPauseEngine guard(pSeq);
        pSeq->SetLoopInfo(loop);
    }
    else
    {
        pSeq->SetLoopInfo(loop);
    }
    GetBaseDocument()->NotifyViews(nullptr, CBaseDocument::kHintMarkers, CBaseDocument::NumberHint(-1));
}

void CTimeRulerBase::MovePunchPoint(LONGLONG nTime)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    LONGLONG nIn = FromUTicks(pSeq->GetPunchInTime());
    LONGLONG nOut = FromUTicks(pSeq->GetPunchOutTime());
    // The 0 stores a punch-out point at the drop time itself, whereas a loop end passes 1 and is
    // stored one unit earlier.
    MoveRangePoint(m_drag.nPointEnd, nTime, 0, nIn, nOut);
    pSeq->SetPunchInTime(ToUTicks(nIn));
    pSeq->SetPunchOutTime(ToUTicks(nOut));
    GetBaseDocument()->NotifyViews(nullptr, CBaseDocument::kHintMarkers, CBaseDocument::NumberHint(-1));
}

