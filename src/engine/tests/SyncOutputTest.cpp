/*
 * Tests what goes out on the sync and MIDI outputs around a start: the song position pointer, the
 * deadline the start has to wait for, and the controller reset. Each test opens three virtual
 * outputs, sets the sync fields of the play sequence, calls PrepareStart or ZeroControllers and
 * reads back the bytes each output received.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/SyncOutput.h"
#include "engine/tests/SyncTestKit.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "platform/base/Clock.h"

namespace {

class SyncOutput : public SyncWorld
{
protected:
    SyncSettings& Sync() { return m_pSeq->GetSyncSettingsRecord(); }
    // Song position pointer on, to port nPort.
    void SendSongPosition(LONG nPort)
    {
        Sync().aField[2] = 1;
        Sync().aField[3] = 1;
        Sync().aField[5] = nPort;
    }
};

TEST_F(SyncOutput, SongPositionPointerBeforeAStart)
{
    OpenOutputs();
    struct CCase { const char* szName; int nNow; BOOL bSnap; int nResult; Bytes sent; };
    // A sixteenth is 240 ticks and the pointer counts whole ones: 1000 / 240 gives 4, and snapping
    // moves the start to 4 x 240 = 960. The data bytes carry 7 bits each, low one first, so 4096 =
    // 32 x 128 is sent as 0x00, 0x20.
    const CCase cases[] = {
        {"snapped to the sixteenth", 1000, TRUE, 960, {0xF2, 0x04, 0x00}},
        {"left where it is", 1000, FALSE, 1000, {0xF2, 0x04, 0x00}},
        {"position 4096 needs the second byte", 4096 * 240, TRUE, 4096 * 240, {0xF2, 0x00, 0x20}},
        {"the start", 0, TRUE, 0, {0xF2, 0x00, 0x00}},
    };
    SendSongPosition(1);
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        m_world.ClearSent();
        m_pSeq->SetNowTicks(c.nNow);
        EXPECT_EQ(c.nResult, PrepareStart(c.bSnap, nullptr));
        // The start position is also written back to the sequence, which is why each case sets it
        // anew.
        EXPECT_EQ(c.nResult, m_pSeq->GetNowTicks());
        EXPECT_EQ(Messages{c.sent}, Sent(1));
        EXPECT_TRUE(Sent(0).empty());
    }
}

TEST_F(SyncOutput, NoSongPositionUnlessBothSwitchesAreOn)
{
    OpenOutputs();
    struct CCase { const char* szName; LONG nField2; LONG nField3; LONG nPort; };
    const CCase cases[] = {
        {"field 2 off", 0, 1, 0}, {"field 3 off", 1, 0, 0}, {"no sync port", 1, 1, -1},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        Sync().aField[2] = c.nField2;
        Sync().aField[3] = c.nField3;
        Sync().aField[5] = c.nPort;
        Sync().aField[6] = 10;
        m_pSeq->SetNowTicks(1000);
        // Also true for the case without a port: the two switches alone snap 1000 to 960, although
        // nothing is sent.
        const BOOL bSent = c.nField2 && c.nField3;
        EXPECT_EQ(bSent ? 960 : 1000, PrepareStart(TRUE, nullptr));
        for (int i = 0; i < kOutputs; ++i)
            EXPECT_TRUE(Sent(i).empty()) << i;
    }
}

// The start waits field 6 x 54 ms after a song position pointer, and not at all without one.
TEST_F(SyncOutput, DeadlineFollowsTheSongPositionDelay)
{
    OpenOutputs();
    SetTickCountForTesting(5000000);
    Sync().aField[6] = 10;
    for (LONG nSwitch : {1, 0}) {
        SCOPED_TRACE(nSwitch);
        SendSongPosition(0);
        Sync().aField[3] = nSwitch;
        // Reading the tick count on both sides of the call keeps the check valid even if the count
        // moves on meanwhile.
        const DWORD dwBefore = GetTickCount();
        DWORD dwDeadline = 0;
        PrepareStart(TRUE, &dwDeadline);
        const DWORD dwAfter = GetTickCount();
        const DWORD dwWait = nSwitch ? 540 : 0;
        EXPECT_GE(dwDeadline, dwBefore + dwWait);
        EXPECT_LE(dwDeadline, dwAfter + dwWait);
    }
    // The test clock is shared by the whole process, so it is put back for the tests that follow.
    ResetClockForTesting();
}

TEST_F(SyncOutput, WithoutAPlaySequenceOnlyTheDeadlineIsSet)
{
    OpenOutputs();
    SendSongPosition(0);
    // With no sequence there is no position to send, so the result is 0 and no song position delay
    // is added.
    m_link.pPlaySeq = nullptr;
    DWORD dwDeadline = 0;
    const DWORD dwBefore = GetTickCount();
    EXPECT_EQ(0, PrepareStart(TRUE, &dwDeadline));
    EXPECT_GE(dwDeadline, dwBefore);
    EXPECT_TRUE(Sent(0).empty());
}

TEST_F(SyncOutput, ZeroControllersResetsEveryChannelOfEveryOutput)
{
    OpenOutputs();
    Messages expected;
    // Four messages for each of 16 channels make 64: pitch bend to its centre (0x00, 0x40 is
    // 8192), then controllers 1, 64 and 121 at 0. The order is part of the check.
    for (BYTE c = 0; c < 16; ++c) {
        expected.push_back({BYTE(0xE0 | c), 0x00, 0x40});
        expected.push_back({BYTE(0xB0 | c), 1, 0});
        expected.push_back({BYTE(0xB0 | c), 64, 0});
        expected.push_back({BYTE(0xB0 | c), 121, 0});
    }
    ZeroControllers();
    for (int i = 0; i < kOutputs; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(64u, Sent(i).size());
        EXPECT_EQ(expected, Sent(i));
    }
}

}   // namespace
