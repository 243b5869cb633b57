#include <gtest/gtest.h>

#include <vector>

#include "engine/MachineControl.h"
#include "engine/tests/SyncTestKit.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "model/TempoMap.h"
#include "platform/base/Clock.h"

// The machine-control options are read once a run (again in each test's configuration
// folder), so a test that needs other options writes them before its first message.
namespace {

struct CFakeMmcTransport final : IMmcTransport
{
    bool IsRecording() override { return bRecording; }
    BOOL GetPunchRange(int* pIn, int* pOut) override
    {
        if (pIn)
            *pIn = nIn;
        if (pOut)
            *pOut = nOut;
        return bPunch;
    }
    bool bRecording = false;
    BOOL bPunch = FALSE;
    int nIn = 0;
    int nOut = 0;
};

class MachineControl : public SyncWorld
{
protected:
    MachineControl()
    {
        WriteOption("MMCDelayMsecs", 0);
        m_pSeq->SetClock(CSeq::kClockSmpte);
        Sync().aField[7] = 1;
        Sync().aField[8] = 127;
        SetMmcTransport(&m_transport);
    }
    ~MachineControl() override
    {
        // The record state outlives the test: a test that left the machine recording takes it
        // out of record, as the end of a recording does.
        m_pSeq->SetClock(CSeq::kClockSmpte);
        Sync().aField[7] = 1;
        m_transport.bRecording = false;
        MmcUpdatePunch(m_pSeq);
        SetMmcTransport(nullptr);
    }

    SyncSettings& Sync() { return m_pSeq->GetSyncSettingsRecord(); }
    CTempoMap& Map() { return *m_pSeq->GetTempoMap(); }
    // A tick inside the SMPTE frame h:m:s:f.
    int TickAt(int h, int m, int s, int f) { return Map().FramesToTicks(Map().HmsfToFrames(h, m, s, f, FALSE), 2); }
    // The command bytes of every message output 0 got (F0 7F device 06 and F7 taken off), after
    // checking that the other outputs got the same.
    Messages Commands(BYTE bDevice = 0x7F)
    {
        Messages commands;
        for (const Bytes& m : Sent(0)) {
            EXPECT_GE(m.size(), 5u);
            EXPECT_EQ((Bytes{0xF0, 0x7F, bDevice, 0x06}), Bytes(m.begin(), m.begin() + 4));
            EXPECT_EQ(0xF7, m.back());
            commands.emplace_back(m.begin() + 4, m.end() - 1);
        }
        for (int i = 1; i < kOutputs; ++i)
            EXPECT_EQ(Sent(0), Sent(i)) << i;
        m_world.ClearSent();
        return commands;
    }

