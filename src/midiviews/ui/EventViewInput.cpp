/*
 * Turns keys and mouse actions into cursor moves, cell edits, row selection and the sounding of
 * single events. The cursor may stand on any event's row or on the empty row after the last one,
 * so code that needs an event checks the row first. m_nMouseMode says what a held left button
 * does: 1 drags a cell's value, 2 marks rows, 3 sounds an event and 0 is none; OnLButtonDown sets
 * it, OnMouseMove and OnTimer act on it, and OnLButtonUp ends it. Selection changes go through
 * SetRowSelected, followed by one AnnounceSelection for the whole batch.
 */
#include "midiviews/ui/EventView.h"

#include <algorithm>

#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoEventActions.h"
#include "engine/MidiPort.h"
#include "engine/Transport.h"
#include "midiviews/EventCells.h"
#include "midiviews/ui/EventListDialogs.h"
#include "midiviews/ui/EventViewHeader.h"
#include "midiviews/ui/resources.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/Property.h"
#include "uikit/ui/ChordDialogHook.h"
#include "uikit/ui/PropEditCtrl.h"
#include "uikit/ui/BaseApp.h"

namespace {

// In a key message's flags (the high word of its lParam): the key was down already, a repeat.
constexpr UINT kKeyWasDown = static_cast<UINT>(KF_REPEAT_BIT >> 16);

} // namespace

// The clamp lets callers ask for too much: -m_nTopRow reaches the top and count + 1 the end. The
// cursor stays on its row.
void CEventView::ScrollRows(int nRows)
{
    // The limit leaves room for the empty row after the last event: 100 events and 20 page rows
    // give a highest top row of 101 - 19 = 82.
    const int nTop = std::clamp(m_nTopRow + nRows, 0, std::max(m_list.GetCount() + 1 - std::max(PageRows() - 1, 0), 0));
    if (nTop == m_nTopRow)
        return;
    m_nTopRow = nTop;
    Invalidate();
    UpdateScrollBars();
}

// Moves the cursor within the list, the empty last row included, and takes the song's current time
// along unless it is playing. A move to the same cell does nothing, so it does not set the time
// either.
void CEventView::MoveCursor(int nRow, int nColumn)
{
    nRow = std::clamp(nRow, 0, m_list.GetCount());
    nColumn = std::clamp(nColumn, 0, kColumns - 1);
    if (nRow == m_nCursorRow && nColumn == m_nCursorColumn)
        return;
    {
        CClientDC dc(this);
        // Drawn once at the old cell to erase it and once at the new one; the members must change
        // between the two calls.
        DrawCursor(&dc);
        m_nCursorRow = nRow;
        m_nCursorColumn = nColumn;
        DrawCursor(&dc);
    }
    CSeq* pSeq = GetSeq();
    const int nCount = m_list.GetCount();
    if (IsPlaying() || !pSeq || nCount == 0)
        return;
    CStream* pStream = nullptr;
    int nIndex = 0;
    // On the empty last row the time is that of the last event.
    if (m_list.GetAt(std::min(m_nCursorRow, nCount - 1), &pStream, &nIndex)) {
        int nTicks = 0;
        CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nTicks);
        pSeq->SetNowTicks(nTicks);
        if (CBaseDocument* pDoc = GetBaseDocument())
            pDoc->NotifyViews(this, kHintNowTime, CBaseDocument::NumberHint(nTicks));
    }
}

