// Off-line effects and the event edits they and the join rest on: a fade's gain curve over a
// range, applied to events where they sound, and the splicing of audio into an event.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "AudTestObjects.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFxEq.h"
#include "platform/audioengine/AudFxProcess.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudTrack.h"

namespace {

// A mono event whose samples are the given values.
EventPtr MakeValues(const std::vector<float>& values)
{
    auto pSource = std::make_shared<CAudSource>();
    pSource->nSampleRate = 44100;
    pSource->samples = values;
    EventPtr pEvent(CAudEvent::Create());
    pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, static_cast<LONGLONG>(values.size()), 1});
    return pEvent;
}

// A mono event of nFrames full-scale samples (1.0).
EventPtr MakeFullScale(int nFrames)
{
    return MakeValues(std::vector<float>(nFrames, 1.0f));
}

std::vector<float> SamplesOf(const CAudEvent& event)
{
    std::vector<float> samples(static_cast<std::size_t>(event.GetDuration()), 0.0f);
    AudAddEventFrames(event, 0, static_cast<int>(samples.size()), 1, samples.data());
    return samples;
}

const AudFadeParams kFadeOut[] = {{10000, 10000, 0, 10000}, {0, 0, 0, 10000}};

}   // namespace

// A fade-out over the whole event runs from unity down to silence in a straight line.
TEST(AudFxFade, FadeOutOverTheRangeEndsAtSilence)
{
    EventPtr pEvent = MakeFullScale(1001);
    CAudFxFade fade(kFadeOut);
    ASSERT_TRUE(fade.Apply(pEvent.get(), 0, 0, 1001));
    const std::vector<float> samples = SamplesOf(*pEvent);
    EXPECT_FLOAT_EQ(1.0f, samples[0]);
    EXPECT_NEAR(0.5, samples[500], 1e-3);
    EXPECT_NEAR(0.0, samples[1000], 1e-3);
    EXPECT_EQ(1001, pEvent->GetDuration());
}

// The curve spans the range, not the event: an event covering the second half of the range
// gets the second half of the curve, and its frames outside the range keep their level.
TEST(AudFxFade, EventsTakeThePartOfTheCurveWhereTheySound)
{
    CAudTrack track;
    EventPtr pFirst = MakeFullScale(600);
    EventPtr pSecond = MakeFullScale(600);
    track.Add(0, pFirst.get(), nullptr, nullptr, 1);
    track.Add(600, pSecond.get(), nullptr, nullptr, 1);
    CAudFxFade fade(kFadeOut);
    ASSERT_TRUE(fade.Apply(&track, 200, 1200));
    const std::vector<float> first = SamplesOf(*pFirst);
    const std::vector<float> second = SamplesOf(*pSecond);
    EXPECT_FLOAT_EQ(1.0f, first[100]);
    EXPECT_FLOAT_EQ(1.0f, first[200]);
    EXPECT_NEAR(0.6, first[599], 2e-3);
    EXPECT_NEAR(0.6, second[0], 2e-3);
    EXPECT_NEAR(0.0, second[599], 2e-3);
    track.RemoveAll();
}

// A copy made before the fade keeps its samples: the fade writes a new source.
TEST(AudFxFade, ACloneMadeBeforeKeepsItsSamples)
{
    EventPtr pEvent = MakeFullScale(100);
    EventPtr pCopy(CAudEvent::CreateClone(pEvent.get()));
    CAudFxFade fade(kFadeOut);
    ASSERT_TRUE(fade.Apply(pEvent.get(), 0, 0, 100));
    EXPECT_EQ(std::vector<float>(100, 1.0f), SamplesOf(*pCopy));
}

