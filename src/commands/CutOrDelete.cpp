/*
 * Removes the selected events, automation, tempo and meter changes and markers from the song, and
 * for a cut fills the clipboard with them first. The options come from the dialog, from script
 * words or from a caller, and each of these ways ends in Execute. Prepare fixes the range and the
 * hole, duplicates what will change for undo and makes the copy; DoIt relies on all of that. In
 * DoIt the event pass removes events or marks whole clips, the stream pass collects the streams to
 * go, and only then are they deleted. Closing the hole comes last, since it shifts the times by
 * which the earlier steps find their material.
 */
#include "commands/CutOrDelete.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>

#include "commands/CommandOptions.h"
#include "commands/Copy.h"
#include "commands/IndexVisitor.h"
#include "commands/SharedHelpers.h"
#include "editing/BaseDocument.h"
#include "editing/ScriptLink.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoData.h"
#include "editing/UndoList.h"
#include "foundation/Dict.h"
#include "foundation/WArray.h"
#include "model/Event.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "shell/SeqClipboard.h"

namespace {

// Offers each stream of the tracks pSelection selects to visit until one answers false;
// false then.
bool AllSelectedTrackStreams(CSelection* pSelection, const std::function<bool(CStream*)>& visit)
{
    CDict<int, CTrack*>& tracks = pSelection->GetSeq()->GetTrackDict();
    for (int t = 0; t < tracks.GetCount(); ++t) {
        int nTrack = 0;
        CTrack* pTrack = nullptr;
        tracks.GetEntryAt(t, nTrack, pTrack);
        if (!pSelection->IsTrackSelected(nTrack, FALSE))
            continue;
        for (int i = 0; i < pTrack->GetStreamArray().GetCount(); ++i) {
            if (!visit(pTrack->GetStreamArray().GetAt(i)))
                return false;
        }
    }
    return true;
}

// A hole can be closed when every clip of a selected track that overlaps the range is
// selected throughout it: nothing of the range stays behind to be overlapped.
bool CanCloseHole(CSelection* pSelection)
{
    auto* pTrkEvt = dynamic_cast<CTrkEvtSelection*>(pSelection);
    if (!pTrkEvt)
        return false;
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    return AllSelectedTrackStreams(pSelection, [&](CStream* pStream) {
        // Touching is not overlapping: for a range from 960 to 1920, a clip that ends at 960 or
        // starts at 1920 cannot keep the hole from being closed.
        const bool bOverlaps = pStream->GetClipEnd().IsAfter(from) && pStream->GetClipStart().IsBefore(thru);
        return !bOverlaps || pTrkEvt->IsStreamRangeSelection(pStream) || pTrkEvt->IsStreamInRange(pStream, TRUE);
    });
}

}  // namespace

void CCmdCutOrDeleteProps::Reset()
{
    *this = CCmdCutOrDeleteProps();
}

CCmdCutOrDeleteProps& GetCutOrDeleteOptions()
{
    // One object, made at the first call and shared by the dialog and the scripts: what either
    // leaves in it is the starting point for the next run. RunWithProps does not touch it.
    static CCmdCutOrDeleteProps options;
    return options;
}

void CCmdCutOrDelete::SetOptions(const CCmdCutOrDeleteProps& options)
{
    m_options = options;
}

