/*
 * Stretches a song's audio events so that they follow a changed tempo map. BuildStretchSegments
 * walks the old and new maps together and yields sample positions with stretch ratios, which
 * CVariTime then serves to the engine for one event window at a time. StretchAudioToTempoChange
 * ties these together and runs one StretchRound per interleave value. CVariTime keeps a cursor
 * that only moves forward, so it must be reset before each event.
 */
#include "audio/TempoStretch.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "audio/AudioProgress.h"
#include "audio/resources.h"
#include "editing/EditGuard.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"

namespace {

// Ratios are integers scaled by 2^24: 16777216 is 1.0 and 33554432 is 2.0.
constexpr int kUnityRatio = 1 << 24;
constexpr int kClosingPosition = INT_MAX;

// Merges the segments that start within nMinLength samples of a segment into it, every segment
// taken in turn as the start of a merge.
void MergeShortSegments(CStretchSegments& segments, int nMinLength)
{
    // positions holds one entry more than ratios, the closing one; segment x runs from pos[x] to
    // pos[x + 1].
    std::vector<int>& pos = segments.positions;
    std::vector<int>& ratios = segments.ratios;
    for (size_t k = 0; k + 1 < pos.size(); ++k) {
        // Counted anew on each turn, because a merge shortens both lists.
        const size_t nCount = pos.size() - 1;   // segments, the closing position aside
        size_t m = k + 1;
        while (m < nCount && static_cast<LONGLONG>(pos[m]) - pos[k] <= nMinLength)
            ++m;
        if (m == k + 1)
            continue;
        // The segments k..m-1 become one; the last of the list has no finite length and does
        // not enter the mean.
        const size_t nWeighed = m == nCount ? m - 1 : m;
        // Example with a minimum of 8820: starts 0, 5000 and 20000 with ratios 1.0, 2.0 and 1.5.
        // The second start lies within 8820 of the first, so the two merge: (5000 * 1.0 + 15000 *
        // 2.0) / 20000 = 1.75. The 20000 samples still become 35000, so later audio keeps its
        // place.
        LONGLONG nLength = 0;
        LONGLONG nWeighted = 0;
        for (size_t x = k; x < nWeighed; ++x) {
            const LONGLONG nPart = static_cast<LONGLONG>(pos[x + 1]) - pos[x];
            nLength += nPart;
            nWeighted += static_cast<LONGLONG>(ratios[x]) * nPart / kUnityRatio;
        }
        // The length is 0 when the weighed segments start at the same sample; the ratio of k then
        // stays and the division is avoided.
        if (nLength > 0)
            ratios[k] = static_cast<int>(nWeighted * kUnityRatio / nLength);
        // The same index range leaves both lists, so they stay aligned, and the closing position
        // at index nCount is never in it.
        pos.erase(pos.begin() + static_cast<std::ptrdiff_t>(k + 1), pos.begin() + static_cast<std::ptrdiff_t>(m));
        ratios.erase(ratios.begin() + static_cast<std::ptrdiff_t>(k + 1),
                     ratios.begin() + static_cast<std::ptrdiff_t>(m));
    }
}

// One round of stretching: the events of one interleave, counted and then stretched.
BOOL StretchRound(CSeq* pSeq, const CStretchSegments& segments, CVariTime& vari, int nInterleave)
{
    CAudDocument* pDoc = pSeq->GetAudDocument();
    // From here on failures just clear bOk instead of returning, so that the progress is restored
    // and EndPolyStretch runs.
    if (!CAudEvent::BeginPolyStretch(pDoc))
        return FALSE;
    const LONGLONG nFirstStart = segments.positions.front();
    int nCounted = 0;
    BOOL bOk = TRUE;
    CTypedCollection<CTrack*>& tracks = *pSeq->GetChildren();
    // Pass 0 counts the events that pass 1 will stretch, since the progress needs its total before
    // the first stretch. Both passes share the same tests, which keeps the count and the work
    // equal.
    for (int nPass = 0; nPass < 2 && bOk; ++nPass) {
        for (int t = 0; t < tracks.GetCount() && bOk; ++t) {
            CTrack* pTrack = tracks.GetAt(t);
            CTypedCollection<CStream*>& streams = *pTrack->GetChildren();
            for (int s = 0; s < streams.GetCount() && bOk; ++s) {
                CStream* pStream = streams.GetAt(s);
                if (pStream->GetAudioEventCount() == 0 || pStream->IsLoopEnabled())
                    continue;
                if (!pStream->MakeEventsUnique()) {
                    bOk = FALSE;
                    break;
                }
                for (int i = 0; i < pStream->GetEventCount() && bOk; ++i) {
                    const CEvent* pEvent = pStream->GetChild(i);
                    const CAudEvent* pAudio = pEvent->GetKind() == CEvent::Audio ? pEvent->GetAudEvent() : nullptr;
                    if (!pAudio || pAudio->GetInterleave() != nInterleave)
                        continue;
                    CXTime time(pStream->GetTimeBase(), 0);
                    pStream->GetEventAbsTime(i, time);
                    const LONGLONG nStart = time.GetSamples(nullptr, 0) - pAudio->GetStartOffset();
                    const LONGLONG nEnd = nStart + pAudio->GetDuration();
                    // Audio before the first tempo difference stays as it is. With a first change
                    // at 120000, an event from 100000 to 150000 gets the window 120000 to 150000,
                    // passed to Stretch as 20000 to 50000 relative to the event. An event that
                    // ends by 120000 is skipped.
                    const LONGLONG nWindow = std::max(nFirstStart, nStart);
                    if (nWindow >= nEnd)
                        continue;
                    if (nPass == 0) {
                        ++nCounted;
                        continue;
                    }
                    // The work is done on a copy, and ReplaceEvent puts it into the stream only
                    // after Stretch has succeeded.
                    CEvent copy(*pEvent);
                    vari.Reset(static_cast<int>(nWindow), static_cast<int>(nEnd));
                    bOk = copy.GetAudEvent()->Stretch(pDoc, nWindow - nStart, nEnd - nStart, 1.0, 0.0,
                                                      pTrack->GetProps().GetPatch(), &vari)
                          && pStream->ReplaceEvent(i, copy);
                }
            }
        }
        if (nPass == 0 && nCounted > 0) {
            CCountingAudAdvise* pCounting = GetCountingProgressAdvise();
            pCounting->SetTotal(nCounted);
            pCounting->SetPosition(0);
            AudSetProgressAdvise(pCounting);
        }
    }
    // The same count that installed the counting progress decides on its removal, so the usual
    // progress object returns after a failure too.
    if (nCounted > 0) {
        GetCountingProgressAdvise()->Clear();
        AudSetProgressAdvise(GetAudProgressAdvise());
    }
    // EndPolyStretch stands first so that it is called even when bOk is already FALSE.
    return CAudEvent::EndPolyStretch() && bOk;
}

} // namespace

