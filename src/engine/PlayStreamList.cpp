/*
 * Places a stream on the play time line by adding its track's offset to its rounded start.
 */
#include "engine/PlayStreamList.h"

#include "model/Stream.h"
#include "model/Track.h"

int GetPlayStreamStart(CStream* pStream)
{
    return RoundUTicksToTicks(pStream->GetStart().GetTicks()) + pStream->GetTrack()->GetProps().GetTimeOffset();
}
