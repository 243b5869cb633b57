// Immediate MIDI output of a script, on the virtual driver's outputs as the program's ports.
#include <gtest/gtest.h>

#include <string>

#include "MidiPortFixture.h"
#include "ZelTestWorld.h"
#include "script/ZelProcedures.h"

namespace {

// Three virtual outputs exist, but the profile names just numbers 0 and 1 as the program's ports.
// Output 2 stays outside that list, so a message sent to the wrong device would show up there.
class ZelSendMidi : public ZelWorld
{
protected:
    ZelSendMidi()
    {
        InstallZelProcedures();
        CVirtualPortWorld::WritePortSection("MIDI Output Devices",
                                            {CVirtualPortWorld::OutName(0), CVirtualPortWorld::OutName(1)});
        EXPECT_TRUE(OpenOutputPorts());
        // The tests compare whole message lists, so anything recorded while the ports were being
        // opened has to go first.
        m_ports.ClearSent();
    }
    ~ZelSendMidi() override
    {
        // The interpreter outlives each test. A null value deletes the profile entry, and the
        // reload makes the interpreter drop a raw setting that a test turned on.
        WriteProfileString("ZEL View", "ZelSendMIDIRaw", nullptr);
        CZelInterpreter::Get().LoadSettings();
        CloseOutputPorts();
    }

    CVirtualPortWorld m_ports{3, 0};
};

struct CSendCase
{
    const char* pszProgram;
    Messages first;    // what the first port sent
    Messages second;   // what the second port sent
};

} // namespace

TEST_F(ZelSendMidi, MessagesGoToTheChosenPortsAndChannels)
{
    Messages everyChannel;
    // Channel -1 is expected as sixteen messages in ascending channel order, status bytes 0x90 to
    // 0x9F, and port -1 as that same list on both ports.
    for (BYTE nChannel = 0; nChannel < 16; ++nChannel)
        everyChannel.push_back({BYTE(0x90 | nChannel), 60, 100});
    // Wheel values are centred on zero and sent as two 7-bit halves, low half first: -8192 + 8192
    // = 0 gives 0, 0, and 8191 + 8192 = 16383 gives 0x7F, 0x7F.
    const CSendCase kCases[] = {
        {"(sendMIDI -1 -1 NOTE 60 100)", everyChannel, everyChannel},
        {"(sendMIDI 1 3 PATCH 5)", {}, {{0xC3, 5}}},
        {"(sendMIDI 0 15 CONTROL 7 127)", {{0xBF, 7, 127}}, {}},
        {"(sendMIDI 0 0 WHEEL -8192)", {{0xE0, 0, 0}}, {}},
        {"(sendMIDI 0 0 WHEEL 8191)", {{0xE0, 0x7F, 0x7F}}, {}},
        {"(sendMIDI 0 0 SYSX 240 65 247)", {{0xF0, 65, 0xF7}}, {}},   // the frame is not doubled
        {"(sendMIDI -1 9 SYSX 65 66)", {{0xF0, 65, 66, 0xF7}}, {{0xF0, 65, 66, 0xF7}}},
        {"(sendMIDI 2 0 NOTE 60 100)", {}, {}},                     // no such port
    };
    for (const CSendCase& c : kCases) {
        SCOPED_TRACE(c.pszProgram);
        m_ports.ClearSent();
        // The answer is 1 even for port 2, which the program does not have: the call succeeds and
        // sends nothing.
        EXPECT_EQ("1 ", Run(c.pszProgram));
        EXPECT_EQ(c.first, m_ports.Sent(0));
        EXPECT_EQ(c.second, m_ports.Sent(1));
        EXPECT_EQ(Messages(), m_ports.Sent(2));   // not one of the program's ports
    }
}

TEST_F(ZelSendMidi, BadCallsSendNothing)
{
    // Port 16 is refused as out of range, whereas the absent port 2 in the test above is accepted
    // silently. A byte of 128 or a leading 247 is refused inside SYSX.
    const struct
    {
        const char* pszProgram;
        const char* pszWarning;
    } kCases[] = {
        {"(sendMIDI 0 0 SYSX 1 128 2)", "ZEL Error 014:\n  Value out of range\n128"},
        {"(sendMIDI 0 0 SYSX 247 1)", "ZEL Error 014:\n  Value out of range\n247"},
        {"(sendMIDI 0 0 NOTE 60)", "ZEL Error 003:\n  Wrong number of arguments\nsendMIDI"},
        {"(sendMIDI 0 0 100 1)", "ZEL Error 014:\n  Value out of range\nEvent.Kind"},
        {"(sendMIDI 16 0 NOTE 60 1)", "ZEL Error 014:\n  Value out of range\n16"},
        {"(sendMIDI 0 0)", "ZEL Error 003:\n  Wrong number of arguments\nsendMIDI"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszProgram);
        EXPECT_EQ(c.pszWarning, RunForWarning(c.pszProgram));
    }
    // Nothing clears the ports inside the loop, so this one check covers every case above it.
    EXPECT_EQ(Messages(), m_ports.Sent(0));
}

TEST_F(ZelSendMidi, RawSystemExclusiveGoesOutAsWritten)
{
    WriteProfileString("ZEL View", "ZelSendMIDIRaw", "1");
    // Writing the profile alone does not reach the running interpreter; the reload does. The byte
    // 128, refused in BadCallsSendNothing, then passes unchanged.
    CZelInterpreter::Get().LoadSettings();
    EXPECT_EQ("1 ", Run("(sendMIDI 0 0 SYSX 240 65 128 247)"));
    EXPECT_EQ((Messages{{0xF0, 65, 128, 0xF7}}), m_ports.Sent(0));
}
