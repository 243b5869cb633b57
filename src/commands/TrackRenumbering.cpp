/*
 * Removes tracks, empties them of clips and gives them new numbers, each as a step that can be
 * undone. Kill and wipe work on undo copies: Prepare duplicates what will change, then DoIt sends
 * each track to Visit, which deletes the copies and registers the song's originals so that the
 * swap takes them out. Shifting and renumbering copy nothing: they check the whole move first,
 * then renumber the song's own tracks and tell the views. Their undo runs the opposite move
 * through the same routine, and m_nState lets undo follow only a done move and redo only an undone
 * one.
 */
#include "commands/TrackRenumbering.h"

#include <algorithm>
#include <vector>

#include "automation/TrackAutomationSet.h"
#include "commands/TrackProperties.h"
#include "commands/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/Selection.h"
#include "editing/UndoData.h"
#include "editing/UndoList.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "foundation/ResString.h"

namespace {

// The tracks of pSelection's song selected by number, and the current track, once each.
std::vector<CTrack*> SelectedAndCurrentTracks(CSelection* pSelection)
{
    std::vector<CTrack*> tracks;
    CSeq* pSeq = pSelection->GetSeq();
    CBaseDocument* pDoc = pSelection->GetDocument();
    const int nCurrent = pDoc ? pDoc->GetCurrentItem() : -1;
    bool bCurrentSeen = false;
    for (int nTrack : GetTracksSelectedByNumber(pSelection)) {
        tracks.push_back(pSeq->GetTrack(nTrack));
        bCurrentSeen = bCurrentSeen || nTrack == nCurrent;
    }
    // Added only when the loop did not meet it, so that no track is duplicated twice into the undo
    // data.
    if (!bCurrentSeen)
        if (CTrack* pCurrent = pSeq->GetTrack(nCurrent))
            tracks.push_back(pCurrent);
    return tracks;
}

// Keeps every clip of pTrack with the clips linked to it; a track without clips is kept whole
// when bTrackWithoutClips.
BOOL KeepTrackForUndo(CTrack* pTrack, CDuperSwapper* pUndoData, bool bTrackWithoutClips)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    // Kill passes true because the track itself goes, so even an empty one needs a copy; for wipe
    // an empty track has nothing to lose and counts as success.
    if (streams.GetCount() == 0) {
        CTrack* pCopy = nullptr;
        return !bTrackWithoutClips || pUndoData->DuplicateTrack(pTrack->GetNumber(), &pCopy);
    }
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pCopy = nullptr;
        if (!pUndoData->DuplicateLinkedStreams(streams.GetAt(i), &pCopy))
            return FALSE;
    }
    return TRUE;
}

// A MIDI track's automation takes its present values with it to the new number.
void RefreshAutomationBeforeMove(CTrack* pTrack)
{
    if (IsMidiTrack(pTrack))
        if (auto* pSet = dynamic_cast<CTrackAutomationSet*>(pTrack->GetAutomationSet()))
            pSet->RefreshValues();
}

}  // namespace

// Kill ----------------------------------------------------------------------------------

BOOL CCmdTrackKill::Prepare(CSelection* pSelection, CDuperSwapper* pUndoData)
{
    for (CTrack* pTrack : SelectedAndCurrentTracks(pSelection))
        if (!KeepTrackForUndo(pTrack, pUndoData, true))
            return FALSE;
    return TRUE;
}

BOOL CCmdTrackKill::DoIt(CSelection* pWorking)
{
    if (pWorking->HasSelection())
        return pWorking->ForEachTrack(this);
    // With no selection the current track is the target, and having none fails the command.
    // Visit's result is compared with kVisitRemoved because that is what it returns after a
    // deletion.
    CTrack* pCurrent = GetCurrentTrack(pWorking);
    return pCurrent && Visit(pWorking, pCurrent) == kVisitRemoved;
}

int CCmdTrackKill::Visit(CSelection*, CTrack* pTrack)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i)
        UnmapStream(streams.GetAt(i));
    // The copy goes now; the song's track leaves with the swap and comes back with the undo.
    CTrack* pOriginal = GetUndoData()->GetOriginalSeq()->GetTrack(pTrack->GetNumber());
    // The original was looked up first because its number is read from pTrack, which no longer
    // exists after the delete.
    UnmapTrack(pTrack);
    CTrack::Delete(pTrack);
    if (pOriginal)
        AddCreatedTrack(pOriginal);
    return kVisitRemoved;
}

// Wipe ----------------------------------------------------------------------------------

BOOL CCmdTrackWipe::Prepare(CSelection* pSelection, CDuperSwapper* pUndoData)
{
    for (CTrack* pTrack : SelectedAndCurrentTracks(pSelection))
        if (!KeepTrackForUndo(pTrack, pUndoData, false))
            return FALSE;
    return TRUE;
}

