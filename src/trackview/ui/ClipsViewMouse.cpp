// The clips pane's mouse and key editing: the tools first, then selection of clips at the press,
// the clip, time-range and zoom lassos, clicks that set the now time, auto-scroll while
// dragging, double clicks that open a viewer, the mode commands and the clip selection that
// other programs reach.
#include "trackview/ui/ClipsView.h"

#include <algorithm>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/TrkEvtSelection.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/resources.h"
#include "trackview/ui/ClipsPaneFrame.h"
#include "trackview/ui/XTimeRulerView.h"
#include "trackview/ui/resources.h"
#include "uikit/ui/AppViewFactory.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/TimeRulerBase.h"

namespace {

// Envelope streams are not clips to select or drag: hit tests skip kind 2.
constexpr int kEnvelopeKind = 2;
// This and kAnyKindMode are the two values given as the hit test's last argument. A press passes
// kEnvelopeKind with kSkipKind, so the kind is left out of the search; a plain move passes -1 with
// kAnyKindMode, so no kind is left out when the cursor is chosen.
constexpr int kSkipKind = 1;
constexpr int kAnyKindMode = 2;
constexpr int kHintCurrentTrack = 21;

// Whether the previous move was taken by a clip-editing tool; shared by every clips pane, as
// the pointer is in one pane at a time.
bool g_bToolMoved = false;

// The command each "AudioViewer" and "MidiViewer" value opens, from 1.
constexpr UINT kViewerCommands[] = {ID_TV_LOOP_VIEW, ID_VIEW_EVENT_LIST, ID_TV_LYRICS_VIEW, ID_VIEW_PIANO_ROLL,
                                    ID_VIEW_STAFF,   ID_TV_PANEL_VIEW,   ID_TV_CLIP_PROPERTIES};
// The position, counted from 1, of ID_TV_CLIP_PROPERTIES in the table above. RunDoubleClick tells
// this entry from the views by its number, so the two must change together if the table is
// reordered.
constexpr int kViewerClipProperties = 7;

void RangeOf(const CSelection& selection, LONGLONG& nFrom, LONGLONG& nThru)
{
    CXTime from;
    CXTime thru;
    selection.GetFrom(from);
    selection.GetThru(thru);
    nFrom = from.GetTicks();
    nThru = thru.GetTicks();
}

int EdgeMargin()
{
    // Four average characters wide, and at least 4 pixels: a width of 0 counts as 1, so the
    // scrolling zone never vanishes.
    return 4 * std::max(1, g_nFontAveCharWidth);
}

} // namespace

void CClipsView::SetTool(EToolSlot nSlot, std::unique_ptr<CMouseTool> pTool)
{
    // The ruler hands its presses to the scrub tool too.
    if (nSlot == kToolScrub && m_pTimeRuler)
        m_pTimeRuler->SetScrubHook(dynamic_cast<CXTimeRulerView::IScrubHook*>(pTool.get()));
    // The ruler's hook is replaced before this line because the assignment destroys the old tool,
    // which the ruler would otherwise still point to, and because pTool is empty afterwards. A
    // tool that is no scrub hook, or a null one, gives the ruler a null hook.
    m_tools[nSlot] = std::move(pTool);
}

bool CClipsView::IsScrubMode() const
{
    return m_tools[kToolScrub] && m_tools[kToolScrub]->IsActive();
}

bool CClipsView::IsEnvelopeMode() const
{
    return m_tools[kToolEnvelope] && m_tools[kToolEnvelope]->IsActive();
}

CTrkEvtSelection* CClipsView::GetTrkEvtSelection() const
{
    return dynamic_cast<CTrkEvtSelection*>(GetSelection());
}

// Kept apart from the methods that change the selection, so that a gesture can clear and select in
// several steps and tell the document once at its end.
void CClipsView::AnnounceSelection()
{
    if (auto* pDoc = dynamic_cast<CBaseDocument*>(GetDocument()))
        pDoc->NotifySelectionChanged();
}

// Rows are invalidated on both sides of Clear, since the selection that guides the repaint is
// different before and after it. Nothing is announced here: callers often go on to select
// something else and call AnnounceSelection themselves.
void CClipsView::ClearSelection()
{
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    if (!pSelection)
        return;
    InvalidateSelectionOnRows();
    pSelection->Clear();
    InvalidateSelectionOnRows();
}

// Neither repaints nor announces. A lasso calls this for each clip it changes and leaves both to
// its caller, which does them once.
void CClipsView::SelectClipWithEnvelopes(CStream* pClip, bool bSelect)
{
    if (CTrkEvtSelection* pSelection = GetTrkEvtSelection()) {
        if (bSelect)
            pSelection->SelectLinkedEnvelopes(pClip);
        else
            pSelection->DeselectLinkedEnvelopes(pClip);
    }
}

bool CClipsView::IsPlaying() const
{
    // A pane without a transport counts as stopped, so clicks still set the now time there.
    IEditTransport* pTransport = GetEditTransport();
    return pTransport && pTransport->IsPlaying();
}

bool CClipsView::IsRecording() const
{
    IEditTransport* pTransport = GetEditTransport();
    return pTransport && pTransport->IsRecording();
}

void CClipsView::GiveFocusToFrame()
{
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetFocus();
}

