/*
 * Turns a press, drag and release on the staff into one edit. The press hit-tests the layout,
 * keeps the hit, loads the palette and templates from a picked mark and takes the capture. Moves
 * hit-test again and swap the feedback when the place changes. The release takes the feedback
 * down, then builds an event that either replaces the picked one or is inserted. A press that is
 * turned down leaves m_bCaptured false, so the release after it does nothing. Feedback is an
 * overlay on the screen, so it has to go before scrolling, before new feedback and before the song
 * changes.
 */
#include "notation/ui/StaffToolDraw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editing/TrkEvtSelection.h"
#include "editing/UndoEventActions.h"
#include "foundation/ui/DrawHelpers.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/TrackEngineLink.h"
#include "notation/StaffDoc.h"
#include "notation/StaffTemplates.h"
#include "notation/resources.h"
#include "notation/ui/StaffDrawing.h"
#include "notation/ui/StaffMarkEntry.h"
#include "notation/ui/StaffView.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "uikit/ui/resources.h"

namespace {

// A new pedal mark is released two quarter notes later.
constexpr int kPedalReleaseTicks = 2 * CStaffDoc::kTicksPerQuarter;

// TiedNoteHead is not among these codes: a tie continuation cannot be picked up.
bool IsObjectCode(StaffHitCode code)
{
    return code == NoteHead || code == Lyric || code == Chord || code == Expression || code == Hairpin ||
           code == Pedal;
}

// Empty places that can take a mark. StaffPosition is not one of them, so callers test it
// separately.
bool IsBandCode(StaffHitCode code)
{
    return code == LyricSlot || code == ChordBand || code == ExpressionBand || code == HairpinBand ||
           code == PedalBand;
}

// Expects one of the five mark codes. Whatever has no case of its own falls to Pedal, so a new
// mark code needs a case here.
EStaffPaletteEntry ModeOfCode(StaffHitCode code)
{
    switch (code) {
    case Lyric:
        return EStaffPaletteEntry::Lyric;
    case Chord:
        return EStaffPaletteEntry::Chord;
    case Expression:
        return EStaffPaletteEntry::Dynamic;
    case Hairpin:
        return EStaffPaletteEntry::Hairpin;
    default:
        return EStaffPaletteEntry::Pedal;
    }
}

}  // namespace

CStaffToolDraw::CStaffToolDraw()
    : CStaffAltModeTool(LoadCursor(kToolCursorModule, MAKEINTRESOURCE(IDC_TOOL_PENCIL)))
    , m_hMoveCursor(LoadCursor(kToolCursorModule, MAKEINTRESOURCE(IDC_TOOL_DRAG_MOVE)))
    , m_hCopyCursor(LoadCursor(kToolCursorModule, MAKEINTRESOURCE(IDC_TOOL_DRAG_COPY)))
    , m_hNoDropCursor(LoadCursor(nullptr, IDC_NO))
{
}

// Read from the palette at each call, not stored at the press, so the answer follows a palette
// change.
bool CStaffToolDraw::IsNotesMode(CStaffView* pView) const
{
    return pView->GetPalette().GetEventKind() == CEvent::Note;
}

// The base class repeats the move at an unmoved cursor, where the comparison in OnMouseMove would
// find no change. The stale flag forces the feedback to be drawn again there.
void CStaffToolDraw::Refresh(CStaffView* pView)
{
    m_bFeedbackStale = true;
    CStaffTool::Refresh(pView);
}

