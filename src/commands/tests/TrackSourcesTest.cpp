// The track input sources rules: source texts, the three-state view of several tracks, and
// the presses on the channel and Omni boxes.
#include <gtest/gtest.h>

#include "commands/TrackSources.h"
#include "commands/resources.h"

namespace {

constexpr DWORD Channel(int nChannel)
{
    return 1u << (nChannel - 1);
}

} // namespace

TEST(TrackSources, SourceTexts)
{
    RegisterCommandResources();
    const struct
    {
        DWORD dwMask;
        const char* pszText;
    } kCases[] = {
        {Channel(1) | Channel(2) | Channel(10), "MIDI Кнл. 1, 2, 10"},
        {Channel(16), "MIDI Кнл. 16"},
        {kInputOmni | Channel(3), "MIDI Omni"},
        {0, "-none-"},
    };
    for (const auto& c : kCases)
        EXPECT_STREQ(c.pszText, FormatMidiSource(c.dwMask)) << c.dwMask;
    const std::vector<CString> inputs = {"In 1", "In 2"};
    EXPECT_STREQ("In 2", FormatAudioSource(1, inputs));
    EXPECT_STREQ("-none-", FormatAudioSource(-1, inputs));
    EXPECT_STREQ("-none-", FormatAudioSource(2, inputs));
}

// An Omni track and a channel-3 track show both boxes mixed; boxes all or none of the tracks
// have show checked and unchecked.
TEST(TrackSources, SeveralTracksShowThreeStates)
{
    const std::vector<DWORD> masks = {kInputOmni, Channel(3)};
    EXPECT_EQ(2, MaskBitState(masks, kInputOmni));
    EXPECT_EQ(2, MaskBitState(masks, Channel(3)));
    EXPECT_EQ(0, MaskBitState(masks, Channel(4)));
    EXPECT_EQ(1, MaskBitState({Channel(4) | Channel(1), Channel(4)}, Channel(4)));
    EXPECT_EQ(0, MaskBitState({}, Channel(4)));
}

TEST(TrackSources, SharedAudioInputFollowsTrackOrder)
{
    const struct
    {
        std::vector<int> inputs;
        int nShared;
    } kCases[] = {
        {{}, -1}, {{-1, -1}, -1}, {{2, 2}, 2}, {{-1, 2}, 2}, {{2, -1}, kMixedAudioInputs}, {{1, 2}, kMixedAudioInputs},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.nShared, SharedAudioInput(c.inputs));
}

// Checking channel 5 for an Omni track leaves channel 5 only; unchecking clears the channel;
// checking Omni makes it the only input, unchecking it leaves the channels.
TEST(TrackSources, PressesOnChannelAndOmniBoxes)
{
    EXPECT_EQ(Channel(5), PressInputChannel(kInputOmni, 4, FALSE));
    EXPECT_EQ(Channel(1), PressInputChannel(Channel(1) | Channel(5), 4, TRUE));
    EXPECT_EQ(kInputOmni, PressInputOmni(Channel(1) | Channel(5), FALSE));
    EXPECT_EQ(Channel(2), PressInputOmni(kInputOmni | Channel(2), TRUE));
}
