/*
 * Tests the port layer, which turns port numbers into output and input devices and events into
 * MIDI messages. Most tests write device names into the engine INI, open the ports, send through
 * them and compare the bytes the virtual outputs recorded. Port numbers run through the hardware
 * outputs first, then the play sequence's software synths, while negative numbers name virtual
 * audio buses. The link, factory and bridge settings are global, so a test that installs one sets
 * it back to null before it ends. The last test builds its own world, because it needs the
 * built-in synthesizer.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/MidiOutSoftware.h"
#include "engine/MidiPort.h"
#include "engine/PlayLinks.h"
#include "engine/SeqAudBridge.h"
#include "engine/SysxBank.h"
#include "engine/SysxBuffers.h"
#include "engine/VirtualBus.h"
#include "engine/tests/FakeSoftSynth.h"
#include "engine/tests/MidiPortFixture.h"
#include "engine/tests/SeqPtr.h"
#include "model/Event.h"
#include "model/IMidiOutSoftware.h"
#include "model/Seq.h"
#include "model/ShortMsg.h"
#include "model/SysxBankLink.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/base/Profile.h"

namespace {

constexpr const char* kOutSection = "MIDI Output Devices";
constexpr const char* kInSection = "MIDI Input Devices";

std::vector<std::string> OutTableNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < GetHardwareOutPortCount(); ++i)
        names.push_back(static_cast<const char*>(GetHardwareOutPort(i)->GetName()));
    return names;
}

std::vector<std::string> InTableNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < GetInPortCount(); ++i)
        names.push_back(static_cast<const char*>(GetInPort(i)->GetName()));
    return names;
}

std::string IniValue(const char* pszSection, const char* pszKey)
{
    char sz[64] = {};
    GetPrivateProfileString(pszSection, pszKey, "<none>", sz, sizeof(sz), "VMRSEQ.INI");
    return sz;
}

// The messages expected when a port is opened or closed: controller 122 on each of the first
// kLocalControlChannels channels, with 0 to switch local control off and 127 to switch it on.
// LocalControl(0) starts with 0xB0, 122, 0.
Messages LocalControl(int nValue)
{
    Messages messages;
    for (int nChannel = 0; nChannel < kLocalControlChannels; ++nChannel)
        messages.push_back({BYTE(0xB0 | nChannel), 122, BYTE(nValue)});
    return messages;
}

// Gives the factory hook a function with the interface as its return type; CreateMidiOutSoftware
// itself returns the concrete class, and function pointer types do not convert.
IMidiOutSoftware* MakeSoftOutput(const char* pszName, IUnknown* pSynth, const GUID& id)
{
    return CreateMidiOutSoftware(pszName, pSynth, id);
}

class MidiPort : public ::testing::Test
{
protected:
    static constexpr int kOutputs = 3;
    static constexpr int kInputs = 2;

    // All three virtual outputs, in their own order, as the output table.
    void OpenAllOutputs()
    {
        CVirtualPortWorld::WritePortSection(
            kOutSection, {CVirtualPortWorld::OutName(0), CVirtualPortWorld::OutName(1),
                          CVirtualPortWorld::OutName(2)});
        ASSERT_TRUE(OpenOutputPorts());
        // Opening sends local control off to each port by default, which would otherwise show up
        // in the messages a test compares.
        m_world.ClearSent();
    }

    CVirtualPortWorld m_world{kOutputs, kInputs};
};

struct CTableCase
{
    const char* szName;
    std::vector<std::string> names;   // keys "0", "1", ...
    // Holds the highest key number rather than a number of names: 1 keeps keys 0 and 1.
    int nMax;                         // the count key; -2 none (default 15)
    std::vector<std::string> expected;
};

TEST_F(MidiPort, IniNamesMapToDevicesAndUnmatchedNamesCloseUp)
{
    const std::string a = CVirtualPortWorld::OutName(0), b = CVirtualPortWorld::OutName(1),
                      c = CVirtualPortWorld::OutName(2);
    const CTableCase cases[] = {
        {"in the INI's order", {c, a}, -2, {c, a}},
        {"unknown names are skipped", {"Gone Synth", b, "", c}, -2, {b, c}},
        {"the count key ends the list", {a, b, c}, 1, {a, b}},
        {"no section, no ports", {}, -2, {}},
    };
    for (const CTableCase& tc : cases) {
        SCOPED_TRACE(tc.szName);
        // A null key deletes the whole section; otherwise keys of an earlier case would be read
        // again by a case with fewer names.
        WritePrivateProfileString(kOutSection, nullptr, nullptr, "VMRSEQ.INI");
        CVirtualPortWorld::WritePortSection(kOutSection, tc.names, "MaxOutPort", tc.nMax);
        ASSERT_TRUE(OpenOutputPorts());
        EXPECT_EQ(tc.expected, OutTableNames());
        for (int i = 0; i < GetOutDevList().GetCount(); ++i) {
            CMidiOutDev* pDev = GetOutDevList().GetAt(i);
            const bool bListed =
                std::find(tc.expected.begin(), tc.expected.end(), std::string(pDev->GetName())) !=
                tc.expected.end();
            EXPECT_EQ(bListed, pDev->IsOpen() != 0) << pDev->GetName();
        }
        CloseOutputPorts();
    }
}

TEST_F(MidiPort, InputNamesMapToOpenDevices)
{
    CVirtualPortWorld::WritePortSection(kInSection, {"Nothing", CVirtualPortWorld::InName(1)});
    ASSERT_TRUE(OpenInputPorts());
    // Key 0 names no device, so key 1 becomes port 0.
    EXPECT_EQ(std::vector<std::string>{CVirtualPortWorld::InName(1)}, InTableNames());
    // With one port, 3 modulo 1 is 0. A negative number and an empty table both give null instead
    // of wrapping.
    EXPECT_EQ(GetInPort(0), GetInPort(3));   // modulo the table's size
    EXPECT_EQ(nullptr, GetInPort(-1));

    EXPECT_TRUE(AddInputPort(CVirtualPortWorld::InName(0).c_str()));
    EXPECT_FALSE(AddInputPort("Nothing"));
    EXPECT_EQ(2, GetInPortCount());

    CloseInputPorts();
    EXPECT_EQ(0, GetInPortCount());
    for (int i = 0; i < GetInDevList().GetCount(); ++i)
        EXPECT_FALSE(GetInDevList().GetAt(i)->IsOpen());
    EXPECT_EQ(nullptr, GetInPort(0));
}

// What was written is read back as the same tables; the keys close up for inputs.
TEST_F(MidiPort, WrittenTablesReadBackTheSame)
{
    ASSERT_TRUE(OpenOutputPorts());
    ASSERT_TRUE(OpenInputPorts());
    ASSERT_TRUE(AddOutputPort(CVirtualPortWorld::OutName(2).c_str()));
    ASSERT_TRUE(AddOutputPort(CVirtualPortWorld::OutName(0).c_str()));
    ASSERT_TRUE(AddInputPort(CVirtualPortWorld::InName(1).c_str()));
    WriteOutputPorts();
    WriteInputPorts();
    EXPECT_EQ(CVirtualPortWorld::OutName(2), IniValue(kOutSection, "0"));
    EXPECT_EQ(CVirtualPortWorld::OutName(0), IniValue(kOutSection, "1"));
    // Two ports are written with 1 and one port with 0: the key holds the highest port number.
    EXPECT_EQ("1", IniValue(kOutSection, "MaxOutPort"));
    EXPECT_EQ(CVirtualPortWorld::InName(1), IniValue(kInSection, "0"));
    EXPECT_EQ("0", IniValue(kInSection, "MaxInPort"));

    const std::vector<std::string> outs = OutTableNames();
    // Emptying the table first makes sure the outputs compared below come from the INI. The input
    // table is left filled, so its single name also shows that reading does not list a port twice.
    ClearOutputPorts();
    EXPECT_EQ(0, GetHardwareOutPortCount());
    ReadOutputPorts();
    ReadInputPorts();
    EXPECT_EQ(outs, OutTableNames());
    EXPECT_EQ(std::vector<std::string>{CVirtualPortWorld::InName(1)}, InTableNames());
}

struct CLocalCase
{
    const char* szName;
    const char* pszSendLocalOff;   // null: not in the INI
    const char* pszSendLocalOn;
    bool bOffAtOpen;
    bool bOnAtClose;
};

TEST_F(MidiPort, OpeningAndClosingOutputsSendLocalControl)
{
    const CLocalCase cases[] = {
        {"defaults: off at open only", nullptr, nullptr, true, false},
        {"neither", "0", "0", false, false},
        {"both", "1", "1", true, true},
    };
    // Output 1 is left out of the section, so port 1 is device 2, and device 1 stays closed and
    // silent.
    CVirtualPortWorld::WritePortSection(kOutSection,
                                        {CVirtualPortWorld::OutName(0), CVirtualPortWorld::OutName(2)});
    for (const CLocalCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // A null value deletes the key, so the first case runs on the built-in defaults.
        WritePrivateProfileString("Options", "SendLocalOff", c.pszSendLocalOff, "VMRSEQ.INI");
        WritePrivateProfileString("Options", "SendLocalOn", c.pszSendLocalOn, "VMRSEQ.INI");
        m_world.ClearSent();
        ASSERT_TRUE(OpenOutputPorts());
        const Messages atOpen = c.bOffAtOpen ? LocalControl(0) : Messages();
        EXPECT_EQ(atOpen, m_world.Sent(0));
        EXPECT_EQ(Messages(), m_world.Sent(1));   // not a port, closed
        EXPECT_EQ(atOpen, m_world.Sent(2));

        m_world.ClearSent();
        CloseOutputPorts();
        const Messages atClose = c.bOnAtClose ? LocalControl(127) : Messages();
        EXPECT_EQ(atClose, m_world.Sent(0));
        EXPECT_EQ(atClose, m_world.Sent(2));
        EXPECT_EQ(0, GetHardwareOutPortCount());
        ClearOutputPorts();
    }
}

// Port 4 with three hardware outputs: the hardware look-up wraps to the second output, the
// sequence's map reaches its second soft synth.
TEST_F(MidiPort, PortNumbersMapThroughBothMaps)
{
    OpenAllOutputs();
    SetMidiOutSoftwareFactory(MakeSoftOutput);
    CFakeSoftSynth* pSynthA = new CFakeSoftSynth;
    CFakeSoftSynth* pSynthB = new CFakeSoftSynth;
    {
        SeqPtr pSeq(CSeq::Create());
        ASSERT_EQ(S_OK, pSeq->OnSoftSynthAdded("Synth A", pSynthA->Unknown(), GUID{1}));
        ASSERT_EQ(S_OK, pSeq->OnSoftSynthAdded("Synth B", pSynthB->Unknown(), GUID{2}));

        // Ports 0 to 2 are the hardware outputs, 3 is Synth A and 4 is Synth B. The hardware
        // look-up knows no synths and wraps 4 modulo 3 to 1; the map gives synth index 4 - 3 = 1.
        const COutPortMap map(pSeq.get());
        EXPECT_EQ(GetHardwareOutPort(1), GetHardwareOutPort(4));
        EXPECT_EQ(CVirtualPortWorld::OutName(1), std::string(GetOutPortName(4, nullptr)));
        EXPECT_EQ(5, map.GetPortCount());
        EXPECT_EQ(GetHardwareOutPort(2), map.GetPort(2));
        EXPECT_FALSE(map.IsSoftSynthPort(2));
        EXPECT_TRUE(map.IsSoftSynthPort(4));
        EXPECT_EQ(1, map.GetSoftSynthIndex(4));
        // A hardware port gives index 0, the same as the first synth, so IsSoftSynthPort has to be
        // asked first.
        EXPECT_EQ(0, map.GetSoftSynthIndex(1));
        EXPECT_EQ("Synth B", std::string(map.GetPortName(4)));
        // The sequence hands out the interface; the cast brings it to the concrete class, which
        // compares with the device pointer the map returns.
        EXPECT_EQ(dynamic_cast<CMidiOutSoftware*>(pSeq->GetSoftSynthOutput(1)), map.GetPort(4));
        EXPECT_EQ(GetHardwareOutPort(2), map.GetPort(5));   // past the synths: hardware again
        EXPECT_TRUE(IsHardwareOutPort(2));
        EXPECT_FALSE(IsHardwareOutPort(3));
    }
    SetMidiOutSoftwareFactory(nullptr);
    pSynthA->Release();
    pSynthB->Release();
}

// Rendering's port map is there while the outputs are open and follows the play sequence.
TEST_F(MidiPort, ThePlayPortMapFollowsTheOpenOutputsAndThePlaySequence)
{
    OpenAllOutputs();
    SetMidiOutSoftwareFactory(MakeSoftOutput);
    CFakeSoftSynth* pSynth = new CFakeSoftSynth;
    {
        SeqPtr pSeq(CSeq::Create());
        ASSERT_EQ(S_OK, pSeq->OnSoftSynthAdded("Synth A", pSynth->Unknown(), GUID{1}));
        IPlayPortMap* pMap = GetPlayPortMap();
        ASSERT_NE(nullptr, pMap);
        // The map follows the play sequence as it is at the time of the call, so port 3 becomes a
        // synth once the link is set, without a new map.
        EXPECT_FALSE(pMap->IsSoftSynthPort(3)) << "no play sequence, no soft synths";
        CTestPlayLink link;
        link.pPlaySeq = pSeq.get();
        SetTrackEngineLink(&link);
        EXPECT_EQ(GetHardwareOutPort(1)->GetHandle(), pMap->GetHardwareOutHandle(1));
        // There is no wrapping here: the hardware look-up would take port 3 to 3 modulo 3 = 0, but
        // here it has no handle and gives 0.
        EXPECT_EQ(0u, pMap->GetHardwareOutHandle(3));
        EXPECT_TRUE(pMap->IsSoftSynthPort(3));
        EXPECT_EQ(pSynth->Unknown(), pMap->GetSoftSynth(3));
        EXPECT_EQ(nullptr, pMap->GetSoftSynth(1));
        EXPECT_EQ(dynamic_cast<CMidiOutSoftware*>(pSeq->GetSoftSynthOutput(0)), pMap->GetPort(3));
        // link is a local of this block, so the global pointer is cleared before it goes.
        SetTrackEngineLink(nullptr);
    }
    CloseOutputPorts();
    EXPECT_EQ(nullptr, GetPlayPortMap());
    SetMidiOutSoftwareFactory(nullptr);
    pSynth->Release();
}

struct CNoteCase
{
    int nKey, nVelocity, nKeyOffset, nVelocityOffset;
    int nSentKey, nSentVelocity;
};

TEST_F(MidiPort, NotesAreTransposedWithinRangeAndVelocitiesClamped)
{
    OpenAllOutputs();
    // A key outside 0 to 127 moves back by whole octaves: 127 + 127 = 254, less 11 * 12, is 122,
    // and 0 - 127 plus 132 is 5. 115 + 12 = 127 still fits and stays. Velocity is clamped to 1 to
    // 127, so 10 - 50 gives 1. Velocity 0 stays 0 whatever the offset, because a note-on with
    // velocity 0 means note off.
    const CNoteCase cases[] = {
        {60, 100, 0, 0, 60, 100},     {60, 100, 7, 0, 67, 100},
        {120, 64, 12, 0, 120, 64},    {3, 64, -12, 0, 3, 64},
        {127, 64, 127, 0, 122, 64},   {0, 64, -127, 0, 5, 64},
        {115, 64, 12, 0, 127, 64},    {11, 64, -12, 0, 11, 64},
        {60, 0, 0, 30, 60, 0},        {60, 0, 0, -30, 60, 0},
        {60, 100, 0, 50, 60, 127},    {60, 10, 0, -50, 60, 1},
        {60, 64, 0, -63, 60, 1},
    };
    for (const CNoteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.nKey << " + " << c.nKeyOffset << ", velocity "
                                        << c.nVelocity << " + " << c.nVelocityOffset);
        m_world.ClearSent();
        CEvent note;
        note.SetKind(CEvent::Note, 0);
        note.SetChannel(2);
        note.SetKey(c.nKey);
        note.SetVelocity(c.nVelocity);
        SendEventToOutDev(GetHardwareOutPort(0), -1, note, c.nKeyOffset, c.nVelocityOffset);
        EXPECT_EQ((Messages{{0x92, BYTE(c.nSentKey), BYTE(c.nSentVelocity)}}), m_world.Sent(0));
    }
}

// One event and the messages it must turn into. For channel messages, nChannel -1 keeps the
// event's own channel and other values replace it.
struct CKindCase
{
    const char* szName;
    CEvent event;
    int nChannel;
    Messages expected;
};

CEvent ChannelEvent(int nKind, int a, int b, int nChannel)
{
    CEvent event;
    event.InitChannelEvent(nKind, a, b);
    event.SetChannel(nChannel);
    return event;
}

CEvent ValueEvent(int nKind, int nValue, int nChannel)
{
    CEvent event;
    event.InitValueEvent(nKind, nValue);
    event.SetChannel(nChannel);
    return event;
}

TEST_F(MidiPort, EachEventKindBecomesItsMessages)
{
    OpenAllOutputs();
    // Bank 2 and patch 5. With select method 1 the bank goes out as controller 0 alone, ahead of
    // the program change.
    CEvent patch = ChannelEvent(CEvent::Patch, 2, 5, 0);
    patch.SetBankSelMethod(1);
    CEvent sysx;
    const BYTE sysxBytes[] = {0xF0, 0x7E, 0x09, 0xF7};
    sysx.InitSysxData(CEvent::SysxData, sysxBytes, sizeof(sysxBytes));
    CEvent text;
    text.InitTextEvent(CEvent::Text, "verse");
    // Values of 14 bits are split into 7 and 7. Wheel 0x2001 is sent low part first: 0x2001 & 0x7F
    // = 1, then 0x2001 >> 7 = 0x40. RPN 0x81 becomes 1 and 1 for controllers 101 and 100, and its
    // value 0x2003 becomes 0x40 for controller 6 and 3 for controller 38. The parameter number
    // comes before the value because data entry applies to the parameter selected last.
    const CKindCase cases[] = {
        {"controller on the given channel", ChannelEvent(CEvent::Control, 7, 100, 1), 4, {{0xB4, 7, 100}}},
        {"controller on its own channel", ChannelEvent(CEvent::Control, 7, 100, 1), -1, {{0xB1, 7, 100}}},
        {"key aftertouch", ChannelEvent(CEvent::KeyAft, 61, 33, 0), 3, {{0xA3, 61, 33}}},
        {"channel aftertouch", ValueEvent(CEvent::ChanAft, 90, 5), -1, {{0xD5, 90}}},
        {"wheel", ValueEvent(CEvent::Wheel, 0x2001, 0), -1, {{0xE0, 0x01, 0x40}}},
        {"RPN", ChannelEvent(CEvent::Rpn, 0x81, 0x2003, 0), 9,
         {{0xB9, 101, 1}, {0xB9, 100, 1}, {0xB9, 6, 0x40}, {0xB9, 38, 3}}},
        {"NRPN", ChannelEvent(CEvent::Nrpn, 5, 127, 0), 0,
         {{0xB0, 99, 0}, {0xB0, 98, 5}, {0xB0, 6, 0}, {0xB0, 38, 127}}},
        {"patch with its bank", patch, 6, {{0xB6, 0, 2}, {0xC6, 5}}},
        {"system exclusive", sysx, -1, {{0xF0, 0x7E, 0x09, 0xF7}}},
        {"text sends nothing", text, -1, {}},
    };
    for (const CKindCase& c : cases) {
        SCOPED_TRACE(c.szName);
        m_world.ClearSent();
        EXPECT_EQ(0, SendEventToPort(1, c.nChannel, c.event, 0, 0));
        EXPECT_EQ(c.expected, m_world.Sent(1));
    }
}

TEST_F(MidiPort, ShortMessagesGoToTheHardwarePortModulo)
{
    OpenAllOutputs();
    SendShortMsgToPort(5, 0x90, 60, 1);
    // A negative port is dropped rather than wrapped, so 0x90, 0x7F, 0x7F appears on no output.
    // Port 5 above goes to 5 modulo 3 = 2.
    SendShortMsgToHardwarePort(-1, 0x7F7F90);
    EXPECT_EQ(SendTwoByteMsg(GetHardwareOutPort(0), 0x000000C3, 9), 1);
    // The low byte of the status argument is what counts: of 0x00112290 only 0x90 remains, and the
    // data bytes come from the last two arguments. Without a device the result is 0.
    EXPECT_EQ(SendThreeByteMsg(GetHardwareOutPort(0), 0x00112290, 60, 70), 1);
    EXPECT_EQ(0, SendTwoByteMsg(nullptr, 0xC0, 1));
    EXPECT_EQ((Messages{{0x90, 60, 1}}), m_world.Sent(2));
    EXPECT_EQ((Messages{{0xC3, 9}, {0x90, 60, 70}}), m_world.Sent(0));
    EXPECT_EQ(Messages(), m_world.Sent(1));
}

// A bus is named by the song's description of it and the audio output it feeds.
TEST_F(MidiPort, BusPortsAreNamedByTheirSong)
{
    InstallSeqAudBridge();
    CTestPlayLink link;
    SetTrackEngineLink(&link);
    {
        SeqPtr pSeq(CSeq::Create());
        CAudDocument* pDoc = pSeq->GetAudDocument();
        ASSERT_NE(nullptr, pDoc);
        // Port -2 is bus 1, so at least two buses are needed.
        ASSERT_LT(1, pDoc->GetVirtualBusCount());
        pDoc->SetVirtualBusDescription(1, "Drums");
        pDoc->SetVirtualBusHardwareDest(1, 0);
        const std::string expected =
            "Drums (" + std::string(CAudChannels::GetOutputDescription(0)) + ")";
        EXPECT_EQ(expected, std::string(GetOutPortName(-2, pSeq.get())));
        link.pPlaySeq = pSeq.get();
        EXPECT_EQ(expected, std::string(GetOutPortName(-2, nullptr)));
        link.pPlaySeq = nullptr;
        EXPECT_EQ("", std::string(GetOutPortName(-2, nullptr)));
    }
    SetTrackEngineLink(nullptr);
    SetSeqAudBridgeFactory(nullptr);
}

// Without ports nothing is sent and nothing fails.
TEST_F(MidiPort, SendingWithoutPortsDoesNothing)
{
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    EXPECT_EQ(0, SendEventToPort(0, -1, note, 0, 0));
    SendShortMsgToPort(0, 0x90, 60, 100);
    EXPECT_EQ(nullptr, GetHardwareOutPort(0));
    EXPECT_EQ("", std::string(GetOutPortName(0, nullptr)));
    for (int i = 0; i < kOutputs; ++i)
        EXPECT_EQ(Messages(), m_world.Sent(i));
}

// nResult is 0 when the bus takes the event, otherwise the kind of the event it refused.
struct CBusCase
{
    const char* szName;
    CEvent event;
    int nChannel;
    int nResult;
    int nBusChannel;   // where the controller is kept; -1 none
};

TEST_F(MidiPort, BusPortsTakeControllersAndMciCommands)
{
    ASSERT_TRUE(OpenOutputPorts());
    ASSERT_TRUE(HasVirtualBuses());
    // A bus port is -1 minus the bus number: -1 is bus 0 and -3 is bus 2. Port 2 is no bus and
    // gives -1.
    EXPECT_EQ(0, PortToVirtualBus(-1));
    EXPECT_EQ(2, PortToVirtualBus(-3));
    EXPECT_EQ(-1, PortToVirtualBus(2));
    CEvent mci;
    mci.InitTextEvent(CEvent::MciCmd, "play cdaudio");
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    // Each controller case has its own value, 99 down to 96, so one left by an earlier case cannot
    // satisfy a later one. Controllers 91 and 94 stay on the event's channel even when channel 4
    // is given.
    const CBusCase cases[] = {
        {"controller on the given channel", ChannelEvent(CEvent::Control, 7, 99, 1), 4, 0, 4},
        {"reverb send keeps its own channel", ChannelEvent(CEvent::Control, 91, 98, 1), 4, 0, 1},
        {"chorus send keeps its own channel", ChannelEvent(CEvent::Control, 94, 97, 2), 4, 0, 2},
        {"no channel given", ChannelEvent(CEvent::Control, 10, 96, 3), -1, 0, 3},
        {"MCI command is taken", mci, 0, 0, -1},
        {"a note is not", note, 0, CEvent::Note, -1},
    };
    for (const CBusCase& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nResult, SendEventToPort(-2, c.nChannel, c.event, 0, 0));
        if (c.nBusChannel >= 0) {
            EXPECT_EQ(c.event.GetControlValue(),
                      CAudChannels::GetControllerValue(1, c.nBusChannel, c.event.GetControlNum()));
        }
    }
}

TEST_F(MidiPort, TrackOutputUsesTheTracksPortAndChannel)
{
    OpenAllOutputs();
    SetMidiOutSoftwareFactory(MakeSoftOutput);
    CFakeSoftSynth* pSynth = new CFakeSoftSynth;
    {
        SeqPtr pSeq(CSeq::Create());
        ASSERT_EQ(S_OK, pSeq->OnSoftSynthAdded("Synth", pSynth->Unknown(), GUID{1}));
        CTrack* pTrack = CTrack::Create(pSeq.get(), 0);
        ASSERT_NE(nullptr, pTrack);
        const CEvent controller = ChannelEvent(CEvent::Control, 1, 64, 0);

        pTrack->GetProps().SetPort(2);
        pTrack->GetProps().SetChannel(5);
        SendEventToTrackOutput(pTrack, controller, 0, 0);
        // The track's channel 5 replaces the event's channel 0, giving 0xB5.
        EXPECT_EQ((Messages{{0xB5, 1, 64}}), m_world.Sent(2));

        pTrack->GetProps().SetPort(3);   // the soft synth
        SendEventToTrackOutput(pTrack, controller, 0, 0);
        ASSERT_EQ(1u, pSynth->live.size());
        EXPECT_EQ(PackShortMsg(0xB5, 1, 64), pSynth->live[0].items.at(0).second);
    }
    SetMidiOutSoftwareFactory(nullptr);
    pSynth->Release();
}

// The input thread's observers and the user-interface thread send to the same soft synth at
// once; the shared live queue must hand every message over.
TEST_F(MidiPort, SoftSynthSendsFromTwoThreadsLoseNothing)
{
    CFakeSoftSynth* pSynth = new CFakeSoftSynth;
    CMidiOutSoftware* pOut = CreateMidiOutSoftware("Synth", pSynth->Unknown(), GUID{1});
    ASSERT_NE(nullptr, pOut);
    constexpr int kPerThread = 2000;
    // The channel marks the sending thread, so the counts below can be taken per thread; the mask
    // keeps the data byte within 0 to 127.
    auto send = [pOut](int nChannel) {
        for (int i = 0; i < kPerThread; ++i)
            SendEventToOutDev(pOut, nChannel, ChannelEvent(CEvent::Control, 1, i & 0x7F, 0), 0, 0);
    };
    std::thread input(send, 1);
    send(0);
    // The fake's record is read only after the join, when no thread adds to it any more.
    input.join();

    int aCount[2] = {};
    for (const CFakeSoftSynth::CLiveCall& call : pSynth->live) {
        // Two sends that met in the shared queue would give a call with two items or with none.
        ASSERT_EQ(1u, call.items.size());
        ++aCount[ShortMsgStatus(call.items[0].second) & 0x0F];
    }
    EXPECT_EQ(kPerThread, aCount[0]);
    EXPECT_EQ(kPerThread, aCount[1]);
    pOut->Delete();
    pSynth->Release();
}

TEST_F(MidiPort, SysxBankEventsSendThePlaySequencesBank)
{
    OpenAllOutputs();
    CTestPlayLink link;
    SetTrackEngineLink(&link);
    {
        SeqPtr pSeq(CSeq::Create());
        CSysxBank* pBank = CSysxBank::Create(pSeq.get(), pSeq->GetSysxBanks(), 4);
        ASSERT_NE(nullptr, pBank);
        const BYTE bytes[] = {0xF0, 0x41, 0x10, 0xF7};
        ASSERT_TRUE(pBank->AppendData(bytes, sizeof(bytes)));
        pBank->SetPort(1);
        const CEvent bankEvent = ValueEvent(CEvent::SysxBank, 4, 0);
        const CEvent otherBank = ValueEvent(CEvent::SysxBank, 5, 0);

        link.pPlaySeq = nullptr;
        // None of the three events sends to port 0, the port given here: a bank event goes to the
        // port stored in the bank. The first two send nothing, for want of a play sequence and of
        // a bank numbered 5.
        SendEventToPort(0, -1, bankEvent, 0, 0);   // no play sequence
        link.pPlaySeq = pSeq.get();
        SendEventToPort(0, -1, otherBank, 0, 0);
        SendEventToPort(0, -1, bankEvent, 0, 0);
        EXPECT_EQ((Messages{{0xF0, 0x41, 0x10, 0xF7}}), m_world.Sent(1));   // the bank's port
        EXPECT_EQ(Messages(), m_world.Sent(0));

        pBank->SetPort(-1);
        EXPECT_EQ(kSysxSendNoPort, SendSysxBank(*pBank));
    }
    SetTrackEngineLink(nullptr);
}

// Received system exclusive waits in the receive buffers of the input ports and, with echo on,
// goes out of the outputs that have echo buffers.
TEST_F(MidiPort, SysxBuffersFollowThePorts)
{
    WritePrivateProfileString("Options", "SysxEchoEnabled", "1", "VMRSEQ.INI");
    CVirtualPortWorld::WritePortSection(kInSection, {CVirtualPortWorld::InName(1)});
    ASSERT_TRUE(OpenInputPorts());
    OpenAllOutputs();
    InitSysxEngine();
    const Bytes sysx = {0xF0, 0x7D, 0x01, 0xF7};
    ASSERT_TRUE(m_world.Core().GetVirtual().Inject(1, sysx, 0));

    BYTE buffer[256] = {};
    ASSERT_EQ(sysx.size(), m_world.Core().GetSysxMessage(buffer, sizeof(buffer), 1));
    EXPECT_EQ(sysx, Bytes(buffer, buffer + sysx.size()));
    for (int i = 0; i < kOutputs; ++i)
        EXPECT_EQ(Messages{sysx}, m_world.Sent(i)) << i;

    // A port added later gets its receive buffers too.
    CloseInputPorts();
    ASSERT_TRUE(AddInputPort(CVirtualPortWorld::InName(0).c_str()));
    // Input 1 was closed with the table, so the injected message is refused; input 0, added since,
    // takes it.
    EXPECT_FALSE(m_world.Core().GetVirtual().Inject(1, sysx, 0));
    ASSERT_TRUE(m_world.Core().GetVirtual().Inject(0, sysx, 0));
    EXPECT_EQ(sysx.size(), m_world.Core().GetSysxMessage(buffer, sizeof(buffer), 1));
}

// Pieces end at their first F7 and are no longer than the packet size.
TEST_F(MidiPort, SysxBanksGoOutInPieces)
{
    WritePrivateProfileString("Options", "SysxSendPacketSize", "3", "VMRSEQ.INI");
    WritePrivateProfileString("Options", "SysxSendDelayMsecs", "0", "VMRSEQ.INI");
    OpenAllOutputs();
    SeqPtr pSeq(CSeq::Create());
    CSysxBank* pBank = CSysxBank::Create(pSeq.get(), pSeq->GetSysxBanks(), 1);
    ASSERT_NE(nullptr, pBank);
    // With a packet size of 3 the 8 bytes split into F0 01 F7, F0 02 03 and 04 F7: the second
    // message is cut at the size and its rest follows as a piece of its own. Port 4 wraps to
    // output 1.
    const BYTE bytes[] = {0xF0, 0x01, 0xF7, 0xF0, 0x02, 0x03, 0x04, 0xF7};
    ASSERT_TRUE(pBank->AppendData(bytes, sizeof(bytes)));
    pBank->SetPort(4);
    EXPECT_EQ(kSysxSendOk, SendSysxBank(*pBank));
    EXPECT_EQ((Messages{{0xF0, 0x01, 0xF7}, {0xF0, 0x02, 0x03}, {0x04, 0xF7}}), m_world.Sent(1));
}

// At play start a song sends, through the link the engine installs, only its banks marked for it.
TEST_F(MidiPort, TheLinkSendsTheBanksMarkedForPlayStart)
{
    WritePrivateProfileString("Options", "SysxSendDelayMsecs", "0", "VMRSEQ.INI");
    OpenAllOutputs();
    SeqPtr pSeq(CSeq::Create());
    const Bytes marked = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const Bytes unmarked = {0xF0, 0x41, 0x10, 0xF7};
    // Both banks have data and port 1, so the auto-send mark alone decides which one goes out.
    for (int nNumber : {1, 2}) {
        CSysxBank* pBank = CSysxBank::Create(pSeq.get(), pSeq->GetSysxBanks(), nNumber);
        ASSERT_NE(nullptr, pBank);
        const Bytes& bytes = nNumber == 1 ? marked : unmarked;
        ASSERT_TRUE(pBank->AppendData(bytes.data(), static_cast<DWORD>(bytes.size())));
        pBank->SetPort(1);
        pBank->SetAutoSend(nNumber == 1);
    }

    pSeq->SendSysxBanks();   // no link: nothing goes out
    EXPECT_EQ(Messages(), m_world.Sent(1));
    InstallSysxBankLink();
    pSeq->SendSysxBanks();
    SetSysxBankLink(nullptr);
    EXPECT_EQ(Messages{marked}, m_world.Sent(1));
}

}   // namespace

// Outputs never chosen open the built-in synthesizer; a written section, even an empty
// choice, is kept as it stands.
TEST(MidiPortDefaults, AFreshConfigurationPlaysThroughTheBuiltInSynth)
{
    // The two virtual outputs stay available, so finding only the synthesizer shows that it is
    // chosen for a fresh INI and not for lack of other devices.
    CSeqCoreOptions options = SteppedVirtualDriverOptions(2, 0);
    options.bSynth = true;
    options.bSynthLive = false;
    CVirtualPortWorld world(options);
    ASSERT_TRUE(OpenOutputPorts());
    EXPECT_EQ(std::vector<std::string>{"General MIDI Synth"}, OutTableNames());
    CloseOutputPorts();

    // -1 as the highest port number means an empty table. The key makes the section exist, and
    // that is enough to keep the default from being chosen again.
    WritePrivateProfileString(kOutSection, "MaxOutPort", "-1", "VMRSEQ.INI");
    ASSERT_TRUE(OpenOutputPorts());
    EXPECT_TRUE(OutTableNames().empty());
    CloseOutputPorts();
}
