/*
 * Holds the two tools that act during the drag itself and not at the release. Erase treats a press
 * as a move with the button down and removes the event under the pointer as it goes. Scrub keeps
 * the last line position, time and window start between calls; ScrubAt compares them with the new
 * ones and sends the output only the notes that start or stop. The line is drawn by inversion, so
 * the stored x must match what is on the screen.
 */
#include <algorithm>

#include "editing/TrkEvtSelection.h"
#include "editing/UndoEventActions.h"
#include "foundation/ui/DrawHelpers.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/TrackEngineLink.h"
#include "notation/StaffDoc.h"
#include "notation/ui/StaffDrawing.h"
#include "notation/ui/StaffTool.h"
#include "notation/ui/StaffView.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ui/resources.h"

// --- Erase -----------------------------------------------------------------------------------

CStaffToolErase::CStaffToolErase() : CStaffTool(LoadCursor(kToolCursorModule, MAKEINTRESOURCE(IDC_TOOL_ERASER))) {}

// Adding MK_LBUTTON makes the move handler erase at the press point too, before the mouse has
// moved.
void CStaffToolErase::OnButtonDown(CStaffView* pView, UINT nFlags, int x, int y)
{
    OnMouseMove(pView, nFlags | MK_LBUTTON, x, y);
}

void CStaffToolErase::OnMouseMove(CStaffView* pView, UINT nFlags, int x, int y)
{
    CStaffLayout* pLayout = pView->GetLayout();
    if (!pLayout)
        return;
    SetCursor();
    StaffHitInfo info{};
    // Tested afresh on each move, because removing an event can shift the indexes of those after
    // it.
    const StaffHitCode code =
        pLayout->HitTest(pView->StartMeasure(), x, y, info, true, false, pView->GetSnapStep() > 0);
    // Only these codes carry a pitch; for the others -1 is shown as the key.
    const bool bPitch = code == NoteHead || code == TiedNoteHead || code == StaffPosition;
    pView->ShowPosition(info.event.GetTickTime(), bPitch ? info.event.GetKey() : -1, info.nRow, info.pTrack);
    if (!(nFlags & MK_LBUTTON))
        return;
    switch (code) {
    case NoteHead:
    case Lyric:
    case Chord:
    case Expression:
    case Hairpin:
    case Pedal:
        // Tie continuations and empty positions are passed over.
        if (!UndoableRemoveEvent(info.note.pStream, info.note.nEventIndex, pView->GetEventSelection()))
            pView->FailAndClose();
        break;
    default:
        break;
    }
}

// --- Scrub -----------------------------------------------------------------------------------

CStaffToolScrub::CStaffToolScrub() : CStaffTool(LoadCursor(kToolCursorModule, MAKEINTRESOURCE(IDC_TOOL_SCRUB))) {}

// The first ScrubAt sets m_xPrevious, which OnMouseMove takes as the sign that a scrub is running.
void CStaffToolScrub::OnButtonDown(CStaffView* pView, UINT, int x, int)
{
    pView->SetCapture();
    pView->SetScrubbing(true);
    ScrubAt(pView, x, false, false);
}

void CStaffToolScrub::OnMouseMove(CStaffView* pView, UINT, int x, int y)
{
    if (CWnd::GetCapture() != pView || m_xPrevious == kUnset) {
        SetCursor();
        pView->ShowPointerPosition(CPoint(x, y));
        return;
    }
    CRect rc;
    pView->GetClientRect(&rc);
    // Past the edge, the line stays on the last visible column: in a client area 800 wide, x = 850
    // becomes 799.
    const int xClamped = std::clamp(x, static_cast<int>(rc.left), static_cast<int>(rc.right) - 1);
    bool bScrolled = false;
    if (x != xClamped) {
        pView->ScrollMeasures(x < rc.left ? SB_LINELEFT : SB_LINERIGHT, 0);
        bScrolled = true;
    }
    if (y < rc.top || y >= rc.bottom) {
        pView->ScrollRows(y < rc.top ? SB_LINEUP : SB_LINEDOWN, 0);
        bScrolled = true;
    }
    if (!bScrolled) {
        ScrubAt(pView, x, false, false);
        pView->ShowPointerPosition(CPoint(x, y));
        return;
    }
    // The repaint after scrolling wipes the old line, so ScrubAt is told that it is gone.
    // Inverting there again would draw a stray line.
    pView->UpdateWithRuler();
    ScrubAt(pView, xClamped, false, true);
    pView->ShowPosition(m_nPreviousTime, -1, 0, nullptr);
    WaitForDragDelay(pView, pView, 100);
}

