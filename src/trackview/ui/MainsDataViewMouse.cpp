// The bus data pane's mouse: the envelope tool first, then the Alt drag that selects the
// envelopes of the buses it crosses over a time range, clicks that move the now time, the
// context menu with the bus's envelope popup and its commands, and the command routing.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "editing/BaseDocument.h"
#include "editing/TrkEvtSelection.h"
#include "foundation/XTime.h"
#include "foundation/ui/DrawHelpers.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/WinDefs.h"
#include "trackview/BusPaneState.h"
#include "trackview/ui/EnvelopeTool.h"
#include "trackview/ui/MainsDataView.h"
#include "trackview/ui/MainsView.h"
#include "trackview/ui/TVStripBase.h"
#include "trackview/ui/TrackViewEnvelopeCommands.h"
#include "trackview/ui/TrackViewFrame.h"
#include "trackview/ui/XTimeRulerView.h"
#include "uikit/SnapGrid.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/CommandRows.h"

namespace {

constexpr UINT kPrintCommand = 57607;
constexpr UINT kPrintPreviewCommand = 57609;
// A press with either key and without Alt keeps the selection, and a release with either leaves
// the now time where it is.
constexpr UINT kModifiers = MK_SHIFT | MK_CONTROL;

// A drag scrolls within this far of the left or right edge.
int EdgeMargin()
{
    // An average character width of 7 gives 28 pixels. A width of zero counts as 1, so the margin
    // is at least 4.
    return 4 * std::max(1, g_nFontAveCharWidth);
}

}   // namespace

void CMainsDataView::GiveFocusToFrame()
{
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetFocus();
}

void CMainsDataView::AnnounceSelection()
{
    if (CBaseDocument* pDoc = GetBaseDocument())
        pDoc->NotifySelectionChanged();
}

// Works from the selection as it stands at the call, so it has to run before a Clear, while the
// old streams are still known, and after new streams have been selected.
void CMainsDataView::InvalidateSelectedEnvelopes()
{
    CTrack* pBusTrack = GetBusTrack();
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    if (!pBusTrack || !pSelection)
        return;
    CWArray<CStream*>& streams = pBusTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        if (!pSelection->IsStreamSelected(streams.GetAt(i)))
            continue;
        const RECT rc = GetStreamRect(streams.GetAt(i));
        InvalidateRect(&rc, TRUE);
    }
}

void CMainsDataView::SetNowFromClick(int x)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq || !m_pRuler)
        return;
    // A click left of the pane counts as its left edge. The comparison is in whole ticks, so a
    // click that snaps to the present now time does not set it again.
    const LONGLONG t = m_pRuler->GetSnapGrid().SnapUTicks(TimeAtX(std::max(x, 0)));
    if (RoundUTicksToTicks(t) != pSeq->GetNowTicks())
        m_pRuler->SetNowFromRuler(t);
}

// --- The time drag's rectangle ----------------------------------------------------------------

RECT CMainsDataView::TimeDragPixels() const
{
    // The copy is ordered and snapped while m_drag keeps the raw press and pointer positions,
    // which a drag back across the press point still needs.
    CTimeTrackRect snapped = m_drag;
    OrderAndSnapOutward(snapped, true);
    RECT rc{};
    rc.left = PixelOf(snapped.nStart);
    rc.right = PixelOf(snapped.nEnd);
    // Whole bands, from the band at the upper edge to the one at the lower edge.
    const RECT rcTop = GetRowRect(RowAtPaneY(snapped.nTop));
    // If the lower edge meets no band with a height, the rectangle runs down to the bottom of the
    // pane.
    const RECT rcBottom = GetRowRect(RowAtPaneY(snapped.nBottom));
    rc.top = rcTop.top;
    rc.bottom = rcBottom.bottom > rcBottom.top ? rcBottom.bottom : PaneHeight();
    return rc;
}

// Inverts the pixels, so a second call with the same m_drag and scroll position erases the
// rectangle. Every change of either during a drag therefore has to stand between an erasing call
// and a drawing one.
void CMainsDataView::DrawTimeDragRect()
{
    const RECT rc = TimeDragPixels();
    CClientDC dc(this);
    dc.PatBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, DSTINVERT);
}

