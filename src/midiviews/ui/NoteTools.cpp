/*
 * Turns the note pane's mouse and key input into selections, zooms, note edits, erasing and
 * scrubbing. The handlers narrow the plain window they get to the note pane and do nothing when it
 * is some other window. Selecting and drawing run as a gesture: the press captures the mouse and
 * records the start, moves update an outline or a working note, and the release commits the
 * result. Notes in the song are not changed before that release, so cancelling only has to take
 * the feedback away. Cancel reuses the release handler with a reserved flag value. Erasing has no
 * such stages and acts on press and on move.
 */
#include "midiviews/ui/NoteTools.h"

#include <algorithm>

#include "commands/CutOrDelete.h"
#include "editing/TrkEvtSelection.h"
#include "editing/EditGuard.h"
#include "midiviews/NoteScan.h"
#include "midiviews/ui/PianoRollFrame.h"
#include "midiviews/ui/PianoRollView.h"
#include "midiviews/ui/resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/WinDefs.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "shell/ui/AppServices.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/TimeRulerView.h"

namespace
{
CPianoRollView* AsNotePane(CWnd* pView)
{
    return dynamic_cast<CPianoRollView*>(pView);
}
}  // namespace

namespace
{
// The pane's timer that starts a drag when a press on a note is held.
constexpr UINT_PTR kDragTimer = 1;

bool IsKeyDown(int nVirtKey)
{
    // The high bit means the key is down; the low bit is the toggle state and is masked out.
    return (GetKeyState(nVirtKey) & 0x8000) != 0;
}
}  // namespace

CNoteToolSelect::CNoteToolSelect()
    : m_hMoveCursor(LoadCursor(kMidiViewsModule, MAKEINTRESOURCE(IDC_PR_DRAG_MOVE)))
    , m_hCopyCursor(LoadCursor(kMidiViewsModule, MAKEINTRESOURCE(IDC_PR_DRAG_COPY)))
    , m_hLassoZoomCursor(LoadCursor(kMidiViewsModule, MAKEINTRESOURCE(IDC_PR_LASSO_ZOOM)))
{
}

// Draws by inverting pixels, so a second call with the same state, rectangle, lasso shape and
// scroll position erases the first. Callers must therefore erase before they change any of these,
// and draw again afterwards.
void CNoteToolSelect::DrawFeedback(CPianoRollView* pPane) const
{
    CClientDC dc(pPane);
    const int nOldRop = dc.SetROP2(R2_NOT);
    CBrush* pOldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
    CPen pen(m_state == kLasso ? PS_DOT : PS_SOLID, m_state == kLasso ? 2 : 3, RGB(0, 0, 0));
    CPen* pOldPen = dc.SelectObject(&pen);
    CRect rc = m_rc;
    // A lasso pulled left or up has right below left or bottom below top. Only this copy is put in
    // order, since m_rc keeps the anchor in its left and top.
    rc.NormalizeRect();
    if (m_state == kDragging)
    {
        // The rectangle shows where the notes land: on the grid, or by whole grid steps.
        const int nSnappedLeft = pPane->XOfTicks(pPane->PixelToSnappedTicks(m_rc.left));
        // With the grid line at 80 and a snap offset of 10, the outline's left edge is drawn at 80
        // when notes move to the grid and at 90 when they move by grid steps.
        rc.OffsetRect(nSnappedLeft + (pPane->IsSnapMoveTo() ? 0 : m_nSnapOffset) - m_rc.left, 0);
    }
    if (m_state == kLasso && pPane->IsLassoZoom())
        DrawLassoZoomShape(pPane, dc, rc);
    else
        dc.Rectangle(&rc);
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);
    dc.SetROP2(nOldRop);
}

