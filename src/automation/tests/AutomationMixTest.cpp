// Automation reaches the audio mix: a song's audio track with a volume and a pan envelope,
// rendered off-line and read back with libsndfile, has in every 100 ms the level its envelopes
// give through the fader law; with envelope playback off the level stays at the parameter's
// value; past an envelope's end the level holds until the fader moves; and a fader moved
// between two blocks ramps across the next one without a step.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "automation/tests/AllocationCounter.h"
#include "automation/tests/AutomationSongKit.h"
#include "automation/tests/EnvelopeStreamKit.h"
#include "platform/base/tests/TestFolder.h"
#include "foundation/FaderLaw.h"
#include "foundation/ParamFormat.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudRender.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/tests/AudSineEvents.h"

namespace {

constexpr double kUnity = 101.0 / 127.0;
constexpr double kAmplitude = 0.5;   // of the sine the track plays
const double kCentre = std::cos(std::numbers::pi / 4);   // a mono track's unity gain at the centre
constexpr int kBlock = 1000;         // frames of the blocks mixed one by one

// The left and right amplitudes of a stretch of a render (its RMS times the square root of 2).
using CSides = std::array<double, 2>;

// A song with audio track 0 playing a 1 kHz sine on bus 0 for five seconds.
class AutomationMix : public testing::Test
{
protected:
    AutomationMix()
    {
        m_pTrack = CTrack::Create(m_song.pSeq, 0);
        m_pTrack->GetProps().SetPort(-1);
        m_pAudio = m_song.pSeq->GetAudDocument();
        m_nRate = m_pAudio->GetSampleRate();
        m_pSine = MakeSineEvent(1000.0, 20.0 * std::log10(kAmplitude), m_nRate, 5 * m_nRate);
        CAudTrack* pAudTrack = m_pAudio->GetTrack(0, TRUE);
        pAudTrack->Add(0, m_pSine, nullptr, nullptr, 0);
        pAudTrack->SetOutputChannel(0);
    }
    ~AutomationMix() override
    {
        m_pAudio->GetTrack(0, FALSE)->RemoveAll();
        CAudEvent::Destroy(m_pSine);
        if (m_pConstant)
            CAudEvent::Destroy(m_pConstant);
    }

    int Tick(double dSeconds)
    {
        return RoundUTicksToTicks(m_song.pSeq->GetTimeServer()->SecondsToUTicks(dSeconds, 0));
    }

    // Renders the first four seconds and reads the amplitudes of each 100 ms back.
    std::vector<CSides> RenderWindows()
    {
        // In the test's own folder: shards of this executable run side by side.
        const std::string path = (MakeTestFolder() / "automation-mix.wav").string();
        EXPECT_TRUE(AudRenderToFile(m_pAudio, 0, 4LL * m_nRate, path.c_str(), nullptr));
        SF_INFO info{};
        SNDFILE* pFile = sf_open(path.c_str(), SFM_READ, &info);
        EXPECT_NE(nullptr, pFile);
        if (!pFile)
            return {};
        std::vector<float> frames(2 * static_cast<size_t>(info.frames));
        EXPECT_EQ(info.frames, sf_readf_float(pFile, frames.data(), info.frames));
        sf_close(pFile);
        std::remove(path.c_str());
        const int nWindow = m_nRate / 10;
        std::vector<CSides> windows;
        for (size_t nFirst = 0; nFirst + nWindow <= static_cast<size_t>(info.frames); nFirst += nWindow) {
            CSides squares{};
            for (size_t i = nFirst; i < nFirst + nWindow; ++i)
                for (int c = 0; c < 2; ++c)
                    squares[c] += frames[2 * i + c] * frames[2 * i + c];
            windows.push_back({std::sqrt(2.0 * squares[0] / nWindow), std::sqrt(2.0 * squares[1] / nWindow)});
        }
        return windows;
    }

