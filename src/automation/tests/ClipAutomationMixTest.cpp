// A clip's own volume and pan reach the audio mix: two clips on one stereo track, each playing
// a constant for a second; a clip's volume lowers its own samples and not the other clip's, its
// pan balances it, an envelope bound to its volume shapes it ramped across each block, and its
// parameters leave the automation document with the clip.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "automation/tests/AutomationSongKit.h"
#include "automation/tests/EnvelopeStreamKit.h"
#include "foundation/FaderLaw.h"
#include "foundation/ParamFormat.h"
#include "model/Clip.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudTrack.h"

namespace {

constexpr double kUnity = 101.0 / 127.0;
constexpr int kBlock = 1000;   // frames of the blocks mixed one by one

// Audio track 0 on bus 0 with clip A's constant (1 | 1) over the first second and clip B's
// over the next.
class ClipAutomationMix : public testing::Test
{
protected:
    ClipAutomationMix()
    {
        m_pTrack = CTrack::Create(m_song.pSeq, 0);
        m_pTrack->GetProps().SetPort(-1);
        m_pAudio = m_song.pSeq->GetAudDocument();
        m_nRate = m_pAudio->GetSampleRate();
        m_pAudio->GetTrack(0, TRUE)->SetOutputChannel(0);
        m_pClipA = Place(0);
        m_pClipB = Place(m_nRate);
    }
    ~ClipAutomationMix() override
    {
        m_pAudio->GetTrack(0, FALSE)->RemoveAll();
        for (CAudEvent* pEvent : m_events)
            CAudEvent::Destroy(pEvent);
    }

    // A new clip with its parameters, playing a stereo constant from frame nStart for a second.
    ClipPtr Place(LONGLONG nStart)
    {
        IClip* pClip = nullptr;
        EXPECT_EQ(S_OK, CreateClip(&pClip));
        ClipPtr clip(pClip);
        EXPECT_EQ(S_OK, clip->CreateParams(m_pAudio));
        auto pSource = std::make_shared<CAudSource>();
        pSource->nChannels = 2;
        pSource->nSampleRate = m_nRate;
        pSource->samples.assign(2 * static_cast<size_t>(m_nRate), 1.0f);
        CAudEvent* pEvent = CAudEvent::Create();
        pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, m_nRate, 2});
        m_events.push_back(pEvent);
        m_pAudio->GetTrack(0, FALSE)->Add(nStart, pEvent, clip.get(), nullptr, 0);
        return clip;
    }

    int Tick(double dSeconds)
    {
        return RoundUTicksToTicks(m_song.pSeq->GetTimeServer()->SecondsToUTicks(dSeconds, 0));
    }

    // The parameters of pClip with parameter id paramId (GUID_NULL: any); the first in *ppParam
    // with a reference, when asked.
    int CountParams(IClip* pClip, REFGUID paramId, IAutomationParam** ppParam = nullptr)
    {
        GUID id{};
        pClip->GetGuid(&id);
        IParamLocator* pLocator = nullptr;
        EXPECT_EQ(S_OK, m_song.pDoc->QueryInterface(IID_IParamLocator, reinterpret_cast<void**>(&pLocator)));
        IEnumAutomationParams* pEnum = nullptr;
        int nCount = 0;
        pLocator->FindParams(GUID_NULL, kClipOwnerClass, kAnyTargetIndex, id, GUID_NULL, GUID_NULL, paramId,
                             kAnyParamNumber, 0, &pEnum, &nCount);
        pLocator->Release();
        if (pEnum) {
            if (ppParam)
                pEnum->Next(1, ppParam, nullptr);
            pEnum->Release();
        }
        return nCount;
    }

    void SetClipParam(IClip* pClip, REFGUID paramId, double dValue)
    {
        IAutomationParam* pParam = nullptr;
        ASSERT_EQ(1, CountParams(pClip, paramId, &pParam));
        EXPECT_EQ(S_OK, pParam->SetValue(0, dValue));
        pParam->Release();
    }

    // Frame nFrame's two sides, from a mixer of its own (so nothing ramps).
    std::array<float, 2> MixFrame(LONGLONG nFrame)
    {
        std::vector<float> out(2 * kBlock);
        CAudMixer(*m_pAudio).Mix(nFrame, kBlock, out.data());
        return {out[0], out[1]};
    }

    CAutomationSong m_song;
    CTrack* m_pTrack = nullptr;
    CAudDocument* m_pAudio = nullptr;
    int m_nRate = 0;
    std::vector<CAudEvent*> m_events;
    ClipPtr m_pClipA;
    ClipPtr m_pClipB;
};

}   // namespace