// Relies on the inverting mode and pen that DrawFeedback has selected, so it erases itself in the
// same way when called twice.
void CNoteToolSelect::DrawLassoZoomShape(CPianoRollView* pPane, CDC& dc, const CRect& rc) const
{
    const auto line = [&dc](int x1, int y1, int x2, int y2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    switch (pPane->GetLassoShape())
    {
    case CPianoRollView::kLassoPitchBand:
        line(0, rc.top, pPane->GetClientWidth(), rc.top);
        line(0, rc.bottom, pPane->GetClientWidth(), rc.bottom);
        break;
    case CPianoRollView::kLassoTimeBand:
        line(rc.left, 0, rc.left, pPane->GetClientHeight());
        line(rc.right, 0, rc.right, pPane->GetClientHeight());
        break;
    default:
        // The box, with ticks on the window's edges that show which rows and times it spans.
        dc.Rectangle(&rc);
        line(0, rc.top, 10, rc.top);
        line(0, rc.bottom, 10, rc.bottom);
        line(rc.left, 0, rc.left, 10);
        line(rc.right, 0, rc.right, 10);
        break;
    }
}

void CNoteToolSelect::ShowHoverCursor(CPianoRollView* pPane, int x, int y) const
{
    if (pPane->IsLassoZoom())
    {
        ::SetCursor(m_hLassoZoomCursor);
        return;
    }
    // The resize arrows appear only while Shift is down, the same key that OnButtonDown passes on
    // when it chooses the drag's axes.
    const int nZone = IsKeyDown(VK_SHIFT) ? pPane->HitTestNote(x, y).nZone : 0;
    if (nZone == 1)
        ::SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    else if (nZone == 2)
        ::SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    else
        SetCursor();
}

void CNoteToolSelect::OnButtonDown(CWnd* pView, UINT nFlags, int x, int y)
{
    CPianoRollView* pPane = AsNotePane(pView);
    CTrkEvtSelection* pSelection = pPane ? pPane->GetEventSelection() : nullptr;
    if (!pSelection)
        return;
    const bool bModifier = (nFlags & (MK_SHIFT | MK_CONTROL)) != 0;
    bool bChanged = false;
    // In lasso zoom every press draws a lasso: the notes stay where they are.
    const CNoteHit hit = pPane->IsLassoZoom() ? CNoteHit() : pPane->HitTestNote(x, y);
    if (hit.nZone != 0)
    {
        // Remembered for the release: a Ctrl click takes a note out of the selection only if it
        // was in it before this press.
        m_bWasSelected = pSelection->IsEventSelected(hit.pStream, hit.nIndex) != FALSE;
        // A plain press on a note that is already selected keeps the whole selection, so a group
        // can be dragged by any of its notes.
        if (!m_bWasSelected && !bModifier)
        {
            pSelection->Clear();
            bChanged = true;
        }
        if (!m_bWasSelected)
        {
            pSelection->SelectEvent(hit.pStream, hit.nIndex);
            bChanged = true;
        }
        m_state = kPressed;
        pPane->SetTimer(kDragTimer, kDragStartDelayMs);
        pPane->SetCapture();
        // Measured after the selection is updated, so that the rectangle includes the note just
        // pressed.
        m_rc = pPane->SelectedNotesRect();
        m_start = m_rc.TopLeft();
        m_nSnapOffset = m_rc.left - pPane->XOfTicks(pPane->PixelToSnappedTicks(m_rc.left));
        // The pointer's place within the rectangle. With the left edge at 100 and a press at 112
        // this is 12, so a later pointer at 150 puts the left edge at 138.
        m_grab = CPoint(x - m_rc.left, y - m_rc.top);
        m_axes = DragAxesForZone(hit.nZone, (nFlags & MK_SHIFT) != 0);
    }
    else
    {
        m_state = kLasso;
        pPane->SetCapture();
        if (!bModifier && !pPane->IsLassoZoom())
        {
            pSelection->Clear();
            bChanged = true;
        }
        // Left and top stay at the anchor while right and bottom follow the pointer.
        m_rc = CRect(x, y, x, y);
    }
    if (bChanged)
        pPane->OnSelectionChanged();
    // Pending painting must finish before the outline is inverted onto the pane; painting over it
    // later would make the next erasing call leave marks instead.
    pPane->UpdateWindow();
    if (m_state == kLasso)
        DrawFeedback(pPane);
}

void CNoteToolSelect::StartDrag(CPianoRollView* pPane, bool bCopy)
{
    m_state = kDragging;
    ::SetCursor(bCopy ? m_hCopyCursor : m_hMoveCursor);
    // This first outline is the one that the next mouse move erases.
    DrawFeedback(pPane);
}

void CNoteToolSelect::OnTimer(CWnd* pView, UINT_PTR nIDEvent)
{
    CPianoRollView* pPane = AsNotePane(pView);
    if (!pPane || nIDEvent != kDragTimer)
        return;
    // Window timers repeat, so it is stopped at the first tick. If a move has already started the
    // drag, or the button is up, the state check below makes the tick do nothing.
    pPane->KillTimer(kDragTimer);
    if (m_state == kPressed)
        StartDrag(pPane, IsKeyDown(VK_CONTROL));
}

bool CNoteToolSelect::AutoScroll(CPianoRollView* pPane, int& x, int& y)
{
    const CSize shift = pPane->AutoScroll(x, y, true, true);
    if (shift.cx == 0 && shift.cy == 0)
        return false;
    // The lasso's anchor and the dragged notes' start stay on the song's times and pitches.
    m_rc.OffsetRect(shift.cx, shift.cy);
    // Moving the start along with the rectangle keeps the distance dragged correct on release,
    // when start and end are both converted at the scrolled position.
    m_start.Offset(shift.cx, shift.cy);
    return true;
}

// Follows a fixed order: erase the old outline, scroll, let the pane repaint, move the rectangle,
// draw again. Scrolling with the outline still showing would carry its inverted pixels along,
// where no later call could erase them.
void CNoteToolSelect::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    CPianoRollView* pPane = AsNotePane(pView);
    if (!pPane)
        return;
    if (CWnd::GetCapture() != pPane || m_state == kIdle)
    {
        ShowHoverCursor(pPane, x, y);
        pPane->ShowPosition(pPane->PixelToSnappedTicks(x), pPane->YToPitch(y), false);
        return;
    }
    if (m_state == kPressed || m_state == kDragging)
    {
        // A locked axis gets the coordinate the pointer had at the start. With a start of 40 and a
        // grab of 5, y becomes 45 and the rectangle's top stays at 40.
        if (!m_axes.bTime)
            x = m_start.x + m_grab.x;
        if (!m_axes.bPitch)
            y = m_start.y + m_grab.y;
    }
    if (m_state == kPressed)
    {
        // Small movements leave the press a click. Once the limit is passed there is still no
        // outline on the pane, which is why this branch skips the erasing call.
        if (!IsDragStart(x - m_grab.x - m_rc.left, y - m_grab.y - m_rc.top))
            return;
        m_state = kDragging;
        ::SetCursor((nFlags & MK_CONTROL) ? m_hCopyCursor : m_hMoveCursor);
    }
    else
    {
        DrawFeedback(pPane);
    }
    const bool bScrolled = AutoScroll(pPane, x, y);
    if (bScrolled)
        pPane->UpdateWindow();
    if (m_state == kLasso)
    {
        m_rc.right = x;
        m_rc.bottom = y;
    }
    else
    {
        m_rc.OffsetRect(x - m_grab.x - m_rc.left, y - m_grab.y - m_rc.top);
        pPane->ShowPosition(pPane->PixelToSnappedTicks(m_rc.left), pPane->YToPitch(y), false);
    }
    DrawFeedback(pPane);
    if (bScrolled)
        pPane->RepeatAutoScroll();
}

