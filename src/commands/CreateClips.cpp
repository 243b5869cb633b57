/*
 * Moves the selected events of each track into one new stream per track, in two passes over the
 * working selection. The stream pass gives each visited stream events of its own; the event pass
 * then takes events out of their sources, cut to the range, and appends them to the track's new
 * stream. Only after both passes are emptied sources deleted and the new streams sorted, measured
 * and selected.
 */
#include "commands/CreateClips.h"

#include <algorithm>

#include "commands/SharedHelpers.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoData.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "model/Track.h"

BOOL CCmdCreateClips::Prepare(CSelection* pSelection, CDuperSwapper*)
{
    m_pSelection = pSelection;
    return TRUE;
}

BOOL CCmdCreateClips::DoIt(CSelection* pWorking)
{
    pWorking->GetFrom(m_from);
    pWorking->GetThru(m_thru);
    m_bSplit = false;
    m_newStreams.RemoveAll();
    m_sources.clear();
    // Events leaving a clip must not leave the clips linked with it.
    if (!pWorking->ForEachStream(this, FALSE, 0) || !pWorking->ForEachEvent(this, FALSE, FALSE, 0))
        return FALSE;
    for (CStream* pSource : m_sources) {
        if (pSource->GetEventCount() == 0)
            DeleteStreamForUndo(this, pSource);
        else if (m_bSplit && pSource->GetAudioEventCount() > 0)
            pSource->SortEvents();
    }
    m_sources.clear();
    // The new clips become the selection.
    auto* pSelected = m_pSelection ? dynamic_cast<CTrkEvtSelection*>(GetUndoData()->GetClone(m_pSelection)) : nullptr;
    if (pSelected)
        pSelected->Clear();
    for (int i = 0; i < m_newStreams.GetCount(); ++i) {
        int nTrack = 0;
        CStream* pNew = nullptr;
        m_newStreams.GetEntryAt(i, nTrack, pNew);
        // Events arrive source by source, so a clip fed by two overlapping streams is out of time
        // order until here.
        pNew->SortEvents();
        CXTime end;
        pNew->GetEventsEndTime(end, FALSE);
        // The length counts from the clip's start: an end at 2880 and a start at 960 give 1920.
        pNew->SetLength(CXTime::Subtract(end, pNew->GetClipStart()));
        if (pSelected && !pSelected->SelectWholeStream(pNew))
            return FALSE;
    }
    return TRUE;
}

int CCmdCreateClips::Visit(CSelection*, CStream* pStream, int nIndex)
{
    const int nTrack = pStream->GetTrack()->GetNumber();
    CStream* pNew = nullptr;
    if (!m_newStreams.Lookup(nTrack, &pNew)) {
        pNew = CStream::Create(pStream->GetTrack(), 0, TRUE);
        if (!pNew || !m_newStreams.SetAt(nTrack, pNew))
            return kVisitStop;
        AddCreatedStream(pNew);
    }
    // A source is listed once, however many events it gives, so it is deleted at most once.
    if (std::find(m_sources.begin(), m_sources.end(), pStream) == m_sources.end())
        m_sources.push_back(pStream);
    // Read before the event is taken, because afterwards nIndex may name another event.
    CEvent event;
    pStream->GetEventAbs(event, nIndex);
    if (IsAudioOrTimedShape(event))
        m_bSplit = true;
    CEvent moved;
    const int nAnswer = TakeEventInRange(pStream, nIndex, m_from, m_thru, &moved);
    if (nAnswer == kVisitStop || !pNew->InsertEventAt(pNew->GetEventCount(), moved))
        return kVisitStop;
    return nAnswer;
}

int CCmdCreateClips::Visit(CSelection*, CStream* pStream)
{
    return pStream->MakeEventsUnique() ? kVisitNext : kVisitStop;
}
