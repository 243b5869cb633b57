// Input monitoring: with the recording device's input monitored in the audio options, an armed
// track's input is heard live through the track's fader and main bus on the bus's outputs,
// frame for frame as the device captures it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/tests/AudTestObjects.h"

namespace {

// Each case stores the null driver's monitor switch in AUD.INI, reloads the settings and hands the
// streamer a null device whose callback keeps every block it is given. A document with one
// configured track is then played for 4410 frames, and each output is compared with the device's
// test signal times the gain the case expects.
constexpr int kMonitorOutputs = 4;
constexpr int kMonitorFrames = 4410;

struct CMonitorCase
{
    const char* pszName;
    bool bMonitored;
    bool bArmed;
    bool bMuted;
    int nDest;          // bus 0's first output
    double dPan;
    double dVolume;
    // An empty list zero-initialises all four, so such a case expects silence on every output.
    std::array<float, kMonitorOutputs> gains;     // what input 0 is heard at on each output
};

class AudInputMonitorTest : public ::testing::TestWithParam<CMonitorCase>
{
protected:
    // Runs even when an ASSERT leaves the test early, so one case's transport state and options
    // don't reach the next.
    void TearDown() override { ResetTransportAndAudioOptions(); }
};

constexpr float kCentreGain = 0.70710678f;   // constant power, -3 dB each side

TEST_P(AudInputMonitorTest, ArmedTrackHearsItsInputThroughItsOutput)
{
    const CMonitorCase& c = GetParam();
    ASSERT_TRUE(WritePrivateProfileString("Aud", "InputDevice", "null", "AUD.INI"));
    ASSERT_TRUE(WritePrivateProfileString("Aud", "Driver.null.Monitor", c.bMonitored ? "1" : "0", "AUD.INI"));
    AudReloadSettings();
    std::vector<float> heard;
    // nFrames counts frames, not samples: the interleaved block holds nFrames * 4 floats.
    auto pOwned = std::make_unique<CAudNullDevice>(
        false, [&](const float* pOut, int nFrames) { heard.insert(heard.end(), pOut, pOut + nFrames * kMonitorOutputs); },
        kMonitorOutputs);
    // Kept because the streamer takes ownership below, while the test still has to drive the
    // device.
    CAudNullDevice* pDevice = pOwned.get();
    CAudStreamer::Get().SetDevice(std::move(pOwned));
    std::unique_ptr<CAudDocument> pDoc = MakeDocument();
    ASSERT_TRUE(pDoc->SetVirtualBusHardwareDest(0, c.nDest));
    CAudTrack* pTrack = pDoc->GetTrack(1, TRUE);
    pTrack->SetOutputChannel(0);
    pTrack->SetInputChannel(0);
    pTrack->SetArm(c.bArmed);
    pTrack->SetMute(c.bMuted);
    pTrack->SetPan(c.dPan);
    pTrack->SetVolume(c.dVolume);
    CAudTransport::SetPlayDocument(pDoc.get(), TRUE);
    CAudTransport::PreRoll(0);
    CAudTransport::Start();
    pDevice->RunFrames(kMonitorFrames);
    CAudTransport::Stop(FALSE);

    // 4410 * 4 = 17640 samples; the loops below index up to that count.
    ASSERT_EQ(static_cast<std::size_t>(kMonitorFrames * kMonitorOutputs), heard.size());
    const int nRate = pDoc->GetSampleRate();
    for (int nOutput = 0; nOutput < kMonitorOutputs; ++nOutput) {
        SCOPED_TRACE(nOutput);
        // Keeping the largest error gives one failure per output, not one per frame. Frame i is
        // compared with signal frame i, so even a constant delay fails.
        float fWorst = 0.0f;
        for (int i = 0; i < kMonitorFrames; ++i)
            fWorst = std::max(fWorst, std::abs(heard[i * kMonitorOutputs + nOutput] -
                                               c.gains[nOutput] * CAudNullDevice::TestSignal(0, i, nRate)));
        EXPECT_LT(fWorst, 1e-4f);
    }
}

// With bus 0 starting at output 3, only one output is left for the pair, so hard left gives (1 +
// 0) / 2 = 0.5 there. The last three cases each change one flag of Centre.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudInputMonitorTest,
    ::testing::Values(CMonitorCase{"Centre", true, true, false, 0, 0.5, 1.0, {kCentreGain, kCentreGain, 0.0f, 0.0f}},
                      CMonitorCase{"LeftOnSecondPair", true, true, false, 2, 0.0, 1.0, {0.0f, 0.0f, 1.0f, 0.0f}},
                      CMonitorCase{"HalfVolumeRight", true, true, false, 0, 1.0, 0.5, {0.0f, 0.5f, 0.0f, 0.0f}},
                      CMonitorCase{"LastOutputFoldsToMean", true, true, false, 3, 0.0, 1.0, {0.0f, 0.0f, 0.0f, 0.5f}},
                      CMonitorCase{"NotMonitored", false, true, false, 0, 0.5, 1.0, {}},
                      CMonitorCase{"NotArmed", true, false, false, 0, 0.5, 1.0, {}},
                      CMonitorCase{"Muted", true, true, true, 0, 0.5, 1.0, {}}),
    [](const ::testing::TestParamInfo<CMonitorCase>& info) { return info.param.pszName; });

} // namespace