void CNoteToolSelect::OnSecondButtonDown(CWnd* pView, UINT, int, int)
{
    CPianoRollView* pPane = AsNotePane(pView);
    if (!pPane || m_state != kLasso || !pPane->IsLassoZoom())
        return;
    // Erased in the old shape and redrawn in the new one, as the shape decides which pixels are
    // inverted.
    DrawFeedback(pPane);
    pPane->CycleLassoShape();
    DrawFeedback(pPane);
}

void CNoteToolSelect::ZoomToLasso(CPianoRollView* pPane, const CLassoRange& lasso, const CRect& rc) const
{
    CPianoRollViewFrame* pFrame = pPane->GetFrame();
    CTimeRulerView* pRuler = pFrame ? pFrame->GetTimeRuler() : nullptr;
    CSeq* pSeq = pPane->GetSeq();
    if (!pRuler || !pSeq)
        return;
    const int nShape = pPane->GetLassoShape();
    // The song position goes to the middle of the lasso, so 960 to 1920 gives 1440. A pitch band
    // says nothing about time and leaves the position alone.
    if (nShape != CPianoRollView::kLassoPitchBand)
        pSeq->SetNowTicks((lasso.nFrom + lasso.nThru) / 2);
    // One flat side is enough to count as a click, so a perfectly straight drag also zooms by a
    // single step.
    if (rc.Width() == 0 || rc.Height() == 0)
    {
        // A click: one zoom step on both axes (out with Alt), there.
        const bool bOut = IsKeyDown(VK_MENU);
        CWnd* pOwner = pFrame->GetOwner();
        // Both zoom commands are posted, so they are handled only after the centring below has
        // run.
        pOwner->PostMessage(WM_COMMAND, bOut ? ID_PR_ZOOM_OUT_VERT : ID_PR_ZOOM_IN_VERT);
        pOwner->PostMessage(WM_COMMAND, bOut ? ID_RULER_ZOOM_OUT : ID_RULER_ZOOM_IN);
        pFrame->CenterOnPitch(lasso.nLowPitch);
        pRuler->CenterOnTime(pSeq->GetNowTicks());
        return;
    }
    if (nShape != CPianoRollView::kLassoPitchBand)
        pRuler->ZoomToRange(lasso.nFrom, lasso.nThru);
    if (nShape != CPianoRollView::kLassoTimeBand)
    {
        pFrame->ZoomToPitchRange(pPane->GetTopPitch(), pPane->LowestVisiblePitch(), lasso.nHighPitch, lasso.nLowPitch);
        pFrame->CenterOnPitch((lasso.nHighPitch + lasso.nLowPitch) / 2);
    }
}

