/*
 * Performs, undoes and redoes the insertion, removal and change of single events directly on their
 * stream, using a stored index and a copy of the event. Each action moves from kCreated to kDone,
 * then between kUndone and kDone, and refuses a call that does not fit its state. A removal that
 * would leave an unwanted empty clip goes through the duplicate song of CDuperSwapper instead. The
 * free functions perform an action and hand it to the document's undo list. Edits of audio events
 * pause the engine, and hints go to the tracks of all streams sharing the events.
 */
#include "editing/UndoEventActions.h"

#include <optional>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoData.h"
#include "editing/UndoEventNames.h"
#include "editing/UndoList.h"
#include "editing/UndoStreamActions.h"
#include "foundation/ResString.h"
#include "foundation/Set.h"
#include "foundation/WArray.h"
#include "model/EventBuffer.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

// The streams of pStream's song that share its events, pStream included.
void CollectSharersInSeq(CStream* pStream, CWArray<CStream*>& streams)
{
    CStream::Imp* pBuffer = pStream->GetEventBuffer();
    CSeq* pSeq = pStream->GetSeq();
    // A stream without an event buffer yields an empty list, so callers then do nothing.
    for (int i = 0; pBuffer && i < pBuffer->GetSharerCount(); ++i) {
        CStream* pSharer = pBuffer->GetSharer(i);
        if (pSharer->GetSeq() == pSeq)
            streams.InsertAt(-1, pSharer);
    }
}

// The range test comes first, so an index that no longer exists answers false without being read.
bool IsAudioAt(CStream* pStream, int nIndex)
{
    return nIndex >= 0 && nIndex < pStream->GetEventCount()
           && pStream->GetChild(nIndex)->GetKind() == CEvent::Audio;
}

// Negative when the event lies before the stream's start: an event at tick 1440 in a stream
// starting at 1920 gives -480. The undo functions use that value to reverse the shift caused by
// the insertion.
LONGLONG OffsetFromStart(CStream* pStream, const CEvent& event)
{
    return event.GetTime(pStream->GetTimeBase()).GetTicks() - pStream->GetStart().GetTicks();
}

}  // namespace

bool IsAudioEvent(const CEvent& event)
{
    return event.GetKind() == CEvent::Audio;
}

// Records start, offset and length of each stream in the song that shares the events, because a
// change through one stream can move the bounds of the others. Must be built before the change.
CCropSnapshot::CCropSnapshot(CStream* pStream) : m_pStream(pStream)
{
    CWArray<CStream*> sharers;
    CollectSharersInSeq(pStream, sharers);
    for (int i = 0; i < sharers.GetCount(); ++i) {
        CStream* pSharer = sharers.GetAt(i);
        auto* pBounds = new StmBounds{pSharer->GetStart(), pSharer->GetOffset(), pSharer->GetLength()};
        // Bounds that could not be entered are freed at once; Restore then leaves that stream
        // alone.
        if (!m_bounds.Insert(pSharer, pBounds))
            delete pBounds;
    }
}

// The dictionary holds plain pointers, so the bounds have to be deleted one by one.
CCropSnapshot::~CCropSnapshot()
{
    for (int i = 0; i < m_bounds.GetCount(); ++i)
        delete m_bounds.GetAt(i);
}

// Leaves the record intact, so it serves again after each redo. The streams are borrowed and must
// still exist.
void CCropSnapshot::Restore()
{
    for (int i = 0; i < m_bounds.GetCount(); ++i) {
        CStream* pStream = nullptr;
        StmBounds* pBounds = nullptr;
        m_bounds.GetEntryAt(i, pStream, pBounds);
        pStream->SetStart(pBounds->start);
        pStream->SetOffset(pBounds->offset);
        pStream->SetLength(pBounds->length);
    }
}

