/*
 * Builds a partial copy of a song and exchanges it with the song, once for the edit and again for
 * undo and redo. The Duplicate functions fill two dictionaries, m_tracks and m_streams, keyed by
 * the song's object with its copy as the value; a null value marks an object that moves between
 * the two songs instead of trading contents. Swap reads these dictionaries and the flags
 * m_bChanged, m_bTimeMaps and m_bMarkers to decide which parts to exchange. Tracks go before
 * streams there, since a stream finds its destination track by number. The local helpers keep
 * automation playback and envelope connections on the side that is in the song.
 */
#include "editing/UndoData.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoDataAutomation.h"
#include "editing/UndoList.h"
#include "foundation/ParamFormat.h"
#include "foundation/WArray.h"
#include "model/EventBuffer.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "model/ITrackAutomationSet.h"
#include "platform/audioengine/AutomationParam.h"
#include "platform/audioengine/ParamConnection.h"

namespace {

// Parameter families the undo data treats specially (besides those of foundation/ParamFormat.h).
constexpr GUID kSysxParamFamily = {0xB7BDD95E, 0x001C, 0x11D4,
                                   {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
// Envelopes of this family lose their target object when their stream leaves the song.
constexpr GUID kRebindParamFamily = {0xB7BDD95F, 0x001C, 0x11D4,
                                     {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};

// Does nothing for a null track or for a track without an automation set, so callers need not
// check either.
void EnablePlayback(CTrack* pTrack, BOOL bEnabled)
{
    if (ITrackAutomationSet* pSet = pTrack ? pTrack->GetAutomationSet() : nullptr)
        pSet->SetPlaybackEnabled(bEnabled);
}

// Selects the streams whose parameter connection SwapStreams has to detach or bind again; a
// connection on another kind of stream is left alone.
bool CarriesEnvelope(CStream* pStream)
{
    return pStream->GetKind() == CStream::kClassShape && pStream->HasParamConnection();
}

// Binds the stream's connection again when it belongs to the family that loses its target
// object while the stream is out of the song: bound by a stream (a duplicate made outside the
// song that plays never attached to its parameter), or of that parameter family.
void RebindIfUnbound(CStream* pStream)
{
    if (!pStream->HasParamConnection())
        return;
    IParamConnection* pConnection = pStream->GetParamConnection();
    GUID paramId{};
    GUID kind{};
    int nNumber = 0;
    // The kind is asked first, and the parameter id is fetched only when the connection is not
    // stream-bound. A failed query counts as "does not belong", so the connection stays as it is.
    const bool bStreamBound = SUCCEEDED(pConnection->GetKind(&kind)) && kind == kStreamEnvelopeOwner;
    if (bStreamBound ||
        (SUCCEEDED(pConnection->GetParamId(&paramId, &nNumber)) && paramId == kRebindParamFamily)) {
        // The target is fetched just to learn whether it still exists, and the reference is given
        // back at once. Connect runs only when there is no target, so calling this on a bound
        // envelope does not bind it twice.
        IAutomationParam* pTarget = nullptr;
        pConnection->GetParam(&pTarget);
        if (pTarget)
            pTarget->Release();
        else
            pConnection->Connect();
    }
    // Balances GetParamConnection on both paths, whether or not the family matched.
    pConnection->Release();
}

// The parameter families for which WithdrawBinding takes the binding out of the track's automation
// set; a parameter of another family keeps its binding.
bool IsWithdrawnFamily(const GUID& paramId)
{
    return paramId == PARAMKIND_MidiController || paramId == PARAMKIND_Rpn
           || paramId == PARAMKIND_Nrpn || paramId == kSysxParamFamily
           || paramId == PARAMKIND_ChannelAftertouch || paramId == PARAMKIND_PitchWheel;
}

// The controllers the track itself keeps (volume, pan, reverb, chorus on any channel 0) stay.
bool IsTrackOwnController(const GUID& paramId, int nNumber)
{
    // The low 24 bits hold the controller and the top byte must be 0. For example 0x00000007 gives
    // controller 7 with top byte 0 and stays, while 0x02000007 also gives 7 but has top byte 2 and
    // is withdrawn. The cast to unsigned keeps the shift from extending the sign.
    const int nController = nNumber & 0xFFFFFF;
    return paramId == PARAMKIND_MidiController && (static_cast<unsigned>(nNumber) >> 24) == 0
           && (nController == 7 || nController == 10 || nController == 91 || nController == 93);
}

// A created envelope stream left the song: pTrack's automation set gives up the parameter.
HRESULT WithdrawBinding(CStream* pStream, CTrack* pTrack)
{
    if (!pStream->HasParamConnection())
        return S_OK;
    IParamConnection* pConnection = pStream->GetParamConnection();
    GUID paramId{};
    int nNumber = 0;
    const HRESULT hr = pConnection->GetParamId(&paramId, &nNumber);
    // Released before the result is examined, so the failure return does not leak the reference.
    pConnection->Release();
    if (FAILED(hr))
        return hr;
    IUndoAutomation* pAutomation = GetUndoAutomation();
    if (!pAutomation || !pTrack || !IsWithdrawnFamily(paramId)
        || IsTrackOwnController(paramId, nNumber))
        return S_OK;
    // Two lookups, one for the connection and one for the envelope, each followed by its own
    // removal. The results are borrowed and therefore not released. A parameter that has just one
    // of the two still gets that one removed.
    IUnknown* pFound = nullptr;
    if (SUCCEEDED(pAutomation->FindConnection(pTrack, paramId, nNumber, &pFound, nullptr)) && pFound)
        pAutomation->RemoveConnection(pTrack, pFound);
    // Cleared so that the pointer of the connection removed above cannot pass the second test.
    pFound = nullptr;
    if (SUCCEEDED(pAutomation->FindConnection(pTrack, paramId, nNumber, nullptr, &pFound)) && pFound)
        pAutomation->RemoveEnvelope(pTrack, pFound);
    return S_OK;
}

}  // namespace

void RebindEnvelopeIfUnbound(CStream* pStream)
{
    RebindIfUnbound(pStream);
}

// Starts with an empty duplicate that has the song's settings; tracks, streams, maps and markers
// are added later by the Duplicate functions. The failure paths use delete and not Free, because
// the live count of the undo list has not been raised yet.
CDuperSwapper* CDuperSwapper::Create(CSeq* pSeq, CSelection* pSelection)
{
    if (!pSeq)
        return nullptr;
    CDuperSwapper* pUndo = new (std::nothrow) CDuperSwapper;
    if (!pUndo)
        return nullptr;
    pUndo->m_pSeq = pSeq;
    pUndo->m_pDupSeq = CSeq::Create(pSeq);
    if (!pUndo->m_pDupSeq) {
        delete pUndo;
        return nullptr;
    }
    pSeq->CopySettingsTo(pUndo->m_pDupSeq);
    if (pSelection) {
        CSelection* pClone = pSelection->Clone(pUndo->m_pDupSeq);
        // A clone that did not get into m_selections is unknown to the destructor, so it is
        // deleted here.
        if (!pClone || !pUndo->m_selections.Insert(pSelection, pClone)) {
            delete pClone;
            delete pUndo;
            return nullptr;
        }
        if (!pSelection->Advise(pUndo)) {
            // The entry has to go before pUndo is deleted. The destructor would otherwise call
            // Unadvise on a selection that never registered this sink and delete the clone a
            // second time.
            pUndo->m_selections.RemoveKey(pSelection);
            delete pClone;
            delete pUndo;
            return nullptr;
        }
        pUndo->m_pDoc = pSelection->GetDocument();
    } else {
        // Without a selection the document is looked up through the song. It may be null, in which
        // case neither Create nor Free touches a live count.
        pUndo->m_pDoc = FindDocumentOfSeq(pSeq);
    }
    // Comes after the last failure return, so that each raise is matched by the one in Free.
    if (pUndo->m_pDoc)
        pUndo->m_pDoc->GetUndoList().AddLiveUndoData(1);
    return pUndo;
}

// Counterpart of Create: lowers the live count that Create raised, under the same test of m_pDoc,
// and then deletes. The destructor is private, so owners have to come through here.
void CDuperSwapper::Free(CDuperSwapper* pUndoData)
{
    if (!pUndoData)
        return;
    if (pUndoData->m_pDoc)
        pUndoData->m_pDoc->GetUndoList().AddLiveUndoData(-1);
    delete pUndoData;
}

// Selections destroyed earlier were already dropped by OnSelectionDestroyed, so Unadvise reaches
// only those still registered. The clones refer to the duplicate song and are therefore deleted
// before it.
CDuperSwapper::~CDuperSwapper()
{
    for (int i = 0; i < m_selections.GetCount(); ++i) {
        CSelection* pSelection = nullptr;
        CSelection* pClone = nullptr;
        m_selections.GetEntryAt(i, pSelection, pClone);
        pSelection->Unadvise(this);
        delete pClone;
    }
    m_selections.RemoveAll();
    CSeq::Destroy(m_pDupSeq);
}

CSelection* CDuperSwapper::GetClone(CSelection* pSelection) const
{
    CSelection* pClone = nullptr;
    m_selections.Lookup(pSelection, &pClone);
    return pClone;
}

// A copy has the same track number as its original, which is how both songs are matched
// throughout. Repeated calls for one number find the first copy in the duplicate song and add
// nothing.
BOOL CDuperSwapper::DuplicateTrack(int nTrack, CTrack** ppDuplicate)
{
    CTrack* pTrack = m_pSeq->GetTrack(nTrack);
    if (!pTrack)
        return FALSE;
    if (CTrack* pExisting = m_pDupSeq->GetTrack(nTrack)) {
        *ppDuplicate = pExisting;
        return TRUE;
    }
    // The copy must not play the original's automation twice while both exist.
    EnablePlayback(pTrack, FALSE);
    CTrack* pCopy = pTrack->Duplicate(m_pDupSeq, 0, 1, 1, 0, 0);
    // Switched on again before the result is tested; a failed copy would otherwise leave the
    // song's track without automation.
    EnablePlayback(pTrack, TRUE);
    if (!pCopy)
        return FALSE;
    // A copy that is missing from m_tracks would not be swapped, yet the next call would find it
    // by number and report success. It is deleted to prevent that.
    if (!m_tracks.Insert(pTrack, pCopy)) {
        CTrack::Delete(pCopy);
        return FALSE;
    }
    // The copy stays silent in the duplicate song. SwapTracks sets both sides again after it has
    // exchanged their contents.
    EnablePlayback(pCopy, FALSE);
    m_bChanged = TRUE;
    *ppDuplicate = pCopy;
    return TRUE;
}

// The stream must lie on a track of the original song. Its track is duplicated first, because the
// copy needs a parent track in the duplicate song.
BOOL CDuperSwapper::DuplicateStream(CStream* pStream, CStream** ppDuplicate)
{
    CStream* pCopy = nullptr;
    if (m_streams.Lookup(pStream, &pCopy)) {
        *ppDuplicate = pCopy;
        return TRUE;
    }
    CTrack* pTrack = pStream->GetTrack();
    CTrack* pTrackCopy = nullptr;
    if (!pTrack || pStream->GetSeq() != m_pSeq || !DuplicateTrack(pTrack->GetNumber(), &pTrackCopy))
        return FALSE;
    // One call can copy several streams, and the dictionary reports each original with its copy.
    // All of them are entered in m_streams, so a later request for one of the others finds the
    // existing copy instead of making a second.
    CDict<CStream*, CStream*> copies;
    pCopy = pStream->QueryClipDict(pTrackCopy, CStream::kDupLinked, &copies);
    if (!pCopy)
        return FALSE;
    m_bChanged = TRUE;
    for (int i = 0; i < copies.GetCount(); ++i) {
        CStream* pOriginal = nullptr;
        CStream* pDuplicate = nullptr;
        copies.GetEntryAt(i, pOriginal, pDuplicate);
        if (!m_streams.Insert(pOriginal, pDuplicate))
            return FALSE;
        // The selection clones live on the duplicate song, so they must refer to the copy from now
        // on and not to the original.
        TellClonesReplaced(pOriginal, pDuplicate);
    }
    m_pDupSeq->SetTimeBase(m_pDupSeq->GetTimeServer());
    *ppDuplicate = pCopy;
    return TRUE;
}

BOOL CDuperSwapper::DuplicateLinkedStreams(CStream* pStream, CStream** ppDuplicate)
{
    // Collected first: the duplicates join the shared buffer too.
    CWArray<CStream*> linked;
    CStream::Imp* pBuffer = pStream->GetEventBuffer();
    for (int i = 0; pBuffer && i < pBuffer->GetSharerCount(); ++i) {
        CStream* pSharer = pBuffer->GetSharer(i);
        // Sharers in another song, such as the duplicate song, are passed over; only streams of
        // pStream's own song need a copy.
        if (pSharer != pStream && pSharer->GetSeq() == pStream->GetSeq()
            && !linked.InsertAt(-1, pSharer))
            return FALSE;
    }
    // The requested stream goes first because its copy is the one handed to the caller. The copies
    // of the others are reachable through m_streams.
    if (!DuplicateStream(pStream, ppDuplicate))
        return FALSE;
    for (int i = 0; i < linked.GetCount(); ++i) {
        CStream* pCopy = nullptr;
        if (!DuplicateStream(linked.GetAt(i), &pCopy))
            return FALSE;
    }
    return TRUE;
}

// The clones of the selections get the new server as well, since they measure time on the
// duplicate song. A second call does nothing and answers TRUE.
BOOL CDuperSwapper::DuplicateTimeServer()
{
    if (m_bTimeMaps)
        return TRUE;
    ITimeServer* pServer = NewTimeServerForSeq(m_pSeq->GetTimeServer());
    if (!pServer)
        return FALSE;
    m_pDupSeq->ReplaceTimeServer(pServer);
    for (int i = 0; i < m_selections.GetCount(); ++i)
        m_selections.GetAt(i)->SetTimeBase(pServer);
    pServer->Release();
    // The reference is already released, so pServer is merely compared here. The flag is set only
    // if the duplicate song really took the server; otherwise Swap leaves the maps alone and the
    // caller sees a failure.
    m_bTimeMaps = m_pDupSeq->GetTimeServer() == pServer;
    return m_bTimeMaps;
}

BOOL CDuperSwapper::DuplicateMarkers()
{
    if (m_bMarkers)
        return TRUE;
    std::unique_ptr<CMarkerList> pCopy =
        m_pSeq->GetMarkerList()->Duplicate(m_pDupSeq->GetTimeServer());
    if (!pCopy)
        return FALSE;
    // After the exchange pCopy holds the duplicate song's former list and frees it on return.
    m_pDupSeq->GetMarkerList()->Swap(*pCopy);
    m_bMarkers = TRUE;
    return TRUE;
}

// Loops over the original song's tracks while the copies go into the duplicate song, so the
// dictionary being walked does not grow. A stream that was already copied as a sharer of an
// earlier one is found in m_streams and not copied again.
BOOL CDuperSwapper::DuplicateAllTracksAndEnvelopes()
{
    CDict<int, CTrack*>& tracks = m_pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        CTrack* pCopy = nullptr;
        if (!DuplicateTrack(pTrack->GetNumber(), &pCopy))
            return FALSE;
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int j = 0; j < streams.GetCount(); ++j) {
            CStream* pStream = streams.GetAt(j);
            CStream* pStreamCopy = nullptr;
            if (pStream->IsEnvelopeAssigned() && !DuplicateLinkedStreams(pStream, &pStreamCopy))
                return FALSE;
        }
    }
    return TRUE;
}

// Also takes the sharers of each audio stream. Their tracks are copied on the way by
// DuplicateStream, so tracks without audio or shared events stay out of the undo data.
BOOL CDuperSwapper::DuplicateAudioStreams()
{
    CDict<int, CTrack*>& tracks = m_pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CWArray<CStream*>& streams = tracks.GetAt(i)->GetStreamArray();
        for (int j = 0; j < streams.GetCount(); ++j) {
            CStream* pStream = streams.GetAt(j);
            CStream* pCopy = nullptr;
            if (pStream->GetAudioEventCount() > 0 && !DuplicateLinkedStreams(pStream, &pCopy))
                return FALSE;
        }
    }
    return TRUE;
}

