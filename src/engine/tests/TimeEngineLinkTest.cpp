// The transport's time link on the stepped virtual driver: time servers read the driver's
// position while their song plays, a change of the tempo in force reaches the driver at once,
// and the SMPTE settings reach the audio transport.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ClockSource.h"
#include "engine/TimeEngineLink.h"
#include "engine/Transport.h"
#include "engine/TransportHooks.h"
#include "engine/tests/NoTransportThreads.h"
#include "engine/tests/PlayTestKit.h"
#include "foundation/XTime.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"

namespace {

constexpr int kStep = 480;   // ticks between notes

CTempoEntry Tempo(int nTempo, int nTick)
{
    CTempoEntry entry;
    entry.nTempo = nTempo;
    entry.nTick = nTick;
    return entry;
}

class TimeEngineLinkTest : public ::testing::Test
{
protected:

    TimeEngineLinkTest() : m_core(SteppedVirtualDriverOptions()) {}

    void SetUp() override
    {
        ASSERT_EQ(1u, m_core.Open(nullptr, m_hPump, m_hInput));
        ASSERT_EQ(SEQ_OK, m_core.OpenOutput(&m_hOut, 0));
        m_ports.handles[0] = m_hOut;
        ASSERT_TRUE(m_transport.Initialize(&m_core, 0));
        SetTimeEngineLink(&GetTransportTimeLink());
        for (int i = 0; i < 12; ++i)
            m_song.Note(1, i * kStep, 0, 60 + i, 100, kStep / 2);
        CSeq* pSeq = m_song.Seq();
        ASSERT_TRUE(pSeq->GetTempoMap()->ReplaceAll(pSeq, Tempo(12000, 0)));
    }

    void TearDown() override
    {
        if (CTransport::IsPlaying())
            CTransport::Stop(0);
        CTransport::SetPlaySequence(nullptr, 0);
        SetTimeEngineLink(nullptr);
        m_transport.Shutdown();
        m_core.Close();
        CloseHandle(m_hPump);
        CloseHandle(m_hInput);
    }

    // What the play thread and the idle loop do, one millisecond at a time, for nMs.
    void PlayOn(int nMs)
    {
        for (int ms = 0; ms < nMs; ++ms) {
            CTransport::GetClockSource()->Service();
            m_core.AdvanceClockForTesting(1000);
            ASSERT_EQ(0, CTransport::CheckEndOfPlay());
        }
    }

    std::vector<LONGLONG> NoteOnDues()
    {
        std::vector<LONGLONG> dues;
        for (const CVirtualMidiMessage& m : m_core.GetVirtual().GetSent(0))
            if ((m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] != 0 && (m.bytes[0] & 0x0F) != 9)
                dues.push_back(m.llDue);
        return dues;
    }

    CNoTransportThreads m_threads;
    CTransport m_transport;
    CPlaySong m_song;
    CSeqCore m_core;
    CTestPortMap m_ports;

private:
    HANDLE m_hPump = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE m_hInput = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    DWORD m_hOut = 0;
};

TEST_F(TimeEngineLinkTest, OnlyThePlayingSongsServerFollowsTheDriver)
{
    CSeq* pSeq = m_song.Seq();
    CTransportTimeLink& link = GetTransportTimeLink();
    ASSERT_EQ(1, CTransport::SetPlaySequence(pSeq, 0));
    EXPECT_EQ(nullptr, link.GetPlayingTimeServer());
    EXPECT_FALSE(link.IsPlayingOnInternalClock());

    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    EXPECT_EQ(pSeq->GetTimeServer(), link.GetPlayingTimeServer());
    EXPECT_TRUE(link.IsPlayingOnInternalClock());
    PlayOn(300);
    // The driver moves on with no idle check in between: the song's now time is the driver's.
    CTransport::GetClockSource()->Service();
    m_core.AdvanceClockForTesting(100000);
    CTransport::GetClockSource()->Service();
    const int nDriver = link.GetDriverPosition();
    EXPECT_GT(nDriver, 576);   // beyond 300 ms at 120 BPM
    LONGLONG nNow = 0;
    ASSERT_EQ(S_OK, pSeq->GetTimeServer()->GetNowUTicks(&nNow));
    EXPECT_EQ(static_cast<LONGLONG>(nDriver) * CXTime::kUTicksPerTick, nNow);

    EXPECT_EQ(1, CTransport::Stop(0));
    EXPECT_EQ(nullptr, link.GetPlayingTimeServer());
    // Stopped, the now time is the song's own again.
    pSeq->SetNowTicks(96);
    EXPECT_EQ(96, pSeq->GetNowTicks());
}

TEST_F(TimeEngineLinkTest, ChangingTheTempoInForceWhilePlayingRetimesWhatFollows)
{
    CSeq* pSeq = m_song.Seq();
    ASSERT_EQ(1, CTransport::SetPlaySequence(pSeq, 0));
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    // 600 ms at 120 BPM: the driver stands at tick 1152, after the notes at 0, 480 and 960.
    PlayOn(600);
    ASSERT_TRUE(pSeq->GetTempoMap()->SetEntry(0, Tempo(6000, 0), pSeq));
    PlayOn(3000);

    const std::vector<LONGLONG> dues = NoteOnDues();
    ASSERT_GE(dues.size(), 7u);
    EXPECT_EQ(250000, dues[1] - dues[0]);
    EXPECT_EQ(250000, dues[2] - dues[1]);
    // The note at 1440 is 288 ticks after the change, at 60 BPM; the rest half a second apart.
    EXPECT_NEAR(900000, static_cast<double>(dues[3] - dues[0]), 2.0);
    for (size_t i = 4; i < dues.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(500000, static_cast<double>(dues[i] - dues[i - 1]), 2.0);
    }
}

TEST_F(TimeEngineLinkTest, SmpteSettingsReachTheAudioTransport)
{
    CTempoMap& map = *m_song.Seq()->GetTempoMap();
    map.SetSmpteFormat(1);
    EXPECT_EQ(1, CAudTransport::GetSmpteFormat());
    // 1 h 2 min 3 s 4 frames at 25 fps.
    map.SetSmpteOffset(((3600 + 2 * 60 + 3) * 25) + 4);
    int h = 0, m = 0, s = 0, f = 0, sub = -1;
    CAudTransport::GetSmpteOffset(h, m, s, f, sub);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 0}), (std::vector<int>{h, m, s, f, sub}));
}

} // namespace
