/*
 * Checks how the piano roll's saved view state turns into bytes and back, across the current
 * 128-byte layout and three older ones told apart by GUID. The current record is a fixed block
 * with the track count at offset 124, followed by four bytes a track. OldRecord makes input whose
 * values reveal the offset they came from, and SetField then overwrites single fields such as the
 * count. FromBytes has to accept a matching record whole or leave the state as it was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "midiviews/PianoRollState.h"
#include "midiviews/tests/ViewDataFuzzInput.h"
#include "platform/testing/Corpus.h"

namespace {

// A little-endian record of n bytes whose field at offset i holds 1000 + i, then the tracks.
std::vector<BYTE> OldRecord(size_t cb, std::initializer_list<int> tracks)
{
    std::vector<BYTE> bytes(cb);
    // A value that names its own offset shows at once which old field a loaded one was taken from;
    // 1048, for instance, came from offset 48.
    for (size_t i = 0; i + 4 <= cb; i += 4)
    {
        const int v = 1000 + static_cast<int>(i);
        std::memcpy(bytes.data() + i, &v, 4);
    }
    for (int nTrack : tracks)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<BYTE>(static_cast<unsigned>(nTrack) >> (8 * i)));
    return bytes;
}

void SetField(std::vector<BYTE>& bytes, size_t nOffset, int nValue)
{
    // The bytes are overwritten in place, so nOffset + 4 must lie within the vector.
    std::memcpy(bytes.data() + nOffset, &nValue, 4);
}

}  // namespace

TEST(PianoRollState, SaveThenLoadGivesEveryFieldAndTrackBack)
{
    CPianoRollState state;
    BYTE placement[44];
    // The bytes run from 1 to 44, all different and none zero, so a shifted or dropped byte shows
    // up.
    for (int i = 0; i < 44; ++i)
        placement[i] = static_cast<BYTE>(i + 1);
    state.SetPlacement(placement);
    state.Set(CPianoRollState::kHorzZoom, 87);
    state.Set(CPianoRollState::kVertZoom, 6);
    state.Set(CPianoRollState::kSnapResolution, -1);
    state.Set(CPianoRollState::kTrackListWidth, 0);
    state.SetTracks({4, 2, 9});
    const std::vector<BYTE> bytes = state.ToBytes();
    // The fixed 128 bytes plus three tracks of 4 bytes.
    ASSERT_EQ(128u + 12u, bytes.size());
    EXPECT_EQ(3, bytes[124]);
    // The field at 52 is little-endian, so its low byte alone holds 87.
    EXPECT_EQ(87, bytes[52]);

    CPianoRollState loaded;
    ASSERT_TRUE(loaded.FromBytes(kPianoRollViewGuid, bytes.data(), bytes.size()));
    // Comparing the whole records also covers the fields not read back one by one below.
    EXPECT_EQ(bytes, loaded.ToBytes());
    EXPECT_EQ((std::vector<int>{4, 2, 9}), loaded.GetTracks());
    EXPECT_EQ(-1, loaded.Get(CPianoRollState::kSnapResolution));
    EXPECT_EQ(0, std::memcmp(placement, loaded.GetPlacement(), 44));
}

TEST(PianoRollState, OlderLayoutsMapFieldByField)
{
    // The 100 and 96-byte layouts have no list behind them; they hold one track at offset 44,
    // which reads as 1044 here. That is why the current field at 44 comes from old offset 48.
    const struct
    {
        GUID guid;
        std::vector<BYTE> bytes;
        std::vector<int> tracks;
        // Current offset and the old offset its value comes from (-1: 0).
        std::vector<std::pair<int, int>> fields;
    } kCases[] = {
        {kPianoRollGuid116, OldRecord(116, {}), {}, {}},
        {kPianoRollGuid100, OldRecord(100, {}), {1044},
         {{44, 48}, {56, 60}, {72, 76}, {76, -1}, {84, -1}, {88, 80}, {100, 92}, {104, 96}, {108, -1}, {112, -1}}},
        {kPianoRollGuid96, OldRecord(96, {}), {1044}, {{44, 48}, {88, 80}, {100, 92}, {104, -1}}},
    };
    for (const auto& c : kCases)
    {
        CPianoRollState state;
        std::vector<BYTE> bytes = c.bytes;
        std::vector<int> tracks = c.tracks;
        std::vector<std::pair<int, int>> fields = c.fields;
        if (c.guid == kPianoRollGuid116)
        {
            // Two tracks counted at 112.
            SetField(bytes, 112, 2);
            for (int nTrack : {7, 3})
                for (int i = 0; i < 4; ++i)
                    bytes.push_back(static_cast<BYTE>(nTrack >> (8 * i)));
            tracks = {7, 3};
            fields = {{44, 44}, {72, 72}, {76, -1}, {80, -1}, {84, -1}, {88, 76}, {100, 88}, {112, 100}};
        }
        ASSERT_TRUE(state.FromBytes(c.guid, bytes.data(), bytes.size())) << bytes.size();
        EXPECT_EQ(tracks, state.GetTracks());
        // The count follows the loaded list, even for the layouts that store a single track and no
        // count.
        EXPECT_EQ(static_cast<int>(tracks.size()), state.Get(CPianoRollState::kTrackCount));
        for (const auto& [nNow, nOld] : fields)
            EXPECT_EQ(nOld < 0 ? 0 : 1000 + nOld, state.Get(static_cast<CPianoRollState::EField>(nNow)))
                << bytes.size() << " bytes, offset " << nNow;
    }
}

TEST(PianoRollState, RecordsThatDoNotFitAreRefusedAndChangeNothing)
{
    CPianoRollState state;
    state.SetTracks({5});
    // The state starts with a track of its own, so a refused record that altered anything would
    // differ from this copy.
    const std::vector<BYTE> before = state.ToBytes();
    std::vector<BYTE> current = OldRecord(128, {1, 2});
    SetField(current, 124, 3);   // claims three tracks, holds two
    std::vector<BYTE> negative = OldRecord(128, {});
    // The record is long enough for an empty list, so the negative count itself has to be refused.
    SetField(negative, 124, -1);
    // The remaining cases pair a GUID with the wrong size, in both directions: 96 bytes are too
    // few for the 100-byte layout, and 100 are too many for the 96-byte one. An unknown GUID is
    // refused even with 128 bytes.
    const struct
    {
        GUID guid;
        std::vector<BYTE> bytes;
    } kCases[] = {
        {kPianoRollViewGuid, current},
        {kPianoRollViewGuid, negative},
        {kPianoRollViewGuid, OldRecord(100, {})},
        {kPianoRollGuid100, OldRecord(96, {})},
        {kPianoRollGuid96, OldRecord(100, {})},
        {GUID_NULL, OldRecord(128, {})},
    };
    for (const auto& c : kCases)
    {
        EXPECT_FALSE(state.FromBytes(c.guid, c.bytes.data(), c.bytes.size())) << c.bytes.size();
        EXPECT_EQ(before, state.ToBytes());
    }
    EXPECT_TRUE(CPianoRollState::IsKnownGuid(kPianoRollGuid96));
    EXPECT_FALSE(CPianoRollState::IsKnownGuid(GUID_NULL));
}

// Replays the fuzzing corpus: hand-made seeds and every input that once failed.
TEST(PianoRollState, TheFuzzingCorpusReplaysClean)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/midiviews/tests/view-data-corpus");
    for (const CCorpusFile& file : files)
    {
        // Names the corpus file in a failure message, since the inputs share one assertion.
        SCOPED_TRACE(file.strName);
        EXPECT_TRUE(RunViewDataFuzzInput(file.bytes.data(), file.bytes.size()));
    }
    // With no files the loop checks nothing, so an empty corpus must fail the test.
    EXPECT_FALSE(files.empty());
}