// Searches by value because the dictionary is keyed by the original. With its entry gone, the
// original takes no part in the swap and remains in the song as it is.
void CDuperSwapper::UnmapTrack(CTrack* pDuplicate)
{
    for (int i = 0; i < m_tracks.GetCount(); ++i)
        if (m_tracks.GetAt(i) == pDuplicate) {
            m_tracks.RemoveAt(i);
            break;
        }
    m_bChanged = TRUE;
}

// Works like UnmapTrack. To make the original leave the song as well, the command must also enter
// it with AddCreatedStream, as CRemoveEvent::DoIt does.
void CDuperSwapper::UnmapStream(CStream* pDuplicate)
{
    for (int i = 0; i < m_streams.GetCount(); ++i)
        if (m_streams.GetAt(i) == pDuplicate) {
            m_streams.RemoveAt(i);
            break;
        }
    m_bChanged = TRUE;
}

CStream* CDuperSwapper::GetOriginalStream(CStream* pDuplicate) const
{
    // The test of pDuplicate matters: entries of created streams have a null copy, so a null
    // argument would match the first of them.
    for (int i = 0; pDuplicate && i < m_streams.GetCount(); ++i) {
        CStream* pOriginal = nullptr;
        CStream* pCopy = nullptr;
        m_streams.GetEntryAt(i, pOriginal, pCopy);
        if (pCopy == pDuplicate)
            return pOriginal;
    }
    return nullptr;
}