// Inverts the given rectangle as it is, without the snapping and the widening to whole bands that
// the time drag gets. Here too a second identical call restores the pixels.
void CMainsDataView::DrawLassoFeedback(const CTimeTrackRect& rect)
{
    CClientDC dc(this);
    const int xFrom = PixelOf(rect.nStart);
    dc.PatBlt(xFrom, rect.nTop, PixelOf(rect.nEnd) - xFrom, rect.nBottom - rect.nTop, DSTINVERT);
}

// --- Press, move, release ---------------------------------------------------------------------

void CMainsDataView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CView::OnLButtonDown(nFlags, point);
    if (auto* pFrame = dynamic_cast<CTrackViewFrame*>(GetParentFrame())) {
        if (!pFrame->IsBusPaneShown())
            pFrame->ToggleBusPane();
        pFrame->SetFocusedPane(2, 0);
    }
    if (!m_pRuler)
        return;
    // The tool has first claim on the press. When it takes it, the pane leaves the tracking mode,
    // the selection, the capture and its own drag state alone.
    if (m_pTool && m_pTool->OnLButtonDown(this, nFlags, point.x, point.y))
        return;
    m_pRuler->SetTrackingMode(CXTimeRulerView::kTrackingPanePress);
    m_nPressRow = RowAtPaneY(point.y);
    const bool bAlt = IsAltDown();
    m_bTimeDrag = bAlt;
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    // Alt clears the selection even with Shift or Ctrl held; without Alt, either of those keys
    // keeps it. The old envelopes are invalidated before Clear, because afterwards nothing tells
    // which ones to repaint.
    if (pSelection && (bAlt || !(nFlags & kModifiers))) {
        InvalidateSelectedEnvelopes();
        pSelection->Clear();
        MarkSelectedNodes();
        AnnounceSelection();
    }
    const LONGLONG t = TimeAtX(point.x);
    const RECT rcRow = GetRowRect(m_nPressRow);
    // An Alt drag starts with both edges at the top of the pressed band, which TimeDragPixels
    // widens to that whole band. Other presses keep the exact y.
    m_drag = {t, t, bAlt ? static_cast<int>(rcRow.top) : point.y, bAlt ? static_cast<int>(rcRow.top) : point.y};
    m_ptPress = point;
    SetCapture();
    if (bAlt) {
        // The repaint asked for above has to happen before the first inversion. If it came later
        // it would wipe the inverted pixels, and the next erasing call would draw a rectangle
        // instead of removing one.
        UpdateWindow();
        DrawTimeDragRect();
    }
}

// Scrolls at most one step each way: sideways when the pointer is within the edge margin, by rows
// only when it is above or below the pane. It also pulls the caller's point.y back into the pane,
// and it returns whether anything moved.
bool CMainsDataView::AutoScroll(CPoint& point)
{
    auto* pSplitter = dynamic_cast<CSplitterWnd*>(GetParent());
    if (!pSplitter)
        return false;
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nMargin = EdgeMargin();
    bool bScrolled = false;
    // The low byte of the scroll code is the horizontal action and the high byte the vertical one;
    // 0xFF leaves that direction alone. At time origin 0 there is nothing further left to scroll
    // to.
    if (point.x < nMargin && GetTimeOrigin() > 0)
        bScrolled = pSplitter->DoScroll(this, MAKEWORD(SB_LINEUP, 0xFF), TRUE) != FALSE;
    else if (point.x > rcClient.right - nMargin)
        bScrolled = pSplitter->DoScroll(this, MAKEWORD(SB_LINEDOWN, 0xFF), TRUE) != FALSE;
    // SB_LINEUP is 0, so -1 has to stand for no row scroll.
    int nRowScroll = -1;
    if (point.y < 0)
        nRowScroll = SB_LINEUP;
    else if (point.y > rcClient.bottom)
        nRowScroll = SB_LINEDOWN;
    if (nRowScroll < 0)
        return bScrolled;
    const int nOldFirst = m_pStrips ? m_pStrips->GetFirstShown() : 0;
    if (pSplitter->DoScroll(this, MAKEWORD(0xFF, nRowScroll), TRUE)) {
        bScrolled = true;
        // The rows moved by the height of the strip that scrolled in or out.
        const int nNewFirst = m_pStrips ? m_pStrips->GetFirstShown() : 0;
        // The drag's edges are pane pixels, so they have to follow the rows. If the old first row
        // now lies at -40 and the new one at 0, dy is -40 and both edges move up by 40 with their
        // bands.
        const int dy = RowTop(nOldFirst) - RowTop(nNewFirst);
        m_drag.nTop += dy;
        m_drag.nBottom += dy;
    }
    point.y = std::clamp<int>(point.y, 0, rcClient.bottom);
    return bScrolled;
}

