/*
 * Turns mouse gestures on the staff into event selection, rubber-band selection and the
 * drag-and-drop of selected events. A press either starts a band, when it hits nothing that can be
 * dragged, or waits in a pressed state that becomes a drag after a delay or a small movement; the
 * release then acts on the state it finds. m_anchor keeps the place of the press and m_current the
 * latest accepted place, and the differences between the two drive feedback, dropping and band
 * selection. The frames on screen are drawn by inversion, so a frame has to be inverted again with
 * its old rectangle before that rectangle changes.
 */
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "commands/CutOrDelete.h"
#include "commands/DragDrop.h"
#include "editing/TrkEvtSelection.h"
#include "foundation/Dict.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/StaffDoc.h"
#include "notation/ui/StaffTool.h"
#include "notation/ui/StaffView.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "uikit/ui/resources.h"

namespace {

// The class of a pressed object; kClassNoneBelow for a hit that starts a rubber band.
int ClassOfHit(CStaffView* pView, StaffHitCode code, const StaffHitInfo& info)
{
    // Other codes, such as StaffPosition or TiedNoteHead, reach the default, so a press there
    // starts a band instead of a drag.
    switch (code) {
    case NoteHead:
    case Lyric:
    case Chord:
    case Expression:
    case Hairpin:
    case Pedal:
        return pView->GetLayout()->PlaceOfEvent(info.nEntry, info.event).nClass;
    default:
        return kClassNoneBelow;
    }
}

}  // namespace

CStaffToolSelect::CStaffToolSelect()
    : CStaffAltModeTool(LoadCursor(nullptr, IDC_ARROW))
    , m_hMoveCursor(LoadCursor(kToolCursorModule, MAKEINTRESOURCE(IDC_TOOL_DRAG_MOVE)))
    , m_hCopyCursor(LoadCursor(kToolCursorModule, MAKEINTRESOURCE(IDC_TOOL_DRAG_COPY)))
    , m_hNoDropCursor(LoadCursor(nullptr, IDC_NO))
{
}

// Begins a gesture and takes the mouse capture in both branches, so that OnMouseMove and
// OnButtonUp keep arriving when the pointer leaves the window. Listeners are told of a selection
// change once, at the end, and only if there was one.
void CStaffToolSelect::OnButtonDown(CStaffView* pView, UINT nFlags, int x, int y)
{
    CTrkEvtSelection* pSelection = pView->GetEventSelection();
    CStaffLayout* pLayout = pView->GetLayout();
    if (!pSelection || !pLayout)
        return;
    // The alternate mode belongs to a single gesture, so one left over from before must not carry
    // into this press.
    ClearAltMode();
    const bool bModifier = (nFlags & (MK_SHIFT | MK_CONTROL)) != 0;
    m_press = StaffHitInfo{};
    m_pressCode = pLayout->HitTest(pView->StartMeasure(), x, y, m_press, true, false, false);
    const int nClass = ClassOfHit(pView, m_pressCode, m_press);
    bool bChanged = false;
    m_pressPoint = CPoint(x, y);
    m_bTimeOffsetSet = false;
    m_bDropAllowed = false;
    if (nClass == kClassNoneBelow) {
        m_state = kRubberBand;
        pView->SetCapture();
        // Shift or Ctrl keeps the existing selection, so the band extends it; a plain press starts
        // from nothing.
        if (!bModifier) {
            pSelection->Clear();
            bChanged = true;
        }
        const int nTime = pLayout->XToTime(x, false);
        // BandPlace fills in no time, so the time is set separately right after it.
        m_anchor = BandPlace(pView, m_press, m_pressCode, y);
        m_anchor.nTime = nTime;
        m_current = m_anchor;
        // Kept in layout pixels, so the anchored corner stays with the music when the view scrolls
        // during the band: a press at y 50 with scroll 80 is stored as 130.
        m_nBandAnchorY = y + pLayout->GetScrollY();
        m_rcBand = CRect(x, y, x, y);
        // Nothing is inverted yet; the first BandTo draws the band.
        m_bBandShown = false;
    } else {
        CStream* pStream = m_press.note.pStream;
        const int nIndex = m_press.note.nEventIndex;
        // Remembered from before the press. Without it, a Ctrl click on an unselected event would
        // select it here and deselect it again on release.
        m_bWasSelected = pSelection->IsEventSelected(pStream, nIndex) != FALSE;
        // A press on an event that is already selected leaves the whole selection alone, so that a
        // group can be dragged by any of its members.
        if (!m_bWasSelected) {
            if (!bModifier)
                pSelection->Clear();
            pSelection->SelectEvent(pStream, nIndex);
            bChanged = true;
        }
        m_state = kPressed;
        // The drag starts when this timer fires or when the pointer moves far enough, whichever
        // comes first.
        pView->SetTimer(kDragTimer, kDragDelayMs);
        pView->SetCapture();
        m_anchor.nTime = m_press.event.GetTickTime();
        m_anchor.nEntry = m_press.nEntry;
        m_anchor.nRow = m_press.nRow;
        m_anchor.nClass = nClass;
        m_anchor.nStep = m_press.note.nStep;
        m_current = m_anchor;
    }
    if (bChanged)
        pView->OnSelectionChanged();
}

