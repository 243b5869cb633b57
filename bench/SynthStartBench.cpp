// From the play command to sound: the transport starts a one-track song whose first note lies
// at its start, on the driver's own clock, through the built-in synth; the time until the
// synth's output holds the note's first sample, over 20 starts (the median is the figure to
// watch). The synth is rendered here in blocks of 64 frames, as an audio device's callback with
// a 1.3 ms buffer would: a real device's own buffer comes on top.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "BenchPortMap.h"
#include "BenchSongs.h"

#include "engine/EngineThreads.h"
#include "engine/Transport.h"
#include "model/Seq.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/GmSynth.h"
#include "platform/seqdriver/SeqCore.h"

namespace {

constexpr int kBlockFrames = 64;
constexpr int kStarts = 20;

// Far below anything audible, above what the synth's reverb leaves for long after a note.
constexpr float kSoundLevel = 1e-5f;

bool HasSound(const std::vector<float>& block)
{
    return std::any_of(block.begin(), block.end(), [](float f) { return std::abs(f) > kSoundLevel; });
}

// Renders until the synth is silent again, after every sound on every channel was cut.
void Silence(CSeqCore& core, DWORD hSynth, CGmSynth& synth, std::vector<float>& left, std::vector<float>& right)
{
    for (DWORD dwChannel = 0; dwChannel < 16; ++dwChannel)
        core.SendShortMsg(hSynth, 0xB0 | dwChannel | 120 << 8);
    for (int nBlock = 0; nBlock < 10 * CGmSynth::kSampleRate / kBlockFrames; ++nBlock) {
        synth.Render(left.data(), right.data(), kBlockFrames);
        if (!HasSound(left) && !HasSound(right))
            break;
    }
}

void BM_PlayToFirstSample(benchmark::State& state)
{
    CSeqCoreOptions options;
    options.pszAlsaSequencer = nullptr;
    options.bSynthLive = false;
    CSeqCore core(options);
    HANDLE hPump = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE hInput = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    core.Open(nullptr, hPump, hInput);
    DWORD hSynth = 0;
    if (core.OpenOutput(&hSynth, static_cast<WORD>(core.GetOutputDeviceCount() - 1)) != SEQ_OK) {
        state.SkipWithError("the built-in synth does not open (no SoundFont?)");
        return;
    }
    CGmSynth& synth = *core.GetSynth();
    COnePortMap ports(hSynth);
    SetPlayPortMap(&ports);
    SetEngineThreadEvents(hPump, hInput, 0);
    CTransport transport;
    transport.Initialize(&core, 0);
    CSeq* pSeq = MakeNoteSong(1, 4, 480);
    CTransport::SetPlaySequence(pSeq, 0);
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    // The piano's samples load at its first note; a musician's first start pays that once.
    core.SendShortMsg(hSynth, 0x00403C90);
    synth.Render(left.data(), right.data(), kBlockFrames);
    Silence(core, hSynth, synth, left, right);

    std::vector<double> starts;
    for (auto _ : state) {
        pSeq->SetNowTicks(0);
        const auto start = std::chrono::steady_clock::now();
        CTransport::Play(nullptr, nullptr);
        do
            synth.Render(left.data(), right.data(), kBlockFrames);
        while (!HasSound(left) && std::chrono::steady_clock::now() - start < std::chrono::seconds(2));
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        starts.push_back(elapsed.count() * 1000.0);
        CTransport::Stop(0);
        Silence(core, hSynth, synth, left, right);
    }
    std::sort(starts.begin(), starts.end());
    state.counters["median_ms"] = starts[starts.size() / 2];
    state.counters["max_ms"] = starts.back();

    CTransport::SetPlaySequence(nullptr, 0);
    transport.Shutdown();
    CSeq::Destroy(pSeq);
    SetPlayPortMap(nullptr);
    core.Close();
    CloseHandle(hPump);
    CloseHandle(hInput);
}
BENCHMARK(BM_PlayToFirstSample)->Iterations(kStarts)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