void CStaffToolDraw::OnButtonDown(CStaffView* pView, UINT nFlags, int x, int y)
{
    CStaffLayout& layout = *pView->GetLayout();
    StaffHitInfo info{};
    const StaffHitCode code = layout.HitTest(pView->StartMeasure(), x, y, info, true, false, pView->GetSnapStep() > 0);
    // Relies on the order of StaffHitCode: the codes that can be pressed lie between NoteHead and
    // PedalBand. Returning here, before the capture, means no gesture has begun.
    if (code < NoteHead || code > PedalBand) {
        MessageBeep(MB_OK);
        return;
    }
    if (code == TiedNoteHead) {
        WarningBoxById(IDS_STAFF_TIED_HEAD);
        return;
    }
    CStaffTemplates& templates = GetStaffTemplates();
    m_bNewPedalPicked = false;
    // Pressing a mark switches the palette to its kind. This comes before the IsNotesMode test
    // below, which chooses between the note strip and the mark box.
    switch (code) {
    case Lyric:
    case Chord:
    case Expression:
    case Hairpin:
    case Pedal:
        pView->OnPaletteCommand(ModeOfCode(code));
        break;
    default:
        break;
    }
    if (code == Chord)
        templates.lastChord = info.event;
    else if (code == Hairpin)
        templates.lastHairpin = info.event;
    else if (code == Pedal) {
        // lastPedal takes only pedal-down marks, while currentPedal takes both kinds. BuildEvent
        // starts from lastPedal and puts currentPedal's value over it, so after a pedal-up mark is
        // picked the next one placed is also a pedal-up.
        if (IsPedalDown(info.event.GetControlValue()))
            templates.lastPedal = info.event;
        templates.currentPedal = info.event;
        pView->GetPalette().Values().nChannel = static_cast<BYTE>(info.event.GetChannel());
        m_bNewPedalPicked = true;
    } else if (code == PedalBand) {
        // Kind none tells BuildEvent to keep lastPedal's own value, and InsertNew to add a
        // matching release.
        templates.currentPedal = CEvent();
    }
    m_press = info;
    m_pressCode = code;
    m_bMoved = false;
    m_bScrolled = false;
    m_bPicked = false;
    if (IsObjectCode(code)) {
        // With Ctrl, m_bPicked stays false, so the release goes to InsertNew and the pressed event
        // stays where it is. Without it, the release goes to MovePicked.
        if (nFlags & MK_CONTROL) {
            ::SetCursor(m_hCopyCursor);
        } else {
            m_bPicked = true;
            ::SetCursor(m_hMoveCursor);
            if (code == NoteHead) {
                layout.SetDraggedNote(info.note.pStream, info.note.nEventIndex);
                pView->Invalidate();
            }
        }
        // Has to run before ShowFeedback, which sounds and draws the note with the palette's
        // velocity and length.
        pView->AdoptNoteSettings(code == NoteHead ? 1 : 0, info);
    } else {
        ::SetCursor(m_hCopyCursor);
    }
    pView->SetCapture();
    m_bCaptured = true;
    if (IsNotesMode(pView)) {
        CClientDC dc(pView);
        CRect rc;
        pView->GetClientRect(&rc);
        const int w = pView->GetFonts().GetNoteHeadWidth();
        if (!m_stripDC.GetSafeHdc())
            m_stripDC.CreateCompatibleDC(&dc);
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // one is put back first. The strip is made anew at each press because the client height
        // and the head width may have changed.
        if (m_pOldStrip)
            m_stripDC.SelectObject(m_pOldStrip);
        m_strip.DeleteObject();
        m_stripSize = CSize(5 * w, rc.Height());
        m_strip.CreateCompatibleBitmap(&dc, m_stripSize.cx, m_stripSize.cy);
        m_pOldStrip = m_stripDC.SelectObject(&m_strip);
    }
    ShowFeedback(pView, code, info);
}

