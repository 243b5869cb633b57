/*
 * Scans a song's tracks once for every output that can cache patches, and hands that output two
 * 128-entry tables. One maps each patch to the channels that use it, the other marks the drum keys
 * played. CachePatches empties the device first, then adds the metronome's keys and lets
 * CollectTrack merge in the tracks on that port, so a port's tables are complete before either is
 * sent.
 */
#include "engine/PatchCache.h"

#include "engine/MidiOutDev.h"
#include "model/Event.h"
#include "model/EventBuffer.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

constexpr int kTableSize = 128;
constexpr int kDrumChannel = 9;
constexpr WORD kAllChannels = 0xFFFF;
// The platform's patch-caching modes.
constexpr int kCacheQuery = 3;
constexpr int kCacheUncache = 4;
// A drum table entry marks a played key with bit 1.
constexpr WORD kDrumKeyPlayed = 2;

// One bit per channel: channel 9 gives 0x0200. A negative channel means the track has none of its
// own, so all sixteen bits are set.
WORD ChannelBits(int nChannel)
{
    return nChannel < 0 ? kAllChannels : static_cast<WORD>(1u << (nChannel & 0x0F));
}

void CollectTrack(CTrack* pTrack, WORD* pPatches, WORD* pDrumKeys, int& nDrumPatch)
{
    const int nChannel = pTrack->GetProps().GetChannel();
    const int nPatch = pTrack->GetProps().GetPatch();
    if (nPatch >= 0 && nPatch < kTableSize && nChannel != kDrumChannel)
        pPatches[nPatch] |= ChannelBits(nChannel);

    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s) {
        CStream* pStream = streams.GetAt(s);
        for (int e = 0; e < pStream->GetEventCount(); ++e) {
            const CEvent* pEvent = pStream->GetEventBuffer()->GetAt(e);
            const int nKind = pEvent->GetKind();
            // Patch 255 stands for "no patch" and has no entry.
            if (nKind == CEvent::Patch && pEvent->GetPatch() < kTableSize) {
                pPatches[pEvent->GetPatch()] |= ChannelBits(nChannel);
            } else if (nKind == CEvent::Note
                       && (nChannel == kDrumChannel
                           || (nChannel < 0 && pEvent->GetChannel() == kDrumChannel))) {
                pDrumKeys[pEvent->GetKey()] |= kDrumKeyPlayed;
                // The drum patch goes out one higher: patch 24 becomes 25, and a track without a
                // patch (-1) gives 0. The last drum note visited decides it for the whole port.
                nDrumPatch = nPatch + 1;
            }
        }
    }
}

}  // namespace

BOOL CachePatches(CSeq* pSeq)
{
    BOOL bResult = 1;
    CWList<CMidiOutDev*>& devices = GetOutDevList();
    for (int nPort = 0; nPort < devices.GetCount(); ++nPort) {
        CMidiOutDev* pDevice = devices.GetAt(nPort);
        if (!pDevice->SupportsPatchCache())
            continue;

        WORD patches[kTableSize] = {};
        WORD drumKeys[kTableSize] = {};
        WORD zero[kTableSize] = {};
        // In the platform's API a query writes the cached entries into the array and uncaching
        // drops the entries in it, so each query must come just before its uncache.
        pDevice->CachePatches(0, zero, kCacheQuery);
        pDevice->CachePatches(0, zero, kCacheUncache);
        pDevice->CacheDrumPatches(0, zero, kCacheQuery);
        pDevice->CacheDrumPatches(0, zero, kCacheUncache);

        int nDrumPatch = 0;
        const MetronomeInfo& metronome = pSeq->GetMetronome();
        if (metronome.nPort == nPort && metronome.bMidiNote && metronome.nChannel == kDrumChannel) {
            // The mask keeps a metronome key inside the 128-entry table.
            drumKeys[metronome.nFirstBeatKey & 0x7F] |= kDrumKeyPlayed;
            drumKeys[metronome.nOtherBeatKey & 0x7F] |= kDrumKeyPlayed;
        }

        CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
        for (int t = 0; t < tracks.GetCount(); ++t) {
            CTrack* pTrack = tracks.GetAt(t);
            if (pTrack->GetProps().GetPort() == nPort)
                CollectTrack(pTrack, patches, drumKeys, nDrumPatch);
        }

        if (!pDevice->CachePatches(0, patches, CMidiOutDev::kCacheBestFit))
            bResult = 0;
        if (!pDevice->CacheDrumPatches(nDrumPatch, drumKeys, CMidiOutDev::kCacheBestFit))
            bResult = 0;
    }
    return bResult;
}

BOOL AnyPortCachesPatches()
{
    CWList<CMidiOutDev*>& devices = GetOutDevList();
    for (int i = 0; i < devices.GetCount(); ++i) {
        if (devices.GetAt(i)->SupportsPatchCache())
            return 1;
    }
    return 0;
}
