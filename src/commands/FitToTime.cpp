#include "commands/FitToTime.h"

#include <memory>

#include "audio/TempoStretch.h"
#include "commands/CommandOptions.h"
#include "commands/FitImprovisation.h"
#include "commands/MessageBoxes.h"
#include "commands/resources.h"
#include "editing/ScriptLink.h"
#include "editing/Selection.h"
#include "editing/UndoData.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/TempoMap.h"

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
    if (oldSpan.GetTicks(&m_from) <= 0 || newSpan.GetTicks(&m_from) <= 0) {
        WarnFitToTime(IDS_INVALID_VALUE);
        return FALSE;
    }
    if (newEnd.GetTicks() == m_thru.GetTicks())
        return TRUE;
    if (m_options.fitEventTimes.Get())
        return FALSE;
    return FitTempoMap(pWorking, oldSpan.GetAbsolute(&m_from) / newSpan.GetAbsolute(&m_from));
}

BOOL CCmdFitToTime::FitTempoMap(CSelection* pWorking, double dRatio)
{
    CSeq* pSeq = pWorking->GetSeq();
    CTempoMap& tempo = *pSeq->GetTempoMap();
    const int nFrom = m_from.GetRoundedTicks();
    const int nThru = m_thru.GetRoundedTicks();
    std::unique_ptr<CTempoMap> oldMap;
    if (m_options.stretchAudio.Get()) {
        oldMap = tempo.Clone(pSeq->GetTimeServer());
        if (!oldMap) {
            WarnFitToTime(IDS_COMMAND_OUT_OF_MEMORY);
            return FALSE;
        }
    }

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
