#pragma once
// Test support: MIDI played into the virtual driver's input and drained by the engine's own
// input thread, with a one-track song attached to the transport. The play thread's work is
// left to the test.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/EngineThreads.h"
#include "engine/SysxBuffers.h"
#include "engine/Transport.h"
#include "engine/TransportHooks.h"
#include "engine/tests/MidiPortFixture.h"
#include "engine/tests/PlayTestKit.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/SeqShared.h"

// The transport's threads: only the input thread runs, and it is the engine's own.
class CInputThreadOnly final : public ITransportThreads
{
public:
    CInputThreadOnly() { SetTransportThreads(this); }
    ~CInputThreadOnly() { SetTransportThreads(nullptr); }
    bool StartPlayThread() override { return true; }
    void StopPlayThread() override {}
    bool StartInputThread() override { return ::StartInputThread(); }
    void StopInputThread() override { ::StopInputThread(); }
    void PausePlayThread() override {}
    void ResumePlayThread() override {}
    void PauseInputThread() override { ::PauseInputThread(); }
    void ResumeInputThread() override { ::ResumeInputThread(); }
};

// One virtual output and one virtual input, opened as the engine's ports; track 1 of the song.
class DriverInputTest : public ::testing::Test
{
protected:
    DriverInputTest() : m_world(1, 1) {}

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
        ASSERT_TRUE(m_transport.Initialize(&Core(), 0));
        m_song.Track(1);
        ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));   // the input thread runs
        m_pRing = static_cast<InputRing*>(Core().MapHandle(Core().GetInputRing(), sizeof(InputRing), 1));
    }

    void TearDown() override
    {
        CTransport::SetPlaySequence(nullptr, 0);
        m_transport.Shutdown();
        ReleaseSysxReceive();
        ReleaseSysxEcho();
        CloseInputPorts();
        Core().Close();
        SetEngineThreadEvents(nullptr, nullptr, 0);
        CloseHandle(m_hPump);
        CloseHandle(m_hInput);
    }

    CSeqCore& Core() { return m_world.Core(); }

    // Plays bytes into the input now and waits until the input thread has handled them.
    void Play(const std::vector<BYTE>& bytes)
    {
        ASSERT_TRUE(Core().GetVirtual().Inject(0, bytes, Core().GetClock().Now()));
        Settle();
    }
    void Settle()
    {
        while (SharedLoad<WORD>(m_pRing, kRingReadOffset) != SharedLoad<WORD>(m_pRing, kRingWriteOffset))
            std::this_thread::yield();
        PauseInputThread();   // returns once the pass in progress is over
        ResumeInputThread();
    }

    CInputThreadOnly m_threads;
    CVirtualPortWorld m_world;
    CTransport m_transport;
    CPlaySong m_song;
    HANDLE m_hPump = nullptr;
    HANDLE m_hInput = nullptr;
    InputRing* m_pRing = nullptr;
};
