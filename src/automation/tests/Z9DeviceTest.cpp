// The Z-9 device link against a stand-in component, the virtual MIDI driver and a made-up
// audio device: start-up and exit, device parameters, state sync, panel commands and the
// host events the component is passed.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "automation/HalbrekZ9CtrlNotify.h"
#include "automation/Z9Device.h"
#include "automation/Z9DeviceHost.h"
#include "automation/tests/Z9FakeController.h"
#include "engine/MidiInDev.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "engine/SeqAudBridge.h"
#include "engine/tests/MidiPortFixture.h"
#include "foundation/ProgramIni.h"
#include "model/ISeqAudBridge.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/audioengine/tests/DescribedAudioDevice.h"

namespace {

// Drives the device link through its free functions and watches it from three sides: the MIDI
// messages that reach the second virtual output, the calls recorded by the fake component, and the
// events recorded by the host. The link's state is program-wide, so the fixture sets it up before
// each test and takes it down afterwards. Most tests start the link through StartWithComponent,
// which discards the start-up traffic, and then compare whole message and call lists, order
// included. Tables of cases run within one test share that state, so each loop resets what its
// checks depend on.
constexpr int kZ9Output = 1;   // virtual output and input 2 are the device
constexpr int kZ9Input = 1;

// Lets unique_ptr give a sequence back through CSeq::Destroy, the counterpart of CSeq::Create,
// instead of plain delete.
struct CZ9SeqDestroyer
{
    void operator()(CSeq* p) const { CSeq::Destroy(p); }
};

// An audio device whose inputs are named after the device.
std::unique_ptr<CAudDevice> Z9TestAudioDevice(const char* pszInputName)
{
    CAudDeviceInfo info;
    info.strInputName = pszInputName;
    info.nInputs = 4;
    info.nOutputs = 2;
    return std::make_unique<CDescribedAudioDevice>(std::move(info));
}

// The windows' side, recorded.
class CZ9RecordingHost final : public IZ9DeviceHost
{
public:
    HWND GetMainWindow() override { return nullptr; }
    CString GetApplicationName() override { return "Tonvale"; }
    void PostMainFrameCommand(UINT nID) override { events.push_back("command " + std::to_string(nID)); }
    bool IsPlaying() override { return bPlaying; }
    bool IsRecording() override { return bRecording; }
    CSeq* GetActiveSeq() override { return pActiveSeq; }
    void NotifyNowTime(CSeq*, int nTicks) override { events.push_back("now " + std::to_string(nTicks)); }
    void PressWizardBack() override { events.push_back("back"); }
    void PressWizardNextOrFinish() override { events.push_back("next or finish"); }
    // Records the post only when a selector is there; the result tells the caller whether it must
    // handle the key in another way.
    bool PostToPatchSelector() override
    {
        if (bPatchSelector)
            events.push_back("patch selector");
        return bPatchSelector;
    }
    bool HasActiveModelessWindow() override { return bModelessActive; }
    void PressSpaceKey() override { events.push_back("space"); }
    bool IsMixerVisible() override { return bMixerVisible; }
    void DestroyMixerWindow() override { events.push_back("destroy mixer"); }
    // Only recorded, so the 500 ms pause at shutdown costs the tests no time.
    void Pause(DWORD dwMs) override { events.push_back("pause " + std::to_string(dwMs)); }