    CFakeMmcTransport m_transport;
};

TEST_F(MachineControl, NothingIsSentWithoutMmcInForce)
{
    OpenOutputs();
    struct CCase { const char* szName; int nClock; LONG nTransmit; bool bNullSeq; };
    const CCase cases[] = {
        {"internal clock", CSeq::kClockInternal, 1, false},
        {"MIDI clock", CSeq::kClockMidi, 1, false},
        {"transmit off", CSeq::kClockSmpte, 0, false},
        {"no sequence", CSeq::kClockSmpte, 1, true},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        m_pSeq->SetClock(c.nClock);
        Sync().aField[7] = c.nTransmit;
        CSeq* pSeq = c.bNullSeq ? nullptr : m_pSeq;
        m_transport.bRecording = true;
        MmcReset(pSeq);
        MmcSetup(pSeq);
        MmcLocate(pSeq, 960);
        MmcPlay(pSeq);
        MmcDefinePunch(pSeq, 10, 20);
        MmcRecord(pSeq, TRUE);
        MmcUpdatePunch(pSeq);
        MmcStop(pSeq);
        for (int i = 0; i < kOutputs; ++i)
            EXPECT_TRUE(Sent(i).empty()) << i;
    }
}

// Reset goes out once a run, however often the play sequence changes.
TEST_F(MachineControl, ResetGoesOutOnce)
{
    OpenOutputs();
    MmcReset(m_pSeq);
    MmcReset(m_pSeq);
    EXPECT_EQ((Messages{{0x0D}}), Commands());
}

TEST_F(MachineControl, SetupAddressesTheConfiguredDevice)
{
    OpenOutputs();
    MmcSetup(m_pSeq);
    EXPECT_EQ((Messages{{0x49, 0x01, 0x7F}}), Commands());

    Sync().aField[8] = 5;
    MmcSetup(m_pSeq);
    const Messages sent = Sent(0);
    const Messages expected = {
        {0xF0, 0x7F, 0x7F, 0x06, 0x49, 0x01, 0x05, 0xF7},
        {0xF0, 0x7F, 0x05, 0x06, 0x40, 0x04, 0x5F, 0x02, 0x00, 0x01, 0xF7},
        {0xF0, 0x7F, 0x05, 0x06, 0x4B, 0x01, 0x02, 0xF7},
    };
    EXPECT_EQ(expected, sent);
}

// A damaged song's device number never puts a status byte inside a message: it counts as every
// device.
TEST_F(MachineControl, AnOutOfRangeDeviceAddressesEveryDevice)
{
    OpenOutputs();
    for (LONG nDevice : {200, -3}) {
        SCOPED_TRACE(nDevice);
        Sync().aField[8] = nDevice;
        MmcSetup(m_pSeq);
        EXPECT_EQ((Messages{{0x49, 0x01, 0x7F}}), Commands());
    }
}

TEST_F(MachineControl, CommandBytes)
{
    OpenOutputs();
    const int nIn = TickAt(0, 0, 2, 3);
    const int nOut = TickAt(1, 2, 3, 4);
    const Bytes punchEvents = {0x40, 0x0C, 0x09, 0x60, 0, 2, 3, 0, 0x0A, 0x61, 2, 3, 4, 0,
                               0x51, 0x06, 0x00, 0x01, 0x00, 0x01, 0x09, 0x06,
                               0x51, 0x06, 0x00, 0x02, 0x00, 0x01, 0x0A, 0x07};
    const Bytes clearEvents = {0x51, 0x02, 0x01, 0x01, 0x51, 0x02, 0x01, 0x02};

    MmcDefinePunch(m_pSeq, nIn, nOut);
    EXPECT_EQ(Messages{punchEvents}, Commands());
    MmcDefinePunch(m_pSeq, 0, 0);
    EXPECT_EQ(Messages{clearEvents}, Commands());

    m_transport.bPunch = TRUE;
    m_transport.nIn = nIn;
    m_transport.nOut = nOut;
    MmcPlay(m_pSeq);
    EXPECT_EQ((Messages{punchEvents, {0x03}}), Commands());
    m_transport.bPunch = FALSE;
    MmcPlay(m_pSeq);
    EXPECT_EQ((Messages{clearEvents, {0x03}}), Commands());

    MmcRecord(m_pSeq, TRUE);
    EXPECT_EQ((Messages{{0x06}}), Commands());
    MmcStop(m_pSeq);
    EXPECT_EQ((Messages{{0x07}, {0x01}, clearEvents}), Commands());
    MmcStop(m_pSeq);
    EXPECT_EQ((Messages{{0x01}, clearEvents}), Commands());
}

// The default pre-roll is the chase delay; 2.5 s round up to 3 whole seconds.
TEST_F(MachineControl, LocateTakesThePreRollOff)
{
    WriteOption("ChaseDelay", 25);
    OpenOutputs();
    MmcLocate(m_pSeq, TickAt(0, 1, 10, 12));
    EXPECT_EQ((Messages{{0x44, 0x06, 0x01, 0x60, 1, 7, 0, 0}}), Commands());
}

// A target less than the pre-roll locates to zero; the hours carry the 25-frame rate bits.
TEST_F(MachineControl, LocateBeforeTheStartGoesToZero)
{
    WriteOption("MMCPreRoll", 20);
    OpenOutputs();
    Map().SetSmpteFormat(CTempoMap::kSmpte25);
    MmcLocate(m_pSeq, TickAt(0, 0, 1, 5));
    MmcLocate(m_pSeq, TickAt(1, 0, 0, 5));
    MmcLocate(m_pSeq, TickAt(2, 0, 1, 0));
    const Messages expected = {
        {0x44, 0x06, 0x01, 0x20, 0, 0, 0, 0},
        {0x44, 0x06, 0x01, 0x20, 59, 58, 0, 0},
        {0x44, 0x06, 0x01, 0x21, 59, 59, 0, 0},
    };
    EXPECT_EQ(expected, Commands());
}

TEST(MmcMessage, OffsetTimeBorrowsAndStopsAtZero)
{
    struct CCase { int nTenths; int in[4]; int out[4]; };
    const CCase cases[] = {
        {-25, {0, 1, 10, 12}, {0, 1, 7, 0}},
        {-20, {0, 0, 1, 5}, {0, 0, 0, 0}},
        {-1, {2, 0, 0, 7}, {1, 59, 59, 0}},
        {-10, {0, 0, 1, 0}, {0, 0, 0, 0}},
        {0, {0, 0, 1, 9}, {0, 0, 1, 9}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.nTenths);
        int h = c.in[0], m = c.in[1], s = c.in[2], f = c.in[3];
        CMmcMessage::OffsetTime(c.nTenths, h, m, s, f);
        EXPECT_EQ((std::vector<int>{c.out[0], c.out[1], c.out[2], c.out[3]}), (std::vector<int>{h, m, s, f}));
    }
}

TEST(MmcMessage, BytesPast64AreDropped)
{
    CMmcMessage msg;
    msg.Init(nullptr, TRUE);
    for (int i = 0; i < 100; ++i)
        msg.AddByte(0x01);
    EXPECT_EQ(CMmcMessage::kMaxBytes, msg.GetCount());
    EXPECT_EQ(0xF0, msg.GetBytes()[0]);
}

TEST_F(MachineControl, APortOptionSendsToThatOutputOnly)
{
    WriteOption("MMCPort", 1);
    OpenOutputs();
    MmcRecord(m_pSeq, TRUE);
    EXPECT_TRUE(Sent(0).empty());
    EXPECT_EQ((Messages{{0xF0, 0x7F, 0x7F, 0x06, 0x06, 0xF7}}), Sent(1));
    EXPECT_TRUE(Sent(2).empty());
}

TEST_F(MachineControl, APortBelowMinusOneMeansEveryOutput)
{
    WriteOption("MMCPort", -7);
    OpenOutputs();
    MmcRecord(m_pSeq, TRUE);
    EXPECT_EQ((Messages{{0x06}}), Commands());
}

// Without events the engine strobes record itself as the now time enters and leaves the punch
// range, once each way.
TEST_F(MachineControl, WithoutEventsThePunchRangeIsStrobed)
{
    WriteOption("MMCUseEvent", 0);
    OpenOutputs();
    m_transport.bRecording = true;
    m_transport.bPunch = TRUE;
    m_transport.nIn = 1000;
    m_transport.nOut = 2000;
    struct CStep { int nNow; Messages sent; };
    const CStep steps[] = {
        {500, {}}, {1000, {{0x06}}}, {1500, {}}, {1999, {}}, {2000, {{0x07}}}, {2500, {}}, {1200, {{0x06}}},
    };
    for (const CStep& s : steps) {
        SCOPED_TRACE(s.nNow);
        m_pSeq->SetNowTicks(s.nNow);
        MmcUpdatePunch(m_pSeq);
        EXPECT_EQ(s.sent, Commands());
    }
    // Recording ends: record exit once.
    m_transport.bRecording = false;
    MmcUpdatePunch(m_pSeq);
    MmcUpdatePunch(m_pSeq);
    EXPECT_EQ((Messages{{0x07}}), Commands());
    // Recording without a punch range: record strobe once.
    m_transport.bRecording = true;
    m_transport.bPunch = FALSE;
    MmcUpdatePunch(m_pSeq);
    MmcUpdatePunch(m_pSeq);
    EXPECT_EQ((Messages{{0x06}}), Commands());
    // A stop leaves record first and does not clear events it never set.
    MmcStop(m_pSeq);
    EXPECT_EQ((Messages{{0x07}, {0x01}}), Commands());
}

// With events the device punches by itself: nothing is sent while recording in the range.
TEST_F(MachineControl, WithEventsThePunchIsLeftToTheDevice)
{
    OpenOutputs();
    m_transport.bRecording = true;
    m_transport.bPunch = TRUE;
    m_transport.nIn = 1000;
    m_transport.nOut = 2000;
    for (int nNow : {500, 1000, 1500, 2000, 2500}) {
        m_pSeq->SetNowTicks(nNow);
        MmcUpdatePunch(m_pSeq);
    }
    EXPECT_TRUE(Commands().empty());
}

// Two sends are at least "MMCDelayMsecs" apart, also across the tick counter's wrap.
TEST_F(MachineControl, SendsArePacedAcrossTheTickWrap)
{
    constexpr DWORD kDelay = 25;
    WriteOption("MMCDelayMsecs", kDelay);
    OpenOutputs();
    SetTickCountForTesting(0xFFFFFFFF - 10);
    MmcRecord(m_pSeq, TRUE);
    const DWORD dwFirst = GetTickCount();
    MmcRecord(m_pSeq, FALSE);
    EXPECT_GE(GetTickCount() - dwFirst, kDelay - 1);
    EXPECT_EQ((Messages{{0x06}, {0x07}}), Commands());
    ResetClockForTesting();
}

}   // namespace