BOOL CCmdCutOrDelete::RunWithOptions(CSelection* pSelection)
{
    if (!pSelection)
        return FALSE;
    const BOOL bEvents = pSelection->HasSelectedEvents();
    const BOOL bTempo = pSelection->HasTempoInRange();
    const BOOL bMeters = pSelection->HasMeterInRange();
    const BOOL bMarkers = pSelection->HasMarkerInRange();
    m_material = CCopyMaterial::Of(pSelection);
    m_bCanDeleteHole = CanCloseHole(pSelection);
    // Cleared in the kept options before the question is asked, so a later run starts with the
    // choice off as well.
    if (!m_bCanDeleteHole)
        GetCutOrDeleteOptions().deleteHole.Set(FALSE);
    if (!AskCommandOptions(this, pSelection))
        return FALSE;
    const CCmdCutOrDeleteProps& kept = GetCutOrDeleteOptions();
    // The material tests below narrow only this run's options. If markers are chosen but none lies
    // in the range, m_options.markers goes off while the kept choice stays on for the next
    // selection.
    m_options = kept;
    m_options.events.Set(bEvents && kept.events.Get());
    m_options.tempoChanges.Set(bTempo && kept.tempoChanges.Get());
    m_options.meterKeyChanges.Set(bMeters && kept.meterKeyChanges.Get());
    m_options.markers.Set(bMarkers && kept.markers.Get());
    m_options.deleteHole.Set(m_bCanDeleteHole && kept.deleteHole.Get());
    const bool bAny = m_options.events.Get() || m_options.tempoChanges.Get() || m_options.meterKeyChanges.Get() ||
                      m_options.markers.Get() || m_options.clipAutomation.Get() || m_options.trackAutomation.Get();
    return bAny && Execute(pSelection);
}

CZelValue CCmdCutOrDelete::RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope)
{
    CCmdCutOrDeleteProps& kept = GetCutOrDeleteOptions();
    // The short form has no word for shiftToMeasures, so it is cleared here; otherwise a value
    // from an earlier run would decide it.
    if (nWords == 6) {
        ReadZelArguments(nWords, ppWords, pScope,
                         {&kept.events, &kept.tempoChanges, &kept.meterKeyChanges, &kept.markers, &kept.deleteHole});
        kept.shiftToMeasures.Set(FALSE);
    } else {
        // The sixth place in the list is read into a throwaway, so that the word after it reaches
        // shiftToMeasures.
        CPropBool ignored{FALSE};
        ReadZelArguments(nWords, ppWords, pScope, {&kept.events, &kept.tempoChanges, &kept.meterKeyChanges, &kept.markers,
                                                   &kept.deleteHole, &ignored, &kept.shiftToMeasures});
    }
    m_options = kept;
    m_bEventLevel = TRUE;
    Execute(pSelection);
    return ScriptDefaultResult();
}

// Runs with the caller's options alone: no question is asked, and the kept options are neither
// read nor changed.
BOOL CCmdDelete::RunWithProps(CSelection* pSelection, const CCmdCutOrDeleteProps& options)
{
    SetOptions(options);
    return Execute(pSelection);
}

BOOL RunDeleteCommand(CSelection* pSelection, BOOL bEventLevel)
{
    CBaseDocument* pDoc = pSelection ? pSelection->GetDocument() : nullptr;
    auto* pCommand = new CCmdDelete;
    CCmdCutOrDeleteProps options;
    options.tempoChanges.Set(FALSE);
    options.meterKeyChanges.Set(FALSE);
    options.markers.Set(FALSE);
    pCommand->SetEventLevel(bEventLevel);
    // The command stays alive only when it ran, reports itself done and was accepted by the undo
    // list, which then holds it. In every other case, a missing document included, it is deleted
    // below.
    if (pDoc && pCommand->RunWithProps(pSelection, options) && pCommand->IsDone() &&
        pDoc->GetUndoList().Add(pCommand))
        return TRUE;
    delete pCommand;
    return FALSE;
}

// Hands the finished command to the caller, who owns it and decides about undo; unlike
// RunDeleteCommand, nothing is added to the undo list here. Null means that memory or the run
// failed, and the command is then already deleted.
CCmdDelete* DeleteSelectedClips(CSelection* pSelection)
{
    CCmdCutOrDeleteProps options;
    options.events.Set(TRUE);
    options.clipAutomation.Set(TRUE);
    options.tempoChanges.Set(FALSE);
    options.meterKeyChanges.Set(FALSE);
    options.markers.Set(FALSE);
    options.trackAutomation.Set(FALSE);
    options.deleteHole.Set(FALSE);
    options.shiftToMeasures.Set(FALSE);
    auto* pDelete = new (std::nothrow) CCmdDelete;
    if (pDelete && pDelete->RunWithProps(pSelection, options) && pDelete->IsDone())
        return pDelete;
    delete pDelete;
    return nullptr;
}

