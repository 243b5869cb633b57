// Level meters read through the transport on an unpaced null device: what each tap shows, how
// peaks hold, and that a meter shows the block the device plays, not the newest one mixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/tests/AudTestObjects.h"

namespace {

// 1 kHz at 8 kHz: eight samples a period, one of them on the crest, and every block of the
// mix holds whole periods, so peaks and RMS are exact.
constexpr int kMeterRate = 8000;
constexpr double kMinus6 = 0.50118723362727224;     // -6 dBFS

struct CMeterDeleter
{
    void operator()(IVUMeter* p) const { p->Release(); }
};
using MeterPtr = std::unique_ptr<IVUMeter, CMeterDeleter>;

class AudMeterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto pDevice = std::make_unique<CAudNullDevice>(false);
        m_pDevice = pDevice.get();
        CAudStreamer::Get().SetDevice(std::move(pDevice));
        m_pDoc = MakeDocument(kMeterRate);
        CAudTransport::SetPlayDocument(m_pDoc.get(), TRUE);
    }

    void TearDown() override
    {
        CAudTransport::Stop(FALSE);
        CAudTransport::SetPlayDocument(nullptr, FALSE);
        CAudStreamer::Get().SetDevice(nullptr);
    }

    // Places on track 1 (bus 0) a stereo event of nFrames whose frame k is fnValue(k) on both
    // sides.
    CAudTrack& PlaceTrack(int nFrames, const std::function<float(int)>& fnValue)
    {
        auto pSource = std::make_shared<CAudSource>();
        pSource->nChannels = 2;
        pSource->nSampleRate = kMeterRate;
        for (int k = 0; k < nFrames; ++k)
            pSource->samples.insert(pSource->samples.end(), 2, fnValue(k));
        m_pEvent.reset(CAudEvent::Create());
        m_pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, nFrames, 2});
        CAudTrack* pTrack = m_pDoc->GetTrack(1, TRUE);
        pTrack->SetOutputChannel(0);
        EXPECT_TRUE(pTrack->Add(0, m_pEvent.get(), nullptr, nullptr, 0));
        return *pTrack;
    }

    CAudTrack& PlaceSine(int nFrames)
    {
        return PlaceTrack(nFrames, [](int k) {
            return static_cast<float>(kMinus6 * std::sin(2.0 * std::numbers::pi * 1000.0 * k / kMeterRate));
        });
    }

    MeterPtr Meter(int nTap, int nId, int nFlags)
    {
        IVUMeter* pMeter = nullptr;
        EXPECT_EQ(S_OK, CAudChannels::GetVUMeter(m_pDoc.get(), nTap, nId, &pMeter));
        EXPECT_EQ(S_OK, pMeter->SetFlags(nFlags));
        return MeterPtr(pMeter);
    }

    static void Start()
    {
        CAudTransport::PreRoll(0);
        CAudTransport::Start();
    }

    CAudNullDevice* m_pDevice = nullptr;
    std::unique_ptr<CAudDocument> m_pDoc;
    EventPtr m_pEvent;
};

} // namespace