void NotifyTracksOfStream(CView* pSender, CStream* pStream)
{
    CSeq* pSeq = pStream->GetSeq();
    CBaseDocument* pDoc = FindDocumentOfSeq(pSeq);
    if (!pDoc)
        return;
    CWArray<CStream*> sharers;
    CollectSharersInSeq(pStream, sharers);
    // A set, so that a track with two sharing streams gets one hint.
    CSet<int> numbers;
    for (int i = 0; i < sharers.GetCount(); ++i)
        if (CTrack* pTrack = sharers.GetAt(i)->GetTrack())
            numbers.Add(pTrack->GetNumber());
    // The sender is passed on only if the stream shares its events with no other stream in the
    // song; otherwise the change reaches further than the place it was made in.
    CView* pFrom = sharers.GetCount() > 1 ? nullptr : pSender;
    for (int i = 0; i < numbers.GetCount(); ++i)
        pDoc->NotifyViews(pFrom, CBaseDocument::kHintTrackEvents,
                          CBaseDocument::NumberHint(numbers.GetAt(i)));
}

// Takes over pAction in either case, so the caller must not use it afterwards. Without a document,
// or when the list refuses it, the change is undone and the action deleted; no edit remains in the
// song without a way to undo it.
BOOL AddPerformedAction(CBaseDocument* pDoc, CUndoAction* pAction)
{
    if (pDoc && pDoc->GetUndoList().Add(pAction))
        return TRUE;
    pAction->Undo();
    delete pAction;
    return FALSE;
}

// CInsertEvent

CInsertEvent::CInsertEvent(CStream* pStream, int nIndex, const CEvent& event)
    : m_pStream(pStream), m_nIndex(nIndex), m_event(event), m_crop(pStream)
{
}

CString CInsertEvent::GetName()
{
    return CString(LoadResString(nullptr, IDS_INSERT_EVENT));
}

// Shared by Perform and Redo, which differ in the state they require and in the sender.
BOOL CInsertEvent::Insert(CView* pSender)
{
    // Must be measured before the insertion, which can move the start of the stream.
    m_nOffset = OffsetFromStart(m_pStream, m_event);
    {
        // The engine is paused only for an audio event, and the inner block ends the pause before
        // the views are told.
        std::optional<CPauseEngine> guard;
        if (IsAudioEvent(m_event))
            guard.emplace(m_pStream->GetSeq());
        if (!m_pStream->InsertEventAt(m_nIndex, m_event))
            return FALSE;
    }
    if (m_bNotify)
        NotifyTracksOfStream(pSender, m_pStream);
    m_nState = kDone;
    return TRUE;
}

BOOL CInsertEvent::Perform(CView* pSender)
{
    // The state test lets this succeed once; later insertions go through Redo.
    return m_nState == kCreated && Insert(pSender);
}

BOOL CInsertEvent::Undo()
{
    if (m_nState != kDone || m_nIndex < 0 || m_nIndex >= m_pStream->GetEventCount())
        return FALSE;
    // The event is read back from the stream and kept for Redo, so what returns is the event as it
    // stood at the undo.
    CEvent current;
    m_pStream->GetEventAbs(current, m_nIndex);
    {
        std::optional<CPauseEngine> guard;
        if (IsAudioEvent(current))
            guard.emplace(m_pStream->GetSeq());
        if (!m_pStream->RemoveEvents(m_nIndex, 1))
            return FALSE;
        // The insertion moved the start back to the event and every event later by as much.
        if (m_nOffset < 0)
            m_pStream->OffsetEventTimes(m_nOffset);
        // Follows the shift above. Say the start was 1920 and the event was inserted at 1440, so
        // m_nOffset is -480. An event at 2400 was 480 after the start, then 960 after the new
        // start 1440. The shift makes it 480 again, and with the start back at 1920 it is at 2400
        // as before.
        m_crop.Restore();
    }
    // Stored only after the removal succeeded, so a failed undo leaves the action unchanged.
    m_event = current;
    if (m_bNotify)
        NotifyTracksOfStream(nullptr, m_pStream);
    m_nState = kUndone;
    return TRUE;
}

BOOL CInsertEvent::Redo()
{
    return m_nState == kUndone && Insert(nullptr);
}

BOOL UndoableInsertEvent(CStream* pStream, int nIndex, const CEvent& event, CView* pSender)
{
    auto* pAction = new CInsertEvent(pStream, nIndex, event);
    // A failed Perform has changed nothing, so deleting the action is enough.
    if (!pAction->Perform(pSender)) {
        delete pAction;
        return FALSE;
    }
    return AddPerformedAction(FindDocumentOfSeq(pStream->GetSeq()), pAction);
}