BOOL CCmdTrackWipe::DoIt(CSelection* pWorking)
{
    CBaseDocument* pDoc = pWorking->GetDocument();
    BOOL bDone = FALSE;
    if (pWorking->HasSelection()) {
        bDone = pWorking->ForEachTrack(this);
    } else {
        CTrack* pCurrent = GetCurrentTrack(pWorking);
        bDone = pCurrent && Visit(pWorking, pCurrent) == kVisitNext;
    }
    if (bDone && pDoc) {
        std::vector<int> touched = GetTracksSelectedByNumber(pWorking);
        touched.push_back(pDoc->GetCurrentItem());
        // Walking the numbers instead of the list sends one hint per track and drops a current
        // item of -1. With tracks 2 and 5 selected and 5 current, touched holds 2, 5, 5, yet only
        // 2 and 5 are announced, in that order.
        for (int nTrack = 0; nTrack <= CTrack::kBusTrackNumber; ++nTrack)
            if (std::find(touched.begin(), touched.end(), nTrack) != touched.end())
                pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(nTrack));
    }
    return bDone;
}

int CCmdTrackWipe::Visit(CSelection*, CTrack* pTrack)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    // Index 0 is taken each time because the array shrinks as clips are deleted; the loop ends
    // only when none is left.
    while (streams.GetCount() > 0) {
        CStream* pCopy = streams.GetAt(0);
        // The song's clip leaves with the swap and comes back with the undo.
        CStream* pOriginal = GetUndoData()->GetOriginalStream(pCopy);
        UnmapStream(pCopy);
        CStream::Delete(pCopy);
        if (pOriginal)
            AddCreatedStream(pOriginal);
    }
    return kVisitNext;
}

BOOL CanWipeTracks(CSelection* pSelection)
{
    if (!CanRunTrackCommand(pSelection))
        return FALSE;
    // Without a selection, CanRunTrackCommand has already required a current track, so pCurrent is
    // dereferenced only when it exists.
    CTrack* pCurrent = GetCurrentTrack(pSelection);
    return pSelection->HasSelection() || pCurrent->GetStreamArray().GetCount() > 0;
}

// Shift ---------------------------------------------------------------------------------

CString CCmdTrackShift::GetName()
{
    return LoadResString(nullptr, IDS_INSERT_TRACK);
}

BOOL CCmdTrackShift::Shift(int nFirst, int nShift)
{
    CSeq* pSeq = m_pDoc->GetSeq();
    CPauseEngine guard(pSeq);
    std::vector<CTrack*> moving;
    std::vector<int> staying;
    // The tracks are gathered before any changes number, so renumbering cannot disturb this walk.
    // The moving loops below rely on the dictionary running in ascending track number.
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        if (pTrack->IsBusTrack() || pTrack->GetNumber() == CTrack::kBusTrackNumber)
            continue;
        if (pTrack->GetNumber() >= nFirst)
            moving.push_back(pTrack);
        else
            staying.push_back(pTrack->GetNumber());
    }
    // Refused whole: a track would leave the ordinary numbers or land on one that stays.
    for (CTrack* pTrack : moving) {
        // With tracks 0 to 3, nFirst 2 and nShift -1, track 2 would land on 1, which stays, so the
        // shift is refused. The check covers all moving tracks before the first SetNumber, so a
        // refusal leaves the song unchanged.
        const int nNew = pTrack->GetNumber() + nShift;
        if (nNew < 0 || nNew > kLastOrdinaryTrack || std::find(staying.begin(), staying.end(), nNew) != staying.end())
            return FALSE;
    }
    if (nShift != 0)
        for (CTrack* pTrack : moving)
            RefreshAutomationBeforeMove(pTrack);
    // Upward from the top, downward from the bottom: no track lands on one not yet moved.
    if (nShift > 0)
        for (auto it = moving.rbegin(); it != moving.rend(); ++it)
            (*it)->SetNumber((*it)->GetNumber() + nShift);
    else
        for (CTrack* pTrack : moving)
            pTrack->SetNumber(pTrack->GetNumber() + nShift);
    // The shift travels in the upper 16 bits and the first number in the lower 16: shift 1 from
    // track 5 gives 0x10005. The mask keeps nFirst out of the upper half.
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTracksShifted,
                        CBaseDocument::NumberHint((nShift << 16) | (nFirst & 0xFFFF)));
    m_nFirst = nFirst;
    m_nShift = nShift;
    m_nState = kDone;
    return TRUE;
}

BOOL CCmdTrackShift::Undo()
{
    if (m_nState != kDone)
        return FALSE;
    // Shift overwrites both members with the reverse move and sets kDone, so the originals are
    // saved here and put back for Redo. After a shift of +2 from track 3 the moved tracks start at
    // 5, and the undo shifts from 5 by -2.
    const int nFirst = m_nFirst;
    const int nShift = m_nShift;
    if (!Shift(nFirst + nShift, -nShift))
        return FALSE;
    m_nFirst = nFirst;
    m_nShift = nShift;
    m_nState = kUndone;
    return TRUE;
}

