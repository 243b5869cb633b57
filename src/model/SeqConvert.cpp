/*
 * Rescales a sequence's stored times to a new timebase and redistributes events among streams. The
 * conversion reads each old time, scales it by new over old ticks and writes it back through
 * tracks, streams, tempo map, markers and current position, with the audio bridge detached until
 * they agree. Splitting gives every event a key and keeps one destination stream per key:
 * SplitMixedStreams first parts audio from other events, then regroups the audio-free streams of
 * some tracks by finer keys. SnapTicksPerQuarter works alone, turning a division into one of a
 * fixed set of timebases.
 */
#include "model/SeqConvert.h"

#include <memory>

#include "model/Event.h"
#include "model/EventBuffer.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/RawEventInsert.h"
#include "model/Seq.h"
#include "model/ISeqAudBridge.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "model/TrackEngineLink.h"
#include "platform/audioengine/AudProgress.h"

namespace {

// (uticks x nNew) / nOld, truncated toward zero; uticks hold 48 bits, so the product fits.
LONGLONG ScaleUTicks(LONGLONG nUTicks, int nNew, int nOld)
{
    return nUTicks * nNew / nOld;
}

// a x b / c rounded to the nearest, halves away from zero.
int MulDivRound(int a, int b, int c)
{
    // Widened before multiplying, so the product of two ints cannot overflow. The half is added
    // away from zero before the truncating division: 3 x 120 / 480 is (360 + 240) / 480 = 1, and
    // -3 gives -1.
    const LONGLONG nProduct = static_cast<LONGLONG>(a) * b;
    const LONGLONG nHalf = c / 2;
    const bool bNegative = (nProduct < 0) != (c < 0);
    return static_cast<int>((nProduct + (bNegative ? -nHalf : nHalf)) / c);
}

// Copies time and replaces only its uticks. nUTicks is passed separately because the caller may
// have measured it from another position, as it does for offsets and lengths.
CXTime ScaledTime(const CXTime& time, LONGLONG nUTicks, int nNew, int nOld)
{
    CXTime scaled(time);
    scaled.SetUTicks(ScaleUTicks(nUTicks, nNew, nOld));
    return scaled;
}

bool IsSysxKind(int nKind)
{
    return nKind == CEvent::SysxData || nKind == CEvent::Kind9 || nKind == CEvent::SysxBank;
}

}  // namespace

// Rounds to the nearest multiple of 24, limits it to 48 to 960, then moves values in the gaps up.
// Above 240 only 360, 384, 480, 600, 720 and 960 can result: 250 becomes 240, 260 becomes 264 and
// then 360, and 500 becomes 504 and then 600.
int SnapTicksPerQuarter(int nDivision)
{
    int v = (nDivision + 12) / 24 * 24;
    if (v > 960)
        v = 960;
    if (v < 48)
        return 48;
    if (v > 240 && v < 360)
        return 360;
    if (v > 384 && v < 480)
        return 480;
    if (v > 480 && v < 600)
        return 600;
    if (v > 600 && v < 720)
        return 720;
    if (v > 720 && v < 960)
        return 960;
    return v;
}

// Events with equal keys may share a stream. Audio and shape events have their own keys in either
// mode; a nonzero mode puts all the rest under 0, while mode 0 also separates system exclusive
// kinds and controllers.
DWORD StreamSplitKey(const CEvent& event, int nMode)
{
    const int nKind = event.GetKind();
    if (nKind == CEvent::Audio || nKind == CEvent::Shape)
        return static_cast<DWORD>(nKind);
    if (nMode != 0)
        return 0;
    if (IsSysxKind(nKind))
        return CEvent::SysxData;
    if (nKind == CEvent::Rpn || nKind == CEvent::Nrpn || nKind == CEvent::Control) {
        const DWORD dwNumber = static_cast<DWORD>(event.GetControlNum())
                               | static_cast<DWORD>(event.GetChannel()) * 256;
        // The kind sits in the low 16 bits, with number and channel above it, so Control 7 and Rpn
        // 7 stay apart. Number 7 on channel 2 gives 7 + 512 = 519 in the upper half.
        return (dwNumber * 65536) | static_cast<DWORD>(nKind);
    }
    return 0;
}