// A -6 dBFS sine on a stereo track at unity, read at the taps of its track, its bus and an aux
// bus as the mixer settings change around it.
TEST_F(AudMeterTest, EachTapShowsItsStageOfTheSignalFlow)
{
    using Setup = std::function<void(CAudTrack&, CAudDocument&)>;
    constexpr float kNone = -1e30f;
    struct CCase { const char* szName; Setup setup; int nTap; int nId; float fLeft; float fRight; };
    const CCase kCases[] = {
        {"track post-mixer at unity", [](CAudTrack&, CAudDocument&) {}, kTapTrackPostMixer, 1, -6.0f, -6.0f},
        {"hard left silences the right after the pan", [](CAudTrack& t, CAudDocument&) { t.SetPan(0.0); },
         kTapTrackPostMixer, 1, -6.0f, kNone},
        {"hard left leaves the pre-mixer tap whole", [](CAudTrack& t, CAudDocument&) { t.SetPan(0.0); },
         kTapTrackPreMixer, 1, -6.0f, -6.0f},
        {"the trim counts before the mixer", [](CAudTrack& t, CAudDocument&) { t.SetTrimDB(-3.0); },
         kTapTrackPreMixer, 1, -9.0f, -9.0f},
        {"a bus fader at -12 dB moves the post-mixer tap",
         [](CAudTrack&, CAudDocument& d) { d.SetVirtualBusVolume(0, std::pow(10.0, -12.0 / 20)); },
         kTapBusPostMixer, 0, -18.0f, -18.0f},
        {"and not the pre-mixer tap",
         [](CAudTrack&, CAudDocument& d) { d.SetVirtualBusVolume(0, std::pow(10.0, -12.0 / 20)); },
         kTapBusPreMixer, 0, -6.0f, -6.0f},
        {"a bus without effects is the same before its fader",
         [](CAudTrack&, CAudDocument& d) { d.SetVirtualBusVolume(0, 0.1); }, kTapBusPreFader, 0, -6.0f, -6.0f},
        {"another bus hears nothing", [](CAudTrack&, CAudDocument&) {}, kTapBusPreMixer, 1, kNone, kNone},
        {"an aux send reaches the aux bus's output",
         [](CAudTrack& t, CAudDocument& d) {
             t.SetUseAuxBus(2, TRUE);
             t.SetSendLevel(2, 1.0);
             d.SetAuxBusVolume(2, 0.5);
         },
         kTapAuxOutput, 2, -12.02f, -12.02f},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        SetUp();
        c.setup(PlaceSine(2 * kMeterRate), *m_pDoc);
        MeterPtr pMeter = Meter(c.nTap, c.nId, kMeterPeak | kMeterRms);
        Start();
        m_pDevice->RunFrames(1600);
        CVULevel levels[3];
        EXPECT_EQ(S_OK, pMeter->GetLevels(3, levels));
        const float fExpected[2] = {c.fLeft, c.fRight};
        for (int nSide = 0; nSide < 2; ++nSide) {
            if (fExpected[nSide] == kNone) {
                EXPECT_EQ(kNone, levels[nSide].fLevel);
                continue;
            }
            EXPECT_NEAR(fExpected[nSide], levels[nSide].fLevel, 0.1);
            EXPECT_NEAR(fExpected[nSide] - 3.01f, levels[nSide].fLevel2, 0.1) << "a sine's RMS";
        }
        EXPECT_EQ(kNone, levels[2].fLevel) << "a third channel reads no signal";
        TearDown();
    }
}