void CClipsView::SendToFrame(UINT nCommand)
{
    // SendMessage returns only after the command has been handled. ZoomToLasso depends on this: it
    // works out scroll positions right after asking the frame to zoom.
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SendMessage(WM_COMMAND, nCommand, 0);
}

void CClipsView::SetNowFromClick(int x, int y)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq || !m_pTimeRuler)
        return;
    // Points left of the pane count as its left edge. The comparison below is made in whole ticks,
    // coarser than the snapped time, so a click that rounds to the present now time leaves the
    // ruler alone.
    const LONGLONG t = SnapClickTime(TimeAtX(std::max(x, 0)), y);
    if (RoundUTicksToTicks(t) != pSeq->GetNowTicks())
        m_pTimeRuler->SetNowFromRuler(t);
}

// --- Press ---------------------------------------------------------------------------------------

void CClipsView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Decides what the whole gesture will be. Tools may claim the press first; otherwise it lands
    // on a clip and is remembered in m_clickPress, or on none and starts a lasso. The capture
    // taken in the last two cases is what OnMouseMove and OnLButtonUp later check before they
    // carry the gesture on.
    CView::OnLButtonDown(nFlags, point);
    if (!m_pTimeRuler)
        return;
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetActiveView(this);
    ReleaseCapture();
    const int x = point.x;
    const int y = point.y;
    // Snapping to event or clip edges snaps to those of the track pressed.
    CTrack* pPressed = GetTrackAtY(y);
    m_pTimeRuler->GetSnapGrid().BuildPoints(pPressed ? pPressed->GetNumber() : -1);
    // The tools first, in their order; the scrub tool owns a drag it captured.
    if (CMouseTool* pScrub = m_tools[kToolScrub].get(); pScrub && pScrub->IsActive()) {
        const BOOL bTaken = pScrub->OnLButtonDown(this, nFlags, x, y);
        if (bTaken || pScrub->HasCapturedDrag())
            return;
    }
    if (m_tools[kToolEnvelope] && m_tools[kToolEnvelope]->OnLButtonDown(this, nFlags, x, y))
        return;
    // The crop and fade tools leave a press with Alt alone to the pane; the crop tool takes
    // Shift and Alt at an edge or in a clip.
    for (EToolSlot nSlot : {kToolCrop, kToolFade})
        if (m_tools[nSlot] && m_tools[nSlot]->OnLButtonDown(this, nFlags, x, y))
            return;
    // Alt at a press no tool took keeps the crop and fade tools out of the drag and makes a
    // lasso a time range.
    const bool bAlt = IsAltDown();
    // Alt is recorded once, at the press. Moves and the release read IsAltMode instead of the key,
    // so letting go of Alt halfway does not turn a time range into a clip lasso. CancelMode resets
    // it.
    SetAltMode(bAlt);

    const bool bShift = (nFlags & MK_SHIFT) != 0;
    const bool bCtrl = (nFlags & MK_CONTROL) != 0;
    int nRow = -1;
    CStream* pClip = nullptr;
    // With Alt down or the zoom lasso on, clips are not even looked for, so a press on top of a
    // clip starts a lasso or extends the time range just as one on empty space does.
    const bool bHit = !IsZoomLasso() && !bAlt &&
                      HitTestClip(x, y, nRow, pClip, FALSE, kEnvelopeKind, kSkipKind) && pClip;
    if (!bHit) {
        if (CStream* pOld = GetTopClip()) {
            SetTopClip(nullptr);
            InvalidateClip(pOld);
        }
        // Must be set before the range or lasso begins: ExtendTimeRange and EndLasso take this row
        // as the pressed end of their track span.
        SetButtonRow(RowAtPaneY(y));
        if (bAlt && bShift && !IsZoomLasso()) {
            ExtendTimeRange(x);
            GiveFocusToFrame();
            return;
        }
        // Shift or Ctrl without Alt keeps the old selection, so that the lasso can add to it or
        // toggle within it. The zoom lasso never touches the selection.
        if (!IsZoomLasso() && (bAlt || (!bShift && !bCtrl))) {
            ClearSelection();
            AnnounceSelection();
        }
        BeginLasso(x, y);
        return;
    }

    CStream* pOld = GetTopClip();
    SetTopClip(pClip);
    if (pOld && pOld != pClip)
        InvalidateClip(pOld);
    InvalidateClip(pClip);
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    if (!pSelection)
        return;
    LONGLONG nFrom = 0;
    LONGLONG nThru = 0;
    RangeOf(*pSelection, nFrom, nThru);
    const LONGLONG t = TimeAtX(x);
    // A selected clip counts as selected at the press only if the pressed time lies in the
    // selected range, or the clip passes the range test itself. The range is half open: with 960
    // to 1920 selected, a press at 960 is inside and one at 1920 is not.
    const bool bWasSelected = pSelection->IsStreamSelected(pClip) &&
                              ((t >= nFrom && t < nThru) || pSelection->IsStreamInRange(pClip, TRUE));
    // An unselected clip is selected at once, so that a drag starting now carries it. A clip
    // already selected changes nothing yet: the press may be the start of dragging several clips,
    // and only the release in FinishClipClick can tell that it was a click.
    if (!bWasSelected) {
        if (!bShift && !bCtrl)
            ClearSelection();
        SelectClipWithEnvelopes(pClip, true);
        InvalidateSelectionOnRows();
        AnnounceSelection();
    }
    // A press that drags no clips away is a click, which the release finishes.
    m_clickPress = {pClip, nFlags, point, bWasSelected};
    // Without the capture OnLButtonUp would return before it reaches FinishClipClick, and the
    // click would never be completed.
    SetCapture();
}

