/*
 * Checks how the driver behaves on a machine without an ALSA sequencer, and how device and client
 * names are made. The first two tests skip themselves where the sequencer device exists; the
 * naming tests run everywhere.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/seqdriver/AlsaMidi.h"
#include "platform/seqdriver/SeqClock.h"
#include "platform/seqdriver/SeqCore.h"

namespace
{
struct CNullSink : IMidiInputSink
{
    void OnMidiInput(CMidiBackend*, int, const BYTE*, std::size_t, LONGLONG) override {}
};

TEST(AlsaMidi, AMissingSequencerGivesNoBackEnd)
{
    // Only the device node's existence is tested, not whether it can be opened.
    if (access("/dev/snd/seq", F_OK) == 0)
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    CNullSink sink;
    CSeqClock clock(true);
    EXPECT_EQ(nullptr, CAlsaMidi::Create("default", sink, clock));
    EXPECT_EQ(nullptr, CAlsaMidi::Create("hw", sink, clock));
}

TEST(AlsaMidi, WithoutASequencerTheDriverStartsWithItsOtherDevices)
{
    if (access("/dev/snd/seq", F_OK) == 0)
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    CSeqCoreOptions options;
    options.bSteppedClock = true;
    CSeqCore core(options);
    EXPECT_FALSE(core.HasAlsa());
    EXPECT_EQ(2, core.GetOutputDeviceCount());   // the virtual port and the built-in synth
    EXPECT_EQ(1, core.GetInputDeviceCount());
}

TEST(AlsaMidi, DeviceNamesAreUniqueWithinThirtyOneCharacters)
{
    const std::vector<std::string> names = {
        "Midi Through Port-0",
        "USB MIDI Interface: USB MIDI Interface MIDI 1",
        "USB MIDI Interface: USB MIDI Interface MIDI 2",
        "Midi Through Port-0",
        "USB MIDI Interface: USB MIDI #2",
    };
    // The second name is cut to 31 characters. The third would be cut to the same text, so it
    // keeps 28 characters and adds " #2", again 31. The last input already reads that way, so it
    // moves on to " #3".
    const std::vector<std::string> expected = {
        "Midi Through Port-0",
        "USB MIDI Interface: USB MIDI In",
        "USB MIDI Interface: USB MIDI #2",
        "Midi Through Port-0 #2",
        "USB MIDI Interface: USB MIDI #3",
    };
    EXPECT_EQ(expected, MakeDeviceNames(names));
    for (const std::string& s : MakeDeviceNames(names))
        EXPECT_LE(s.size(), 31u);
}

TEST(AlsaMidi, TheClientIsNamedAfterTheProgram)
{
    // Must match the test executable's name, so renaming that program means changing this string.
    EXPECT_EQ("zk_platform_seqdriver_tests", ProgramName());
}
}
