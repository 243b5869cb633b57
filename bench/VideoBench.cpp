// Video seeking and stepping in a two-minute 640 × 480 MPEG-4 video with a key frame every
// second: 100 random seeks (each decodes from the key frame before its frame), and 1,000
// single steps forward (each decodes one frame on). Goals: stepping at least 25 frames a
// second, as fast as the video plays, and at least 5 random seeks a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/audioengine/VideoDecoder.h"
#include "platform/audioengine/tests/TestVideo.h"

namespace {

constexpr int kFramesPerSecond = 25;
constexpr int kFrames = 120 * kFramesPerSecond;

const std::string& BenchVideo()
{
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "zk-bench-video.mkv").string();
        MakeTestVideo(file, 640, 480, kFramesPerSecond, kFrames, ETestVideoCodec::kMpeg4);
        return file;
    }();
    return path;
}

void BM_VideoRandomSeeks(benchmark::State& state)
{
    CVideoDecoder decoder;
    if (FAILED(decoder.Open(BenchVideo().c_str()))) {
        state.SkipWithError("the video did not open");
        return;
    }
    std::mt19937 random(2026);
    std::uniform_int_distribution<LONGLONG> frameOf(0, kFrames - 1);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(decoder.ShowFrame(frameOf(random)));
    }
    state.counters["seeks/s"] = benchmark::Counter(100.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VideoRandomSeeks)->Unit(benchmark::kMillisecond);

void BM_VideoSingleSteps(benchmark::State& state)
{
    CVideoDecoder decoder;
    if (FAILED(decoder.Open(BenchVideo().c_str()))) {
        state.SkipWithError("the video did not open");
        return;
    }
    for (auto _ : state) {
        decoder.ShowFrame(0);
        for (LONGLONG nFrame = 1; nFrame <= 1000; ++nFrame)
            benchmark::DoNotOptimize(decoder.ShowFrame(nFrame));
    }
    state.counters["steps/s"] = benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VideoSingleSteps)->Unit(benchmark::kMillisecond);

}   // namespace
