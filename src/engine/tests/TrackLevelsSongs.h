#pragma once
// Songs whose tracks carry their own volume and pan (the settings a MIDI file's setup controllers
// become), laid out over channels and ports in several orders, for the playback tests of the
// engine and of the subsystems above it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/tests/PlayTestKit.h"
#include "engine/tests/PortPlaybackKit.h"
#include "model/Track.h"
#include "model/TrackProps.h"

struct CTrackLevels
{
    int nTrack;
    int nPort;
    int nForcedChannel;   // -1: the track plays its events' channel
    int nChannel;         // where its notes sound
    int nVolume;
    int nPan;
};

struct CTrackLevelLayout
{
    const char* pszName;
    std::vector<CTrackLevels> tracks;
};

inline const CTrackLevelLayout kTrackLevelLayouts[] = {
    {"four tracks on channels 1-4",
     {{1, 0, 0, 0, 120, 64}, {2, 0, 1, 1, 90, 0}, {3, 0, 2, 2, 60, 127}, {4, 0, 3, 3, 30, 32}}},
    {"the channels in the other order",
     {{1, 0, 3, 3, 120, 64}, {2, 0, 2, 2, 90, 0}, {3, 0, 1, 1, 60, 127}, {4, 0, 0, 0, 30, 32}}},
    {"channels given by the events alone",
     {{1, 0, -1, 2, 120, 64}, {2, 0, -1, 0, 90, 0}, {3, 0, -1, 3, 60, 127}, {4, 0, -1, 1, 30, 32}}},
    {"one channel on two ports", {{1, 0, 0, 0, 100, 20}, {2, 1, 0, 0, 50, 110}}},
};

// Track t.nTrack with its levels and a note at nNoteTick; a forced channel gets a note whose own
// channel differs, so that only the forced one can be heard.
inline void SetUpTrackLevels(CPlaySong& song, const CTrackLevels& t, int nNoteTick)
{
    CTrack* pTrack = song.Track(t.nTrack, t.nPort);
    pTrack->GetProps().SetChannel(t.nForcedChannel);
    pTrack->GetProps().SetVolume(t.nVolume / 127.0);
    pTrack->GetProps().SetVolumeParamState(CTrackProps::kLevelFixed);
    pTrack->SetPanMidi(t.nPan);
    pTrack->GetProps().SetPanParamState(CTrackProps::kLevelFixed);
    song.Note(t.nTrack, nNoteTick, t.nForcedChannel >= 0 ? 15 - t.nForcedChannel : t.nChannel, 60, 100, 100);
}

// What the track's channel heard before its note: its own volume and pan, and no other track's.
inline void ExpectOnlyTheTracksLevels(const Messages& sentOnItsChannel, const CTrackLevels& t)
{
    SCOPED_TRACE(t.nTrack);
    const std::vector<int> volumes = ControllerBeforeFirstNote(sentOnItsChannel, 7);
    const std::vector<int> pans = ControllerBeforeFirstNote(sentOnItsChannel, 10);
    EXPECT_FALSE(volumes.empty());
    EXPECT_FALSE(pans.empty());
    EXPECT_EQ(std::vector<int>(volumes.size(), t.nVolume), volumes);
    EXPECT_EQ(std::vector<int>(pans.size(), t.nPan), pans);
}
