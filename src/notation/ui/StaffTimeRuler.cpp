/*
 * Draws the time ruler of the staff view and turns presses, drags and keys on it into edits of
 * markers, loop and punch points, the selection and the now time. Times and x positions are
 * converted through the view's layout, so ruler and staves share one scale. The upper strip serves
 * markers and handles, the part below it ranges. A press that may become a drag stores its mode
 * and takes the mouse, OnMouseMove carries it on, and EndGesture closes it for a drop and a cancel
 * alike. Drag feedback is inverted pixels, removed by inverting them again.
 */
#include "notation/ui/StaffTimeRuler.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoTimeActions.h"
#include "foundation/XTime.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "notation/ui/StaffView.h"
#include "notation/ui/StaffViewFrame.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ColorTable.h"
#include "uikit/MarkerText.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/MarkerDlg.h"
#include "uikit/ui/TimeRulerBase.h"
#include "uikit/ui/resources.h"
#include "foundation/ui/DrawHelpers.h"

namespace {

// A press moves this far before it becomes a drag.
constexpr int kDragDistance = 3;
constexpr int kFlagSize = 10;
constexpr int kMarkerColour = 18;
constexpr int kPitchedMarkerColour = 19;
constexpr int kLoopColour = 20;
constexpr int kPunchColour = 21;
constexpr int kAllViewsHint = 1;
// While the mouse stays outside the ruler, the view scrolls on this often.
constexpr DWORD kAutoScrollDelayMs = 100;
constexpr const char* kAllTypesStatus =
    "Selection in the ruler selects events of all types, not just the events this view can display.";

HCURSOR RulerCursor(UINT nId)
{
    return LoadCursor(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(nId));
}

int AveCharWidth()
{
    return std::max(1, g_nFontAveCharWidth);
}

}  // namespace

CStaffTimeRulerWnd::CStaffTimeRulerWnd(CStaffView& view)
    : m_view(view), m_hTabletop(RulerCursor(IDC_RULER_TABLETOP)), m_hMarkerDrag(RulerCursor(IDC_RULER_MARKER_DRAG)),
      m_hMarkerCopy(RulerCursor(IDC_RULER_MARKER_COPY)), m_hMarkerMove(RulerCursor(IDC_RULER_MARKER_MOVE))
{
}

BOOL CStaffTimeRulerWnd::CreateRuler(CWnd* pFrame, UINT nID)
{
    return CreateBar(nullptr, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, pFrame, nID);
}

CSize CStaffTimeRulerWnd::CalcFixedLayout(BOOL, BOOL)
{
    return CSize(32767, GetStaffViewFactory().GetRulerBandsHeight() + 2 * GetSystemMetrics(SM_CYBORDER));
}

int CStaffTimeRulerWnd::GetMarkerStripHeight() const
{
    return GetStaffViewFactory().GetMarkerStripHeight();
}

// The right end, as wide as a scroll bar and a frame, is left out: no marker is drawn and no
// handle can be grabbed there.
int CStaffTimeRulerWnd::GetUsableWidth() const
{
    CRect rc;
    GetClientRect(&rc);
    return rc.right - GetSystemMetrics(SM_CXVSCROLL) - GetSystemMetrics(SM_CXFRAME);
}

CSeq* CStaffTimeRulerWnd::GetSeq() const
{
    return m_view.GetSeq();
}

int CStaffTimeRulerWnd::TimeToX(int nTick) const
{
    CStaffLayout* pLayout = m_view.GetLayout();
    return pLayout ? pLayout->TimeToXClamped(nTick) - pLayout->GetScrollX() : 0;
}

// bSnap is only a wish: without a snap step in the view the time is not snapped. A time before the
// start becomes 0.
int CStaffTimeRulerWnd::XToTime(int x, bool bSnap) const
{
    CStaffLayout* pLayout = m_view.GetLayout();
    return pLayout ? std::max(0, pLayout->XToTime(x, bSnap && m_view.GetSnapStep() > 0)) : 0;
}

// --- Painting --------------------------------------------------------------------------------

void CStaffTimeRulerWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    // The drawing methods below use the song and the layout without asking, so this check has to
    // come first.
    if (!GetSeq() || !m_view.GetLayout())
        return;
    CRect rcStrip(rc.left, rc.top, rc.right, rc.top + GetMarkerStripHeight());
    dc.Draw3dRect(&rcStrip, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawMarkers(dc, rc);
    CSeq* pSeq = GetSeq();
    if (pSeq->GetLoopRecord()->IsLooping())
        DrawRangeTriangles(dc, MarkerTicks(pSeq->GetLoopRecord()->nStart), MarkerTicks(pSeq->GetLoopRecord()->nEnd),
                           GetAppColor(kLoopColour));
    if (pSeq->GetAutoPunch())
        DrawRangeTriangles(dc, MarkerTicks(pSeq->GetPunchInTime()), MarkerTicks(pSeq->GetPunchOutTime()),
                           GetAppColor(kPunchColour));
    DrawMeasures(dc, rc);
    // While a range is dragged the strip shows anchor to pointer, otherwise the document's
    // selection. It is inverted last, over the finished picture, and OnMouseMove relies on exactly
    // this state when it inverts the strip again.
    int nFrom = m_nAnchorTime;
    int nThru = m_nDragTime;
    if (!m_bRangeDrag)
        SelectionTimes(nFrom, nThru);
    InvertSelection(dc, nFrom, nThru);
}

void CStaffTimeRulerWnd::DrawMarkers(CDC& dc, const CRect& rc)
{
    CMarkerList* pMarkers = GetSeq()->GetMarkerList();
    if (!pMarkers)
        return;
    const int nTop = GetMarkerStripHeight() / 4 + 1;
    CFont* pOldFont = dc.SelectObject(&g_fontDialog);
    dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
    // Starts at the marker at or before the view's start. When there is none the search gives a
    // negative index, and the walk begins at 0.
    for (int i = std::max(0, FindMarkerAtOrBefore(pMarkers, m_view.GetViewStartTime())); i < pMarkers->GetCount(); ++i) {
        const CMarkerList::Marker& marker = pMarkers->GetMarker(i);
        const int x = TimeToX(MarkerTicks(pMarkers->GetMarkerUTicks(marker)));
        if (x < rc.left)
            continue;
        if (x >= GetUsableWidth())
            break;
        const COLORREF cr = GetAppColor(marker.nPitch >= 0 ? kPitchedMarkerColour : kMarkerColour);
        CPen pen(PS_SOLID, 1, cr);
        CBrush brush(cr);
        CPen* pOldPen = dc.SelectObject(&pen);
        CBrush* pOldBrush = dc.SelectObject(&brush);
        const POINT flag[] = {{x, nTop}, {x, nTop + kFlagSize}, {x + kFlagSize, nTop}};
        dc.Polygon(flag, 3);
        dc.MoveTo(x, nTop);
        dc.LineTo(x, rc.bottom);
        CString strText = marker.strName;
        if (marker.nPitch >= 0)
            strText = CString(CMarkerList::GetPitchName(marker)) + " " + marker.strName;
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        dc.TextOut(x + 12, nTop - 2, strText);
        // Pen and brush are destroyed at the end of each round, so the DC must let go of them
        // first.
        dc.SelectObject(pOldBrush);
        dc.SelectObject(pOldPen);
    }
    dc.SelectObject(pOldFont);
}

void CStaffTimeRulerWnd::DrawRangeTriangles(CDC& dc, int nStart, int nEnd, COLORREF cr)
{
    CPen pen(PS_SOLID, 1, cr);
    CBrush brush(cr);
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    const int y = GetMarkerStripHeight() / 2;
    const int xStart = TimeToX(nStart);
    const int xEnd = TimeToX(nEnd);
    // The two arrows point into the range: a start at x = 50 covers 50 to 60, an end at 200 covers
    // 190 to 200.
    const POINT right[] = {{xStart, y - kFlagSize / 2}, {xStart, y + kFlagSize / 2}, {xStart + kFlagSize, y}};
    const POINT left[] = {{xEnd, y - kFlagSize / 2}, {xEnd, y + kFlagSize / 2}, {xEnd - kFlagSize, y}};
    dc.Polygon(right, 3);
    dc.Polygon(left, 3);
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
}

