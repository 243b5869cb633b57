// Banks sent with pacing and progress; the receive and echo settings.
#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineIni.h"
#include "engine/SysxBank.h"
#include "engine/SysxBuffers.h"
#include "engine/tests/MidiPortFixture.h"
#include "engine/tests/SeqPtr.h"
#include "model/Seq.h"
#include "platform/base/Clock.h"

namespace {

// Moves the tick counter on by nStepMs at each check, so the pacing's waits pass at once;
// notes the counter whenever the count of bytes sent has grown, and cancels at nCancelAt.
class CSteppingProgress final : public ISysxSend
{
public:
    explicit CSteppingProgress(DWORD nStepMs, DWORD dwCancelAt = ~0u) : m_nStepMs(nStepMs), m_dwCancelAt(dwCancelAt) {}
    BOOL OnCheckContinue(DWORD dwSent) override
    {
        if (dwSent != m_dwLast || sent.empty()) {
            sent.push_back(dwSent);
            ticks.push_back(GetTickCount());
            m_dwLast = dwSent;
        }
        SetTickCountForTesting(GetTickCount() + m_nStepMs);
        return dwSent < m_dwCancelAt;
    }
    std::vector<DWORD> sent;
    std::vector<DWORD> ticks;

private:
    DWORD m_nStepMs;
    DWORD m_dwCancelAt;
    DWORD m_dwLast = 0;
};

class SysxSendReceive : public ::testing::Test
{
protected:
    SysxSendReceive() : m_world(1, 1), m_pSeq(CSeq::Create())
    {
        CVirtualPortWorld::WritePortSection("MIDI Output Devices", {CVirtualPortWorld::OutName(0)});
        OpenOutputPorts();
        m_pBank = CSysxBank::Create(m_pSeq.get(), m_pSeq->GetSysxBanks(), 1);
        for (int i = 0; i < 3; ++i) {
            std::vector<BYTE> message(20, static_cast<BYTE>(i));
            message.front() = 0xF0;
            message.back() = 0xF7;
            m_pBank->AppendData(message.data(), static_cast<DWORD>(message.size()));
        }
        m_world.ClearSent();   // what opening the outputs sent
        InitSysxEngine();      // the settings of this test's INI, as the engine start reads them
    }
    ~SysxSendReceive() override
    {
        ReleaseSysxReceive();
        ReleaseSysxEcho();
        ResetClockForTesting();
    }

    CVirtualPortWorld m_world;
    SeqPtr m_pSeq;
    CSysxBank* m_pBank = nullptr;
};

}   // namespace

TEST_F(SysxSendReceive, ABankOfThreeMessagesGoesOutInThreeSendsSixtyMillisecondsApart)
{
    CSteppingProgress progress(30);
    ASSERT_EQ(kSysxSendOk, SendSysxBank(*m_pBank, &progress));
    ASSERT_EQ(3u, m_world.Sent(0).size());
    for (const std::vector<BYTE>& sent : m_world.Sent(0))
        EXPECT_EQ(20u, sent.size());
    EXPECT_EQ((std::vector<DWORD>{0, 20, 40, 60}), progress.sent);
    // Each piece goes out just before the count that includes it is first reported.
    EXPECT_GE(progress.ticks[2] - progress.ticks[1], 60u);
    EXPECT_GE(progress.ticks[3] - progress.ticks[2], 60u);
}

TEST_F(SysxSendReceive, CancellingStopsBetweenSendsAndAMissingPortSendsNothing)
{
    CSteppingProgress progress(30, 20);
    EXPECT_EQ(kSysxSendCancelled, SendSysxBank(*m_pBank, &progress));
    EXPECT_EQ(1u, m_world.Sent(0).size());

    m_world.ClearSent();
    m_pBank->SetPort(-1);
    EXPECT_EQ(kSysxSendNoPort, SendSysxBank(*m_pBank, &progress));
    EXPECT_TRUE(m_world.Sent(0).empty());
}

TEST_F(SysxSendReceive, SettingsAreWrittenAndTheBufferCountHasAFloorOfTwo)
{
    SetSysxRecordBuffers(1);
    EXPECT_EQ(2u, ReadEngineIniInt("SysxRecordBuffers", 64));
    SetSysxEchoEnabled(TRUE);
    EXPECT_EQ(1u, ReadEngineIniInt("SysxEchoEnabled", 0));
    SetSysxRecordEnabled(FALSE);
    EXPECT_EQ(0u, ReadEngineIniInt("SysxRecordEnabled", 1));
    ReleaseSysxEcho();
}
