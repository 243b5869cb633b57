/*
 * Scales the selected events about the selection's start, in two stream passes with an event walk
 * between them. The first pass records each clip's length and its part inside the selection before
 * any event changes. The event walk rewrites events in place but sets envelope nodes aside, to be
 * scaled when it has ended, and the second pass sets the clip lengths from the recorded numbers.
 * m_nPass tells the stream visitor which pass is running, and the maps keyed by stream carry
 * results from one step to the next.
 */
#include "commands/Length.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "audio/AudEventSniffer.h"
#include "audio/AudioEventStretch.h"
#include "audio/AudioProgress.h"
#include "commands/CommandOptions.h"
#include "editing/ScriptLink.h"
#include "editing/Selection.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"

namespace {

constexpr int kEveryStream = 0;

// Converts a copy, so that two times can be subtracted in one form while the caller's time keeps
// its own.
CXTime InFormOf(const CXTime& time, const CXTime& model)
{
    CXTime converted(time);
    if (model.IsTickForm())
        converted.ConvertToMusical();
    else
        converted.ConvertToAbsolute();
    return converted;
}

} // namespace

int ScaleTickDuration(int nTicks, int nPercent)
{
    // The product is taken in 64 bits, since two large ints overflow 32.
    const LONGLONG nProduct = static_cast<LONGLONG>(nTicks) * nPercent;
    // Integer division drops the fraction toward zero, so the half takes the product's sign: 5
    // ticks at 50 percent give (250 + 50) / 100 = 3, and -5 give -3.
    const LONGLONG nHalf = nProduct >= 0 ? 50 : -50;
    return static_cast<int>(std::clamp<LONGLONG>((nProduct + nHalf) / 100, INT_MIN, INT_MAX));
}

BOOL CCmdLength::RunWithOptions(CSelection* pSelection)
{
    return AskCommandOptions(this, pSelection) && Execute(pSelection);
}

CZelValue CCmdLength::RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope)
{
    if (nWords == 4) {
        // The short form carries no stretch value, so the option is set here instead of keeping
        // what it held before.
        m_options.stretchAudio.Set(FALSE);
        ReadZelArguments(nWords, ppWords, pScope,
                         {&m_options.percentage, &m_options.startTimes, &m_options.durations});
    } else {
        ReadZelArguments(nWords, ppWords, pScope, {&m_options.percentage, &m_options.startTimes,
                                                   &m_options.durations, &m_options.stretchAudio});
    }
    Execute(pSelection);
    return ScriptDefaultResult();
}

BOOL CCmdLength::DoIt(CSelection* pWorking)
{
    const BOOL bAudio = m_options.stretchAudio.Get() && CAudEventSniffer::HasAudio(pWorking, nullptr);
    std::optional<CNestedAudProgressScope> progress;
    if (bAudio) {
        // Held in an optional so that the scope, opened only for audio, lasts until DoIt returns.
        progress.emplace(pWorking, TRUE);
        if (!CAudEvent::BeginPolyStretch(pWorking->GetSeq()->GetAudDocument()))
            return FALSE;
    }
    pWorking->GetFrom(m_from);
    pWorking->GetThru(m_thru);
    m_nPass = 1;
    BOOL bDone = pWorking->ForEachStream(this, FALSE, kEveryStream) && pWorking->ForEachEvent(this, FALSE, FALSE, 0)
                 && ScaleEnvelopeNodes();
    m_nPass = 2;
    bDone = bDone && pWorking->ForEachStream(this, FALSE, kEveryStream);
    // Cleared after a failed run too, so that a later run finds no streams or indices of this one.
    m_lengths.clear();
    m_spans.clear();
    m_nodes.clear();
    if (bAudio)
        bDone = CAudEvent::EndPolyStretch() && bDone;
    return bDone;
}

CXTime CCmdLength::ScaledTime(const CXTime& time) const
{
    if (!time.IsAfter(m_from))
        return time;
    // With from at 960 and 50 percent, a time of 1920 becomes 960 + 480 = 1440. The factor is
    // positive, so a tick result before from can only have wrapped.
    CXTime scaled = CXTime::Add(m_from, CXTime::Subtract(time, m_from).Scale(Factor()));
    // Far past the selection a scaled time would wrap; it stops at the largest time instead.
    if (scaled.IsTickForm() && scaled.IsBefore(m_from))
        scaled.SetUTicks((1LL << 47) - 1);
    return scaled;
}

int CCmdLength::Visit(CSelection*, CStream* pStream)
{
    // Envelope streams keep their length; their nodes are scaled apart.
    if (pStream->GetKind() == CStream::kClassShape)
        return kVisitNext;
    if (m_nPass == 1) {
        // A stream met again keeps its first record.
        if (m_lengths.contains(pStream))
            return kVisitNext;
        const CXTime clipStart = pStream->GetClipStart();
        const CXTime clipEnd = pStream->GetClipEnd();
        // The clip's part inside the selection, in the form of the clip's window.
        const CXTime a = m_from.IsBefore(clipStart) ? clipStart : InFormOf(m_from, clipStart);
        const CXTime b = clipEnd.IsBefore(m_thru) ? clipEnd : InFormOf(m_thru, clipStart);
        m_lengths[pStream] = pStream->GetLength();
        // A clip from 0 to 3840 with a selection from 960 to 1920 has a span of 960.
        m_spans[pStream] = CXTime::Subtract(b, a);
        return kVisitNext;
    }
    pStream->SortEvents();
    const auto span = m_spans.find(pStream);
    const auto length = m_lengths.find(pStream);
    if (span == m_spans.end() || length == m_lengths.end())
        return kVisitNext;
    CXTime newLength = length->second;
    const bool bGrows = (pStream->GetKind() == CStream::kClassMidi && m_options.startTimes.Get())
                        || (pStream->GetKind() == CStream::kClassAudio && m_options.stretchAudio.Get());
    // Only the selected part scales: length 3840 with span 960 becomes 4800 at 200 percent and
    // 3360 at 50.
    if (bGrows)
        newLength.AddInPlace(CXTime(span->second).Scale(Factor() - 1.0));
    pStream->SetLength(newLength.IsNegative() ? CXTime(newLength).Scale(0.0) : newLength);
    return kVisitNext;
}