void CStaffTimeRulerWnd::DrawMeasures(CDC& dc, const CRect& rc)
{
    CStaffLayout& layout = *m_view.GetLayout();
    const int h = std::max(8, g_nFontLineHeight);
    // The number band is one text height tall and ends four tenths of a height above the bottom,
    // which leaves room for the beat marks: with h = 20 and the bottom at 60 it runs from 32 to
    // 52.
    const int nBandBottom = rc.bottom - 4 * h / 10;
    const int nBandTop = nBandBottom - h;
    const int nHalfHead = m_view.GetFonts().GetNoteHeadWidth() / 2;
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CFont* pOldFont = dc.SelectObject(&g_fontDialog);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.SetBkMode(TRANSPARENT);
    const int nFirst = layout.GetFirstMeasure();
    const auto line = [&dc](CPen& pen, int x1, int y1, int x2, int y2) {
        CPen* pOld = dc.SelectObject(&pen);
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
        dc.SelectObject(pOld);
    };
    for (int nSlot = 1; nSlot <= layout.GetShownSlotCount(); ++nSlot) {
        const CMeasureSlot& slot = layout.GetSlot(nSlot);
        const int x0 = slot.x + nHalfHead - layout.GetScrollX();
        // nScale counts 32nds of a pixel per unit, and adding 16 rounds to the nearest pixel: 10
        // units at scale 35 are 350 / 32 = 10.9, and (350 + 16) / 32 gives 11.
        const int xEnd = slot.x + (slot.GetUnits() * slot.nScale + 16) / 32 - layout.GetScrollX();
        // Starts at 1 because the measure's own line marks the first beat: a numerator of 4 gives
        // three beat marks.
        for (int nBeat = 1; nBeat < slot.nNumerator; ++nBeat) {
            const int x = x0 + (nBeat * slot.nUnitsPerBeat * slot.nScale + 16) / 32;
            line(shadow, x, nBandBottom + 1, x, rc.bottom);
            line(light, x + 1, nBandBottom + 1, x + 1, rc.bottom);
        }
        CString strNumber;
        strNumber.Format(" %u", static_cast<unsigned>(nFirst + nSlot - 1));
        // In a very narrow slot xEnd can lie left of x0; the maximum keeps the rectangle from
        // turning inside out.
        CRect rcText(x0, nBandTop, std::max(x0, xEnd), nBandBottom);
        dc.DrawText(strNumber, &rcText, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        line(shadow, x0 + 2, nBandBottom - 1, xEnd - nHalfHead, nBandBottom - 1);
        line(light, x0 + 1, nBandBottom, xEnd - nHalfHead, nBandBottom);
        line(shadow, x0, nBandTop + h / 3, x0, rc.bottom);
        line(light, x0 + 1, nBandTop + h / 3, x0 + 1, rc.bottom);
    }
    dc.SelectObject(pOldFont);
}

// Inverting the same times twice restores the pixels, which OnMouseMove uses to take a strip away
// without a repaint. Equal times draw nothing, so SelectionTimes can answer 0 and 0 when there is
// no selection.
void CStaffTimeRulerWnd::InvertSelection(CDC& dc, int nFrom, int nThru)
{
    if (nFrom == nThru)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int x1 = std::clamp(TimeToX(std::min(nFrom, nThru)), rc.left, rc.right);
    const int x2 = std::clamp(TimeToX(std::max(nFrom, nThru)), rc.left, rc.right);
    const int h = std::max(8, g_nFontLineHeight);
    if (x2 > x1)
        dc.PatBlt(x1, rc.bottom - 3 * h / 2, x2 - x1, 3 * h / 2, DSTINVERT);
}

void CStaffTimeRulerWnd::SelectionTimes(int& nFrom, int& nThru) const
{
    nFrom = nThru = 0;
    CBaseDocument* pDoc = m_view.GetBaseDocument();
    auto* pSelection = pDoc ? dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection()) : nullptr;
    if (!pSelection)
        return;
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    nFrom = from.GetRoundedTicks();
    nThru = thru.GetRoundedTicks();
}

// --- Mouse and keys --------------------------------------------------------------------------

bool CStaffTimeRulerWnd::IsInUsableWidth(int x) const
{
    return x >= 0 && x < GetUsableWidth();
}

// A marker is hit from its line to two character widths right of it: at x = 100 with a width of 6,
// from 100 to 112. Where zones overlap the marker with the lower index wins. Returns -1 for none.
int CStaffTimeRulerWnd::MarkerAt(int x) const
{
    CSeq* pSeq = GetSeq();
    CMarkerList* pMarkers = pSeq ? pSeq->GetMarkerList() : nullptr;
    if (!pMarkers || !IsInUsableWidth(x))
        return -1;
    for (int i = std::max(0, FindMarkerAtOrBefore(pMarkers, m_view.GetViewStartTime())); i < pMarkers->GetCount(); ++i) {
        const int xMarker = TimeToX(MarkerTicks(pMarkers->GetMarkerUTicks(pMarkers->GetMarker(i))));
        if (x >= xMarker && x <= xMarker + 2 * AveCharWidth())
            return i;
    }
    return -1;
}

// The start is grabbed on its right side, the end up to a character width to either side. Where
// the zones overlap the start wins; HandleForDrop settles the case of both points on one time.
CStaffTimeRulerWnd::EHandle CStaffTimeRulerWnd::LoopHandleAt(int x) const
{
    const LoopInfo* pLoop = GetSeq() ? GetSeq()->GetLoopRecord() : nullptr;
    if (!pLoop || !pLoop->IsLooping() || !IsInUsableWidth(x))
        return kHandleNone;
    const int w = AveCharWidth();
    const int xStart = TimeToX(MarkerTicks(pLoop->nStart));
    if (x >= xStart && x <= xStart + 2 * w)
        return kHandleStart;
    return std::abs(x - TimeToX(MarkerTicks(pLoop->nEnd))) <= w ? kHandleEnd : kHandleNone;
}

