/*
 * Checks that MIDI thru and sync settings reach the sequencer driver as the right device handles
 * and values. Tests in the fixture put a recording wrapper in front of a virtual driver, open the
 * output ports they list in an INI section, and store settings in a record through CMidiThru. They
 * then look at the arguments of the last SetThru or SetSyncOutput call, or at the messages the
 * virtual outputs sent. A setter's second argument decides whether it only stores or also calls
 * the driver. The local-on port is not part of the record: the whole process shares it, so its
 * value outlives a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/MidiThru.h"
#include "engine/SyncOutput.h"
#include "model/Seq.h"
#include "engine/tests/MidiPortFixture.h"
#include "model/SeqRecords.h"
#include "platform/base/Profile.h"
#include "platform/seqdriver/tests/NullSeqCore.h"

namespace {

// The driver's thru operation as it was last called, over the virtual driver's devices.
class CThruRecordingCore final : public CNullSeqCore
{
public:
    explicit CThruRecordingCore(ISeqCore& real) : m_real(real) {}

    DWORD OpenOutput(DWORD* phDevice, WORD wIndex) override { return m_real.OpenOutput(phDevice, wIndex); }
    DWORD CloseOutput(DWORD hDevice) override { return m_real.CloseOutput(hDevice); }
    DWORD SendShortMsg(DWORD hDevice, DWORD dwMsg) override { return m_real.SendShortMsg(hDevice, dwMsg); }
    DWORD OpenInput(DWORD* phDevice, DWORD dwIndex) override { return m_real.OpenInput(phDevice, dwIndex); }
    DWORD CloseInput(DWORD hDevice) override { return m_real.CloseInput(hDevice); }
    DWORD StartInput(DWORD hDevice) override { return m_real.StartInput(hDevice); }
    DWORD StopInput(DWORD hDevice) override { return m_real.StopInput(hDevice); }
    DWORD SetThru(LONG nMode, DWORD hEcho, LONG nChannel, LONG nKeyOffset, LONG nVelocityOffset,
                  DWORD hLocalOn, LONG nExcluded) override
    {
        // Tests read this by position: index 1 is the echo handle and index 5 the local-on handle.
        // The arguments are stored before the call is passed on, so they are kept whatever the
        // real driver returns.
        last = {nMode, LONG(hEcho), nChannel, nKeyOffset, nVelocityOffset, LONG(hLocalOn), nExcluded};
        return m_real.SetThru(nMode, hEcho, nChannel, nKeyOffset, nVelocityOffset, hLocalOn, nExcluded);
    }

    DWORD SetSyncOutput(LONG bClock, LONG bMtc, DWORD hDevice) override
    {
        lastSync = {bClock, bMtc, LONG(hDevice)};
        return m_real.SetSyncOutput(bClock, bMtc, hDevice);
    }

    // Empty until SetThru is called, which is how a test tells that a setter only stored its
    // value.
    std::vector<LONG> last;
    std::vector<LONG> lastSync;

private:
    ISeqCore& m_real;
};

class MidiThru : public ::testing::Test
{
protected:
    static constexpr int kOutputs = 3;

    void SetUp() override
    {
        // The driver is read, changed in one field and set again, so its other fields stay as they
        // were.
        CMidiDriver driver = GetMidiDriver();
        driver.pCore = &m_core;
        SetMidiDriver(driver);
    }
    // The world closes its devices through the real driver after this test's wrapper is gone.
    void TearDown() override
    {
        CMidiDriver driver = GetMidiDriver();
        driver.pCore = &m_world.Core();
        SetMidiDriver(driver);
    }

    // The output ports: these virtual outputs, in this order.
    void OpenOutputs(std::vector<int> outputs)
    {
        std::vector<std::string> names;
        for (int n : outputs)
            names.push_back(CVirtualPortWorld::OutName(n));
        // MaxOutPort holds the highest port index, not the count: two outputs give 1.
        CVirtualPortWorld::WritePortSection("MIDI Output Devices", names, "MaxOutPort",
                                            static_cast<int>(names.size()) - 1);
        ASSERT_TRUE(OpenOutputPorts());
    }

    static LONG Handle(int nPort) { return LONG(GetHardwareOutPort(nPort)->GetHandle()); }

    // Must stay declared above m_core, which takes this world's core by reference when it is
    // constructed. Destruction runs in reverse, so the wrapper goes before the world.
    CVirtualPortWorld m_world{kOutputs, 1};
    CThruRecordingCore m_core{m_world.Core()};
    MidiThruInfo m_record;
};

struct CApplyCase
{
    const char* szName;
    int nMode, nPort, nChannel, nKeyOffset, nVelocityOffset;
    int nEchoPort;   // the hardware port whose handle the driver gets; -1: handle 0
};

// With two hardware outputs open, port 2 lies past them and port -1 before them, so both give
// handle 0. Mode 0 still passes on the port's handle and the other settings.
TEST_F(MidiThru, ApplyHandsTheDriverTheEchoDeviceAndSettings)
{
    OpenOutputs({0, 1});
    const CApplyCase cases[] = {
        {"manual, second output", 1, 1, 3, 0, 0, 1},
        {"follow track with offsets", 2, 0, 9, -12, 20, 0},
        {"a soft-synth port has no echo device", 1, 2, 0, 0, 0, -1},
        {"a bus port has no echo device", 1, -1, 0, 0, 0, -1},
        {"off", 0, 1, 0, 0, 0, 1},
    };
    for (const CApplyCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CMidiThru thru(m_record);
        thru.SetMode(c.nMode, 0);
        thru.SetPort(c.nPort, 0);
        thru.SetChannel(c.nChannel, 0);
        thru.SetKeyOffset(c.nKeyOffset, 0);
        // Cleared just before the one setter that applies, so the values compared below come from
        // that call, which must also carry the four settings stored earlier.
        m_core.last.clear();
        thru.SetVelocityOffset(c.nVelocityOffset, 1);
        const LONG hEcho = c.nEchoPort >= 0 ? Handle(c.nEchoPort) : 0;
        EXPECT_EQ((std::vector<LONG>{c.nMode, hEcho, c.nChannel, c.nKeyOffset, c.nVelocityOffset, 0, -1}),
                  m_core.last);
    }
}

TEST_F(MidiThru, SettersWithoutApplyOnlyStore)
{
    OpenOutputs({0});
    CMidiThru thru(m_record);
    thru.SetMode(1, 0);
    thru.SetPort(0, 0);
    thru.SetChannel(4, 0);
    EXPECT_TRUE(m_core.last.empty());
    // Mode, port and channel come from the setters; the remaining 0, 0 and -1 are what a fresh
    // record holds.
    EXPECT_EQ((std::vector<LONG>{1, 0, 4, 0, 0, -1}),
              std::vector<LONG>(m_record.aValue, m_record.aValue + MidiThruInfo::kValueCount));
}

struct CLocalOnCase
{
    const char* szName;
    int nLocalOn;
    int nHandlePort;   // -1: handle 0
};

// Port 5 with two hardware outputs gives 5 % 2 = 1, the port opened on virtual output 2. Only the
// handle lookup wraps: GetLocalOnPort still returns the 5 that was set.
TEST_F(MidiThru, LocalOnPortIsTakenModuloTheHardwareOutputs)
{
    OpenOutputs({0, 2});
    const CLocalOnCase cases[] = {
        {"port 5 of two is the second", 5, 1},
        {"port 0", 0, 0},
        {"none", -1, -1},
    };
    for (const CLocalOnCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CMidiThru thru(m_record);
        thru.SetLocalOnPort(c.nLocalOn, 1);
        ASSERT_EQ(7u, m_core.last.size());
        EXPECT_EQ(c.nHandlePort >= 0 ? Handle(c.nHandlePort) : 0, m_core.last[5]);
        EXPECT_EQ(c.nLocalOn, CMidiThru::GetLocalOnPort());
    }
}

// The local-on port belongs to the program: stored in the INI and seen by every sequence.
TEST_F(MidiThru, LocalOnPortIsWrittenAndSharedBySequences)
{
    OpenOutputs({0, 1, 2});
    MidiThruInfo other;
    // The second argument is 0, so the driver is not called, yet the port is in the INI straight
    // away.
    CMidiThru(m_record).SetLocalOnPort(2, 0);
    EXPECT_TRUE(m_core.last.empty());
    EXPECT_EQ(2, static_cast<int>(GetPrivateProfileInt("Options", "LocalOnPort", -1, "VMRSEQ.INI")));
    // This record was never given a local-on port, so the handle can only come from the value set
    // through m_record.
    CMidiThru(other).Apply();
    ASSERT_EQ(7u, m_core.last.size());
    EXPECT_EQ(Handle(2), m_core.last[5]);
}

TEST(MidiThruIni, FirstConstructionReadsTheLocalOnPort)
{
    // Has to be written before the process constructs its first CMidiThru, because that
    // construction reads the entry.
    WritePrivateProfileString("Options", "LocalOnPort", "3", "VMRSEQ.INI");
    MidiThruInfo record;
    CMidiThru thru(record);
    EXPECT_EQ(3, CMidiThru::GetLocalOnPort());
    WritePrivateProfileString("Options", "LocalOnPort", "1", "VMRSEQ.INI");
    CMidiThru again(record);
    EXPECT_EQ(3, CMidiThru::GetLocalOnPort());   // read once a run
}

// On the virtual driver, a note played into the input comes out of the echo output,
// re-channelled and transposed.
TEST_F(MidiThru, TheDriverEchoesInputToTheThruPort)
{
    OpenOutputs({0, 1});
    CVirtualPortWorld::WritePortSection("MIDI Input Devices", {CVirtualPortWorld::InName(0)});
    ASSERT_TRUE(OpenInputPorts());
    CMidiThru thru(m_record);
    thru.SetMode(1, 0);
    thru.SetPort(1, 0);
    thru.SetChannel(3, 0);
    thru.SetKeyOffset(12, 1);
    // Drops whatever was sent during setup, so the lists below hold only the echo.
    m_world.ClearSent();
    ASSERT_TRUE(m_world.Core().GetVirtual().Inject(0, {0x90, 60, 100}, 0));
    // The note on channel 0 (0x90) moves to channel 3 (0x93), key 60 + 12 = 72, and velocity 100
    // is unchanged because no velocity offset was set.
    EXPECT_EQ((Messages{{0x93, 72, 100}}), m_world.Sent(1));
    EXPECT_EQ(Messages(), m_world.Sent(0));
}

struct CSyncCase
{
    const char* szName;
    LONG nPort;
    int nHandlePort;   // -1: handle 0
};

TEST_F(MidiThru, SyncOutputGoesToTheHardwareOutputOfItsPort)
{
    OpenOutputs({0, 1});
    const CSyncCase cases[] = {
        {"port 1", 1, 1},
        {"port 3 wraps to the second output", 3, 1},
        {"no port", -1, -1},
    };
    for (const CSyncCase& c : cases) {
        SCOPED_TRACE(c.szName);
        SyncSettings sync;
        // Fields 3, 4 and 5 reach SetSyncOutput as the clock flag, the MTC flag and the port,
        // which becomes a device handle. Port 3 of two outputs gives 3 % 2 = 1.
        sync.aField[3] = 1;
        sync.aField[4] = 0;
        sync.aField[5] = c.nPort;
        ApplySyncOutput(sync);
        EXPECT_EQ((std::vector<LONG>{1, 0, c.nHandlePort >= 0 ? Handle(c.nHandlePort) : 0}), m_core.lastSync);
    }
}

// Reloading or adding outputs leaves the play sequence's echo and sync devices in place.
TEST_F(MidiThru, PortChangesApplyThePlaySequencesThruAndSync)
{
    OpenOutputs({0, 1});
    CTestPlayLink link;
    SetTrackEngineLink(&link);
    CSeq* pSeq = CSeq::Create();
    link.pPlaySeq = pSeq;
    CMidiThru thru(pSeq->GetMidiThruRecord());
    // These settings are only stored, so the driver calls checked below must come from the port
    // changes.
    thru.SetMode(1, 0);
    thru.SetPort(1, 0);
    pSeq->GetSyncSettingsRecord().aField[5] = 0;

    ReadOutputPorts();
    EXPECT_EQ(Handle(1), m_core.last.at(1));
    EXPECT_EQ(Handle(0), m_core.lastSync.at(2));

    // The new list puts virtual output 2 on port 0 and output 0 on port 1. The sequence keeps its
    // port numbers, so the driver must get the handles of the newly opened devices.
    ClearOutputPorts();
    ASSERT_TRUE(AddOutputPort(CVirtualPortWorld::OutName(2).c_str()));
    ASSERT_TRUE(AddOutputPort(CVirtualPortWorld::OutName(0).c_str()));
    EXPECT_EQ(Handle(1), m_core.last.at(1));
    EXPECT_EQ(CVirtualPortWorld::OutName(0), std::string(GetHardwareOutPort(1)->GetName()));
    EXPECT_EQ(Handle(0), m_core.lastSync.at(2));

    // The link lets go of the sequence before it is destroyed, and the global pointer is reset
    // because link is a local variable.
    link.pPlaySeq = nullptr;
    CSeq::Destroy(pSeq);
    SetTrackEngineLink(nullptr);
}

}   // namespace