    // Kept in call order across all the host's methods; a test that wants only its own events
    // clears it first.
    std::vector<std::string> events;
    bool bPlaying = false;
    bool bRecording = false;
    bool bPatchSelector = false;
    bool bModelessActive = true;
    bool bMixerVisible = false;
    CSeq* pActiveSeq = nullptr;
};

CSeqCoreOptions Z9DriverOptions()
{
    CSeqCoreOptions options = SteppedVirtualDriverOptions(2, 2);
    // The id lists go by port index: the first port keeps an empty id and the second, index 1,
    // gets the pair that kZ9Output and kZ9Input rely on.
    options.virtualOutputIds = {{}, {24, 102}};
    options.virtualInputIds = {{}, {24, 104}};
    return options;
}

// Builds the expected system-exclusive frame for one parameter: six fixed bytes, a three-byte
// address with the high byte first, one value byte, a checksum and the end byte. Address bytes and
// value must stay within 0 to 127, since larger bytes are not data in a MIDI frame.
Bytes DeviceMessage(int nAddress, int nValue)
{
    Bytes bytes = {0xF0, 0x41, 0x10, 0x00, 0x21, 0x12, BYTE(nAddress >> 16), BYTE(nAddress >> 8), BYTE(nAddress),
                   BYTE(nValue)};
    // The checksum brings address, value and checksum to a multiple of 128. For 77 at 0x302002 the
    // sum is 0x30 + 0x20 + 0x02 + 0x4D = 0x9F, so the checksum is 0x61 and the total 0x100. A sum
    // that is already a multiple gives 0.
    bytes.push_back(BYTE((0 - (bytes[6] + bytes[7] + bytes[8] + bytes[9])) & 0x7F));
    bytes.push_back(0xF7);
    return bytes;
}

// Keeps the order of the pairs, so comparing against it also checks the order of sending.
Messages DeviceMessages(std::initializer_list<std::pair<int, int>> params)
{
    Messages messages;
    for (const auto& [nAddress, nValue] : params)
        messages.push_back(DeviceMessage(nAddress, nValue));
    return messages;
}

std::string IniValue(const char* pszSection, const char* pszKey)
{
    char sz[64] = {};
    GetPrivateProfileString(pszSection, pszKey, "<none>", sz, sizeof(sz), "VMRSEQ.INI");
    return sz;
}

// Gives each test an audio device, a sequence with named buses, open virtual ports and a control
// file, but does not start the link. Tests can therefore alter or remove a piece before calling
// CreateZ9Controller and StartZ9Device.
class Z9Device : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CAudStreamer::Get().SetDevice(Z9TestAudioDevice("Z-9 In"));
        InstallSeqAudBridge();
        SetTrackEngineLink(&m_link);
        m_pSeq.reset(CSeq::Create());
        CAudDocument* pDoc = m_pSeq->GetAudDocument();
        ASSERT_NE(nullptr, pDoc);
        // These two names are what the link looks for; the start-up test expects bus 1 back as
        // port -2 and bus 2 as port -3.
        pDoc->SetVirtualBusDescription(1, "Z-9 MASTER");
        pDoc->SetVirtualBusDescription(2, "Z-9 EFFECTS");
        m_host.pActiveSeq = m_pSeq.get();
        // The link is handed a plain pointer to a fixture member, so TearDown must clear it before
        // the fixture goes away.
        SetZ9DeviceHost(&m_host);
        ASSERT_TRUE(OpenInputPorts());
        ASSERT_TRUE(OpenOutputPorts());
        WriteControlFile();
    }

    void TearDown() override
    {
        // The wizard mode outlives a test, so it is put back to 0 here. Shutdown comes before the
        // host is cleared because it still calls the host to destroy the mixer and to pause, and
        // the sequence goes after that because the host points to it.
        SetWizardMode(0);
        ShutdownZ9Device();
        SetZ9DeviceHost(nullptr);
        m_pSeq.reset();
        SetTrackEngineLink(nullptr);
        SetSeqAudBridgeFactory(nullptr);
        CAudStreamer::Get().SetDevice(nullptr);
    }

    // The program's INI names a control file that exists.
    static void WriteControlFile()
    {
        const std::string strPath = GetConfigFolder() + "/Z9Effect.ctl";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the INI entry names it.
        std::ofstream(strPath) << "control";
        WritePrivateProfileString(kProgramIniSection, "Z9ScriptPath", strPath.c_str(), kProgramIniFile);
    }

    // Creates the component before starting the link, then drops the start-up messages and calls,
    // so that what a test reads afterwards comes from its own actions. The host's events are not
    // cleared here.
    void StartWithComponent()
    {
        ASSERT_EQ(S_OK, CreateZ9Controller());
        StartZ9Device();
        m_world.ClearSent();
        CZ9FakeController::World().calls.clear();
    }

    Messages DeviceSent() { return m_world.Sent(kZ9Output); }
    // A reference to the fake's live list, unlike DeviceSent, which returns a copy:
    // Calls().clear() really empties it.
    std::vector<std::string>& Calls() { return CZ9FakeController::World().calls; }

    CZ9FakeControllerClass m_component;
    CVirtualPortWorld m_world{Z9DriverOptions()};
    CTestPlayLink m_link;
    std::unique_ptr<CSeq, CZ9SeqDestroyer> m_pSeq;
    CZ9RecordingHost m_host;
};

} // namespace