void CNoteToolSelect::DeleteSelection(CPianoRollView* pPane)
{
    IEditTransport* pTransport = GetEditTransport();
    // Deleting is refused while Ctrl is down or during recording. Having no transport counts as
    // not recording.
    if (IsKeyDown(VK_CONTROL) || (pTransport && pTransport->IsRecording()))
        return;
    if (CTrkEvtSelection* pSelection = pPane->GetEventSelection())
        RunDeleteCommand(pSelection, TRUE);
}

// Ends each kind of gesture. Besides real mouse flags it takes two reserved values: 0xFFFE cancels
// and 0xFFFF deletes the selection when a note is pressed or dragged.
void CNoteToolSelect::OnButtonUp(CWnd* pView, UINT nFlags, int x, int y)
{
    CPianoRollView* pPane = AsNotePane(pView);
    if (!pPane || CWnd::GetCapture() != pPane)
        return;
    const EState state = m_state;
    // Set to idle before the capture is released, because the release notifies the window at once
    // and handlers that run then must not find a live gesture.
    m_state = kIdle;
    if (state == kPressed)
        pPane->KillTimer(kDragTimer);
    ReleaseCapture();
    const bool bCancel = nFlags == 0xFFFE;
    const bool bDelete = nFlags == 0xFFFF;
    // The reserved values have the Ctrl bit set too, so they must be ruled out before the bit is
    // tested.
    const bool bCtrl = !bCancel && !bDelete && (nFlags & MK_CONTROL) != 0;
    pPane->KeepInside(x, y, true, true);
    bool bChanged = false;
    if (state == kLasso)
    {
        // DrawFeedback picks its pen and shape by state, so the lasso state is put back just long
        // enough to erase the outline.
        m_state = kLasso;
        DrawFeedback(pPane);
        m_state = kIdle;
        if (!bCancel && !bDelete)
        {
            const CLassoRange lasso =
                LassoRange(m_rc.left, m_rc.top, x, y, pPane->GetLeftTime(), pPane->GetTopPitch(),
                           pPane->NoteHeight(), [pPane](int nX) { return pPane->XToTicks(nX); });
            if (pPane->IsLassoZoom())
            {
                CRect rc(m_rc.left, m_rc.top, x, y);
                rc.NormalizeRect();
                ZoomToLasso(pPane, lasso, rc);
                bChanged = true;
            }
            else
            {
                bChanged = pPane->SelectNotesInLasso(lasso, bCtrl);
            }
        }
    }
    else if (state == kPressed)
    {
        if (bDelete)
            DeleteSelection(pPane);
        else if (!bCancel && bCtrl && m_bWasSelected)
        {
            const CNoteHit hit = pPane->HitTestNote(x, y);
            CTrkEvtSelection* pSelection = pPane->GetEventSelection();
            if (hit.nZone != 0 && pSelection)
                bChanged = pSelection->DeselectEvent(hit.pStream, hit.nIndex) != FALSE;
        }
    }
    else if (state == kDragging)
    {
        m_state = kDragging;
        DrawFeedback(pPane);
        m_state = kIdle;
        if (bDelete)
            DeleteSelection(pPane);
        else if (!bCancel)
        {
            if (!m_axes.bTime)
                x = m_start.x + m_grab.x;
            if (!m_axes.bPitch)
                y = m_start.y + m_grab.y;
            const int nNewLeft = x - m_grab.x;
            // XToTicks measures from the pane's left edge, so the time shown at that edge is added
            // to get a song time.
            const int nStartTicks = pPane->GetLeftTime() + pPane->XToTicks(m_start.x);
            int nTimeDelta = DragTimeDelta(pPane->PixelToSnappedTicks(nNewLeft), pPane->PixelToSnappedTicks(m_start.x),
                                           pPane->XToTicks(m_nSnapOffset), nStartTicks, pPane->IsSnapMoveTo());
            // Both ends use the same grab point within the rectangle, so the result is the number
            // of pitches crossed: from 60 to 64 gives 4.
            int nPitchDelta = pPane->YToPitch(y) - pPane->YToPitch(m_start.y + m_grab.y);
            // A locked axis is set to zero outright, so that snapping can't shift notes along it.
            if (!m_axes.bTime)
                nTimeDelta = 0;
            if (!m_axes.bPitch)
                nPitchDelta = 0;
            pPane->DragSelectedNotes(nTimeDelta, nPitchDelta, bCtrl);
        }
    }
    // One lasso ends lasso zoom, unless the Z key or the latched button holds it.
    if (pPane->IsLassoZoom() && !pPane->IsLassoHeld())
    {
        if (CPianoRollViewFrame* pFrame = pPane->GetFrame())
        {
            if (auto* pLasso = dynamic_cast<CChkBit*>(pFrame->GetLassoButton()))
                pLasso->SetCheck(FALSE);
            pFrame->GetOwner()->PostMessage(WM_COMMAND, ID_PR_LASSO);
        }
    }
    if (bChanged)
        pPane->OnSelectionChanged();
    if (pPane->IsLassoZoom())
        ::SetCursor(m_hLassoZoomCursor);
    else
        SetCursor();
}

