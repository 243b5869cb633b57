// LV2 effects in the mix: the 64 stereo tracks of the audio benchmarks at 48 kHz, each with the
// test bundle's gain in its insert chain, mixed in blocks of 1024 frames. Reports the real-time
// factor ("rt_factor": seconds of audio mixed per second of work; goal: 20 or more). Beside it,
// the start-up scan of the test bundle: loading it, registering its classes and entries, and
// taking them away again.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/base/Persist.h"
#include "platform/base/Stream.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/Lv2PlugInScan.h"

#include "AudBenchSong.h"

namespace {

using namespace audbench;

// The test bundle beside the benchmarks (build/lv2), alone on the LV2 path.
void UseTestBundle()
{
    const auto path = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / "lv2").lexically_normal();
    setenv("LV2_PATH", path.c_str(), 1);
}

// Sets control port nPort of the effect through its saved state.
void SetControl(IUnknown* pEffect, DWORD nPort, float fValue)
{
    BYTE record[12] = {1};
    std::memcpy(record + 4, &nPort, 4);
    std::memcpy(record + 8, &fValue, 4);
    IStream* pStream = nullptr;
    CreateStreamOnMemory(record, sizeof(record), &pStream);
    void* pv = nullptr;
    pEffect->QueryInterface(IID_IPersistStream, &pv);
    static_cast<IPersistStream*>(pv)->Load(pStream);
    static_cast<IPersistStream*>(pv)->Release();
    pStream->Release();
}

void BM_MixSixtyFourStereoTracksWithLv2Gain(benchmark::State& state)
{
    UseTestBundle();
    static CLv2World world;
    static CLv2PlugInScan scan(world);
    world.LoadSystemPlugins();
    scan.Register();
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
        SetControl(pEffect, 4, 0.5f);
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

void BM_ScanTheTestBundle(benchmark::State& state)
{
    UseTestBundle();
    for (auto _ : state) {
        CLv2World world;
        world.LoadSystemPlugins();
        CLv2PlugInScan scan(world);
        scan.Register();
        benchmark::DoNotOptimize(scan.GetEntries().size());
    }
}
BENCHMARK(BM_ScanTheTestBundle)->Unit(benchmark::kMillisecond);

} // namespace
