/*
 * Checks the piano roll's track list together with its current, shown and masked tracks. The tests
 * change one CPianoRollTracks object step by step, so the order of calls matters: removing or
 * renumbering a track also has to update the current track and the masks. ShiftedTracks is tested
 * apart, as a function from one list to another.
 */
#include <gtest/gtest.h>

#include "midiviews/PianoRollTracks.h"

TEST(PianoRollTracks, InitMoveRemoveAndRenumber)
{
    CPianoRollTracks tracks;
    tracks.InitFrom({5, 1, 3}, 3);
    EXPECT_EQ((std::vector<int>{1, 3, 5}), tracks.GetList());
    EXPECT_EQ(3, tracks.GetCurrent());
    EXPECT_TRUE(tracks.HasEditableCurrent());
    EXPECT_TRUE(tracks.SetMasked(3, true));
    EXPECT_FALSE(tracks.HasEditableCurrent());
    EXPECT_FALSE(tracks.SetMasked(3, true)) << "unchanged";

    // The target is a gap counted before the track is taken out: gap 3 of three tracks is the end,
    // and gap 4 does not exist.
    EXPECT_TRUE(tracks.Move(0, 3));
    EXPECT_EQ((std::vector<int>{3, 5, 1}), tracks.GetList());
    EXPECT_TRUE(tracks.Move(2, 0));
    EXPECT_EQ((std::vector<int>{1, 3, 5}), tracks.GetList());
    EXPECT_FALSE(tracks.Move(0, 4));

    // The vector is indexed by old number and holds the new one: 1 becomes 7, 3 stays 3, 5 becomes
    // 6. The list order is kept, not sorted again.
    tracks.Renumber({0, 7, 2, 3, 4, 6});
    EXPECT_EQ((std::vector<int>{7, 3, 6}), tracks.GetList());
    EXPECT_TRUE(tracks.IsMasked(3));

    // Track 3 is both current and masked, so removing it must clear its mask and choose another
    // current track.
    EXPECT_TRUE(tracks.Remove(3));
    EXPECT_EQ(7, tracks.GetCurrent()) << "the first listed becomes current";
    EXPECT_FALSE(tracks.IsMasked(3));
    EXPECT_TRUE(tracks.Remove(7));
    // The result tells whether a track remains, not whether one was removed.
    EXPECT_FALSE(tracks.Remove(6)) << "no track left";
    EXPECT_EQ(-1, tracks.GetCurrent());
}

TEST(PianoRollTracks, ShiftedTracksKeepTheRenumberableRangeAndFallBack)
{
    // Stands in for the song: tracks 0 to nLast exist.
    const auto upTo = [](int nLast) { return [nLast](int n) { return n >= 0 && n <= nLast; }; };
    const struct
    {
        std::vector<int> listed;
        int nStep;
        int nLast;   // the highest track that exists
        std::vector<int> expected;
    } kCases[] = {
        {{3, 1}, +1, 10, {2, 4}},
        {{0, 4}, -1, 10, {3}},          // nothing below 0
        {{0}, -1, 10, {8}},             // the fallback: track count - 2
        {{0}, -1, 5, {}},               // which does not exist
        {{2046}, +1, 2048, {0}},        // 2047 is the bus pseudo-track
        {{12}, +1, 10, {0}},            // a listed track that no longer exists
    };
    // The track count is 10. When no shifted track is left, a step down falls back to 10 - 2 = 8
    // if that exists, and a step up falls back to 0.
    for (const auto& c : kCases)
        EXPECT_EQ(c.expected, ShiftedTracks(c.listed, c.nStep, 10, upTo(c.nLast)));
}

TEST(PianoRollTracks, AllNoneAndInvertActOnShowingOrMasking)
{
    CPianoRollTracks tracks;
    tracks.InitFrom({1, 3, 5}, 1);
    tracks.SetShown(3, false);
    // InitFrom shows all three tracks, so hiding 3 leaves 1 and 5, and inverting within the list
    // leaves 3.
    tracks.InvertShown();
    EXPECT_EQ((std::set<int>{3}), tracks.GetShown());
    tracks.ShowAll(true);
    EXPECT_EQ((std::set<int>{1, 3, 5}), tracks.GetShown());
    tracks.ShowAll(false);
    EXPECT_TRUE(tracks.GetShown().empty());

    tracks.MaskAll(true);
    EXPECT_EQ((std::set<int>{1, 3, 5}), tracks.GetMasked());
    EXPECT_TRUE(tracks.GetShown().empty()) << "masks leave showing alone";
    tracks.SetMasked(5, false);
    tracks.InvertMasked();
    EXPECT_EQ((std::set<int>{5}), tracks.GetMasked());
    tracks.MaskAll(false);
    EXPECT_TRUE(tracks.GetMasked().empty());
}
