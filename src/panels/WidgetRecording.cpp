/*
 * Turns widget movements into track events, either as takes gathered during playback or as a
 * snapshot of current values. BeginTake opens a take, RecordEvent adds events to the newest one
 * while the panel's take is open, and EndTake closes its span. FinishRecording then hands the
 * whole list to the host and empties it. Commit writes a take list into a sequence by clearing old
 * matching events before inserting the new ones. Both commands duplicate the streams in Prepare,
 * so DoIt may change them afterwards.
 */
#include "panels/WidgetRecording.h"

#include <algorithm>
#include <set>
#include <utility>

#include "editing/Selection.h"
#include "editing/UndoData.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "panels/Action.h"
#include "panels/Cluster.h"
#include "panels/Panel.h"
#include "panels/PanelorixHost.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"
#include "platform/resources/Resources.h"

namespace {

constexpr UINT IDS_RECORDING = 17198;

// The position is rounded to whole ticks so that it can be compared with a take's span, which is
// kept in ticks.
int TickOf(CStream* pStream, int nIndex)
{
    LONGLONG nUTicks = 0;
    pStream->GetEventAbsUTicks(nIndex, &nUTicks);
    return RoundUTicksToTicks(nUTicks);
}

// The first stream of the track whose clip window covers the tick; a new one (entered in the
// command's undo data) when none does. Null when the track has no streams at all.
CStream* StreamCovering(CTrack* pTrack, int nTicks, CCommand* pCommand)
{
    // A track without streams is not given one here. Commit takes the null as failure, while
    // RecordValue returns before calling.
    if (pTrack->GetStreamArray().GetCount() == 0)
        return nullptr;
    CWArray<CStream*> streams;
    if (pTrack->FindStreamsAt(CXTime(pTrack->GetTimeBase(), nTicks), streams, 1, -1))
        return streams.GetAt(0);
    CStream* pStream = CStream::Create(pTrack, 0, TRUE);
    if (!pStream)
        return nullptr;
    // The start is set before the sort, so the sort sees the stream at its final time.
    pStream->SetOwnStart(CXTime(pTrack->GetTimeBase(), nTicks));
    pTrack->SortStreams();
    // Without a command the stream is still created, but no undo entry is made for it.
    if (pCommand)
        pCommand->AddCreatedStream(pStream);
    return pStream;
}

// Deletes the events of every stream of the track that the action sends, between nFrom and
// nTo inclusive, in runs of consecutive events.
BOOL DeleteMatching(CTrack* pTrack, CAction* pAction, int nFrom, int nTo)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s) {
        CStream* pStream = streams.GetAt(s);
        int nRunEnd = -1;   // one past the run's last event, -1 without a run
        // Going backward keeps the indexes still to be visited valid after a removal. The extra
        // pass at -1 has no event and closes a run that reaches index 0. With five events of which
        // 1, 2 and 4 match, index 3 triggers RemoveEvents(4, 1) and index 0 triggers
        // RemoveEvents(1, 2).
        for (int i = pStream->GetEventCount() - 1; i >= -1; --i) {
            bool bMatch = false;
            if (i >= 0) {
                const int nTicks = TickOf(pStream, i);
                const CEvent* pEvent = pStream->GetChild(i);
                bMatch = nTicks >= nFrom && nTicks <= nTo && pEvent && pAction->Matches(*pEvent, -1);
            }
            if (bMatch && nRunEnd < 0)
                nRunEnd = i + 1;
            if (!bMatch && nRunEnd >= 0) {
                // A failure stops at once; runs removed before it are not put back here.
                if (!pStream->RemoveEvents(i + 1, nRunEnd - (i + 1)))
                    return FALSE;
                nRunEnd = -1;
            }
        }
    }
    return TRUE;
}

}   // namespace

// --- takes --------------------------------------------------------------------------------

CWidgetTakes::CWidgetTakes() = default;
CWidgetTakes::~CWidgetTakes() = default;

// Both ends start at nNow, so a take whose end is not set later covers one tick. The reference
// survives further calls, because the list holds pointers and growing it does not move the takes.
CWidgetTake& CWidgetTakes::Open(int nNow)
{
    auto pTake = std::make_unique<CWidgetTake>();
    pTake->nFrom = pTake->nTo = nNow;
    m_takes.push_back(std::move(pTake));
    return *m_takes.back();
}

// EndTake and Commit call through the raw action pointers in the nodes, so nodes of a destroyed
// action must go first. A take left without nodes stays in the list, and IsEmpty still counts it.
void CWidgetTakes::ForgetAction(const CAction* pAction)
{
    for (auto& pTake : m_takes)
        std::erase_if(pTake->nodes, [pAction](const CTakeNode& node) { return node.pAction == pAction; });
}