// The switch works out the target cell, scrolling where needed, and the shared end moves the
// cursor there; keys that do something else return from within the switch. Row keys are ignored
// while playing, as the time then drives the list.
void CEventView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A mouse drag is under way and depends on the cursor staying put.
    if (GetCapture()) {
        CView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    const int nCount = m_list.GetCount();
    const int nPage = std::max(PageRows(), 1);
    const bool bOffPage = m_nCursorRow < m_nTopRow || m_nCursorRow >= m_nTopRow + nPage;
    const bool bRowKey = nChar == VK_UP || nChar == VK_DOWN || nChar == VK_PRIOR || nChar == VK_NEXT ||
                         nChar == VK_HOME || nChar == VK_END;
    if (bRowKey && IsPlaying())
        return;
    // With the cursor out of sight, a row key only calls Reanchor and redraws; it does not move by
    // a row as well.
    if (bRowKey && bOffPage) {
        Reanchor(FALSE);
        Invalidate();
        UpdateScrollBars();
        return;
    }
    int nRow = m_nCursorRow;
    int nColumn = m_nCursorColumn;
    switch (nChar) {
    case VK_UP:
        if (nRow == 0)
            return;
        // Scrolls one row early, so that a row stays visible above the cursor.
        if (nRow - m_nTopRow < 2 && m_nTopRow > 0)
            ScrollRows(-1);
        --nRow;
        break;
    case VK_DOWN:
        if (nRow >= nCount)
            return;
        if (nRow + 1 >= m_nTopRow + nPage)
            ScrollRows(1);
        ++nRow;
        break;
    case VK_PRIOR:
        if (m_nTopRow >= nPage) {
            // A page less one row, so that one row of the old page remains: with 20 rows to a
            // page, the list and the cursor both move by 19.
            ScrollRows(-(nPage - 1));
            nRow = std::max(nRow - (nPage - 1), 0);
        } else {
            ScrollRows(-m_nTopRow);
            nRow = 0;
        }
        break;
    case VK_NEXT:
        if (m_nTopRow < nCount - nPage) {
            ScrollRows(nPage - 1);
            nRow = std::min(nRow + nPage - 1, nCount);
        } else {
            nRow = nCount;
            m_nCursorRow = std::min(m_nCursorRow, nCount);
            ScrollRows(nCount + 1);
        }
        break;
    case VK_HOME:
        ScrollRows(-m_nTopRow);
        nRow = 0;
        break;
    case VK_END:
        ScrollRows(nCount + 1);
        nRow = nCount;
        break;
    case VK_LEFT:
        if (nColumn == 0)
            return;
        --nColumn;
        if (nColumn < m_nFirstColumn)
            SetFirstColumn(nColumn);
        break;
    case VK_RIGHT: {
        if (nColumn >= kColumns - 1)
            return;
        ++nColumn;
        CRect rc;
        GetClientRect(&rc);
        const int nChars = g_nFontAveCharWidth > 0 ? rc.Width() / g_nFontAveCharWidth : 0;
        // The column's right end, counted in characters from the first visible column, does not
        // fit: in 320 pixels of 8-pixel characters, anything past 40.
        if (GetColumnStart(nColumn) + GetColumnWidth(nColumn) - GetColumnStart(m_nFirstColumn) > nChars)
            SetFirstColumn(m_nFirstColumn + 1);
        break;
    }
    case VK_SPACE:
        // The first press only, not the key's repeats.
        if (GetKeyState(VK_SHIFT) < 0 && (nFlags & kKeyWasDown) == 0 && AuditionCursorEvent(FALSE))
            m_bAudition = 1;
        return;
    case VK_TAB:
        if (IsPlaying())
            return;
        // Stops at the first and last column instead of wrapping to another row.
        nColumn = std::clamp(nColumn + (GetKeyState(VK_SHIFT) < 0 ? -1 : 1), 0, kColumns - 1);
        break;
    case VK_ADD:
    case VK_SUBTRACT:
        // The keypad's signs step the value, as a cell drag does; the main keys' signs below go in
        // as typed characters.
        if (!IsPlaying())
            EditCell(nChar == VK_ADD ? '+' : '-', 0);
        return;
    case VK_OEM_PLUS:
    case VK_OEM_MINUS:
        if (!IsPlaying())
            EditCell('\r', nChar == VK_OEM_PLUS ? '+' : '-');
        return;
    case VK_INSERT:
        InsertEvent();
        return;
    case VK_DELETE:
        DeleteEvent();
        return;
    default:
        CView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // Kept before the move, as the Shift selection needs both ends.
    const int nOldRow = m_nCursorRow;
    MoveCursor(nRow, nColumn);
    // Shift held: the rows between the old cursor and the new one are selected.
    if (GetKeyState(VK_SHIFT) < 0 && nOldRow != m_nCursorRow && m_list.GetCount() > 0) {
        const int nLast = m_list.GetCount() - 1;
        // Both ends are held to the last event, since the cursor may be on the empty row. Rows are
        // only added here; moving back does not deselect them.
        for (int r = std::min(std::min(nOldRow, m_nCursorRow), nLast); r <= std::min(std::max(nOldRow, m_nCursorRow), nLast); ++r)
            if (!IsRowSelected(r))
                SetRowSelected(r, TRUE);
        AnnounceSelection();
    }
}

// Space released ends the sound and steps down, so with Shift held the next Space plays the next
// event. Releasing Shift steps back onto the last one heard: playing rows 5 and 6 leaves the
// cursor on 7, then on 6.
void CEventView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_bAudition && nChar == VK_SPACE) {
        // Before the move, because it works on the event under the cursor.
        AuditionCursorEvent(TRUE);
        MoveCursor(m_nCursorRow + 1, m_nCursorColumn);
        return;
    }
    if (m_bAudition && nChar == VK_SHIFT) {
        m_bAudition = 0;
        MoveCursor(m_nCursorRow - 1, m_nCursorColumn);
        return;
    }
    CView::OnKeyUp(nChar, nRepCnt, nFlags);
}

