/*
 * Moves whole streams out of a song and back, and swaps prepared duplicates in for larger changes,
 * so that both can be undone. The parking actions and the recording entry move the stream object
 * itself to a same-numbered track copy in a private song. The duplicate actions build their copies
 * first, and one swap then serves commit, undo and redo alike. Composites only replay actions that
 * were already performed. Undo and Redo check a state or flag first and answer 0 when called out
 * of turn, so no step is applied twice in a row.
 */
#include "editing/UndoStreamActions.h"

#include <new>
#include <string>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/Selection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoData.h"
#include "editing/UndoList.h"
#include "foundation/ResString.h"
#include "model/EventBuffer.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AutomationParam.h"
#include "platform/audioengine/ParamConnection.h"

namespace {

constexpr UINT IDS_OVERWRITE_RECORDING = 17202;
constexpr UINT IDS_RECORDING = 17198;

// A song that belongs to no document has no views to tell, so the hint is dropped.
void Hint(CSeq* pSeq, CView* pSender, int nHint, void* pObject)
{
    if (CBaseDocument* pDoc = FindDocumentOfSeq(pSeq))
        pDoc->NotifyViews(pSender, nHint, pObject);
}

void TrackHint(CSeq* pSeq, CView* pSender, int nNumber)
{
    Hint(pSeq, pSender, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(nNumber));
}

// A stream brought back drives its parameter again: its envelope connection, let go when the
// stream was parked, attaches once more.
void ReconnectEnvelope(CStream* pStream)
{
    if (!pStream->HasParamConnection())
        return;
    IParamConnection* pConnection = pStream->GetParamConnection();
    GUID kind{};
    IAutomationParam* pParam = nullptr;
    // Only a connection of the stream envelope kind is attached again. GetParam tells whether it
    // already has its parameter: if so, the reference just received is given back and Connect is
    // left out.
    if (SUCCEEDED(pConnection->GetKind(&kind)) && kind == kStreamEnvelopeOwner) {
        pConnection->GetParam(&pParam);
        if (pParam)
            pParam->Release();
        else
            pConnection->Connect();
    }
    // Balances the reference GetParamConnection handed out, on every path.
    pConnection->Release();
}

// A copy of pTrack in pSeq under the same number, holding no streams; null on failure.
CTrack* CopyTrackShell(CTrack* pTrack, CSeq* pSeq)
{
    return pTrack->Duplicate(pSeq, 0, 0, 1, 0, 0);
}

}  // namespace

// CStreamParkingAction

CStreamParkingAction::CStreamParkingAction(CStream* pStream)
    : m_pStream(pStream), m_pTrack(pStream->GetTrack()), m_pSeq(pStream->GetSeq())
{
}

CStreamParkingAction::~CStreamParkingAction()
{
    CSeq::Destroy(m_pParkSeq);
}

// Runs once, from Perform, so that all memory for parking is taken before the action counts as
// done. Park and Unpark can then answer nothing, and Step fails only on a wrong state.
BOOL CStreamParkingAction::MakeParking()
{
    m_pParkSeq = CSeq::Create(m_pSeq);
    if (!m_pParkSeq)
        return FALSE;
    m_pParkTrack = CopyTrackShell(m_pTrack, m_pParkSeq);
    if (m_pParkTrack)
        return TRUE;
    // Without its track the song is of no use. Clearing the pointer keeps the destructor from
    // destroying it a second time.
    CSeq::Destroy(m_pParkSeq);
    m_pParkSeq = nullptr;
    return FALSE;
}

// The removal hint goes out first, while the stream still hangs in its song track, and the
// envelope connection is let go before the move. The last hint uses m_pTrack, since the stream's
// own track is the parked copy by then.
void CStreamParkingAction::Park(CView* pSender)
{
    Hint(m_pSeq, pSender, CBaseDocument::kHintStreamRemoved, m_pStream);
    m_pStream->DetachParamConnection();
    m_pStream->SetParentTrack(m_pParkTrack, TRUE);
    TrackHint(m_pSeq, pSender, m_pTrack->GetNumber());
}