    // Track 0 plays a constant 1 for five seconds instead, so that the mix shows the gain
    // of every frame.
    void PlayConstant()
    {
        auto pSource = std::make_shared<CAudSource>();
        pSource->nSampleRate = m_nRate;
        pSource->samples.assign(5 * static_cast<size_t>(m_nRate), 1.0f);
        m_pConstant = CAudEvent::Create();
        m_pConstant->AddRegion({CAudSourceStore::Add(pSource), 0, 5 * m_nRate, 1});
        CAudTrack* pAudTrack = m_pAudio->GetTrack(0, FALSE);
        pAudTrack->RemoveAll();
        pAudTrack->Add(0, m_pConstant, nullptr, nullptr, 0);
    }

    // The left side of a block of kBlock frames from nStart.
    static std::vector<double> MixLeft(CAudMixer& mixer, LONGLONG nStart)
    {
        std::vector<float> out(2 * kBlock);
        mixer.Mix(nStart, kBlock, out.data());
        std::vector<double> left;
        for (int i = 0; i < kBlock; ++i)
            left.push_back(out[2 * i]);
        return left;
    }

    // What a mono track at fader position dVolume and pan dPan gives each side.
    static CSides Expected(double dVolume, double dPan)
    {
        const double dGain = kAmplitude * FaderPosToGain(static_cast<float>(dVolume));
        return {dGain * std::cos(dPan * std::numbers::pi / 2), dGain * std::sin(dPan * std::numbers::pi / 2)};
    }

    CAutomationSong m_song;
    CTrack* m_pTrack = nullptr;
    CAudDocument* m_pAudio = nullptr;
    int m_nRate = 0;
    CAudEvent* m_pSine = nullptr;
    CAudEvent* m_pConstant = nullptr;
};

}   // namespace

// Volume rises linearly from 0 to unity over two seconds and stays; the pan leaves the centre
// for hard left at three seconds. Each 100 ms has the level of the envelopes at its middle,
// within 1 % of full scale (the windows next to the pan's jump take the ramp to it).
TEST_F(AutomationMix, EnvelopesShapeTheRenderedLevels)
{
    ASSERT_NE(nullptr, AddEnvelopeStream(m_pTrack, PARAMKIND_AudioVolume, 0,
                                         {{0, Tick(2), kShapeLinear, 0.0, kUnity},
                                          {Tick(2), Tick(5) - Tick(2), kShapeLinear, kUnity, kUnity}}));
    ASSERT_NE(nullptr, AddEnvelopeStream(m_pTrack, PARAMKIND_AudioPan, 0,
                                         {{0, Tick(3), kShapeLinear, 0.5, 0.5},
                                          {Tick(3), Tick(5) - Tick(3), kShapeLinear, 0.0, 0.0}}));
    const std::vector<CSides> windows = RenderWindows();
    ASSERT_EQ(40u, windows.size());
    for (size_t k = 0; k < windows.size(); ++k) {
        const double dMiddle = (static_cast<double>(k) + 0.5) / 10.0;
        if (std::fabs(dMiddle - 3.0) < 0.15)
            continue;
        SCOPED_TRACE(dMiddle);
        const CSides want = Expected(std::min(dMiddle / 2.0, 1.0) * kUnity, dMiddle < 3.0 ? 0.5 : 0.0);
        EXPECT_NEAR(want[0], windows[k][0], 0.01);
        EXPECT_NEAR(want[1], windows[k][1], 0.01);
    }
}

// Playback state 2: the envelope is not heard, the level is the one the track's volume is set to.
TEST_F(AutomationMix, WithPlaybackOffTheParameterValueHolds)
{
    ASSERT_NE(nullptr, AddEnvelopeStream(m_pTrack, PARAMKIND_AudioVolume, 0,
                                         {{0, Tick(5), kShapeLinear, 0.0, 1.0}}));
    m_pTrack->GetProps().SetVolume(0.5);
    ASSERT_EQ(S_OK, m_song.pDoc->SetPlaybackState(2));
    const CSides want = Expected(0.5, 0.5);
    for (const CSides& window : RenderWindows()) {
        EXPECT_NEAR(want[0], window[0], 1e-4);
        EXPECT_NEAR(want[1], window[1], 1e-4);
    }
}