void CStaffToolDraw::OnMouseMove(CStaffView* pView, UINT, int x, int y)
{
    CStaffLayout& layout = *pView->GetLayout();
    // No drag is running, or the capture has gone elsewhere: only the cursor and the position
    // display follow the pointer.
    if (!m_bCaptured || CWnd::GetCapture() != pView) {
        StaffHitInfo info{};
        const StaffHitCode code =
            layout.HitTest(pView->StartMeasure(), x, y, info, true, false, pView->GetSnapStep() > 0);
        if (code == NoteHead)
            ::SetCursor(m_hMoveCursor);
        else if (code == TiedNoteHead)
            ::SetCursor(m_hNoDropCursor);
        else
            SetCursor();
        pView->ShowPointerPosition(CPoint(x, y));
        return;
    }
    CRect rc;
    pView->GetClientRect(&rc);
    if (!rc.PtInRect(CPoint(x, y))) {
        ::SetCursor(m_hNoDropCursor);
        // The strip and the box are held in client coordinates. If the view scrolled under them,
        // taking them down afterwards would restore or invert the wrong pixels.
        RemoveFeedback(pView);
        // Sideways scrolling wins when the pointer is past a corner; rows scroll only while x is
        // inside the client area.
        if (x < rc.left || x >= rc.right) {
            pView->ScrollMeasures(x < rc.left ? SB_LINELEFT : SB_LINERIGHT, 0);
            m_bScrolled = true;
        } else {
            pView->ScrollRows(y < rc.top ? SB_LINEUP : SB_LINEDOWN, 0);
        }
        // Shows the nearest point inside the client area: with a width of 400, x = 450 is reported
        // as 399.
        pView->ShowPointerPosition(CPoint(std::clamp(x, 0, static_cast<int>(rc.right) - 1),
                                          std::clamp(y, 0, static_cast<int>(rc.bottom) - 1)));
        WaitForDragDelay(pView, pView, 100);
        return;
    }
    StaffHitInfo info{};
    const StaffHitCode code =
        layout.HitTest(pView->StartMeasure(), x, y, info, false, IsAltMode(), pView->GetSnapStep() > 0);
    // Only an empty place accepts a drop. With the feedback down, m_bFeedbackShown is false, so
    // coming back to a valid place draws it again.
    if (code != StaffPosition && !IsBandCode(code)) {
        if (code == OutOfRange)
            pView->ShowPointerPosition(CPoint(x, y));
        ::SetCursor(m_hNoDropCursor);
        RemoveFeedback(pView);
        return;
    }
    ::SetCursor(m_bPicked ? m_hMoveCursor : m_hCopyCursor);
    const int nTime = info.event.GetTickTime();
    bool bChanged = !m_bFeedbackShown || m_bFeedbackStale;
    if (code == StaffPosition) {
        // Until the drag has moved, step and row are compared with the press, so a key that
        // differs on the same step does not start a move. After that the key itself counts, so a
        // change of alternate mode on the same step shows at once.
        bChanged = bChanged || (m_bMoved ? info.event.GetKey() != m_feedback.event.GetKey()
                                         : info.note.nStep != m_press.note.nStep || info.nRow != m_press.nRow);
    } else {
        bChanged = bChanged || info.nRow != m_feedback.nRow;
    }
    const int nHalfStep = pView->GetStaffDoc() ? pView->GetStaffDoc()->m_nHalfResolution : 0;
    // A small slip of the hand must not turn a click into a move. With a half resolution of 60 and
    // a press at tick 480, tick 540 still counts as the same place and 541 starts the move. Once
    // moved, any change of time counts.
    bChanged = bChanged || (m_bMoved ? nTime != m_feedback.event.GetTickTime()
                                     : std::abs(nTime - m_press.event.GetTickTime()) > nHalfStep);
    if (bChanged) {
        // The old feedback goes first; otherwise the new strip would save the old head as
        // background and paint it back later.
        RemoveFeedback(pView);
        ShowFeedback(pView, code, info);
        m_bMoved = true;
    }
    pView->ShowPosition(nTime, code == StaffPosition ? info.event.GetKey() : -1, info.nRow, info.pTrack);
}