// The reverse of Park: the stream is back in its track before its envelope is bound and connected.
// The caller holds the edit guard, as for Park.
void CStreamParkingAction::Unpark(CView* pSender)
{
    m_pStream->SetParentTrack(m_pTrack, TRUE);
    RebindEnvelopeIfUnbound(m_pStream);
    ReconnectEnvelope(m_pStream);
    TrackHint(m_pSeq, pSender, m_pTrack->GetNumber());
}

BOOL CStreamParkingAction::Step(bool bUndo, bool bCreation)
{
    // An undo starts from kDone and a redo from kUndone; a new action, still kCreated, accepts
    // neither.
    if (m_nState != (bUndo ? kDone : kUndone))
        return FALSE;
    CPauseEngine guard(m_pSeq);
    // Equal flags mean the stream has to leave the song: Step(true, true) undoes a creation and
    // Step(false, false) redoes a destruction. Unequal flags bring it back.
    if (bUndo == bCreation)
        Park(nullptr);
    else
        Unpark(nullptr);
    m_nState = bUndo ? kUndone : kDone;
    return TRUE;
}

// CCreateStream

BOOL CCreateStream::Perform(CView* pSender)
{
    // The stream already sits in its track, so nothing moves here and no guard is taken; only the
    // parking for a later undo is prepared. On failure the stream stays where the caller put it.
    if (m_nState != kCreated || !MakeParking())
        return FALSE;
    TrackHint(m_pSeq, pSender, m_pTrack->GetNumber());
    m_nState = kDone;
    return TRUE;
}

// CDestroyStream

BOOL CDestroyStream::Perform(CView* pSender)
{
    // The parking is made before the guard is taken, so a failed allocation neither pauses the
    // engine nor touches the stream.
    if (m_nState != kCreated || !MakeParking())
        return FALSE;
    CPauseEngine guard(m_pSeq);
    Park(pSender);
    m_nState = kDone;
    return TRUE;
}

// CUndoComposite

CUndoComposite::~CUndoComposite()
{
    for (int i = 0; i < m_parts.GetCount(); ++i)
        delete m_parts.GetAt(i);
}

// For a text such as "Long text\nShort", the feed and all before it are erased and "Short"
// remains.
CString CUndoComposite::GetName()
{
    std::string text = LoadResString(nullptr, m_nNameId);
    const size_t nFeed = text.find('\n');
    if (nFeed != std::string::npos)
        text.erase(0, nFeed + 1);
    return CString(std::move(text));
}

// Parts are kept in the order in which they were performed; Undo, Redo and Rollback all depend on
// that order.
BOOL CUndoComposite::Add(CUndoAction* pAction)
{
    return m_parts.InsertAt(-1, pAction);
}

BOOL CUndoComposite::Undo()
{
    if (m_bUndone)
        return FALSE;
    const int nCount = m_parts.GetCount();
    for (int i = nCount - 1; i >= 0; --i) {
        if (m_parts.GetAt(i)->Undo())
            continue;
        // Takes back this pass in the opposite direction. With parts 0, 1 and 2, when part 0
        // refuses, 2 and 1 are already undone, so 1 is redone first and then 2. m_bUndone is
        // untouched, and the composite still counts as done.
        for (int j = i + 1; j < nCount; ++j)
            m_parts.GetAt(j)->Redo();
        return FALSE;
    }
    m_bUndone = TRUE;
    return TRUE;
}

BOOL CUndoComposite::Redo()
{
    if (!m_bUndone)
        return FALSE;
    const int nCount = m_parts.GetCount();
    for (int i = 0; i < nCount; ++i) {
        if (m_parts.GetAt(i)->Redo())
            continue;
        // Mirror of the recovery in Undo: when part 2 refuses, part 1 is undone and then part 0.
        for (int j = i - 1; j >= 0; --j)
            m_parts.GetAt(j)->Undo();
        return FALSE;
    }
    m_bUndone = FALSE;
    return TRUE;
}