BOOL CCmdCutOrDelete::CutForDrag(CSelection* pSelection, CDict<int, CTrack*>* pTracks, BOOL bEventLevel)
{
    // The copy made in Prepare records the clips for the drop.
    m_pDragTracks = pTracks;
    m_bEventLevel = bEventLevel;
    m_bForDrag = TRUE;
    const BOOL bDone = Execute(pSelection);
    // The dictionary belongs to the caller, so the pointer is dropped as soon as the run ends.
    // Until then both the copy in Prepare and TakesStream read it.
    m_pDragTracks = nullptr;
    return bDone;
}

BOOL CCmdCutOrDelete::Prepare(CSelection* pSelection, CDuperSwapper* pUndoData)
{
    if (m_bForDrag)
        pUndoData->SetNotify(FALSE);
    // Tempo and meter changes share one duplicate, so either option is enough to ask for it.
    if ((m_options.tempoChanges.Get() || m_options.meterKeyChanges.Get()) && !pUndoData->DuplicateTimeServer())
        return FALSE;
    if (m_options.markers.Get() && !pUndoData->DuplicateMarkers())
        return FALSE;
    pSelection->GetFrom(m_from);
    pSelection->GetThru(m_thru);
    // False also when the hole turns out empty, even with the option on. DoIt then removes meter
    // changes one by one instead of closing the range.
    m_bHole = m_options.deleteHole.Get() && FindHole(pSelection->GetSeq());
    const bool bOverlaps = m_options.overlappingAudio.Get();
    if (m_bHole || bOverlaps) {
        // Every stream of a selected track that reaches past the hole's start will move; an
        // audio clip overlapping another shares its fades with it.
        const bool bDuplicated = AllSelectedTrackStreams(pSelection, [&](CStream* pStream) {
            // Slightly wider than the test in CloseHole: with a hole starting at 1920, a clip
            // ending exactly there is duplicated, though it will not move.
            const bool bMoves = m_bHole && !pStream->GetClipEnd().IsBefore(m_holeStart);
            const bool bOverlapping =
                bOverlaps && pStream->GetKind() == CStream::kClassAudio && pStream->HasCrossfadeOverlap();
            CStream* pDuplicate = nullptr;
            return !(bMoves || bOverlapping) || pUndoData->DuplicateLinkedStreams(pStream, &pDuplicate);
        });
        if (!bDuplicated)
            return FALSE;
    }
    if (!m_bCut)
        return TRUE;
    // The clipboard takes the material from the song before anything changes.
    CCmdCopy copy;
    CCmdCopyProps copyOptions;
    // The copy takes the same kinds of material that the cut removes. The option for linked clips
    // is not set and keeps its default, TRUE.
    copyOptions.events.Set(m_options.events.Get());
    copyOptions.tempoChanges.Set(m_options.tempoChanges.Get());
    copyOptions.meterKeyChanges.Set(m_options.meterKeyChanges.Get());
    copyOptions.markers.Set(m_options.markers.Get());
    copyOptions.clipAutomation.Set(m_options.clipAutomation.Get());
    copyOptions.trackAutomation.Set(m_options.trackAutomation.Get());
    copy.SetMaterialOptions(copyOptions);
    copy.SetEventLevel(m_bEventLevel);
    // The copy's answer becomes Prepare's own. Only the drag's copy is limited to the tracks in
    // m_pDragTracks.
    return m_bForDrag ? copy.CopyForDrag(pSelection, m_pDragTracks, m_bEventLevel) : copy.Execute(pSelection);
}