int CCmdLength::Visit(CSelection* pSelection, CStream* pStream, int nIndex)
{
    CEvent event;
    pStream->GetEventAbs(event, nIndex);
    const int nKind = event.GetKind();
    if (nKind == CEvent::Shape) {
        if (MovesEnvelopesOf(pStream))
            m_nodes[pStream].push_back(nIndex);
        return kVisitNext;
    }
    const CXTime scaled = ScaledTime(event.GetTime(pStream->GetTimeBase()));
    const bool bStretch = nKind == CEvent::Audio && m_options.durations.Get() && m_options.stretchAudio.Get();
    if (bStretch) {
        if (!StretchAudioEventInRange(pSelection, pStream, nIndex, Factor(), 0))
            return kVisitStop;
        // The stretch has already changed the stored event, so without start times nothing is left
        // to write.
        if (!m_options.startTimes.Get())
            return kVisitNext;
        // Read again, because writing back the copy taken before the stretch would undo it.
        pStream->GetEventAbs(event, nIndex);
    }
    if (m_options.startTimes.Get())
        event.SetTime(scaled);
    if (m_options.durations.Get() && (nKind == CEvent::Note || nKind == CEvent::Hairpin))
        event.SetDuration(ScaleTickDuration(event.GetDuration(), m_options.percentage.Get()));
    return pStream->SetEventAt(nIndex, event) ? kVisitNext : kVisitStop;
}

bool CCmdLength::MovesEnvelopesOf(CStream* pStream) const
{
    const CTrack* pTrack = pStream->GetTrack();
    // A stream without a track counts as not MIDI, so stretch audio decides for it.
    const bool bMidiTrack = pTrack && pTrack->IsMidiSide();
    return bMidiTrack ? m_options.startTimes.Get() : m_options.stretchAudio.Get();
}

BOOL CCmdLength::ScaleEnvelopeNodes()
{
    // Writing a node back can re-sort its stream, so the nodes are taken out first and their
    // scaled pieces added after.
    for (auto& [pStream, indices] : m_nodes) {
        std::ranges::sort(indices);
        std::vector<CEvent> nodes(indices.size());
        for (size_t i = 0; i < indices.size(); ++i)
            pStream->GetEventAbs(nodes[i], indices[i]);
        if (!pStream->MakeEventsUnique())
            return FALSE;
        // Removed from the highest index down, so that the lower ones still point at their nodes:
        // 7, then 5, then 2.
        for (auto index = indices.rbegin(); index != indices.rend(); ++index) {
            if (!pStream->RemoveEvents(*index, 1))
                return FALSE;
        }
        for (CEvent& node : nodes) {
            for (const CEvent& piece : ScaledEnvelopePieces(node, pStream->GetTimeBase())) {
                if (!pStream->InsertEventAt(pStream->GetEventCount(), piece))
                    return FALSE;
            }
        }
    }
    return TRUE;
}

std::vector<CEvent> CCmdLength::ScaledEnvelopePieces(CEvent& node, ITimeConvert* pTimeBase) const
{
    std::vector<CEvent> pieces;
    // SplitAt leaves the later part in the node and gives the earlier one.
    const auto reachesAcross = [&](const CXTime& time) {
        // A node that starts or ends exactly at the time does not reach across it and stays whole.
        const CShapeEvent* pShape = node.GetShapeEvent();
        const CXTime start = node.GetTime(pTimeBase);
        return pShape && start.IsBefore(time) && CXTime::Add(start, pShape->GetEffectiveDuration()).IsAfter(time);
    };
    if (reachesAcross(m_from)) {
        CEvent before;
        node.SplitAt(before, m_from);
        pieces.push_back(before);
    }
    // With all options on, from 960, thru 1920 and 200 percent, a node from 480 to 2400 gives 480
    // to 960 unchanged, 960 to 2880 scaled, and its last 480 ticks starting at 2880.
    if (reachesAcross(m_thru)) {
        CEvent inside;
        node.SplitAt(inside, m_thru);
        node.SetTime(ScaledTime(m_thru));
        pieces.push_back(node);
        // The node takes back the inside piece, so that the steps below scale that piece alone.
        node.Assign(inside);
    }
    if (m_options.startTimes.Get())
        node.SetTime(ScaledTime(node.GetTime(pTimeBase)));
    if (m_options.durations.Get()) {
        if (const CShapeEvent* pShape = node.GetShapeEvent())
            node.SetDurationTime(CXTime(pShape->GetEffectiveDuration()).Scale(Factor()));
    }
    pieces.push_back(node);
    return pieces;
}