CStaffTimeRulerWnd::EHandle CStaffTimeRulerWnd::PunchHandleAt(int x) const
{
    CSeq* pSeq = GetSeq();
    if (!pSeq || !pSeq->GetAutoPunch() || !IsInUsableWidth(x))
        return kHandleNone;
    const int w = AveCharWidth();
    if (std::abs(x - TimeToX(MarkerTicks(pSeq->GetPunchInTime()))) <= w)
        return kHandleStart;
    return std::abs(x - TimeToX(MarkerTicks(pSeq->GetPunchOutTime()))) <= w ? kHandleEnd : kHandleNone;
}

void CStaffTimeRulerWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A field of the frame being edited gives up first.
    if (CWnd* pFocus = CWnd::GetFocus(); pFocus && pFocus != this && pFocus != &m_view)
        pFocus->SendMessage(WM_CANCELMODE);
    if (point.y >= GetMarkerStripHeight()) {
        const int nTime = XToTime(point.x, true);
        // Shift or Ctrl moves one end of the selection. With 100 to 500, a press at 50 gives 50 to
        // 500, one at 200 moves the nearer start to 200, and one at 400 moves the end to 400. At
        // equal distance the end moves.
        if (nFlags & (MK_SHIFT | MK_CONTROL)) {
            int nFrom = 0;
            int nThru = 0;
            SelectionTimes(nFrom, nThru);
            if (nTime <= nFrom)
                nFrom = nTime;
            else if (nTime >= nThru)
                nThru = nTime;
            else if (nTime - nFrom < nThru - nTime)
                nFrom = nTime;
            else
                nThru = nTime;
            SelectRange(nFrom, nThru);
            return;
        }
        SetCapture();
        m_bCaptured = true;
        ConfineCursor();
        m_nMode = kModeRange;
        m_xPress = point.x;
        m_nAnchorTime = m_nDragTime = nTime;
        // Run at once, without waiting for a move: a press past the usable width can already
        // scroll the view.
        OnMouseMove(nFlags, point);
        return;
    }
    const int nMarker = MarkerAt(point.x);
    m_nHandle = kHandleNone;
    // The order settles overlaps: a marker first, then a loop point, then a punch point. Ctrl
    // counts as a marker press even with no marker below it, and the release then adds a new one.
    if (nMarker >= 0 || (nFlags & MK_CONTROL)) {
        m_nMode = kModeMarkerPressed;
    } else if ((m_nHandle = LoopHandleAt(point.x)) != kHandleNone) {
        m_nMode = kModeLoopPressed;
    } else if ((m_nHandle = PunchHandleAt(point.x)) != kHandleNone) {
        m_nMode = kModePunchPressed;
    } else {
        // A press on nothing selects the region around it at once. The mouse is not captured, so
        // no drag can follow.
        SelectRegion(XToTime(point.x, false));
        return;
    }
    m_nMarker = nMarker;
    m_xPress = point.x;
    SetCapture();
    // The focus brings Ctrl, Escape and Delete to this window while the gesture runs.
    SetFocus();
    m_bCaptured = true;
    SetCursor(MarkerDragCursor((nFlags & MK_CONTROL) != 0));
}

void CStaffTimeRulerWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bCaptured) {
        ShowHover(point);
        CControlBar::OnMouseMove(nFlags, point);
        return;
    }
    int x = point.x;
    if (m_nMode == kModeMarkerPressed || m_nMode == kModeLoopPressed || m_nMode == kModePunchPressed) {
        if (std::abs(x - m_xPress) < kDragDistance)
            return;
        // Turns a pressed mode into its dragged one, so in the enum each dragged mode has to
        // follow its pressed mode directly.
        ++m_nMode;
    }
    // Must happen before the view can scroll: the line is inverted pixels, and once they have
    // moved, inverting the old place would leave two marks.
    EraseDragLine();
    const bool bScrolled = AutoScroll(x);
    if (m_nMode == kModeRange) {
        if (!m_bRangeDrag && !bScrolled && std::abs(x - m_xPress) < kDragDistance)
            return;
        CClientDC dc(this);
        if (!m_bRangeDrag) {
            // The selection's strip gives way to the range being dragged.
            int nFrom = 0;
            int nThru = 0;
            SelectionTimes(nFrom, nThru);
            InvertSelection(dc, nFrom, nThru);
            m_bRangeDrag = true;
            InvertSelection(dc, m_nAnchorTime, m_nDragTime);
            SetStatusText("%s", kAllTypesStatus);
        }
        const int nTime = XToTime(x, true);
        if (nTime != m_nDragTime) {
            // The first call takes the old strip away and the second one draws the new, so
            // m_nDragTime may change only between them.
            InvertSelection(dc, m_nAnchorTime, m_nDragTime);
            m_nDragTime = nTime;
            InvertSelection(dc, m_nAnchorTime, m_nDragTime);
            m_view.UpdateWindow();
            m_view.ShowPosition(nTime, -1, 0, nullptr);
        }
    } else {
        DrawDragLine(x);
        m_view.ShowPosition(XToTime(x, true), -1, 0, nullptr);
    }
    // The view goes on scrolling while the mouse stays outside.
    if (bScrolled)
        WaitForDragDelay(this, &m_view, kAutoScrollDelayMs);
}