void CClipsView::FinishClipClick()
{
    const CClipPress press = m_clickPress;
    m_clickPress = {};
    const bool bShift = (press.nFlags & MK_SHIFT) != 0;
    const bool bCtrl = (press.nFlags & MK_CONTROL) != 0;
    const auto* pFrame = dynamic_cast<const IClipsPaneFrame*>(GetParentFrame());
    if ((!pFrame || pFrame->GetNowOnLeftClick()) && !IsPlaying() && !IsZoomLasso() && !IsAltMode() && !bShift &&
        !bCtrl)
        SetNowFromClick(press.point.x, press.point.y);
    // Nothing is left to do for a clip that the press itself selected, nor for Shift alone, which
    // only adds. What remains is a click on a clip selected before: without modifiers the
    // selection shrinks to that clip, with Ctrl the clip is taken out. Ctrl and Shift together act
    // as Ctrl.
    if ((bShift && !bCtrl) || !press.bWasSelected)
        return;
    InvalidateSelectionOnRows();
    if (!bCtrl) {
        if (CTrkEvtSelection* pSelection = GetTrkEvtSelection())
            pSelection->Clear();
        SelectClipWithEnvelopes(press.pClip, true);
    } else {
        SelectClipWithEnvelopes(press.pClip, false);
    }
    InvalidateSelectionOnRows();
    AnnounceSelection();
}

// Moves one end of the selected range to the pressed time and one end of the track span to the
// pressed row, then rebuilds the selection from the result. Which end moves depends on the side of
// the middle on which the press falls, so the range can shrink as well as grow.
void CClipsView::ExtendTimeRange(int x)
{
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    if (!pSelection || !m_pTimeRuler)
        return;
    LONGLONG nFrom = 0;
    LONGLONG nThru = 0;
    RangeOf(*pSelection, nFrom, nThru);
    // With 1000 to 3000 selected the middle is 2000. At a step of 480, a press at 1500 snaps 1260
    // and 1740; if the second result is not past 2000, the first becomes the new start. A press at
    // 3500 snaps 3260 and 3740, and the second becomes the new end. A step of 0 makes both the
    // same point.
    const LONGLONG nMid = (nFrom + nThru) / 2;
    const LONGLONG t = TimeAtX(x);
    const LONGLONG h = std::max<LONGLONG>(GetStepAt(t), 1) / 2;
    CSnapGrid& grid = m_pTimeRuler->GetSnapGrid();
    const LONGLONG a = grid.SnapUTicks(t - h);
    const LONGLONG b = grid.SnapUTicks(t + h);
    if (b <= nMid) {
        if (a < nMid)
            nFrom = a;
    } else {
        nThru = b;
    }
    int nLo = 0;
    int nHi = 0;
    // Finds the lowest and highest shown rows that hold selected tracks; tracks without a row are
    // passed over. The start value 2048 is there to be lowered by the first row found. With no
    // events selected the span is row 0 alone, so the new one runs from the top row to the pressed
    // one.
    if (pSelection->HasSelectedEvents()) {
        nLo = 2048;
        for (int i = 0; i < pSelection->GetTrackCount(); ++i) {
            const int nRow = TrackNumberToRow(pSelection->GetTrackAt(i));
            if (nRow < 0)
                continue;
            nLo = std::min(nLo, nRow);
            nHi = std::max(nHi, nRow);
        }
    }
    // Rows 2 to 6 have their middle at 4. A press in row 8 gives 2 to 8, one in row 5 gives 2 to
    // 5, and one in row 4 or above moves the upper end, giving 4 to 6 for row 4.
    if ((nLo + nHi) / 2 < GetButtonRow())
        nHi = GetButtonRow();
    else
        nLo = GetButtonRow();
    // Safe to clear only here, after the old range and rows have been read out of the selection.
    ClearSelection();
    for (int nRow = nLo; nRow <= nHi; ++nRow)
        if (CTrack* pTrack = GetTrackAt(nRow))
            pSelection->SelectTrack(pTrack->GetNumber(), TRUE);
    pSelection->SetTimeRangeUTicks(nFrom, nThru);
    InvalidateSelectionOnRows();
    AnnounceSelection();
}

void CClipsView::BeginLasso(int x, int y)
{
    m_nButtonState = kButtonLasso;
    SetCapture();
    SetFocus();
    const LONGLONG t = TimeAtX(x);
    // The lasso holds times across and pane pixels down. Sideways scrolling therefore leaves it
    // valid, while scrolling by rows means its vertical edges have to be shifted, as AutoScroll
    // does.
    m_lasso = {t, t, y, y};
    // Pending painting is finished before the outline is drawn. The outline is removed by drawing
    // it a second time, so a late repaint over it would leave the next drawing adding marks
    // instead of removing them.
    UpdateWindow();
    DrawLassoFeedback(m_lasso);
}

// --- Move ----------------------------------------------------------------------------------------

void CClipsView::OnMouseLeave()
{
    if (m_tools[kToolEnvelope])
        m_tools[kToolEnvelope]->OnMouseLeave(this);
}