// Records the hit as the current feedback before drawing, since RemoveFeedback needs the same key
// to silence the note. m_bFeedbackShown is set only once something has been drawn, so a mark code
// in notes mode or an empty box leaves nothing to take down.
void CStaffToolDraw::ShowFeedback(CStaffView* pView, StaffHitCode code, const StaffHitInfo& info)
{
    m_feedback = info;
    m_feedbackCode = code;
    m_bFeedbackStale = false;
    if (IsNotesMode(pView)) {
        if (code != StaffPosition && code != NoteHead)
            return;
        const int w = pView->GetFonts().GetNoteHeadWidth();
        CClientDC dc(pView);
        // Centres the strip on the head. With a head width of 10 and x = 100, it runs from 75 to
        // 125 and the head from 95 to 105, leaving two head widths on either side.
        m_stripAt = CPoint(info.x - w / 2 - 2 * w, 0);
        // The background must be saved before anything is drawn. This copy works in client
        // coordinates; after PrepareLayoutDC the drawing calls add the scroll offset to x.
        m_stripDC.BitBlt(0, 0, m_stripSize.cx, m_stripSize.cy, &dc, m_stripAt.x, m_stripAt.y, SRCCOPY);
        SoundNote(pView, info, pView->GetPalette().Values().nVelocity);
        pView->PrepareLayoutDC(dc);
        CStaffLayout& layout = *pView->GetLayout();
        CStaffDrawing drawing(layout, pView->GetFonts());
        const int nUnits = pView->GetPalette().Values().nLength;
        // Lengths count 32nd notes, and only the whole, half and quarter values are passed on. A
        // dotted half of 24 is drawn as 16, an eighth of 4 as 8.
        const int nLength = nUnits >= 32 ? 32 : nUnits >= 16 ? 16 : 8;
        drawing.DrawNote(dc, info.nRow, info.note, nLength, info.x + layout.GetScrollX() - w / 2,
                         GetEventColour(ENoteColor::Sounding), true);
        // Limited to the strip's width, so that restoring the strip removes the lines together
        // with the head.
        drawing.DrawStaffLines(dc, info.nRow, m_stripAt.x + layout.GetScrollX(),
                               m_stripAt.x + layout.GetScrollX() + m_stripSize.cx);
        m_bFeedbackShown = true;
        return;
    }
    m_rcMarkBox = MarkBox(pView, code, info);
    if (m_rcMarkBox.IsRectEmpty())
        return;
    InvertMarkBox(pView);
    m_bFeedbackShown = true;
}

// Undoes what ShowFeedback did, and does nothing when no feedback is up, so it may be called
// repeatedly. It picks the way by the palette's present kind, so that kind must not change between
// note and mark while feedback is showing.
void CStaffToolDraw::RemoveFeedback(CStaffView* pView)
{
    if (!m_bFeedbackShown)
        return;
    m_bFeedbackShown = false;
    if (IsNotesMode(pView) && m_stripDC.GetSafeHdc()) {
        CClientDC dc(pView);
        dc.BitBlt(m_stripAt.x, m_stripAt.y, m_stripSize.cx, m_stripSize.cy, &m_stripDC, 0, 0, SRCCOPY);
        SoundNote(pView, m_feedback, 0);
        return;
    }
    InvertMarkBox(pView);
}

// Draws and removes the box alike. m_rcMarkBox must stay the same between the two calls, or the
// second leaves a frame behind.
void CStaffToolDraw::InvertMarkBox(CStaffView* pView)
{
    InvertFrame(pView, m_rcMarkBox, PS_SOLID, 3);
}