TEST_F(Z9Device, StartUpFindsTheDeviceAndExitReleasesIt)
{
    ASSERT_EQ(S_OK, CreateZ9Controller());
    StartZ9Device();
    const std::string strControlFile = GetConfigFolder() + "/Z9Effect.ctl";
    // The order matters: the component is initialised with the control file's path, then the event
    // sink is connected, and only then do the host's event and the ready call follow.
    EXPECT_EQ((std::vector<std::string>{"Initialize " + strControlFile, "Advise", "PostHostEvent 666 961 0",
                                        "OnHostReady"}),
              Calls());
    // The ports were opened by name and the port lists saved.
    ASSERT_NE(nullptr, GetZ9OutputPort());
    ASSERT_NE(nullptr, GetZ9InputPort());
    EXPECT_EQ(CVirtualPortWorld::OutName(kZ9Output), std::string(GetZ9OutputPort()->GetName()));
    EXPECT_EQ(CVirtualPortWorld::InName(kZ9Input), std::string(GetZ9InputPort()->GetName()));
    EXPECT_EQ(CVirtualPortWorld::OutName(kZ9Output), IniValue("MIDI Output Devices", "0"));
    EXPECT_EQ(CVirtualPortWorld::InName(kZ9Input), IniValue("MIDI Input Devices", "0"));
    EXPECT_EQ(DeviceMessages({{0x000000, 2}, {0x200000, 0}, {0x200247, 1}, {0x200248, 0}}), DeviceSent());
    EXPECT_EQ(0, GetZ9AudioInput());
    // Bus ports are coded as negative numbers, -(bus + 1): bus 1 becomes -2 and bus 2 becomes -3.
    EXPECT_EQ(-2, GetZ9MasterBusPort());
    EXPECT_EQ(-3, GetZ9EffectsBusPort());
    EXPECT_TRUE(IsZ9DeviceReady());
    EXPECT_TRUE(IsHardwareMixerReady());

    // Finding the ports again takes the open ones instead of opening more.
    const int nOutputs = GetHardwareOutPortCount();
    DetectZ9Ports();
    EXPECT_EQ(nOutputs, GetHardwareOutPortCount());

    m_world.ClearSent();
    Calls().clear();
    ShutdownZ9Device();
    // The component hears of the exit through event 962 before it is stopped and terminated; the
    // sink is disconnected last.
    EXPECT_EQ((std::vector<std::string>{"PostHostEvent 666 962 0", "StopHost", "Terminate", "Unadvise"}), Calls());
    EXPECT_EQ(DeviceMessages({{0x000000, 1}}), DeviceSent());
    EXPECT_EQ((std::vector<std::string>{"destroy mixer", "pause 500"}), m_host.events);
    EXPECT_EQ(nullptr, GetZ9Controller());
    // The fake no longer holds a sink, so the disconnection really reached it.
    EXPECT_EQ(nullptr, CZ9FakeController::World().pSink);
    EXPECT_FALSE(IsZ9DeviceReady());
}