void CMainsDataView::OnMouseMove(UINT nFlags, CPoint point)
{
    CView::OnMouseMove(nFlags, point);
    RequestLeaveNotice(m_hWnd);
    if (auto* pFrame = dynamic_cast<CTrackViewFrame*>(GetParentFrame()))
        pFrame->ShowTimeInStatusBar(UTicksToSamples(TimeAtX(point.x)));
    // During a time drag the tool gets no moves, so it cannot take the pointer away from the
    // rectangle being drawn.
    if (!m_bTimeDrag && m_pTool) {
        ++m_nBusy;
        const BOOL bTaken = m_pTool->OnMouseMove(this, nFlags, point.x, point.y);
        --m_nBusy;
        if (bTaken)
            return;
    }
    // OnWndMsg answers WM_SETCURSOR without choosing a cursor, so a move that the tool leaves has
    // to set the arrow here.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (!m_bTimeDrag || CWnd::GetCapture() != this)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    CTimeTrackRect moved = m_drag;
    moved.nEnd = TimeAtX(point.x);
    moved.nBottom = point.y;
    if (rcClient.PtInRect(point)) {
        // TimeDragPixels reads m_drag, so the moved drag is put in only for measuring and the old
        // one comes back, since it is what the rectangle on screen was drawn from. If both snap to
        // the same pixels, nothing is redrawn and there is no flicker. A pointer outside the pane
        // skips this test, so that scrolling can go on while it rests there.
        const CTimeTrackRect old = std::exchange(m_drag, moved);
        const RECT rcNew = TimeDragPixels();
        m_drag = old;
        const RECT rcOld = TimeDragPixels();
        if (EqualRect(&rcNew, &rcOld))
            return;
    }
    // The old rectangle has to go before the scroll, while its pixels and m_drag still agree.
    // After the scroll the same x stands for another time, so the end is worked out anew before
    // the rectangle is drawn again.
    DrawTimeDragRect();
    const bool bScrolled = AutoScroll(point);
    m_drag.nEnd = TimeAtX(point.x);
    m_drag.nBottom = point.y;
    DrawTimeDragRect();
    if (bScrolled)
        WaitForDragDelay(this, this, kDragDelayMs);
}

void CMainsDataView::OnLButtonUp(UINT nFlags, CPoint point)
{
    CView::OnLButtonUp(nFlags, point);
    if (m_pRuler)
        m_pRuler->GetSnapGrid().InvalidatePoints();
    GiveFocusToFrame();
    // The release of a time drag is not offered to the tool. Any other release that the tool takes
    // ends here and leaves the now time alone.
    if (!m_bTimeDrag && m_pTool && m_pTool->OnLButtonUp(this, nFlags, point.x, point.y))
        return;
    if (!m_pRuler)
        return;
    m_pRuler->SetTrackingMode(CXTimeRulerView::kTrackingIdle);
    const bool bModifiers = (nFlags & kModifiers) != 0;
    // This comes before the capture test, so a plain release moves the now time even when the pane
    // does not hold the capture. During playback the now time stays with the transport.
    if (!IsPlaying() && !m_bTimeDrag && !bModifiers)
        SetNowFromClick(point.x);
    if (CWnd::GetCapture() != this)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    const int y = std::clamp<int>(point.y, 0, rcClient.bottom);
    if (m_bTimeDrag) {
        // The rectangle is erased while m_drag still matches it. Giving up the capture here also
        // keeps the later CancelMode from inverting it a second time, as that depends on the
        // capture.
        DrawTimeDragRect();
        ReleaseCapture();
        m_drag.nEnd = TimeAtX(point.x);
        m_drag.nBottom = y;
        OrderAndSnapOutward(m_drag, true);
    } else {
        m_drag.nEnd = TimeAtX(point.x);
        m_drag.nBottom = y;
    }
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    // A release within kClickPixels of the press in both directions is a click, not a drag: it
    // leaves nothing selected and skips the range handling below.
    if (!IsPlaying() && !m_bTimeDrag && !bModifiers && std::abs(point.x - m_ptPress.x) <= kClickPixels &&
        std::abs(y - m_ptPress.y) <= kClickPixels) {
        if (pSelection)
            pSelection->Clear();
        MarkSelectedNodes();
        CancelMode();
        return;
    }
    if (m_bTimeDrag)
        EndTimeDrag(y);
    if (m_drag.nStart != m_drag.nEnd || m_bTimeDrag)
        AnnounceSelection();
    CancelMode();
}

