// The off-line audio processing of the audio commands over 10 minutes of stereo audio at
// 44.1 kHz (a sine chord with quiet stretches): the graphic equaliser with every band raised
// or cut (goal: at least 50 times real time), the noise gate that remove silence listens with
// the pulse finder of extract timing and the pitch tracker of audio to MIDI (goal for each: at
// least 10 times real time). Reports "rt_factor": seconds of audio processed
// per second of work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFxEq.h"
#include "platform/audioengine/AudFxProcess.h"

namespace {

constexpr int kRate = 44100;
constexpr LONGLONG kFrames = 10LL * 60 * kRate;

// The event every benchmark works on: two sines, a second of silence every ten seconds.
const CAudEvent& TenMinutes()
{
    static CAudEvent* s_pEvent = [] {
        auto pSource = std::make_shared<CAudSource>();
        pSource->nChannels = 2;
        pSource->nSampleRate = kRate;
        pSource->samples.resize(static_cast<std::size_t>(kFrames) * 2);
        for (LONGLONG k = 0; k < kFrames; ++k) {
            const bool bQuiet = (k / kRate) % 10 == 9;
            const double t = static_cast<double>(k) / kRate;
            const float fLeft = bQuiet ? 0.0f : static_cast<float>(0.3 * std::sin(2 * M_PI * 220.0 * t) + 0.2 * std::sin(2 * M_PI * 3300.0 * t));
            pSource->samples[2 * k] = fLeft;
            pSource->samples[2 * k + 1] = -fLeft;
        }
        CAudEvent* pEvent = CAudEvent::Create();
        pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, kFrames, 2});
        return pEvent;
    }();
    return *s_pEvent;
}

void Report(benchmark::State& state)
{
    state.counters["rt_factor"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / kRate,
                                                     benchmark::Counter::kIsRate);
}

void BM_GraphicEqualiserTenBands(benchmark::State& state)
{
    const CAudEvent& source = TenMinutes();
    std::vector<EqParams> records = {{1, 0, 43, 0, 2, 0, 6}};
    const int kBandEdges[] = {43, 86, 172, 344, 689, 1378, 2756, 5512, 11025};
    for (int i = 0; i + 1 < 9; ++i)
        records.push_back({1, 3, kBandEdges[i], kBandEdges[i + 1], 1, 0, i % 2 ? -8 : 8});
    records.push_back({1, 1, 11025, 0, 2, 0, -6});
    records.push_back({0, 0, 0, 0, 0, 0, 0});
    for (auto _ : state) {
        CAudEvent* pCopy = CAudEvent::CreateClone(&source);
        CAudFxEq eq(kRate, records.data());
        benchmark::DoNotOptimize(eq.Apply(pCopy, 0, 0, kFrames));
        CAudEvent::Destroy(pCopy);
    }
    Report(state);
}
BENCHMARK(BM_GraphicEqualiserTenBands)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NoiseGate(benchmark::State& state)
{
    const CAudEvent& source = TenMinutes();
    CAudEvent* pCopy = CAudEvent::CreateClone(&source);
    for (auto _ : state) {
        CAudFxGate gate(kRate, *AudGetStockGate(0));
        benchmark::DoNotOptimize(gate.Apply(pCopy, 0, 0, kFrames));
        benchmark::DoNotOptimize(gate.GetTransitionPoints().size());
    }
    CAudEvent::Destroy(pCopy);
    Report(state);
}
BENCHMARK(BM_NoiseGate)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PulseFinder(benchmark::State& state)
{
    CAudEvent* pCopy = CAudEvent::CreateClone(&TenMinutes());
    for (auto _ : state) {
        CAudFxFindPulse finder(kRate, *AudGetStockPulse(0));
        benchmark::DoNotOptimize(finder.Apply(pCopy, 0, 0, kFrames));
        benchmark::DoNotOptimize(finder.GetPulsePoints().size());
    }
    CAudEvent::Destroy(pCopy);
    Report(state);
}
BENCHMARK(BM_PulseFinder)->Unit(benchmark::kMillisecond)->Iterations(3);

// Counts the periods the tracker reports.
struct CPeriodCounter final : IPitchAdviseSink
{
    BOOL OnPitch(LONG, double) override
    {
        ++nPeriods;
        return FALSE;
    }
    long long nPeriods = 0;
};

void BM_PitchTracker(benchmark::State& state)
{
    CAudEvent* pCopy = CAudEvent::CreateClone(&TenMinutes());
    for (auto _ : state) {
        CPeriodCounter counter;
        benchmark::DoNotOptimize(pCopy->PitchDetect(nullptr, 0, kFrames, 110.0, 880.0, &counter, -1));
        benchmark::DoNotOptimize(counter.nPeriods);
    }
    CAudEvent::Destroy(pCopy);
    Report(state);
}
BENCHMARK(BM_PitchTracker)->Unit(benchmark::kMillisecond)->Iterations(3);

}   // namespace