void CNoteToolSelect::Cancel(CWnd* pView)
{
    // The coordinates don't matter, since a cancelled gesture neither selects nor moves. Without
    // the mouse capture the call does nothing.
    OnButtonUp(pView, 0xFFFE, 0, 0);
}

// Changes the cursor alone. Whether the drag copies or moves is decided by the Ctrl flag at
// release.
void CNoteToolSelect::OnModifierKey(CWnd* pView, int nValue)
{
    if (m_state == kDragging && AsNotePane(pView))
        ::SetCursor(nValue ? m_hCopyCursor : m_hMoveCursor);
}

// Replays the hover at the pointer's present place, so the cursor is right after Shift is let go
// without moving the mouse. A running gesture is left alone.
void CNoteToolSelect::OnKeyUp(CWnd* pView, int)
{
    CPianoRollView* pPane = AsNotePane(pView);
    if (!pPane || CWnd::GetCapture() == pPane)
        return;
    CPoint point;
    GetCursorPos(&point);
    pPane->ScreenToClient(&point);
    OnMouseMove(pPane, 0, point.x, point.y);
}

CNoteToolDraw::CNoteToolDraw() : CNoteTool(LoadCursor(kMidiViewsModule, MAKEINTRESOURCE(IDC_PR_PENCIL)))
{
}