// Clamps x to the usable width and, if it lay outside, scrolls the view one step. Returns true
// only when the view's start time changed, so OnMouseMove stops waiting for further steps when
// there is nothing left to scroll.
bool CStaffTimeRulerWnd::AutoScroll(int& x)
{
    const int nUsable = GetUsableWidth();
    const int nCode = x < 0 ? SB_LINELEFT : x > nUsable ? SB_LINERIGHT : -1;
    x = std::clamp(x, 0, std::max(0, nUsable));
    if (nCode < 0)
        return false;
    const CMeterMap* pMeters = GetSeq() ? GetSeq()->GetMeterMap() : nullptr;
    if (!pMeters)
        return false;
    // A time laid out before and after the scroll: the old start going back, the new one
    // (a beat on) going forward.
    const int nOldStart = m_view.GetViewStartTime();
    const int nKept = nCode == SB_LINELEFT ? nOldStart : pMeters->NextBeatStart(nOldStart);
    const int xBefore = TimeToX(nKept);
    m_view.ScrollMeasures(nCode, 0);
    if (m_view.GetViewStartTime() == nOldStart)
        return false;
    m_view.UpdateWindow();
    Invalidate();
    UpdateWindow();
    // The press point travels with the music, so the drag distance is still measured from the same
    // place. If the kept time moves from x 60 to 0, a press at 200 becomes 140.
    m_xPress += TimeToX(nKept) - xBefore;
    return true;
}

void CStaffTimeRulerWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    EndGesture(nFlags, point);
}

void CStaffTimeRulerWnd::EndGesture(UINT nFlags, CPoint point)
{
    if (!m_bCaptured)
        return;
    m_bCaptured = false;
    ReleaseCapture();
    FreeCursor();
    EraseDragLine();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    const bool bCancel = nFlags == kCancelFlags;
    // The gesture's state is copied and reset before the actions below, because they can open a
    // dialog, and the ruler must be idle by then.
    const int nMode = m_nMode;
    const int nMarker = m_nMarker;
    const bool bRangeDrag = m_bRangeDrag;
    m_nMode = kModeRange;
    m_nMarker = -1;
    m_bRangeDrag = false;
    const EHandle nHandle = m_nHandle;
    m_nHandle = kHandleNone;
    // The drag has changed nothing in the song, so a repaint is all that a cancel needs.
    if (bCancel) {
        Invalidate();
        return;
    }
    const bool bCtrl = (nFlags & MK_CONTROL) != 0;
    switch (nMode) {
    // A plain click on a marker does nothing. With Ctrl the marker is copied at the press point,
    // and a press that hit no marker adds a new one there.
    case kModeMarkerPressed:
        if (bCtrl || nMarker < 0)
            AddMarker(XToTime(m_xPress, true), nMarker);
        break;
    case kModeMarkerDragged: {
        const int nDrop = XToTime(point.x, true);
        if (bCtrl) {
            AddMarker(nDrop, nMarker);
        } else if (CMarkerList* pMarkers = GetSeq()->GetMarkerList(); pMarkers && nMarker >= 0) {
            CMarkerList::Marker moved = pMarkers->GetMarker(nMarker);
            pMarkers->SetMarkerTime(moved, CXTime::TicksToUTicks(nDrop));
            UndoableModifyMarker(GetSeq(), nMarker, moved, nullptr);
        }
        break;
    }
    case kModeLoopDragged:
        DropLoopHandle(nHandle, XToTime(point.x, true));
        break;
    case kModePunchDragged:
        DropPunchHandle(nHandle, XToTime(point.x, true));
        break;
    case kModeLoopPressed:
    case kModePunchPressed:
        break;
    // A range gesture: a drag selects from the earlier to the later time, whichever way it went,
    // and a click sets the now time.
    default:
        if (bRangeDrag)
            SelectRange(std::min(m_nAnchorTime, m_nDragTime), std::max(m_nAnchorTime, m_nDragTime));
        else
            SetNowTime(m_nAnchorTime);
        break;
    }
    Invalidate();
}