BOOL CCmdTrackShift::Redo()
{
    return m_nState == kUndone && Shift(m_nFirst, m_nShift);
}

// Renumbering ---------------------------------------------------------------------------

CTrackNumberTable IdentityTrackTable()
{
    CTrackNumberTable table{};
    // An entry equal to its index means that the track keeps its number; Apply does not move it.
    for (int i = 0; i < static_cast<int>(table.size()); ++i)
        table[i] = static_cast<WORD>(i);
    return table;
}

BOOL CTrackRenumbering::Apply(const CTrackNumberTable& table)
{
    CSeq* pSeq = m_pDoc->GetSeq();
    std::vector<CTrack*> moving;
    std::vector<bool> taken(CTrack::kBusTrackNumber + 1, false);
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        const int nOld = pTrack->GetNumber();
        if (nOld < 0 || nOld > CTrack::kBusTrackNumber || table[nOld] == nOld) {
            if (nOld >= 0 && nOld <= CTrack::kBusTrackNumber)
                taken[nOld] = true;
            continue;
        }
        if (pTrack->IsBusTrack() || nOld == CTrack::kBusTrackNumber || table[nOld] > kLastOrdinaryTrack)
            return FALSE;
        moving.push_back(pTrack);
    }
    // Runs once every staying track is marked, so a clash is found whatever the order of the
    // tracks, and two tracks sent to one number are refused too. Numbers being vacated are not
    // marked, so 2 and 5 may trade places.
    for (CTrack* pTrack : moving) {
        const int nNew = table[pTrack->GetNumber()];
        if (taken[nNew])
            return FALSE;
        taken[nNew] = true;
    }

    CPauseEngine guard(pSeq);
    for (CTrack* pTrack : moving)
        RefreshAutomationBeforeMove(pTrack);
    // Through numbers above every real one, so that no two tracks ever share a number.
    for (CTrack* pTrack : moving)
        pTrack->SetNumber(pTrack->GetNumber() + CTrack::kBusTrackNumber + 2);
    // Subtracting the same offset recovers the old number, which is the index into the table. Even
    // track 0 was parked at kBusTrackNumber + 2, clear of the tracks that stay.
    for (CTrack* pTrack : moving)
        pTrack->SetNumber(table[pTrack->GetNumber() - CTrack::kBusTrackNumber - 2]);
    // Undo passes a table that lives only in its own frame, so a view must read it during the call
    // and not keep the pointer.
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTracksRemapped, const_cast<WORD*>(table.data()));
    m_nState = kDone;
    return TRUE;
}

BOOL CTrackRenumbering::Undo()
{
    if (m_nState != kDone)
        return FALSE;
    // Each moved entry is turned round: 2 to 5 becomes 5 to 2. Targets outside the table are
    // skipped to keep the index in range.
    CTrackNumberTable inverse = IdentityTrackTable();
    for (int i = 0; i < static_cast<int>(m_table.size()); ++i)
        if (m_table[i] != i && m_table[i] < inverse.size())
            inverse[m_table[i]] = static_cast<WORD>(i);
    if (!Apply(inverse))
        return FALSE;
    // Replaces the kDone that Apply has just set; without this Redo would refuse.
    m_nState = kUndone;
    return TRUE;
}

BOOL CTrackRenumbering::Redo()
{
    return m_nState == kUndone && Apply(m_table);
}

CString CCmdMoveTrack::GetName()
{
    return LoadResString(nullptr, IDS_DRAG_MOVE);
}

CTrackNumberTable MakeDragTable(int s, int d)
{
    CTrackNumberTable table = IdentityTrackTable();
    // An impossible drag, or one onto itself, yields the identity table, which moves nothing.
    if (d == s || d < 0 || d > kLastOrdinaryTrack || s < 0 || s > kLastOrdinaryTrack)
        return table;
    // The tracks from the target up to the source each step one place towards the source. Dragging
    // 5 to 2 gives 2 to 3, 3 to 4, 4 to 5 and then 5 to 2; dragging 2 to 5 gives 5 to 4, 4 to 3, 3
    // to 2 and then 2 to 5.
    const int nStep = d < s ? 1 : -1;
    for (int i = d; i != s; i += nStep)
        table[i] = static_cast<WORD>(i + nStep);
    table[s] = static_cast<WORD>(d);
    return table;
}

BOOL MoveTrack(CBaseDocument* pDoc, const CTrackNumberTable& table)
{
    auto* pMove = new CCmdMoveTrack(pDoc, table);
    if (!pMove->Apply(table)) {
        delete pMove;
        return FALSE;
    }
    // The move is already made when the list is asked to take it. If the list refuses, the numbers
    // are put back and the command is deleted here; once accepted, it is left to the list.
    if (!pDoc->GetUndoList().Add(pMove)) {
        pMove->Undo();
        delete pMove;
        return FALSE;
    }
    return TRUE;
}
