/*
 * Turns mouse drags in the tempo pane into a selection, a zoom or an edit of the tempo map. A
 * press takes the mouse capture, and a drag goes on only while the view still holds it. The select
 * tool shows its range or lasso through the view and acts on release. The drawing tools paint
 * straight onto the screen while they collect a stroke or a line, then pass a tick range and
 * entries through Commit to ApplyTempoGesture. A cancelled drag ends in the same OnButtonUp, which
 * skips the result and cleans up.
 */
#include "views/ui/TempoTools.h"

#include <algorithm>

#include "editing/BaseDocument.h"
#include "editing/DocSelection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoStreamActions.h"
#include "foundation/XTime.h"
#include "foundation/ui/DrawHelpers.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/WaitCursor.h"
#include "shell/ui/AppServices.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/TimeRulerView.h"
#include "views/ui/ListPane.h"
#include "views/ui/TempoView.h"
#include "views/ui/resources.h"

namespace {

// The program's own resources, where the tools' cursors are registered.
const HINSTANCE kViewsModule = reinterpret_cast<HINSTANCE>(1);

// The colour-table entries of a free-draw stroke and an erase drag as they are drawn.
constexpr int kFreeDrawColor = 5;
constexpr int kEraseColor = 6;
// A select drag starts this many pixels away from the press.
constexpr int kSelectDragSlop = 3;

// Null for a null window or one of another class; the tools' handlers test for it and do nothing
// then.
CTempoView* TempoViewOf(CWnd* pView)
{
    return dynamic_cast<CTempoView*>(pView);
}

// Paints rc with its right and bottom edges included: Rectangle leaves those edges out, hence the
// + 1 on both. Nothing records the painted area, so it lasts until the pane is next repainted.
void FillGestureRect(CTempoView& view, const CRect& rc, int nColor)
{
    CClientDC dc(&view);
    const COLORREF cr = GetAppColor(nColor);
    CPen pen(PS_SOLID, 1, cr);
    CBrush brush(cr);
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    dc.Rectangle(rc.left, rc.top, rc.right + 1, rc.bottom + 1);
    // The old objects go back before pen and brush are destroyed, as a GDI object must not be
    // deleted while it is selected.
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
}

// The returned function holds a reference to the view, so it must not be kept longer than the view
// lives.
TempoColumnTicks ColumnTicks(const CTempoView& view)
{
    return [&view](int x) { return view.TickAtX(x); };
}

void SelectionTicks(CTempoView& view, int& nFrom, int& nThru)
{
    DocumentSelectionTicks(view.GetBaseDocument(), nFrom, nThru);
}

// Does nothing when the document's selection is of another class. The notification comes after the
// new range is set, so that listeners read the new one.
void SetSelectionTicks(CTempoView& view, int nFrom, int nThru)
{
    CBaseDocument* pDoc = view.GetBaseDocument();
    auto* pSelection = pDoc ? dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection()) : nullptr;
    if (!pSelection)
        return;
    pSelection->SetTimeRangeTicks(nFrom, nThru);
    pDoc->NotifySelectionChanged();
}

} // namespace

