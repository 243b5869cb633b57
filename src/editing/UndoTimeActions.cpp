/*
 * Applies, undoes and redoes single changes to a song's tempo map and marker list. A new tempo
 * entry, and each exchange of a modified one, is made on a copy of the time server, which then
 * replaces the song's server in one step; undo and redo of an addition edit the current map in
 * place. Marker actions change the list directly and find their marker by value when its index no
 * longer fits. Each action moves from kCreated to kDone and then between kDone and kUndone, and
 * changes state only after the edit succeeded. The functions at the end perform an action and pass
 * it to the document's undo list.
 */
#include "editing/UndoTimeActions.h"

#include <optional>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/Selection.h"
#include "editing/UndoEventActions.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/TimeServer.h"

namespace {

constexpr UINT IDS_ADD_TEMPO = 16985;
constexpr UINT IDS_MODIFY_TEMPO = 16986;
constexpr UINT IDS_ADD_MARKER = 16882;
constexpr UINT IDS_DELETE_MARKER = 16988;
constexpr UINT IDS_MODIFY_MARKER = 16883;

// nObject travels to the views as a number. Added entries and markers send their tick; the other
// changes send -1.
void Notify(CSeq* pSeq, CView* pSender, int nHint, intptr_t nObject)
{
    if (CBaseDocument* pDoc = FindDocumentOfSeq(pSeq))
        pDoc->NotifyViews(pSender, nHint, CBaseDocument::NumberHint(nObject));
}

// Makes change on a copy of the song's time server, then gives the copy to the song and to its
// document's selection in one step. change(map, &firstTick) answers 0 to give up. *pReplaced
// keeps the previous server alive. 0, the song unchanged, on failure.
// The copy is made while the engine plays on; the song's tracks and streams are rebound in
// place, so the play thread is held for that (playback itself goes on).
template <class Change>
BOOL PublishTempoCopy(CSeq* pSeq, CWComPtr<ITimeServer>* pReplaced, Change change)
{
    ITimeServer* pOld = pSeq->GetTimeServer();
    // The new server comes with a reference that belongs to this function, so each path below
    // releases it once.
    ITimeServer* pNew = pOld ? NewTimeServerForSeq(pOld) : nullptr;
    if (!pNew)
        return FALSE;
    int nFirstTick = 0;
    // The change touches only the private copy, so giving up means no more than dropping that
    // copy.
    if (!change(*pNew->GetTempoMap(), &nFirstTick)) {
        pNew->Release();
        return FALSE;
    }
    CPauseRendering hold;
    // Takes its own reference before the replacement, as the song may let go of the old server
    // there. Handing it to *pReplaced keeps that server alive after this function returns.
    CWComPtr<ITimeServer> previous(pOld);
    pSeq->ReplaceTimeServer(pNew);
    // The song's current server shows whether the replacement was accepted. When it was not,
    // *pReplaced keeps its earlier value.
    const bool bPublished = pSeq->GetTimeServer() == pNew;
    pNew->Release();
    if (!bPublished)
        return FALSE;
    *pReplaced = previous;
    if (CBaseDocument* pDoc = FindDocumentOfSeq(pSeq))
        if (CSelection* pSelection = pDoc->GetCommandSelection())
            pSelection->SetTimeBase(pSeq->GetTimeServer());
    // Song data that depends on tempo is recalculated from the first changed tick, after song and
    // selection both have the new server.
    pSeq->OnTempoMapRecalc(nFirstTick);
    return TRUE;
}

// A marker's position is worked out in uticks and rounded to whole ticks, the unit the hint
// carries.
int MarkerTick(CSeq* pSeq, const CMarkerList::Marker& marker)
{
    return RoundUTicksToTicks(pSeq->GetMarkerList()->GetMarkerUTicks(marker));
}

// nIndex when the marker there equals marker, else where the list holds it; -1 when absent.
int LocateMarker(const CMarkerList& list, int nIndex, const CMarkerList::Marker& marker)
{
    if (nIndex >= 0 && nIndex < list.GetCount() && list.GetMarker(nIndex) == marker)
        return nIndex;
    return list.FindMarker(marker);
}

}  // namespace

// CAddTempo

CAddTempo::CAddTempo(CSeq* pSeq, const CTempoEntry& entry) : m_pSeq(pSeq), m_entry(entry)
{
}

CString CAddTempo::GetName()
{
    return CString(LoadResString(nullptr, IDS_ADD_TEMPO));
}