// Each missing piece leaves the device absent; the link stays down without the component,
// the control file or a successful initialisation.
TEST_F(Z9Device, AMissingPieceLeavesTheDeviceAbsent)
{
    // Readiness and sent messages are separate columns because they can differ. Without the audio
    // input or the master bus the link still starts and sends its messages, yet the device does
    // not count as ready.
    struct CCase
    {
        const char* szName;
        bool bComponent;
        bool bControlFile;
        HRESULT hrInitialize;
        const char* pszInputName;
        const char* pszMasterBus;
        bool bReady;
        bool bMessagesSent;
    } const cases[] = {
        {"everything there", true, true, S_OK, "Z-9 In", "Z-9 MASTER", true, true},
        {"no component", false, true, S_OK, "Z-9 In", "Z-9 MASTER", false, false},
        {"no control file", true, false, S_OK, "Z-9 In", "Z-9 MASTER", false, false},
        {"initialisation fails", true, true, E_FAIL, "Z-9 In", "Z-9 MASTER", false, false},
        {"no device input", true, true, S_OK, "Line In", "Z-9 MASTER", false, true},
        {"no master bus", true, true, S_OK, "Z-9 In", "Z-9 MAIN", false, true},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // Audio device, bus name and initialisation result are set anew in each case, so a missing
        // piece does not carry over to the next one. The control file and the component's
        // registration are restored at the end of the loop instead.
        CAudStreamer::Get().SetDevice(Z9TestAudioDevice(c.pszInputName));
        m_pSeq->GetAudDocument()->SetVirtualBusDescription(1, c.pszMasterBus);
        CZ9FakeController::World().hrInitialize = c.hrInitialize;
        if (!c.bControlFile)
            WritePrivateProfileString(kProgramIniSection, "Z9ScriptPath", "C:\\Nowhere\\Z9Effect.ctl",
                                      kProgramIniFile);
        if (!c.bComponent)
            m_component.Revoke();
        // Creation depends only on the component being registered. A missing control file or a
        // failing initialisation still gives S_OK here and shows only after StartZ9Device.
        EXPECT_EQ(c.bComponent, CreateZ9Controller() == S_OK);
        StartZ9Device();
        EXPECT_EQ(c.bReady, static_cast<bool>(IsZ9DeviceReady()));
        EXPECT_EQ(c.bMessagesSent, !DeviceSent().empty());
        ShutdownZ9Device();
        // Shutdown can send a message of its own, so the list is emptied after it; otherwise the
        // next case's check for sent messages would see it.
        m_world.ClearSent();
        WriteControlFile();
        if (!c.bComponent)
            m_component.Register();
    }
}

TEST_F(Z9Device, WithoutConnectionPointTheLinkRunsWithoutEvents)
{
    CZ9FakeController::World().bOfferEvents = false;
    ASSERT_EQ(S_OK, CreateZ9Controller());
    StartZ9Device();
    // One call remains of the four in a normal start, while the four start-up messages still go
    // out to the device.
    EXPECT_EQ(1u, Calls().size());
    EXPECT_TRUE(IsZ9DeviceReady());
    EXPECT_EQ(4u, DeviceSent().size());
}

TEST_F(Z9Device, ParametersGoOutAsDeviceMessages)
{
    // The result is 0 here and also below, where the message does go out, so only the list of sent
    // messages tells the two apart.
    EXPECT_EQ(0, SendDeviceParam(0x320004, 1));   // no component, no ports: nothing sent
    StartWithComponent();
    EXPECT_EQ(0, SendDeviceParam(0x320004, 1));
    // Spelled out byte by byte, which also checks the DeviceMessage helper: 0x32 + 0x00 + 0x04 +
    // 0x01 = 0x37, and 0x80 - 0x37 = 0x49.
    EXPECT_EQ((Messages{{0xF0, 0x41, 0x10, 0x00, 0x21, 0x12, 0x32, 0x00, 0x04, 0x01, 0x49, 0xF7}}), DeviceSent());

    m_world.ClearSent();
    SetWizardMode(3);
    EXPECT_EQ(3, GetWizardMode());
    // Four addresses are written on a mode change; mode 3 puts 1 in the third of them and 0 in the
    // others.
    EXPECT_EQ(DeviceMessages({{0x320003, 0}, {0x320004, 0}, {0x320005, 1}, {0x320006, 0}}), DeviceSent());
}

