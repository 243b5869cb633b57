/*
 * Asks the track's instrument about its bank and patch; without an instrument the answer is false.
 */
#include "engine/DrumTrack.h"

#include "engine/Instrument.h"
#include "model/Track.h"

bool IsDrumTrack(CTrack* pTrack)
{
    CTrackProps& props = pTrack->GetProps();
    IInstrument* pInstrument = props.GetInstrument();
    return pInstrument && pInstrument->IsDrumPatch(props.GetBank(), props.GetPatch());
}