BOOL CCmdCutOrDelete::DoIt(CSelection* pWorking)
{
    // With no current stream, the first event visited counts as the start of a new stream; a
    // pointer left from an earlier run could match and skip that stream's checks.
    m_pCurrent = nullptr;
    m_deleteWhole.clear();
    m_toDelete.clear();
    BOOL bDone = TRUE;
    if (m_options.events.Get() || m_options.clipAutomation.Get() || m_options.trackAutomation.Get()) {
        // The order matters: the event pass fills m_deleteWhole, which the stream pass reads.
        // Deleting waits for both, so that no stream disappears while the selection is being
        // walked.
        bDone = pWorking->ForEachEvent(this, FALSE, FALSE, 0) && pWorking->ForEachStream(this, FALSE, 0);
        if (bDone)
            DeleteCollectedStreams();
    }
    bDone = bDone && (!m_options.tempoChanges.Get() || RemoveTempoChanges(pWorking));
    // Closing the hole takes the meters of its measures away with the measures.
    bDone = bDone && (!m_options.meterKeyChanges.Get() || m_bHole || RemoveMeterChanges(pWorking));
    bDone = bDone && (!m_options.markers.Get() || RemoveMarkers(pWorking));
    bDone = bDone && (!m_bHole || CloseHole(pWorking));
    m_deleteWhole.clear();
    m_toDelete.clear();
    // The clipboard was filled in Prepare, so a cut that fails here must empty it again.
    if (!bDone && m_bCut)
        GetSeqClipboard().Release();
    return bDone;
}

// Decides by the stream's kind which option governs it. It also sets m_bTrackEnvelope, which Visit
// reads right after the call; the flag is reset first so that no early return leaves the previous
// stream's value. Envelopes with a target other than clip or track follow the track automation
// option too, but without the flag.
bool CCmdCutOrDelete::TakesStream(CStream* pStream)
{
    m_bTrackEnvelope = false;
    if (m_pDragTracks && !m_pDragTracks->Lookup(pStream->GetTrack()->GetNumber()))
        return false;
    if (pStream->GetKind() != CStream::kClassShape)
        return m_options.events.Get();
    const EEnvelopeTarget target = GetEnvelopeTarget(pStream);
    if (target == EEnvelopeTarget::kClip)
        return m_options.clipAutomation.Get();
    m_bTrackEnvelope = target == EEnvelopeTarget::kTrack;
    return m_options.trackAutomation.Get();
}

int CCmdCutOrDelete::Visit(CSelection* pSelection, CStream* pStream, int nIndex)
{
    auto* pTrkEvt = dynamic_cast<CTrkEvtSelection*>(pSelection);
    if (!pTrkEvt)
        return kVisitStop;
    // The choice between skipping, deleting whole, trimming and going event by event is made once,
    // at a stream's first visited event. Later events of the same stream go straight to
    // RemoveEvent.
    if (pStream != m_pCurrent) {
        m_pCurrent = pStream;
        if (!TakesStream(pStream))
            return kVisitSkipStream;
        // Track envelopes are never taken as whole clips or trimmed here: their selected nodes go
        // one at a time, as everything does at event level.
        if (!m_bEventLevel && !m_bTrackEnvelope) {
            if (pTrkEvt->IsStreamInRange(pStream, TRUE)) {
                // Only marked, because the event pass is still walking this stream; the stream
                // pass collects it later.
                m_deleteWhole.insert(pStream);
                return kVisitSkipStream;
            }
            if (pTrkEvt->IsStreamRangeSelection(pStream))
                return TrimClip(pStream) ? kVisitSkipStream : kVisitStop;
        }
    }
    return RemoveEvent(pStream, nIndex);
}

BOOL CCmdCutOrDelete::TrimClip(CStream* pStream)
{
    const CXTime start = pStream->GetClipStart();
    const CXTime end = pStream->GetClipEnd();
    // Both tests exclude the clip's own edges. For a clip from 0 to 3840, the range 960 to 1920
    // has both edges inside and 0 to 1920 has one, so the window is cut; the range 0 to 3840 has
    // none, so the whole clip is marked for deletion.
    const bool bFromInside = m_from.IsAfter(start) && m_from.IsBefore(end);
    const bool bThruInside = m_thru.IsAfter(start) && m_thru.IsBefore(end);
    if (!bFromInside && !bThruInside) {
        m_deleteWhole.insert(pStream);
        return TRUE;
    }
    return CutClipWindow(this, pStream, m_from, m_thru);
}