LRESULT CStaffTimeRulerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CANCELMODE) {
        EndGesture(kCancelFlags, CPoint(0, 0));
        return 0;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

void CStaffTimeRulerWnd::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_CONTROL)
        ShowCtrlCursor(false);
    CControlBar::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CStaffTimeRulerWnd::OnRButtonDown(UINT nFlags, CPoint point)
{
    // A right click brings two messages, the press and later the request for a menu. The flag
    // tells OnContextMenu that this press has already opened the marker's dialog.
    m_bPressEditedMarker = false;
    if (!m_bCaptured && point.y < GetMarkerStripHeight())
        if (const int nMarker = MarkerAt(point.x); nMarker >= 0) {
            m_bPressEditedMarker = true;
            EditMarker(nMarker);
            return;
        }
    CControlBar::OnRButtonDown(nFlags, point);
}

void CStaffTimeRulerWnd::OnContextMenu(CWnd*, CPoint point)
{
    const bool bEdited = m_bPressEditedMarker;
    m_bPressEditedMarker = false;
    if (m_bCaptured || bEdited)
        return;
    if (point.x == -1 && point.y == -1) {
        // From the keyboard: the ruler's menu below the now time.
        CSeq* pSeq = GetSeq();
        point = CPoint(std::clamp(pSeq ? TimeToX(pSeq->GetNowTicks()) : 0, 0, std::max(0, GetUsableWidth() - 1)),
                       GetMarkerStripHeight());
        TrackTimeRulerMenu(*this, IDR_TIME_RULER, point);
        return;
    }
    ScreenToClient(&point);
    const int nMarker = point.y < GetMarkerStripHeight() ? MarkerAt(point.x) : -1;
    if (nMarker >= 0)
        EditMarker(nMarker);
    else
        TrackTimeRulerMenu(*this, IDR_TIME_RULER, point);
}

void CStaffTimeRulerWnd::EditMarker(int nMarker)
{
    CSeq* pSeq = GetSeq();
    CMarkerList* pMarkers = pSeq ? pSeq->GetMarkerList() : nullptr;
    if (!pMarkers || nMarker < 0 || nMarker >= pMarkers->GetCount())
        return;
    CMarkerList::Marker marker = pMarkers->GetMarker(nMarker);
    if (RunMarkerDialog(pSeq, marker))
        UndoableModifyMarker(pSeq, nMarker, marker, nullptr);
    Invalidate();
}

BOOL CStaffTimeRulerWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    // TRUE stops the default handling, which would put its own cursor over the one that ShowHover
    // or a drag has chosen.
    return TRUE;
}

void CStaffTimeRulerWnd::ShowHover(CPoint point)
{
    m_view.ShowPosition(XToTime(point.x, false), -1, 0, nullptr);
    if (point.y >= GetMarkerStripHeight())
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
    else if (MarkerAt(point.x) >= 0 || LoopHandleAt(point.x) != kHandleNone || PunchHandleAt(point.x) != kHandleNone)
        SetCursor(m_hMarkerMove);
    else
        SetCursor(m_hTabletop);
}

HCURSOR CStaffTimeRulerWnd::MarkerDragCursor(bool bCtrl) const
{
    return bCtrl || m_nMarker < 0 ? m_hMarkerCopy : m_hMarkerDrag;
}

void CStaffTimeRulerWnd::ShowCtrlCursor(bool bCtrl)
{
    if (!m_bCaptured || (m_nMode != kModeMarkerPressed && m_nMode != kModeMarkerDragged))
        return;
    SetCursor(MarkerDragCursor(bCtrl));
    // Moving the pointer onto itself shows the new cursor at once.
    POINT at{};
    GetCursorPos(&at);
    SetCursorPos(at.x, at.y);
}

void CStaffTimeRulerWnd::DrawDragLine(int x)
{
    // With snapping on, the line shows where the drop will land, not where the pointer is.
    if (m_view.GetSnapStep() > 0)
        x = TimeToX(XToTime(x, true));
    // The ruler's x over the view's client.
    POINT at{x, 0};
    ClientToScreen(&at);
    m_view.ScreenToClient(&at);
    InvertViewLine(at.x);
    m_xDragLine = at.x;
    m_bDragLine = true;
}

void CStaffTimeRulerWnd::EraseDragLine()
{
    // The flag guards against a second inversion, which would draw the line again instead of
    // removing it.
    if (m_bDragLine)
        InvertViewLine(m_xDragLine);
    m_bDragLine = false;
}

