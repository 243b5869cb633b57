// Off-line mixing of 64 stereo tracks at 48 kHz, as a render does it: each track holds four
// one-second events of its own source, panned, trimmed and with one aux send on. Reports the
// real-time factor ("rt_factor": seconds of audio mixed per second of work) per block size,
// beside its goal ("goal_rt_factor": 200 at 256 frames, on one core), also with every tap
// metered as the transport mixes (blocks of 1024 frames; goal: at most 1.25 times the time of
// the mix without meters). Beside it, the engine's other off-line
// work: stretching 60 s of stereo audio (goal: 4 times real time or faster) and the off-line
// mixdown of 32 stereo tracks (goal: 10 times real time or faster).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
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

#include "AudBenchSong.h"

namespace {

using namespace audbench;

constexpr int kGoalBlock = 256;
constexpr double kGoalRtFactor = 200.0;

void BM_MixSixtyFourStereoTracks(benchmark::State& state)
{
    static CAudBenchSong song;
    const int nBlock = static_cast<int>(state.range(0));
    std::vector<float> out(2 * static_cast<std::size_t>(nBlock));
    CAudMixer mixer(song.GetDocument());
    for (auto _ : state) {
        for (LONGLONG nFrom = 0; nFrom < kSongFrames; nFrom += nBlock) {
            mixer.Mix(nFrom, nBlock, out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["rt_factor"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSongFrames / kRate, benchmark::Counter::kIsRate);
    if (nBlock == kGoalBlock)
        state.counters["goal_rt_factor"] = kGoalRtFactor;
}
BENCHMARK(BM_MixSixtyFourStereoTracks)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

struct CMeterReleaser
{
    void operator()(IVUMeter* p) const { p->Release(); }
};

// As the transport mixes: blocks of 1024 frames with their readings, every tap metered.
void BM_MixSixtyFourStereoTracksMetered(benchmark::State& state)
{
    static CAudBenchSong song;
    CAudDocument& doc = song.GetDocument();
    std::vector<std::unique_ptr<IVUMeter, CMeterReleaser>> meters;
    auto meter = [&](int nTap, int nId) {
        IVUMeter* pMeter = nullptr;
        CAudChannels::GetVUMeter(&doc, nTap, nId, &pMeter);
        pMeter->SetFlags(kMeterPeak | kMeterRms);
        meters.emplace_back(pMeter);
    };
    for (int t = 0; t < kTracks; ++t)
        for (int nTap : {kTapTrackPreMixer, kTapTrackPostMixer})
            meter(nTap, t);
    for (int b = 0; b < doc.GetVirtualBusCount(); ++b)
        for (int nTap : {kTapBusPreMixer, kTapBusPreFader, kTapBusPostMixer})
            meter(nTap, b);
    for (int a = 0; a < CAudChannels::GetAuxBusCount(); ++a)
        meter(kTapAuxOutput, a);
    constexpr int kBlock = 1024;
    std::vector<float> out(2 * static_cast<std::size_t>(kBlock));
    std::vector<CAudMeterReading> readings;
    CAudMixer mixer(doc);
    for (auto _ : state) {
        for (LONGLONG nFrom = 0; nFrom < kSongFrames; nFrom += kBlock) {
            readings.clear();
            mixer.Mix(nFrom, kBlock, out.data(), &readings);
            for (const CAudMeterReading& reading : readings)
                reading.pSlot->Publish(reading.levels);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["rt_factor"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSongFrames / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixSixtyFourStereoTracksMetered)->Unit(benchmark::kMillisecond);

void BM_StretchSixtySecondsStereo(benchmark::State& state)
{
    constexpr int kSeconds = 60;
    auto pSource = std::make_shared<CAudSource>();
    pSource->nChannels = 2;
    pSource->nSampleRate = kRate;
    for (int k = 0; k < kSeconds * kRate; ++k) {
        const float f = static_cast<float>(0.3 * std::sin(0.05 * k) + 0.1 * std::sin(0.0031 * k));
        pSource->samples.push_back(f);
        pSource->samples.push_back(-f);
    }
    const int nSource = CAudSourceStore::Add(pSource);
    for (auto _ : state) {
        std::unique_ptr<CAudEvent, CEventDeleter> pEvent(CAudEvent::Create());
        pEvent->AddRegion({nSource, 0, static_cast<LONGLONG>(kSeconds) * kRate, 2});
        pEvent->Stretch(nullptr, 0, static_cast<LONGLONG>(kSeconds) * kRate, 1.25, 0.0, -1, nullptr);
        benchmark::DoNotOptimize(pEvent->GetDuration());
    }
    state.counters["rt_factor"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSeconds,
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StretchSixtySecondsStereo)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MixdownThirtyTwoStereoTracks(benchmark::State& state)
{
    static CAudBenchSong song(32);
    CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false));
    CAudTransport::SetPlayDocument(&song.GetDocument(), TRUE);
    const CAudWaveFormat format = {3, 2, kRate, kRate * 8, 8, 32, 0};
    CAudChannels::EnableOfflineMixdown(0, TRUE, FALSE);
    CAudChannels::SetOfflineMixdownFormat(&format, FALSE);
    for (auto _ : state) {
        CAudTransport::SetPosition(0);
        benchmark::DoNotOptimize(CAudChannels::DoOfflineMixdown(kSongFrames, nullptr, 0, 0));
    }
    CAudChannels::EnableOfflineMixdown(0, FALSE, FALSE);
    CAudTransport::SetPlayDocument(nullptr, FALSE);
    CAudStreamer::Get().SetDevice(nullptr);
    state.counters["rt_factor"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSongFrames / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixdownThirtyTwoStereoTracks)->Unit(benchmark::kMillisecond);

} // namespace