void CNoteToolDraw::OnButtonDown(CWnd* pView, UINT nFlags, int x, int y)
{
    CPianoRollView* pPane = AsNotePane(pView);
    if (!pPane || m_bActive)
        return;
    const CNoteHit hit = pPane->HitTestNote(x, y);
    // At least 1, because the row height is a divisor below.
    const int h = std::max(1, pPane->NoteHeight());
    m_pStream = hit.pStream;
    m_nIndex = hit.nIndex;
    m_bLift = false;
    m_nSnapOffset = 0;
    if (hit.nZone != 0)
    {
        // m_pressed keeps the note as it was for comparison at release, while m_working is the
        // copy that follows the pointer. Zone 1 moves it in time, zone 2 in pitch, and zone 3
        // changes its length.
        hit.pStream->GetEventAbs(m_pressed, hit.nIndex);
        m_working = m_pressed;
        m_nTrack = hit.nTrack;
        m_bResize = hit.nZone == 3;
        m_bMoveTime = hit.nZone == 1;
        m_bMovePitch = hit.nZone == 2;
        m_bLift = !m_bResize && (nFlags & MK_CONTROL) == 0;
        // How far into the note the press fell: a note at 960 pressed at 1000 gives 40, so that
        // the note doesn't jump to the pointer.
        m_nGrabTicks = hit.nTime - m_working.GetTickTime();
        // The note's distance from its grid line, such as 10 for a note at 970 that snaps to 960.
        // It stays zero when there is no grid.
        if (const auto snap = pPane->GridSnap())
            m_nSnapOffset = m_working.GetTickTime() - snap(m_working.GetTickTime());
    }
    else
    {
        // A press on an empty place makes a new note. The null stream marks it as one with no
        // original to lift, replace or remove.
        m_pStream = nullptr;
        m_nIndex = -1;
        m_working = CEvent();
        m_working.SetKind(CEvent::Note, std::max(0, hit.nTime));
        m_working.SetChannel(pPane->GetNoteChannel());
        m_working.SetKey(pPane->YToPitch(y));
        m_working.SetVelocity(pPane->GetNoteVelocity());
        m_working.SetDuration(pPane->GetDurations().Get());
        m_nTrack = pPane->GetCurrentTrack();
        m_bResize = false;
        m_bMoveTime = true;
        m_bMovePitch = true;
        m_nGrabTicks = 0;
    }
    // The press's offset within its row: with rows of 10, a y of 47 gives 7. Track takes it off
    // and adds half a row, so a pointer at 57 is read at 55, mid-row.
    m_nGrabY = y - (y / h) * h;
    m_bActive = true;
    if (m_bMovePitch)
    {
        // A separate copy, so that the note can be silenced at the key it was sounded with after
        // m_working has moved on.
        m_audition = m_working;
        pPane->SendToTrackOutput(m_nTrack, m_audition);
        m_bSounding = true;
    }
    ::SetCursor(LoadCursor(nullptr, m_bMovePitch && !m_bMoveTime ? IDC_SIZENS : m_bMovePitch ? IDC_ARROW : IDC_SIZEWE));
    pPane->SetCapture();
    // The note leaves its place (a Ctrl copy leaves the original) and follows the pointer.
    if (m_pStream && (m_bResize || m_bLift))
        pPane->SetLiftedNote(m_pStream, m_nIndex);
    pPane->SetCarriedNote(&m_working, m_nTrack);
    if (m_bResize)
        pPane->ShowDuration(true, m_working.GetDuration());
}

void CNoteToolDraw::Track(CPianoRollView* pPane, int x, int y)
{
    const auto snap = pPane->GridSnap();
    const int nPointer = pPane->GetLeftTime() + pPane->XToTicks(x);
    if (m_bResize)
    {
        m_working.SetDuration(ResizedDuration(nPointer, m_working.GetTickTime(), m_working.GetDuration(),
                                              m_pressed.GetDuration(), snap));
        pPane->ShowDuration(true, m_working.GetDuration());
        return;
    }
    if (m_bMoveTime)
        m_working.SetTimeFromTickValue(
            DrawnNoteTime(nPointer, m_nGrabTicks, m_nSnapOffset, pPane->IsSnapMoveTo(), snap));
    if (m_bMovePitch)
    {
        const int nKey = pPane->YToPitch(y - m_nGrabY + pPane->NoteHeight() / 2);
        // Moving within one row must not sound the note again.
        if (nKey != m_working.GetKey())
        {
            // Must come before m_audition is overwritten, or the old key would never be silenced.
            Silence(pPane);
            m_working.SetKey(nKey);
            m_working.SetEnharmonic(0);
            m_audition = m_working;
            pPane->SendToTrackOutput(m_nTrack, m_audition);
            m_bSounding = true;
        }
    }
}

