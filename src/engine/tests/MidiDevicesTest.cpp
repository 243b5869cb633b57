/*
 * Checks the hardware output and input device objects, and the lists that enumeration fills,
 * against a driver whose answers the tests control. Device counts and capabilities come from
 * g_devices through the Fake functions, while the recording core takes the open, close and send
 * calls, returns a preset result and logs what it was asked. A test fills g_devices first, then
 * builds a device or enumerates, and then compares return values or the logged calls. The fixture
 * installs this driver before each test and afterwards takes down devices, driver and list in that
 * order. The last test swaps in a CSeqCore with virtual ports.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/MidiDriver.h"
#include "engine/MidiInDev.h"
#include "engine/MidiOutDev.h"
#include "engine/tests/FakeSeqDriver.h"
#include "model/ShortMsg.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"

namespace {

// The platform's device list as the tests set it.
struct CFakeDevices
{
    bool bMapper = false;
    MIDIOUTCAPS mapper;
    std::vector<MIDIOUTCAPS> outputs;
    std::vector<MIDIINCAPS> inputs;
    std::vector<bool> inputFails;   // by index: the capability query fails
};

// Shared by the query functions below, which get no context argument; TearDown resets it so that
// no device list carries over into the next test.
CFakeDevices g_devices;

UINT FakeOutGetNumDevs()
{
    return static_cast<UINT>(g_devices.outputs.size());
}

MMRESULT FakeOutGetDevCaps(UINT_PTR uId, MIDIOUTCAPS* pCaps, UINT)
{
    // With bMapper false the mapper's id falls through to the range check below and is refused as
    // too large, which is how a system without a mapper looks to enumeration.
    if (uId == MIDI_MAPPER && g_devices.bMapper) {
        *pCaps = g_devices.mapper;
        return MMSYSERR_NOERROR;
    }
    if (uId >= g_devices.outputs.size())
        return MMSYSERR_BADDEVICEID;
    *pCaps = g_devices.outputs[uId];
    return MMSYSERR_NOERROR;
}

UINT FakeInGetNumDevs()
{
    return static_cast<UINT>(g_devices.inputs.size());
}

MMRESULT FakeInGetDevCaps(UINT_PTR uId, MIDIINCAPS* pCaps, UINT)
{
    // inputFails may be shorter than inputs: an index past its end counts as a query that
    // succeeds, so tests that need no failure leave it empty.
    if (uId >= g_devices.inputs.size() || (uId < g_devices.inputFails.size() && g_devices.inputFails[uId]))
        return MMSYSERR_BADDEVICEID;
    *pCaps = g_devices.inputs[uId];
    return MMSYSERR_NOERROR;
}

MIDIOUTCAPS OutCaps(const char* pszName, WORD wTechnology, DWORD dwSupport = 0, WORD wVoices = 0,
                    WORD wNotes = 0)
{
    MIDIOUTCAPS caps;
    std::strncpy(caps.szPname, pszName, MAXPNAMELEN - 1);
    caps.wTechnology = wTechnology;
    caps.dwSupport = dwSupport;
    caps.wVoices = wVoices;
    caps.wNotes = wNotes;
    return caps;
}

MIDIINCAPS InCaps(const char* pszName)
{
    MIDIINCAPS caps;
    std::strncpy(caps.szPname, pszName, MAXPNAMELEN - 1);
    return caps;
}

std::vector<int> OutIds()
{
    std::vector<int> ids;
    for (int i = 0; i < GetOutDevList().GetCount(); ++i)
        ids.push_back(GetOutDevList().GetAt(i)->GetDeviceId());
    return ids;
}

std::vector<int> InIds()
{
    std::vector<int> ids;
    for (int i = 0; i < GetInDevList().GetCount(); ++i)
        ids.push_back(GetInDevList().GetAt(i)->GetDeviceId());
    return ids;
}

// Looks a device up by its driver id, which need not be its position: with a mapper listed first,
// id 0 sits at index 1. Returns null when no listed device has the id.
CMidiOutDev* OutDev(int nDeviceId)
{
    for (int i = 0; i < GetOutDevList().GetCount(); ++i)
        if (GetOutDevList().GetAt(i)->GetDeviceId() == nDeviceId)
            return GetOutDevList().GetAt(i);
    return nullptr;
}

class MidiDevices : public ::testing::Test
{
protected:
    void SetUp() override { Install(&m_core, 32); }

    void TearDown() override
    {
        // Devices go first because deleting an open one still calls the driver to close it, and
        // the installed driver points at m_core, which is destroyed with the fixture after
        // TearDown.
        DeleteAllMidiOutDevices();
        DeleteAllMidiInDevices();
        SetMidiDriver(CMidiDriver());
        g_devices = CFakeDevices();
    }

    static void Install(ISeqCore* pCore, int nMode)
    {
        CMidiDriver driver;
        driver.pCore = pCore;
        driver.nMode = nMode;
        driver.pfnOutGetNumDevs = FakeOutGetNumDevs;
        driver.pfnOutGetDevCaps = FakeOutGetDevCaps;
        driver.pfnInGetNumDevs = FakeInGetNumDevs;
        driver.pfnInGetDevCaps = FakeInGetDevCaps;
        SetMidiDriver(driver);
    }

    CRecordingSeqCore m_core;
};

// The mapper plays on other devices, so its own capabilities never make it cache patches or
// count as an FM synthesizer; an ordinary device takes them as they are.
TEST_F(MidiDevices, MapperIgnoresItsCacheAndFmCapabilities)
{
    struct CCase { const char* szName; int nId; MIDIOUTCAPS caps; BOOL bCache; BOOL bFm; int nVoices; };
    // The first two cases carry the same technology, support and voice figures, so only the id, -1
    // for the mapper against 0, accounts for the different results. The FM device's 27 voices are
    // its 9 voices plus its 18 notes.
    const CCase kCases[] = {
        {"mapper claiming all", -1, OutCaps("Mapper", MOD_FMSYNTH, MIDICAPS_CACHE, 9, 18), 0, 0, 0},
        {"FM device with cache", 0, OutCaps("FM", MOD_FMSYNTH, MIDICAPS_CACHE, 9, 18), 1, 1, 27},
        {"port without cache", 0, OutCaps("Port", MOD_MIDIPORT, 0, 9, 18), 0, 0, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        g_devices.bMapper = true;
        g_devices.mapper = c.caps;
        g_devices.outputs = {c.caps};
        CMidiOutHardware dev(c.nId);
        EXPECT_STREQ(c.caps.szPname, dev.GetName());
        EXPECT_EQ(c.bCache, dev.SupportsPatchCache());
        EXPECT_EQ(c.bFm, dev.IsFmSynth());
        EXPECT_EQ(c.nVoices, dev.GetFmVoiceCount());
    }
}

// Best fit lets the device drop patches it cannot hold; only a change of the drum channel's
// bit still counts as everything cached. A driver that failed cached nothing.
TEST_F(MidiDevices, BestFitCachingAcceptsOnlyTheDrumChannelBit)
{
    struct CCase { const char* szName; int nFlags; WORD wFlip; DWORD dwStatus; BOOL bResult; };
    const CCase kCases[] = {
        {"nothing changed", CMidiOutDev::kCacheBestFit, 0, SEQ_OK, 1},
        {"drum bit changed", CMidiOutDev::kCacheBestFit, 1u << 9, SEQ_OK, 1},
        {"channel 1 bit changed", CMidiOutDev::kCacheBestFit, 1u << 0, SEQ_OK, 0},
        {"drum and another bit", CMidiOutDev::kCacheBestFit, (1u << 9) | (1u << 15), SEQ_OK, 0},
        {"driver failed", CMidiOutDev::kCacheBestFit, 0, SEQ_ERR_NOTSUPPORTED, 0},
        {"other flags, changes ignored", 1, 1u << 0, SEQ_OK, 1},
        {"other flags, driver failed", 1, 0, SEQ_ERR_NOTSUPPORTED, 0},
    };
    g_devices.outputs = {OutCaps("Cache", MOD_SYNTH, MIDICAPS_CACHE)};
    CMidiOutHardware dev(0);
    ASSERT_TRUE(dev.Open());
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        m_core.dwResult = c.dwStatus;
        // The core's hook alters entry 77, which starts as 77 * 517 = 39809 = 0x9B81. Toggling bit
        // 9 gives 0x9981, a difference in the drum channel alone, and counts as cached; toggling
        // bit 0 gives 0x9B80 and under best fit does not.
        m_core.onCachePatches = [&c](WORD* pPatches) { pPatches[77] ^= c.wFlip; };
        WORD patches[128] = {};
        // Refilled for each case so that no toggled bit survives from the one before. The factor
        // gives the entries varied bits; the cast wraps the last one, 127 * 517 = 65659, to 123.
        for (int i = 0; i < 128; ++i)
            patches[i] = static_cast<WORD>(i * 517);
        EXPECT_EQ(c.bResult, dev.CachePatches(3, patches, c.nFlags));
    }
}

TEST_F(MidiDevices, DriverResultsBecomeOneOrZeroExceptSysx)
{
    g_devices.outputs = {OutCaps("Port", MOD_MIDIPORT)};
    CMidiOutHardware dev(0);
    ASSERT_TRUE(dev.Open());
    struct CCase { const char* szName; DWORD dwStatus; BOOL bResult; };
    // The status is the low 16 bits: 0x00070000 has a zero low half and so counts as success.
    // SendSysx is the exception and returns the driver's value whole, so its caller gets
    // 0x00070000 itself.
    const CCase kCases[] = {
        {"success", SEQ_OK, 1},
        {"high half is not the status", 0x00070000, 1},
        {"bad handle", SEQ_ERR_BADHANDLE, 0},
    };
    WORD keys[128] = {};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        m_core.dwResult = c.dwStatus;
        EXPECT_EQ(c.bResult, dev.SendShortMsg(PackShortMsg(0x90, 60, 100)));
        EXPECT_EQ(c.bResult, dev.DeviceCommand());
        EXPECT_EQ(c.bResult, dev.CacheDrumPatches(0, keys, 0));
        const BYTE sysx[] = {0xF0, 0x7E, 0xF7};
        EXPECT_EQ(c.dwStatus, dev.SendSysx(sysx, sizeof(sysx)));
    }
}

// The transport sends a track's state in the order 1, 4, 5, 2, 3; the driver gets it without
// the device's handle, and its results come back unchanged.
TEST_F(MidiDevices, HardwareTrackStateGoesToTheDriversTrackCalls)
{
    g_devices.outputs = {OutCaps("Port", MOD_MIDIPORT)};
    CMidiOutHardware dev(0);
    // The device is never opened, so the track calls need no open handle and the expected log
    // begins with them. A result of 1 also rules out the one-or-zero conversion, which would turn
    // a nonzero status into 0.
    m_core.dwResult = 1;
    EXPECT_EQ(1u, dev.SetTrackState1(7, 0x05, 0xFA));
    EXPECT_EQ(1u, dev.SetTrackState4(7, 100));
    EXPECT_EQ(1u, dev.SetTrackState5(7, -3));
    EXPECT_EQ(1u, dev.SetTrackState2(7, 64));
    EXPECT_EQ(1u, dev.SetTrackState3(7, -10));
    const std::vector<CDriverCall> expected = {
        {"SetTrackFlags", {7, 0x05, 0xFA}}, {"SetTrackVolume", {7, 100}},
        {"SetTrackKeyOffset", {7, -3}},     {"SetTrackPan", {7, 64}},
        {"SetTrackVelocityOffset", {7, -10}},
    };
    EXPECT_EQ(expected, m_core.calls);
}

TEST_F(MidiDevices, ClosingAClosedDeviceDoesNothing)
{
    g_devices.outputs = {OutCaps("Out", MOD_MIDIPORT)};
    g_devices.inputs = {InCaps("In")};
    CMidiOutHardware out(0);
    CMidiInDev in(0);
    out.Close();
    in.Close();
    EXPECT_TRUE(m_core.calls.empty());

    ASSERT_TRUE(out.Open());
    ASSERT_TRUE(in.Open());
    out.Close();
    in.Close();
    out.Close();
    in.Close();
    const LONG h = CRecordingSeqCore::kHandleBase;
    // Each device's second Close adds nothing to this log. Opening an input also starts it, and
    // closing stops it before the handle is closed. Output 0 and input 0 both get handle h, since
    // the core numbers handles from the device id.
    const std::vector<CDriverCall> expected = {
        {"OpenOutput", {0}}, {"OpenInput", {0}},   {"StartInput", {h}},
        {"CloseOutput", {h}}, {"StopInput", {h}}, {"CloseInput", {h}},
    };
    EXPECT_EQ(expected, m_core.calls);
    EXPECT_FALSE(out.IsOpen());
    EXPECT_FALSE(in.IsOpen());
}

// Whatever a failing driver leaves in the handle, the device stays closed.
TEST_F(MidiDevices, FailedOpenLeavesTheDeviceClosed)
{
    g_devices.outputs = {OutCaps("Out", MOD_MIDIPORT)};
    g_devices.inputs = {InCaps("In")};
    CMidiOutHardware out(0);
    CMidiInDev in(0);
    m_core.dwOpenResult = SEQ_ERR_ALLOCATED;
    EXPECT_FALSE(out.Open());
    EXPECT_FALSE(in.Open());
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(0u, out.GetHandle());
    EXPECT_FALSE(in.IsOpen());
    m_core.calls.clear();
    out.Close();
    in.Close();
    EXPECT_TRUE(m_core.calls.empty());
}

TEST_F(MidiDevices, OutputEnumerationPutsTheMapperFirstAndHonoursTheDriverMode)
{
    struct CCase { const char* szName; bool bMapper; int nMode; std::vector<int> ids; };
    // The ids are the driver's own numbers and keep their gaps: leaving out device 1, the software
    // synth, gives 0 and 2, not 0 and 1. The mapper stays first in that mode too.
    const CCase kCases[] = {
        {"with mapper", true, 32, {-1, 0, 1, 2}},
        {"without mapper", false, 32, {0, 1, 2}},
        {"kernel streaming leaves out software synths", true, kKernelStreamingDriverMode, {-1, 0, 2}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        g_devices.bMapper = c.bMapper;
        g_devices.mapper = OutCaps("Mapper", MOD_MAPPER);
        g_devices.outputs = {OutCaps("A", MOD_MIDIPORT), OutCaps("Soft", MOD_SWSYNTH),
                             OutCaps("C", MOD_FMSYNTH)};
        Install(&m_core, c.nMode);
        EnumerateMidiOutDevices();
        EXPECT_EQ(c.ids, OutIds());
        DeleteAllMidiOutDevices();
        EXPECT_TRUE(GetOutDevList().IsEmpty());
    }
}

TEST_F(MidiDevices, InputsWithoutANameAreNotListed)
{
    g_devices.inputs = {InCaps("First"), InCaps(""), InCaps("Third"), InCaps("Fourth")};
    g_devices.inputFails = {false, false, false, true};
    EnumerateMidiInDevices();
    // Device 1 has an empty name and device 3 fails its query; both are left out. Device 2 moves
    // up to list index 1 but keeps its id.
    EXPECT_EQ((std::vector<int>{0, 2}), InIds());
    EXPECT_STREQ("Third", GetInDevList().GetAt(1)->GetName());
}

TEST_F(MidiDevices, StopAllStopsOnlyOpenInputsAndDeleteAllClosesThem)
{
    g_devices.inputs = {InCaps("A"), InCaps("B"), InCaps("C")};
    EnumerateMidiInDevices();
    ASSERT_TRUE(GetInDevList().GetAt(1)->Open());
    m_core.calls.clear();
    StopAllMidiInDevices();
    const LONG h = CRecordingSeqCore::kHandleBase + 1;
    EXPECT_EQ((std::vector<CDriverCall>{{"StopInput", {h}}}), m_core.calls);

    m_core.calls.clear();
    DeleteAllMidiInDevices();
    EXPECT_TRUE(GetInDevList().IsEmpty());
    // StopAllMidiInDevices left the device open, so deleting it goes through the full close, with
    // a second StopInput before CloseInput.
    EXPECT_EQ((std::vector<CDriverCall>{{"StopInput", {h}}, {"CloseInput", {h}}}), m_core.calls);
}

// With the virtual driver behind the devices, what a hardware output sends comes out of that
// port.
CSeqCore* g_pVirtualCore = nullptr;

UINT VirtualOutGetNumDevs()
{
    return static_cast<UINT>(g_pVirtualCore->GetOutputDeviceCount());
}

MMRESULT VirtualOutGetDevCaps(UINT_PTR uId, MIDIOUTCAPS* pCaps, UINT)
{
    std::string strName;
    WORD wTechnology = 0;
    // The range check comes before the cast, so the mapper's id is refused rather than turned into
    // a negative index; enumeration then finds no mapper and lists just 0 and 1.
    if (uId > 0xFFFF || !g_pVirtualCore->GetOutputDevice(static_cast<int>(uId), strName, wTechnology))
        return MMSYSERR_BADDEVICEID;
    *pCaps = OutCaps(strName.c_str(), wTechnology);
    return MMSYSERR_NOERROR;
}

TEST_F(MidiDevices, HardwareSendsReachTheVirtualPort)
{
    CSeqCoreOptions options;
    options.bSteppedClock = true;
    options.nVirtualOutputs = 2;
    options.nVirtualInputs = 0;
    options.pszAlsaSequencer = nullptr;
    options.bSynth = false;
    CSeqCore core(options);
    g_pVirtualCore = &core;
    CMidiDriver driver;
    driver.pCore = &core;
    driver.pfnOutGetNumDevs = VirtualOutGetNumDevs;
    driver.pfnOutGetDevCaps = VirtualOutGetDevCaps;
    SetMidiDriver(driver);

    EnumerateMidiOutDevices();
    ASSERT_EQ((std::vector<int>{0, 1}), OutIds());
    CMidiOutDev* pDev = OutDev(1);
    EXPECT_FALSE(pDev->SendShortMsg(PackShortMsg(0x90, 60, 100)));   // not open yet
    ASSERT_TRUE(pDev->Open());
    EXPECT_TRUE(pDev->SendShortMsg(PackShortMsg(0x90, 60, 100)));
    EXPECT_TRUE(pDev->SendShortMsg(PackShortMsg(0xC3, 12, 0)));
    const BYTE sysx[] = {0xF0, 0x43, 0x10, 0xF7};
    EXPECT_EQ(0u, pDev->SendSysx(sysx, sizeof(sysx)));

    std::vector<std::vector<BYTE>> sent;
    for (const CVirtualMidiMessage& m : core.GetVirtual().GetSent(1))
        sent.push_back(m.bytes);
    // A program change has one data byte, so the packed third byte is not sent: 0xC3, 12, 0 goes
    // out as two bytes. The note-on refused before Open leaves no trace.
    const std::vector<std::vector<BYTE>> expected = {
        {0x90, 60, 100}, {0xC3, 12}, {0xF0, 0x43, 0x10, 0xF7}};
    EXPECT_EQ(expected, sent);
    EXPECT_TRUE(core.GetVirtual().GetSent(0).empty());

    // core is local to this test and gone before TearDown runs, so the deletion cannot be left to
    // the fixture.
    DeleteAllMidiOutDevices();   // closes the open port before the driver goes
    g_pVirtualCore = nullptr;
}

}   // namespace