// Normalize hears the whole range first: the peak over both events (0.5, in the second) is
// raised to full scale on both; a silent range keeps its samples and its source.
TEST(AudFxNormalize, OneGainBringsTheRangesPeakToFullScale)
{
    CAudTrack track;
    EventPtr pFirst = MakeValues({0.1f, -0.25f, 0.2f});
    EventPtr pSecond = MakeValues({0.3f, -0.5f, 0.4f});
    track.Add(0, pFirst.get(), nullptr, nullptr, 1);
    track.Add(3, pSecond.get(), nullptr, nullptr, 1);
    CAudFxNormalize normalize;
    ASSERT_TRUE(normalize.Apply(&track, 0, 6));
    EXPECT_FLOAT_EQ(0.5f, normalize.GetPeak());
    EXPECT_EQ((std::vector<float>{0.2f, -0.5f, 0.4f}), SamplesOf(*pFirst));
    EXPECT_EQ((std::vector<float>{0.6f, -1.0f, 0.8f}), SamplesOf(*pSecond));
    track.RemoveAll();

    EventPtr pSilent = MakeValues(std::vector<float>(10, 0.0f));
    const int nSource = pSilent->GetRegion(0).nSourceId;
    CAudFxNormalize silent;
    ASSERT_TRUE(silent.Apply(pSilent.get(), 0, 0, 10));
    EXPECT_EQ(std::vector<float>(10, 0.0f), SamplesOf(*pSilent));
    EXPECT_EQ(nSource, pSilent->GetRegion(0).nSourceId);
}

// Reverse turns the range around across the blocks it is read in (8192 frames): a ramp over
// three blocks comes back descending, and the frames outside the range stay in place.
TEST(AudFxReverse, TheRangeComesBackwardsAcrossBlocks)
{
    constexpr int kFrames = 20000;
    std::vector<float> ramp(kFrames);
    for (int i = 0; i < kFrames; ++i)
        ramp[i] = static_cast<float>(i) / kFrames;
    EventPtr pEvent = MakeValues(ramp);
    CAudFxReverse reverse;
    ASSERT_TRUE(reverse.Apply(pEvent.get(), 0, 100, kFrames - 100));
    std::vector<float> expected = ramp;
    std::reverse(expected.begin() + 100, expected.end() - 100);
    EXPECT_EQ(expected, SamplesOf(*pEvent));
}

// A stereo frame stays together when the frames turn around.
TEST(AudFxReverse, AFramesChannelsStayTogether)
{
    auto pSource = std::make_shared<CAudSource>();
    pSource->nSampleRate = 44100;
    pSource->nChannels = 2;
    pSource->samples = {1, -1, 2, -2, 3, -3};
    EventPtr pEvent(CAudEvent::Create());
    pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, 3, 2});
    CAudFxReverse reverse;
    ASSERT_TRUE(reverse.Apply(pEvent.get(), 0, 0, 3));
    std::vector<float> frames(6, 0.0f);
    AudAddEventFrames(*pEvent, 0, 3, 2, frames.data());
    EXPECT_EQ((std::vector<float>{3, -3, 2, -2, 1, -1}), frames);
}

// Splicing: pasting, inserting silence, replacing a range and taking another event's audio.
TEST(AudEventSplice, PasteSilenceReplaceAndCopyData)
{
    EventPtr pEvent = MakeValues({1, 2, 3, 4});
    EventPtr pOther = MakeValues({7, 8});
    struct CCase
    {
        const char* pszWhat;
        std::function<BOOL(CAudEvent&)> edit;
        std::vector<float> expected;
    };
    const CCase cases[] = {
        {"paste inside", [&](CAudEvent& e) { return e.Paste(1, pOther.get()); }, {1, 7, 8, 2, 3, 4}},
        {"paste at the end", [&](CAudEvent& e) { return e.Paste(4, pOther.get()); }, {1, 2, 3, 4, 7, 8}},
        {"silence at the start", [](CAudEvent& e) { return e.InsertSilence(0, 2, 1, 44100); }, {0, 0, 1, 2, 3, 4}},
        {"replace the middle", [](CAudEvent& e) {
             auto p = std::make_shared<CAudSource>();
             p->samples = {9};
             return e.ReplaceRange(1, 3, p);
         }, {1, 9, 4}},
        {"copy data", [&](CAudEvent& e) { e.copyData(pOther.get()); return TRUE; }, {7, 8}},
    };
    for (const CCase& c : cases) {
        EventPtr pCopy(CAudEvent::CreateClone(pEvent.get()));
        ASSERT_TRUE(c.edit(*pCopy)) << c.pszWhat;
        EXPECT_EQ(c.expected, SamplesOf(*pCopy)) << c.pszWhat;
    }
    EXPECT_FALSE(pEvent->Paste(5, pOther.get()));
    EXPECT_FALSE(pEvent->InsertSilence(0, 1, 3, 44100));
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4}), SamplesOf(*pEvent));
}