// The null copy tells SwapTracks to move the track and not to exchange contents.
void CDuperSwapper::AddCreatedTrack(CTrack* pTrack)
{
    m_tracks.Insert(pTrack, nullptr);
    m_bChanged = TRUE;
}

// The direction of the move is not stored; SwapStreams reads it from the song the stream is in. A
// stream in the duplicate song therefore enters at the next swap, and one in the song leaves.
void CDuperSwapper::AddCreatedStream(CStream* pStream)
{
    m_streams.Insert(pStream, nullptr);
    m_bChanged = TRUE;
}

void CDuperSwapper::ForgetCreatedStream(CStream* pStream)
{
    m_streams.RemoveKey(pStream);
    // The places are keyed by address, so a stale one could be applied to a later stream allocated
    // at the same address.
    m_listPlaces.erase(pStream);
}

// Drops the pair along with the clone, so that neither a later swap nor the destructor touches the
// destroyed selection.
void CDuperSwapper::OnSelectionDestroyed(CSelection* pSelection)
{
    CSelection* pClone = nullptr;
    if (!m_selections.Lookup(pSelection, &pClone))
        return;
    delete pClone;
    m_selections.RemoveKey(pSelection);
}

void CDuperSwapper::TellClonesReplaced(CStream* pOriginal, CStream* pDuplicate)
{
    for (int i = 0; i < m_selections.GetCount(); ++i)
        m_selections.GetAt(i)->ReplaceStream(pOriginal, pDuplicate);
}

