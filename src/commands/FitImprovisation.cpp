/*
 * Turns taps into a tempo map and moves the rest of the song onto it. Execute picks the reference
 * stream, then runs the base command on the whole song without it; DoIt reads the taps, rebuilds
 * the tempo map and has ForEachStream call Visit for the streams to be re-timed. m_taps and
 * m_nBeat carry the result from DoIt to Visit, which relies on DoIt having refused fewer than two
 * taps and empty intervals.
 */
#include "commands/FitImprovisation.h"

#include "commands/MessageBoxes.h"
#include "commands/resources.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoData.h"
#include "foundation/Dict.h"
#include "foundation/ResString.h"
#include "foundation/WArray.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"

namespace {

// The first selected stream, tracks in the sequence's order and each track's streams in order.
CStream* FindReferenceStream(CSelection* pSelection)
{
    CDict<int, CTrack*>& tracks = pSelection->GetSeq()->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CWArray<CStream*>& streams = tracks.GetAt(i)->GetStreamArray();
        for (int j = 0; j < streams.GetCount(); ++j) {
            if (pSelection->IsStreamSelected(streams.GetAt(j)))
                return streams.GetAt(j);
        }
    }
    return nullptr;
}

void RefuseWithWarning(UINT nID)
{
    MessageBoxDefault(LoadResString(nullptr, nID), MB_ICONEXCLAMATION);
}

}  // namespace

BOOL CCmdFitImprovisation::Execute(CSelection* pSelection)
{
    if (!pSelection)
        return FALSE;
    m_pReference = FindReferenceStream(pSelection);
    if (!m_pReference)
        return FALSE;
    // The reference is left out so that its events are not re-timed; the selection passed in
    // serves only to find it.
    CTrkEvtSelection whole(pSelection->GetSeq(), pSelection->GetDocument());
    whole.SelectAll();
    whole.DeselectStream(m_pReference);
    const BOOL bDone = CCommand::Execute(&whole);
    m_pReference = nullptr;
    return bDone;
}

BOOL CCmdFitImprovisation::Prepare(CSelection*, CDuperSwapper* pUndoData)
{
    return pUndoData->DuplicateTimeServer();
}

BOOL CCmdFitImprovisation::DoIt(CSelection* pWorking)
{
    m_taps.clear();
    for (int i = 0; i < m_pReference->GetEventCount(); ++i) {
        LONGLONG nUTicks = 0;
        m_pReference->GetEventAbsUTicks(i, &nUTicks);
        m_taps.push_back(RoundUTicksToTicks(nUTicks));
    }
    if (m_taps.size() < 2)
        return FALSE;

    CSeq* pSeq = pWorking->GetSeq();
    CTempoMap& tempo = *pSeq->GetTempoMap();
    // A whole note has 3840 ticks: a denominator power of 2 gives 960 ticks per beat, 3 gives 480.
    m_nBeat = 3840 >> pSeq->GetMeterMap()->GetEntry(0).nDenomPower;
    CTempoEntry first;
    CopyTempoEntry(first, tempo.GetEntry(0));
    const int nBaseTempo = first.nTempo;
    tempo.ReplaceAll(pSeq, first);

    int nLast = -1;
    for (size_t k = 1; k < m_taps.size(); ++k) {
        const int nInterval = m_taps[k] - m_taps[k - 1];
        if (nInterval == 0)
            return FALSE;
        // A shorter interval needs a faster tempo: with a base of 12000 and 960 ticks per beat,
        // taps 480 ticks apart give 24000 and taps 1920 apart give 6000. Taps that run backwards
        // give a negative tempo, which the range test refuses.
        const int nTempo = MulDiv(nBaseTempo, m_nBeat, nInterval);
        if (nTempo < kMinCommandTempo || nTempo > kMaxCommandTempo) {
            RefuseWithWarning(IDS_TEMPO_OUT_OF_RANGE);
            return FALSE;
        }
        // An equal tempo needs no entry of its own, since the one before stays in force.
        if (nTempo == nLast)
            continue;
        CTempoEntry entry;
        entry.nTempo = nTempo;
        entry.nTick = static_cast<int>(k - 1) * m_nBeat;
        entry.nTime = 0;
        if (!tempo.AddTempo(pSeq, entry, nullptr)) {
            RefuseWithWarning(IDS_COMMAND_OUT_OF_MEMORY);
            return FALSE;
        }
        nLast = nTempo;
    }
    tempo.Recalc(pSeq, 0);
    return pWorking->ForEachStream(this, TRUE, 0);
}

int CCmdFitImprovisation::Visit(CSelection*, CStream* pStream)
{
    // Interval k (from tap k-1 to tap k) becomes beat k-1; events after the last tap are
    // scaled with the last interval, events before the first keep their ticks.
    const size_t nLastInterval = m_taps.size() - 1;
    int nBase = m_taps[0];
    size_t k = 1;
    int nBeatStart = 0;
    int i = 0;
    const int nCount = pStream->GetEventCount();
    while (i < nCount && k <= nLastInterval) {
        CEvent event;
        // Passes over events before the first tap; in later rounds i already stands at or after
        // nBase.
        for (; i < nCount; ++i) {
            pStream->GetEventAbs(event, i);
            if (RoundUTicksToTicks(event.GetTimeUTicks()) >= nBase)
                break;
        }
        const int nSpan = m_taps[k] - nBase;
        for (; i < nCount; ++i) {
            pStream->GetEventAbs(event, i);
            const int nTick = RoundUTicksToTicks(event.GetTimeUTicks());
            if (k != nLastInterval && nTick >= m_taps[k])
                break;
            // With taps at 1000 and 1480 and 960 ticks per beat, an event at 1240 goes to 0 + 240
            // x 960 / 480 = 480. A note's duration is scaled by the interval it starts in, even if
            // it ends in a later one.
            event.SetTimeFromTickValue(nBeatStart + MulDivTrunc(nTick - nBase, m_nBeat, nSpan));
            if (event.GetKind() == CEvent::Note)
                event.SetDuration(MulDivTrunc(event.GetDuration(), m_nBeat, nSpan));
            if (!pStream->SetEventAt(i, event))
                return kVisitStop;
        }
        nBase = m_taps[k];
        ++k;
        nBeatStart += m_nBeat;
    }
    // Events kept before the first tap can now lie after moved ones, as the first tap goes to tick
    // 0.
    pStream->SortEvents();
    return kVisitNext;
}