BOOL BuildStretchSegments(const CTempoMap& oldMap, const CTempoMap& newMap, int nSampleRate,
                          CStretchSegments& segments)
{
    // Both maps need at least one entry, as entry 0 of each is read unconditionally. When FALSE is
    // returned, segments may be partly filled and lack its closing position.
    segments.positions.clear();
    segments.ratios.clear();
    int i = 0;
    int j = 0;
    int nTick = 0;
    bool bDiffer = false;
    for (;;) {
        const LONGLONG nOld = oldMap.GetEntry(i).nTempo;
        const LONGLONG nNew = newMap.GetEntry(j).nTempo;
        // Once set it stays set: where the tempos agree again, a segment of ratio 1.0 is needed to
        // end the stretched one before it.
        bDiffer = bDiffer || nOld != nNew;
        if (bDiffer) {
            // Exactly 4 times and exactly a quarter are still allowed. The limit also keeps the
            // ratio at or below 2^26, which fits an int.
            if (nOld > 4 * nNew || 4 * nOld < nNew)
                return FALSE;
            segments.positions.push_back(oldMap.TicksToTime(nTick, nSampleRate));
            // An old tempo of 120 against a new one of 100 gives 1.2, stored as 20132659. The
            // shift needs the 64-bit type.
            segments.ratios.push_back(static_cast<int>((nOld << 24) / nNew));
        }
        const int nNextOld = i + 1 < oldMap.GetCount() ? oldMap.GetEntry(i + 1).nTick : INT_MAX;
        const int nNextNew = j + 1 < newMap.GetCount() ? newMap.GetEntry(j + 1).nTick : INT_MAX;
        // Steps to the nearest change of either map. With changes at ticks 0 and 960 in one and 0,
        // 480 and 960 in the other, the stops are 0, 480 and 960; at 960 both indices advance.
        const int nNext = std::min(nNextOld, nNextNew);
        if (nNext == INT_MAX)
            break;
        i += nNextOld == nNext ? 1 : 0;
        j += nNextNew == nNext ? 1 : 0;
        nTick = nNext;
    }
    segments.positions.push_back(kClosingPosition);
    // At 44100 samples per second the limit is 8820.
    MergeShortSegments(segments, nSampleRate / 5);
    return TRUE;
}