// Adds the numbers of the tracks whose streams share events with pStream, as far as pSeq has a
// track of that number. Sharers of both songs count, because in the middle of a swap some streams
// have changed sides and others have not.
void CDuperSwapper::AddLinkedTrackNumbers(CStream* pStream, CSeq* pSeq, CSet<int>& numbers)
{
    CStream::Imp* pBuffer = pStream->GetEventBuffer();
    for (int i = 0; pBuffer && i < pBuffer->GetSharerCount(); ++i) {
        CStream* pSharer = pBuffer->GetSharer(i);
        CSeq* pSharerSeq = pSharer->GetSeq();
        CTrack* pTrack = pSharer->GetTrack();
        if (pSharer == pStream || !pTrack || (pSharerSeq != m_pSeq && pSharerSeq != m_pDupSeq))
            continue;
        if (pSeq->GetTrack(pTrack->GetNumber()))
            numbers.Add(pTrack->GetNumber());
    }
}

// Handles the two kinds of entry: a pair exchanges contents while both objects stay in their
// songs, and a created track moves whole to the other song. Fills the sets from which Swap later
// sends its hints.
void CDuperSwapper::SwapTracks(CBaseDocument* pDoc, CSet<int>& propsChanged, CSet<int>& eventsChanged)
{
    for (int i = 0; i < m_tracks.GetCount(); ++i) {
        CTrack* pTrack = nullptr;
        CTrack* pCopy = nullptr;
        m_tracks.GetEntryAt(i, pTrack, pCopy);
        if (pCopy) {
            // The contents changed sides, so playback is set anew for both: off for the one in the
            // duplicate song, on for the one in the song.
            pTrack->SwapWith(pCopy);
            EnablePlayback(pCopy, FALSE);
            EnablePlayback(pTrack, TRUE);
            propsChanged.Add(pTrack->GetNumber());
            continue;
        }
        const int nNumber = pTrack->GetNumber();
        const bool bLeaving = pTrack->GetSeq() == m_pSeq;
        CSeq* pDest = bLeaving ? m_pDupSeq : m_pSeq;
        // Views hear of a removal before the move, while the track is still in the song. An
        // arriving track is reported after the swap through eventsChanged.
        if (bLeaving) {
            if (pDoc)
                pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackRemoved,
                                 CBaseDocument::NumberHint(nNumber));
            EnablePlayback(pTrack, FALSE);
        } else {
            eventsChanged.Add(nNumber);
            EnablePlayback(pTrack, TRUE);
        }
        // Tracks are found by number, so a track is not moved into a song that already has one
        // with its number.
        if (!pDest->GetTrack(nNumber))
            pTrack->MoveToSeq(pDest);
    }
}