void CClipsView::OnMouseMove(UINT nFlags, CPoint point)
{
    CView::OnMouseMove(nFlags, point);
    RequestLeaveNotice(m_hWnd);
    if (!m_pTimeRuler)
        return;
    // While a press on a clip is pending, StartClipDrag sees each move first. Once it reports
    // true, nothing below may touch the gesture.
    if (m_clickPress.pClip && StartClipDrag(point))
        return;
    const int x = point.x;
    const int y = point.y;
    if (CTrack* pTrack = GetTrackAtY(y))
        m_pTimeRuler->GetSnapGrid().OnTrackChanged(pTrack->GetNumber());
    auto* pFrame = dynamic_cast<IClipsPaneFrame*>(GetParentFrame());
    if (!g_bToolMoved && pFrame)
        pFrame->ShowTimeInStatusBar(UTicksToSamples(TimeAtX(std::max(x, 0))));
    // Cleared before the tools are asked, so the flag speaks only for the move just before. After
    // a move that a tool took, the pane does not write its own time to the status bar.
    g_bToolMoved = false;

    bool bToolMove = false;
    if (!IsAltMode() && !IsZoomLasso()) {
        if (CMouseTool* pScrub = m_tools[kToolScrub].get()) {
            const BOOL bTaken = pScrub->OnMouseMove(this, nFlags, x, y);
            // While playback is stopped, an active scrub tool or one with a drag ends the move
            // here even if it reports it as not taken. During playback only a move it takes stops
            // the others.
            if (bTaken || (!IsPlaying() && (pScrub->IsActive() || pScrub->HasCapturedDrag())))
                return;
        }
        // The envelope tool is offered moves only while no lasso runs.
        if (m_nButtonState == kButtonIdle && m_tools[kToolEnvelope]) {
            CShapeCacheSet::CRebuildHold hold(m_shapes);
            bToolMove = m_tools[kToolEnvelope]->OnMouseMove(this, nFlags, x, y);
        }
        for (EToolSlot nSlot : {kToolCrop, kToolFade})
            if (!bToolMove && m_tools[nSlot])
                bToolMove = m_tools[nSlot]->OnMouseMove(this, nFlags, x, y);
        g_bToolMoved = bToolMove;
    }

    // Without the capture no drag is running, so a move that no tool took only chooses the cursor
    // and returns.
    const bool bCaptured = CWnd::GetCapture() == this;
    if (!bToolMove || m_nButtonState == kButtonLasso) {
        if (!bCaptured) {
            int nRow = -1;
            CStream* pClip = nullptr;
            if (IsZoomLasso() && !IsRecording())
                SetCursor(GetCursor(IDC_CLIPS_LASSOZOOM));
            else if (HitTestClip(x, y, nRow, pClip, TRUE, -1, kAnyKindMode) && pClip && !IsAltDown() &&
                     !IsRecording())
                SetCursor(GetCursor(IDC_CLIPS_MOVECLIP));
            else
                SetCursor(LoadCursor(nullptr, IDC_ARROW));
            return;
        }
        if (IsZoomLasso())
            SetCursor(GetCursor(IDC_CLIPS_LASSOZOOM));
        if (m_nButtonState == kButtonLasso) {
            CRect rcClient;
            GetClientRect(&rcClient);
            // A snapped lasso often stays the same over many moves. The old and new rectangles are
            // compared after snapping, and an equal result skips the redraw, which avoids flicker.
            // This is done only inside the pane, because outside it the code below still has to
            // scroll.
            if ((IsAltMode() || IsZoomLasso()) && rcClient.PtInRect(point)) {
                CTimeTrackRect next = m_lasso;
                next.nEnd = TimeAtX(x);
                LassoRowSpan(next, y);
                CTimeTrackRect oldSnapped = m_lasso;
                SnapDragRect(oldSnapped);
                SnapDragRect(next);
                if (oldSnapped.nStart == next.nStart && oldSnapped.nEnd == next.nEnd &&
                    oldSnapped.nTop == next.nTop && oldSnapped.nBottom == next.nBottom)
                    return;
            }
            // Removes the outline at its old place; the call after AutoScroll draws it at the new
            // one. The scroll must stay between the two, since it moves the pixels on which the
            // old outline was drawn.
            DrawLassoFeedback(m_lasso);
        }
    }
    int yLasso = y;
    const bool bScrolled = bCaptured && AutoScroll(point, bToolMove, yLasso);
    if (m_nButtonState == kButtonLasso) {
        m_lasso.nEnd = TimeAtX(x);
        LassoRowSpan(m_lasso, yLasso);
        DrawLassoFeedback(m_lasso);
    }
    // While the pointer rests beyond an edge with the button down, the drag goes on scrolling.
    if (bScrolled)
        SetTimer(kTimerAutoScroll, kAutoScrollDelayMs);
}

