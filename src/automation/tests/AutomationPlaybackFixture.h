#pragma once
// Test support: the engine as the program installs it, with the automation subsystem, around
// one song built in code, played by the real transport on the virtual driver's stepped clock;
// what the driver sent is read back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "automation/AutomationHooks.h"
#include "automation/tests/EnvelopeStreamKit.h"
#include "engine/EngineIni.h"
#include "engine/TimeEngineLink.h"
#include "engine/TransportLink.h"
#include "engine/tests/SteppedClockEngine.h"
#include "platform/seqdriver/VirtualMidi.h"

constexpr int kOneBar = 3840;   // 4/4 at 960 ticks a quarter

class AutomationPlayback : public testing::Test
{
protected:
    AutomationPlayback()
    {
        InstallAutomationFactories();
        SetTrackEngineLink(&GetTransportEngineLink());
        SetTimeEngineLink(&GetTransportTimeLink());
        m_pSong = std::make_unique<CPlaySong>();
        EXPECT_TRUE(WriteEngineIniInt("PumpDataMsec", 20));
        m_pEngine = std::make_unique<CSteppedClockEngine>();
    }
    ~AutomationPlayback() override
    {
        m_pEngine.reset();
        m_pSong.reset();
        SetTimeEngineLink(nullptr);
        SetTrackEngineLink(nullptr);
        RemoveAutomationFactories();
    }

    CSeq* Seq() { return m_pSong->Seq(); }

    CStream* AddEnvelope(int nTrack, REFGUID paramId, int nNumber, const std::vector<CEnvelopeNode>& nodes)
    {
        CStream* pStream = AddEnvelopeStream(m_pSong->Track(nTrack), paramId, nNumber, nodes);
        EXPECT_NE(nullptr, pStream);
        return pStream;
    }

    // Plays the song from its start until the driver reached tick nThrough.
    void PlayThrough(int nThrough)
    {
        Seq()->SetNowTicks(0);
        ASSERT_EQ(1, CTransport::SetPlaySequence(Seq(), 0));
        ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
        m_pEngine->PlayOnUntil([&] { return Seq()->GetNowTicks() > nThrough; }, 20000);
        CTransport::Stop(0);
    }

    // The messages the driver played on port 0 with the status nStatus.
    std::vector<std::vector<BYTE>> Played(BYTE nStatus)
    {
        std::vector<std::vector<BYTE>> played;
        for (const CVirtualMidiMessage& m : m_pEngine->core.GetVirtual().GetSent(0))
            if (m.bytes[0] == nStatus)
                played.push_back(m.bytes);
        return played;
    }

    std::unique_ptr<CPlaySong> m_pSong;
    std::unique_ptr<CSteppedClockEngine> m_pEngine;
};