// Edits a copy of the map, which takes the song's place at Commit; returning earlier leaves the
// song unchanged. The action is a raw pointer: each failing path after its creation has to delete
// it, and after a successful Commit it must be left alone.
BOOL ApplyTempoGesture(CTempoView& view, int nStartTick, int nEndTick, const std::vector<CDrawnTempo>& entries)
{
    CBaseDocument* pDoc = view.GetBaseDocument();
    CSeq* pSeq = view.GetSeq();
    if (!pDoc || !pSeq)
        return FALSE;
    CTempoMap* pCopy = nullptr;
    CUndoDupeAndSwap* pAction =
        CUndoDupeAndSwap::CreateForTempoMap(IDS_DRAW_TEMPOS, pDoc->GetCommandSelection(), pSeq, &pCopy);
    if (!pAction)
        return FALSE;
    CWaitCursor wait;
    // Only the range's own entries go: no destination, nothing shifted; entry 0 stays.
    pCopy->MoveRange(nullptr, nullptr, nStartTick, nEndTick + 1, FALSE, nullptr);
    // Added after the old entries are gone, so a drawn entry on the tick of an old one is not
    // removed with it. An empty list makes the gesture a plain removal.
    for (const CDrawnTempo& drawn : entries) {
        CTempoEntry entry{};
        entry.nTempo = drawn.nTempo;
        entry.nTick = drawn.nTick;
        if (!pCopy->AddTempo(nullptr, entry, nullptr)) {
            delete pAction;
            WarningBoxById(IDS_VIEWS_OUT_OF_MEMORY);
            return FALSE;
        }
    }
    if (!pAction->Commit()) {
        delete pAction;
        return FALSE;
    }
    return TRUE;
}

// --- select ------------------------------------------------------------------------------------

CGridToolSelect::CGridToolSelect()
    : CTool(LoadCursor(nullptr, IDC_ARROW)), m_hLassoCursor(LoadCursor(kViewsModule, MAKEINTRESOURCE(IDC_LASSO_ZOOM)))
{
}

// A plain press only records the anchor and takes the capture; the selection changes at the
// release. A Shift or Ctrl press outside lasso mode extends the selection at once and takes no
// capture, so the moves and the release that follow find no drag.
void CGridToolSelect::OnButtonDown(CWnd* pWnd, UINT nFlags, int x, int y)
{
    CTempoView* pView = TempoViewOf(pWnd);
    if (!pView)
        return;
    CTempoView& view = *pView;
    m_ptPress = CPoint(x, y);
    m_ptLast = m_ptPress;
    int nLow = 0;
    int nHigh = 0;
    SelectionTicks(view, nLow, nHigh);
    // The stored range may run backwards; ExtendTickRange gets it in ascending order.
    if (nLow > nHigh)
        std::swap(nLow, nHigh);
    const int nClick = view.TickAtX(x);
    if (view.IsLassoMode()) {
        view.SetLassoRect(CRect(m_ptPress, m_ptPress));
        if (CBaseDocument* pDoc = view.GetBaseDocument())
            pDoc->NotifySelectionChanged();
    } else if (nFlags & (MK_SHIFT | MK_CONTROL)) {
        ExtendTickRange(nClick, nLow, nHigh);
        SetSelectionTicks(view, nLow, nHigh);
        return;
    }
    // Pending means that the pointer has not yet moved far enough for a drag. If it never does,
    // the release selects the empty range at nClick.
    m_nFrom = m_nThru = m_nAnchor = m_nLastTick = nClick;
    m_bPending = TRUE;
    view.SetCapture();
}

void CGridToolSelect::OnSecondButtonDown(CWnd* pWnd, UINT, int, int)
{
    if (CTempoView* pView = TempoViewOf(pWnd))
        pView->CycleLassoShape();
}

// Scrolls one line towards a point outside the pane and moves the point to the nearest edge. In a
// pane 400 wide, x = 450 scrolls right and becomes 399. The result is TRUE only if something
// moved, so at the end of the scroll range the repeated scrolling in OnMouseMove stops.
BOOL CGridToolSelect::AutoScroll(CTempoView& view, int& x, int& y)
{
    const CSize size = view.GetClientSize();
    // 0xFF stands for no scrolling on that axis.
    UINT nHorz = 0xFF;
    UINT nVert = 0xFF;
    if (x < 0) {
        nHorz = SB_LINELEFT;
        x = 0;
    } else if (x >= size.cx) {
        nHorz = SB_LINERIGHT;
        x = std::max(0, size.cx - 1);
    }
    if (y < 0) {
        nVert = SB_LINEUP;
        y = 0;
    } else if (y >= size.cy) {
        nVert = SB_LINEDOWN;
        y = std::max(0, size.cy - 1);
    }
    BOOL bScrolled = FALSE;
    if (nHorz != 0xFF && view.GetRuler()) {
        const int nOld = view.GetStart();
        // The low byte carries the horizontal code and the high byte the vertical one, here none.
        // The start is compared before and after because the ruler may already be at its limit.
        view.GetRuler()->OnScroll(MAKEWORD(nHorz, 0xFF), static_cast<UINT>(nOld), TRUE);
        bScrolled = view.GetStart() != nOld;
    }
    if (nVert != 0xFF && view.ScrollVert(nVert, 0))
        bScrolled = TRUE;
    if (bScrolled) {
        view.Invalidate(FALSE);
        view.UpdateWindow();
    }
    return bScrolled;
}