// Left at its default, a clip plays at unity; its volume set lower lowers its samples by the
// fader law and leaves the other clip's alone.
TEST_F(ClipAutomationMix, AClipsVolumeLowersOnlyItsOwnSamples)
{
    const std::array<float, 2> b = MixFrame(m_nRate + 100);
    ASSERT_GT(b[0], 0.1f);
    EXPECT_EQ(b, MixFrame(100));
    SetClipParam(m_pClipA.get(), PARAMKIND_AudioVolume, 0.5);
    const double dGain = FaderPosToGain(0.5f);
    ASSERT_LT(dGain, 0.5);
    const std::array<float, 2> a = MixFrame(100);
    EXPECT_NEAR(dGain * b[0], a[0], 1e-5);
    EXPECT_NEAR(dGain * b[1], a[1], 1e-5);
    EXPECT_EQ(b, MixFrame(m_nRate + 100));
}

// A clip's pan balances it (a side keeps its whole level up to the centre) on a stereo track
// and on a mono one, whose panner then gets the clip's two sides; the other clip stays
// centred.
TEST_F(ClipAutomationMix, AClipsPanBalancesIt)
{
    for (int nTrackMode : {0, 1}) {   // as its events play (stereo), mono
        SCOPED_TRACE(nTrackMode == 0 ? "stereo track" : "mono track");
        ASSERT_TRUE(m_pAudio->GetTrack(0, FALSE)->SetUserInterleaveMode(nTrackMode, TRUE));
        ASSERT_EQ(nTrackMode == 0 ? 2 : 1, m_pAudio->GetTrack(0, FALSE)->GetPlaybackInterleave());
        SetClipParam(m_pClipA.get(), PARAMKIND_AudioPan, 0.5);
        const std::array<float, 2> b = MixFrame(m_nRate + 100);
        EXPECT_EQ(b, MixFrame(100));
        struct CCase { double dPan; double dLeft; double dRight; };
        for (const CCase& c : {CCase{0.0, 1.0, 0.0}, CCase{1.0, 0.0, 1.0}, CCase{0.25, 1.0, 0.5}}) {
            SCOPED_TRACE(c.dPan);
            SetClipParam(m_pClipA.get(), PARAMKIND_AudioPan, c.dPan);
            const std::array<float, 2> a = MixFrame(100);
            EXPECT_NEAR(c.dLeft * b[0], a[0], 1e-5);
            EXPECT_NEAR(c.dRight * b[1], a[1], 1e-5);
            EXPECT_EQ(b, MixFrame(m_nRate + 100));
        }
    }
}

// On a mono track, a block in which clip A pans away from the centre while clip B, centred,
// plays on: the track's panner places both, clip A balanced and clip B as a mono track plays.
TEST_F(ClipAutomationMix, OnAMonoTrackAPannedClipAndACentredOneMeetInOneBlock)
{
    ASSERT_TRUE(m_pAudio->GetTrack(0, FALSE)->SetUserInterleaveMode(1, TRUE));
    const std::array<float, 2> b = MixFrame(m_nRate + 100);
    ASSERT_NEAR(b[0], b[1], 1e-6);
    SetClipParam(m_pClipA.get(), PARAMKIND_AudioPan, 0.0);
    // The block's first half is clip A's last frames, its second half clip B's first.
    std::vector<float> out(2 * kBlock);
    CAudMixer(*m_pAudio).Mix(m_nRate - kBlock / 2, kBlock, out.data());
    EXPECT_NEAR(b[0], out[0], 1e-5);
    EXPECT_NEAR(0.0f, out[1], 1e-5);
    EXPECT_NEAR(b[0], out[kBlock + 2], 1e-5);
    EXPECT_NEAR(b[1], out[kBlock + 3], 1e-5);
}

