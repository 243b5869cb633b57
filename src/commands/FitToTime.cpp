/*
 * Makes the range from m_from to m_thru last as long as the range from m_from to the new end, by
 * one of two routes. DoIt measures both spans in seconds and either passes old over new to
 * FitTempoMap, which scales tempos, or keeps new over old in m_dRatio for FitEventTimes. The
 * latter drives the two Visit methods in a fixed order, with m_nPass telling the stream visitor
 * what to do and m_clipBounds holding clip positions taken before anything moves.
 */
#include "commands/FitToTime.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "audio/AudEventSniffer.h"
#include "audio/AudioEventStretch.h"
#include "audio/AudioProgress.h"
#include "audio/TempoStretch.h"
#include "commands/CommandOptions.h"
#include "commands/FitImprovisation.h"
#include "commands/MessageBoxes.h"
#include "commands/resources.h"
#include "editing/ScriptLink.h"
#include "editing/Selection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoData.h"
#include "foundation/ResString.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/base/MessageBox.h"

namespace {

constexpr int kFitEveryStream = 0;
// Upper limit for ScaledUTicks. A double holds it exactly, so clamping in floating point and
// casting back cannot exceed it.
constexpr LONGLONG kFitLargestUTicks = (1LL << 47) - 1;

} // namespace

namespace {

void WarnFitToTime(UINT nID)
{
    MessageBoxDefault(LoadResString(nullptr, nID), MB_ICONEXCLAMATION);
}

} // namespace

int ScaleTempo(int nTempo, double dRatio)
{
    const double dScaled = nTempo * dRatio;
    return static_cast<int>(dScaled >= 0 ? dScaled + 1e-6 : dScaled - 1e-6);
}

BOOL CCmdFitToTime::RunWithOptions(CSelection* pSelection)
{
    return AskCommandOptions(this, pSelection) && Execute(pSelection);
}

CZelValue CCmdFitToTime::RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope)
{
    // The short form has no stretch value, so one left in m_options by an earlier run is cleared.
    // The script gets the default result whether or not Execute succeeds.
    if (nWords == 3) {
        m_options.stretchAudio.Set(FALSE);
        ReadZelArguments(nWords, ppWords, pScope, {&m_options.newEnd, &m_options.fitEventTimes});
    } else {
        ReadZelArguments(nWords, ppWords, pScope,
                         {&m_options.newEnd, &m_options.fitEventTimes, &m_options.stretchAudio});
    }
    Execute(pSelection);
    return ScriptDefaultResult();
}

BOOL CCmdFitToTime::Prepare(CSelection*, CDuperSwapper* pUndoData)
{
    if (m_options.fitEventTimes.Get())
        return TRUE;
    if (m_options.stretchAudio.Get() && !pUndoData->DuplicateAudioStreams())
        return FALSE;
    return pUndoData->DuplicateTimeServer();
}

BOOL CCmdFitToTime::DoIt(CSelection* pWorking)
{
    pWorking->GetFrom(m_from);
    pWorking->GetThru(m_thru);
    const CXTime newEnd(m_from.GetConverter(), m_options.newEnd.Get());
    const CXTime oldSpan = CXTime::Subtract(m_thru, m_from);
    const CXTime newSpan = CXTime::Subtract(newEnd, m_from);
    // Both spans must be positive, since each mode divides one by the other.
    if (oldSpan.GetTicks(&m_from) <= 0 || newSpan.GetTicks(&m_from) <= 0) {
        WarnFitToTime(IDS_INVALID_VALUE);
        return FALSE;
    }
    if (newEnd.GetTicks() == m_thru.GetTicks())
        return TRUE;
    // The two ratios are inverse: fitting 10 seconds into 8 multiplies distances by 0.8 but tempos
    // by 1.25, so 12000 becomes 15000.
    if (m_options.fitEventTimes.Get()) {
        m_dRatio = newSpan.GetAbsolute(&m_from) / oldSpan.GetAbsolute(&m_from);
        return FitEventTimes(pWorking);
    }
    return FitTempoMap(pWorking, oldSpan.GetAbsolute(&m_from) / newSpan.GetAbsolute(&m_from));
}