int CCmdCutOrDelete::RemoveEvent(CStream* pStream, int nIndex)
{
    // The stream keeps its start: moving it would move every event it keeps.
    CEvent removed;
    // The part taken out is dropped, since a cut has already copied it in Prepare. The answer goes
    // back to the event pass unchanged.
    return TakeEventInRange(pStream, nIndex, m_from, m_thru, &removed);
}

int CCmdCutOrDelete::Visit(CSelection*, CStream* pStream)
{
    if (!TakesStream(pStream))
        return kVisitNext;
    // A stream goes when the event pass marked it or when it has no events, for example a clip
    // whose four notes were all removed one by one. One that still has events and is not marked
    // stays.
    if (pStream->GetEventCount() > 0 && !m_deleteWhole.count(pStream))
        return kVisitNext;
    const int nKind = pStream->GetKind();
    if (nKind == CStream::kClassMidi || nKind == CStream::kClassAudio) {
        // The clip's own envelopes go with it.
        CWArray<CStream*> group;
        pStream->GetTrack()->GetLinkedStreams(pStream, group);
        // These are collected without asking TakesStream, so they go even when clip automation is
        // switched off: their clip will no longer exist.
        for (int i = 0; i < group.GetCount(); ++i)
            m_toDelete.push_back(group.GetAt(i));
    }
    m_toDelete.push_back(pStream);
    return kVisitNext;
}

void CCmdCutOrDelete::DeleteCollectedStreams()
{
    // An envelope can be collected twice, through its clip and through its own visit, and must be
    // deleted only once. Sorting brings equal pointers together, which unique needs: A, E, B, E
    // becomes A, B, E.
    std::sort(m_toDelete.begin(), m_toDelete.end());
    m_toDelete.erase(std::unique(m_toDelete.begin(), m_toDelete.end()), m_toDelete.end());
    for (CStream* pDuplicate : m_toDelete)
        DeleteStreamForUndo(this, pDuplicate);
}

BOOL CCmdCutOrDelete::RemoveTempoChanges(CSelection* pWorking)
{
    CSeq* pSeq = pWorking->GetSeq();
    CTempoMap* pTempos = pSeq->GetTempoMap();
    auto visitor = MakeIndexVisitor<IForEachTempo>([&](int nIndex) {
        // The first tempo stays even when the range covers it, so the song keeps a tempo from its
        // start.
        if (nIndex == 0)
            return int(kVisitNext);
        pTempos->RemoveTempo(pSeq, nIndex);
        // Tells the walk that the entry is gone and that the following ones have moved down by one
        // index.
        return int(kVisitRemoved);
    });
    return pWorking->ForEachTempo(&visitor);
}

BOOL CCmdCutOrDelete::RemoveMeterChanges(CSelection* pWorking)
{
    CMeterMap* pMeters = pWorking->GetSeq()->GetMeterMap();
    auto visitor = MakeIndexVisitor<IForEachMeter>([&](int nIndex) {
        // As with the tempos, the first entry stays, so that the measures always have a meter to
        // count by.
        if (nIndex == 0)
            return int(kVisitNext);
        pMeters->RemoveMeter(nIndex);
        return int(kVisitRemoved);
    });
    return pWorking->ForEachMeter(&visitor, TRUE);
}

BOOL CCmdCutOrDelete::RemoveMarkers(CSelection* pWorking)
{
    CMarkerList* pMarkers = pWorking->GetSeq()->GetMarkerList();
    // A song without a marker list has nothing to remove, which counts as success.
    if (!pMarkers)
        return TRUE;
    auto visitor = MakeIndexVisitor<IForEachMarker>([&](int nIndex) {
        // No marker is spared, not even the first; a removal that fails stops the walk.
        return pMarkers->RemoveMarker(nIndex) ? int(kVisitRemoved) : int(kVisitStop);
    });
    return pWorking->ForEachMarker(&visitor);
}

