/*
 * Joins audio events track by track in two walks. The track walk gathers the qualifying events,
 * puts them on a temporary engine track, renders that into a single event and swaps it for the old
 * ones; clips left without events are merely noted in m_emptied. The stream walk then sorts the
 * clips that stay and deletes the noted ones, so it must come second. Rendering comes before the
 * first removal, so a cancelled question or an engine failure leaves that track's events in place.
 */
#include "commands/AudJoinEvents.h"

#include <algorithm>
#include <set>

#include "commands/CommandOptions.h"
#include "commands/SharedHelpers.h"
#include "editing/Selection.h"
#include "model/Clip.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudTrack.h"

namespace {

// How many separate stretches the spans make: overlapping spans run together, spans that only
// touch stay apart.
std::size_t CountStretches(std::vector<std::pair<LONG, LONG>> spans)
{
    std::sort(spans.begin(), spans.end());
    std::size_t nStretches = 0;
    LONG nReach = 0;
    // Spans 0..100, 50..150 and 150..200 make two stretches; fewer stretches than spans therefore
    // means that some spans overlap.
    for (const auto& [nStart, nEnd] : spans) {
        if (nStretches == 0 || nStart >= nReach) {
            ++nStretches;
            nReach = nEnd;
        } else {
            nReach = std::max(nReach, nEnd);
        }
    }
    return nStretches;
}

}   // namespace

BOOL CCmdAudJoinEvents::DoIt(CSelection* pWorking)
{
    // Nothing of an earlier run may carry over: the overlap question is asked anew in each run.
    m_bAsked = false;
    m_emptied.clear();
    return pWorking->ForEachTrack(this) && pWorking->ForEachStream(this, FALSE, 0);
}

std::vector<CCmdAudJoinEvents::CJoined> CCmdAudJoinEvents::Gather(CSelection* pSelection, CTrack* pTrack) const
{
    std::vector<CJoined> joined;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s) {
        CStream* pStream = streams.GetAt(s);
        for (int i = 0; i < pStream->GetEventCount(); ++i) {
            LONG nStart = 0;
            LONG nEnd = 0;
            const CEvent* pEvent = pStream->GetEventTickSpan(i, &nStart, &nEnd);
            if (pEvent->GetKind() == CEvent::Audio && nStart >= m_nFromSample && nEnd <= m_nThruSample
                && pSelection->IsEventSelectedInRange(pStream, i, nullptr, nullptr))
                joined.push_back({pStream, i, nStart, nEnd});
        }
    }
    return joined;
}

int CCmdAudJoinEvents::Visit(CSelection* pSelection, CTrack* pTrack)
{
    const std::vector<CJoined> joined = Gather(pSelection, pTrack);
    if (joined.size() < 2)
        return kVisitNext;
    // Events of several clips: each clip gets events of its own before any is read, so that
    // clips sharing their events with others outside the join keep theirs.
    std::set<CStream*> streams;
    for (const CJoined& j : joined)
        streams.insert(j.pStream);
    if (streams.size() > 1)
        for (CStream* pStream : streams)
            if (!pStream->MakeEventsUnique())
                return kVisitStop;

    CAudTrack track;
    track.SetOutputChannel(0);
    // On equal starts the first one gathered stays the earliest.
    const CJoined* pEarliest = &joined.front();
    for (const CJoined& j : joined) {
        IClip* pClip = j.pStream->GetClip();        // the track holds a reference of its own
        track.Add(j.nStart, j.pStream->GetChild(j.nIndex)->GetAudEvent(), pClip, nullptr, 1);
        if (pClip)
            pClip->Release();
        if (j.nStart < pEarliest->nStart)
            pEarliest = &j;
    }
    // Concatenate takes event 0 as the first in time and works forward from it.
    track.Sort();
    CEvent copy;
    pEarliest->pStream->GetEventAbs(copy, pEarliest->nIndex);
    CAudEvent* pJoined = CAudEvent::CreateClone(copy.GetAudEvent());
    if (!pJoined) {
        track.RemoveAll();
        return kVisitStop;
    }
    // Render fills this event from nothing, so the cloned audio goes first.
    pJoined->DeleteAll();
    const BOOL bRendered = Render(pSelection, joined, track, pJoined);
    track.RemoveAll();
    if (bRendered)
        copy.GetAudEvent()->copyData(pJoined);
    CAudEvent::Destroy(pJoined);
    if (!bRendered)
        return kVisitStop;

    // The joined events go, the earliest one's clip takes the joined event: in the old event's
    // place when it was that clip's only event, else first when the old one was first, else
    // last (the stream walk sorts it).
    CStream* pHome = pEarliest->pStream;
    const int nHomeIndex = pEarliest->nIndex;
    const bool bOnlyEvent = pHome->GetEventCount() == 1;
    // Backwards, because removing an event shifts the indexes after it in its stream; joined holds
    // them in ascending order for each stream.
    for (auto it = joined.rbegin(); it != joined.rend(); ++it)
        if (!(bOnlyEvent && it->pStream == pHome) && !it->pStream->RemoveEvents(it->nIndex, 1))
            return kVisitStop;
    if (bOnlyEvent) {
        // The copy goes in ahead of the old event before that one is removed, so the clip is at no
        // point empty.
        if (!pHome->InsertEventAt(0, copy) || !pHome->RemoveEvents(1, 1))
            return kVisitStop;
    } else if (!pHome->InsertEventAt(nHomeIndex == 0 ? 0 : pHome->GetEventCount(), copy)) {
        return kVisitStop;
    }
    // The home clip has received the joined event by now, so it is not among the emptied ones.
    for (CStream* pStream : streams)
        if (pStream->GetEventCount() == 0)
            m_emptied.insert(pStream);
    return kVisitNext;
}