// Gives the box in client coordinates by taking the scroll offset from layout positions. Most
// marks are placed around the entry's first row, the pedal under its last. A picked mark is
// measured with its own text and duration, taken from the press. Codes without a mark give an
// empty rectangle, which ShowFeedback does not draw.
CRect CStaffToolDraw::MarkBox(CStaffView* pView, StaffHitCode code, const StaffHitInfo& info) const
{
    CStaffLayout& layout = *pView->GetLayout();
    const int w = pView->GetFonts().GetNoteHeadWidth();
    const int nLastRow = layout.GetLastRow(info.nEntry);
    const int nFirstRow = layout.GetEntry(info.nEntry).nFirstRow;
    const CStaffBandMetrics m = layout.BandMetrics(nFirstRow);
    const int g = m.nGap;
    const int yOrigin = layout.GetScrollY();
    const int x = info.x;
    const CEvent& event = m_bPicked ? m_press.event : info.event;
    const char* pszText = event.GetKind() == CEvent::Lyric || event.GetKind() == CEvent::Expression ? event.GetText() : nullptr;
    const int nTextWidth = pszText && *pszText
                               ? pView->GetFonts().GetTextWidth(event.GetKind() == CEvent::Lyric ? CStaffDoc::kFontLyric
                                                                                                 : CStaffDoc::kFontExpr,
                                                                pszText, static_cast<int>(std::strlen(pszText)))
                               : 0;
    switch (code) {
    case LyricSlot:
    case Lyric: {
        // Lyrics are centred on x. A text 60 wide at x = 200 gives 170 to 230; without text and
        // with a head width of 10 the box is 180 to 220.
        const int nHalf = nTextWidth ? nTextWidth / 2 : 2 * w;
        return CRect(x - nHalf, m.nLowerEdge - yOrigin, x + nHalf, m.nLowerEdge - yOrigin + m.nLyricSize * 3 / 2);
    }
    case ExpressionBand:
    case Expression: {
        const int yTop = m.nLowerEdge + 2 * g - yOrigin;
        return CRect(x - w, yTop, x + (nTextWidth ? nTextWidth : 2 * w), yTop + m.nExpressionSize * 3 / 2);
    }
    case ChordBand:
    case Chord: {
        const int yBottom = m.nUpperEdge - g - yOrigin;
        // Chord grids add four gaps to the height: a chord size of 12 and a gap of 8 give 16 + 32
        // = 48.
        const int nHeight = m.nChordSize * 4 / 3 + (pView->GetStaffDoc() && pView->GetStaffDoc()->m_bShowChordGrids ? 4 * g : 0);
        return CRect(x - 2 * w, yBottom - nHeight, x + 2 * w, yBottom);
    }
    case HairpinBand:
    case Hairpin: {
        const int nStart = info.event.GetTickTime();
        // The box shows the length the drop will have: the picked hairpin's own, or that of the
        // template BuildEvent copies.
        const int nDuration = m_bPicked ? m_press.event.GetDuration() : GetStaffTemplates().lastHairpin.GetDuration();
        const int xStart = layout.TimeToXClamped(nStart) - layout.GetScrollX() - w / 2;
        const int xEnd = layout.TimeToXClamped(nStart + nDuration) - layout.GetScrollX() + w;
        const int yCentre = m.nLowerEdge + 2 * g + m.nExpressionSize / 2 - yOrigin;
        return CRect(xStart, yCentre - 5 * g / 8, std::max(xEnd, xStart + w), yCentre + 5 * g / 8);
    }
    case PedalBand:
    case Pedal: {
        const int yTop = layout.GetRow(nLastRow).nLowerEdge + g / 2 - yOrigin;
        return CRect(x - w, yTop, x + w, yTop + 3 * g);
    }
    default:
        return CRect(0, 0, 0, 0);
    }
}

// Sends a temporary note straight to the track's output, without touching the song. Sounding and
// silencing must use the same key, channel and track, so the silencing call passes the stored
// feedback hit.
void CStaffToolDraw::SoundNote(CStaffView* pView, const StaffHitInfo& info, int nVelocity) const
{
    ITrackEngineLink* pLink = GetTrackEngineLink();
    CSeq* pSeq = pView->GetSeq();
    if (!pLink || !pSeq || !info.pTrack)
        return;
    CEvent note;
    note.SetKind(CEvent::Note, info.event.GetTickTime());
    note.SetKey(info.event.GetKey());
    note.SetChannel(pView->GetInsertChannel());
    note.SetVelocity(nVelocity);
    pLink->SendEventToTrackOutput(pSeq, info.pTrack->GetNumber(), note);
}

