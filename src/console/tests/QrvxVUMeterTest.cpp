// The hardware-mixer level meter on meter sources of the simulated mixer (through the program's
// MIDI hardware-mixer system and the engine's input thread), with the tick counter set by the
// test: decibels, changes and the threshold, the peak hold and fall-back, positions past the
// channels, resets, the format and the refused settings.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "console/QrvxVUMeter.h"
#include "engine/tests/QrvxSystemTestKit.h"
#include "platform/base/Clock.h"

namespace {

using namespace QrvxProtocol;

constexpr float kNone = CQrvxVUMeter::kNoSignal;

// Gives each test three buses of a simulated mixer and a clock it can set. A test makes a meter
// with Meter, feeds it through Report and then reads it. Report must come before the reading, as
// it both delivers the levels and sets the time the meter sees.
class QrvxVUMeterTest : public CQrvxSystemTest
{
protected:
    CDescription MixerDescription() const override
    {
        CDescription d;
        d.dwSampleRate = 48000;
        // The buses get 1, 2 and 4 meter channels in this order, so bus index 2 is the
        // four-channel one. Its audio channels stop at 2, which makes the meter channels differ
        // from them.
        for (int nMeterChannels : {1, 2, 4}) {
            CStrip strip;
            strip.strName = "Strip";
            strip.nChannels = std::min(nMeterChannels, 2);
            strip.nMeterChannels = nMeterChannels;
            d.buses.push_back(strip);
        }
        return d;
    }
    void SetUp() override
    {
        CQrvxSystemTest::SetUp();
        m_pSystem = CreateSystem();
        ASSERT_TRUE(m_pSystem);
        IEnumQrvxBuses* pBuses = nullptr;
        ASSERT_EQ(S_OK, m_pSystem->EnumBuses(&pBuses));
        // Each call to Next fetches one bus and leaves a reference in m_buses, which TearDown
        // gives back.
        for (IQrvxBus*& pBus : m_buses)
            ASSERT_EQ(S_OK, pBuses->Next(1, &pBus, nullptr));
        pBuses->Release();
        ASSERT_EQ(S_OK, m_buses[0]->SetMetering(TRUE));
        // This start time stays fixed for the whole test. Report adds its milliseconds to it, so
        // the times in a test count from one origin and do not add up from call to call.
        m_dwNow = GetTickCount() + 100000;
        SetTickCountForTesting(m_dwNow);
    }
    void TearDown() override
    {
        // TearDown runs even when an ASSERT ended SetUp early, so some of the pointers may still
        // be null.
        for (IQrvxBus* pBus : m_buses)
            if (pBus)
                pBus->Release();
        m_pSystem.reset();
        // The clock is shared by the whole program, so a time left set here would reach later
        // tests.
        ResetClockForTesting();
        CQrvxSystemTest::TearDown();
    }

    // A meter on bus n (1, 2 or 4 channels), flags 5 as the strips set them.
    CQrvxVUMeter* Meter(int nBus)
    {
        // The new meter belongs to m_meters. The returned pointer is borrowed, and a test must not
        // release it.
        auto* pMeter = new CQrvxVUMeter(m_pSystem.get(), m_buses[nBus]);
        pMeter->SetFlags(CQrvxVUMeter::kFlagMetering | CQrvxVUMeter::kFlagPeakFallback);
        m_meters.emplace_back(pMeter);
        return pMeter;
    }
    // The mixer reports levels of bus n; the test clock stands at m_dwNow + nAfterMs.
    void Report(int nBus, std::vector<float> levels, DWORD nAfterMs = 0)
    {
        ASSERT_TRUE(m_pMixer->ReportLevels({kTargetBus, nBus, 0, 0, 0}, levels));
        // The report travels through the engine's input thread, so the test waits for it here.
        // Without the wait a meter could read the levels from before the report.
        Settle();
        SetTickCountForTesting(m_dwNow + nAfterMs);
    }