BOOL CCmdAudJoinEvents::Render(CSelection* pSelection, const std::vector<CJoined>& joined, const CAudTrack& track,
                               CAudEvent* pInto)
{
    LONG nStart = joined.front().nStart;
    LONG nEnd = joined.front().nEnd;
    std::vector<std::pair<LONG, LONG>> spans;
    bool bSameGain = true;
    const int nGain = joined.front().pStream->GetChild(joined.front().nIndex)->GetVelocity();
    for (const CJoined& j : joined) {
        nStart = std::min(nStart, j.nStart);
        nEnd = std::max(nEnd, j.nEnd);
        spans.emplace_back(j.nStart, j.nEnd);
        bSameGain = bSameGain && j.pStream->GetChild(j.nIndex)->GetVelocity() == nGain;
    }
    if (CountStretches(spans) < joined.size()) {
        if (!m_bAsked) {
            if (!AskCommandOptions(this, pSelection))
                return FALSE;
            // Set only after OK; the answer in m_bMixOverlaps then serves the later tracks of the
            // run without another question.
            m_bAsked = true;
        }
        return track.Mixdown(pInto, nStart, nEnd, m_bMixOverlaps ? CAudTrack::kMixdownMix : CAudTrack::kMixdownOneAtATime);
    }
    bool bSameChannels = true;
    for (int i = 1; i < track.GetEventCount(); ++i)
        bSameChannels = bSameChannels && track.GetEvent(i)->GetInterleave() == track.GetEvent(0)->GetInterleave();
    // Without overlaps, equal gains and channel counts let the audio be pasted piece by piece; any
    // difference goes through the mixdown below.
    if (bSameGain && bSameChannels)
        return Concatenate(track, nStart, nEnd, pInto);
    return track.Mixdown(pInto, nStart, nEnd, CAudTrack::kMixdownMix);
}

BOOL CCmdAudJoinEvents::Concatenate(const CAudTrack& track, LONG nStart, LONG nEnd, CAudEvent* pInto) const
{
    // The events carry no start offset or anchor of their own here: they sound from where they
    // are placed.
    const LONGLONG nBase = track.GetEventSample(0);
    const int nChannels = track.GetEvent(0)->GetInterleave();
    for (int i = 0; i < track.GetEventCount(); ++i) {
        const LONGLONG nAt = track.GetEventSample(i) - nBase;
        const LONGLONG nHave = pInto->GetDuration();
        // With events at 0..100 and 300..400, the second finds 100 samples where it needs 300, so
        // 200 of silence go in before it is pasted at 300.
        if (nHave < nAt && !pInto->InsertSilence(nHave, nAt - nHave, nChannels, m_nSampleRate))
            return FALSE;
        if (!pInto->Paste(nAt, track.GetEvent(i)))
            return FALSE;
    }
    if (nBase < nStart)
        pInto->Delete(0, nStart - nBase);
    // For a span of 100..500 with 420 samples pasted, the last 20 go, from position 400 on.
    const LONGLONG nLength = static_cast<LONGLONG>(nEnd) - nStart;
    if (pInto->GetDuration() > nLength)
        pInto->Delete(nLength, pInto->GetDuration() - nLength);
    return TRUE;
}

int CCmdAudJoinEvents::Visit(CSelection*, CStream* pStream)
{
    if (!m_emptied.count(pStream)) {
        pStream->SortEvents();
        return kVisitNext;
    }
    // The pointer leaves the set before its stream is deleted; kVisitRemoved tells the walk that
    // the stream it stood on is gone.
    m_emptied.erase(pStream);
    DeleteStreamForUndo(this, pStream);
    return kVisitRemoved;
}