BOOL CAddTempo::Perform(CView* pSender)
{
    // Refused while the transport records, before the engine is paused or anything is copied.
    if (m_nState != kCreated || IsTransportRecording())
        return FALSE;
    CPauseEngine guard(m_pSeq);
    const BOOL bAdded = PublishTempoCopy(m_pSeq, &m_pReplaced, [this](CTempoMap& map, int* pTick) {
        // Finds out whether the addition will overwrite an entry, which Undo must know. With
        // entries at ticks 0 and 1920, adding at 1920 keeps the old entry for later; adding at
        // 2000 matches none, and Undo will simply remove the new one.
        const int nAt = map.IndexAtTick(m_entry.nTick);
        m_bReplacedEntry = map.GetEntry(nAt).nTick == m_entry.nTick;
        if (m_bReplacedEntry)
            m_replacedEntry = map.GetEntry(nAt);
        *pTick = m_entry.nTick;
        // No song is passed because this map is not yet the song's; PublishTempoCopy starts the
        // recalculation afterwards. m_nIndex receives the place of the entry for Undo.
        return map.AddTempo(nullptr, m_entry, &m_nIndex);
    });
    if (!bAdded)
        return FALSE;
    Notify(m_pSeq, pSender, CBaseDocument::kHintTempoMap, m_entry.nTick);
    m_nState = kDone;
    return TRUE;
}

// Edits the song's present map in place, so m_pSeq is passed along. Precondition: m_nIndex still
// names the entry that Perform or Redo added; only its range is checked here.
BOOL CAddTempo::Undo()
{
    CTempoMap* pMap = m_pSeq->GetTempoMap();
    if (m_nState != kDone || !pMap || m_nIndex < 0 || m_nIndex >= pMap->GetCount())
        return FALSE;
    {
        // The guard ends with this block, before the views are told.
        CPauseEngine guard(m_pSeq);
        // An entry the addition replaced comes back instead of leaving a gap.
        if (m_bReplacedEntry) {
            if (!pMap->SetEntry(m_nIndex, m_replacedEntry, m_pSeq))
                return FALSE;
        } else {
            pMap->RemoveTempo(m_pSeq, m_nIndex);
        }
    }
    Notify(m_pSeq, nullptr, CBaseDocument::kHintTempoMap, m_entry.nTick);
    m_nState = kUndone;
    return TRUE;
}

// m_nIndex is set afresh, while the entry kept by Perform stays, since redo overwrites the same
// one that undo put back.
BOOL CAddTempo::Redo()
{
    CTempoMap* pMap = m_pSeq->GetTempoMap();
    if (m_nState != kUndone || !pMap)
        return FALSE;
    {
        CPauseEngine guard(m_pSeq);
        if (!pMap->AddTempo(m_pSeq, m_entry, &m_nIndex))
            return FALSE;
    }
    Notify(m_pSeq, nullptr, CBaseDocument::kHintTempoMap, m_entry.nTick);
    m_nState = kDone;
    return TRUE;
}

// CModifyTempo

CModifyTempo::CModifyTempo(CSeq* pSeq, int nIndex, const CTempoEntry& entry)
    : m_pSeq(pSeq), m_nIndex(nIndex), m_newEntry(entry)
{
}

CString CModifyTempo::GetName()
{
    return CString(LoadResString(nullptr, IDS_MODIFY_TEMPO));
}

// Puts an entry at m_nIndex and hands back the one that was there. Perform, Undo and Redo are all
// this one exchange with the roles of m_oldEntry and m_newEntry turned round, so each step keeps
// what the map really held.
BOOL CModifyTempo::Exchange(CView* pSender, CTempoEntry* pTaken, const CTempoEntry& put)
{
    // Playing on the internal clock goes on: the engine turns to the new map at once.
    std::optional<CPauseEngine> guard;
    if (m_pSeq->GetClock() != CSeq::kClockInternal)
        guard.emplace(m_pSeq);
    // Filled inside the change but copied to *pTaken only after publication, so a failed exchange
    // leaves the action's own entries as they were.
    CTempoEntry taken;
    const BOOL bDone = PublishTempoCopy(m_pSeq, &m_pReplaced, [&](CTempoMap& map, int* pTick) {
        if (m_nIndex < 0 || m_nIndex >= map.GetCount())
            return FALSE;
        taken = map.GetEntry(m_nIndex);
        // Without a song SetEntry works on the copy alone, and the entries are then recalculated
        // explicitly from m_nIndex.
        if (!map.SetEntry(m_nIndex, put, nullptr))
            return FALSE;
        // Recalculation must start at the earlier of the two positions. Moving an entry from tick
        // 3840 to 1920 gives 1920, and so does moving it back, because the stretch between them
        // changes both times.
        map.Recalc(nullptr, m_nIndex);
        *pTick = put.nTick < taken.nTick ? put.nTick : taken.nTick;
        return TRUE;
    });
    if (!bDone)
        return FALSE;
    *pTaken = taken;
    // The map is fetched again because the song now has the published copy, not the map it had on
    // entry.
    m_pSeq->GetTempoMap()->NotifyLiveTempo(m_nIndex);
    Notify(m_pSeq, pSender, CBaseDocument::kHintTempoMap, -1);
    return TRUE;
}