// Finds the row and class for a band corner at client position y. The caller supplies nTime, which
// stays unset here.
CStaffToolSelect::CPlace CStaffToolSelect::BandPlace(CStaffView* pView, const StaffHitInfo& info,
                                                      StaffHitCode code, int y) const
{
    CPlace place;
    const CStaffLayout& layout = *pView->GetLayout();
    place.nEntry = info.nEntry;
    place.nRow = info.nRow;
    const CStaffRow& row = layout.GetRow(info.nRow);
    const int yLayout = y + layout.GetScrollY();
    // The edges are in layout pixels, hence yLayout. Below the row counts as the lyric class and
    // above it as the chord class, whatever was hit; in between the hit event decides, and it is
    // read only when the hit test found something.
    if (yLayout > row.nLowerEdge)
        place.nClass = kClassLyric;
    else if (yLayout < row.nUpperEdge)
        place.nClass = kClassChord;
    else
        place.nClass = code == Nothing ? kClassChord : pView->GetLayout()->PlaceOfEvent(info.nEntry, info.event).nClass;
    place.nStep = info.note.nStep;
    return place;
}

// Enters the dragging state from either the timer or the first real movement, and measures the
// selection once so that DragTo can check and draw each step without walking the events again.
// Both callers stop the timer first.
void CStaffToolSelect::StartDrag(CStaffView* pView)
{
    m_state = kDragging;
    ::SetCursor(IsKeyDown(VK_CONTROL) ? m_hCopyCursor : m_hMoveCursor);
    // The extent of everything selected on the shown tracks.
    m_extent = CStaffDragExtent{};
    // Seeds for the max and min below: the top class is raised from the one and the bottom class
    // lowered from the other.
    m_nTopClass = kClassNoneBelow;
    m_nBottomClass = kClassNoneAbove;
    CTrkEvtSelection* pSelection = pView->GetEventSelection();
    int nFirstEntry = INT_MAX;
    int nLastEntry = INT_MIN;
    pView->GetLayout()->ForEachShownEvent([&](int nEntry, CStream* pStream, int nIndex, const CEvent& event) {
        if (!pSelection || !pSelection->IsEventSelected(pStream, nIndex))
            return;
        const CStaffLayout::CEventPlace place = pView->GetLayout()->PlaceOfEvent(nEntry, event);
        if (place.nClass == kClassNoneBelow)
            return;
        const int nStart = event.GetTickTime();
        const int nKind = event.GetKind();
        // Notes and hairpins reach over their duration, other kinds are points: a note at 480
        // lasting 240 covers 480 to 720, a lyric at 480 covers 480 to 480.
        const int nEnd = nKind == CEvent::Hairpin || nKind == CEvent::Note ? nStart + event.GetDuration() : nStart;
        m_extent.Add(nStart, nEnd, nEntry, nKind == CEvent::Note ? event.GetKey() : -1);
        // The top class describes the first entry alone, so finding an earlier entry discards what
        // later ones contributed. The bottom class restarts in the same way for a later last
        // entry.
        if (nEntry < nFirstEntry) {
            nFirstEntry = nEntry;
            m_nTopClass = kClassNoneBelow;
        }
        if (nEntry > nLastEntry) {
            nLastEntry = nEntry;
            m_nBottomClass = kClassNoneAbove;
        }
        // Tested after both resets, so the event that moved a limit also gives the new entry its
        // first class. With a single entry both tests hold.
        if (nEntry == nFirstEntry)
            m_nTopClass = std::max(m_nTopClass, place.nClass);
        if (nEntry == nLastEntry)
            m_nBottomClass = std::min(m_nBottomClass, place.nClass);
    });
    pView->AdoptNoteSettings(m_pressCode == NoteHead ? 1 : 0, m_press);
}