// The stock gate over tone, one second of silence, tone: it closes within the look-ahead after
// the silence begins and opens within the look-ahead before the tone comes back, and leaves the
// samples alone.
TEST(AudFxGate, FindsTheSilenceBetweenTwoTones)
{
    constexpr int kRate = 44100;
    std::vector<float> values;
    for (int k = 0; k < kRate / 2; ++k)
        values.push_back(static_cast<float>(0.5 * std::sin(2.0 * 3.141592653589793 * 440.0 * k / kRate)));
    values.insert(values.end(), kRate, 0.0f);
    for (int k = 0; k < kRate / 2; ++k)
        values.push_back(static_cast<float>(0.5 * std::sin(2.0 * 3.141592653589793 * 440.0 * k / kRate)));
    EventPtr pEvent = MakeValues(values);
    const AudGateParams* pStock = AudGetStockGate(0);
    ASSERT_NE(nullptr, pStock);
    EXPECT_EQ(nullptr, AudGetStockGate(1));
    CAudFxGate gate(kRate, *pStock);
    constexpr LONGLONG kStart = 1000;       // the event sounds from track sample 1000
    ASSERT_TRUE(gate.Apply(pEvent.get(), kStart, 0, kStart + 2 * kRate));
    const LONGLONG nLookAhead = kRate * pStock->nLookAheadMs / 1000;
    const std::vector<LONGLONG>& points = gate.GetTransitionPoints();
    ASSERT_EQ(2u, points.size());
    EXPECT_GE(points[0], kStart + kRate / 2);
    EXPECT_LE(points[0], kStart + kRate / 2 + nLookAhead);
    EXPECT_GE(points[1], kStart + 3 * kRate / 2 - nLookAhead);
    EXPECT_LE(points[1], kStart + 3 * kRate / 2);
    EXPECT_EQ(values, SamplesOf(*pEvent));
}

// Bursts of a 440 Hz tone 30 ms long: the stock finder reports each loud one at its start with
// its peak level, passes over one below the trigger level and one that follows its predecessor
// sooner than the minimum length, and leaves the samples alone.
TEST(AudFxFindPulse, FindsTheLoudBurstsAtTheirStarts)
{
    constexpr int kRate = 44100;
    const struct { double dAt; float fPeak; } kBursts[] = {
        {0.0, 0.8f}, {0.5, 0.4f}, {0.55, 0.3f}, {1.0, 0.02f}, {1.5, 0.8f},
    };
    std::vector<float> values(2 * kRate, 0.0f);
    for (const auto& b : kBursts) {
        const int nStart = static_cast<int>(b.dAt * kRate);
        for (int k = 0; k < kRate * 3 / 100; ++k)
            values[nStart + k] = b.fPeak * static_cast<float>(std::sin(2.0 * 3.141592653589793 * 440.0 * k / kRate));
    }
    EventPtr pEvent = MakeValues(values);
    const AudPulseParams* pStock = AudGetStockPulse(0);
    ASSERT_NE(nullptr, pStock);
    EXPECT_EQ(nullptr, AudGetStockPulse(1));
    CAudFxFindPulse finder(kRate, *pStock);
    constexpr LONGLONG kStart = 1000;
    ASSERT_TRUE(finder.Apply(pEvent.get(), kStart, 0, kStart + 2 * kRate));
    const std::vector<LONG>& points = finder.GetPulsePoints();
    ASSERT_EQ(6u, points.size());
    const double kExpected[][2] = {{0.0, 0.8}, {0.5, 0.4}, {1.5, 0.8}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(kStart + kExpected[i][0] * kRate, points[2 * i], kRate / 1000.0);
        EXPECT_NEAR(kExpected[i][1] * 32767.0, points[2 * i + 1], 0.01 * 32767.0);
    }
    EXPECT_EQ(values, SamplesOf(*pEvent));
}

namespace {

// The level in dB of the second half of a run of samples (the filters have settled there).
double SettledDb(const std::vector<float>& samples, std::size_t nFrom, std::size_t nTo)
{
    double dSum = 0.0;
    const std::size_t nMid = nFrom + (nTo - nFrom) / 2;
    for (std::size_t k = nMid; k < nTo; ++k)
        dSum += static_cast<double>(samples[k]) * samples[k];
    return 10.0 * std::log10(dSum / static_cast<double>(nTo - nMid));
}

}   // namespace

