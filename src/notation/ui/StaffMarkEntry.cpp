/*
 * Runs in-place text entry for lyrics and expressions on the staff. RunMarkEntry turns a hit into
 * a CMarkPlace, and CMarkEntry loops over it: EditOnce opens an editor at the place, Commit writes
 * changed text into the song, and MoveOn lets the key that ended the editor choose the next place.
 * The place is the state these steps share. After a commit its stream and index must name the
 * current mark, or be null and -1, because MoveOn starts its walk there and the next EditOnce
 * reads the old text through them.
 */
#include "notation/ui/StaffMarkEntry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editing/TrkEvtSelection.h"
#include "editing/UndoEventActions.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/StaffDoc.h"
#include "notation/StaffMarkWalk.h"
#include "notation/resources.h"
#include "notation/ui/StaffView.h"
#include "platform/ui/CDC.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "uikit/PropText.h"
#include "uikit/ui/PropEditCtrl.h"

namespace {

// A lyric or expression holds at most 32 characters; an existing one opens with 31 of them.
constexpr UINT kMaxMarkText = 32;
constexpr int kOpenTextLength = 31;
constexpr UINT kEditorId = 1;

// The mark being entered: its time and track, the note it belongs to (lyrics) and the
// existing event, when there is one.
struct CMarkPlace
{
    bool bLyric = true;
    // The layout entry whose first row gives the editor its height on screen. MoveOn leaves it
    // alone, so the whole loop stays on the entry of the first hit.
    int nEntry = 0;
    CTrack* pTrack = nullptr;
    int nTime = 0;
    CStream* pNoteStream = nullptr;    // where a new lyric goes
    CStream* pStream = nullptr;        // the existing mark, or null
    // Position of the event within pStream, valid until that stream is next edited; -1 goes with a
    // null pStream.
    int nIndex = -1;
};

// Flattens the track's streams into one list for the walk. Each item keeps its stream and index,
// so a list built before an insert or removal no longer fits and has to be built again.
std::vector<CWalkEvent> TrackEventsInTime(CTrack* pTrack)
{
    std::vector<CWalkEvent> events;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s) {
        CStream* pStream = streams.GetAt(s);
        CEvent event;
        for (int i = 0; i < pStream->GetEventCount(); ++i) {
            pStream->GetEventAbs(event, i);
            events.push_back({event.GetTickTime(), event.GetKind(), pStream, i});
        }
    }
    // The sort is stable so that events at the same time keep stream order, then their order
    // within the stream.
    std::stable_sort(events.begin(), events.end(),
                     [](const CWalkEvent& a, const CWalkEvent& b) { return a.nTime < b.nTime; });
    return events;
}

// The index of the mark of nKind with the text at nTime in pStream, -1 when none.
int FindMark(CStream* pStream, int nKind, int nTime, const std::string& strText)
{
    CEvent event;
    // The scan starts one event before the position found, but not below 0, and gives up at the
    // first later event, so it relies on the stream being in time order. Of two equal marks at one
    // time the first is returned.
    for (int i = std::max(0, pStream->FindEventAtTick(nTime, FALSE) - 1); i < pStream->GetEventCount(); ++i) {
        pStream->GetEventAbs(event, i);
        if (event.GetTickTime() > nTime)
            break;
        if (event.GetTickTime() == nTime && event.GetKind() == nKind && strText == event.GetText())
            return i;
    }
    return -1;
}

class CMarkEntry
{
public:
    CMarkEntry(CStaffView* pView, const CMarkPlace& place) : m_pView(pView), m_place(place) {}
    void Run();

private:
    // One editor; false when entry ends.
    bool EditOnce();
    CRect EditorRect(int xNote) const;
    void InvertCaret(int xNote, int yTop);
    // The committed text into the song; false (entry ends) on failure.
    bool Commit(std::string strText);
    // Moves to the next place by the key; false when entry ends there.
    bool MoveOn(int nKey, bool bShift);

    CStaffView* m_pView;
    CMarkPlace m_place;
};

void CMarkEntry::Run()
{
    // The body is empty because EditOnce does a whole turn: edit, commit and move.
    while (EditOnce()) {
    }
    m_pView->UpdateWindow();
}