// Peaks are held until Reset unless the mode says otherwise; a meter that is off measures
// nothing and answers S_FALSE.
TEST_F(AudMeterTest, PeaksHoldUntilResetUnlessNotLatched)
{
    PlaceSine(2048);        // two blocks of signal, then silence
    MeterPtr pHeld = Meter(kTapTrackPostMixer, 1, kMeterPeak);
    MeterPtr pFalling = Meter(kTapTrackPostMixer, 1, kMeterPeak | kMeterPeaksNotLatched);
    MeterPtr pOff = Meter(kTapTrackPostMixer, 1, 0);
    Start();
    m_pDevice->RunFrames(1600);
    CVULevel held[2];
    CVULevel falling[2];
    ASSERT_EQ(S_OK, pHeld->GetLevels(2, held));
    ASSERT_EQ(S_OK, pFalling->GetLevels(2, falling));
    EXPECT_NEAR(-6.0f, held[0].fPeak, 0.1);
    EXPECT_NEAR(-6.0f, falling[0].fPeak, 0.1);
    CVULevel off[2];
    EXPECT_EQ(S_FALSE, pOff->GetLevels(2, off));

    m_pDevice->RunFrames(4000);     // well into the silence
    ASSERT_EQ(S_OK, pHeld->GetLevels(2, held));
    ASSERT_EQ(S_OK, pFalling->GetLevels(2, falling));
    EXPECT_EQ(-1e30f, held[0].fLevel);
    EXPECT_NEAR(-6.0f, held[0].fPeak, 0.1) << "held";
    EXPECT_EQ(-1e30f, falling[0].fPeak) << "fallen";
    CVULevel peaks[2];
    ASSERT_EQ(S_OK, pFalling->GetPeaks(2, peaks));
    EXPECT_NEAR(-6.0f, peaks[0].fLevel, 0.1) << "the highest since the reset, whatever the mode";

    ASSERT_EQ(S_OK, pHeld->Reset());
    m_pDevice->RunFrames(160);
    pHeld->GetLevels(2, held);
    EXPECT_EQ(-1e30f, held[0].fPeak);
    ASSERT_EQ(S_OK, pHeld->GetPeaks(2, peaks));
    EXPECT_EQ(-1e30f, peaks[0].fLevel);
    EXPECT_EQ(E_INVALIDARG, pHeld->SetFlags(8));
    EXPECT_EQ(E_INVALIDARG, pHeld->GetLevels(2, nullptr));
}

// The mix runs a second ahead of the device; the meter shows the block being played.
TEST_F(AudMeterTest, ShowsTheBlockTheDevicePlaysNotTheNewestMixed)
{
    // Half scale for the first 1024 frames (one block of the mix), a quarter after.
    PlaceTrack(8000, [](int k) { return k < 1024 ? 0.5f : 0.25f; });
    MeterPtr pMeter = Meter(kTapTrackPostMixer, 1, kMeterPeak);
    Start();    // mixes the first second: both levels are in the queue
    m_pDevice->RunFrames(160);
    CVULevel levels[2];
    ASSERT_EQ(S_OK, pMeter->GetLevels(2, levels));
    EXPECT_NEAR(-6.02f, levels[0].fLevel, 0.01);
    m_pDevice->RunFrames(800);      // still inside the first block
    EXPECT_EQ(S_FALSE, pMeter->GetLevels(2, levels)) << "nothing new while the block plays";
    m_pDevice->RunFrames(160);      // into the second
    ASSERT_EQ(S_OK, pMeter->GetLevels(2, levels));
    EXPECT_NEAR(-12.04f, levels[0].fLevel, 0.01);
}

// The input a track records from, as the device captures it (the null device's input 0 plays
// a half-scale sine).
TEST_F(AudMeterTest, TrackInputTapReadsTheDeviceInput)
{
    CAudTrack* pTrack = m_pDoc->GetTrack(1, TRUE);
    pTrack->SetInputChannel(0);
    MeterPtr pMeter = Meter(kTapTrackInput, 1, kMeterPeak);
    Start();
    CAudTransport::PumpData();      // the pump finds the input meters
    m_pDevice->RunFrames(800);
    CVULevel levels[2];
    ASSERT_EQ(S_OK, pMeter->GetLevels(2, levels));
    EXPECT_NEAR(-6.02f, levels[0].fLevel, 0.2);
}

// Polled from another thread while the device plays and the pump mixes (the build's
// ThreadSanitizer run covers this test).
TEST_F(AudMeterTest, PolledFromAnotherThreadWhileTheMixRuns)
{
    PlaceSine(4 * kMeterRate);
    MeterPtr pMeter = Meter(kTapBusPostMixer, 0, kMeterPeak | kMeterRms);
    Start();
    std::atomic<bool> bDone{false};
    std::atomic<bool> bWrong{false};
    std::thread poller([&] {
        CVULevel levels[2];
        while (!bDone.load())
            if (pMeter->GetLevels(2, levels) == S_OK && std::fabs(levels[0].fLevel + 6.0f) > 0.1f)
                bWrong = true;
    });
    for (int i = 0; i < 100; ++i) {
        m_pDevice->RunFrames(160);
        CAudTransport::PumpData();
    }
    bDone = true;
    poller.join();
    CVULevel levels[2];
    pMeter->GetLevels(2, levels);
    CVULevel peaks[2];
    ASSERT_EQ(S_OK, pMeter->GetPeaks(2, peaks));
    EXPECT_NEAR(-6.0f, peaks[0].fLevel, 0.1);
    EXPECT_FALSE(bWrong.load()) << "every reading is of whole blocks of the sine";
}