void CStaffTimeRulerWnd::InvertViewLine(int xView)
{
    CRect rcView;
    m_view.GetClientRect(&rcView);
    CClientDC dc(&m_view);
    const CRect rcLine(xView, rcView.top, xView + 1, rcView.bottom);
    dc.InvertRect(&rcLine);
}

void CStaffTimeRulerWnd::ConfineCursor()
{
    CRect rc;
    GetClientRect(&rc);
    ClientToScreen(&rc);
    // The ruler's height, the whole screen's width: the drag reads only x.
    const CRect rcConfine(-GetSystemMetrics(SM_CXSCREEN), rc.top, 2 * GetSystemMetrics(SM_CXSCREEN), rc.bottom);
    // Remembered only on success, so FreeCursor, which runs at the end of each gesture, lifts no
    // confinement that was not set here.
    m_bConfined = ClipCursor(&rcConfine) != FALSE;
}

void CStaffTimeRulerWnd::FreeCursor()
{
    if (m_bConfined)
        ClipCursor(nullptr);
    m_bConfined = false;
}

void CStaffTimeRulerWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_CONTROL:
        ShowCtrlCursor(true);
        return;
    case VK_ESCAPE:
        EndGesture(kCancelFlags, CPoint(0, 0));
        return;
    // Delete works on the marker below the pointer, with or without a gesture. A running gesture
    // is then cancelled, since the index it holds may now name another marker.
    case VK_DELETE: {
        POINT at{};
        GetCursorPos(&at);
        ScreenToClient(&at);
        if (at.y < GetMarkerStripHeight())
            if (const int nMarker = MarkerAt(at.x); nMarker >= 0)
                UndoableRemoveMarker(GetSeq(), nMarker, nullptr);
        EndGesture(kCancelFlags, CPoint(0, 0));
        return;
    }
    default:
        CControlBar::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

// --- What the gestures do --------------------------------------------------------------------

void CStaffTimeRulerWnd::SelectRange(int nFrom, int nThru)
{
    CBaseDocument* pDoc = m_view.GetBaseDocument();
    auto* pSelection = pDoc ? dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection()) : nullptr;
    if (!pSelection)
        return;
    // The old selection goes first, then each shown track is marked and the time range set. The
    // document is notified last, when the selection is complete.
    pSelection->Clear();
    for (int nTrack : m_view.GetShownTracks())
        pSelection->SelectTrack(nTrack, TRUE);
    pSelection->SetTimeRangeTicks(nFrom, nThru);
    pDoc->NotifySelectionChanged();
    SetStatusText("%s", kAllTypesStatus);
    Invalidate();
}

// The region runs from the marker at or before the time to the next one, with 0 and the song's end
// as outer limits. With markers at 1000 and 3000, a press at 2000 gives 1000 to 3000, and one at
// 500 gives 0 to 1000.
void CStaffTimeRulerWnd::SelectRegion(int nTick)
{
    CSeq* pSeq = GetSeq();
    CMarkerList* pMarkers = pSeq->GetMarkerList();
    const bool bMarkers = pMarkers && pMarkers->GetCount() > 0;
    int nFrom = 0;
    int nTo = pSeq->GetEndTicks(TRUE);
    if (bMarkers) {
        const int nIndex = FindMarkerAtOrBefore(pMarkers, nTick);
        const auto markerTick = [pMarkers](int i) { return MarkerTicks(pMarkers->GetMarkerUTicks(pMarkers->GetMarker(i))); };
        if (nIndex >= 0)
            nFrom = markerTick(nIndex);
        if (nIndex + 1 < pMarkers->GetCount())
            nTo = markerTick(nIndex + 1);
    }
    // A loop or punch range around the time narrows the region to itself.
    bool bNarrowed = false;
    // The time must lie strictly inside, and the range must begin later than the region found so
    // far, or begin with it and end no later. In a region of 1000 to 3000, a loop of 1500 to 2500
    // around the press takes over; the punch range is then compared with that loop.
    const auto narrow = [&](int nStart, int nEnd) {
        if (nTick > nStart && nTick < nEnd && (nStart > nFrom || (nStart == nFrom && nEnd <= nTo))) {
            nFrom = nStart;
            nTo = nEnd;
            bNarrowed = true;
        }
    };
    if (pSeq->GetLoopRecord()->IsLooping())
        narrow(MarkerTicks(pSeq->GetLoopRecord()->nStart), MarkerTicks(pSeq->GetLoopRecord()->nEnd));
    if (pSeq->GetAutoPunch())
        narrow(MarkerTicks(pSeq->GetPunchInTime()), MarkerTicks(pSeq->GetPunchOutTime()));
    // With neither markers nor a range around the time, the region would be the whole song; a beep
    // answers instead.
    if (bMarkers || bNarrowed)
        SelectRange(nFrom, nTo);
    else
        MessageBeep(MB_OK);
}

