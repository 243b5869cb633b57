// The MIDI-effect event queue: appending sequencer events (notes) in time order, as rendering
// feeds it, and in random order, then converting every record back to a sequencer event.
// Reports events per second. Appends in time order cost no search; out of order each insert
// moves the records behind it, so that case grows with the square of the count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/MidiEventQueue.h"
#include "model/Event.h"

namespace {

std::vector<CEvent> BenchNotes(int nCount, bool bShuffled)
{
    std::vector<CEvent> events(static_cast<size_t>(nCount));
    std::vector<int> ticks(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
        ticks[static_cast<size_t>(i)] = i * 10;
    if (bShuffled)
        std::shuffle(ticks.begin(), ticks.end(), std::mt19937(7));
    for (int i = 0; i < nCount; ++i) {
        CEvent& e = events[static_cast<size_t>(i)];
        e.SetKind(CEvent::Note, 0);
        e.SetKey(36 + i % 48);
        e.SetVelocity(100);
        e.SetDuration(120);
        e.SetChannel(i % 16);
        e.SetTimeFromTickValue(ticks[static_cast<size_t>(i)]);
    }
    return events;
}

void AppendAll(benchmark::State& state, bool bShuffled)
{
    const std::vector<CEvent> events = BenchNotes(static_cast<int>(state.range(0)), bShuffled);
    // One queue for every pass, as the engine keeps one per track: its room stays, so the
    // passes measure appending, not the first touch of fresh memory.
    auto* pQueue = new CMidiEventQueue;
    for (const CEvent& e : events)
        pQueue->AppendEvent(e, 0);
    for (auto _ : state) {
        pQueue->RemoveAll();
        for (const CEvent& e : events)
            pQueue->AppendEvent(e, 0);
        benchmark::DoNotOptimize(pQueue->GetCount());
    }
    pQueue->Release();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AppendInTimeOrder(benchmark::State& state)
{
    AppendAll(state, false);
}
BENCHMARK(BM_AppendInTimeOrder)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_AppendInRandomOrder(benchmark::State& state)
{
    AppendAll(state, true);
}
BENCHMARK(BM_AppendInRandomOrder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ConvertBack(benchmark::State& state)
{
    auto* pQueue = new CMidiEventQueue;
    for (const CEvent& e : BenchNotes(static_cast<int>(state.range(0)), false))
        pQueue->AppendEvent(e, 0);
    CEvent out;
    for (auto _ : state) {
        for (int i = 0; i < pQueue->GetCount(); ++i) {
            pQueue->ToSeqEvent(out, i);
            benchmark::DoNotOptimize(out.GetKind());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    pQueue->Release();
}
BENCHMARK(BM_ConvertBack)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