namespace {

// Performs the insertion and adds it to pStep; on failure the insertion and everything the step
// holds are undone and the step is deleted.
bool PerformInStep(CUndoComposite* pStep, CInsertEvent* pInsert, CView* pSender)
{
    if (pInsert->Perform(pSender) && pStep->Add(pInsert))
        return true;
    // Tells the two failures apart: an insertion that was performed but not accepted by the step
    // must be undone here, since the step does not know it. This happens before the rollback
    // because it is the latest change.
    if (pInsert->IsDone())
        pInsert->Undo();
    delete pInsert;
    pStep->Rollback();
    delete pStep;
    return false;
}

}  // namespace

BOOL UndoableInsertEvents(CStream* pStream, const std::vector<CEvent>& events, CView* pSender)
{
    // A single event needs no composite and becomes an ordinary action. An empty vector skips the
    // loop below and hands over a step without actions.
    if (events.size() == 1)
        return UndoableInsertEvent(pStream, pStream->FindEventAtTick(events.front().GetTickTime(), TRUE),
                                   events.front(), pSender);
    auto* pStep = new CUndoComposite(IDS_INSERT_EVENT);
    for (const CEvent& event : events) {
        // The index is looked up inside the loop, because each insertion before it may have
        // shifted the places.
        auto* pInsert = new CInsertEvent(pStream, pStream->FindEventAtTick(event.GetTickTime(), TRUE), event);
        if (!PerformInStep(pStep, pInsert, pSender))
            return FALSE;
    }
    return AddPerformedAction(FindDocumentOfSeq(pStream->GetSeq()), pStep);
}

// Puts the creation of the clip and the insertion into one step, so a single undo removes both.
// Takes over pNewStream, also on failure.
BOOL UndoableInsertEventInNewClip(CStream* pNewStream, int nIndex, const CEvent& event, UINT nNameId,
                                  CView* pSender)
{
    auto* pStep = new CUndoComposite(nNameId);
    auto* pCreate = new CCreateStream(pNewStream);
    if (!pCreate->Perform(pSender) || !pStep->Add(pCreate)) {
        delete pCreate;
        delete pStep;
        // The creation did not become part of the step, so the stream is still this function's to
        // delete.
        CStream::Delete(pNewStream);
        return FALSE;
    }
    // From here the step holds the creation, and a failure is cleaned up by the rollback in
    // PerformInStep.
    if (!PerformInStep(pStep, new CInsertEvent(pNewStream, nIndex, event), pSender))
        return FALSE;
    return AddPerformedAction(FindDocumentOfSeq(pNewStream->GetSeq()), pStep);
}

// CRemoveEvent

CRemoveEvent::CRemoveEvent(CStream* pStream, int nIndex, BOOL bDeleteEmptyClip, BOOL bNotify)
    : m_pStream(pStream),
      m_pOriginal(pStream),
      m_nIndex(nIndex),
      m_bNotify(bNotify),
      m_bDeleteEmptyClip(bDeleteEmptyClip)
{
}

// Returns an action that has already been carried out, or null with the action deleted.
CRemoveEvent* CRemoveEvent::Create(CStream* pStream, int nIndex, CSelection* pSelection,
                                   BOOL bDeleteEmptyClip, BOOL bNotify)
{
    auto* pAction = new CRemoveEvent(pStream, nIndex, bDeleteEmptyClip, bNotify);
    if (pAction->Execute(pSelection))
        return pAction;
    delete pAction;
    return nullptr;
}

CString CRemoveEvent::GetName()
{
    return CString(LoadResString(nullptr, IDS_DELETE_EVENT));
}

