// LV2 effects in the mix: the 64 stereo tracks of the audio benchmarks at 48 kHz, each with the
// test bundle's gain in its insert chain (its parameter one of the song's automation
// parameters, as in the program), mixed in blocks of 1024 frames. Reports the real-time
// factor ("rt_factor": seconds of audio mixed per second of work; goal: 20 or more). Beside it,
// the start-up scan of the test bundle: loading it, registering its classes and entries, and
// taking them away again.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudMixer.h"
#include "plugins/EffectAutomation.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/Lv2PlugInScan.h"
#include "plugins/tests/Lv2TestSupport.h"

#include "AudBenchSong.h"

namespace {

using namespace audbench;

// First, while no other scan holds the bundle's classes.
void BM_ScanTheTestBundle(benchmark::State& state)
{
    const CTestLv2Path path;
    size_t nFound = 0;
    for (auto _ : state) {
        CLv2World world;
        world.LoadSystemPlugins();
        CLv2PlugInScan scan(world);
        scan.Register();
        nFound = scan.GetEntries().size();
    }
    state.counters["plug_ins"] = static_cast<double>(nFound);
}
BENCHMARK(BM_ScanTheTestBundle)->Unit(benchmark::kMillisecond);

void BM_MixSixtyFourStereoTracksWithLv2Gain(benchmark::State& state)
{
    static CTestLv2Path path;
    static CLv2World world;
    static CLv2PlugInScan scan(world);
    if (scan.GetEntries().empty()) {
        world.LoadSystemPlugins();
        scan.Register();
    }
    InstallEffectAutomation();
    static CAudBenchSong song;
    CFxInfo gain;
    gain.dwVersion = 2;
    gain.clsid = Lv2ClassId("urn:tonvale:lv2:test:gain");
    for (int t = 0; t < kTracks; ++t) {
        IFxChain* pChain = song.GetDocument().GetFxInsert(t, TRUE)->GetChain();
        if (pChain->GetCount() > 0)
            continue;
        if (FAILED(pChain->Insert(0, &gain))) {
            state.SkipWithError("the test gain cannot be made");
            return;
        }
        IUnknown* pEffect = nullptr;
        pChain->GetUnknown(0, &pEffect);
        LoadLv2State(pEffect, Lv2ControlState(4, 0.5f));
        pEffect->Release();
    }
    constexpr int kBlock = 1024;
    std::vector<float> out(2 * static_cast<std::size_t>(kBlock));
    CAudMixer mixer(song.GetDocument());
    for (auto _ : state) {
        for (LONGLONG nFrom = 0; nFrom < kSongFrames; nFrom += kBlock) {
            mixer.Mix(nFrom, kBlock, out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["rt_factor"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSongFrames / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixSixtyFourStereoTracksWithLv2Gain)->Unit(benchmark::kMillisecond);


} // namespace