// Sends the sounded note again with velocity 0, which MIDI treats as note-off. The flag makes
// repeated calls harmless.
void CNoteToolDraw::Silence(CPianoRollView* pPane)
{
    if (!m_bSounding)
        return;
    CEvent off = m_audition;
    off.SetVelocity(0);
    pPane->SendToTrackOutput(m_nTrack, off);
    m_bSounding = false;
}

void CNoteToolDraw::OnMouseMove(CWnd* pView, UINT, int x, int y)
{
    CPianoRollView* pPane = AsNotePane(pView);
    if (!pPane)
        return;
    if (!m_bActive || CWnd::GetCapture() != pPane)
    {
        const CNoteHit hit = pPane->HitTestNote(x, y);
        if (hit.nZone == 1 || hit.nZone == 3)
            ::SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
        else if (hit.nZone == 2)
            ::SetCursor(LoadCursor(nullptr, IDC_SIZENS));
        else
            SetCursor();
        pPane->ShowPosition(pPane->PixelToSnappedTicks(x), pPane->YToPitch(y), false);
        return;
    }
    const CSize shift = pPane->AutoScroll(x, y, m_bMoveTime || m_bResize, m_bMovePitch);
    const bool bScrolled = shift.cx != 0 || shift.cy != 0;
    // Comes after the scroll, because it works out the time from the pane's current left edge.
    Track(pPane, x, y);
    pPane->SetCarriedNote(&m_working, m_nTrack);
    pPane->ShowPosition(m_working.GetTickTime(), m_working.GetKey(), false);
    if (bScrolled)
        pPane->RepeatAutoScroll();
}

void CNoteToolDraw::OnButtonUp(CWnd* pView, UINT nFlags, int x, int y)
{
    CPianoRollView* pPane = AsNotePane(pView);
    if (!pPane || !m_bActive)
        return;
    // Cleared first, so that a cancel arriving while the capture is released finds nothing left to
    // end.
    m_bActive = false;
    // Cleared before the song changes: the lifted note's index names it only until then.
    pPane->SetCarriedNote(nullptr, -1);
    pPane->SetLiftedNote(nullptr, -1);
    Silence(pPane);
    if (CWnd::GetCapture() == pPane)
        ReleaseCapture();
    bool bDone = true;
    if (nFlags == 0xFFFF)
    {
        // Only a note lifted from the song needs removing. A new note or a Ctrl copy was never
        // inserted, so dropping it is enough.
        if (m_pStream && (m_bResize || m_bLift))
            bDone = pPane->RemoveNote(m_pStream, m_nIndex);
    }
    else if (nFlags != 0xFFFE)
    {
        pPane->KeepInside(x, y, m_bMoveTime || m_bResize, m_bMovePitch);
        Track(pPane, x, y);
        // The last tracking step may have sounded a new key, so it is silenced a second time.
        Silence(pPane);
        const bool bChanged = m_working.GetTickTime() != m_pressed.GetTickTime() ||
                              m_working.GetKey() != m_pressed.GetKey() ||
                              m_working.GetDuration() != m_pressed.GetDuration();
        if (m_pStream && (m_bResize || m_bLift))
        {
            // A note put back where it was is not written again, and bDone stays true, so its
            // values are still taken as defaults.
            if (bChanged)
                bDone = pPane->ReplaceNote(m_pStream, m_nIndex, m_working);
        }
        else
        {
            // Serves both new notes and Ctrl copies, whose originals stay untouched.
            bDone = pPane->InsertNewNote(m_working);
        }
        if (bDone)
            pPane->TakeNoteDefaults(m_working);
    }
    pPane->ShowDuration(false, 0);
    if (!bDone)
        WarningBoxById(IDS_EVENT_OUT_OF_MEMORY);
    pPane->Invalidate();
    m_bResize = m_bMoveTime = m_bMovePitch = m_bLift = false;
    m_pStream = nullptr;
    SetCursor();
}

void CNoteToolDraw::Cancel(CWnd* pView)
{
    OnButtonUp(pView, 0xFFFE, 0, 0);
}