// Returns client coordinates; xNote must already have the scroll taken off. The box is centred on
// xNote: with w = 10 and xNote = 200 a lyric editor spans 160 to 240, an expression editor 150 to
// 250.
CRect CMarkEntry::EditorRect(int xNote) const
{
    const CStaffLayout& layout = *m_pView->GetLayout();
    const int w = m_pView->GetFonts().GetNoteHeadWidth();
    const CStaffBandMetrics m = layout.BandMetrics(layout.GetEntry(m_place.nEntry).nFirstRow);
    const int nTextSize = m_place.bLyric ? m.nLyricSize : m.nExpressionSize;
    const int nHeight = nTextSize + 2 * 2 + 2;
    const int nWidth = (m_place.bLyric ? 8 : 10) * w;
    const int nLeft = xNote - (m_place.bLyric ? 4 : 5) * w;
    // Just below the text the band shows, the expression band two gaps lower.
    int yTop = m.nLowerEdge + (m_place.bLyric ? 0 : 2 * m.nGap) + nTextSize * 3 / 2 - layout.GetScrollY();
    CRect rcClient;
    m_pView->GetClientRect(&rcClient);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A client area 20 high with an editor 24 high gives -5, which is raised to 1.
    yTop = std::clamp(yTop, 1, std::max(1, static_cast<int>(rcClient.bottom) - nHeight - 1));
    const int xLeft = std::clamp(nLeft, 0, std::max(0, static_cast<int>(rcClient.right) - nWidth));
    return CRect(xLeft, yTop, xLeft + nWidth, yTop + nHeight);
}

// Draws a small angle whose tip points up at the note. R2_NOT inverts the pixels, so a second call
// with the same arguments takes it away again.
void CMarkEntry::InvertCaret(int xNote, int yTop)
{
    const int w = m_pView->GetFonts().GetNoteHeadWidth();
    const int g = m_pView->GetFonts().GetLineGap();
    CClientDC dc(m_pView);
    const int nOldRop = dc.SetROP2(R2_NOT);
    dc.MoveTo(xNote - w / 2, yTop);
    dc.LineTo(xNote, yTop - g);
    dc.LineTo(xNote + w / 2, yTop);
    dc.SetROP2(nOldRop);
}

bool CMarkEntry::EditOnce()
{
    CStaffLayout& layout = *m_pView->GetLayout();
    m_pView->UpdateWindow();
    const int xLayout = layout.TimeToX(m_place.nTime, true, nullptr, nullptr);
    // A time the layout cannot show has no place for an editor, so entry ends.
    if (xLayout == CStaffLayout::kNotShown)
        return false;
    m_pView->UpdateWindow();
    // The scroll is subtracted after TimeToX and the repaint, so a scroll that happens in either
    // of them is counted.
    const int xNote = xLayout - layout.GetScrollX();
    std::string strOld;
    if (m_place.pStream) {
        CEvent event;
        m_place.pStream->GetEventAbs(event, m_place.nIndex);
        // The cut text is also what the result is compared with, so passing through a longer mark
        // without editing it does not shorten it in the song.
        strOld = std::string(event.GetText()).substr(0, kOpenTextLength);
    }
    const CRect rc = EditorRect(xNote);
    InvertCaret(xNote, rc.top);
    CPropLyric lyric(strOld.c_str(), kMaxMarkText);
    CPropText text(strOld.c_str(), kMaxMarkText);
    // Both properties exist, but the editor works on the one for this kind; they are locals and
    // must outlive the editor.
    CProperty* pProp = m_place.bLyric ? static_cast<CProperty*>(&lyric) : &text;
    CCellPropEditCtrl edit(m_pView->GetBaseDocument(), pProp);
    // Read before TrackEdit, since the editor takes the focus while it runs.
    const bool bHadFocus = CWnd::GetFocus() == m_pView;
    CFont& font = m_pView->GetFonts().GetTextFont(m_place.bLyric ? CStaffDoc::kFontLyric : CStaffDoc::kFontExpr);
    const BOOL bCommitted = edit.TrackEdit(m_pView, rc, WS_BORDER, 0, CCellPropEditCtrl::kNoSpin, &font, kEditorId);
    const int nKey = edit.GetEndKey();
    const bool bShift = edit.IsEndShifted();
    // The window may have gone while the editor's event loop ran, so its handle is checked before
    // drawing.
    if (m_pView->m_hWnd)
        InvertCaret(xNote, rc.top);
    if (!bCommitted) {
        m_pView->UpdateWindow();
        if (bHadFocus && m_pView->m_hWnd)
            m_pView->SetFocus();
        return false;
    }
    std::string strNew = m_place.bLyric ? lyric.Get().c_str() : text.Get().c_str();
    // The hyphen that ended a syllable stays with it.
    if (nKey == '-' && (strNew.empty() || strNew.back() != '-'))
        strNew += '-';
    // Unchanged text skips the commit and so makes no undo step, but the walk still moves on. "la"
    // ended by a hyphen becomes "la-" and is committed; "la-" stays as it is.
    if (strNew != strOld && !Commit(strNew))
        return false;
    return MoveOn(nKey, bShift);
}