// Selects the envelopes of the buses between the pressed row and the released one, in either
// direction: a press on row 3 released on row 1 covers rows 1 to 3. It expects m_drag already
// ordered and snapped, since its start and end become the selection's range.
void CMainsDataView::EndTimeDrag(int y)
{
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    CTrack* pBusTrack = GetBusTrack();
    if (!pSelection || !pBusTrack)
        return;
    // A release below the last bus counts as one on the last row.
    const int nRowAtY = std::min(RowAtPaneY(y), GetRowCount() - 1);
    const int nFirst = std::min(m_nPressRow, nRowAtY);
    const int nLast = std::max(m_nPressRow, nRowAtY);
    CWArray<CStream*>& streams = pBusTrack->GetStreamArray();
    for (int nRow = std::max(nFirst, 0); nRow <= nLast; ++nRow) {
        // A hidden strip's bus is not under the drag.
        const CTVStripBase* pStrip = StripOfRow(nRow);
        // A key of -1 keeps the inner loop from running, so the row adds nothing.
        const int nKey = pStrip && pStrip->IsVisibleStrip() ? GetRowKey(nRow) : -1;
        for (int i = 0; nKey >= 0 && i < streams.GetCount(); ++i) {
            CStream* pStream = streams.GetAt(i);
            if (!IsDrawnEnvelope(pStream) || StreamKey(pStream) != nKey)
                continue;
            // Each event is selected, whether or not its time lies in the dragged range; the range
            // itself is set after the loops. An envelope without events gets no call here.
            for (int n = 0; n < pStream->GetEventCount(); ++n)
                pSelection->SelectEvent(pStream, n);
        }
    }
    // The range alone: the buses left out keep their envelopes unselected.
    CXTime from(pBusTrack->GetSeq()->GetTimeBase(), 0);
    CXTime thru(pBusTrack->GetSeq()->GetTimeBase(), 0);
    from.SetUTicks(m_drag.nStart);
    thru.SetUTicks(m_drag.nEnd);
    pSelection->SetRange(from, thru, FALSE);
    MarkSelectedNodes();
    InvalidateSelectedEnvelopes();
}

// Ends whatever the pointer was doing, both for WM_CANCELMODE and at the end of a release. The
// tool's cancelling and the erasing of the rectangle both test the capture, so they have to come
// before it is released, and m_bTimeDrag can be cleared only after the erasing.
void CMainsDataView::CancelMode()
{
    if (m_pRuler)
        m_pRuler->SetTrackingMode(CXTimeRulerView::kTrackingIdle);
    if (m_pTool && CWnd::GetCapture() == this)
        m_pTool->OnCancelMode(this);
    if (m_bTimeDrag && CWnd::GetCapture() == this)
        DrawTimeDragRect();
    if (CWnd::GetCapture() == this)
        ReleaseCapture();
    m_bTimeDrag = false;
    GiveFocusToFrame();
}

BOOL CMainsDataView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_CANCELMODE) {
        CView::OnWndMsg(message, wParam, lParam, pResult);
        CancelMode();
        return TRUE;
    }
    // Returning TRUE stops Windows' default handling, which would put the window class's cursor
    // back between moves.
    if (message == WM_SETCURSOR) {
        // Every move sets the cursor, the pane's own or the tool's.
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CView::OnWndMsg(message, wParam, lParam, pResult);
}

void CMainsDataView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (!m_pTool || !m_pTool->OnLButtonDblClk(this, nFlags, point.x, point.y))
        CView::OnLButtonDblClk(nFlags, point);
}

void CMainsDataView::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (!m_pTool || !m_pTool->OnRButtonDown(this, nFlags, point.x, point.y))
        CView::OnRButtonDown(nFlags, point);
}

void CMainsDataView::OnMouseLeave()
{
    if (m_pTool)
        m_pTool->OnMouseLeave(this);
}