BOOL CModifyTempo::Perform(CView* pSender)
{
    // The order of the tests matters: Exchange changes the song, so it runs last, once state and
    // transport allow it.
    if (m_nState != kCreated || IsTransportRecording() || !Exchange(pSender, &m_oldEntry, m_newEntry))
        return FALSE;
    m_nState = kDone;
    return TRUE;
}

BOOL CModifyTempo::Undo()
{
    if (m_nState != kDone || !Exchange(nullptr, &m_newEntry, m_oldEntry))
        return FALSE;
    m_nState = kUndone;
    return TRUE;
}

BOOL CModifyTempo::Redo()
{
    if (m_nState != kUndone || !Exchange(nullptr, &m_oldEntry, m_newEntry))
        return FALSE;
    m_nState = kDone;
    return TRUE;
}

// CAddMarker

CAddMarker::CAddMarker(CSeq* pSeq, const CMarkerList::Marker& marker)
    : m_pSeq(pSeq), m_marker(marker)
{
}

CString CAddMarker::GetName()
{
    return CString(LoadResString(nullptr, IDS_ADD_MARKER));
}

// The member hides the function of the same name above, hence the leading colons.
void CAddMarker::Notify(CView* pSender)
{
    if (m_bNotify)
        ::Notify(m_pSeq, pSender, CBaseDocument::kHintMarkers, MarkerTick(m_pSeq, m_marker));
}

// Shared by Perform and Redo. A refused marker leaves list and state as they were; otherwise the
// list is sorted before the views hear of it.
BOOL CAddMarker::Add(CView* pSender)
{
    CMarkerList* pList = m_pSeq->GetMarkerList();
    if (!pList->AddMarker(m_marker))
        return FALSE;
    pList->Sort();
    Notify(pSender);
    m_nState = kDone;
    return TRUE;
}

BOOL CAddMarker::Perform(CView* pSender)
{
    return m_nState == kCreated && Add(pSender);
}

BOOL CAddMarker::Undo()
{
    CMarkerList* pList = m_pSeq->GetMarkerList();
    // Searched by value, since sorting and other edits may have moved the marker from where it was
    // added. A marker no longer in the list makes the undo fail, and the state stays kDone.
    const int nIndex = pList->FindMarker(m_marker);
    if (m_nState != kDone || nIndex < 0 || !pList->RemoveMarker(nIndex))
        return FALSE;
    Notify(nullptr);
    m_nState = kUndone;
    return TRUE;
}

BOOL CAddMarker::Redo()
{
    return m_nState == kUndone && Add(nullptr);
}

// CRemoveMarker

CRemoveMarker::CRemoveMarker(CSeq* pSeq, int nIndex) : m_pSeq(pSeq), m_nIndex(nIndex)
{
    m_marker.nTimeKind = -1;
}

// Gives back an action that is already performed but in no undo list yet; the caller owns it. Null
// when the removal was refused.
CRemoveMarker* CRemoveMarker::Create(CSeq* pSeq, int nIndex, CView* pSender)
{
    auto* pAction = new CRemoveMarker(pSeq, nIndex);
    if (pAction->Perform(pSender))
        return pAction;
    delete pAction;
    return nullptr;
}

CString CRemoveMarker::GetName()
{
    return CString(LoadResString(nullptr, IDS_DELETE_MARKER));
}

BOOL CRemoveMarker::Perform(CView* pSender)
{
    CMarkerList* pList = m_pSeq->GetMarkerList();
    if (m_nState != kCreated || m_nIndex < 0 || m_nIndex >= pList->GetCount())
        return FALSE;
    // Copied before the removal, because afterwards this index names another marker or none.
    m_marker = pList->GetMarker(m_nIndex);
    if (!pList->RemoveMarker(m_nIndex))
        return FALSE;
    if (m_bNotify)
        Notify(m_pSeq, pSender, CBaseDocument::kHintMarkers, -1);
    m_nState = kDone;
    return TRUE;
}

BOOL CRemoveMarker::Undo()
{
    if (m_nState != kDone || !m_pSeq->GetMarkerList()->AddMarker(m_marker))
        return FALSE;
    if (m_bNotify)
        Notify(m_pSeq, nullptr, CBaseDocument::kHintMarkers, -1);
    m_nState = kUndone;
    return TRUE;
}