BOOL CCmdFitToTime::FitTempoMap(CSelection* pWorking, double dRatio)
{
    CSeq* pSeq = pWorking->GetSeq();
    CTempoMap& tempo = *pSeq->GetTempoMap();
    const int nFrom = m_from.GetRoundedTicks();
    const int nThru = m_thru.GetRoundedTicks();
    std::unique_ptr<CTempoMap> oldMap;
    // The clone must be taken before the first AddTempo, as the audio stretch at the end compares
    // the old map with the new one.
    if (m_options.stretchAudio.Get()) {
        oldMap = tempo.Clone(pSeq->GetTimeServer());
        if (!oldMap) {
            WarnFitToTime(IDS_COMMAND_OUT_OF_MEMORY);
            return FALSE;
        }
    }

    // A trial run: a tempo out of range is refused before the map is touched. It begins with the
    // entry in force at from, which may start earlier.
    for (int i = tempo.IndexAtTick(nFrom); i < tempo.GetCount() && tempo.GetEntry(i).nTick <= nThru; ++i) {
        const int nScaled = ScaleTempo(tempo.GetEntry(i).nTempo, dRatio);
        if (nScaled < kMinCommandTempo || nScaled > kMaxCommandTempo) {
            WarnFitToTime(IDS_TEMPO_OUT_OF_RANGE);
            return FALSE;
        }
    }
    // Entries at from and just after thru keep the tempo outside the region as it was.
    if (nFrom > 0) {
        CTempoEntry entry;
        CopyTempoEntry(entry, tempo.GetEntry(tempo.IndexAtTick(nFrom)));
        entry.nTick = nFrom;
        if (!tempo.AddTempo(pSeq, entry, nullptr)) {
            WarnFitToTime(IDS_COMMAND_OUT_OF_MEMORY);
            return FALSE;
        }
    }
    // The copy after thru has to be made before scaling, or it would take over the scaled tempo;
    // an entry already at thru + 1 makes it unnecessary. With 12000 at tick 0 alone, from 1920,
    // thru 3840 and a ratio of 1.25, the map ends as 12000 at 0, 15000 at 1920 and 12000 at 3841.
    const int nAtThru = tempo.IndexAtTick(nThru);
    if (tempo.IndexAtTick(nThru + 1) == nAtThru) {
        CTempoEntry entry;
        CopyTempoEntry(entry, tempo.GetEntry(nAtThru));
        entry.nTick = nThru + 1;
        if (!tempo.AddTempo(pSeq, entry, nullptr)) {
            WarnFitToTime(IDS_COMMAND_OUT_OF_MEMORY);
            return FALSE;
        }
    }
    for (int i = tempo.IndexAtTick(nFrom); i < tempo.GetCount() && tempo.GetEntry(i).nTick <= nThru; ++i) {
        CTempoEntry entry;
        CopyTempoEntry(entry, tempo.GetEntry(i));
        entry.nTempo = ScaleTempo(entry.nTempo, dRatio);
        if (!tempo.SetEntry(i, entry, nullptr))
            return FALSE;
    }
    tempo.Recalc(pSeq, 0);
    return !oldMap || StretchAudioToTempoChange(*oldMap, pSeq);
}

BOOL CCmdFitToTime::FitEventTimes(CSelection* pWorking)
{
    const BOOL bAudio = m_options.stretchAudio.Get() && CAudEventSniffer::HasAudio(pWorking, nullptr);
    std::optional<CNestedAudProgressScope> progress;
    if (bAudio) {
        progress.emplace(pWorking, TRUE);
        if (!CAudEvent::BeginPolyStretch(pWorking->GetSeq()->GetAudDocument()))
            return FALSE;
    }
    m_clipBounds.clear();
    m_nPass = 0;
    // Bounds are recorded before the events move. Sorting waits until the events are moved,
    // because the event visitor works by index and a sort in between would shift the indexes.
    // Clips are fitted last; a failed pass skips the rest.
    BOOL bDone = pWorking->ForEachStream(this, FALSE, kFitEveryStream) && pWorking->ForEachEvent(this, FALSE, FALSE, 0);
    for (m_nPass = 1; bDone && m_nPass <= 2; ++m_nPass)
        bDone = pWorking->ForEachStream(this, FALSE, kFitEveryStream);
    m_clipBounds.clear();
    // EndPolyStretch stands first in the test so that it runs even after a failed pass.
    if (bAudio)
        bDone = CAudEvent::EndPolyStretch() && bDone;
    return bDone;
}