void CStaffToolSelect::OnTimer(CStaffView* pView, UINT_PTR nIDEvent)
{
    if (nIDEvent != kDragTimer)
        return;
    // A window timer repeats until it is killed, and the drag must start only once.
    pView->KillTimer(kDragTimer);
    if (m_state == kPressed)
        StartDrag(pView);
}

// Scrolls one step towards a pointer outside the client area and returns false when it is inside.
// The horizontal sides are tested first, so a pointer past a corner scrolls sideways only.
bool CStaffToolSelect::AutoScroll(CStaffView* pView, int x, int y)
{
    CRect rc;
    pView->GetClientRect(&rc);
    if (rc.PtInRect(CPoint(x, y)))
        return false;
    if (x < rc.left)
        pView->ScrollMeasures(SB_LINELEFT, 0);
    else if (x >= rc.right)
        pView->ScrollMeasures(SB_LINERIGHT, 0);
    else if (y < rc.top)
        pView->ScrollRows(SB_LINEUP, 0);
    else
        pView->ScrollRows(SB_LINEDOWN, 0);
    return true;
}

// Without a gesture of its own this shows only the cursor and the position. Otherwise it promotes
// a press to a drag, scrolls when the pointer is outside, and passes the rest to BandTo or DragTo.
void CStaffToolSelect::OnMouseMove(CStaffView* pView, UINT, int x, int y)
{
    CStaffLayout* pLayout = pView->GetLayout();
    if (CWnd::GetCapture() != pView || m_state == kIdle || !pLayout) {
        SetCursor();
        pView->ShowPointerPosition(CPoint(x, y));
        return;
    }
    if (m_state == kPressed) {
        // Two pixels of jitter still count as a click; the third starts the drag without waiting
        // for the timer.
        if (std::abs(x - m_pressPoint.x) <= 2 && std::abs(y - m_pressPoint.y) <= 2)
            return;
        pView->KillTimer(kDragTimer);
        StartDrag(pView);
    }
    CRect rc;
    pView->GetClientRect(&rc);
    // Differs from y exactly when y lies outside the client area: in a window 400 high, 400
    // becomes 399.
    const int yClamped = std::clamp(y, static_cast<int>(rc.top), static_cast<int>(rc.bottom) - 1);
    if (x < rc.left || x >= rc.right || y != yClamped) {
        // Outside: the feedback goes, the view scrolls a step and the drag goes on from there.
        if (m_bFeedbackShown)
            InvertFeedback(pView);
        if (m_bBandShown)
            InvertBand(pView);
        AutoScroll(pView, x, y);
        // Painting happens at once, so that the next frame is inverted over the scrolled content
        // and is not wiped out by a later paint.
        pView->UpdateWithRuler();
        pView->ShowPointerPosition(CPoint(std::clamp(x, 0, static_cast<int>(rc.right) - 1), yClamped));
        WaitForDragDelay(pView, pView, 100);
        return;
    }
    if (m_state == kRubberBand)
        BandTo(pView, x, y);
    else
        DragTo(pView, x, y);
}

