#pragma once
// The engine as the program plays a song through its output ports: the virtual driver's outputs
// opened as the program's ports 0, 1 ... (device objects, port map and all), the transport
// initialised with its threads, and the driver's clock stepped by the test. What each output
// sent is read back per channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineIni.h"
#include "engine/EngineThreads.h"
#include "engine/MidiPort.h"
#include "engine/TimeEngineLink.h"
#include "engine/Transport.h"
#include "engine/TransportLink.h"
#include "engine/tests/MidiPortFixture.h"
#include "engine/tests/SteppedClockEngine.h"
#include "model/Seq.h"

class CPortPlaybackEngine
{
public:
    explicit CPortPlaybackEngine(int nOutputs) : m_world(nOutputs, 0)
    {
        EXPECT_TRUE(WriteEngineIniInt("PumpDataMsec", 20));
        EXPECT_EQ(1u, m_world.Core().Open(nullptr, m_hPump, m_hInput));
        SetEngineThreadEvents(m_hPump, m_hInput, 0);
        std::vector<std::string> names;
        for (int i = 0; i < nOutputs; ++i)
            names.push_back(CVirtualPortWorld::OutName(i));
        CVirtualPortWorld::WritePortSection("MIDI Output Devices", names);
        WritePrivateProfileString("Options", "SendLocalOff", "0", "VMRSEQ.INI");
        EXPECT_TRUE(OpenOutputPorts());
        SetTrackEngineLink(&GetTransportEngineLink());
        SetTimeEngineLink(&GetTransportTimeLink());
        bStarted = transport.Initialize(&m_world.Core(), 0);
    }
    ~CPortPlaybackEngine()
    {
        CTransport::Stop(0);
        CTransport::SetPlaySequence(nullptr, 0);
        transport.Shutdown();
        SetTimeEngineLink(nullptr);
        SetTrackEngineLink(nullptr);
        SetEngineThreadEvents(nullptr, nullptr, 0);
        m_world.Core().Close();
        CloseHandle(m_hPump);
        CloseHandle(m_hInput);
    }
    CPortPlaybackEngine(const CPortPlaybackEngine&) = delete;
    CPortPlaybackEngine& operator=(const CPortPlaybackEngine&) = delete;

    // Plays pSeq from nFromTick until the song position passed nThroughTick, then stops.
    void Play(CSeq* pSeq, int nFromTick, int nThroughTick)
    {
        ASSERT_EQ(1, CTransport::SetPlaySequence(pSeq, 0));
        pSeq->SetNowTicks(nFromTick);
        ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
        for (int ms = 0; ms < 20000 && pSeq->GetNowTicks() <= nThroughTick; ms += kDriverStepMs) {
            AdvanceDriverAndPlayThread(m_world.Core(), m_hPump, kDriverStepMs);
            if (CTransport::CheckEndOfPlay())
                break;
        }
        CTransport::Stop(0);
    }

    // What output nOutput sent, oldest first; on channel nChannel (0..15) only.
    Messages Sent(int nOutput) { return m_world.Sent(nOutput); }
    Messages SentOn(int nOutput, int nChannel) { return SentOn(m_world.Sent(nOutput), nChannel); }
    static Messages SentOn(const Messages& sent, int nChannel)
    {
        Messages on;
        for (const Bytes& m : sent)
            if (!m.empty() && m[0] < 0xF0 && (m[0] & 0x0F) == nChannel)
                on.push_back(m);
        return on;
    }
    void ClearSent() { m_world.ClearSent(); }

    CTransport transport;
    bool bStarted = false;   // whether the transport initialised

private:
    CVirtualPortWorld m_world;
    HANDLE m_hPump = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE m_hInput = CreateEvent(nullptr, FALSE, FALSE, nullptr);
};

// The values of controller nNumber in messages before the first note-on, oldest first.
inline std::vector<int> ControllerBeforeFirstNote(const Messages& messages, int nNumber)
{
    std::vector<int> values;
    for (const Bytes& m : messages) {
        if ((m[0] & 0xF0) == 0x90 && m.size() > 2 && m[2] > 0)
            break;
        if ((m[0] & 0xF0) == 0xB0 && m[1] == nNumber)
            values.push_back(m[2]);
    }
    return values;
}