void CGridToolSelect::OnMouseMove(CWnd* pWnd, UINT, int x, int y)
{
    CTempoView* pView = TempoViewOf(pWnd);
    if (!pView)
        return;
    CTempoView& view = *pView;
    if (view.IsLassoMode() && m_hLassoCursor)
        ::SetCursor(m_hLassoCursor);
    else
        SetCursor();
    if (CWnd::GetCapture() != &view)
        return;
    // Kept before AutoScroll clamps x and y, because the message posted below needs the position
    // outside the pane.
    const CPoint ptPointer(x, y);
    const BOOL bScrolled = AutoScroll(view, x, y);
    if (m_bPending) {
        // Only horizontal movement counts: 2 pixels to either side is still a click, 3 starts the
        // drag. A scroll starts it as well.
        if (std::abs(x - m_ptPress.x) < kSelectDragSlop && !bScrolled)
            return;
        m_bPending = FALSE;
        m_nAnchor = view.TickAtX(std::max(m_ptPress.x, 0));
        m_nFrom = m_nThru = m_nLastTick = m_nAnchor;
    }
    m_ptLast = CPoint(x, y);
    if (view.IsLassoMode()) {
        CRect rc(m_ptPress, m_ptLast);
        rc.NormalizeRect();
        view.SetLassoRect(rc);
    }
    const int nTick = view.TickAtX(x);
    if (nTick != m_nLastTick) {
        m_nLastTick = nTick;
        // The anchor stays fixed and the range is put in order around it: with the anchor at 960,
        // tick 480 gives 480 to 960, and moving on to 1200 gives 960 to 1200.
        m_nFrom = std::min(m_nAnchor, nTick);
        m_nThru = std::max(m_nAnchor, nTick);
    }
    if (!view.IsLassoMode())
        view.SetSelectDrag(TRUE, m_nFrom, m_nThru);
    if (bScrolled) {
        // Scrolling goes on while the pointer stays outside.
        WaitForDragDelay(&view, nullptr, 100);
        // Stands in for a mouse move while the pointer rests outside. The unclamped position makes
        // the next call scroll again; a clamped one would lie inside and end the scrolling.
        view.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptPointer.x, ptPointer.y));
    }
}

void CGridToolSelect::OnButtonUp(CWnd* pWnd, UINT nFlags, int, int)
{
    CTempoView* pView = TempoViewOf(pWnd);
    if (!pView)
        return;
    CTempoView& view = *pView;
    // Escape and cancel-mode end the drag before the button comes up; a Shift or Ctrl click
    // made its range at the press.
    if (CWnd::GetCapture() != &view)
        return;
    ReleaseCapture();
    // Read before it is cleared, since it tells a click from a drag further down.
    const BOOL bWasPending = m_bPending;
    m_bPending = FALSE;
    if (nFlags & (kToolReleaseCancel | kToolReleaseDelete)) {
        // The view goes back to drawing the document's own selection, which the drag has not
        // touched.
        view.SetSelectDrag(FALSE);
        if (view.IsLassoMode())
            view.EndLassoGesture();
        return;
    }
    if (view.IsLassoMode()) {
        LassoUp(view, nFlags);
        return;
    }
    // Ends the drag display first, so the repaint after the notification shows the document's new
    // range and not the dragged one.
    view.SetSelectDrag(FALSE);
    if (bWasPending)
        SetSelectionTicks(view, m_nAnchor, m_nAnchor);
    else
        SetSelectionTicks(view, m_nFrom, m_nThru);
}

