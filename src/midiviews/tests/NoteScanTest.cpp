/*
 * Builds small songs and checks which notes ScanNotes reports and which note and zone HitTestNotes
 * finds under a point. A test adds its notes, lists the tracks with InitFrom, then calls the
 * fixture's Scan or Hit, which read the same song and track list. Both have to agree on the length
 * a note shows, since the zones are measured on that length and not on the stored one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/tests/TestSong.h"
#include "midiviews/NoteScan.h"
#include "midiviews/PianoRollTracks.h"

namespace {

// One pixel a tick from tick 0, so x and ticks agree.
int TickX(int nTicks)
{
    return nTicks;
}

class NoteScan : public ::testing::Test
{
protected:
    std::vector<CScannedNote> Scan(bool bEditable = false)
    {
        std::vector<CScannedNote> notes;
        CNoteScanRange range{0, 100000, kDefaultScanBackQuarters, bEditable};
        ScanNotes(m_song.pSeq, m_tracks, range, [&](const CScannedNote& note) { notes.push_back(note); });
        return notes;
    }
    CNoteHit Hit(int x, int nPitch)
    {
        // With one pixel a tick, x serves both as the time and as the pixel position.
        return HitTestNotes(m_song.pSeq, m_tracks, CNoteScanRange{0, 100000}, x, nPitch, x, &TickX);
    }

    CTestSong m_song;
    CPianoRollTracks m_tracks;
};

}  // namespace

TEST_F(NoteScan, ShortNotesShowAsLongAsTheMinimumAndClipEndsCutThem)
{
    m_song.Note(1, 0, 30, 60);
    m_song.Note(1, 1000, 500, 62);
    m_song.Note(1, 4000, 960, 64);
    // The clip ends at 4500, so the note at 4000 keeps 500 of its 960 ticks.
    m_song.Clip(1)->SetLength(CXTime(m_song.pSeq->GetTimeBase(), 4500));
    m_tracks.InitFrom({1}, 1);
    const auto notes = Scan();
    ASSERT_EQ(3u, notes.size());
    EXPECT_EQ(120, notes[0].nDuration) << "30 ticks show as 120";
    EXPECT_EQ(500, notes[1].nDuration);
    EXPECT_EQ(500, notes[2].nDuration) << "cut at the clip end";
    // One tick past two thirds of the cut length: 4000 + 333 + 1. Measured on the stored 960
    // ticks, this point would fall in the second zone.
    EXPECT_EQ(3, Hit(4000 + 2 * 500 / 3 + 1, 64).nZone);
    EXPECT_EQ(0, Hit(4600, 64).nZone) << "past the clip end";
    EXPECT_EQ(3, Hit(100, 60).nZone) << "a 30-tick note is hit as 120 long: 100 ticks in is its tail";
}

TEST_F(NoteScan, DrumNotesAreFixedLengthWithTwoZones)
{
    auto drums = std::make_unique<CDrumInstrument>(true);
    m_song.Note(2, 0, 960, 36);
    m_tracks.InitFrom({2}, 2);
    const auto notes = Scan();
    ASSERT_EQ(1u, notes.size());
    EXPECT_TRUE(notes[0].bDrum);
    EXPECT_EQ(120, notes[0].nDuration);
    // The split is at half of the fixed 120 ticks, and tick 60 still belongs to the first zone.
    EXPECT_EQ(1, Hit(60, 36).nZone);
    EXPECT_EQ(2, Hit(61, 36).nZone);
    EXPECT_EQ(2, Hit(120, 36).nZone) << "no third zone";
    EXPECT_EQ(0, Hit(200, 36).nZone);
}

TEST_F(NoteScan, EqualStartsGiveTheFirstListedTrackAndMaskedTracksAreNotEditable)
{
    m_song.Note(1, 0, 480, 60);
    m_song.Note(2, 0, 480, 60);
    m_tracks.InitFrom({1, 2}, 1);
    ASSERT_TRUE(m_tracks.Move(1, 0));   // track 2 listed first
    EXPECT_EQ(2, Hit(10, 60).nTrack);
    // The same move again swaps the two tracks back, so track 1 is listed first.
    ASSERT_TRUE(m_tracks.Move(1, 0));
    EXPECT_EQ(1, Hit(10, 60).nTrack);
    ASSERT_TRUE(m_tracks.SetMasked(1, true));
    EXPECT_EQ(2, Hit(10, 60).nTrack) << "a masked track is drawn but not hit";
    EXPECT_EQ(2u, Scan().size());
    // Scan(true) skips the masked track, while the plain scan above still reports it for drawing.
    EXPECT_EQ(1u, Scan(true).size());
    ASSERT_TRUE(m_tracks.SetShown(2, false));
    // Track 2 is hidden and track 1 still masked, so nothing is left to hit.
    EXPECT_EQ(0, Hit(10, 60).nZone);
}

TEST_F(NoteScan, ZonesSplitMelodicNotesInThirds)
{
    // A third of 960 is 320, and a tick on a boundary belongs to the zone before it: 320 is in
    // zone 1, 321 in zone 2.
    const struct
    {
        int t;
        int nZone;
    } kCases[] = {{0, 1}, {320, 1}, {321, 2}, {640, 2}, {641, 3}, {960, 3}};
    for (const auto& c : kCases)
        EXPECT_EQ(c.nZone, NoteZone(c.t, 0, 960, false)) << c.t;
}
