/*
 * Resolves a track's output port and channel to an instrument and asks that instrument for the
 * note names of a bank and patch.
 */
#include "instruments/TrackInstrument.h"

#include "engine/Instrument.h"
#include "model/Seq.h"
#include "model/Track.h"

IInstrument* InstrumentOfTrack(CTrack* pTrack, int nChannel)
{
    if (!pTrack)
        return nullptr;
    const CTrackProps& props = pTrack->GetProps();
    // Channel 0 is a real channel, so just a negative track channel gives way to nChannel.
    return GetPortInstrument(props.GetPort(), props.GetChannel() >= 0 ? props.GetChannel() : nChannel);
}

CNameList* GetInstrumentNoteNames(CTrack* pTrack, int nChannel, int nBank, int nPatch)
{
    IInstrument* pInstrument = InstrumentOfTrack(pTrack, nChannel);
    return pInstrument ? pInstrument->GetNoteNames(nBank, nPatch) : nullptr;
}