void CStaffToolSelect::BandTo(CStaffView* pView, int x, int y)
{
    CStaffLayout& layout = *pView->GetLayout();
    StaffHitInfo info{};
    const StaffHitCode code = layout.HitTest(pView->StartMeasure(), x, y, info, false, false, false);
    // The old band must go before m_rcBand is overwritten, as only the same rectangle undoes the
    // inversion.
    if (m_bBandShown)
        InvertBand(pView);
    // The anchor's x is recomputed from its time and its y from layout pixels, so the fixed corner
    // follows any scrolling since the press.
    const int xAnchor = layout.TimeToXClamped(m_anchor.nTime) - layout.GetScrollX();
    // The rectangle is not normalised: right and bottom are always the pointer, even above or left
    // of the anchor. SelectInBand relies on bottom for this.
    m_rcBand = CRect(xAnchor, m_nBandAnchorY - layout.GetScrollY(), x, y);
    m_current = BandPlace(pView, info, code, y);
    m_current.nTime = layout.XToTime(x, false);
    InvertBand(pView);
    pView->ShowPointerPosition(CPoint(x, y));
}

// Works out where the dragged anchor would land, refuses places the selection cannot go, and moves
// the frame. A refusal clears m_bDropAllowed and removes the frame, so a release there drops
// nothing.
void CStaffToolSelect::DragTo(CStaffView* pView, int x, int y)
{
    CStaffLayout& layout = *pView->GetLayout();
    StaffHitInfo info{};
    const StaffHitCode code =
        layout.HitTest(pView->StartMeasure(), x, y, info, false, IsAltMode(), pView->GetSnapStep() > 0);
    const bool bPitchAnchor = IsPitchClass(m_anchor.nClass);
    // A pitched anchor needs a real staff position to read a pitch from; the other classes need
    // only a time and may also land outside the pitch range.
    const bool bCanDrop = code == StaffPosition || (code == OutOfRange && !bPitchAnchor);
    if (!bCanDrop) {
        ::SetCursor(m_hNoDropCursor);
        m_bDropAllowed = false;
        if (m_bFeedbackShown)
            InvertFeedback(pView);
        return;
    }
    // Worked out once for each gesture, on the first position that can take a drop; OnButtonDown
    // clears the flag.
    if (!m_bTimeOffsetSet) {
        StaffHitInfo pressed{};
        layout.HitTest(pView->StartMeasure(), m_pressPoint.x, m_pressPoint.y, pressed, false, false,
                       pView->GetSnapStep() > 0);
        // With snap on, the event keeps its distance from the grid: an event at 490 pressed where
        // the grid gives 480 has an offset of 10, and dragging to 960 places it at 970.
        m_nTimeOffset = pView->GetSnapStep() > 0 ? m_anchor.nTime - pressed.event.GetTickTime() : 0;
        m_bTimeOffsetSet = true;
    }
    CPlace next;
    next.nTime = info.event.GetTickTime() + m_nTimeOffset;
    if (pView->GetSnapStep() == 0)
        next.nTime = info.event.GetTickTime() + (m_anchor.nTime - layout.XToTime(m_pressPoint.x, false));
    next.nEntry = info.nEntry;
    next.nRow = info.nRow;
    // An unpitched anchor keeps its class, so dragging a lyric or a chord changes only time and
    // entry.
    next.nClass = bPitchAnchor ? pView->GetLayout()->PlaceOfEvent(info.nEntry, info.event).nClass : m_anchor.nClass;
    next.nStep = info.note.nStep;
    const bool bChanged = next.nTime != m_current.nTime || next.nEntry != m_current.nEntry ||
                          next.nClass != m_current.nClass || next.nStep != m_current.nStep;
    const int nEntries = layout.GetEntryCount();
    const int nKeyDelta = bPitchAnchor ? next.nClass - m_anchor.nClass : 0;
    // The whole extent is tested, not just the pressed event, since a move that suits the anchor
    // may push another selected event out of range.
    const bool bAllowed = m_extent.AllowsMove(next.nTime - m_anchor.nTime, next.nEntry - m_anchor.nEntry,
                                              nKeyDelta, nEntries);
    if (!bAllowed) {
        ::SetCursor(m_hNoDropCursor);
        m_bDropAllowed = false;
        if (m_bFeedbackShown)
            InvertFeedback(pView);
        return;
    }
    ::SetCursor(IsKeyDown(VK_CONTROL) ? m_hCopyCursor : m_hMoveCursor);
    // Inverting again for an unchanged place would only flicker, but a frame hidden by a refused
    // place or by scrolling has to come back.
    if (bChanged || !m_bFeedbackShown) {
        if (m_bFeedbackShown)
            InvertFeedback(pView);
        m_current = next;
            // ExtentRect reads m_current, and the old frame must already be gone, so neither of
            // the two steps above can move below this one.
            m_rcFeedback = ExtentRect(pView);
        InvertFeedback(pView);
    }
    m_bDropAllowed = true;
    // A class of -1 makes the view show the time without a pitch.
    pView->ShowPosition(m_current.nTime, bPitchAnchor ? m_current.nClass : -1, m_current.nRow, info.pTrack);
}