void CVariTime::Reset(int nStart, int nEnd)
{
    m_nStart = nStart;
    m_nEnd = nEnd;
    m_nOutLength = 0;
    // The cursor returns to the first segment, since the next event may start earlier than the
    // last one ended.
    m_nSegment = 0;
}

HRESULT CVariTime::GetStretchAt(LONG nPos, double* pdRatio, LONG* pnRun, LONG* pnOutPos)
{
    const std::vector<int>& pos = m_segments.positions;
    const std::vector<int>& ratios = m_segments.ratios;
    // nPos counts from the window's start; the segments lie on the song's timeline.
    const LONGLONG a = static_cast<LONGLONG>(nPos) + m_nStart;
    // The last segment (before the closing position) runs on to the window's end.
    while (m_nSegment + 2 < pos.size() && pos[m_nSegment + 1] <= a && a < m_nEnd) {
        // A segment that ends before the window starts adds nothing to the output.
        const LONGLONG nPassed =
            std::max<LONGLONG>(0, static_cast<LONGLONG>(pos[m_nSegment + 1]) - std::max(m_nStart, pos[m_nSegment]));
        m_nOutLength += static_cast<LONGLONG>(ratios[m_nSegment]) * nPassed / kUnityRatio;
        ++m_nSegment;
    }
    // Example: starts 0 and 20000, ratios 1.75 and 1.5, window 10000 to 50000, nPos 15000. The
    // position is 25000, the passed segment added 10000 * 1.75 = 17500, the run is 50000 - 25000 =
    // 25000, and the output position is 5000 * 1.5 + 17500 = 25000. At or beyond the window's end
    // the run is 0.
    const LONGLONG nCurrent = std::max(m_nStart, pos[m_nSegment]);
    const double dRatio = static_cast<double>(ratios[m_nSegment]) / kUnityRatio;
    const LONGLONG nNext = m_nSegment + 1 < pos.size() ? pos[m_nSegment + 1] : kClosingPosition;
    *pdRatio = dRatio;
    *pnRun = static_cast<LONG>(std::max<LONGLONG>(0, std::min<LONGLONG>(m_nEnd, nNext) - std::max(a, nCurrent)));
    *pnOutPos = static_cast<LONG>(static_cast<LONGLONG>(static_cast<double>(a - nCurrent) * dRatio) + m_nOutLength);
    return 0;
}

BOOL StretchAudioToTempoChange(const CTempoMap& oldMap, CSeq* pSeq)
{
    if (!pSeq)
        return FALSE;
    CStretchSegments segments;
    if (!BuildStretchSegments(oldMap, *pSeq->GetTempoMap(), pSeq->GetSampleRate(), segments)) {
        AfxMessageBox(IDS_AUDIO_STRETCH_TOO_EXTREME, MB_OK | MB_ICONEXCLAMATION, 0);
        return FALSE;
    }
    // Equal maps: no segment, nothing to stretch.
    if (segments.positions.size() < 2)
        return TRUE;
    // Held until the function returns, so it covers both rounds. The early returns above happen
    // before it is taken.
    CPauseEngine guard(pSeq);
    CVariTime vari(segments);
    for (int nInterleave : {1, 2}) {
        if (!StretchRound(pSeq, segments, vari, nInterleave))
            return FALSE;
    }
    return TRUE;
}