TEST_F(Z9Device, StateSyncSendsChangesOnlyUnlessForced)
{
    StartWithComponent();
    for (int n : {0, 1, 17})
        CTrack::Create(m_pSeq.get(), n);
    // The first sync brings the link's record of the device up to date, so the second, with
    // nothing changed, must send nothing.
    SyncDeviceState(m_pSeq.get(), FALSE);
    m_world.ClearSent();
    SyncDeviceState(m_pSeq.get(), FALSE);
    EXPECT_EQ(Messages(), DeviceSent());

    SyncDeviceState(m_pSeq.get(), TRUE);
    const Messages all = DeviceSent();
    // Five transport and mode messages come first, then 32 track buttons. The buttons run from
    // 0x320200 to 0x320237 as four rows of eight, with the row in the upper hex digit and the
    // button in the lower, so the addresses are not consecutive.
    ASSERT_EQ(37u, all.size());
    EXPECT_EQ(DeviceMessage(0x32000B, 0), all[0]);
    EXPECT_EQ(DeviceMessage(0x32001C, 0), all[3]);
    // The same address goes out twice in a row on purpose of the protocol the tests expect; the
    // two messages can carry different values, as the next test shows.
    EXPECT_EQ(DeviceMessage(0x32001C, 0), all[4]);
    EXPECT_EQ(DeviceMessage(0x320200, 0), all[5]);
    EXPECT_EQ(DeviceMessage(0x320237, 0), all[36]);

    // Track 18 soloed shows on the first row's fifth button and in its own place.
    m_world.ClearSent();
    m_pSeq->GetTrack(17)->GetProps().SetSolo(TRUE);
    SyncDeviceState(m_pSeq.get(), FALSE);
    // A track's own place counts eight tracks to a row from 0x320210: index 17 is two rows and one
    // button on, which gives 0x320231. Nothing else changed, so just these two messages go out.
    EXPECT_EQ(DeviceMessages({{0x320204, 1}, {0x320231, 1}}), DeviceSent());
}

TEST_F(Z9Device, StateSyncCodesTheTransportAndTracks)
{
    StartWithComponent();
    for (int n : {0, 1, 2})
        CTrack::Create(m_pSeq.get(), n);
    m_pSeq->GetTrack(1)->GetProps().SetRecordArm(TRUE);
    m_pSeq->GetTrack(2)->GetProps().SetFlags(CTrackProps::kMute, 0);
    m_pSeq->SetAutoPunch(TRUE);
    // Works on a copy of the current loop record, so the fields not set here keep their values
    // when it is handed back.
    LoopInfo loop = *m_pSeq->GetLoopRecord();
    loop.bStopAtEnd = loop.bContinuous = 1;
    m_pSeq->SetLoopInfo(loop);
    // The armed track is coded 12 while stopped and 4 while recording, and the muted track 5 in
    // both cases. The second message to 0x32001C changes from 3 to 1 when recording starts.
    struct CCase
    {
        const char* szName;
        bool bPlaying;
        bool bRecording;
        Messages expected;
    } const cases[] = {
        {"stopped with an armed track", false, false,
         DeviceMessages({{0x32000B, 1}, {0x32000C, 1}, {0x32001B, 0}, {0x32001C, 0}, {0x32001C, 3},
                         {0x320200, 0}, {0x320201, 12}, {0x320202, 5}})},
        {"recording", true, true,
         DeviceMessages({{0x32000B, 1}, {0x32000C, 1}, {0x32001B, 1}, {0x32001C, 0}, {0x32001C, 1},
                         {0x320200, 0}, {0x320201, 4}, {0x320202, 5}})},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        m_host.bPlaying = c.bPlaying;
        m_host.bRecording = c.bRecording;
        m_world.ClearSent();
        SyncDeviceState(m_pSeq.get(), TRUE);
        const Messages sent = DeviceSent();
        ASSERT_EQ(37u, sent.size());
        // Compares the five leading messages and the buttons of tracks 0 to 2; the count above
        // covers the remaining 29.
        EXPECT_EQ(c.expected, Messages(sent.begin(), sent.begin() + 8));
    }
    // Without a project the record is all zero.
    m_world.ClearSent();
    // Not forced, so only differences from the recording case go out. Tracks 1 and 2 are cleared
    // in the first row and in their own places, while track 0 was already 0 and is not sent. Both
    // messages to 0x32001C go out although the first was 0 before.
    SyncDeviceState(nullptr, FALSE);
    EXPECT_EQ(DeviceMessages({{0x32000B, 0}, {0x32000C, 0}, {0x32001B, 0}, {0x32001C, 0}, {0x32001C, 0},
                              {0x320201, 0}, {0x320202, 0}, {0x320211, 0}, {0x320212, 0}}),
              DeviceSent());
}