    ComPtr<IQrvxSystem> m_pSystem;
    IQrvxBus* m_buses[3] = {};
    // Keeps the meters until the fixture itself is destroyed, which happens after TearDown.
    std::vector<ComPtr<CQrvxVUMeter>> m_meters;
    DWORD m_dwNow = 0;
};

TEST_F(QrvxVUMeterTest, LevelsReadInDecibels)
{
    // A level is read by its size without the sign, so -0.5 gives the same 20 * log10(0.5) =
    // -6.0206 as 0.5. Anything under 1e-30 counts as no signal, which avoids the logarithm of
    // zero.
    const struct { const char* szName; float fLinear; float fDB; } cases[] = {
        {"silence", 0.0f, kNone},
        {"below 1e-30", 1e-31f, kNone},
        {"full scale", 1.0f, 0.0f},
        {"half", 0.5f, -6.0206f},
        {"negative half", -0.5f, -6.0206f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        // A new meter for each case has no earlier reading to compare with. Its first reading
        // counts as a change, even for silence.
        CQrvxVUMeter* pMeter = Meter(0);
        Report(0, {c.fLinear});
        CVULevel level;
        EXPECT_EQ(S_OK, pMeter->GetLevels(1, &level));
        EXPECT_NEAR(c.fDB, level.fLevel, 1e-3f);
        EXPECT_EQ(-1, level.nReserved1);
        EXPECT_EQ(kNone, level.fLevel2);
    }
}

TEST_F(QrvxVUMeterTest, ChangesFollowTheThresholdAndClippingAlwaysCounts)
{
    // The threshold is set in decibels but applied to the difference of the linear levels. -40 dB
    // is 0.01: a step from 0.5 to 0.505 is 0.005 and stays within it, while 0.52 is 0.02 away and
    // counts. Passing kNone sets a threshold of 0, so the slightest difference counts. A level of
    // 0.999 is reported again even when it has not moved.
    const struct { const char* szName; float fThresholdDB; float fFirst; float fSecond; HRESULT hrSecond; } cases[] = {
        {"threshold 0, the same level", kNone, 0.5f, 0.5f, S_FALSE},
        {"threshold 0, another level", kNone, 0.5f, 0.5001f, S_OK},
        {"within -40 dB", -40.0f, 0.5f, 0.505f, S_FALSE},
        {"beyond -40 dB", -40.0f, 0.5f, 0.52f, S_OK},
        {"clipping, the same level", kNone, 0.999f, 0.999f, S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        CQrvxVUMeter* pMeter = Meter(0);
        ASSERT_EQ(S_OK, pMeter->SetThreshold(c.fThresholdDB));
        CVULevel first, second;
        Report(0, {c.fFirst});
        ASSERT_EQ(S_OK, pMeter->GetLevels(1, &first));
        Report(0, {c.fSecond});
        EXPECT_EQ(c.hrSecond, pMeter->GetLevels(1, &second));
        if (c.hrSecond == S_FALSE) {
            EXPECT_EQ(first.fLevel, second.fLevel);   // the last record, held peak and all
            EXPECT_EQ(first.fPeak, second.fPeak);
        }
    }
}

TEST_F(QrvxVUMeterTest, ThePeakHoldsThenFallsOneDecibelPerFortyMilliseconds)
{
    CQrvxVUMeter* pMeter = Meter(0);
    CVULevel level;
    Report(0, {1.0f}, 0);
    ASSERT_EQ(S_OK, pMeter->GetLevels(1, &level));
    EXPECT_EQ(0.0f, level.fPeak);
    // The peak holds for 750 ms and then drops 1 dB for every 40 ms. At 790 ms that is 40 / 40 = 1
    // dB down, and at 1150 ms it is 400 / 40 = 10 dB. The step at 740 ms still lies inside the
    // hold.
    const struct { DWORD nAfterMs; float fPeak; } steps[] = {
        {100, 0.0f}, {740, 0.0f}, {790, -1.0f}, {830, -2.0f}, {1150, -10.0f},
    };
    // The test clock counts on from where it is set: on a busy machine up to 10 ms may pass
    // before the meter reads it, at the peak's start or at a step, a quarter of a decibel either way.
    constexpr float kRunningClock = 0.25f;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.nAfterMs);
        Report(0, {0.01f}, step.nAfterMs);
        pMeter->GetLevels(1, &level);
        EXPECT_NEAR(-40.0f, level.fLevel, 1e-3f);
        EXPECT_NEAR(step.fPeak, level.fPeak, kRunningClock);
    }
    // A rate of 0 is refused and the rate kept.
    EXPECT_EQ(E_INVALIDARG, pMeter->SetFallbackRate(0));
    EXPECT_EQ(E_INVALIDARG, pMeter->SetFallbackRate(-5));
    // 1190 - 750 = 440 ms of falling at the old rate gives 11 dB, so the two refused rates changed
    // nothing.
    Report(0, {0.01f}, 1190);
    pMeter->GetLevels(1, &level);
    EXPECT_NEAR(-11.0f, level.fPeak, kRunningClock);
}

TEST_F(QrvxVUMeterTest, PositionsBeyondTheChannelsReadNoSignal)
{
    CQrvxVUMeter* pMeter = Meter(0);
    Report(0, {0.5f});
    CVULevel levels[3];
    // A mark in a field that the meter does not fill for a position past the channels. Bus 0 has
    // one channel, so positions 1 and 2 are past it.
    levels[2].fPeak = 7.0f;
    ASSERT_EQ(S_OK, pMeter->GetLevels(3, levels));
    CVULevel peaks[3];
    ASSERT_EQ(S_OK, pMeter->GetPeaks(3, peaks));
    for (int j = 1; j < 3; ++j) {
        SCOPED_TRACE(j);
        for (const CVULevel& record : {levels[j], peaks[j]}) {
            EXPECT_EQ(-1, record.nReserved1);
            EXPECT_EQ(-1, record.nReserved2);
            EXPECT_EQ(kNone, record.fLevel);
            EXPECT_EQ(kNone, record.fLevel2);
        }
    }
    EXPECT_EQ(7.0f, levels[2].fPeak);    // the rest untouched
    EXPECT_NEAR(-6.0206f, peaks[0].fLevel, 1e-3f);
}

TEST_F(QrvxVUMeterTest, AfterResetThePreviousLevelIsTheSmallestNormalFloat)
{
    CQrvxVUMeter* pMeter = Meter(0);
    Report(0, {0.5f});
    CVULevel level;
    ASSERT_EQ(S_OK, pMeter->GetLevels(1, &level));
    ASSERT_EQ(S_OK, pMeter->Reset());
    // FLT_MIN is exactly the level a reset meter compares with, so there is no change and the
    // result is S_FALSE. The record handed back is the cleared one and not the -6 dB reading from
    // before the reset.
    Report(0, {FLT_MIN});
    EXPECT_EQ(S_FALSE, pMeter->GetLevels(1, &level));
    EXPECT_EQ(kNone, level.fLevel);
    EXPECT_EQ(kNone, level.fLevel2);
    CVULevel peak;
    ASSERT_EQ(S_OK, pMeter->GetPeaks(1, &peak));
    EXPECT_EQ(kNone, peak.fLevel);     // below 1e-30: no signal
    EXPECT_EQ(0.0f, peak.fLevel2);
    Report(0, {0.25f});
    EXPECT_EQ(S_OK, pMeter->GetLevels(1, &level));
}

TEST_F(QrvxVUMeterTest, AFourChannelSourceMetersEveryChannel)
{
    CQrvxVUMeter* pMeter = Meter(2);
    Report(2, {0.1f, 0.2f, 0.4f, 0.8f});
    // Nothing new is reported for the second round, so it returns S_FALSE. All four records must
    // still be filled, with the same values.
    for (int nRound = 0; nRound < 2; ++nRound) {
        CVULevel levels[4];
        ASSERT_EQ(nRound == 0 ? S_OK : S_FALSE, pMeter->GetLevels(4, levels));
        for (int j = 0; j < 4; ++j) {
            SCOPED_TRACE(j);
            // The levels double from 0.1 to 0.8, so channel j stands at 0.1 * 2^j, about -20, -14,
            // -8 and -1.9 dB.
            EXPECT_NEAR(20.0f * std::log10(0.1f * static_cast<float>(1 << j)), levels[j].fLevel, 1e-3f);
            EXPECT_EQ(levels[j].fLevel, levels[j].fPeak);
        }
    }
}

TEST_F(QrvxVUMeterTest, FormatFlagsAndAMeterWithoutASource)
{
    CQrvxVUMeter* pMeter = Meter(1);
    CAudWaveFormat format = {};
    ASSERT_EQ(S_OK, pMeter->GetFormat(&format));
    // Tag 3 is the wave format for floating-point samples. Two channels of 4 bytes make a block of
    // 8, and 48000 blocks a second make 384000 bytes.
    EXPECT_EQ(3, format.wFormatTag);
    EXPECT_EQ(2, format.nChannels);
    EXPECT_EQ(48000u, format.nSamplesPerSec);
    EXPECT_EQ(8, format.nBlockAlign);
    EXPECT_EQ(48000u * 8, format.nAvgBytesPerSec);
    EXPECT_EQ(32, format.wBitsPerSample);
    EXPECT_EQ(E_POINTER, pMeter->GetFormat(nullptr));
    // The refused value must leave the flags as Meter set them, which the next reading confirms.
    EXPECT_EQ(E_INVALIDARG, pMeter->SetFlags(2));
    int nFlags = 0;
    EXPECT_EQ(S_OK, pMeter->GetFlags(&nFlags));
    EXPECT_EQ(5, nFlags);
    ASSERT_EQ(S_OK, pMeter->SetThreshold(-20.0f));
    float fDB = 0;
    EXPECT_EQ(S_OK, pMeter->GetThreshold(&fDB));
    EXPECT_NEAR(-20.0f, fDB, 1e-4f);
    EXPECT_EQ(E_INVALIDARG, pMeter->GetLevels(1, nullptr));

    // Without a source the readings and the reset answer S_FALSE, which is not a failure code. The
    // format is an error, since there are no channels to describe.
    ComPtr<CQrvxVUMeter> pEmpty(new CQrvxVUMeter(m_pSystem.get(), nullptr));
    CVULevel level;
    EXPECT_EQ(S_FALSE, pEmpty->GetLevels(1, &level));
    EXPECT_EQ(S_FALSE, pEmpty->GetPeaks(1, &level));
    EXPECT_EQ(S_FALSE, pEmpty->Reset());
    EXPECT_EQ(E_ACCESSDENIED, pEmpty->GetFormat(&format));
}

}   // namespace