// Scrolls the pane by a line towards the pointer and reports whether anything moved, which decides
// if the timer is set. Sideways it starts within EdgeMargin of an edge, up and down only beyond
// the pane. In yLasso it returns the pointer's height held inside the pane.
bool CClipsView::AutoScroll(CPoint point, bool bToolMove, int& yLasso)
{
    auto* pSplitter = dynamic_cast<CSplitterWnd*>(GetParent());
    if (!pSplitter)
        return false;
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nMargin = EdgeMargin();
    bool bScrolled = false;
    // DoScroll takes the sideways code in the low byte and the vertical one in the high byte, with
    // 0xFF for a direction that stays still.
    if (point.x < nMargin && GetTimeOrigin() > 0)
        bScrolled = pSplitter->DoScroll(this, MAKEWORD(SB_LINEUP, 0xFF), TRUE) || bScrolled;
    else if (point.x > rcClient.right - nMargin)
        bScrolled = pSplitter->DoScroll(this, MAKEWORD(SB_LINEDOWN, 0xFF), TRUE) || bScrolled;
    // A drag held by a tool scrolls sideways only; rows stay in place under it.
    if (bToolMove)
        return bScrolled;
    int nRowScroll = 0;
    if (point.y < 0)
        nRowScroll = SB_LINEUP;
    else if (point.y > rcClient.bottom)
        nRowScroll = SB_LINEDOWN;
    else
        return bScrolled;
    // Measured before scrolling, since afterwards another row is at the top. If it is 60 pixels
    // high, a line down moves a lasso top from 200 to 140, so that it stays with the content it
    // was drawn over.
    const int nFirstHeight = GetRowRect(GetTopRow()).bottom - GetRowRect(GetTopRow()).top;
    if (pSplitter->DoScroll(this, MAKEWORD(0xFF, nRowScroll), TRUE)) {
        bScrolled = true;
        const int dy = nRowScroll == SB_LINEUP ? nFirstHeight : -nFirstHeight;
        m_lasso.nTop += dy;
        m_lasso.nBottom += dy;
    }
    yLasso = std::clamp(point.y, 0, static_cast<int>(rcClient.bottom));
    return bScrolled;
}

// --- Release -------------------------------------------------------------------------------------

void CClipsView::OnLButtonUp(UINT nFlags, CPoint point)
{
    CView::OnLButtonUp(nFlags, point);
    if (!m_pTimeRuler)
        return;
    GiveFocusToFrame();
    const int x = point.x;
    const int y = point.y;
    if (!IsAltMode()) {
        if (CMouseTool* pScrub = m_tools[kToolScrub].get(); pScrub && pScrub->HasCapturedDrag()) {
            pScrub->OnLButtonUp(this, nFlags, x, y);
            return;
        }
        for (EToolSlot nSlot : {kToolEnvelope, kToolCrop, kToolFade})
            if (m_tools[nSlot] && m_tools[nSlot]->OnLButtonUp(this, nFlags, x, y))
                return;
    }
    const bool bCaptured = CWnd::GetCapture() == this;
    // The second press of a double click arrives as OnLButtonDblClk and takes no capture, so its
    // release comes here. The viewer thus opens once the button is up, and no button release is
    // left over for the new window.
    if (!bCaptured && m_bClickPending) {
        RunDoubleClick(nFlags, point);
        m_bClickPending = false;
        return;
    }
    if (!bCaptured)
        return;
    if (m_clickPress.pClip) {
        // Must run before CancelMode, which clears the pending press and the Alt mode that it
        // reads.
        FinishClipClick();
        CancelMode();
        return;
    }
    const CPoint clamped(std::max(x, 0), std::max(y, 0));
    if (m_nButtonState == kButtonLasso)
        EndLasso(nFlags, clamped);
    CancelMode();
}

// Turns the finished lasso into one of four results: a click that sets the now time, a zoom, a
// time range over whole tracks, or a selection of clips. OnLButtonUp calls CancelMode afterwards
// to drop the capture and the modes.
void CClipsView::EndLasso(UINT nFlags, CPoint point)
{
    const bool bShift = (nFlags & MK_SHIFT) != 0;
    const bool bCtrl = (nFlags & MK_CONTROL) != 0;
    DrawLassoFeedback(m_lasso);
    // Set right after the outline is removed. CancelMode draws the outline again if it still finds
    // a lasso running, and that would put it back on the screen.
    m_nButtonState = kButtonIdle;
    m_lasso.nEnd = TimeAtX(point.x);
    LassoRowSpan(m_lasso, point.y);
    NormalizeTimeTrackRect(m_lasso);
    const int nWidth = PixelOf(m_lasso.nEnd) - PixelOf(m_lasso.nStart);
    const int nHeight = m_lasso.nBottom - m_lasso.nTop;
    const bool bSmall = nWidth < kLassoMinPixels && nHeight < kLassoMinPixels;
    const auto* pFrame = dynamic_cast<const IClipsPaneFrame*>(GetParentFrame());
    // A click: the now time moves, also with the frame's option off, and the selection empties.
    if (!IsPlaying() && !IsZoomLasso() && !IsAltMode() && !bShift && !bCtrl && bSmall) {
        SetNowFromClick(point.x, point.y);
        // With the option on, a click ends here. With it off, the tiny lasso goes on and is judged
        // like any other below.
        if (!pFrame || pFrame->GetNowOnLeftClick()) {
            ClearSelection();
            AnnounceSelection();
            return;
        }
    }
    if (m_lasso.nStart == m_lasso.nEnd && !IsAltMode() && !IsZoomLasso()) {
        AnnounceSelection();
        return;
    }
    if (IsAltMode() || IsZoomLasso()) {
        // The span runs from the pressed row to the released one, in either order. A release where
        // there is no row counts as one on the last row.
        int nLo = GetButtonRow();
        int nHi = RowAtPaneY(point.y);
        if (nHi < 0 || nHi >= GetRowCount())
            nHi = GetRowCount() - 1;
        if (nLo > nHi)
            std::swap(nLo, nHi);
        if (IsZoomLasso()) {
            ZoomToLasso(nLo, nHi, IsAltDown());
            return;
        }
        CTrkEvtSelection* pSelection = GetTrkEvtSelection();
        CSnapGrid* pGrid = &m_pTimeRuler->GetSnapGrid();
        if (pSelection) {
            CTimeTrackRect range = m_lasso;
            // Half a step is added on both sides before snapping, so that steps only partly
            // covered are included. From 1000 to 2000 at a step of 480, the values snapped are 760
            // and 2240; a grid rounding to multiples of 480 gives 960 and 2400. The end is never
            // allowed before the start. Zero crossings come last, since snapping to the grid would
            // undo them.
            range.nStart = pGrid->SnapUTicks(std::max<LONGLONG>(range.nStart - GetStepAt(range.nStart) / 2, 0));
            range.nEnd = std::max(pGrid->SnapUTicks(range.nEnd + GetStepAt(range.nEnd) / 2), range.nStart);
            SnapDragRectToZeroCrossings(range);
            pSelection->SetTimeRangeUTicks(range.nStart, range.nEnd);
            for (int nRow = nLo; nRow <= nHi; ++nRow)
                if (CTrack* pTrack = GetTrackAt(nRow))
                    pSelection->SelectTrack(pTrack->GetNumber(), TRUE);
            InvalidateSelectionOnRows();
        }
    } else if (SelectClipsInLasso(bCtrl)) {
        InvalidateSelectionOnRows();
    }
    AnnounceSelection();
}