// The graphic band around 1 kHz raised by 12 dB (24 half decibels): a 1 kHz sine comes out about
// 12 dB louder, a 100 Hz sine in the same event as it was.
TEST(AudFxEq, GraphicBandRaisesItsOctaveOnly)
{
    constexpr int kRate = 44100;
    std::vector<float> values;
    for (double dHz : {1000.0, 100.0})
        for (int k = 0; k < kRate / 2; ++k)
            values.push_back(static_cast<float>(0.1 * std::sin(2.0 * 3.141592653589793 * dHz * k / kRate)));
    EventPtr pEvent = MakeValues(values);
    const EqParams list[] = {{1, 3, 689, 1378, 1, 0, 24}, {0, 0, 0, 0, 0, 0, 0}};
    CAudFxEq eq(kRate, list);
    ASSERT_TRUE(eq.Apply(pEvent.get(), 0, 0, kRate));
    const std::vector<float> out = SamplesOf(*pEvent);
    EXPECT_NEAR(12.0, SettledDb(out, 0, kRate / 2) - SettledDb(values, 0, kRate / 2), 1.5);
    EXPECT_NEAR(0.0, SettledDb(out, kRate / 2, kRate) - SettledDb(values, kRate / 2, kRate), 1.0);
}

// The parametric high pass at 2 kHz keeps a 5 kHz sine and holds back a 200 Hz one by the
// filter's slope.
TEST(AudFxEq, ParametricHighPassHoldsBackTheLows)
{
    constexpr int kRate = 44100;
    std::vector<float> values;
    for (double dHz : {5000.0, 200.0})
        for (int k = 0; k < kRate / 2; ++k)
            values.push_back(static_cast<float>(0.1 * std::sin(2.0 * 3.141592653589793 * dHz * k / kRate)));
    EventPtr pEvent = MakeValues(values);
    const EqParams list[] = {{2, 0, 2000, 4000, 2, 0, -96}, {0, 0, 0, 0, 0, 0, 0}};
    CAudFxEq eq(kRate, list);
    ASSERT_TRUE(eq.Apply(pEvent.get(), 0, 0, kRate));
    const std::vector<float> out = SamplesOf(*pEvent);
    EXPECT_NEAR(0.0, SettledDb(out, 0, kRate / 2) - SettledDb(values, 0, kRate / 2), 1.0);
    EXPECT_LT(SettledDb(out, kRate / 2, kRate) - SettledDb(values, kRate / 2, kRate), -30.0);
}

namespace {

// Collects the periods a pitch tracker reports.
struct CPeriods final : IPitchAdviseSink
{
    BOOL OnPitch(LONG nPeriod, double dConfidence) override
    {
        reports.emplace_back(nPeriod, dConfidence);
        return FALSE;
    }
    std::vector<std::pair<LONG, double>> reports;
};

}   // namespace

// A 440 Hz sine is reported period by period: about 100 samples at 44.1 kHz, confidently while
// the analysed window lies inside the event (the last windows reach into silence).
TEST(AudPitchDetect, ASineIsReportedPeriodByPeriod)
{
    constexpr int kRate = 44100;
    std::vector<float> values;
    for (int k = 0; k < kRate / 2; ++k)
        values.push_back(static_cast<float>(0.5 * std::sin(2.0 * 3.141592653589793 * 440.0 * k / kRate)));
    EventPtr pEvent = MakeValues(values);
    CPeriods periods;
    ASSERT_TRUE(pEvent->PitchDetect(nullptr, 0, kRate / 2, 100.0, 1000.0, &periods, -1));
    ASSERT_GT(periods.reports.size(), 150u);
    LONGLONG nAt = 0;
    for (const auto& [nPeriod, dConfidence] : periods.reports) {
        if (nAt + 8192 <= kRate / 2) {
            EXPECT_NEAR(kRate / 440.0, nPeriod, 1.5) << nAt;
            EXPECT_GT(dConfidence, 0.85) << nAt;
        }
        nAt += nPeriod;
    }
    EXPECT_GE(nAt, kRate / 2);
    EXPECT_FALSE(pEvent->PitchDetect(nullptr, 0, kRate, 100.0, 1000.0, &periods, -1));
}