void CDuperSwapper::SwapStreams(CBaseDocument* pDoc, CSet<int>& eventsChanged, BOOL bKeepSelection)
{
    // Created streams that leave the song note their places first, and those that come back
    // return to them in ascending order, so that undo and redo give back each track's list as
    // it was (the dictionary's order is the streams' addresses).
    std::vector<std::pair<CStream*, CStream*>> entries;
    std::vector<std::pair<CStream*, CStream*>> arrivals;
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        CStream* pStream = nullptr;
        CStream* pCopy = nullptr;
        m_streams.GetEntryAt(i, pStream, pCopy);
        // Pairs and leaving streams are handled first, arrivals last. The places are noted in this
        // loop, before anything moves, so they are indices into the complete list.
        if (pCopy || pStream->GetSeq() == m_pSeq) {
            int nPlace = 0;
            if (!pCopy && pStream->GetTrack()->GetStreamArray().Find(pStream, nPlace))
                m_listPlaces[pStream] = nPlace;
            entries.emplace_back(pStream, pCopy);
        } else {
            arrivals.emplace_back(pStream, pCopy);
        }
    }
    // A stream without a noted place gets INT_MAX and so sorts behind those that return to a known
    // one.
    const auto placeOf = [this](CStream* pStream) {
        const auto it = m_listPlaces.find(pStream);
        return it == m_listPlaces.end() ? INT_MAX : it->second;
    };
    // Ascending order makes the indices fit. If X and Y left A, X, Y, B, their places are 1 and 2.
    // X goes in at 1, giving A, X, B, then Y at 2, giving A, X, Y, B. With Y first the result
    // would be A, X, B, Y.
    std::ranges::stable_sort(arrivals, {}, [&](const auto& entry) { return placeOf(entry.first); });
    entries.insert(entries.end(), arrivals.begin(), arrivals.end());
    for (const auto& [pStream, pCopy] : entries) {
        if (pCopy) {
            pStream->Swap(pCopy);
            // The exchange may have put the connection on either side. The copy lets go of it
            // first, then the song's stream binds again if it has lost its target.
            if (CarriesEnvelope(pStream) || CarriesEnvelope(pCopy)) {
                pCopy->DetachParamConnection();
                RebindIfUnbound(pStream);
            }
            eventsChanged.Add(pStream->GetTrack()->GetNumber());
            AddLinkedTrackNumbers(pStream, m_pSeq, eventsChanged);
        } else {
            const int nNumber = pStream->GetTrack()->GetNumber();
            const bool bLeaving = pStream->GetSeq() == m_pSeq;
            CSeq* pDest = bLeaving ? m_pDupSeq : m_pSeq;
            // The destination may have no track of this number. That is so for a stream on a
            // created track which SwapTracks has already taken across: the stream stays on its
            // track and only the linked tracks are noted.
            if (CTrack* pDestTrack = pDest->GetTrack(nNumber)) {
                if (bLeaving) {
                    // Sent before the stream changes its parent, while it is still in the song.
                    if (pDoc)
                        pDoc->NotifyViews(nullptr, CBaseDocument::kHintStreamRemoved, pStream);
                    eventsChanged.Add(nNumber);
                } else {
                    eventsChanged.Add(nNumber);
                    AddLinkedTrackNumbers(pStream, pDest, eventsChanged);
                }
                pStream->SetParentTrack(pDestTrack, TRUE, bLeaving ? -1 : placeOf(pStream));
            } else {
                AddLinkedTrackNumbers(pStream, pDest, eventsChanged);
            }
            if (CarriesEnvelope(pStream)) {
                // The song is asked again instead of using bLeaving, since the stream may not have
                // moved above. Outside the song the envelope is detached and the song's track
                // gives up the parameter; inside it is bound again if needed.
                if (pStream->GetSeq() != m_pSeq) {
                    pStream->DetachParamConnection();
                    WithdrawBinding(pStream, m_pSeq->GetTrack(nNumber));
                } else {
                    RebindIfUnbound(pStream);
                }
            }
        }
        // Runs after each entry, so the selection and its clone follow the stream just handled.
        // pCopy is null here for a created stream.
        for (int j = 0; j < m_selections.GetCount(); ++j) {
            CSelection* pSelection = nullptr;
            CSelection* pClone = nullptr;
            m_selections.GetEntryAt(j, pSelection, pClone);
            pSelection->ExchangeStream(pClone, pStream, pCopy, bKeepSelection);
        }
    }
}