// Selects the clips that lie wholly inside the lasso, both in rows and in time, allowing
// kLassoSlack pixels at each edge. Returns whether anything changed, so that the caller repaints
// only then.
bool CClipsView::SelectClipsInLasso(bool bToggle)
{
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    if (!pSelection)
        return false;
    // Only rows lying inside the lasso, give or take the slack.
    const int yTop = m_lasso.nTop - kLassoSlack;
    const int yBottom = m_lasso.nBottom + kLassoSlack;
    // Rows cut by an edge are dropped. With rows 60 pixels high from 0, edges at 50 and 130 after
    // the slack fall in rows 0 and 2; row 0 starts above 50 and row 2 ends below 130, which leaves
    // row 1.
    int nFirst = RowAtPaneY(yTop);
    if (RowTop(nFirst) < yTop)
        ++nFirst;
    int nLast = RowAtPaneY(yBottom);
    if (nLast >= GetRowCount() || RowTop(nLast + 1) > yBottom)
        --nLast;
    nFirst = std::max(nFirst, 0);
    // The lasso's edges came from pixels: rounded back, they are those pixels again.
    const int xLeft = m_pTimeRuler->TimeToPixelRounded(m_lasso.nStart - GetTimeOrigin());
    const int xRight = m_pTimeRuler->TimeToPixelRounded(m_lasso.nEnd - GetTimeOrigin());
    bool bChanged = false;
    for (int nRow = nFirst; nRow <= nLast && nRow < GetRowCount(); ++nRow) {
        CTrack* pTrack = GetTrackAt(nRow);
        if (!pTrack)
            continue;
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i) {
            CStream* pClip = streams.GetAt(i);
            // The pending edit is asked for the shown position, so the lasso is compared with what
            // the user sees on the screen.
            const int xClipLeft = PixelOf(GetPendingEdit().GetShownStartUTicks(pClip));
            const int xClipRight = PixelOf(GetPendingEdit().GetShownEndUTicks(pClip));
            if (xClipLeft + kLassoSlack < xLeft || xClipRight - kLassoSlack > xRight)
                continue;
            const bool bSelected = pSelection->IsStreamSelected(pClip);
            // With Ctrl every clip inside flips its state. Otherwise only unselected ones are
            // added, and clips already selected do not count as a change.
            if (bToggle || !bSelected) {
                SelectClipWithEnvelopes(pClip, bToggle ? !bSelected : true);
                bChanged = true;
            }
        }
    }
    return bChanged;
}

void CClipsView::ZoomToLasso(int nLo, int nHi, bool bAlt)
{
    auto* pDoc = dynamic_cast<CBaseDocument*>(GetDocument());
    if (m_lasso.nStart == m_lasso.nEnd || m_lasso.nTop == m_lasso.nBottom) {
        // A click zooms in, or with Alt out, about the clicked time and track.
        SendToFrame(bAlt ? ID_TV_ZOOM_OUT_VERT : ID_TV_ZOOM_IN_VERT);
        m_pTimeRuler->SendMessage(WM_COMMAND, bAlt ? ID_RULER_ZOOM_OUT : ID_RULER_ZOOM_IN, 0);
        m_pTimeRuler->CenterOnTime(m_lasso.nStart);
        if (ITrackRows* pRows = GetRows())
            pRows->SetScrollPos(std::max(StripPosOfRow(nLo) - GetVisibleStripCount() / 2, 0));
        if (CTrack* pTrack = GetTrackAt(nLo); pTrack && pDoc) {
            const int nNumber = pTrack->GetNumber();
            pDoc->SetCurrentItem(nNumber, FALSE);
            // The hint carries the track number in both halves: track 5 is sent as 5 * 65536 + 5 =
            // 327685.
            pDoc->NotifyViews(nullptr, kHintCurrentTrack, CBaseDocument::NumberHint((nNumber << 16) | nNumber));
        }
    } else {
        if (m_nLassoMode != kLassoTime)
            if (auto* pFrame = dynamic_cast<IClipsPaneFrame*>(GetParentFrame()))
                pFrame->FitTracksToView(nLo, std::min(nHi, GetRowCount() - 1));
        if (m_nLassoMode != kLassoTracks)
            m_pTimeRuler->ZoomToRange(m_lasso.nStart, m_lasso.nEnd);
    }
    if (!m_bZoomLassoHeld)
        SendToFrame(ID_TV_LASSO);
}