BOOL CRemoveEvent::RemoveDirectly()
{
    if (m_nIndex < 0 || m_nIndex >= m_pStream->GetEventCount())
        return FALSE;
    // Kept for Undo, which inserts it at the same index. Redo comes through here too and reads it
    // afresh.
    m_pStream->GetEventAbs(m_event, m_nIndex);
    {
        std::optional<CPauseEngine> guard;
        if (IsAudioEvent(m_event))
            guard.emplace(m_pStream->GetSeq());
        if (!m_pStream->RemoveEvents(m_nIndex, 1))
            return FALSE;
    }
    if (m_bNotify)
        NotifyTracksOfStream(nullptr, m_pStream);
    m_nState = kDone;
    return TRUE;
}

BOOL CRemoveEvent::Execute(CSelection* pSelection)
{
    if (m_nState != kCreated)
        return FALSE;
    // Three events, or a clip that may stay empty, take the direct way. The last event of a clip
    // that must not stay empty takes the command way, because the clip itself has to leave the
    // song. An already empty clip also goes there, and DoIt refuses its index.
    if (m_pStream->GetEventCount() > 1 || !m_bDeleteEmptyClip) {
        m_bCommandRoad = FALSE;
        return RemoveDirectly();
    }
    m_bCommandRoad = TRUE;
    const BOOL bDone = CCommand::Execute(pSelection);
    // Prepare pointed m_pStream at the duplicate, which DoIt may have deleted; it is set back
    // whether or not the command succeeded.
    m_pStream = m_pOriginal;
    return bDone;
}

BOOL CRemoveEvent::Prepare(CSelection*, CDuperSwapper* pUndoData)
{
    // On this way the hints come from the swap, so the wish for silence is passed on to the undo
    // data.
    pUndoData->SetNotify(m_bNotify);
    CStream* pDuplicate = nullptr;
    // The sharers are copied too, since removing the event changes the buffer they have in common.
    if (!pUndoData->DuplicateLinkedStreams(m_pOriginal, &pDuplicate))
        return FALSE;
    m_pStream = pDuplicate;
    return TRUE;
}

BOOL CRemoveEvent::DoIt(CSelection*)
{
    CStream* pDuplicate = m_pStream;
    if (m_nIndex < 0 || m_nIndex >= pDuplicate->GetEventCount())
        return FALSE;
    // Read before the removal and used below once the stream is empty.
    const int nKind = pDuplicate->GetKind();
    if (!pDuplicate->RemoveEvents(m_nIndex, 1))
        return FALSE;
    if (pDuplicate->GetEventCount() == 0 && m_bDeleteEmptyClip) {
        // The clip goes with its last event: for MIDI and audio every stream of the track with
        // its clip id (its envelopes), otherwise the stream alone. The originals leave the song
        // with the swap and come back with the undo.
        CWArray<CStream*> duplicates;
        CWArray<CStream*> originals;
        if (nKind == CStream::kClassMidi || nKind == CStream::kClassAudio) {
            if (pDuplicate->GetTrack()->GetLinkedStreams(pDuplicate, duplicates) == 0)
                return FALSE;
            m_pOriginal->GetTrack()->GetLinkedStreams(m_pOriginal, originals);
        } else if (!duplicates.InsertAt(-1, pDuplicate) || !originals.InsertAt(-1, m_pOriginal)) {
            return FALSE;
        }
        for (int i = 0; i < duplicates.GetCount(); ++i) {
            // The entry is removed before the duplicate is deleted, so the dictionary does not
            // keep a dangling pointer.
            UnmapStream(duplicates.GetAt(i));
            CStream::Delete(duplicates.GetAt(i));
        }
        // The originals are in the song and have no copy, which the swap treats as streams that
        // leave; the next swap brings them back to their places.
        for (int i = 0; i < originals.GetCount(); ++i)
            AddCreatedStream(originals.GetAt(i));
    }
    m_nState = kDone;
    return TRUE;
}

// The way chosen by Execute holds for the life of the action: either the base class swaps the
// songs, or the stored event goes back in at its old index.
BOOL CRemoveEvent::Undo()
{
    if (m_bCommandRoad)
        return CCommand::Undo();
    if (m_nState != kDone)
        return FALSE;
    {
        std::optional<CPauseEngine> guard;
        if (IsAudioEvent(m_event))
            guard.emplace(m_pStream->GetSeq());
        if (!m_pStream->InsertEventAt(m_nIndex, m_event))
            return FALSE;
    }
    if (m_bNotify)
        NotifyTracksOfStream(nullptr, m_pStream);
    m_nState = kUndone;
    return TRUE;
}