// Must run while m_bPicked still holds the press's answer; OnButtonUp clears that flag only
// afterwards.
void CStaffToolDraw::UnmarkDragged(CStaffView* pView)
{
    if (m_bPicked && m_pressCode == NoteHead) {
        pView->GetLayout()->SetDraggedNote(nullptr, -1);
        if (!m_bScrolled)
            pView->Invalidate();
    }
}

void CStaffToolDraw::OnButtonUp(CStaffView* pView, UINT nFlags, int x, int y)
{
    if (!m_bCaptured)
        return;
    // Cleared before the capture is released, because ReleaseCapture notifies the window during
    // the call. A cancel arriving from there finds no gesture and returns.
    m_bCaptured = false;
    if (CWnd::GetCapture() == pView)
        ReleaseCapture();
    RemoveFeedback(pView);
    UnmarkDragged(pView);
    if (nFlags != kCancelFlags)
        Release(pView, nFlags, x, y);
    m_bPicked = false;
    SetCursor();
}

void CStaffToolDraw::Release(CStaffView* pView, UINT nFlags, int x, int y)
{
    // The two special flag values are compared whole. Tested bit by bit, 0xFFFF and 0xFFFE would
    // look like ordinary mouse keys.
    if (nFlags == kDeleteFlags) {
        // Only a picked event can be deleted; during a copy or a new insertion, Delete just ends
        // the gesture.
        if (m_bPicked && !UndoableRemoveEvent(m_press.note.pStream, m_press.note.nEventIndex, pView->GetEventSelection()))
            pView->FailAndClose();
        return;
    }
    CStaffLayout& layout = *pView->GetLayout();
    StaffHitInfo info{};
    const StaffHitCode code =
        layout.HitTest(pView->StartMeasure(), x, y, info, false, IsAltMode(), pView->GetSnapStep() > 0);
    const CEvent event = BuildEvent(pView, code, info);
    // A drop on a place that makes nothing ends here, and so does one whose template is still of
    // kind none.
    if (event.GetKind() == CEvent::None)
        return;
    if (m_bPicked) {
        // An unmoved pick is a click: it opens a lyric or expression for editing and leaves other
        // events as they are.
        if (m_bMoved) {
            MovePicked(pView, info, event);
            return;
        }
        if (m_pressCode == Lyric || m_pressCode == Expression)
            RunMarkEntry(pView, m_press, true);
        return;
    }
    InsertNew(pView, code, info, event);
}

// Takes the time from the hit and the rest from the palette or a template. Lyrics and expressions
// get only kind and time, since InsertNew has their text typed in.
CEvent CStaffToolDraw::BuildEvent(CStaffView* pView, StaffHitCode code, const StaffHitInfo& info) const
{
    const CStaffInsertValues& values = pView->GetPalette().Values();
    const CStaffTemplates& templates = GetStaffTemplates();
    const int nTime = info.event.GetTickTime();
    CEvent event;
    switch (code) {
    case StaffPosition:
        event = info.event;
        event.SetChannel(values.nChannel);
        event.SetVelocity(values.nVelocity);
        event.SetDuration(values.nDuration);
        break;
    case LyricSlot:
        event.SetKind(CEvent::Lyric, nTime);
        break;
    case ExpressionBand:
        event.SetKind(CEvent::Expression, nTime);
        break;
    case ChordBand:
        event = templates.lastChord;
        event.SetTimeFromTickValue(nTime);
        break;
    case HairpinBand:
        event = templates.lastHairpin;
        event.SetTimeFromTickValue(nTime);
        break;
    case PedalBand:
        event = templates.lastPedal;
        event.SetTimeFromTickValue(nTime);
        event.SetChannel(values.nChannel);
        if (templates.currentPedal.GetKind() != CEvent::None)
            event.SetControlValue(templates.currentPedal.GetControlValue(), FALSE);
        break;
    default:
        break;
    }
    return event;
}