void CUndoComposite::Rollback()
{
    for (int i = m_parts.GetCount() - 1; i >= 0; --i) {
        m_parts.GetAt(i)->Undo();
        delete m_parts.GetAt(i);
    }
    // The pointers just deleted must leave the array, or the destructor would delete them again.
    m_parts.RemoveAll();
}

// CUndoCompositeNotify

CUndoCompositeNotify::CUndoCompositeNotify(UINT nNameId, CStream* pStream)
    : CUndoComposite(nNameId), m_pSeq(pStream->GetSeq())
{
    CStream::Imp* pBuffer = pStream->GetEventBuffer();
    // Track numbers are gathered once, here, so later hints need neither the stream nor its
    // buffer. Sharers in another song or without a track are passed over, and a stream without a
    // buffer leaves the set empty, which means no hints.
    for (int i = 0; pBuffer && i < pBuffer->GetSharerCount(); ++i) {
        CStream* pSharer = pBuffer->GetSharer(i);
        if (pSharer->GetSeq() == m_pSeq && pSharer->GetTrack())
            m_tracks.Add(pSharer->GetTrack()->GetNumber());
    }
}

void CUndoCompositeNotify::Notify()
{
    for (int i = 0; i < m_tracks.GetCount(); ++i)
        TrackHint(m_pSeq, nullptr, m_tracks.GetAt(i));
}

BOOL CUndoCompositeNotify::Undo()
{
    if (!CUndoComposite::Undo())
        return FALSE;
    // Sent once the whole group has succeeded. After a failed pass the parts are back as they
    // were, and this hint is left out.
    Notify();
    return TRUE;
}

BOOL CUndoCompositeNotify::Redo()
{
    if (!CUndoComposite::Redo())
        return FALSE;
    Notify();
    return TRUE;
}

// CUndoDupeAndSwap

CUndoDupeAndSwap::CUndoDupeAndSwap(UINT nNameId, CDuperSwapper* pUndoData)
    : m_pUndoData(pUndoData), m_nNameId(nNameId)
{
}

CUndoDupeAndSwap::~CUndoDupeAndSwap()
{
    CDuperSwapper::Free(m_pUndoData);
}

// First step of each creating function. The undo data belongs to this function until the action
// exists, then to the action, so a later failure only has to delete the action.
CUndoDupeAndSwap* CUndoDupeAndSwap::Begin(UINT nNameId, CSelection* pSelection, CSeq* pSeq)
{
    CDuperSwapper* pUndoData = CDuperSwapper::Create(pSeq, pSelection);
    if (!pUndoData)
        return nullptr;
    auto* pAction = new (std::nothrow) CUndoDupeAndSwap(nNameId, pUndoData);
    if (!pAction) {
        CDuperSwapper::Free(pUndoData);
        return nullptr;
    }
    // The document may turn out null. Commit then refuses, while CommitWithoutAdding still works
    // because it needs no undo list.
    pAction->m_pDoc = pSelection ? pSelection->GetDocument() : FindDocumentOfSeq(pSeq);
    return pAction;
}

// The track is duplicated before its streams. A failure halfway leaves the earlier duplicates in
// the undo data and may leave *ppDuplicate set, so the callers delete the action and the pointer
// counts only on success.
BOOL CUndoDupeAndSwap::DuplicateTrackWithStreams(CTrack* pTrack, CTrack** ppDuplicate)
{
    if (!m_pUndoData->DuplicateTrack(pTrack->GetNumber(), ppDuplicate))
        return FALSE;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pCopy = nullptr;
        if (!m_pUndoData->DuplicateLinkedStreams(streams.GetAt(i), &pCopy))
            return FALSE;
    }
    return TRUE;
}

