/*
 * Builds the console's row from three sources in turn, and the order of the push_back calls is the
 * row order. Tracks are filtered as they are visited, and one left out can still set
 * nReservedTrack. The result is plain data.
 */
#include "console/StripPlan.h"

#include "foundation/ResString.h"
#include "model/Track.h"

CStripPlan PlanConsoleStrips(CDict<int, CTrack*>& tracks, int nCurrentTrack, int nTakeTrack, int nAuxBuses,
                             const std::vector<CString>& mainBuses)
{
    CStripPlan plan;
    for (int i = 0; i < tracks.GetCount(); ++i) {
        int nNumber = 0;
        CTrack* pTrack = nullptr;
        if (!tracks.GetEntryAt(i, nNumber, pTrack) || !pTrack)
            continue;
        // A track that exists only to hold a recording take is no track of the user's yet.
        if (nNumber == nTakeTrack && !pTrack->GetProps().GetRecordArm() && pTrack->GetStreamArray().GetCount() == 0)
            continue;
        const bool bReserved = pTrack->IsBusTrack();
        // Noted before the audio check below, so a reserved audio track is reported although it
        // gets no strip. With several, the last one wins.
        if (bReserved)
            plan.nReservedTrack = nNumber;
        const bool bAudio = pTrack->GetProps().GetPort() < 0;
        if (bAudio && bReserved)
            continue;
        plan.strips.push_back({bAudio ? kAudioTrackStrip : kMidiTrackStrip, nNumber, pTrack->GetName(),
                               nNumber == nCurrentTrack});
    }
    // Zero buses still give a group strip.
    if (nAuxBuses >= 0)
        plan.strips.push_back({kAuxGroupStrip, nAuxBuses, LoadResString(nullptr, IDS_AUX_BUSES), FALSE});
    for (size_t i = 0; i < mainBuses.size(); ++i)
        plan.strips.push_back({kMainBusStrip, static_cast<int>(i), mainBuses[i], FALSE});
    return plan;
}