// Serves release and cancel alike, as the flags are ignored. ScrubAt resets m_xPrevious, so a
// second call does not end the scrub twice.
void CStaffToolScrub::OnButtonUp(CStaffView* pView, UINT, int, int)
{
    if (m_xPrevious != kUnset)
        ScrubAt(pView, 0, true, false);
    pView->SetScrubbing(false);
    if (CWnd::GetCapture() == pView)
        ReleaseCapture();
}

void CStaffToolScrub::ScrubAt(CStaffView* pView, int x, bool bEnd, bool bLineGone)
{
    CStaffLayout& layout = *pView->GetLayout();
    CSeq* pSeq = pView->GetSeq();
    const CStaffDoc* pSettings = pView->GetStaffDoc();
    if (!pSeq || !pSeq->GetMeterMap() || !pSettings)
        return;
    const CMeterMap& meters = *pSeq->GetMeterMap();
    const int nTime = bEnd ? kUnset : layout.XToTime(x, false);
    // Looks back some measures for notes still sounding, but not before measure 1: start 10 with a
    // pre-scan of 4 gives 6, start 3 gives 1.
    const int nWindow =
        meters.MbtToTicks(std::max(1, pView->StartMeasure() - pSettings->m_nPreScanMeasures), 1, 0);
    bool bNoteChanged = false;
    if (nTime != m_nPreviousTime) {
        const bool bHadLine = m_xPrevious != kUnset;
        const int nFrom = bHadLine ? std::min(nWindow, m_nPreviousWindow) : nWindow;
        // The range covers both times, so going back from 960 to 480 still reaches a note that
        // began at 700 and must stop. Taking the earlier window start does the same after a
        // scroll.
        const int nThru = bEnd ? m_nPreviousTime : bHadLine ? std::max(nTime, m_nPreviousTime) : nTime;
        const int nMinimum = MinHighlightDuration(*pSettings);
        ITrackEngineLink* pLink = GetTrackEngineLink();
        layout.ForEachShownEvent([&](int nEntry, CStream*, int, const CEvent& event) {
            if (event.GetKind() != CEvent::Note)
                return;
            const int nStart = event.GetTickTime();
            if (nStart < nFrom || nStart > nThru)
                return;
            const bool bWas = bHadLine && NoteSoundsAt(nStart, event.GetDuration(), nMinimum, m_nPreviousTime);
            const bool bIs = !bEnd && NoteSoundsAt(nStart, event.GetDuration(), nMinimum, nTime);
            // A note sounding at both times is not struck again. One from 480 to 960 gets nothing
            // between 600 and 800, and velocity 0 on the way to 1000.
            if (bWas == bIs)
                return;
            // Set before the link test, because the drawing below needs it even without an output.
            bNoteChanged = true;
            if (!pLink)
                return;
            CEvent sent = event;
            if (!bIs)
                sent.SetVelocity(0);
            pLink->SendEventToTrackOutput(pSeq, layout.GetEntry(nEntry).nTrack, sent);
        });
    }
    CClientDC dc(pView);
    CRect rc;
    pView->GetClientRect(&rc);
    const auto invertLine = [&dc, &rc](int xLine) {
        const int nOldRop = dc.SetROP2(R2_NOT);
        dc.MoveTo(xLine, rc.top);
        dc.LineTo(xLine, rc.bottom);
        dc.SetROP2(nOldRop);
    };
    // The old line comes off before the notes are redrawn and the new one goes on after, so that
    // each inversion meets the pixels it expects.
    if (m_xPrevious != kUnset && !bLineGone)
        invertLine(m_xPrevious);
    if (nTime != m_nPreviousTime) {
        CClientDC layoutDC(pView);
        pView->PrepareLayoutDC(layoutDC);
        // The first call has no earlier time, so the update starts and ends at the new one. At the
        // end of the scrub, the display goes back to the view's own now time.
        const int nFrom = m_nPreviousTime == kUnset ? nTime : m_nPreviousTime;
        CStaffDrawing(layout, pView->GetFonts())
            .UpdateNowTime(layoutDC, nFrom, bEnd ? pView->GetNowTime() : nTime, false, !bNoteChanged && !bLineGone);
    }
    if (bEnd) {
        m_xPrevious = m_nPreviousTime = m_nPreviousWindow = kUnset;
        return;
    }
    invertLine(x);
    m_xPrevious = x;
    m_nPreviousTime = nTime;
    m_nPreviousWindow = nWindow;
}