CUndoDupeAndSwap* CUndoDupeAndSwap::Create(UINT nNameId, CSelection* pSelection, CTrack* pTrack,
                                           CTrack** ppDuplicate)
{
    CUndoDupeAndSwap* pAction = pTrack ? Begin(nNameId, pSelection, pTrack->GetSeq()) : nullptr;
    if (pAction && !pAction->DuplicateTrackWithStreams(pTrack, ppDuplicate)) {
        delete pAction;
        return nullptr;
    }
    return pAction;
}

CUndoDupeAndSwap* CUndoDupeAndSwap::CreateForSequence(UINT nNameId, CSelection* pSelection,
                                                      CSeq* pSeq, CSeq** ppDuplicate)
{
    CUndoDupeAndSwap* pAction = pSeq ? Begin(nNameId, pSelection, pSeq) : nullptr;
    if (!pAction)
        return nullptr;
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    // The track copies are not handed out one by one; the caller reaches them through the
    // duplicate song, which is given out only when every track has succeeded.
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pCopy = nullptr;
        if (!pAction->DuplicateTrackWithStreams(tracks.GetAt(i), &pCopy)) {
            delete pAction;
            return nullptr;
        }
    }
    *ppDuplicate = pAction->m_pUndoData->GetDuplicateSeq();
    return pAction;
}

// The tempo and the meter variant share this start and differ only in which map of the duplicate
// song they hand out.
CUndoDupeAndSwap* CUndoDupeAndSwap::BeginWithTimeServer(UINT nNameId, CSelection* pSelection,
                                                        CSeq* pSeq)
{
    CUndoDupeAndSwap* pAction = pSeq ? Begin(nNameId, pSelection, pSeq) : nullptr;
    if (pAction && !pAction->m_pUndoData->DuplicateTimeServer()) {
        delete pAction;
        return nullptr;
    }
    return pAction;
}

CUndoDupeAndSwap* CUndoDupeAndSwap::CreateForTempoMap(UINT nNameId, CSelection* pSelection,
                                                      CSeq* pSeq, CTempoMap** ppDuplicate)
{
    CUndoDupeAndSwap* pAction = BeginWithTimeServer(nNameId, pSelection, pSeq);
    if (pAction)
        *ppDuplicate = pAction->m_pUndoData->GetDuplicateSeq()->GetTempoMap();
    return pAction;
}

CUndoDupeAndSwap* CUndoDupeAndSwap::CreateForMeterMap(UINT nNameId, CSelection* pSelection,
                                                      CSeq* pSeq, CMeterMap** ppDuplicate)
{
    CUndoDupeAndSwap* pAction = BeginWithTimeServer(nNameId, pSelection, pSeq);
    if (pAction)
        *ppDuplicate = pAction->m_pUndoData->GetDuplicateSeq()->GetMeterMap();
    return pAction;
}

CString CUndoDupeAndSwap::GetName()
{
    return CString(LoadResString(nullptr, m_nNameId));
}

// The same Swap call goes in either direction, so it cannot tell on its own which version is in
// the song. The state check makes sure that swaps alternate: kCreated to kDone, then kDone to
// kUndone and back.
BOOL CUndoDupeAndSwap::SwapFromTo(int nFrom, int nTo)
{
    if (m_nState != nFrom || !m_pUndoData)
        return FALSE;
    m_pUndoData->Swap(FALSE);
    m_nState = nTo;
    return TRUE;
}

// The swap comes before the list is asked, so the list receives an action that is already done.
BOOL CUndoDupeAndSwap::Commit()
{
    if (!m_pDoc || !SwapFromTo(kCreated, kDone))
        return FALSE;
    if (m_pDoc->GetUndoList().Add(this))
        return TRUE;
    // Back to kCreated rather than kUndone: the duplicates are out of the song again, and the
    // action could be committed once more or deleted.
    SwapFromTo(kDone, kCreated);
    return FALSE;
}

BOOL CUndoDupeAndSwap::CommitWithoutAdding()
{
    return SwapFromTo(kCreated, kDone);
}