void CSeq::ConvertResolution(int nTicks, BOOL bQuiet)
{
    const int nOld = GetTimebase();
    // A timebase of 0 or below cannot be scaled from or to.
    if (IsPlayingSequence(this) || nTicks == nOld || nTicks <= 0 || nOld <= 0)
        return;

    // Read before anything changes, because it is scaled from the old timebase at the end.
    const int nOldNow = GetNowTicks();
    // Property changes must not reach the audio engine while times are half converted.
    ISeqAudBridge* pBridge = m_pAudBridge;
    m_pAudBridge = nullptr;

    std::unique_ptr<CAudProgress> pProgress;
    int nTotal = 0;
    int nDone = 0;
    if (!bQuiet) {
        for (int i = 0; i < m_tracks.GetCount(); ++i)
            nTotal += m_tracks.GetAt(i)->GetStreamArray().GetCount();
        CString strTitle;
        strTitle.Format("Converting data to %d PPQ", nTicks);
        pProgress = std::make_unique<CAudProgress>(strTitle, FALSE);
    }

    // Linked clips share one event buffer: each buffer is scaled once.
    CSet<CStream::Imp*> converted;
    for (int t = 0; t < m_tracks.GetCount(); ++t) {
        CTrack* pTrack = m_tracks.GetAt(t);
        int nOffset = MulDivTrunc(pTrack->GetProps().GetTimeOffset(), nTicks, nOld);
        pTrack->GetProps().SetTimeOffset(nOffset);

        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s) {
            CStream* pStream = streams.GetAt(s);
            const CXTime start = pStream->GetStart();
            const CXTime offset = pStream->GetOffset();
            const CXTime length = pStream->GetLength();
            const CXTime clipStart = pStream->GetClipStart();
            // All of the old values are taken before any setter runs. The offset is measured from
            // the stream's start and the length from its clip start, so changing the start first
            // would change what they are measured against.
            const LONGLONG nStart = start.GetTicks();
            const LONGLONG nOffsetUTicks = offset.GetTicks(&start);
            const LONGLONG nLength = length.GetTicks(&clipStart);

            if (!converted.Contains(pStream->GetEventBuffer())) {
                for (int i = 0; i < pStream->GetEventCount(); ++i) {
                    LONGLONG nAbs = 0;
                    CEvent event(*pStream->GetEventAbsUTicks(i, &nAbs));
                    // Event times are stored relative to the stream's start, so the start is
                    // subtracted before scaling.
                    event.SetTimeUTicks(ScaleUTicks(nAbs - nStart, nTicks, nOld));
                    const int nKind = event.GetKind();
                    if (nKind == CEvent::Note || nKind == CEvent::Hairpin)
                        event.SetDuration(MulDivRound(event.GetDuration(), nTicks, nOld));
                    pStream->ReplaceEvent(i, event);
                }
                converted.Add(pStream->GetEventBuffer());
            }

            // Names the base class explicitly, so the base setter runs even if CStream has its own
            // SetStart.
            pStream->CBaseSeqCont::SetStart(ScaledTime(start, nStart, nTicks, nOld));
            pStream->SetOffset(ScaledTime(offset, nOffsetUTicks, nTicks, nOld));
            pStream->SetLength(ScaledTime(length, nLength, nTicks, nOld));
            // Counts linked streams too, although their shared buffer was skipped, so nDone ends
            // equal to nTotal.
            if (pProgress)
                pProgress->Update(++nDone, nTotal);
        }
    }

    if (CTempoMap* pTempo = GetTempoMap()) {
        for (int i = 0; i < pTempo->GetCount(); ++i) {
            CTempoEntry entry = pTempo->GetEntry(i);
            entry.nTick = MulDivTrunc(entry.nTick, nTicks, nOld);
            pTempo->SetEntry(i, entry, nullptr);
        }
        pTempo->Recalc(nullptr, 0);
    }

    if (m_pMarkers) {
        for (int i = 0; i < m_pMarkers->GetCount(); ++i) {
            CMarkerList::Marker marker = m_pMarkers->GetMarker(i);
            // Other kinds of marker are not placed in musical time, so a new timebase leaves them
            // where they are.
            if (marker.nTimeKind != CMarkerList::kTimeMusical)
                continue;
            const LONGLONG nUTicks = m_pMarkers->GetMarkerUTicks(marker);
            m_pMarkers->SetMarkerTime(marker, ScaleUTicks(nUTicks, nTicks, nOld));
            m_pMarkers->SetMarker(i, marker, FALSE);
        }
    }

    SetNowTicks(MulDivTrunc(nOldNow, nTicks, nOld));
    // Stored only after the old times have been read and scaled. The tempo recalculation above ran
    // before this, so it is repeated below with the new value.
    m_settings.nTimebase = nTicks;

    if (CTempoMap* pTempo = GetTempoMap())
        pTempo->Recalc(nullptr, 0);
    if (CMeterMap* pMeter = GetMeterMap())
        pMeter->Recalc(0);
    if (m_pMarkers)
        m_pMarkers->Sort();

    // Reattached only now, so the engine tracks are placed again from fully converted times.
    m_pAudBridge = pBridge;
    if (m_pAudBridge)
        m_pAudBridge->RebindTracks();
    SetLoopInfo(m_settings.loop);
}