CNoteToolErase::CNoteToolErase() : CNoteTool(LoadCursor(kMidiViewsModule, MAKEINTRESOURCE(IDC_PR_ERASER)))
{
}

void CNoteToolErase::OnButtonDown(CWnd* pView, UINT, int x, int y)
{
    if (CPianoRollView* pPane = AsNotePane(pView))
        pPane->EraseNoteAt(x, y);
}

void CNoteToolErase::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    CPianoRollView* pPane = AsNotePane(pView);
    if (!pPane)
        return;
    SetCursor();
    // With the left button held, erasing goes on at each reported position, without a capture.
    if (nFlags & MK_LBUTTON)
        pPane->EraseNoteAt(x, y);
}

CNoteToolScrub::CNoteToolScrub() : CNoteTool(LoadCursor(kMidiViewsModule, MAKEINTRESOURCE(IDC_PR_SCRUB)))
{
}

// Moves the scrub line from one column to another. Inverting the old column a second time restores
// it. kNoScrubLine as the old place starts a scrub and as the new place ends it, and it is passed
// on as kNoScrubTime.
void CNoteToolScrub::ScrubMove(CPianoRollView* pPane, int nOldX, int nNewX)
{
    if (nOldX != kNoScrubLine)
        pPane->InvertColumn(nOldX);
    if (nNewX != kNoScrubLine)
        pPane->InvertColumn(nNewX);
    const auto timeAt = [pPane](int x) {
        return x == kNoScrubLine ? kNoScrubTime : pPane->GetLeftTime() + pPane->XToTicks(x);
    };
    pPane->ScrubNotes(timeAt(nOldX), timeAt(nNewX));
}

void CNoteToolScrub::OnButtonDown(CWnd* pView, UINT, int x, int)
{
    CPianoRollView* pPane = AsNotePane(pView);
    if (!pPane)
        return;
    // A captured mouse can report positions left of the pane, so x is held at 0 or above.
    m_nLastX = std::max(x, 0);
    ScrubMove(pPane, kNoScrubLine, m_nLastX);
    pPane->SetCapture();
}

void CNoteToolScrub::OnMouseMove(CWnd* pView, UINT, int x, int y)
{
    CPianoRollView* pPane = AsNotePane(pView);
    if (!pPane)
        return;
    if (CWnd::GetCapture() != pPane || m_nLastX == kNoScrubLine)
    {
        SetCursor();
        pPane->ShowPosition(pPane->GetLeftTime() + pPane->XToTicks(x), pPane->YToPitch(y), false);
        return;
    }
    const int nNewX = std::max(x, 0);
    // Needed for the picture as well: inverting one column twice in the same step would make the
    // line vanish.
    if (nNewX == m_nLastX)
        return;
    ScrubMove(pPane, m_nLastX, nNewX);
    m_nLastX = nNewX;
}

void CNoteToolScrub::EndScrub(CWnd* pView)
{
    CPianoRollView* pPane = AsNotePane(pView);
    if (!pPane || m_nLastX == kNoScrubLine)
        return;
    ScrubMove(pPane, m_nLastX, kNoScrubLine);
    // Resetting this makes a second end, such as a cancel after the release, do nothing.
    m_nLastX = kNoScrubLine;
}

void CNoteToolScrub::OnButtonUp(CWnd* pView, UINT nFlags, int x, int y)
{
    EndScrub(pView);
    CNoteTool::OnButtonUp(pView, nFlags, x, y);
}

void CNoteToolScrub::Cancel(CWnd* pView)
{
    EndScrub(pView);
    CNoteTool::Cancel(pView);
}

// The caller owns the tool and never gets null: an unknown type gives the base tool, which leaves
// the notes alone.
std::unique_ptr<CNoteTool> CreateNoteTool(int nType)
{
    switch (nType)
    {
    case kToolSelect:
        return std::make_unique<CNoteToolSelect>();
    case kToolDraw:
        return std::make_unique<CNoteToolDraw>();
    case kToolLine:
        return std::make_unique<CNoteToolLine>();
    case kToolErase:
        return std::make_unique<CNoteToolErase>();
    case kToolScrub:
        return std::make_unique<CNoteToolScrub>();
    default:
        return std::make_unique<CNoteTool>();
    }
}