// Sends the cursor's event to its track's output, or ends it. FALSE means the row has no event or
// its stream no track; the beep comes only at the start.
BOOL CEventView::AuditionCursorEvent(BOOL bNoteOff)
{
    CStream* pStream = nullptr;
    int nIndex = 0;
    if (!m_list.GetAt(m_nCursorRow, &pStream, &nIndex) || !pStream->GetTrack()) {
        if (!bNoteOff)
            MessageBeep(0xFFFFFFFF);
        return FALSE;
    }
    CEvent event;
    pStream->GetEventAbs(event, nIndex);
    if (bNoteOff) {
        // Other kinds have nothing to end.
        if (event.GetKind() != CEvent::Note)
            return TRUE;
        // In MIDI a note-on with velocity 0 is a note-off. The change is made to a copy, not to
        // the song.
        event.SetVelocity(0);
    }
    SendEventToTrackOutput(pStream->GetTrack(), event, 0, 0);
    return TRUE;
}

// Tried in this order: Shift selects a range, the mark column starts marking, Ctrl sounds the
// event, and a plain click starts a cell drag.
void CEventView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (IsPlaying()) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    SetFocus();
    const int chw = g_nFontAveCharWidth;
    const int rh = g_nFontLineHeight;
    if (chw <= 0 || rh <= 0 || point.x < 0 || point.y < 0)
        return;
    const int nCount = m_list.GetCount();
    const int nRow = RowAt(point.y);
    if (nFlags & MK_SHIFT) {
        if (nRow >= nCount || m_nCursorRow >= nCount) {
            MessageBeep(0xFFFFFFFF);
            return;
        }
        // The range replaces the old selection. The cursor does not move, so another Shift click
        // spans from the same row.
        if (CSelection* pSelection = GetBaseDocument() ? GetBaseDocument()->GetCommandSelection() : nullptr)
            pSelection->Clear();
        for (int r = std::min(nRow, m_nCursorRow); r <= std::max(nRow, m_nCursorRow); ++r)
            SetRowSelected(r, TRUE);
        Invalidate();
        AnnounceSelection();
        return;
    }
    if (m_nFirstColumn == 0 && point.x < chw * GetColumnStart(1)) {
        if (nRow >= nCount) {
            MessageBeep(0xFFFFFFFF);
            return;
        }
        // The first row's new state holds for the whole drag: starting on a selected row
        // deselects.
        m_bMarkSelect = IsRowSelected(nRow) ? 0 : 1;
        SetRowSelected(nRow, m_bMarkSelect);
        m_nMarkAnchor = nRow;
        m_nMouseMode = 2;
        SetCapture();
        AnnounceSelection();
        return;
    }
    // The click's place in characters from the start of the row: x = 100 with 8-pixel characters
    // is 12, plus the start of the first visible column.
    const int nChar = point.x / chw + GetColumnStart(m_nFirstColumn);
    if (nChar >= GetColumnStart(kColumns) || nRow > nCount)
        return;
    int nColumn = m_nFirstColumn;
    while (nColumn < kColumns - 1 && nChar >= GetColumnStart(nColumn + 1))
        ++nColumn;
    // Before the Ctrl case, which sounds the event under the cursor.
    MoveCursor(nRow, nColumn);
    // Ctrl: the event sounds while the button stays down.
    if (nFlags & MK_CONTROL) {
        if (AuditionCursorEvent(FALSE)) {
            m_nMouseMode = 3;
            SetCapture();
        }
        return;
    }
    // A cell drag: each pointer move up or down nudges the cell a step. Where the platform lets
    // the pointer be put back, it is kept in the cell; elsewhere the steps follow its relative
    // motion wherever it goes (a confined pointer would stop at the cell's edge).
    m_nMouseMode = 1;
    m_nLastDragY = point.y;
    SetCapture();
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    // The pointer is put where it already is, just to learn whether the platform allows it.
    if (SetCursorPos(ptScreen.x, ptScreen.y)) {
        CRect rcCell = CursorRect();
        ClientToScreen(&rcCell);
        ClipCursor(&rcCell);
    }
}

