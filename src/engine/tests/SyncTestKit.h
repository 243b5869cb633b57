#pragma once
// The world of the sync-output, machine-control and deferred-send tests: three virtual
// outputs open as ports 0..2 on the stepped-clock virtual driver, and a transport link whose
// play sequence and playing flag the test sets.
#include <gtest/gtest.h>

#include <vector>

#include "engine/MidiPort.h"
#include "engine/tests/MidiPortFixture.h"
#include "model/Seq.h"

class SyncWorld : public ::testing::Test
{
protected:
    static constexpr int kOutputs = 3;

    SyncWorld() : m_pSeq(CSeq::Create())
    {
        SetTrackEngineLink(&m_link);
        m_link.pPlaySeq = m_pSeq;
    }
    ~SyncWorld() override
    {
        m_link.pPlaySeq = nullptr;
        SetTrackEngineLink(nullptr);
        CSeq::Destroy(m_pSeq);
    }

    // Opens the three outputs as ports 0, 1, 2 and forgets what opening them sent.
    void OpenOutputs()
    {
        CVirtualPortWorld::WritePortSection("MIDI Output Devices",
                                            {CVirtualPortWorld::OutName(0), CVirtualPortWorld::OutName(1),
                                             CVirtualPortWorld::OutName(2)});
        WriteOption("SendLocalOff", 0);
        ASSERT_TRUE(OpenOutputPorts());
        m_world.ClearSent();
    }
    static void WriteOption(const char* pszKey, int nValue)
    {
        WritePrivateProfileString("Options", pszKey, std::to_string(nValue).c_str(), "VMRSEQ.INI");
    }
    Messages Sent(int nOutput) { return m_world.Sent(nOutput); }

    CVirtualPortWorld m_world{kOutputs, 0};
    CTestPlayLink m_link;
    CSeq* m_pSeq;
};