// Each take goes through three passes in a fixed order: separate shared events, clear the span,
// insert. A failure returns at once and leaves what was already written, so undoing it is up to
// the caller.
BOOL CWidgetTakes::Commit(CSeq* pSeq, CCommand* pCommand)
{
    for (int t = 0; t < GetCount(); ++t) {
        CWidgetTake& take = GetAt(t);
        // Clips shared with other streams keep their events: the recorded stream gets its own.
        for (const CTakeNode& node : take.nodes) {
            // A track that is missing or has no streams is only skipped in this pass; the later
            // passes report it.
            CTrack* pTrack = pSeq->GetTrack(node.nTrack);
            if (!pTrack || pTrack->GetStreamArray().GetCount() == 0)
                continue;
            CWArray<CStream*> streams;
            if (pTrack->FindStreamsAt(CXTime(pTrack->GetTimeBase(), node.pEvent->GetTickTime()),
                                      streams, 1, -1) &&
                !streams.GetAt(0)->MakeEventsUnique())
                return FALSE;
        }
        // Each pair of action and track is cleared once per take, and all clearing is done before
        // the first insertion. Clearing during insertion would delete events of this same take.
        std::set<std::pair<CAction*, int>> cleared;
        for (const CTakeNode& node : take.nodes) {
            CTrack* pTrack = pSeq->GetTrack(node.nTrack);
            if (!pTrack)
                return FALSE;
            if (cleared.insert({node.pAction, node.nTrack}).second &&
                !DeleteMatching(pTrack, node.pAction, take.nFrom, take.nTo))
                return FALSE;
        }
        CStream* pStream = nullptr;
        int nIndex = 0;
        for (size_t i = 0; i < take.nodes.size(); ++i) {
            const CTakeNode& node = take.nodes[i];
            const int nTicks = node.pEvent->GetTickTime();
            const CTakeNode* pPrevious = i > 0 ? &take.nodes[i - 1] : nullptr;
            // The position is looked up again only when the track or tick differs from the
            // previous node. For one track with ticks 480, 480 and 960, the first event goes to
            // the index found, the second right behind it, and the third gets a new search. Events
            // at one tick thus keep their sending order.
            if (!pPrevious || pPrevious->nTrack != node.nTrack ||
                pPrevious->pEvent->GetTickTime() != nTicks) {
                CTrack* pTrack = pSeq->GetTrack(node.nTrack);
                pStream = pTrack ? StreamCovering(pTrack, nTicks, pCommand) : nullptr;
                if (!pStream)
                    return FALSE;
                nIndex = pStream->FindEventAtTick(nTicks, FALSE);
            }
            if (!pStream->InsertEventAt(nIndex, *node.pEvent))
                return FALSE;
            ++nIndex;
        }
    }
    return TRUE;
}

// --- the commands -------------------------------------------------------------------------

BOOL DuplicateAllTrackStreams(CSeq* pSeq, CDuperSwapper* pUndoData)
{
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        if (streams.GetCount() == 0) {
            CTrack* pCopy = nullptr;
            // The track has no stream to duplicate, so the track itself is copied; the returned
            // pointer is not needed here.
            if (!pUndoData->DuplicateTrack(pTrack->GetNumber(), &pCopy))
                return FALSE;
            continue;
        }
        // Collected first: duplicating links may add streams to lists.
        std::vector<CStream*> originals;
        for (int j = 0; j < streams.GetCount(); ++j)
            originals.push_back(streams.GetAt(j));
        for (CStream* pStream : originals) {
            CStream* pCopy = nullptr;
            if (!pUndoData->DuplicateLinkedStreams(pStream, &pCopy))
                return FALSE;
        }
    }
    return TRUE;
}

CString CCmdWidgetRecord::GetName()
{
    return LoadResString(nullptr, IDS_RECORDING);
}

BOOL CCmdWidgetRecord::Prepare(CSelection* pSelection, CDuperSwapper* pUndoData)
{
    return DuplicateAllTrackStreams(pSelection->GetSeq(), pUndoData);
}

BOOL CCmdWidgetRecord::DoIt(CSelection* pWorking)
{
    return m_takes.Commit(pWorking->GetSeq(), this);
}

BOOL CCmdWidgetSnapShot::Prepare(CSelection* pSelection, CDuperSwapper* pUndoData)
{
    return DuplicateAllTrackStreams(pSelection->GetSeq(), pUndoData);
}

BOOL CCmdWidgetSnapShot::DoIt(CSelection* pWorking)
{
    // The values go into the working selection's sequence, not the panel's own. Without a panel
    // nothing is written, yet the command succeeds.
    if (m_pPanel)
        m_pPanel->Snapshot(pWorking->GetSeq(), this);
    return TRUE;
}

// --- the panel's side ---------------------------------------------------------------------