// Sets the hole to the range, or with shiftToMeasures to the whole measures in it: the start moves
// on to the next measure line unless it is on one, and the end moves back to the start of its
// measure. A range from inside measure 2 to inside measure 5 gives measures 3 and 4. One from
// inside measure 2 to inside measure 3 starts and ends at measure 3, so the hole is empty and the
// answer is false.
bool CCmdCutOrDelete::FindHole(CSeq* pSeq)
{
    m_holeStart = m_from;
    m_holeEnd = m_thru;
    if (m_options.shiftToMeasures.Get()) {
        const CMeterMap* pMeters = pSeq->GetMeterMap();
        int nFromMeasure = 1;
        int nThruMeasure = 1;
        const bool bFromOnMeasure = GetMeasureAtTime(pSeq, m_from, &nFromMeasure);
        GetMeasureAtTime(pSeq, m_thru, &nThruMeasure);
        const int nStartMeasure = bFromOnMeasure ? nFromMeasure : nFromMeasure + 1;
        m_holeStart = CXTime(pSeq->GetTimeBase(), pMeters->MbtToTicks(nStartMeasure, 1, 0));
        m_holeEnd = CXTime(pSeq->GetTimeBase(), pMeters->MbtToTicks(nThruMeasure, 1, 0));
    }
    return m_holeStart.IsBefore(m_holeEnd);
}

BOOL CCmdCutOrDelete::CloseHole(CSelection* pWorking)
{
    CSeq* pSeq = pWorking->GetSeq();
    const int nStartTicks = m_holeStart.GetRoundedTicks();
    const int nEndTicks = m_holeEnd.GetRoundedTicks();
    if (m_options.meterKeyChanges.Get()) {
        int nFirst = 1;
        int nLast = 1;
        const bool bOnMeasure = GetMeasureAtTicks(pSeq, nStartTicks, &nFirst);
        GetMeasureAtTicks(pSeq, nEndTicks, &nLast);
        // Only whole measures can leave the meter map, so a start inside a measure counts from the
        // next one. A hole within a single measure gives nFirst above nLast, and the map is left
        // alone without failing.
        if (!bOnMeasure)
            ++nFirst;
        // Receives the removed entries only because MoveRange needs a target, and is destroyed
        // with the block. Undo rests on the duplicate made in Prepare.
        std::unique_ptr<CMeterMap> pRemoved = CMeterMap::Create(pSeq->GetTimeServer());
        if (nFirst < nLast && (!pRemoved || !pSeq->GetMeterMap()->MoveRange(pRemoved.get(), nFirst, nLast, TRUE, nullptr)))
            return FALSE;
    }
    if (m_options.tempoChanges.Get()) {
        std::unique_ptr<CTempoMap> pRemoved = CTempoMap::Create(pSeq->GetTimeServer());
        if (!pRemoved || !pSeq->GetTempoMap()->MoveRange(pSeq, pRemoved.get(), nStartTicks, nEndTicks, TRUE, nullptr))
            return FALSE;
    }
    const LONGLONG nStart = m_holeStart.GetTicks();
    const LONGLONG nEnd = m_holeEnd.GetTicks();
    if (m_options.markers.Get()) {
        CMarkerList* pMarkers = pSeq->GetMarkerList();
        if (pMarkers && !pMarkers->CutRange(nullptr, nStart, nEnd, TRUE, nullptr))
            return FALSE;
    }
    // Without the events option the clips keep their times, and only the maps and markers chosen
    // above are closed up.
    if (!m_options.events.Get())
        return TRUE;
    // What lies after the hole moves earlier by its length; a stream reaching into the hole
    // keeps what lies before it.
    const bool bMoved = AllSelectedTrackStreams(pWorking, [&](CStream* pStream) {
        // The inserted time is negative: for a hole from 1920 to 3840, minus 1920 ticks go in at
        // 3840, so an event at 4800 lands at 2880. Streams that end at or before the hole's start
        // are left alone, as are tracks that are not selected.
        return !pStream->GetClipEnd().IsAfter(m_holeStart) || pStream->InsertTime(nEnd, nStart - nEnd);
    });
    if (!bMoved)
        return FALSE;
    return TRUE;
}