// nFrom is the index of the marker to copy, or negative for a new one. The time is set before the
// dialog runs, so the dialog starts from it, and when it is not confirmed nothing is added.
void CStaffTimeRulerWnd::AddMarker(int nTick, int nFrom)
{
    CSeq* pSeq = GetSeq();
    CMarkerList* pMarkers = pSeq ? pSeq->GetMarkerList() : nullptr;
    if (!pMarkers)
        return;
    CMarkerList::Marker marker;
    if (nFrom >= 0 && nFrom < pMarkers->GetCount())
        marker = pMarkers->GetMarker(nFrom);
    pMarkers->SetMarkerTime(marker, CXTime::TicksToUTicks(nTick));
    // During playback no dialog opens: the marker takes a default name, and a copy loses the name
    // it had.
    if (IsAppPlaying()) {
        CString strName;
        pMarkers->MakeDefaultName(&strName);
        marker.strName = strName;
    } else if (!RunMarkerDialog(pSeq, marker)) {
        return;
    }
    UndoableAddMarker(pSeq, marker, nullptr);
}

namespace {

// Which handle a drop moves when both points stand together: the start before them.
CStaffTimeRulerWnd::EHandle HandleForDrop(CStaffTimeRulerWnd::EHandle nHandle, int nStart, int nEnd, int nDrop)
{
    // With both points at 960, a drop at 480 moves the start and one at 1440 the end, so the range
    // opens whichever handle was hit.
    if (nStart != nEnd)
        return nHandle;
    return nDrop < nStart ? CStaffTimeRulerWnd::kHandleStart : CStaffTimeRulerWnd::kHandleEnd;
}

}  // namespace

void CStaffTimeRulerWnd::DropLoopHandle(EHandle nHandle, int nDrop)
{
    CSeq* pSeq = GetSeq();
    LoopInfo loop = *pSeq->GetLoopRecord();
    int nStart = MarkerTicks(loop.nStart);
    int nEnd = MarkerTicks(loop.nEnd);
    // A start dropped past the end takes the end along: 960 to 1920 with a drop at 2400 becomes
    // 2400 to 2400.
    if (HandleForDrop(nHandle, nStart, nEnd, nDrop) == kHandleStart) {
        nStart = nDrop;
        nEnd = std::max(nEnd, nStart);
    } else if (nDrop > nStart) {
        // The loop's end is stored one tick before the drop: dropped on 1920 it becomes 1919.
        nEnd = nDrop - 1;
    } else {
        nStart = nEnd = nDrop;
    }
    loop.nStart = CXTime::TicksToUTicks(nStart);
    loop.nEnd = CXTime::TicksToUTicks(nEnd);
    {
        // The guard lives until this block closes, so it covers the change of the loop but not the
        // update of the views.
        std::unique_ptr<CPauseEngine> pGuard;
        if (pSeq->HasAudioData())
            pGuard = std::make_unique<CPauseEngine>(pSeq);
        pSeq->SetLoopInfo(loop);
    }
    if (CDocument* pDoc = m_view.GetDocument())
        pDoc->UpdateAllViews(nullptr, kAllViewsHint, nullptr);
}

void CStaffTimeRulerWnd::DropPunchHandle(EHandle nHandle, int nDrop)
{
    CSeq* pSeq = GetSeq();
    int nIn = MarkerTicks(pSeq->GetPunchInTime());
    int nOut = MarkerTicks(pSeq->GetPunchOutTime());
    if (HandleForDrop(nHandle, nIn, nOut, nDrop) == kHandleStart) {
        nIn = nDrop;
        nOut = std::max(nOut, nDrop);
    } else {
        // The end is stored as dropped, without the loop's step back of one tick. A start that is
        // passed gives way: with the start at 960, an end dropped on 480 puts both at 480.
        nOut = nDrop;
        nIn = std::min(nIn, nDrop);
    }
    pSeq->SetPunchInTime(CXTime::TicksToUTicks(nIn));
    pSeq->SetPunchOutTime(CXTime::TicksToUTicks(nOut));
    NotifyAllDocuments(kAllViewsHint, nullptr);
}

void CStaffTimeRulerWnd::SetNowTime(int nTick)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    // Lives to the end of the method, so the guard covers the change of the now time.
    CPauseEngine guard(pSeq);
    pSeq->SetNowTicks(nTick);
}