BOOL CRemoveMarker::Redo()
{
    CMarkerList* pList = m_pSeq->GetMarkerList();
    // The restored marker need not be at its old index. If it was removed at 2 and now stands at
    // 4, the search finds 4, and m_nIndex takes that value once the removal has succeeded.
    const int nIndex = LocateMarker(*pList, m_nIndex, m_marker);
    if (m_nState != kUndone || nIndex < 0 || !pList->RemoveMarker(nIndex))
        return FALSE;
    m_nIndex = nIndex;
    if (m_bNotify)
        Notify(m_pSeq, nullptr, CBaseDocument::kHintMarkers, -1);
    m_nState = kDone;
    return TRUE;
}

// CModifyMarker

CModifyMarker::CModifyMarker(CSeq* pSeq, int nIndex, const CMarkerList::Marker& marker)
    : m_pSeq(pSeq), m_newMarker(marker), m_nIndex(nIndex)
{
    m_oldMarker.nTimeKind = -1;
}

CModifyMarker* CModifyMarker::Create(CSeq* pSeq, int nIndex, const CMarkerList::Marker& marker,
                                     CView* pSender)
{
    auto* pAction = new CModifyMarker(pSeq, nIndex, marker);
    if (pAction->Perform(pSender))
        return pAction;
    delete pAction;
    return nullptr;
}

CString CModifyMarker::GetName()
{
    return CString(LoadResString(nullptr, IDS_MODIFY_MARKER));
}

BOOL CModifyMarker::Perform(CView* pSender)
{
    CMarkerList* pList = m_pSeq->GetMarkerList();
    if (m_nState != kCreated || m_nIndex < 0 || m_nIndex >= pList->GetCount())
        return FALSE;
    // The old marker is kept before it is overwritten: Undo puts it back, and Redo looks for it by
    // value.
    m_oldMarker = pList->GetMarker(m_nIndex);
    pList->SetMarker(m_nIndex, m_newMarker, TRUE);
    if (m_bNotify)
        Notify(m_pSeq, pSender, CBaseDocument::kHintMarkers, -1);
    m_nState = kDone;
    return TRUE;
}

// Replaces find, wherever the list holds it now, by put. Undo looks for the new marker and puts
// the old one, Redo the reverse. When find is gone, nothing changes and the caller keeps its
// state.
BOOL CModifyMarker::Exchange(const CMarkerList::Marker& find, const CMarkerList::Marker& put)
{
    CMarkerList* pList = m_pSeq->GetMarkerList();
    // m_nIndex is only a first guess and is not updated here. It also decides between equal
    // markers: the one at that index is preferred to the first the search would give.
    const int nIndex = LocateMarker(*pList, m_nIndex, find);
    if (nIndex < 0)
        return FALSE;
    pList->SetMarker(nIndex, put, TRUE);
    if (m_bNotify)
        Notify(m_pSeq, nullptr, CBaseDocument::kHintMarkers, -1);
    return TRUE;
}

BOOL CModifyMarker::Undo()
{
    if (m_nState != kDone || !Exchange(m_newMarker, m_oldMarker))
        return FALSE;
    m_nState = kUndone;
    return TRUE;
}

BOOL CModifyMarker::Redo()
{
    if (m_nState != kUndone || !Exchange(m_oldMarker, m_newMarker))
        return FALSE;
    m_nState = kDone;
    return TRUE;
}

// The Undoable functions

namespace {

// Takes over a new action. A refused one is deleted here, having changed nothing to undo; a
// performed one goes on to AddPerformedAction, whose answer is the result. The type is a parameter
// so that each action's own Perform is called.
template <class Action>
BOOL PerformAndAdd(CSeq* pSeq, Action* pAction, CView* pSender)
{
    if (!pAction->Perform(pSender)) {
        delete pAction;
        return FALSE;
    }
    return AddPerformedAction(FindDocumentOfSeq(pSeq), pAction);
}

}  // namespace

BOOL UndoableAddTempo(CSeq* pSeq, const CTempoEntry& entry, CView* pSender)
{
    return PerformAndAdd(pSeq, new CAddTempo(pSeq, entry), pSender);
}

BOOL UndoableModifyTempo(CSeq* pSeq, int nIndex, const CTempoEntry& entry, CView* pSender)
{
    return PerformAndAdd(pSeq, new CModifyTempo(pSeq, nIndex, entry), pSender);
}

BOOL UndoableAddMarker(CSeq* pSeq, const CMarkerList::Marker& marker, CView* pSender)
{
    return PerformAndAdd(pSeq, new CAddMarker(pSeq, marker), pSender);
}

BOOL UndoableRemoveMarker(CSeq* pSeq, int nIndex, CView* pSender)
{
    return PerformAndAdd(pSeq, new CRemoveMarker(pSeq, nIndex), pSender);
}

BOOL UndoableModifyMarker(CSeq* pSeq, int nIndex, const CMarkerList::Marker& marker,
                          CView* pSender)
{
    return PerformAndAdd(pSeq, new CModifyMarker(pSeq, nIndex, marker), pSender);
}