BOOL CUndoDupeAndSwap::Undo()
{
    return SwapFromTo(kDone, kUndone);
}

BOOL CUndoDupeAndSwap::Redo()
{
    return SwapFromTo(kUndone, kDone);
}

CUndoWipe::CUndoWipe(CDuperSwapper* pUndoData)
    : CUndoDupeAndSwap(IDS_OVERWRITE_RECORDING, pUndoData)
{
}

// CUndoRecording

CUndoRecording::CUndoRecording(CBaseDocument* pDoc, const CSet<CStream*>& streams) : m_pDoc(pDoc)
{
    // Keeps a set of its own, so the caller's may change afterwards. The entry starts as done,
    // because the take is already in the song.
    for (int i = 0; i < streams.GetCount(); ++i)
        m_streams.Add(streams.GetAt(i));
}

CUndoRecording::~CUndoRecording()
{
    CSeq::Destroy(m_pParkSeq);
}

CString CUndoRecording::GetName()
{
    return CString(LoadResString(nullptr, IDS_RECORDING));
}

// Brings the first nCount streams home. Each must be parked: its number comes from the parked
// track copy, and the target is looked up in the song by that number, so the song must still have
// such a track.
void CUndoRecording::MoveBack(int nCount)
{
    CSeq* pSeq = m_pDoc->GetSeq();
    for (int i = 0; i < nCount; ++i) {
        CStream* pStream = m_streams.GetAt(i);
        const int nNumber = pStream->GetTrack()->GetNumber();
        pStream->SetParentTrack(pSeq->GetTrack(nNumber), TRUE);
        TrackHint(pSeq, nullptr, nNumber);
    }
}

BOOL CUndoRecording::Undo()
{
    if (m_bUndone)
        return FALSE;
    CSeq* pSeq = m_pDoc->GetSeq();
    CPauseEngine guard(pSeq);
    // Made once and kept for later undos, also when this undo fails further on.
    if (!m_pParkSeq) {
        m_pParkSeq = CSeq::Create(pSeq);
        if (!m_pParkSeq)
            return FALSE;
    }
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(m_pDoc->GetCommandSelection());
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        CStream* pStream = m_streams.GetAt(i);
        CTrack* pTrack = pStream->GetTrack();
        const int nNumber = pTrack->GetNumber();
        // Streams of one track share one copy: three takes on track 2 make a single parked track
        // 2, which the next undo finds again.
        CTrack* pPark = m_pParkSeq->GetTrack(nNumber);
        if (!pPark)
            pPark = CopyTrackShell(pTrack, m_pParkSeq);
        if (!pPark) {
            // Streams 0 to i - 1 are already parked and go back; stream i has not moved yet. A
            // failure at i = 2 returns streams 0 and 1.
            MoveBack(i);
            return FALSE;
        }
        // Deselected before the move, so the command selection does not hold on to a stream that
        // has left the song. Another kind of selection, or none, gives null from the cast and is
        // left alone.
        if (pSelection)
            pSelection->DeselectStream(pStream);
        Hint(pSeq, nullptr, CBaseDocument::kHintStreamRemoved, pStream);
        pStream->SetParentTrack(pPark, TRUE);
        TrackHint(pSeq, nullptr, nNumber);
    }
    m_bUndone = TRUE;
    return TRUE;
}

BOOL CUndoRecording::Redo()
{
    if (!m_bUndone || !m_pParkSeq)
        return FALSE;
    CSeq* pSeq = m_pDoc->GetSeq();
    // Every target first: a take is never brought back in part.
    for (int i = 0; i < m_streams.GetCount(); ++i)
        if (!pSeq->GetTrack(m_streams.GetAt(i)->GetTrack()->GetNumber()))
            return FALSE;
    CPauseEngine guard(pSeq);
    // MoveBack does not check its targets; the loop above has found a track for every stream.
    MoveBack(m_streams.GetCount());
    m_bUndone = FALSE;
    return TRUE;
}
