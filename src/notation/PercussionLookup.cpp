/*
 * Translates between percussion keys and staff positions in both directions through the track's
 * map, packing the head details the map reports into the caller's note as a side effect.
 */
#include "notation/PercussionLookup.h"

#include "model/Event.h"
#include "model/PercussionMap.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/RhythmModel.h"

namespace {

constexpr int kGhostVelocity = 32;

// For example, head 2, articulation 1 and a circle give 0x4A; an already set ghost bit survives.
void SetHeadFlags(CNotationNote* pNote, int nHead, int nArtic, BOOL bCircle)
{
    if (pNote) {
        pNote->nHeadFlags = static_cast<BYTE>((pNote->nHeadFlags & CNotationNote::kHeadGhost) | (nHead & 7) |
                                              (nArtic & 7) << 3 | (bCircle ? 0x40 : 0));
    }
}

}   // namespace

int LookupPercussionNote(CTrack* pTrack, int nKey, CNotationNote* pNote)
{
    const CPercussionMap* pMap = pTrack ? pTrack->GetPercussionMap() : nullptr;
    // Without a map the note's flags stay untouched.
    if (!pMap)
        return 0;
    int nHead = 0, nArtic = 0;
    BOOL bCircle = FALSE;
    const int nPitch = pMap->LookupKey(nKey, &nHead, &nArtic, &bCircle);
    SetHeadFlags(pNote, nHead, nArtic, bCircle);
    // Velocity 31 sets the ghost bit and 32 does not. The kind is tested first, so velocity is
    // read from notes only.
    if (pNote && pNote->pStream) {
        const CEvent* pEvent = pNote->pStream->GetChild(pNote->nEventIndex);
        if (pEvent && pEvent->GetKind() == CEvent::Note && pEvent->GetVelocity() < kGhostVelocity)
            pNote->nHeadFlags |= CNotationNote::kHeadGhost;
    }
    return nPitch;
}

int LookupPercussionKey(CTrack* pTrack, int nPitch, int nIndex, CNotationNote* pNote)
{
    const CPercussionMap* pMap = pTrack ? pTrack->GetPercussionMap() : nullptr;
    if (!pMap)
        return 0;
    int nHead = 0, nArtic = 0;
    BOOL bCircle = FALSE;
    const int nKey = pMap->LookupPitch(nPitch, nIndex, &nHead, &nArtic, &bCircle);
    SetHeadFlags(pNote, nHead, nArtic, bCircle);
    return nKey;
}