void CEventView::OnRButtonDown(UINT nFlags, CPoint point)
{
    // During a cell drag the right button means larger steps, not a menu.
    if (!(nFlags & MK_LBUTTON))
        ShowContextMenu(point);
}

void CEventView::OnContextMenu(CWnd* pWnd, CPoint point)
{
    // A point of -1, -1 means the menu was asked for by keyboard; mouse clicks are served by
    // OnRButtonDown.
    if (pWnd != this || point.x != -1 || point.y != -1 || GetCapture() == this)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    const CRect rcCursor = CursorRect();
    // Kept inside the client area, as the cursor may be scrolled out of view.
    ShowContextMenu(CPoint(std::clamp(rcCursor.left, rcClient.left, rcClient.right - 1),
                           std::clamp(rcCursor.bottom, rcClient.top, rcClient.bottom - 1)));
}

void CEventView::ShowContextMenu(CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_EVENT_CONTEXT))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    CCmdUI::UpdateMenu(pPopup, this, FALSE);
    ClientToScreen(&point);
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CEventView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nMouseMode == 1 && GetCapture() == this) {
        // One message makes one step, however far the pointer went: from y = 120 to 110 is a
        // single step up.
        if (m_nLastDragY >= 0 && point.y != m_nLastDragY) {
            const bool bLarge = (nFlags & MK_RBUTTON) != 0;
            const bool bUp = point.y < m_nLastDragY;
            m_nLastDragY = point.y;
            EditCell(bUp ? (bLarge ? ']' : '+') : (bLarge ? '[' : '-'), 0);
            // Back to the cell's right edge at the new height, so that dragging goes on stepping.
            CPoint edge(CursorRect().right - 2, point.y);
            // The height equals m_nLastDragY, so the move message this causes is not taken for
            // another step.
            ClientToScreen(&edge);
            SetCursorPos(edge.x, edge.y);
        }
        return;
    }
    if (m_nMouseMode != 2 || GetCapture() != this) {
        CView::OnMouseMove(nFlags, point);
        return;
    }
    const int nLast = m_list.GetCount() - 1;
    if (nLast < 0)
        return;
    // Beyond the top or bottom edge the list scrolls a line and the drag reaches the edge row.
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nTopBefore = m_nTopRow;
    if (point.y < 0)
        ScrollRows(-1);
    else if (point.y >= rcClient.bottom)
        ScrollRows(1);
    // Started only if the list really scrolled, so the repetition ends at the top or bottom of the
    // list.
    if (m_nTopRow != nTopBefore)
        SetTimer(kTimerMarkScroll, kMarkScrollDelayMs);
    const int nRow = std::clamp(RowAt(std::clamp(point.y, 0, std::max(rcClient.bottom - 1, 0))), 0, nLast);
    bool bChanged = false;
    // Sets all rows from the anchor to the pointer, which catches those a fast move skipped. Rows
    // the pointer has left again keep their new state.
    for (int r = std::min(nRow, m_nMarkAnchor); r <= std::max(nRow, m_nMarkAnchor); ++r)
        if (IsRowSelected(r) != m_bMarkSelect)
            bChanged = SetRowSelected(r, m_bMarkSelect) || bChanged;
    if (bChanged)
        AnnounceSelection();
}

