// MIDI input connections on the whole input path: controllers played into the virtual driver's
// input reach parameters through the engine's own input thread while the user-interface thread
// files, re-files and removes connections and sets their parameters.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "automation/tests/InputConnectionKit.h"
#include "engine/EngineThreads.h"
#include "engine/SysxBuffers.h"
#include "engine/Transport.h"
#include "engine/TransportHooks.h"
#include "engine/tests/MidiPortFixture.h"
#include "engine/tests/PlayTestKit.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/SeqShared.h"

namespace {

// Only the input thread runs, and it is the engine's own.
class CEngineInputThread final : public ITransportThreads
{
public:
    CEngineInputThread() { SetTransportThreads(this); }
    ~CEngineInputThread() { SetTransportThreads(nullptr); }
    bool StartPlayThread() override { return true; }
    void StopPlayThread() override {}
    bool StartInputThread() override { return ::StartInputThread(); }
    void StopInputThread() override { ::StopInputThread(); }
    void PausePlayThread() override {}
    void ResumePlayThread() override {}
    void PauseInputThread() override { ::PauseInputThread(); }
    void ResumeInputThread() override { ::ResumeInputThread(); }
};

class MidiInputOnDriver : public ::testing::Test
{
protected:
    MidiInputOnDriver() : m_ports(1, 1) {}

    void SetUp() override
    {
        m_hPump = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        m_hInput = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        ASSERT_EQ(1u, Core().Open(nullptr, m_hPump, m_hInput));
        SetEngineThreadEvents(m_hPump, m_hInput, 0);
        CVirtualPortWorld::WritePortSection("MIDI Output Devices", {CVirtualPortWorld::OutName(0)});
        CVirtualPortWorld::WritePortSection("MIDI Input Devices", {CVirtualPortWorld::InName(0)});
        ASSERT_TRUE(OpenOutputPorts());
        ASSERT_TRUE(OpenInputPorts());
        InitSysxEngine();
        ASSERT_TRUE(CTransport::Initialize(&Core(), 0));
        m_song.Track(1);
        ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));   // the input thread runs
        m_pRing = static_cast<InputRing*>(Core().MapHandle(Core().GetInputRing(), sizeof(InputRing), 1));
    }

    void TearDown() override
    {
        CTransport::SetPlaySequence(nullptr, 0);
        CTransport::Shutdown();
        ReleaseSysxReceive();
        ReleaseSysxEcho();
        CloseInputPorts();
        Core().Close();
        SetEngineThreadEvents(nullptr, nullptr, 0);
        CloseHandle(m_hPump);
        CloseHandle(m_hInput);
    }

    CSeqCore& Core() { return m_ports.Core(); }

    // Plays bytes into the input and waits until the input thread has handled them.
    void Play(const std::vector<BYTE>& bytes)
    {
        ASSERT_TRUE(Core().GetVirtual().Inject(0, bytes, Core().GetClock().Now()));
        while (SharedLoad<WORD>(m_pRing, kRingReadOffset) != SharedLoad<WORD>(m_pRing, kRingWriteOffset))
            std::this_thread::yield();
        PauseInputThread();   // returns once the pass in progress is over
        ResumeInputThread();
    }

    CEngineInputThread m_threads;
    CVirtualPortWorld m_ports;
    CPlaySong m_song;
    HANDLE m_hPump = nullptr;
    HANDLE m_hInput = nullptr;
    InputRing* m_pRing = nullptr;
};

}   // namespace

TEST_F(MidiInputOnDriver, InputReachesParametersWhileConnectionsAreFiledAndValuesSet)
{
    CInputWorld world;
    // Four connections on track 1's volume hear each other's values (notify-self), one of
    // them sends every value back out; four more come and go on the other tracks.
    std::vector<CMidiInConnection*> steady;
    for (int i = 0; i < 3; ++i)
        steady.push_back(world.Make(CBaseMidiConnection::kController, i, 1));
    steady.push_back(world.Make<CRemoteSyncMidiConnection>(CBaseMidiConnection::kController, 3, 1));
    std::vector<CMidiInConnection*> churning;
    for (int i = 0; i < 4; ++i)
        churning.push_back(world.Make(CBaseMidiConnection::kController, i, 2 + i));
    for (CMidiInConnection* p : steady) {
        ASSERT_NE(nullptr, p);
        ASSERT_EQ(S_OK, p->Register());
    }
    for (CMidiInConnection* p : churning)
        ASSERT_NE(nullptr, p);

    std::atomic<bool> bStop{false};
    std::thread player([&] {
        std::vector<BYTE> batch;
        for (int nPass = 0; !bStop.load(); ++nPass) {
            batch.clear();
            for (BYTE nChannel = 0; nChannel < 4; ++nChannel)
                batch.insert(batch.end(), {static_cast<BYTE>(0xB0 | nChannel), 7, static_cast<BYTE>(nPass % 128)});
            Play(batch);
        }
    });
    for (int nRound = 0; nRound < 300; ++nRound) {
        for (CMidiInConnection* p : churning) {
            EXPECT_EQ(S_OK, p->Register());
            EXPECT_EQ(S_OK, p->SetControllerNum(nRound % 2 ? 7 : 8));
        }
        SetParamValue(steady[nRound % 4], (nRound % 10) / 10.0);
        for (CMidiInConnection* p : churning) {
            SetParamValue(p, 0.5);
            EXPECT_EQ(S_OK, p->Unregister());
        }
    }
    bStop.store(true);
    player.join();

    // Still filed right: the last word goes to every connection of the message.
    ASSERT_EQ(S_OK, churning[0]->Register());
    Play({0xB0, 7, 127});
    EXPECT_DOUBLE_EQ(1.0, ParamValue(steady[0]));
    EXPECT_DOUBLE_EQ(1.0, ParamValue(churning[0]));
}