// A fader moved from silence to unity between two blocks: the next block rises linearly from
// where the last one ended, no frame stepping further than the ramp's share; the block after
// is flat. A block that does not follow the one before starts at its own level.
TEST_F(AutomationMix, AMovedFaderRampsAcrossTheNextBlock)
{
    PlayConstant();
    // An empty envelope gives the track its volume parameter.
    ASSERT_NE(nullptr, AddEnvelopeStream(m_pTrack, PARAMKIND_AudioVolume, 0, {}));
    m_pTrack->GetProps().SetVolume(0.0);

    const double dFull = kCentre;
    CAudMixer mixer(*m_pAudio);
    auto Left = [&](LONGLONG nStart) { return MixLeft(mixer, nStart); };
    for (double d : Left(0))
        ASSERT_EQ(0.0, d);
    m_pTrack->GetProps().SetVolume(kUnity);
    const std::vector<double> ramp = Left(kBlock);
    EXPECT_EQ(0.0, ramp.front());
    EXPECT_NEAR(dFull * (kBlock - 1) / kBlock, ramp.back(), 1e-5);
    for (int i = 1; i < kBlock; ++i) {
        ASSERT_LE(ramp[i - 1], ramp[i]);
        ASSERT_LE(ramp[i] - ramp[i - 1], dFull / kBlock + 1e-6);
    }
    for (double d : Left(2 * kBlock))
        ASSERT_NEAR(dFull, d, 1e-6);
    m_pTrack->GetProps().SetVolume(0.0);
    for (double d : Left(10 * kBlock))
        ASSERT_EQ(0.0, d);
}

// After its first block the mix allocates nothing, as the player needs of it: not while the
// track plays straight from its source, nor while a moved fader ramps.
TEST_F(AutomationMix, BlocksAfterTheFirstAllocateNothing)
{
    PlayConstant();
    ASSERT_NE(nullptr, AddEnvelopeStream(m_pTrack, PARAMKIND_AudioVolume, 0, {}));
    CAudMixer mixer(*m_pAudio);
    std::vector<float> out(2 * kBlock);
    mixer.Mix(0, kBlock, out.data());
    long nAllocations = 0;
    const std::array<double, 4> volumes = {kUnity, kUnity, 0.5, 0.5};
    for (std::size_t b = 0; b < volumes.size(); ++b) {
        m_pTrack->GetProps().SetVolume(volumes[b]);
        CAllocationCount count;
        mixer.Mix(static_cast<LONGLONG>(b + 1) * kBlock, kBlock, out.data());
        nAllocations += count.Allocations();
    }
    EXPECT_EQ(0, nAllocations);
    EXPECT_NEAR(kCentre * FaderPosToGain(0.5f), out[2 * (kBlock - 1)], 1e-5);
}

// Past its last node an envelope leaves the level where it brought it, as playback leaves the
// parameter, until the fader is moved.
TEST_F(AutomationMix, PastTheLastNodeTheLevelHoldsUntilTheFaderMoves)
{
    PlayConstant();
    ASSERT_NE(nullptr, AddEnvelopeStream(m_pTrack, PARAMKIND_AudioVolume, 0,
                                         {{0, Tick(1), kShapeLinear, 0.0, kUnity}}));
    m_pTrack->GetProps().SetVolume(0.5);
    CAudMixer mixer(*m_pAudio);
    std::vector<double> left;
    for (LONGLONG nStart = 0; nStart < 2 * m_nRate; nStart += kBlock)
        left = MixLeft(mixer, nStart);
    // The last block inside the envelope ended less than a block before its end.
    EXPECT_NEAR(kCentre, left.back(), 0.02);
    EXPECT_EQ(left.front(), left.back());
    // Set again, the same value is heard from the next block on.
    m_pTrack->GetProps().SetVolume(0.5);
    const LONGLONG nNext = (2 * m_nRate + kBlock - 1) / kBlock * kBlock;
    MixLeft(mixer, nNext);
    left = MixLeft(mixer, nNext + kBlock);
    EXPECT_NEAR(kCentre * FaderPosToGain(0.5f), left.front(), 1e-6);
}
