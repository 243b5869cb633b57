#pragma once
// The console tests' tracks: made in a song by number and port.
#include <gtest/gtest.h>

#include <vector>

#include "model/Seq.h"
#include "model/Track.h"

// Tracks by number: port (below 0 audio), and whether it is the reserved bus track.
struct CTrackSpec
{
    int nNumber;
    int nPort;
};

inline void AddTracks(CSeq* pSeq, const std::vector<CTrackSpec>& tracks)
{
    for (const CTrackSpec& spec : tracks) {
        CTrack* pTrack = CTrack::Create(pSeq, spec.nNumber);
        ASSERT_NE(nullptr, pTrack);
        pTrack->SetPort(spec.nPort);
    }
}