// --- Double click, right button, keys, cancel, timers ----------------------------------------------

void CClipsView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CView::OnLButtonDblClk(nFlags, point);
    if (CWnd::GetCapture() == this)
        return;
    if (m_tools[kToolEnvelope] && m_tools[kToolEnvelope]->OnLButtonDblClk(this, nFlags, point.x, point.y))
        return;
    // Only noted here; OnLButtonUp runs it. A double click taken by the envelope tool never gets
    // this far and opens no viewer.
    m_bClickPending = true;
}

void CClipsView::RunDoubleClick(UINT nFlags, CPoint point)
{
    const int nRow = RowAtPaneY(point.y);
    CTrack* pTrack = GetTrackAt(nRow);
    auto* pDoc = dynamic_cast<CBaseDocument*>(GetDocument());
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    if (!pTrack || !pDoc || !pSelection)
        return;
    const LONGLONG t = TimeAtX(point.x);
    CStream* pClip = nullptr;
    // Audio is searched first, so where both kinds lie at the clicked time the audio clip wins.
    // With neither there, the double click does nothing.
    if (!FindClipAtTime(t, pTrack, pClip, CStream::kClassAudio, 0, FALSE) &&
        !FindClipAtTime(t, pTrack, pClip, CStream::kClassMidi, 0, FALSE))
        return;
    const bool bShift = (nFlags & MK_SHIFT) != 0;
    const bool bCtrl = (nFlags & MK_CONTROL) != 0;
    // A plain double click leaves just this clip selected, whole. Shift adds the clip to the
    // selection, and Ctrl leaves the selection as it is.
    if (!bShift && !bCtrl && pSelection->HasSelection())
        ClearSelection();
    if (!bCtrl && !pSelection->IsStreamSelected(pClip)) {
        pSelection->SelectWholeStream(pClip);
        InvalidateSelectionOnRows();
        AnnounceSelection();
    }
    if (pTrack->GetNumber() != pDoc->GetCurrentItem() && !IsPlaying())
        pDoc->SetCurrentItem(pTrack->GetNumber(), TRUE);
    // The choice goes by the whole selection and not by the clicked clip: adding a MIDI clip with
    // Shift to selected audio still opens the audio viewer.
    const int nViewer =
        pSelection->HasSelectedAudioEvents() ? m_settings.nAudioViewer : m_settings.nMidiViewer;
    if (nViewer < 1 || nViewer > static_cast<int>(std::size(kViewerCommands)))
        return;
    // Settings count from 1, so 4 reads index 3, the piano roll. Values such as 0 or 8 have been
    // turned away above and open nothing.
    const UINT nCommand = kViewerCommands[nViewer - 1];
    if (nViewer == kViewerClipProperties) {
        SendToFrame(nCommand);
        return;
    }
    OpenDocumentView(pDoc, nCommand, !bShift);
    CSeq* pSeq = pDoc->GetSeq();
    // Sent after the view is opened, so that the new view receives the now time along with the
    // others.
    pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(pSeq ? pSeq->GetNowTicks() : 0));
}

void CClipsView::OnRButtonDown(UINT nFlags, CPoint point)
{
    CView::OnRButtonDown(nFlags, point);
    auto* pDoc = dynamic_cast<CBaseDocument*>(GetDocument());
    if (CTrack* pTrack = GetTrackAt(RowAtPaneY(point.y)); pTrack && pDoc)
        pDoc->SetCurrentItem(pTrack->GetNumber(), TRUE);
    if (m_tools[kToolEnvelope] && m_tools[kToolEnvelope]->OnRButtonDown(this, nFlags, point.x, point.y))
        return;
    if ((nFlags & MK_LBUTTON) && m_nButtonState == kButtonLasso) {
        // A right press during a lasso steps through the three lasso modes. The outline has to be
        // removed while the old mode is still set, because drawing it in another mode would not
        // cancel the first drawing.
        DrawLassoFeedback(m_lasso);
        m_nLassoMode = (m_nLassoMode + 1) % 3;
        DrawLassoFeedback(m_lasso);
    }
}

void CClipsView::OnRButtonUp(UINT nFlags, CPoint point)
{
    CView::OnRButtonUp(nFlags, point);
    const auto* pFrame = dynamic_cast<const IClipsPaneFrame*>(GetParentFrame());
    if (!IsPlaying() && (!pFrame || pFrame->GetNowOnRightClick()))
        SetNowFromClick(point.x, point.y);
}

void CClipsView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Every key goes to all three editing tools.
    for (EToolSlot nSlot : {kToolEnvelope, kToolCrop, kToolFade})
        if (m_tools[nSlot])
            m_tools[nSlot]->OnKeyDown(this, nChar, nRepCnt, nFlags);
    GiveFocusToFrame();
}

