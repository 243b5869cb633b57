// A track's own volume and pan (its settings, as a MIDI file's setup controllers become) played
// by the real transport through the program's output ports: each goes out on the track's own
// channel and port before its first note, whatever the order of the tracks, and again at every
// start, so that what an earlier pass left on the channel does not stay.
#include <gtest/gtest.h>

#include <vector>

#include "engine/tests/PortPlaybackKit.h"
#include "engine/tests/TrackLevelsSongs.h"

namespace {

class TrackLevelsPlayback : public testing::Test
{
protected:
    CPortPlaybackEngine m_engine{2};
};

} // namespace

TEST_F(TrackLevelsPlayback, EachTracksVolumeAndPanGoOutOnItsOwnChannelAndPortBeforeItsNote)
{
    ASSERT_TRUE(m_engine.bStarted);
    for (const CTrackLevelLayout& layout : kTrackLevelLayouts) {
        SCOPED_TRACE(layout.pszName);
        m_engine.ClearSent();
        CPlaySong song;
        for (const CTrackLevels& t : layout.tracks)
            SetUpTrackLevels(song, t, 480);
        m_engine.Play(song.Seq(), 0, 960);
        for (const CTrackLevels& t : layout.tracks)
            ExpectOnlyTheTracksLevels(m_engine.SentOn(t.nPort, t.nChannel), t);
        CTransport::SetPlaySequence(nullptr, 0);
    }
}

// A controller 7 event in the song moves the channel away from the track's setting; the next
// pass from before it starts at the setting again, and one from after it (with the chase on)
// at the event's value.
TEST_F(TrackLevelsPlayback, EveryStartSetsTheChannelToTheSongsLevelAtThatPoint)
{
    ASSERT_TRUE(m_engine.bStarted);
    CPlaySong song;
    SetUpTrackLevels(song, {1, 0, 2, 2, 100, 64}, 480);
    song.Channel(1, CEvent::Control, 960, 0, 7, 20);
    song.Note(1, 1440, 0, 62, 100, 100);
    song.Seq()->GetSyncSettingsRecord().aField[0] = 1;   // chase on start

    const struct
    {
        const char* pszName;
        int nFrom;
        int nExpected;
    } starts[] = {{"the first pass", 0, 100}, {"again from the start", 0, 100}, {"past the event", 1200, 20},
                  {"before it once more", 0, 100}};
    for (const auto& s : starts) {
        SCOPED_TRACE(s.pszName);
        m_engine.ClearSent();
        m_engine.Play(song.Seq(), s.nFrom, 1500);
        const std::vector<int> volumes = ControllerBeforeFirstNote(m_engine.SentOn(0, 2), 7);
        ASSERT_FALSE(volumes.empty());
        EXPECT_EQ(s.nExpected, volumes.back());
    }
}