// Shifts the extent measured by StartDrag by the distance from m_anchor to m_current and converts
// it to client pixels, with one note head width of margin on each side.
CRect CStaffToolSelect::ExtentRect(CStaffView* pView) const
{
    CStaffLayout& layout = *pView->GetLayout();
    const int w = pView->GetFonts().GetNoteHeadWidth();
    const int nTimeDelta = m_current.nTime - m_anchor.nTime;
    const int nEntryDelta = m_current.nEntry - m_anchor.nEntry;
    const int nKeyDelta = IsPitchClass(m_anchor.nClass) ? m_current.nClass - m_anchor.nClass : 0;
    // Only pitch classes are transposed, held within 0 to 127: with a delta of 5, class 60 becomes
    // 65 and 125 becomes 127. Other classes pass through unchanged.
    const auto shift = [nKeyDelta](int nClass) { return IsPitchClass(nClass) ? std::clamp(nClass + nKeyDelta, 0, 127) : nClass; };
    // The entries are clamped because they index layout rows, which must exist for ClassEdge.
    const int nFirst = std::clamp(m_extent.nFirstEntry + nEntryDelta, 0, layout.GetEntryCount() - 1);
    const int nLast = std::clamp(m_extent.nLastEntry + nEntryDelta, 0, layout.GetEntryCount() - 1);
    CRect rc;
    rc.left = layout.TimeToXClamped(m_extent.nStart + nTimeDelta) - layout.GetScrollX() - w;
    rc.right = layout.TimeToXClamped(m_extent.nEnd + nTimeDelta) - layout.GetScrollX() + w;
    rc.top = pView->GetLayout()->ClassEdge(nFirst, shift(m_nTopClass), true) - layout.GetScrollY();
    rc.bottom = pView->GetLayout()->ClassEdge(nLast, shift(m_nBottomClass), false) - layout.GetScrollY();
    return rc;
}

// Toggles the drag frame: a second call with the same m_rcFeedback removes it. Callers test
// m_bFeedbackShown first to know which of the two will happen.
void CStaffToolSelect::InvertFeedback(CStaffView* pView)
{
    InvertFrame(pView, m_rcFeedback, PS_SOLID, 3);
    m_bFeedbackShown = !m_bFeedbackShown;
}

void CStaffToolSelect::InvertBand(CStaffView* pView)
{
    InvertFrame(pView, m_rcBand, PS_DOT, 1);
    m_bBandShown = !m_bBandShown;
}

void CStaffToolSelect::OnCtrlKey(CStaffView*, bool bDown)
{
    // Over a refused place the no-drop cursor stays, whatever Ctrl does.
    if (m_state == kDragging && m_bDropAllowed)
        ::SetCursor(bDown ? m_hCopyCursor : m_hMoveCursor);
}

