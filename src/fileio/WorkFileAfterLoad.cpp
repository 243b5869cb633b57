#include "fileio/WorkFileAfterLoad.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "fileio/WorkFileLoad.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

constexpr int kMaxVelocity = 127;

// a x b / c rounded to the nearest integer, halves away from zero; c is positive.
int MulDivRound(int a, int b, int c)
{
    const LONGLONG nProduct = static_cast<LONGLONG>(a) * b;
    const LONGLONG nHalf = c / 2;
    return static_cast<int>((nProduct >= 0 ? nProduct + nHalf : nProduct - nHalf) / c);
}

int ClampVelocity(int nValue)
{
    return std::clamp(nValue, 0, kMaxVelocity);
}

// The older velocity, scaled by the track's volume, on the current curve.
int ConvertVelocity(int nVelocity, int nOffset, int nVolume)
{
    const int e = ClampVelocity(MulDivRound(nVelocity + nOffset, nVolume, kMaxVelocity));
    const int f = e < 4 ? 0 : MulDivRound(e - 4, 32, 123) + 79;
    return ClampVelocity(f - nOffset);
}

bool HoldsAudio(CTrack* pTrack)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        for (int j = 0; j < pStream->GetEventCount(); ++j)
            if (pStream->GetChild(j)->GetKind() == CEvent::Audio)
                return true;
    }
    return false;
}

}   // namespace

void SyncAllClipFades(CSeq* pSeq)
{
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i)
            streams.GetAt(i)->SyncFadesFromClip(false);
    }
}

void ConvertOldAudioVolumes(CSeq* pSeq)
{
    std::set<const CStream::Imp*> converted;
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        // A track without audio keeps everything as it is. Its volume is not even asked: the
        // asking would build the automation sets that a song of many tracks leaves unbuilt.
        if (!HoldsAudio(pTrack))
            continue;
        CTrackProps& props = pTrack->GetProps();
        // A track whose volume was never given plays at full volume.
        const bool bVolumeKnown = props.IsVolumeGiven() || props.IsVolumeParamStateClear();
        const int nVolume = bVolumeKnown
                                ? static_cast<int>(std::lround(props.GetVolume() * kMaxVelocity))
                                : kMaxVelocity;
        const int nOffset = props.GetVelocityOffset();
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i) {
            CStream* pStream = streams.GetAt(i);
            if (!converted.insert(pStream->GetEventBuffer()).second)
                continue;
            for (int j = 0; j < pStream->GetEventCount(); ++j) {
                CEvent* pEvent = pStream->GetChild(j);
                if (pEvent->GetKind() == CEvent::Audio)
                    pEvent->SetVelocity(ConvertVelocity(pEvent->GetVelocity(), nOffset, nVolume));
            }
        }
        props.SetVolume(1.0);
    }
}