LONGLONG CCmdFitToTime::ScaledUTicks(LONGLONG nUTicks) const
{
    const LONGLONG nFrom = m_from.GetTicks();
    // From 1000 with a ratio of 0.8, 1003 becomes 1000 + trunc(2.4) = 1002, and 997 becomes 998.
    // The clamp comes before the cast, so the value fits the integer.
    const double dScaled = std::trunc(static_cast<double>(nUTicks - nFrom) * m_dRatio) + static_cast<double>(nFrom);
    return static_cast<LONGLONG>(std::clamp(dScaled, 0.0, static_cast<double>(kFitLargestUTicks)));
}

int CCmdFitToTime::Visit(CSelection* pSelection, CStream* pStream, int nIndex)
{
    CEvent event;
    pStream->GetEventAbs(event, nIndex);
    const int nKind = event.GetKind();
    CXTime start(pStream->GetTimeBase(), 0);
    start.SetUTicks(ScaledUTicks(event.GetTime(pStream->GetTimeBase()).GetTicks()));
    if (nKind == CEvent::Audio) {
        if (m_options.stretchAudio.Get() && !pStream->IsLoopStretched()) {
            if (!StretchAudioEventInRange(pSelection, pStream, nIndex, m_dRatio, 0))
                return kVisitStop;
            // Read again because the stretch works on the stored event; writing back the earlier
            // copy would put the old state over it.
            pStream->GetEventAbs(event, nIndex);
        }
    } else if (nKind == CEvent::Note || nKind == CEvent::Hairpin || nKind == CEvent::Shape) {
        // The duration keeps its playing time's share of the region: seconds from the new start.
        CXTime duration = event.GetDurationTime(pStream->GetTimeBase(), FALSE);
        const bool bMusical = duration.IsTickForm();
        const double dSeconds = duration.GetAbsolute(&start) * m_dRatio;
        // The scaled seconds are held in sample form, and only a duration that was in ticks is
        // turned back into ticks.
        duration.SetSamples(std::llround(dSeconds * CXTime::kRefTimePerSecond), CXTime::kRefTimePerSecond);
        if (bMusical)
            duration.ConvertToMusical(&start);
        event.SetDurationTime(duration);
    }
    event.SetTime(start);
    return pStream->SetEventAt(nIndex, event) ? kVisitNext : kVisitStop;
}

int CCmdFitToTime::Visit(CSelection* pSelection, CStream* pStream)
{
    if (m_nPass == 0) {
        // Other kinds of selection record no bounds, so pass 2 leaves their clips as they are.
        auto* pTrkEvt = dynamic_cast<CTrkEvtSelection*>(pSelection);
        if (pTrkEvt && pTrkEvt->IsStreamInRange(pStream, TRUE))
            m_clipBounds[pStream] = {pStream->GetStart().GetTicks(), pStream->GetClipStart().GetTicks(&m_from),
                                     pStream->GetClipEnd().GetTicks(&m_from)};
        return kVisitNext;
    }
    if (m_nPass == 1) {
        pStream->SortEvents();
        return kVisitNext;
    }
    const auto bounds = m_clipBounds.find(pStream);
    if (bounds == m_clipBounds.end())
        return kVisitNext;
    const LONGLONG nStart = ScaledUTicks(bounds->second[0]);
    const LONGLONG nWindowStart = ScaledUTicks(bounds->second[1]);
    const LONGLONG nWindowEnd = ScaledUTicks(bounds->second[2]);
    // Moving the start carries the events along: they are first moved back by the same amount,
    // so that they stay where the event pass put them.
    const LONGLONG nShift = nStart - pStream->GetStart().GetTicks();
    // With from 0 and a ratio of 0.5, a clip start of 1000 goes to 500 and its event at 1200 is
    // already at 600. The shift is -500, so the event is set to 1100 here, and SetStart then
    // carries it back to 600.
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        CEvent event;
        pStream->GetEventAbs(event, i);
        CXTime eventTime(pStream->GetTimeBase(), 0);
        eventTime.SetUTicks(event.GetTime(pStream->GetTimeBase()).GetTicks() - nShift);
        event.SetTime(eventTime);
        if (!pStream->SetEventAt(i, event))
            return kVisitStop;
    }
    // Offset and length are differences of already scaled times, so the window's edges land where
    // ScaledUTicks puts them. SetStart has to follow the loop above, which counts on it to move
    // the events.
    CXTime time(pStream->GetTimeBase(), 0);
    time.SetUTicks(nWindowStart - nStart);
    pStream->SetOffset(time);
    time.SetUTicks(nWindowEnd - nWindowStart);
    pStream->SetLength(time);
    time.SetUTicks(nStart);
    pStream->SetStart(time);
    return kVisitNext;
}