// An envelope drawn on clip A's volume attaches to the clip's own parameter and, mixed block
// by block, raises the clip from silence to unity over its second: every block glides (no step
// beyond the ramp's share) and its middle has the envelope's level there within 1 % of full
// scale. Clip B plays on at unity.
TEST_F(ClipAutomationMix, AnEnvelopeOnTheClipsVolumeShapesItRamped)
{
    CStream* pStream = AddUnboundEnvelopeStream(m_pTrack, {{0, Tick(1), kShapeLinear, 0.0, kUnity}});
    ASSERT_NE(nullptr, pStream);
    ASSERT_EQ(S_OK, pStream->SetClip(m_pClipA.get()));
    ASSERT_EQ(S_OK, pStream->AssignEnvelopeTarget(kClipOwnerClass, kClipOwnerIndex, GUID_NULL, PARAMKIND_AudioVolume,
                                                  kAnyParamNumber, ParamConnectionIds::kAnyCategory, GUID_NULL));
    IAutomationParam* pOwn = nullptr;
    ASSERT_EQ(1, CountParams(m_pClipA.get(), PARAMKIND_AudioVolume, &pOwn));
    IAutomationParam* pBound = nullptr;
    IParamConnection* pConnection = pStream->GetParamConnection();
    ASSERT_NE(nullptr, pConnection);
    const HRESULT hrParam = pConnection->GetParam(&pBound);
    pConnection->Release();
    ASSERT_EQ(S_OK, hrParam);
    EXPECT_EQ(pOwn, pBound);
    pOwn->Release();
    pBound->Release();

    const std::array<float, 2> b = MixFrame(m_nRate + 100);
    CAudMixer mixer(*m_pAudio);
    std::vector<float> out(2 * kBlock);
    float fLast = 0.0f;
    for (LONGLONG nStart = 0; nStart + kBlock <= m_nRate; nStart += kBlock) {
        SCOPED_TRACE(nStart);
        mixer.Mix(nStart, kBlock, out.data());
        for (int i = 0; i < kBlock; ++i) {
            ASSERT_GE(out[2 * i], fLast - 1e-6f);
            ASSERT_LE(out[2 * i] - fLast, 0.01f);
            fLast = out[2 * i];
        }
        const double dMiddle = (static_cast<double>(nStart) + kBlock / 2.0) / m_nRate;
        EXPECT_NEAR(b[0] * FaderPosToGain(static_cast<float>(dMiddle * kUnity)), out[kBlock], 0.01);
    }
    EXPECT_EQ(b, MixFrame(m_nRate + 100));
}

// An envelope bound to a clip before the clip has its parameters: the parameters the clip
// makes later take the envelope's parameter instead of a second one.
TEST_F(ClipAutomationMix, AClipTakesTheParameterItsEnvelopeMadeFirst)
{
    IClip* pClip = nullptr;
    ASSERT_EQ(S_OK, CreateClip(&pClip));
    ClipPtr clip(pClip);
    CStream* pStream = AddUnboundEnvelopeStream(m_pTrack, {{0, Tick(1), kShapeLinear, 0.0, 1.0}});
    ASSERT_NE(nullptr, pStream);
    ASSERT_EQ(S_OK, pStream->SetClip(clip.get()));
    ASSERT_EQ(S_OK, pStream->AssignEnvelopeTarget(kClipOwnerClass, kClipOwnerIndex, GUID_NULL, PARAMKIND_AudioVolume,
                                                  kAnyParamNumber, ParamConnectionIds::kAnyCategory, GUID_NULL));
    ASSERT_EQ(1, CountParams(clip.get(), GUID_NULL));
    ASSERT_EQ(S_OK, clip->CreateParams(m_pAudio));
    EXPECT_EQ(1, CountParams(clip.get(), PARAMKIND_AudioVolume));
    EXPECT_EQ(2, CountParams(clip.get(), GUID_NULL));
}

// A clip's parameters go with the clip; the mix goes on without them.
TEST_F(ClipAutomationMix, AClipsParametersGoWithTheClip)
{
    IClip* pClip = nullptr;
    ASSERT_EQ(S_OK, CreateClip(&pClip));
    ASSERT_EQ(S_OK, pClip->CreateParams(m_pAudio));
    GUID id{};
    pClip->GetGuid(&id);
    ASSERT_EQ(2, CountParams(pClip, GUID_NULL));
    CAudMixer mixer(*m_pAudio);
    std::vector<float> out(2 * kBlock);
    mixer.Mix(0, kBlock, out.data());
    pClip->Release();
    IParamLocator* pLocator = nullptr;
    ASSERT_EQ(S_OK, m_song.pDoc->QueryInterface(IID_IParamLocator, reinterpret_cast<void**>(&pLocator)));
    IEnumAutomationParams* pEnum = nullptr;
    int nCount = -1;
    EXPECT_EQ(S_FALSE, pLocator->FindParams(GUID_NULL, kClipOwnerClass, kAnyTargetIndex, id, GUID_NULL, GUID_NULL,
                                            GUID_NULL, kAnyParamNumber, 0, &pEnum, &nCount));
    EXPECT_EQ(0, nCount);
    pLocator->Release();
    mixer.Mix(kBlock, kBlock, out.data());
    EXPECT_EQ(4, CountParams(m_pClipA.get(), GUID_NULL) + CountParams(m_pClipB.get(), GUID_NULL));
}