TEST(AudMeter, RefusesTapsThatDoNotExist)
{
    auto pDoc = MakeDocument(kMeterRate);
    IVUMeter* pMeter = nullptr;
    EXPECT_EQ(E_INVALIDARG, CAudChannels::GetVUMeter(pDoc.get(), 1, 0, &pMeter));
    EXPECT_EQ(nullptr, pMeter);
    EXPECT_EQ(E_POINTER, CAudChannels::GetVUMeter(nullptr, 0, 0, &pMeter));
    ASSERT_EQ(S_OK, CAudChannels::GetVUMeter(pDoc.get(), kTapAuxOutput, 0, &pMeter));
    CAudWaveFormat format{};
    ASSERT_EQ(S_OK, pMeter->GetFormat(&format));
    EXPECT_EQ(3, format.wFormatTag);
    EXPECT_EQ(2, format.nChannels);
    EXPECT_EQ(static_cast<DWORD>(kMeterRate), format.nSamplesPerSec);
    pMeter->Release();
}

// The graph's three queries, stopped, playing, and playing with an armed track on an input.
TEST_F(AudMeterTest, GraphQueriesFollowPlayAndMonitoring)
{
    IAudFilterGraph* pGraph = nullptr;
    ASSERT_EQ(S_OK, m_pDoc->GetFilterGraph(&pGraph));
    struct CState { const char* szName; HRESULT hrStreaming, hrMetered, hrMonitoring; };
    auto expect = [&](const CState& state) {
        SCOPED_TRACE(state.szName);
        EXPECT_EQ(state.hrStreaming, pGraph->IsStreaming(0));
        EXPECT_EQ(state.hrMetered, pGraph->HasMeteredBuses());
        EXPECT_EQ(state.hrMonitoring, pGraph->IsMonitoringInput());
    };
    expect({"stopped", S_FALSE, S_FALSE, S_FALSE});
    Start();
    expect({"playing", S_OK, S_OK, S_FALSE});
    CAudTrack* pTrack = m_pDoc->GetTrack(1, TRUE);
    pTrack->SetInputChannel(1);
    pTrack->SetArm(TRUE);
    expect({"monitoring an input", S_OK, S_OK, S_OK});
    pTrack->SetInputChannel(2);
    expect({"an input the device lacks", S_OK, S_OK, S_FALSE});
    CAudTransport::Stop(FALSE);
    expect({"stopped again", S_FALSE, S_FALSE, S_FALSE});
    pGraph->Release();
}

// Reset while playing clears the meters and mixes the queue again from the clock, so a change
// of the mix is heard (and metered) from the next buffer on instead of a second later.
TEST_F(AudMeterTest, GraphResetRemixesTheQueue)
{
    CAudTrack& track = PlaceSine(2 * kMeterRate);
    MeterPtr pMeter = Meter(kTapTrackPostMixer, 1, kMeterPeak);
    Start();
    m_pDevice->RunFrames(160);
    CVULevel levels[2];
    ASSERT_EQ(S_OK, pMeter->GetLevels(2, levels));
    EXPECT_NEAR(-6.0f, levels[0].fPeak, 0.1);
    track.SetVolume(0.5);
    IAudFilterGraph* pGraph = nullptr;
    ASSERT_EQ(S_OK, m_pDoc->GetFilterGraph(&pGraph));
    ASSERT_EQ(S_OK, pGraph->Reset());
    pGraph->Release();
    EXPECT_EQ(S_FALSE, pMeter->GetLevels(2, levels)) << "cleared";
    EXPECT_EQ(-1e30f, levels[0].fPeak);
    m_pDevice->RunFrames(160);
    ASSERT_EQ(S_OK, pMeter->GetLevels(2, levels));
    EXPECT_NEAR(-12.0f, levels[0].fLevel, 0.1);
    EXPECT_EQ(320, CAudTransport::GetPosition()) << "the clock went on";
}