// Moves events so that each key ends up in one stream across the whole list. streams is altered,
// and streams left empty are deleted, so the caller must not use its pointers to them afterwards.
HRESULT CSeq::SplitStreamsByKey(CWArray<CStream*>& streams, int nMode)
{
    CDict<int, CStream*> destinations;

    // Streams of audio only or shapes only are destinations of their own kind as they stand.
    for (int i = 0; i < streams.GetCount();) {
        CStream* pStream = streams.GetAt(i);
        const int nClass = pStream->GetKind();
        if (pStream->HasMixedKinds() || nClass == CStream::kClassMidi
            || nClass == CStream::kClassNone) {
            ++i;
            continue;
        }
        const int nKey = static_cast<int>(
            StreamSplitKey(*pStream->GetEventBuffer()->GetAt(0), nMode));
        // A second stream of the same key stays in the list, and the loop below merges its events
        // into the first.
        if (destinations.Lookup(nKey)) {
            ++i;
            continue;
        }
        if (!destinations.SetAt(nKey, pStream))
            return E_FAIL;
        // The index stays put because the next stream slides into this slot.
        streams.RemoveAt(i);
    }

    CRawEventInsertScope bulk;
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        bool bGivenToKey = false;
        // Walks backwards so that removing an event does not shift those still to be visited.
        for (int e = pStream->GetEventCount() - 1; e >= 0; --e) {
            LONGLONG nAbs = 0;
            const CEvent* pEvent = pStream->GetEventAbsUTicks(e, &nAbs);
            const int nKey = static_cast<int>(StreamSplitKey(*pEvent, nMode));
            CStream* pDest = nullptr;
            if (!destinations.Lookup(nKey, &pDest)) {
                // The first new key takes over the source stream itself and later ones get an
                // empty duplicate. While the source holds audio, only the audio key may claim it,
                // so audio stays in its original stream.
                if (bGivenToKey
                    || (pStream->GetAudioEventCount() > 0 && nKey != CEvent::Audio)) {
                    pDest = pStream->Duplicate(pStream->GetTrack(), CStream::kDupEmpty, nullptr);
                    if (!pDest)
                        return E_OUTOFMEMORY;
                } else {
                    pDest = pStream;
                    bGivenToKey = true;
                }
                if (!destinations.SetAt(nKey, pDest))
                    return E_OUTOFMEMORY;
            }
            if (pDest == pStream)
                continue;
            CEvent moved(*pEvent);
            // Rebased to keep its absolute position: an event at 1000 moved to a stream starting
            // at 480 is stored at 520.
            moved.SetTimeUTicks(nAbs - pDest->GetStart().GetTicks());
            if (!pDest->InsertEvent(pDest->GetEventCount(), moved))
                return E_OUTOFMEMORY;
            // Removed only after the insertion succeeded, so a failure does not lose the event.
            pStream->RemoveEvents(e, 1);
        }
    }

    // The backward walk appended events last to first, so destinations must be sorted.
    for (int i = 0; i < destinations.GetCount(); ++i)
        destinations.GetAt(i)->SortChildren();
    for (int i = streams.GetCount() - 1; i >= 0; --i) {
        CStream* pStream = streams.GetAt(i);
        if (pStream->GetEventCount() == 0)
            CStream::Delete(pStream);
    }
    return 0;
}

HRESULT CSeq::SplitMixedStreams()
{
    // Every event change marks a stream's kind cache stale, so HasMixedKinds answers from the
    // events as they are now.
    for (int t = 0; t < m_tracks.GetCount(); ++t) {
        CTrack* pTrack = m_tracks.GetAt(t);
        CWArray<CStream*>& streams = pTrack->GetStreamArray();

        // The split appends new streams to the track: walk only the ones there before.
        const int nCount = streams.GetCount();
        for (int s = 0; s < nCount; ++s) {
            CStream* pStream = streams.GetAt(s);
            if (pStream->GetAudioEventCount() == 0 || !pStream->HasMixedKinds())
                continue;
            CWArray<CStream*> one;
            if (!one.InsertAt(-1, pStream))
                return E_OUTOFMEMORY;
            // Mode 1 parts only audio, shapes and the rest. The audio stays in pStream, which is
            // therefore not deleted, and s and nCount remain valid for this walk.
            const HRESULT hr = SplitStreamsByKey(one, 1);
            if (hr < 0)
                return hr;
        }

        if (pTrack->GetProps().GetPort() >= 0 || pTrack->IsBusTrack())
            continue;
        // A separate list, because SplitStreamsByKey removes entries from the array it is given.
        // It includes streams just split off above.
        CWArray<CStream*> midi;
        for (int s = 0; s < streams.GetCount(); ++s) {
            CStream* pStream = streams.GetAt(s);
            if (pStream->GetAudioEventCount() > 0)
                continue;
            if (!midi.InsertAt(-1, pStream))
                return E_OUTOFMEMORY;
            // Volume and pan of an audio track answer on the first channel only.
            for (int e = 0; e < pStream->GetEventCount(); ++e) {
                const CEvent* pEvent = pStream->GetEventBuffer()->GetAt(e);
                if (pEvent->GetKind() != CEvent::Control || pEvent->GetChannel() == 0)
                    continue;
                const int nNumber = pEvent->GetControlNum();
                if (nNumber != 7 && nNumber != 10)
                    continue;
                CEvent event(*pEvent);
                // Must come before the split, since the key contains the channel: volume on
                // channels 0 and 3 would otherwise go to two streams instead of one.
                event.SetChannel(0);
                pStream->ReplaceEvent(e, event);
            }
        }
        const HRESULT hr = SplitStreamsByKey(midi, 0);
        if (hr < 0)
            return hr;
    }
    return 0;
}