void CMainsDataView::OnRButtonUp(UINT nFlags, CPoint point)
{
    const auto* pFrame = dynamic_cast<const IClipsPaneFrame*>(GetParentFrame());
    // The now time moves before the base class sees the release, because Windows' default handling
    // of a right release is what sends WM_CONTEXTMENU; the menu then opens with the now time
    // already in place.
    if (pFrame && pFrame->GetNowOnRightClick() && !IsPlaying())
        SetNowFromClick(point.x);
    CView::OnRButtonUp(nFlags, point);
}

// The key itself is dropped; the focus goes to the frame, so the keys that follow arrive there.
void CMainsDataView::OnKeyDown(UINT, UINT, UINT)
{
    GiveFocusToFrame();
}

void CMainsDataView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kToolTimer && m_pTool) {
        m_pTool->OnTimer(this, nIDEvent);
        // The timer is stopped after the tool has run, so each setting fires once. A tool that
        // sets the same timer again inside its OnTimer loses it here.
        KillTimer(nIDEvent);
    }
}

// --- Context menu and commands ----------------------------------------------------------------

CPoint CMainsDataView::KeyboardMenuPoint() const
{
    // Starts from the now line in the first row and moves to the left edge of the first selected
    // envelope whose rectangle has a height. The result is in client coordinates.
    CRect rcClient;
    GetClientRect(&rcClient);
    RECT rcAt = GetRowRect(GetFirstRow());
    int x = PixelOf(m_nNow);
    CTrack* pBusTrack = GetBusTrack();
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    CWArray<CStream*>* pStreams = pBusTrack ? &pBusTrack->GetStreamArray() : nullptr;
    for (int i = 0; pStreams && pSelection && i < pStreams->GetCount(); ++i) {
        const RECT rcStream = GetStreamRect(pStreams->GetAt(i));
        if (pSelection->IsStreamSelected(pStreams->GetAt(i)) && rcStream.bottom > rcStream.top) {
            rcAt = rcStream;
            x = rcStream.left;
            break;
        }
    }
    // A rectangle from 100 to 140 gives y = 120; one without height falls back to the top of the
    // pane.
    const int y = rcAt.bottom > rcAt.top ? (rcAt.top + rcAt.bottom) / 2 : rcClient.top;
    // The point is held inside the pane, as the now line may be scrolled out of it: in a pane 300
    // wide x ends at 299 at most. The inner max keeps the upper bound from dropping to -1 in an
    // empty pane, which std::clamp does not allow.
    return CPoint(std::clamp(x, static_cast<int>(rcClient.left), std::max(static_cast<int>(rcClient.right) - 1, 0)),
                  std::clamp(y, static_cast<int>(rcClient.top), std::max(static_cast<int>(rcClient.bottom) - 1, 0)));
}

void CMainsDataView::OnContextMenu(CWnd*, CPoint point)
{
    // The menu key and Shift+F10 name no point: the menu opens at the selection or the top bus.
    if (point.x == -1 && point.y == -1) {
        point = KeyboardMenuPoint();
        ClientToScreen(&point);
    }
    CPoint client = point;
    ScreenToClient(&client);
    const int nRow = RowAtPaneY(client.y);
    // No menu opens while a drag holds the capture, nor below the last bus.
    if (CWnd::GetCapture() || nRow >= GetRowCount())
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_BUS_DATA_CONTEXT_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    // Its destructor destroys the menu unless the handle is detached, which happens only once the
    // popup has been hung into the context menu.
    CMenu envelopes;
    if (!pPopup || !envelopes.CreatePopupMenu())
        return;
    // The key, the track and the manager outlive the menu, because OnEnvelopeCommand needs them to
    // turn an id back into an envelope.
    m_nMenuKey = GetRowKey(nRow);
    m_pMenuBusTrack = GetBusTrack();
    m_pMenus = std::make_unique<CEnvelopeManager>(GetSeq());
    // Aux keys start at kAuxBase, so kAuxBase + 2 is aux bus 2. A negative key names no bus and is
    // turned away below before nBus is used.
    const bool bAux = m_nMenuKey >= static_cast<int>(BusKey::kAuxBase);
    const int nBus = m_nMenuKey - static_cast<int>(bAux ? BusKey::kAuxBase : BusKey::kMainBase);
    CEnvelopeMenus menus;
    if (m_pMenuBusTrack && m_nMenuKey >= 0 &&
        SUCCEEDED(m_pMenus->BuildBusMenu(m_pMenuBusTrack, nBus, bAux, kFirstEnvelopeId, menus))) {
        FillEnvelopePopup(envelopes, menus);
        CString strText;
        // The item keeps its text and opens the envelope popup, which the menu then owns.
        if (pPopup->GetMenuString(ID_BUS_DATA_ENVELOPES_MENU, strText, MF_BYCOMMAND) >= 0 &&
            pPopup->ModifyMenu(ID_BUS_DATA_ENVELOPES_MENU, MF_BYCOMMAND | MF_POPUP,
                               reinterpret_cast<UINT_PTR>(envelopes.GetSafeHmenu()), strText))
            envelopes.Detach();
    }
    // The envelope popup's ids are the clips pane's too, so the pane runs its own; the edit
    // commands reach the main window, which routes them as any menu command.
    CWnd* pMain = AfxGetMainWnd();
    const UINT nId = static_cast<UINT>(
        pPopup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, pMain ? pMain : this));
    // TrackPopupMenu returns 0 when the menu is dismissed, so that case runs nothing.
    if (nId >= kFirstEnvelopeId && nId <= kLastEnvelopeId)
        OnEnvelopeCommand(nId);
    else if (nId != 0 && pMain)
        pMain->SendMessage(WM_COMMAND, nId, 0);
}