// Without the capture OnButtonUp returns early, so cancelling when no drag runs is harmless.
void CGridToolSelect::Cancel(CWnd* pView)
{
    OnButtonUp(pView, kToolReleaseCancel, 0, 0);
}

// Zooms to the lasso's shape: the box on both axes, a time band on the ruler only, a tempo band on
// the vertical scale only. Time comes from m_nFrom and m_nThru, tempo from the rectangle's pixel
// rows.
void CGridToolSelect::LassoUp(CTempoView& view, UINT)
{
    CRect rc(m_ptPress, m_ptLast);
    rc.NormalizeRect();
    const CTempoVertScale& scale = view.GetScale();
    if (rc.Width() == 0 || rc.Height() == 0) {
        // A click: one zoom step on both axes (out with Alt) around the clicked point. The band
        // zoom would work on an empty box, so it is left out.
        CFrameWnd* pFrame = view.GetParentFrame();
        const bool bOut = (GetKeyState(VK_MENU) & 0x8000) != 0;
        if (pFrame) {
            // Posted commands wait in the message queue, so the centring below is done before
            // either zoom step runs.
            pFrame->PostMessage(WM_COMMAND, bOut ? ID_TEMPO_VZOOM_OUT : ID_TEMPO_VZOOM_IN, 0);
            pFrame->PostMessage(WM_COMMAND, bOut ? ID_RULER_ZOOM_OUT : ID_RULER_ZOOM_IN, 0);
        }
        view.CenterOnTempo(scale.TempoAt(m_ptPress.y) + 1);
        if (view.GetRuler())
            view.GetRuler()->CenterOnTime(m_nFrom);
        view.SetDrawnNow(m_nFrom);
    } else {
        const int nShape = view.GetLassoShape();
        if ((nShape == kLassoBox || nShape == kLassoTimeBand) && view.GetRuler())
            view.GetRuler()->ZoomToRange(m_nFrom, m_nThru);
        if (nShape == kLassoBox || nShape == kLassoTempoBand) {
            const int nHeight = view.GetClientSize().cy;
            // Both old limits are read before the zoom changes the scale. Tempo falls from top to
            // bottom, so the bottom is the top less one page: a top of 25000 and a page of 10000
            // give 15000.
            const int nOldTop = scale.GetTop();
            const int nOldBottom = nOldTop - scale.Page(nHeight);
            const int nNewTop = scale.TempoAt(rc.top);
            // The upper edge of the box is the higher tempo. The lower one is held at 8 or more,
            // even when the drag ends at the foot of the axis.
            const int nNewBottom = std::max(scale.TempoAt(rc.bottom), 8);
            view.ZoomToTempoRange(nOldTop, nOldBottom, nNewTop, nNewBottom);
            view.CenterOnTempo((nNewTop + nNewBottom) / 2);
        }
    }
    view.EndLassoGesture();
}

// --- free draw ---------------------------------------------------------------------------------

CGridToolFreeDraw::CGridToolFreeDraw() : CTool(LoadCursor(kViewsModule, MAKEINTRESOURCE(IDC_TEMPO_PENCIL))) {}

// Refused while recording. When the stroke cannot get its room, no capture is taken, so the moves
// that follow are ignored.
void CGridToolFreeDraw::OnButtonDown(CWnd* pWnd, UINT nFlags, int x, int y)
{
    CTempoView* pView = TempoViewOf(pWnd);
    if (!pView || IsAppRecording())
        return;
    const CSize size = pView->GetClientSize();
    if (!m_stroke.Begin(size.cx, TempoDrawLowestRow(pView->GetScale().GetZoom(), size.cy))) {
        WarningBoxById(IDS_VIEWS_OUT_OF_MEMORY);
        return;
    }
    // The capture has to come first, because OnMouseMove ignores calls without it. Passing the
    // press on as a move lets a single click draw a point.
    pView->SetCapture();
    OnMouseMove(pWnd, nFlags, x, y);
}