// Empty text removes the mark, text on an existing mark replaces it, and other text is inserted as
// a new event.
bool CMarkEntry::Commit(std::string strText)
{
    const int nKind = m_place.bLyric ? CEvent::Lyric : CEvent::Expression;
    if (strText.empty()) {
        if (!m_place.pStream)
            return true;
        if (!UndoableRemoveEvent(m_place.pStream, m_place.nIndex, m_pView->GetEventSelection())) {
            m_pView->FailAndClose();
            return false;
        }
        // The time and track stay, so the place is now an empty one at the same spot.
        m_place.pStream = nullptr;
        m_place.nIndex = -1;
        return true;
    }
    if (m_place.pStream) {
        // The edit starts from a copy of the event, so whatever else it holds is kept and the text
        // alone changes.
        CEvent edited;
        m_place.pStream->GetEventAbs(edited, m_place.nIndex);
        edited.SetText(strText.c_str());
        StaffHitInfo info{};
        info.note.pStream = m_place.pStream;
        info.note.nEventIndex = m_place.nIndex;
        info.pTrack = m_place.pTrack;
        if (!m_pView->ReplaceHitEvent(info, edited))
            return false;
    } else {
        // A new lyric goes into its note's stream; without one the view picks a stream for the
        // time.
        CStream* pStream = m_place.pNoteStream ? m_place.pNoteStream : m_pView->StreamForTime(m_place.pTrack, m_place.nTime);
        if (!pStream) {
            // No stream for a new expression: the warning, and the view stays open.
            WarningBoxById(IDS_STAFF_OUT_OF_MEMORY);
            return false;
        }
        CEvent event;
        event.SetKind(nKind, m_place.nTime);
        event.SetText(strText.c_str());
        if (!UndoableInsertEvent(pStream, pStream->FindEventAtTick(m_place.nTime, TRUE), event, m_pView)) {
            m_pView->FailAndClose();
            return false;
        }
        m_place.pStream = pStream;
    }
    // The edit may have shifted indices, so the mark is looked up again by kind, time and text. If
    // it is not found, the place counts as empty.
    m_place.nIndex = FindMark(m_place.pStream, nKind, m_place.nTime, strText);
    if (m_place.nIndex < 0)
        m_place.pStream = nullptr;
    return true;
}

bool CMarkEntry::MoveOn(int nKey, bool bShift)
{
    const bool bForward = (nKey == VK_TAB && !bShift) || nKey == ' ' || nKey == '-' || nKey == VK_RIGHT;
    const bool bBack = (nKey == VK_TAB && bShift) || nKey == VK_LEFT;
    if (!bForward && !bBack)
        return false;
    const std::vector<CWalkEvent> events = TrackEventsInTime(m_place.pTrack);
    const int nFrom = FindWalkPosition(events, m_place.pStream, m_place.nIndex, m_place.nTime);
    // m: a sixteenth of a quarter, rounded.
    const int nMinDistance = (CStaffDoc::kTicksPerQuarter + 8) / 16;
    const CWalkTarget target = m_place.bLyric ? FindLyricTarget(events, nFrom, m_place.nTime, bForward, nMinDistance)
                                              : FindExpressionTarget(events, nFrom, bForward);
    if (!target.bFound) {
        MessageBeep(MB_OK);
        return true;
    }
    m_place.nTime = target.nTime;
    m_place.pStream = target.pMarkStream;
    m_place.nIndex = target.nMarkIndex;
    // A target without a note stream leaves the previous one in force for the next new lyric.
    if (target.pNoteStream)
        m_place.pNoteStream = target.pNoteStream;
    if (target.pMarkStream) {
        CEvent mark;
        target.pMarkStream->GetEventAbs(mark, target.nMarkIndex);
        // An existing mark may stand at another time than the target, and Commit searches by
        // m_place.nTime, so the mark's own time wins.
        m_place.nTime = mark.GetTickTime();
    }
    return true;
}

}  // namespace

void RunMarkEntry(CStaffView* pView, const StaffHitInfo& info, bool bExisting)
{
    CMarkPlace place;
    // For a new mark the hit event can be a note, which says nothing about the kind wanted, so the
    // palette decides.
    place.bLyric = info.event.GetKind() == CEvent::Lyric || (!bExisting && pView->GetPalette().GetEventKind() == CEvent::Lyric);
    place.nEntry = info.nEntry;
    place.pTrack = info.pTrack;
    place.nTime = info.event.GetTickTime();
    if (!place.pTrack)
        return;
    if (bExisting) {
        place.pStream = info.note.pStream;
        place.nIndex = info.note.nEventIndex;
    } else if (place.bLyric) {
        // A new expression gets neither stream, which makes Commit ask the view for one.
        place.pNoteStream = info.note.pStream;
    }
    CMarkEntry(pView, place).Run();
}
