// A main bus played mono or stereo: the mix folds a mono bus to the mean of its sides; an
// envelope on the bus's interleave parameter switches it while envelopes play; and setting the
// interleave parameters (mono playback) sets the buses they name.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "automation/tests/AutomationSongKit.h"
#include "automation/tests/EnvelopeStreamKit.h"
#include "foundation/ParamFormat.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudBusInterleave.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudTrack.h"

namespace {

constexpr int kInterleaveBlock = 1000;

// Audio track 0 on bus 0 playing a stereo constant, 1 on the left and nothing on the right,
// for four seconds.
class BusInterleaveMix : public testing::Test
{
protected:
    BusInterleaveMix()
    {
        m_pTrack = CTrack::Create(m_song.pSeq, 0);
        m_pTrack->GetProps().SetPort(-1);
        m_pAudio = m_song.pSeq->GetAudDocument();
        m_nRate = m_pAudio->GetSampleRate();
        auto pSource = std::make_shared<CAudSource>();
        pSource->nChannels = 2;
        pSource->nSampleRate = m_nRate;
        for (int i = 0; i < 4 * m_nRate; ++i)
            pSource->samples.insert(pSource->samples.end(), {1.0f, 0.0f});
        m_pEvent = CAudEvent::Create();
        m_pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, 4 * m_nRate, 2});
        CAudTrack* pAudTrack = m_pAudio->GetTrack(0, TRUE);
        pAudTrack->Add(0, m_pEvent, nullptr, nullptr, 0);
        pAudTrack->SetOutputChannel(0);
    }
    ~BusInterleaveMix() override
    {
        m_pAudio->GetTrack(0, FALSE)->RemoveAll();
        CAudEvent::Destroy(m_pEvent);
    }

    int Tick(double dSeconds)
    {
        return RoundUTicksToTicks(m_song.pSeq->GetTimeServer()->SecondsToUTicks(dSeconds, 0));
    }
    // The first frame of a block from dSeconds, mixed by a mixer of its own.
    std::array<float, 2> MixFrame(double dSeconds)
    {
        std::vector<float> out(2 * kInterleaveBlock);
        CAudMixer(*m_pAudio).Mix(static_cast<LONGLONG>(dSeconds * m_nRate), kInterleaveBlock, out.data());
        return {out[0], out[1]};
    }
    // An envelope on bus 0's interleave: mono for the first second, stereo for the next; null
    // when it cannot be made or bound.
    CStream* AddInterleaveEnvelope()
    {
        CStream* pStream = AddUnboundEnvelopeStream(m_pTrack, {{0, Tick(1), kShapeLinear, 0.0, 0.0},
                                                               {Tick(1), Tick(1), kShapeLinear, 1.0, 1.0}});
        if (!pStream || FAILED(pStream->AssignEnvelopeTarget(kMainBusOwnerClass, 0, GUID_NULL, PARAMKIND_BusInterleave,
                                                             kAnyParamNumber, ParamConnectionIds::kAnyCategory,
                                                             GUID_NULL)))
            return nullptr;
        return pStream;
    }

    CAutomationSong m_song;
    CTrack* m_pTrack = nullptr;
    CAudDocument* m_pAudio = nullptr;
    int m_nRate = 0;
    CAudEvent* m_pEvent = nullptr;
};

}   // namespace

// A stereo bus keeps its sides; a mono one gives both the mean.
TEST_F(BusInterleaveMix, AMonoBusPlaysTheMeanOfItsSides)
{
    const std::array<float, 2> stereo = MixFrame(0.5);
    ASSERT_GT(stereo[0], 0.5f);
    ASSERT_EQ(0.0f, stereo[1]);
    ASSERT_TRUE(m_pAudio->SetVirtualBusInterleave(0, 1));
    const std::array<float, 2> mono = MixFrame(0.5);
    EXPECT_FLOAT_EQ(0.5f * stereo[0], mono[0]);
    EXPECT_FLOAT_EQ(0.5f * stereo[0], mono[1]);
}

// While envelopes play the envelope switches the bus, whatever the document's setting; with
// playback state 2 the setting holds.
TEST_F(BusInterleaveMix, AnInterleaveEnvelopeSwitchesTheBus)
{
    const float fLeft = MixFrame(0.5)[0];
    ASSERT_NE(nullptr, AddInterleaveEnvelope());
    struct CCase { const char* pszName; int nSetting; LONG nPlayback; double dAt; bool bMono; };
    const CCase kCases[] = {
        {"envelope mono over a stereo bus", 2, 1, 0.5, true},
        {"envelope stereo over a stereo bus", 2, 1, 1.5, false},
        {"envelope stereo over a mono bus", 1, 1, 1.5, false},
        {"playback off, stereo setting", 2, 2, 0.5, false},
        {"playback off, mono setting", 1, 2, 1.5, true},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(m_pAudio->SetVirtualBusInterleave(0, c.nSetting));
        ASSERT_EQ(S_OK, m_song.pDoc->SetPlaybackState(c.nPlayback));
        const std::array<float, 2> frame = MixFrame(c.dAt);
        EXPECT_FLOAT_EQ(c.bMono ? 0.5f * fLeft : fLeft, frame[0]);
        EXPECT_FLOAT_EQ(c.bMono ? 0.5f * fLeft : 0.0f, frame[1]);
    }
}

// Mono playback sets every interleave parameter and the bus each names; without parameters
// nothing changes.
TEST_F(BusInterleaveMix, SettingTheInterleaveParametersSetsTheirBuses)
{
    EXPECT_EQ(0, AudSetBusInterleaveParams(*m_pAudio, 0.0));
    EXPECT_FALSE(AudIsAnyBusMono(*m_pAudio));
    CStream* pEnvelope = AddInterleaveEnvelope();
    ASSERT_NE(nullptr, pEnvelope);
    EXPECT_EQ(1, AudSetBusInterleaveParams(*m_pAudio, 0.0));
    EXPECT_EQ(1, m_pAudio->GetVirtualBusInterleave(0));
    EXPECT_EQ(2, m_pAudio->GetVirtualBusInterleave(1));
    EXPECT_TRUE(AudIsAnyBusMono(*m_pAudio));
    IAutomationParam* pParam = nullptr;
    IParamConnection* pConnection = pEnvelope->GetParamConnection();
    ASSERT_NE(nullptr, pConnection);
    const HRESULT hrParam = pConnection->GetParam(&pParam);
    pConnection->Release();
    ASSERT_EQ(S_OK, hrParam);
    double dValue = -1.0;
    EXPECT_EQ(S_OK, pParam->GetValue(&dValue));
    EXPECT_EQ(0.0, dValue);
    pParam->Release();
    EXPECT_EQ(1, AudSetBusInterleaveParams(*m_pAudio, 1.0));
    EXPECT_EQ(2, m_pAudio->GetVirtualBusInterleave(0));
    EXPECT_FALSE(AudIsAnyBusMono(*m_pAudio));
}