BOOL CRemoveEvent::Redo()
{
    if (m_bCommandRoad)
        return CCommand::Redo();
    return m_nState == kUndone && RemoveDirectly();
}

BOOL UndoableRemoveEvent(CStream* pStream, int nIndex, CSelection* pSelection)
{
    // Read first: the command road takes the stream out of its song.
    CBaseDocument* pDoc = FindDocumentOfSeq(pStream->GetSeq());
    CRemoveEvent* pAction = CRemoveEvent::Create(pStream, nIndex, pSelection, TRUE, TRUE);
    // When Create failed there is nothing to add and the song is unchanged by this action.
    return pAction && AddPerformedAction(pDoc, pAction);
}

// CModifyEvent

CModifyEvent::CModifyEvent(CStream* pOldStream, int nOldIndex, CStream* pNewStream,
                           const CEvent& newEvent, BOOL bPlaceAfter, const char* pszName)
    : m_pOldStream(pOldStream),
      m_nOldIndex(nOldIndex),
      m_pNewStream(pNewStream),
      m_newEvent(newEvent),
      m_bPlaceAfter(bPlaceAfter),
      m_strName(pszName ? pszName : ""),
      m_crop(pNewStream)
{
}

CModifyEvent* CModifyEvent::Create(CStream* pOldStream, int nOldIndex, CStream* pNewStream,
                                   const CEvent& newEvent, CView* pSender, BOOL bPlaceAfter,
                                   int* pNewIndex, const char* pszName)
{
    // The constructor also takes the snapshot of pNewStream's bounds, so it has to run before
    // Perform changes the stream.
    auto* pAction = new CModifyEvent(pOldStream, nOldIndex, pNewStream, newEvent, bPlaceAfter,
                                     pszName);
    if (pAction->Perform(pSender, pNewIndex))
        return pAction;
    delete pAction;
    return nullptr;
}

CString CModifyEvent::GetName()
{
    if (!m_strName.IsEmpty())
        return m_strName;
    return CString(LoadResString(nullptr, IDS_MODIFY_EVENT));
}

// Replaces one event by another, in the same slot or by removing it from one stream and inserting
// into the other. nToIndex counts places after the removal, which matters when both streams are
// the same. Undo calls it with the roles reversed.
BOOL CModifyEvent::Exchange(CStream* pFromStream, int nFromIndex, const CEvent& from,
                            CStream* pToStream, int nToIndex, const CEvent& to, BOOL bInPlace)
{
    if (bInPlace)
        return pFromStream->SetEventAt(nFromIndex, to);
    if (!pFromStream->RemoveEvents(nFromIndex, 1))
        return FALSE;
    if (pToStream->InsertEventAt(nToIndex, to))
        return TRUE;
    // The insertion failed, so the removed event is put back where it was.
    pFromStream->InsertEventAt(nFromIndex, from);
    return FALSE;
}

void CModifyEvent::NotifyBoth(CView* pSender)
{
    if (!m_bNotify)
        return;
    NotifyTracksOfStream(pSender, m_pOldStream);
    // The second stream is reported without a sender; when both are the same stream the one report
    // is enough.
    if (m_pNewStream != m_pOldStream)
        NotifyTracksOfStream(nullptr, m_pNewStream);
}