void CStaffToolDraw::MovePicked(CStaffView* pView, const StaffHitInfo& info, const CEvent& event)
{
    // The picked event itself at the new place: the templates and insert values it was built
    // from were taken from it at the press, its text, duration and data stay.
    const CEvent& picked = m_press.event;
    // A note released over a lyric band, for instance, builds a lyric and is therefore not moved.
    if (picked.GetKind() != event.GetKind())
        return;
    CEvent moved = picked;
    moved.SetTimeFromTickValue(event.GetTickTime());
    if (picked.GetKind() == CEvent::Note) {
        moved.SetKey(event.GetKey());
        moved.SetEnharmonic(event.GetEnharmonic());
    }
    // Keeps the press's stream and event index, which identify the event to replace; only the
    // track comes from the drop.
    StaffHitInfo target = m_press;
    target.pTrack = info.pTrack ? info.pTrack : m_press.pTrack;
    pView->ReplaceHitEvent(target, moved);
}

// Collects whatever belongs to the drop in one list and inserts it with a single call, so that one
// undo takes it all back.
void CStaffToolDraw::InsertNew(CStaffView* pView, StaffHitCode code, const StaffHitInfo& info, const CEvent& event)
{
    if (code == LyricSlot || code == ExpressionBand) {
        RunMarkEntry(pView, info, false);
        return;
    }
    CSeq* pSeq = pView->GetSeq();
    if (!pSeq || !info.pTrack)
        return;
    const int nTime = event.GetTickTime();
    CStream* pStream = pView->StreamForTime(info.pTrack, nTime);
    if (!pStream) {
        pView->FailAndClose();
        return;
    }
    std::vector<CEvent> events{event};
    const CStaffInsertValues& values = pView->GetPalette().Values();
    const CStaffDoc* pSettings = pView->GetStaffDoc();
    if (code == StaffPosition && values.nDivisor == 48 && pSettings) {
        const int nTicksPer32 = CStaffDoc::kTicksPerQuarter / 8;
        // The triplet test works from the start of the measure, so the absolute tick of beat 1 is
        // subtracted.
        const int nOffset = nTime - pSeq->GetMeterMap()->MbtToTicks(pSeq->GetMeterMap()->MeasureAtTick(nTime), 1, 0);
        if (StartsTripletGroup(nOffset, pSettings->m_nResolution, nTicksPer32, values.nLength)) {
            // Three notes fill the time of two. If a quarter had 960 ticks, an eighth of length 4
            // would be spaced 960 / 12 * 4 = 320, giving offsets 0, 320 and 640 within one
            // quarter.
            const int nSpacing = CStaffDoc::kTicksPerQuarter / 12 * values.nLength;
            for (int i = 1; i <= 2; ++i) {
                CEvent next = event;
                next.SetTimeFromTickValue(nTime + i * nSpacing);
                events.push_back(next);
            }
        }
    }
    // Only a pedal drawn from an empty band gets a release; a copied pedal mark goes in alone. The
    // release starts as a copy of the new mark and so shares its channel.
    if (code == PedalBand && !m_bNewPedalPicked && GetStaffTemplates().currentPedal.GetKind() == CEvent::None) {
        CEvent release = event;
        release.SetTimeFromTickValue(nTime + kPedalReleaseTicks);
        release.SetControlNum(kSustainPedal);
        release.SetControlValue(0, FALSE);
        events.push_back(release);
    }
    // No sender: the staff view lays its measures out again from the hint like every other view.
    if (!UndoableInsertEvents(pStream, events, nullptr))
        pView->FailAndClose();
}