// The first call puts the edit into the song, the next undoes it, the one after redoes it; the
// steps are the same each time and only bKeepSelection differs.
void CDuperSwapper::Swap(BOOL bKeepSelection)
{
    // Looked up afresh, with the document recorded by Create as the fallback when the song is not
    // found in one.
    CBaseDocument* pDoc = FindDocumentOfSeq(m_pSeq);
    if (!pDoc)
        pDoc = m_pDoc;
    // Null stands for silence, and the code below tests it before sending a hint.
    CBaseDocument* pNotify = m_bNotify ? pDoc : nullptr;
    CPauseEngine guard(m_pSeq);

    // The song's now time stays where it is.
    m_pDupSeq->SetNowTicks(m_pSeq->GetNowTicks());
    // The settings include the now time, which is why both songs are given the same value first.
    m_pSeq->SwapSettings(m_pDupSeq);

    // Sets, so that a track touched through several streams gets one hint of each kind.
    CSet<int> propsChanged;
    CSet<int> eventsChanged;
    // Tracks first: a created stream can enter the song only if a track of its number is already
    // there.
    if (m_bChanged) {
        SwapTracks(pNotify, propsChanged, eventsChanged);
        SwapStreams(pNotify, eventsChanged, bKeepSelection);
    }
    if (m_bTimeMaps) {
        CTempoMap* pTempo = m_pSeq->GetTempoMap();
        CTempoMap* pDupTempo = m_pDupSeq->GetTempoMap();
        // Contents are exchanged and not the map objects, so pointers to the song's maps remain
        // valid. Both tempo maps are then recalculated, each against its own song, after the meter
        // maps have changed hands too.
        pTempo->SwapContents(*pDupTempo);
        m_pSeq->GetMeterMap()->SwapContents(*m_pDupSeq->GetMeterMap());
        pTempo->Recalc(m_pSeq, 0);
        pDupTempo->Recalc(m_pDupSeq, 0);
    }
    // These hints go out after the tracks, streams and time maps are exchanged, so a view that
    // reads them while handling a hint gets the new state.
    if (pNotify) {
        if (m_bChanged) {
            for (int i = 0; i < propsChanged.GetCount(); ++i)
                pNotify->NotifyViews(nullptr, CBaseDocument::kHintTrackProps,
                                     CBaseDocument::NumberHint(propsChanged.GetAt(i)));
            for (int i = 0; i < eventsChanged.GetCount(); ++i)
                pNotify->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents,
                                     CBaseDocument::NumberHint(eventsChanged.GetAt(i)));
        }
        if (m_bTimeMaps) {
            pNotify->NotifyViews(nullptr, CBaseDocument::kHintTempoMap,
                                 CBaseDocument::NumberHint(-1));
            pNotify->NotifyViews(nullptr, CBaseDocument::kHintMeterMap,
                                 CBaseDocument::NumberHint(-1));
        }
    }
    if (m_bMarkers) {
        CMarkerList* pMarkers = m_pSeq->GetMarkerList();
        CMarkerList* pDupMarkers = m_pDupSeq->GetMarkerList();
        pMarkers->Swap(*pDupMarkers);
        // Marker copies may have been made without being changed; in that case the two lists are
        // equal and no hint is sent.
        if (pNotify && pMarkers->IsDifferent(*pDupMarkers))
            pNotify->NotifyViews(nullptr, CBaseDocument::kHintMarkers,
                                 CBaseDocument::NumberHint(-1));
    }
    for (int i = 0; i < m_selections.GetCount(); ++i) {
        CSelection* pSelection = nullptr;
        CSelection* pClone = nullptr;
        m_selections.GetEntryAt(i, pSelection, pClone);
        // ExchangeStream has dealt with the selected streams; this settles the ranges. On the
        // first swap both selections just recompute theirs from the new contents, while undo and
        // redo trade them.
        if (bKeepSelection) {
            pSelection->UpdateRange();
            pClone->UpdateRange();
        } else {
            pSelection->SwapRange(pClone);
        }
    }
    if (pNotify)
        pNotify->NotifySelectionChanged();
}