BOOL CModifyEvent::Perform(CView* pSender, int* pNewIndex)
{
    if (m_nState != kCreated || m_nOldIndex < 0 || m_nOldIndex >= m_pOldStream->GetEventCount())
        return FALSE;
    m_pOldStream->GetEventAbs(m_oldEvent, m_nOldIndex);
    // Measured against the target stream before anything changes, for the shift that Undo
    // reverses.
    m_nOffset = OffsetFromStart(m_pNewStream, m_newEvent);
    const int nTick = m_newEvent.GetTickTime();
    const bool bSameTick = m_oldEvent.GetTickTime() == nTick;
    {
        // Audio data is read by the engine's threads: any change of it pauses playback.
        std::optional<CPauseEngine> guard;
        if (IsAudioEvent(m_oldEvent) || IsAudioEvent(m_newEvent))
            guard.emplace(m_pOldStream->GetSeq());
        // With stream and tick unchanged the order of events is not affected, so the slot is
        // overwritten and the index stays.
        if (m_pNewStream == m_pOldStream && bSameTick) {
            if (!m_pOldStream->SetEventAt(m_nOldIndex, m_newEvent))
                return FALSE;
            m_nNewIndex = m_nOldIndex;
        } else {
            if (!m_pOldStream->RemoveEvents(m_nOldIndex, 1))
                return FALSE;
            // Looked up after the removal, which shifts the later indices. Moving A behind C in A,
            // B, C first leaves B, C and then finds index 2; Undo takes the event out at 2 and
            // puts the old one in at 0.
            m_nNewIndex = m_bPlaceAfter ? m_pNewStream->FindEventAfterTick(nTick)
                                        : m_pNewStream->FindEventAtTick(nTick, FALSE);
            if (!m_pNewStream->InsertEventAt(m_nNewIndex, m_newEvent)) {
                // Puts the old event back, so a failed change does not lose it.
                m_pOldStream->InsertEventAt(m_nOldIndex, m_oldEvent);
                return FALSE;
            }
        }
    }
    // Written only on success; callers that do not need the index pass null.
    if (pNewIndex)
        *pNewIndex = m_nNewIndex;
    NotifyBoth(pSender);
    m_nState = kDone;
    return TRUE;
}

BOOL CModifyEvent::Undo()
{
    if (m_nState != kDone || m_nNewIndex < 0 || m_nNewIndex >= m_pNewStream->GetEventCount())
        return FALSE;
    {
        std::optional<CPauseEngine> guard;
        // Tests the event now in the stream, since that is the one about to be removed.
        if (IsAudioEvent(m_oldEvent) || IsAudioAt(m_pNewStream, m_nNewIndex))
            guard.emplace(m_pOldStream->GetSeq());
        CEvent current;
        m_pNewStream->GetEventAbs(current, m_nNewIndex);
        if (!Exchange(m_pNewStream, m_nNewIndex, current, m_pOldStream, m_nOldIndex, m_oldEvent,
                      InPlace()))
            return FALSE;
        // Same reversal as in CInsertEvent::Undo: first the event times, then the recorded bounds.
        if (m_nOffset < 0)
            m_pNewStream->OffsetEventTimes(m_nOffset);
        m_crop.Restore();
    }
    NotifyBoth(nullptr);
    m_nState = kUndone;
    return TRUE;
}

BOOL CModifyEvent::Redo()
{
    if (m_nState != kUndone || m_nOldIndex < 0 || m_nOldIndex >= m_pOldStream->GetEventCount())
        return FALSE;
    {
        std::optional<CPauseEngine> guard;
        if (IsAudioEvent(m_oldEvent) || IsAudioEvent(m_newEvent))
            guard.emplace(m_pOldStream->GetSeq());
        // The stored indices still fit, because Undo brought both streams back to the state
        // Perform started from.
        if (!Exchange(m_pOldStream, m_nOldIndex, m_oldEvent, m_pNewStream, m_nNewIndex, m_newEvent,
                      InPlace()))
            return FALSE;
    }
    NotifyBoth(nullptr);
    m_nState = kDone;
    return TRUE;
}

BOOL UndoableModifyEvent(CStream* pOldStream, int nOldIndex, CStream* pNewStream,
                         const CEvent& newEvent, CView* pSender, BOOL bPlaceAfter,
                         int* pNewIndex, const char* pszName)
{
    CModifyEvent* pAction = CModifyEvent::Create(pOldStream, nOldIndex, pNewStream, newEvent,
                                                 pSender, bPlaceAfter, pNewIndex, pszName);
    // Create has already made the change; if it cannot be recorded, AddPerformedAction reverses it
    // and the caller gets FALSE.
    return pAction && AddPerformedAction(FindDocumentOfSeq(pOldStream->GetSeq()), pAction);
}