// The single end of every gesture. nFlags holds either mouse flags or one of the markers
// kCancelFlags and kDeleteFlags, which cancel the gesture or delete what is dragged.
void CStaffToolSelect::OnButtonUp(CStaffView* pView, UINT nFlags, int, int)
{
    if (m_state == kIdle)
        return;
    const bool bCancel = nFlags == kCancelFlags;
    // The markers carry no key bits, so for them Ctrl is read from the keyboard.
    const bool bCtrl = nFlags == kCancelFlags || nFlags == kDeleteFlags ? IsKeyDown(VK_CONTROL)
                                                                       : (nFlags & MK_CONTROL) != 0;
    if (m_bFeedbackShown)
        InvertFeedback(pView);
    if (m_bBandShown)
        InvertBand(pView);
    // Idle before anything else: the capture released below ends the gesture a second time.
    const EState state = m_state;
    m_state = kIdle;
    switch (state) {
    case kPressed:
        // A click that never became a drag changes nothing more, except that Ctrl takes out an
        // event that was selected before the press.
        if (!bCancel && bCtrl && m_bWasSelected)
            if (CTrkEvtSelection* pSelection = pView->GetEventSelection()) {
                pSelection->DeselectEvent(m_press.note.pStream, m_press.note.nEventIndex);
                pView->OnSelectionChanged();
            }
        break;
    case kDragging:
        if (!bCancel && m_bDropAllowed) {
            // Delete during a drag removes the selection instead of dropping it; with Ctrl held or
            // while recording it does nothing.
            if (nFlags == kDeleteFlags) {
                if (!bCtrl && !IsAppRecording())
                    if (CTrkEvtSelection* pSelection = pView->GetEventSelection())
                        RunDeleteCommand(pSelection, TRUE);
            } else {
                Drop(pView, bCtrl);
            }
        }
        break;
    case kRubberBand:
        if (!bCancel)
            SelectInBand(pView, bCtrl);
        break;
    default:
        break;
    }
    // The capture may already be gone when its loss is what ended the gesture.
    if (CWnd::GetCapture() == pView)
        ReleaseCapture();
    SetCursor();
    if (state == kPressed)
        pView->KillTimer(kDragTimer);
    // Cleared last, because Drop reads the alternate mode.
    ClearAltMode();
}

// Turns the distance between anchor and current place into one drag-and-drop request for the whole
// selection.
void CStaffToolSelect::Drop(CStaffView* pView, bool bCopy)
{
    const bool bPitchAnchor = IsPitchClass(m_anchor.nClass);
    const int nTimeDelta = m_current.nTime - m_anchor.nTime;
    const int nEntryDelta = m_current.nEntry - m_anchor.nEntry;
    const bool bChromatic = IsAltMode() || !bPitchAnchor;
    // The transposition is in classes when chromatic and in staff steps otherwise: moving from C
    // to the D above is 2 classes but 1 step.
    const int nPitchDelta = !bPitchAnchor ? 0
                            : bChromatic  ? m_current.nClass - m_anchor.nClass
                                          : m_current.nStep - m_anchor.nStep;
    // A drop on the starting place does nothing, even as a copy.
    if (nTimeDelta == 0 && nEntryDelta == 0 && nPitchDelta == 0)
        return;
    CSeq* pSeq = pView->GetSeq();
    CTrkEvtSelection* pSelection = pView->GetEventSelection();
    if (!pSeq || !pSelection)
        return;
    CWaitCursor wait;
    // Keyed by position in the view's track list, since nEntryDelta counts shown entries and not
    // track numbers. A position whose track is gone is left out without renumbering the others.
    CDict<int, CTrack*> shown;
    for (int i = 0; i < static_cast<int>(pView->GetShownTracks().size()); ++i)
        if (CTrack* pTrack = pSeq->GetTrack(pView->GetShownTracks()[i]))
            shown.SetAt(i, pTrack);
    CDragDropRequest request;
    request.pSelection = pSelection;
    request.pTrackList = &shown;
    request.timeOffset = CXTime(pSeq->GetTimeBase(), nTimeDelta);
    request.nTrackOffset = nEntryDelta;
    request.nTranspose = nPitchDelta;
    request.nFlags = kDragEventLevel | (bCopy ? static_cast<UINT>(kDragCopy) : 0u) |
                     (IsAltMode() ? static_cast<UINT>(kDragChromatic) : 0u);
    PerformDragDrop(request);
}