TEST_F(Z9Device, PanelCommandsByName)
{
    StartWithComponent();
    // The tick cases build on each other from here: 1 to 2, back to 1, then to 0, which the check
    // after the loop confirms. Reordering them changes the expected events.
    m_pSeq->SetNowTicks(1);
    // Names match from the start of an entry, so "Next" acts although "NextTick" and "NextMeas"
    // are longer; it posts a command rather than moving the time. The effects control passes one
    // address to both sides: 3153922 in the component's call is 0x302002 in the device message.
    // The "[1]/Prev" and "[2]/Next" entries do different things inside and outside a wizard.
    struct CCase
    {
        const char* szName;
        const char* pszCommand;
        int nValue;
        int nWizardMode;
        bool bRecording;
        std::vector<std::string> events;
        std::vector<std::string> calls;
        Messages sent;
    } const cases[] = {
        {"effect window", "OpenEffectWindow", 0, 0, false, {"command 33422"}, {}, {}},
        {"close effect window", "CloseEffectWindow", 0, 0, false, {}, {"CloseEffectWindow"}, {}},
        {"mixer window", "OpenMixerWindow", 0, 0, false, {"command 33421"}, {}, {}},
        {"close mixer window", "CloseMixerWindow", 0, 0, false, {"destroy mixer"}, {}, {}},
        {"copy protection", "OpenCopyProtectDlg", 0, 0, false, {"command 33423"}, {}, {}},
        {"effects control", "SetEffectsControl3", 77, 0, false, {}, {"SetEffectsControl 3153922 77"},
         DeviceMessages({{0x302002, 77}})},
        {"a name that starts an entry acts as it", "Next", 0, 0, false, {"command 32911"}, {}, {}},
        {"a match inside an entry does nothing", "Meas", 0, 0, false, {}, {}, {}},
        {"an unknown name does nothing", "Rewind", 0, 0, false, {}, {}, {}},
        {"previous measure", "PrevMeas", 0, 0, false, {"command 32910"}, {}, {}},
        {"measures wait while recording", "NextMeas", 0, 0, true, {}, {}, {}},
        {"ticks wait while recording", "NextTick", 0, 0, true, {}, {}, {}},
        {"next tick", "NextTick", 0, 0, false, {"now 2"}, {}, {}},
        {"previous tick", "PrevTick", 0, 0, false, {"now 1"}, {}, {}},
        {"previous tick stops at 0", "PrevTick", 0, 0, false, {"now 0"}, {}, {}},
        {"previous marker", "[1]/Prev", 0, 0, false, {"command 32823"}, {}, {}},
        {"wizard back", "[1]/Prev", 0, 2, false, {"back"}, {}, {}},
        {"next marker", "[2]/Next", 0, 0, false, {"command 32824"}, {}, {}},
        {"wizard next", "[2]/Next", 0, 4, false, {"next or finish"}, {}, {}},
        {"loop settings while the loop is off", "SetAndToggleLoop", 0, 0, false, {"command 32900"}, {}, {}},
        {"loop waits while recording", "SetAndToggleLoop", 0, 0, true, {}, {}, {}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // Changing the wizard mode sends device messages itself, so the lists are cleared only
        // after this call.
        SetWizardMode(c.nWizardMode);
        m_world.ClearSent();
        Calls().clear();
        m_host.events.clear();
        m_host.bRecording = c.bRecording;
        ExecutePanelCommand(c.pszCommand, c.nValue);
        EXPECT_EQ(c.events, m_host.events);
        EXPECT_EQ(c.calls, Calls());
        EXPECT_EQ(c.sent, DeviceSent());
    }
    EXPECT_EQ(0, m_pSeq->GetNowTicks());
}

TEST_F(Z9Device, SelectGoesToThePatchSelectorOrTheFocusedWindow)
{
    StartWithComponent();
    // The selector is offered the key only on a wizard page; the last two cases have one available
    // and still expect it to be left alone. Outside a wizard the active modeless window decides
    // between the posted command and the space key.
    struct CCase
    {
        const char* szName;
        int nWizardMode;
        bool bPatchSelector;
        bool bModelessActive;
        std::vector<std::string> events;
    } const cases[] = {
        {"wizard page with a selector", 2, true, false, {"patch selector"}},
        {"wizard page without one, modal", 2, false, false, {"space"}},
        {"no wizard, modal or no window", 0, true, false, {"space"}},
        {"no wizard, a modeless window", 0, true, true, {"command 32847"}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        SetWizardMode(c.nWizardMode);
        m_host.events.clear();
        m_host.bPatchSelector = c.bPatchSelector;
        m_host.bModelessActive = c.bModelessActive;
        ExecutePanelCommand("Select", 0);
        EXPECT_EQ(c.events, m_host.events);
    }
}

TEST_F(Z9Device, LoopCommandTogglesAnActiveLoop)
{
    StartWithComponent();
    LoopInfo loop = *m_pSeq->GetLoopRecord();
    // With both flags set the loop counts as active, and the command toggles it through 32953;
    // with the loop off the same panel command posts 32900, as in the table of panel commands.
    loop.bStopAtEnd = loop.bContinuous = 1;
    m_pSeq->SetLoopInfo(loop);
    ExecutePanelCommand("SetAndToggleLoop", 0);
    EXPECT_EQ((std::vector<std::string>{"command 32953"}), m_host.events);
}

// Incoming MIDI reaches the component only while one of its windows or a recording or mixdown
// wizard wants it; forced events always do.
TEST_F(Z9Device, IncomingMidiPassesOnlyWhileWanted)
{
    EXPECT_EQ(0, NotifyZ9Event(kZ9EventShortMessage, 0x403C90, FALSE));   // no component
    StartWithComponent();
    // The message 0x403C90 packs a MIDI short message with the status byte 0x90 lowest, then 0x3C
    // and 0x40; the fake records it in decimal as 4209808.
    struct CCase
    {
        const char* szName;
        bool bMixerVisible;
        HRESULT hrEffectWindow;
        int nWizardMode;
        bool bPassed;
    } const cases[] = {
        {"nothing open", false, S_FALSE, 0, false},
        {"start wizard", false, S_FALSE, 1, false},
        {"mixer window", true, S_FALSE, 0, true},
        {"effect window", false, S_OK, 0, true},
        {"guitar wizard", false, S_FALSE, 2, true},
        {"mixdown wizard", false, S_FALSE, 4, true},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        m_host.bMixerVisible = c.bMixerVisible;
        // S_FALSE is also a success code, so an open effect window is told apart by S_OK itself
        // and not by a mere success check.
        CZ9FakeController::World().hrEffectWindowOpen = c.hrEffectWindow;
        SetWizardMode(c.nWizardMode);
        Calls().clear();
        const int nResult = NotifyZ9Event(kZ9EventShortMessage, 0x403C90, FALSE);
        EXPECT_EQ(c.bPassed ? std::vector<std::string>{"PostHostEvent 666 963 4209808"} : std::vector<std::string>(),
                  Calls());
        // A blocked event returns the current wizard mode, here 0 or 1; the result of a passed
        // event is left unchecked.
        if (!c.bPassed) {
            EXPECT_EQ(c.nWizardMode, nResult);
        }
    }
}

// The sink sends only whole system-exclusive messages the component hands it.
TEST_F(Z9Device, TheSinkSendsOnlyWholeSystemExclusiveFrames)
{
    StartWithComponent();
    // The sink exists only once start-up has connected it to the component, hence the start before
    // this line.
    IHalbrekZ9CtrlNotify* pSink = CZ9FakeController::World().pSink;
    ASSERT_NE(nullptr, pSink);
    const Bytes whole = {0xF0, 0x41, 0x10, 0x00, 0x21, 0x12, 0x30, 0x10, 0x00, 0x05, 0x3B, 0xF7};
    const Bytes noEnd = {0xF0, 0x41, 0x10, 0x00};
    const Bytes noStart = {0x41, 0x10, 0xF7};
    const Bytes one = {0xF0};
    const Bytes shortest = {0xF0, 0xF7};
    // One byte over the limit but with correct first and last bytes, so only its length can be the
    // reason for refusing it.
    const Bytes huge = [] {
        Bytes bytes(CHalbrekZ9CtrlNotify::kMaxSysxBytes + 1, 0x00);
        bytes.front() = 0xF0;
        bytes.back() = 0xF7;
        return bytes;
    }();
    // The rows hold plain pointers into the byte lists above, which must stay alive through the
    // loop. With length 5 the last byte looked at is 0x21 instead of 0xF7, so a good frame with a
    // short length is refused. The two-byte frame shows that neither address nor checksum is
    // required.
    struct CCase
    {
        const char* szName;
        const BYTE* pData;
        DWORD dwLength;
        HRESULT hr;
        Messages sent;
    } const cases[] = {
        {"a whole message", whole.data(), DWORD(whole.size()), S_OK, {whole}},
        {"the shortest frame", shortest.data(), 2, S_OK, {shortest}},
        {"no buffer", nullptr, 12, E_INVALIDARG, {}},
        {"no end byte", noEnd.data(), DWORD(noEnd.size()), E_INVALIDARG, {}},
        {"no start byte", noStart.data(), DWORD(noStart.size()), E_INVALIDARG, {}},
        {"one byte", one.data(), 1, E_INVALIDARG, {}},
        {"length shorter than the frame", whole.data(), 5, E_INVALIDARG, {}},
        {"too long", huge.data(), DWORD(huge.size()), E_INVALIDARG, {}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        m_world.ClearSent();
        EXPECT_EQ(c.hr, pSink->SendSysx(c.pData, c.dwLength, 0, 0, 0, 0));
        EXPECT_EQ(c.sent, DeviceSent());
    }
    int nReady = 0;
    EXPECT_EQ(S_OK, pSink->QueryHostReady(&nReady));
    EXPECT_EQ(1, nReady);
    void* pUnknown = nullptr;
    // The sink answers only for its own interfaces; asking it for the controller's interface must
    // fail.
    EXPECT_EQ(E_NOINTERFACE, pSink->QueryInterface(IID_IZ9Controller, &pUnknown));
    EXPECT_EQ(E_NOTIMPL, pSink->GetTypeInfoCount(nullptr));
}

// The wizards tell the component each choice and mark their effect page for the panels' input
// path; without a component the choices go nowhere.
TEST_F(Z9Device, WizardStatesReachTheComponent)
{
    SetZ9WizardState(kZ9InputJack, 3);
    // Checked before StartWithComponent, which empties the call list and would hide a call made
    // too early.
    EXPECT_TRUE(Calls().empty());
    StartWithComponent();
    SetZ9WizardState(kZ9InputJack, 3);
    SetZ9WizardState(kZ9WizardEnds, 1);
    EXPECT_EQ((std::vector<std::string>{"SetWizardState 2 3", "SetWizardState 1 1"}), Calls());
    EXPECT_EQ(0, GetZ9EffectPageFlag());
    SetZ9EffectPageFlag(1);
    EXPECT_EQ(1, GetZ9EffectPageFlag());
    // TearDown resets the wizard mode but not this flag, so the test puts it back itself.
    SetZ9EffectPageFlag(0);
}