void CEventView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerMarkScroll) {
        CView::OnTimer(nIDEvent);
        return;
    }
    // Used as a single shot: the repeated mouse move below starts it again if the list scrolls
    // further.
    KillTimer(kTimerMarkScroll);
    // A timer message may still arrive after the drag has ended.
    if (m_nMouseMode != 2 || GetCapture() != this)
        return;
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(&pt);
    OnMouseMove(MK_LBUTTON, CPoint(pt));
}

void CEventView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_nMouseMode == 2)
        KillTimer(kTimerMarkScroll);
    if (m_nMouseMode != 0) {
        if (m_nMouseMode == 1)
            EndCellDrag();
        else if (m_nMouseMode == 3)
            AuditionCursorEvent(TRUE);
        // Cleared before the capture is released, so messages caused by the release find no drag.
        m_nMouseMode = 0;
        if (GetCapture() == this)
            ReleaseCapture();
        return;
    }
    CView::OnLButtonUp(nFlags, point);
}

void CEventView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (GetCapture()) {
        CView::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    // Ctrl+Enter toggles the cursor's row; it stands before the playing test, so it works during
    // playback too.
    if (nChar == '\n') {
        if (m_nCursorRow < m_list.GetCount()) {
            SetRowSelected(m_nCursorRow, !IsRowSelected(m_nCursorRow));
            AnnounceSelection();
        }
        return;
    }
    if (IsPlaying())
        return;
    switch (nChar) {
    case '\t':   // moved as a key (OnKeyDown), which the cell editor also posts
        return;
    case '\r':
        EditCell('\r', 0);
        return;
    case '[':
    case ']':
        EditCell(static_cast<int>(nChar), 0);
        return;
    case ' ':
    case '-':
    case '=':
    case '+':
    case '_':
        // OnKeyDown has already dealt with these keys.
        return;
    default:
        // A typed character opens the editor and is passed on to it. Escape, backspace, Ctrl
        // combinations and the kind column only beep.
        if (GetKeyState(VK_CONTROL) >= 0 && nChar != 27 && nChar != '\b' && m_nCursorColumn != kKindColumn)
            EditCell('\r', static_cast<int>(nChar));
        else
            MessageBeep(0xFFFFFFFF);
        return;
    }
}

// May return a row past the end, and a negative y would round towards zero, so callers check or
// clamp. With 16-pixel rows and top row 10, y = 50 is row 13.
int CEventView::RowAt(int y) const
{
    return g_nFontLineHeight > 0 ? y / g_nFontLineHeight + m_nTopRow : m_nTopRow;
}

// The result is exactly 0 or 1, which the comparison with m_bMarkSelect in OnMouseMove needs.
BOOL CEventView::IsRowSelected(int nRow)
{
    CStream* pStream = nullptr;
    int nIndex = 0;
    CSelection* pSelection = GetBaseDocument() ? GetBaseDocument()->GetCommandSelection() : nullptr;
    return pSelection && m_list.GetAt(nRow, &pStream, &nIndex) &&
           pSelection->IsEventSelectedInRange(pStream, nIndex, nullptr, nullptr);
}

// FALSE if the row has no event or the selection is of another type. It neither redraws nor
// notifies; that is left to the caller.
BOOL CEventView::SetRowSelected(int nRow, BOOL bSelect)
{
    CStream* pStream = nullptr;
    int nIndex = 0;
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(GetBaseDocument() ? GetBaseDocument()->GetCommandSelection() : nullptr);
    if (!pSelection || !m_list.GetAt(nRow, &pStream, &nIndex))
        return FALSE;
    return bSelect ? pSelection->SelectEvent(pStream, nIndex) : pSelection->DeselectEvent(pStream, nIndex);
}

void CEventView::AnnounceSelection()
{
    CRect rc;
    GetClientRect(&rc);
    // Only the strip that shows the marks is repainted, as wide as the block OnDraw fills.
    rc.right = (GetColumnWidth(0) + 1) * g_nFontAveCharWidth;
    InvalidateRect(&rc);
    if (CBaseDocument* pDoc = GetBaseDocument())
        pDoc->NotifySelectionChanged();
}