// A mix keeps the meters it listed from block to block; a meter made, switched off or on, or
// ended between two blocks is followed from the next block.
TEST_F(AudMeterTest, AMixFollowsMetersMadeSwitchedAndEndedBetweenBlocks)
{
    PlaceSine(2 * kMeterRate);
    CAudMixer mixer(*m_pDoc);
    std::vector<float> out(2 * 80);
    LONGLONG nAt = 0;
    // The taps the next block reads, each as tap and id.
    auto metered = [&] {
        std::vector<CAudMeterReading> readings;
        mixer.Mix(nAt, 80, out.data(), &readings);
        nAt += 80;
        std::vector<std::pair<int, int>> taps;
        for (const CAudMeterReading& reading : readings)
            taps.emplace_back(reading.pSlot->GetTap(), reading.pSlot->GetId());
        std::sort(taps.begin(), taps.end());
        return taps;
    };
    using Taps = std::vector<std::pair<int, int>>;
    MeterPtr pTrack = Meter(kTapTrackPostMixer, 1, kMeterPeak);
    EXPECT_EQ((Taps{{kTapTrackPostMixer, 1}}), metered());
    EXPECT_EQ((Taps{{kTapTrackPostMixer, 1}}), metered()) << "kept";
    ASSERT_EQ(S_OK, pTrack->SetFlags(0));
    EXPECT_EQ(Taps{}, metered()) << "switched off";
    ASSERT_EQ(S_OK, pTrack->SetFlags(kMeterRms));
    MeterPtr pBus = Meter(kTapBusPreMixer, 0, kMeterPeak);
    EXPECT_EQ((Taps{{kTapTrackPostMixer, 1}, {kTapBusPreMixer, 0}}), metered()) << "on again, and a new one";
    pTrack.reset();
    EXPECT_EQ((Taps{{kTapBusPreMixer, 0}}), metered()) << "ended";
    EXPECT_EQ((Taps{{kTapBusPreMixer, 0}}), metered());
}

// Peaks and sums of squares of runs of every length, against a plain count.
TEST(AudMeter, BlockLevelsOfAnyLength)
{
    for (int nChannels : {1, 2})
        for (int nFrames : {1, 3, 4, 5, 7, 8, 13, 64}) {
            SCOPED_TRACE(testing::Message() << nChannels << " channels, " << nFrames << " frames");
            std::vector<float> samples;
            for (int i = 0; i < nFrames * nChannels; ++i)
                samples.push_back(static_cast<float>(((i * 37) % 19) - 9) / 10.0f);
            float fPeak[2] = {};
            double dSquares[2] = {};
            for (int i = 0; i < nFrames * nChannels; ++i)
                for (int c = 0; c < 2; ++c)
                    if (nChannels == 1 || i % 2 == c) {
                        fPeak[c] = std::max(fPeak[c], std::fabs(samples[i]));
                        dSquares[c] += static_cast<double>(samples[i]) * samples[i];
                    }
            CAudBlockLevels levels;
            levels.Measure(samples.data(), nChannels, nFrames);
            EXPECT_EQ(nFrames, levels.nFrames);
            for (int c = 0; c < 2; ++c) {
                EXPECT_EQ(fPeak[c], levels.fPeak[c]);
                EXPECT_NEAR(dSquares[c], levels.dSquares[c], 1e-5);
            }
        }
}
