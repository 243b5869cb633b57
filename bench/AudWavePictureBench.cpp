// The waveform pictures of a one-hour stereo event at 44.1 kHz, as the clips pane asks for
// them, at three zooms: the whole hour over 2,000, 20,000 and 200,000 pixels (about 79,000,
// 7,900 and 790 samples a pixel). Each picture is made by the engine's picture thread and
// waited for. Reports the real-time factor ("rt_factor": seconds of audio pictured per second
// of work; goal: 100 or more). The hour is sixty one-minute regions of one source, so that the
// benchmark holds 21 MB of samples rather than 1.3 GB; every frame is still read through its
// region.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"

namespace {

constexpr int kRate = 44100;
constexpr LONGLONG kMinuteFrames = 60LL * kRate;
constexpr int kMinutes = 60;

int OneMinuteSource()
{
    static const int nSource = [] {
        auto pSource = std::make_shared<CAudSource>();
        pSource->nChannels = 2;
        pSource->nSampleRate = kRate;
        pSource->samples.resize(static_cast<std::size_t>(kMinuteFrames * 2));
        for (std::size_t i = 0; i < pSource->samples.size(); i += 2) {
            const double t = static_cast<double>(i / 2) / kRate;
            pSource->samples[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 220 * t));
            pSource->samples[i + 1] = static_cast<float>(0.25 * std::sin(2 * M_PI * 331 * t));
        }
        return CAudSourceStore::Add(pSource);
    }();
    return nSource;
}

void BM_PictureOfAnHour(benchmark::State& state)
{
    const int nPixels = static_cast<int>(state.range(0));
    const LONGLONG nFrames = kMinuteFrames * kMinutes;
    std::vector<BYTE> entries(static_cast<std::size_t>(nPixels) * 8);
    const int nSource = OneMinuteSource();
    for (auto _ : state) {
        std::unique_ptr<CAudEvent, void (*)(CAudEvent*)> pEvent(CAudEvent::Create(), &CAudEvent::Destroy);
        for (int i = 0; i < kMinutes; ++i)
            pEvent->AddRegion({nSource, 0, kMinuteFrames, 2});
        HANDLE hNotReady = nullptr;
        const double dSpp = static_cast<double>(nFrames) / nPixels;
        if (!pEvent->GetWavePicture(0, nFrames, dSpp, entries.data(), nPixels, &hNotReady)) {
            while (!CAudEvent::IsPictureReady(hNotReady))
                std::this_thread::yield();
            if (!pEvent->GetWavePicture(0, nFrames, dSpp, entries.data(), nPixels, &hNotReady))
                state.SkipWithError("the picture was not made");
        }
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["rt_factor"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(nFrames) / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PictureOfAnHour)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
