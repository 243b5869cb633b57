// Building, walking and copying songs of many events. Walking the events of many tracks in one
// time order: each step of the merged walk takes the earliest stream from a heap, so a whole
// walk costs about events x log(streams): ten times the events should take about ten times as
// long, and ten times the tracks little more; anything steeper is a fault. Seeking by tick is
// one binary search per stream.
#include <benchmark/benchmark.h>

#include "BenchSongs.h"

#include <random>

#include "model/MergedEventList.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

// Notes 100 ticks apart on each track.
CSeq* MakeSong(int nTracks, int nEvents)
{
    return MakeNoteSong(nTracks, nEvents, 100);
}

// args: tracks, events in all.
void BM_MergedWalk(benchmark::State& state)
{
    CSeq* pSeq = MakeSong(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CMergedEventList list(pSeq->GetTrackDict());
    for (auto _ : state) {
        list.ResetAt(0);
        while (list.Next()) {}
        benchmark::DoNotOptimize(list.GetPosition());
    }
    state.SetItemsProcessed(state.iterations() * list.GetTotal());
    CSeq::Destroy(pSeq);
}
BENCHMARK(BM_MergedWalk)
    ->Args({10, 100000})
    ->Args({10, 1000000})
    ->Args({100, 10000})
    ->Args({100, 100000})
    ->Args({100, 1000000})
    ->Args({400, 1000000})
    ->Unit(benchmark::kMillisecond);

// 10^3 seeks to random ticks.
void BM_MergedSeekTick(benchmark::State& state)
{
    constexpr int kSeeks = 1000;
    const int nEvents = static_cast<int>(state.range(1));
    const int nTracks = static_cast<int>(state.range(0));
    CSeq* pSeq = MakeSong(nTracks, nEvents);
    CMergedEventList list(pSeq->GetTrackDict());
    list.Rebuild();
    std::mt19937 random(3);
    std::uniform_int_distribution<int> tickOf(0, nEvents / nTracks * 100);
    for (auto _ : state) {
        for (int i = 0; i < kSeeks; ++i)
            benchmark::DoNotOptimize(list.SeekTick(tickOf(random)));
    }
    state.SetItemsProcessed(state.iterations() * kSeeks);
    CSeq::Destroy(pSeq);
}
BENCHMARK(BM_MergedSeekTick)->Args({100, 100000})->Args({100, 1000000})->Unit(benchmark::kMicrosecond);

// Duplicating one track of range(0) events with properties, its clips linked (range(1) 1: the
// events are shared, constant time) or copied (2: linear in the events), and deleting the copy.
void BM_DuplicateTrack(benchmark::State& state)
{
    CSeq* pSeq = MakeSong(1, static_cast<int>(state.range(0)));
    CTrack* pTrack = pSeq->GetTrack(0);
    const int nClipMode = static_cast<int>(state.range(1));
    for (auto _ : state) {
        CTrack* pCopy = pTrack->Duplicate(pSeq, nClipMode, 1, 0, 1, 0);
        benchmark::DoNotOptimize(pCopy);
        CTrack::Delete(pCopy);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    CSeq::Destroy(pSeq);
}
BENCHMARK(BM_DuplicateTrack)
    ->Args({100000, 1})
    ->Args({10000, 2})
    ->Args({100000, 2})
    ->Args({1000000, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