int CPanel::BeginTake()
{
    // A press is refused while another take is open, so takes of one panel are never nested, and
    // also while the host itself is recording.
    if (!m_pHost || !m_nRecordMode || !m_pHost->IsPlaying() || m_pHost->IsRecording() ||
        m_bTakeOpen)
        return 0;
    m_pTakes->Open(m_pSeq ? m_pSeq->GetNowTicks() : 0);
    m_bTakeOpen = TRUE;
    m_pHost->SetPanelRecording(1);
    return 1;
}

int CPanel::EndTake()
{
    if (!m_bTakeOpen)
        return 0;
    if (CWidgetTake* pTake = m_pTakes->GetNewest()) {
        // Without a sequence the take keeps its one-tick span.
        pTake->nTo = m_pSeq ? m_pSeq->GetNowTicks() : pTake->nFrom;
        // This balances the call with 1 that RecordEvent made for each node: an action that sent
        // three events is notified three times.
        for (const CTakeNode& node : pTake->nodes)
            node.pAction->NotifyLiveControl(m_pSeq ? m_pSeq->GetTrack(node.nTrack) : nullptr, 0);
    }
    m_bTakeOpen = FALSE;
    if (m_pHost)
        m_pHost->SetPanelRecording(0);
    return 1;
}

void CPanel::FinishRecording()
{
    // A take still open gets its end tick before the host sees the list.
    EndTake();
    if (!m_pTakes->IsEmpty() && m_pHost)
        m_pHost->RecordTakes(*m_pTakes);
    // The list is emptied as soon as RecordTakes returns, so nothing may refer to the takes after
    // that.
    m_pTakes->Clear();
}

void CPanel::ForgetTakeAction(CAction* pAction)
{
    m_pTakes->ForgetAction(pAction);
}

int CPanel::Snapshot(CSeq* pSeq, CCommand* pCommand)
{
    if (m_root && pSeq)
        m_root->RecordValue(pSeq, pSeq->GetNowTicks(), pCommand);
    return 1;
}

// --- the widget's side --------------------------------------------------------------------

int CWidget::RecordEvent(CAction* pAction, int nTrack, std::unique_ptr<CEvent>& pEvent)
{
    // On a return of 0 the caller's pointer still owns the event; on 1 the event has moved into
    // the take.
    CPanel* pPanel = GetPanel();
    if (!pPanel || !pPanel->IsTakeOpen() || !pEvent)
        return 0;
    CWidgetTake* pTake = pPanel->GetTakes().GetNewest();
    if (!pTake)
        return 0;
    pTake->nodes.push_back({pAction, nTrack, std::move(pEvent)});
    pAction->NotifyLiveControl(pPanel->GetSeq() ? pPanel->GetSeq()->GetTrack(nTrack) : nullptr, 1);
    return 1;
}

void CWidget::RecordValue(CSeq* pSeq, int nTime, CCommand* pCommand)
{
    CAction& action1 = GetAction1();
    const int nKind = action1.GetActionKind();
    CTrack* pTrack = GetTrackIndex() >= 0 ? pSeq->GetTrack(GetTrackIndex()) : nullptr;
    if (!IsEffectivelyVisible() || !GetControl() || !GetControl()->IsEnabled() || nKind <= 0 ||
        nKind >= 256 || !pTrack)
        return;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    // Matching events at this very tick go first, so a repeated snapshot replaces the earlier
    // value.
    if (!DeleteMatching(pTrack, &action1, nTime, nTime))
        return;
    if (nTime == 0 && nKind == kActionController && action1.GetData1Node()) {
        const int nController = action1.GetData1Node()->GetValue();
        if (nController == 7 || nController == 10) {
            // At the song's start the track's own volume and pan stand for the controller.
            const int v = std::max(std::min(GetValue(), 127), -1);
            // The value is limited to -1 through 127, so 200 becomes 127 and sets the volume to
            // 1.0, while pan takes the integer itself. This branch comes before the test for
            // streams, so it also serves a track that has none.
            if (nController == 7)
                pTrack->GetProps().SetVolume(v / 127.0);
            else
                pTrack->SetPanMidi(v);
            return;
        }
    }
    if (streams.GetCount() == 0)
        return;
    CStream* pStream = StreamCovering(pTrack, nTime, pCommand);
    if (!pStream)
        return;
    int nIndex = pStream->FindEventAtTick(nTime, FALSE);
    CAction& current = GetCurrentAction();
    int nContinuation = 0;
    // In this loop continue jumps to the condition, so a step that builds no event still goes on
    // while nContinuation is positive. The index advances only after a successful insertion, which
    // keeps the built events in order.
    do {
        CEvent event;
        if (!current.BuildEvent(event, nContinuation))
            continue;
        event.SetTimeFromTickValue(nTime);
        if (pStream->InsertEventAt(nIndex, event))
            ++nIndex;
    } while (nContinuation > 0);
}