void CGridToolFreeDraw::OnMouseMove(CWnd* pWnd, UINT, int x, int y)
{
    CTempoView* pView = TempoViewOf(pWnd);
    if (!pView || CWnd::GetCapture() != pView)
        return;
    SetCursor();
    // AddPoint stores the point and returns the area to colour, so the screen follows the stroke
    // without a repaint of the graph.
    FillGestureRect(*pView, m_stroke.AddPoint(x, y), kFreeDrawColor);
}

void CGridToolFreeDraw::OnButtonUp(CWnd* pWnd, UINT nFlags, int, int)
{
    CTempoView* pView = TempoViewOf(pWnd);
    if (!pView || CWnd::GetCapture() != pView)
        return;
    ReleaseCapture();
    // HasRange is asked first, since an empty stroke has no leftmost or rightmost column to turn
    // into ticks.
    if (!(nFlags & (kToolReleaseCancel | kToolReleaseDelete)) && m_stroke.HasRange())
        Commit(*pView, pView->TickAtX(m_stroke.Leftmost()), pView->TickAtX(m_stroke.Rightmost()));
    // The stroke is emptied and the pane repainted after a cancelled drag too, which removes the
    // painted marks.
    m_stroke = CFreeDrawStroke();
    pView->Invalidate(FALSE);
}

// Snapping applies to the drawn entries, and only when there is a ruler with its grid switched on;
// otherwise snap stays empty. The range to clear keeps the ticks it came with.
void CTempoToolFreeDraw::Commit(CTempoView& view, int nStartTick, int nEndTick)
{
    CTimeRulerView* pRuler = view.GetRuler();
    TempoTickSnap snap;
    if (pRuler && pRuler->GetSnapGrid().IsEnabled())
        snap = [pRuler](int nTick) { return pRuler->GetSnapGrid().SnapTicks(nTick); };
    ApplyTempoGesture(view, nStartTick, nEndTick, m_stroke.Entries(ColumnTicks(view), view.GetScale(), snap));
}

// --- line --------------------------------------------------------------------------------------

CGridToolLineDraw::CGridToolLineDraw() : CTool(LoadCursor(nullptr, IDC_CROSS)) {}

void CGridToolLineDraw::OnButtonDown(CWnd* pWnd, UINT, int x, int y)
{
    CTempoView* pView = TempoViewOf(pWnd);
    if (!pView || IsAppRecording())
        return;
    m_ptStart = CPoint(x, y);
    // No line is on the screen yet, so the first move must not try to erase one.
    m_bHasEnd = FALSE;
    pView->SetCapture();
}

// Inverts the pixels under the line, so drawing the same line a second time restores them. The
// caller has to repeat exactly the same end point to erase it.
void CGridToolLineDraw::InvertLine(CTempoView& view, CPoint ptEnd)
{
    CClientDC dc(&view);
    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    CPen* pOldPen = dc.SelectObject(&pen);
    const int nOldRop = dc.SetROP2(R2_NOT);
    dc.MoveTo(m_ptStart.x, m_ptStart.y);
    dc.LineTo(ptEnd.x, ptEnd.y);
    dc.SetROP2(nOldRop);
    dc.SelectObject(pOldPen);
}

void CGridToolLineDraw::OnMouseMove(CWnd* pWnd, UINT, int x, int y)
{
    CTempoView* pView = TempoViewOf(pWnd);
    if (!pView || CWnd::GetCapture() != pView)
        return;
    SetCursor();
    // Erases the previous line before m_ptEnd is overwritten; afterwards its end point would be
    // lost.
    if (m_bHasEnd)
        InvertLine(*pView, m_ptEnd);
    m_ptEnd = CPoint(x, y);
    m_bHasEnd = TRUE;
    InvertLine(*pView, m_ptEnd);
}