BOOL CClipsView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_CANCELMODE) {
        CView::OnWndMsg(message, wParam, lParam, pResult);
        CancelMode();
        return TRUE;
    }
    return CView::OnWndMsg(message, wParam, lParam, pResult);
}

// The common end of every gesture, reached from an ordinary release as well as from WM_CANCELMODE.
// It must therefore cope with a gesture that has already been completed, and resets all
// per-gesture state whatever it finds.
void CClipsView::CancelMode()
{
    // Tools are told only while this pane holds the capture, so the loop has to come before
    // ReleaseCapture.
    if (CWnd::GetCapture() == this)
        for (EToolSlot nSlot : {kToolScrub, kToolEnvelope, kToolFade, kToolCrop})
            if (m_tools[nSlot])
                m_tools[nSlot]->OnCancelMode(this);
    ClipCursor(nullptr);
    if (CWnd::GetCapture() == this)
        ReleaseCapture();
    if (m_nButtonState == kButtonLasso)
        DrawLassoFeedback(m_lasso);
    m_nButtonState = kButtonIdle;
    m_clickPress = {};
    KillTimer(kTimerAutoScroll);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    m_bClickPending = false;
    SetAltMode(false);
    GiveFocusToFrame();
}

void CClipsView::OnAutoScrollTimer()
{
    // Windows timers repeat, so this one is stopped each time and works as a single delay. A
    // negative GetKeyState means the button is down; if it is up or the capture is gone, scrolling
    // ends. Otherwise a move at the unchanged pointer position is posted, and OnMouseMove scrolls
    // again and sets the timer anew.
    KillTimer(kTimerAutoScroll);
    if (CWnd::GetCapture() != this || GetKeyState(VK_LBUTTON) >= 0)
        return;
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(&pt);
    PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
}

// --- Commands --------------------------------------------------------------------------------------

void CClipsView::SetMode(bool bScrub, bool bEnvelope)
{
    if (m_tools[kToolScrub])
        m_tools[kToolScrub]->SetActive(bScrub);
    if (m_tools[kToolEnvelope])
        m_tools[kToolEnvelope]->SetActive(bEnvelope);
    if (auto* pFrame = dynamic_cast<IClipsPaneFrame*>(GetParentFrame()))
        pFrame->OnEnvelopeModeChanged(bEnvelope);
}

BOOL CClipsView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const bool bUpdate = nCode == CN_UPDATE_COMMAND_UI;
    if (nCode != CN_COMMAND && !bUpdate)
        return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // The pane's own command rows are tried first and the base class only if they decline. Focus
    // is given back only after a command that really ran: update requests, and calls that merely
    // ask for the handler through pHandlerInfo, leave it alone.
    const BOOL bDone = RouteToCommandRows(CommandRows(), *this, this, nID, nCode, pExtra, pHandlerInfo)
        || CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // After a command the frame takes the keys back, so that its accelerators keep working.
    if (!bUpdate && !pHandlerInfo && bDone && CWnd::GetFocus() == this)
        GiveFocusToFrame();
    return bDone;
}

// --- Clip selection for other programs ----------------------------------------------------------

CStream* CClipsView::ClipOfTrack(int nTrack, int nClip) const
{
    // Null for a missing song or track and for numbers out of range, so callers can pass on
    // outside values unchecked. Track numbers go up to 2047.
    CSeq* pSeq = GetSeq();
    CTrack* pTrack = pSeq && nTrack >= 0 && nTrack < 2048 ? pSeq->GetTrack(nTrack) : nullptr;
    if (!pTrack || nClip < 0 || nClip >= pTrack->GetStreamArray().GetCount())
        return nullptr;
    return pTrack->GetStreamArray().GetAt(nClip);
}

// Returns whether the selection changed, so FALSE stands both for a clip that does not exist and
// for one already selected. With bReplace an existing selection is cleared first, so even a clip
// that was the only one selected is selected anew and gives TRUE.
BOOL CClipsView::SelectClip(int nTrack, int nClip, BOOL bReplace)
{
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    CStream* pClip = ClipOfTrack(nTrack, nClip);
    if (!pSelection || !pClip)
        return FALSE;
    bool bChanged = false;
    if (bReplace && pSelection->HasSelection()) {
        pSelection->Clear();
        bChanged = true;
    }
    if (!pSelection->IsStreamSelected(pClip)) {
        pSelection->SelectWholeStream(pClip);
        bChanged = true;
    }
    if (bChanged)
        AnnounceSelection();
    return bChanged;
}

BOOL CClipsView::UnselectClip(int nTrack, int nClip, BOOL bAll)
{
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    if (!pSelection)
        return FALSE;
    // With bAll the track and clip numbers are ignored. As in SelectClip, the document is told
    // only when something was really taken out.
    if (bAll) {
        if (!pSelection->HasSelection())
            return FALSE;
        pSelection->Clear();
        AnnounceSelection();
        return TRUE;
    }
    CStream* pClip = ClipOfTrack(nTrack, nClip);
    if (!pClip || !pSelection->IsStreamSelected(pClip))
        return FALSE;
    pSelection->DeselectStream(pClip);
    AnnounceSelection();
    return TRUE;
}
