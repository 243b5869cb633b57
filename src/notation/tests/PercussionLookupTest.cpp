/*
 * Checks the lookups between percussion keys and staff positions in both directions. The track's
 * map supplies position and head flags, and the ghost bit 0x80 is combined with them.
 */
#include "notation/PercussionLookup.h"

#include <gtest/gtest.h>

#include "model/PercussionMap.h"
#include "notation/RhythmModel.h"
#include "notation/tests/NotationSong.h"

// Quiet notes are ghost notes, drawn in parentheses; the head flags come from the key's binding.
TEST(PercussionLookup, NotesGetTheirBindingsHeadFlagsAndTheGhostBit)
{
    CNotationSong song;
    song.pTrack->SetPercussionMap(CreateDefaultPercussionMap(5));
    // Velocity 31 is a ghost and 32 is not, so the same key gives 0x41 or 0x80 + 0x41 = 0xC1.
    const struct
    {
        int nKey;
        int nVelocity;
        int nPitch;
        BYTE nHeadFlags;
    } cases[] = {
        {46, 32, 79, 0x41},    // X head, circled
        {46, 31, 79, 0xC1},
        {56, 100, 76, 0x02},   // triangle
        {60, 0, 60, 0x82},     // unbound: the default binding
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.nKey << " velocity " << c.nVelocity);
        CNotationNote note{};
        note.pStream = song.pStream;
        // Velocity is not an argument of the lookup, so the note must name its stream and event
        // first.
        note.nEventIndex = song.AddNote(0, 960, c.nKey, c.nVelocity);
        EXPECT_EQ(c.nPitch, LookupPercussionNote(song.pTrack, c.nKey, &note));
        EXPECT_EQ(c.nHeadFlags, note.nHeadFlags);
    }
}

TEST(PercussionLookup, PositionsGiveTheirKeysOrTheDefault)
{
    CNotationSong song;
    CNotationNote note{};
    EXPECT_EQ(0, LookupPercussionNote(song.pTrack, 42, &note));
    EXPECT_EQ(0, LookupPercussionKey(song.pTrack, 79, 0, &note));

    song.pTrack->SetPercussionMap(CreateDefaultPercussionMap(5));
    note.nHeadFlags = CNotationNote::kHeadGhost;
    EXPECT_EQ(46, LookupPercussionKey(song.pTrack, 79, 0, &note));
    EXPECT_EQ(0xC1, note.nHeadFlags);
    // The same note goes in again: its circle bit 0x40 is replaced, while the ghost bit stays.
    EXPECT_EQ(42, LookupPercussionKey(song.pTrack, 79, 1, &note));
    EXPECT_EQ(0x81, note.nHeadFlags);
    EXPECT_EQ(58, LookupPercussionKey(song.pTrack, 80, 0, nullptr));
}
