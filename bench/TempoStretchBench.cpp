// Audio following a tempo change: StretchAudioToTempoChange over one minute of stereo audio at
// the song's rate, the map of 50 tempo changes slowed by a tenth throughout. Reports the
// real-time factor ("rt_factor": seconds of audio stretched per second of work). Goal: at least
// 5 times real time; measured on the 8-core build machine (other builds running): 8.0 times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "audio/TempoStretch.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"

namespace {

constexpr int kSeconds = 60;
constexpr int kTempoChanges = 50;

// 50 tempos between 90 and 140 beats per minute, one every two beats from tick 0; scaled by
// nPercent.
void FillTempos(CTempoMap& map, int nPercent)
{
    CTempoEntry first{};
    first.nTempo = 9000 * nPercent / 100;
    map.ReplaceAll(nullptr, first);
    for (int i = 1; i < kTempoChanges; ++i) {
        CTempoEntry entry{};
        entry.nTick = i * 1920;
        entry.nTempo = (9000 + (i * 997) % 5000) * nPercent / 100;
        map.AddTempo(nullptr, entry, nullptr);
    }
}

void BM_StretchAudioToTempoChange(benchmark::State& state)
{
    CSeq* pSeq = CSeq::Create();
    const int nRate = pSeq->GetSampleRate();
    auto pSource = std::make_shared<CAudSource>();
    pSource->nChannels = 2;
    pSource->nSampleRate = nRate;
    for (int k = 0; k < kSeconds * nRate; ++k) {
        const float f = static_cast<float>(0.2 * std::sin(2 * M_PI * 440.0 * k / nRate));
        pSource->samples.push_back(f);
        pSource->samples.push_back(-f);
    }
    const int nSource = CAudSourceStore::Add(pSource);
    std::unique_ptr<CTempoMap> pOld = CTempoMap::Create(nullptr);
    FillTempos(*pOld, 100);
    CTrack* pTrack = CTrack::Create(pSeq, 0);
    for (auto _ : state) {
        state.PauseTiming();
        FillTempos(*pSeq->GetTempoMap(), 100);
        pSeq->GetTempoMap()->Recalc(nullptr, 0);
        CStream* pClip = CStream::Create(pTrack, 0, TRUE);
        CAudEvent* pData = CAudEvent::Create();
        pData->AddRegion({nSource, 0, static_cast<LONGLONG>(kSeconds) * nRate, 2});
        CEvent audio;
        audio.InitAudio(pData);
        CAudEvent::Destroy(pData);
        pClip->InsertEventAt(0, audio);
        FillTempos(*pSeq->GetTempoMap(), 90);
        pSeq->GetTempoMap()->Recalc(nullptr, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(StretchAudioToTempoChange(*pOld, pSeq));
        state.PauseTiming();
        CStream::Delete(pClip);
        state.ResumeTiming();
    }
    state.counters["rt_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSeconds, benchmark::Counter::kIsRate);
    CSeq::Destroy(pSeq);
}
BENCHMARK(BM_StretchAudioToTempoChange)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
