// Measuring a loop stream and repeating it: a stretched loop that is lengthened holds one copy
// of its first pass's events per loop length in its own event buffer, and gives the copies up
// again when it is shortened. The loop units kept with the buffer count the passes it holds.
#include <algorithm>
#include <cmath>

#include "foundation/SaturatingCast.h"
#include "model/EventBuffer.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "model/TimeForm.h"
#include "platform/audioengine/AudDocument.h"

namespace {

int SampleRateOf(CStream* pStream)
{
    CSeq* pSeq = pStream->GetSeq();
    return pSeq ? pSeq->GetSampleRate() : CAudDocument::kDefaultSampleRate;
}

}  // namespace

void CStream::ComputeLoopSpan(DWORD& nBeats, double& dTempo, int nMode)
{
    if (nMode != 0 && nMode != 1)
        return;
    LONGLONG nSamples = 0;
    LONGLONG nUTicks = 0;
    if (IsLoopEnabled()) {
        nSamples = m_pLoopRemix->GetSourceLengthUTicks(TRUE);
        nUTicks = SaturatingCast<LONGLONG>(static_cast<double>(nSamples) * m_pLoopRemix->GetUTicksPerSample());
    } else {
        // The sounding part of the clip window: not before the start, not past the events.
        const CXTime start = GetStart();
        const CXTime clipStart = GetClipStart();
        const CXTime clipEnd = GetClipEnd();
        CXTime eventsEnd(GetTimeBase(), 0);
        GetEventsEndTime(eventsEnd, FALSE);
        nSamples = std::min<LONGLONG>(clipEnd.GetSamples(nullptr, 0), eventsEnd.GetSamples(nullptr, 0)) -
                   std::max<LONGLONG>(start.GetSamples(nullptr, 0), clipStart.GetSamples(nullptr, 0));
        nUTicks = std::min(clipEnd.GetTicks(), eventsEnd.GetTicks()) -
                  std::max(start.GetTicks(), clipStart.GetTicks());
    }
    // No span has no tempo: the callers keep what they had.
    if (nSamples <= 0)
        return;
    const double dRate = SampleRateOf(this);
    const double dMinutes = (static_cast<double>(nSamples) / dRate) * (1.0 / 60.0);
    if (nMode == 0) {
        // The power of two nearest the number of half seconds: about 120 beats per minute.
        // A length read from a file can ask for more beats than a count holds: keep 2^31.
        const int k = std::min(31, SaturatingCast<int>(std::log10(nSamples / (dRate * 0.5)) / std::log10(2.0) + 0.5));
        nBeats = SaturatingCast<DWORD>(std::pow(2.0, k));
        dTempo = nBeats / dMinutes;
    } else {
        nBeats = 0;
        dTempo = (static_cast<double>(nUTicks) * (1.0 / kUTicksPerQuarter)) / dMinutes;
    }
}

void CStream::UpdateLoopRepetitions(const CXTime& newEnd, const CXTime& oldEnd)
{
    if (!IsLoopStretched())
        return;
    // The copies are added to the shared buffer: songs that only share it (undo, clipboard)
    // keep the events they had.
    if (!DetachForeignSharers())
        return;
    CXTime newValue(newEnd);
    CXTime oldValue(oldEnd);
    // Linked clips share the buffer: it must cover the longest window among them.
    for (int i = 0; i < m_pImp->GetSharerCount(); ++i) {
        CStream* pSharer = m_pImp->GetSharer(i);
        if (pSharer == this)
            continue;
        const CXTime end = CXTime::Add(pSharer->GetOffset(), pSharer->GetLength());
        if (end.IsAfter(newValue))
            newValue.Assign(end);
        if (end.IsAfter(oldValue))
            oldValue.Assign(end);
    }
    RepeatLoopEvents(newValue, oldValue);
}

void CStream::RepeatLoopEvents(const CXTime& newEnd, const CXTime& /*oldEnd*/)
{
    const int nUnits = CountLoopUnits(newEnd);
    int nOld = m_pImp->GetLoopUnits();
    m_pImp->SetLoopUnits(nUnits);
    // Without beats there is no loop length to repeat by, and every event would count as a
    // later pass.
    if (!m_pLoopRemix || m_pLoopRemix->m_nBeats == 0)
        return;
    const int nUnitTicks = static_cast<int>(m_pLoopRemix->m_nBeats) * CXTime::kTicksPerQuarter;
    const LONGLONG nStart = GetStart().GetTicks();
    const int nStartTicks = RoundUTicksToTicks(nStart);
    auto positionOf = [&](int nIndex, CEvent& event) {
        GetEventAbs(event, nIndex);
        return RoundUTicksToTicks(event.GetTimeUTicks()) - nStartTicks;
    };

    if (nUnits > nOld) {
        if (nOld == 0)
            nOld = 1;
        for (int r = nOld; r < nUnits; ++r) {
            const LONGLONG nBase = static_cast<LONGLONG>(r) * nUnitTicks;
            // Later passes follow the first in the buffer, so the walk ends at the first copy.
            for (int i = 0; i < GetEventCount(); ++i) {
                CEvent copy;
                const int nPosition = positionOf(i, copy);
                if (nPosition >= nUnitTicks)
                    break;
                const LONGLONG nAbsTicks = RoundUTicksToTicks(copy.GetTimeUTicks());
                copy.SetTimeUTicks((nAbsTicks + nBase) * CXTime::kUTicksPerTick - nStart);
                if (!InsertEvent(GetEventCount(), copy))
                    return;
            }
        }
    } else if (nUnits < nOld) {
        const LONGLONG nCut = static_cast<LONGLONG>(nUnitTicks) * std::max(nUnits, 1);
        // Event 0 always stays.
        for (int i = GetEventCount() - 1; i >= 1; --i) {
            CEvent event;
            if (positionOf(i, event) < nCut)
                break;
            if (!RemoveEvents(i, 1))
                return;
        }
    }
}

void CStream::RaiseLoopRepetitionCount()
{
    const int nUnits = CountLoopUnits(CXTime::Add(GetOffset(), GetLength()));
    if (m_pImp->GetLoopUnits() < nUnits)
        m_pImp->SetLoopUnits(nUnits);
}