void CGridToolLineDraw::OnButtonUp(CWnd* pWnd, UINT nFlags, int x, int y)
{
    CTempoView* pView = TempoViewOf(pWnd);
    if (!pView || CWnd::GetCapture() != pView)
        return;
    ReleaseCapture();
    if (!(nFlags & (kToolReleaseCancel | kToolReleaseDelete))) {
        // Takes the line off while the pixels beneath are still the ones it inverted. A cancelled
        // drag leaves this to the repaint at the end.
        if (m_bHasEnd)
            InvertLine(*pView, m_ptEnd);
        const CSize size = pView->GetClientSize();
        // With the capture held the button can come up outside the pane. In a pane 400 wide, x =
        // 450 becomes 399 and x = -20 becomes 0.
        const CPoint ptEnd(std::clamp<int>(x, 0, std::max<int>(0, size.cx - 1)),
                           std::clamp(y, 0, TempoDrawLowestRow(pView->GetScale().GetZoom(), size.cy)));
        // A line may be drawn from right to left; the tick range is put in order, while ptEnd
        // keeps the line's direction.
        Commit(*pView, pView->TickAtX(std::min(m_ptStart.x, ptEnd.x)), pView->TickAtX(std::max(m_ptStart.x, ptEnd.x)),
               ptEnd);
    }
    m_bHasEnd = FALSE;
    pView->Invalidate(FALSE);
}

void CTempoToolLineDraw::Commit(CTempoView& view, int nStartTick, int nEndTick, CPoint ptEnd)
{
    ApplyTempoGesture(view, nStartTick, nEndTick, LineDrawEntries(m_ptStart, ptEnd, ColumnTicks(view), view.GetScale()));
}

// --- erase -------------------------------------------------------------------------------------

CGridToolErase::CGridToolErase() : CTool(LoadCursor(kViewsModule, MAKEINTRESOURCE(IDC_TEMPO_ERASER))) {}

// Like free draw, the press is passed on as a move once the capture is held, so a click alone
// erases as well.
void CGridToolErase::OnButtonDown(CWnd* pWnd, UINT nFlags, int x, int y)
{
    CTempoView* pView = TempoViewOf(pWnd);
    if (!pView || IsAppRecording())
        return;
    m_stroke.Begin(pView->GetClientSize().cx);
    pView->SetCapture();
    OnMouseMove(pWnd, nFlags, x, y);
}

void CGridToolErase::OnMouseMove(CWnd* pWnd, UINT, int x, int y)
{
    CTempoView* pView = TempoViewOf(pWnd);
    if (!pView || CWnd::GetCapture() != pView)
        return;
    SetCursor();
    // The pane's height goes along with the point, and the returned area is coloured to show what
    // the release will clear.
    FillGestureRect(*pView, m_stroke.AddPoint(x, y, pView->GetClientSize().cy), kEraseColor);
}

void CGridToolErase::OnButtonUp(CWnd* pWnd, UINT nFlags, int, int)
{
    CTempoView* pView = TempoViewOf(pWnd);
    if (!pView || CWnd::GetCapture() != pView)
        return;
    ReleaseCapture();
    if (!(nFlags & (kToolReleaseCancel | kToolReleaseDelete)) && m_stroke.HasRange())
        Commit(*pView, pView->TickAtX(m_stroke.Leftmost()), pView->TickAtX(m_stroke.Rightmost()));
    pView->Invalidate(FALSE);
}

// No entries are handed over, so the range is cleared and nothing takes its place.
void CTempoToolErase::Commit(CTempoView& view, int nStartTick, int nEndTick)
{
    ApplyTempoGesture(view, nStartTick, nEndTick, {});
}