// Applies the finished band to every shown event that lies within its times and between its two
// corners.
void CStaffToolSelect::SelectInBand(CStaffView* pView, bool bCtrl)
{
    CTrkEvtSelection* pSelection = pView->GetEventSelection();
    CStaffLayout& layout = *pView->GetLayout();
    CSeq* pSeq = pView->GetSeq();
    if (!pSelection || !pSeq || !pSeq->GetMeterMap())
        return;
    int nFrom = std::min(m_anchor.nTime, m_current.nTime);
    int nThru = std::max(m_anchor.nTime, m_current.nTime);
    // The anchor's y is kept in layout pixels, the current one is the pointer's.
    const int yAnchor = m_nBandAnchorY;
    // BandTo keeps the pointer's y in bottom, so this is the moving corner even when the band was
    // drawn upwards.
    const int yCurrent = m_rcBand.bottom + layout.GetScrollY();
    // The row decides which corner is the upper one; y settles it only within the same row.
    const bool bAnchorUpper =
        m_anchor.nRow < m_current.nRow || (m_anchor.nRow == m_current.nRow && yAnchor <= yCurrent);
    const CPlace& upperPlace = bAnchorUpper ? m_anchor : m_current;
    const CPlace& lowerPlace = bAnchorUpper ? m_current : m_anchor;
    CStaffBandCorner upper{upperPlace.nRow, RefineUpperCornerClass(upperPlace.nClass, bAnchorUpper ? yAnchor : yCurrent,
                                                                    pView->GetLayout()->BandMetrics(upperPlace.nRow))};
    CStaffBandCorner lower{lowerPlace.nRow, RefineLowerCornerClass(lowerPlace.nClass, bAnchorUpper ? yCurrent : yAnchor,
                                                                    pView->GetLayout()->BandMetrics(lowerPlace.nRow))};
    const CMeterMap& meters = *pSeq->GetMeterMap();
    const int nHalfStep = pView->GetStaffDoc() ? pView->GetStaffDoc()->m_nHalfResolution : 0;
    // True when the tick is exactly the first beat of its measure.
    const auto onMeasureStart = [&meters](int nTick) {
        return meters.MbtToTicks(meters.MeasureAtTick(nTick), 1, 0) == nTick;
    };
    // A band edge on a bar line moves back half a step, so events played slightly early go with
    // the measure they lead into. With a half step of 60, a band from 1920 to 3840 takes 1860 to
    // 3779, and the next one starts at 3780, so neighbouring bands never share an event.
    if (onMeasureStart(nFrom))
        nFrom -= nHalfStep;
    if (onMeasureStart(nThru))
        nThru -= nHalfStep + 1;
    bool bChanged = false;
    pView->GetLayout()->ForEachShownEvent([&](int nEntry, CStream* pStream, int nIndex, const CEvent& event) {
        const int nTime = event.GetTickTime();
        if (nTime < nFrom || nTime > nThru)
            return;
        // A hairpin is taken only when it also ends within the band.
        if (event.GetKind() == CEvent::Hairpin && nTime + event.GetDuration() > nThru)
            return;
        const CStaffLayout::CEventPlace place = pView->GetLayout()->PlaceOfEvent(nEntry, event);
        if (place.nClass == kClassNoneBelow || !IsBetweenCorners(place.nRow, place.nClass, upper, lower))
            return;
        // Unselected events are added in any case; those already selected are dropped only with
        // Ctrl, which makes the band a toggle.
        if (!pSelection->IsEventSelected(pStream, nIndex)) {
            pSelection->SelectEvent(pStream, nIndex);
            bChanged = true;
        } else if (bCtrl) {
            pSelection->DeselectEvent(pStream, nIndex);
            bChanged = true;
        }
    });
    if (bChanged)
        pView->OnSelectionChanged();
}