void CMainsDataView::OnEnvelopeCommand(UINT nID)
{
    CBaseDocument* pDoc = GetBaseDocument();
    CTrack* pBusTrack = GetBusTrack();
    // The ids mean something only for the menu built last and its bus track. If the track has
    // changed since, the command is dropped rather than applied to another project's envelopes.
    if (!pDoc || !m_pMenus || !pBusTrack || pBusTrack != m_pMenuBusTrack)
        return;
    RunEnvelopePopupCommand(pDoc, *m_pMenus, nID, pBusTrack, [&](const CEnvelopeInfo& choice, BOOL bShow) {
        if (!bShow) {
            // An envelope about to be hidden leaves the selection first, so that no hidden
            // envelope stays selected.
            CStream* pStream = FindEnvelopeStream(pBusTrack, choice.paramId, choice.nParamNumber);
            if (CTrkEvtSelection* pSelection = GetTrkEvtSelection(); pSelection && pStream)
                pSelection->DeselectStream(pStream);
        }
        CEnvelopeManager(GetSeq()).SetEnvelopeColor(bShow, pBusTrack, choice.paramId, choice.nParamNumber, GUID_NULL,
                                                     EnvelopeTargets::kNoIndex, choice.targetInstance, GUID_NULL);
    });
    // The row is looked up from the key again, so the right band is repainted even if the rows
    // have moved since the menu opened.
    InvalidateRow(RowOfKey(m_nMenuKey));
}

BOOL CMainsDataView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The envelope menu's items; printing is the other views' business, so the print commands
    // stop here, shown disabled.
    static const CWindowCommand<CMainsDataView> s_rows[] = {
        {kFirstEnvelopeId, kLastEnvelopeId, [](CMainsDataView& view, UINT nId) { view.OnEnvelopeCommand(nId); },
         [](CMainsDataView&, CCmdUI& cmdUI) { cmdUI.Enable(TRUE); }},
        {kPrintCommand, kPrintCommand, [](CMainsDataView&, UINT) {}, [](CMainsDataView&, CCmdUI& cmdUI) { cmdUI.Enable(FALSE); }},
        {kPrintPreviewCommand, kPrintPreviewCommand, [](CMainsDataView&, UINT) {},
         [](CMainsDataView&, CCmdUI& cmdUI) { cmdUI.Enable(FALSE); }},
    };
    if (RouteToCommandRows(std::span<const CWindowCommand<CMainsDataView>>(s_rows), *this, this, nID, nCode, pExtra,
                           pHandlerInfo))
        return TRUE;
    const BOOL bHandled = CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // Only a command that is really run gives the focus back; with pExtra or pHandlerInfo set the
    // call is a query about the command.
    if (nCode == CN_COMMAND && !pExtra && !pHandlerInfo)
        GiveFocusToFrame();
    return bHandled;
}
