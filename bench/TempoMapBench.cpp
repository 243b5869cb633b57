// Tick and real-time conversions through tempo maps of growing size: each conversion finds the
// tempo in force by binary search, so the cost per conversion should grow with log N.
// One iteration converts 10^6 random ticks to seconds and back (or to samples and back).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "model/TempoMap.h"
#include "model/TimeServer.h"

namespace {

constexpr int kConversions = 1000000;
constexpr int kTicksBetweenTempos = 480;

// A server whose tempo map has nEntries tempos between 60.00 and 180.00 BPM, a half note
// apart, the same on every run.
ITimeServer* MakeServer(int nEntries)
{
    ITimeServer* pServer = NewTimeServer();
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> tempoOf(6000, 18000);
    for (int i = 0; i < nEntries; ++i) {
        CTempoEntry entry;
        entry.nTick = i * kTicksBetweenTempos;
        entry.nTempo = tempoOf(random);
        pServer->GetTempoMap()->AddTempo(nullptr, entry, nullptr);
    }
    return pServer;
}

// kConversions ticks spread over the map and a little past its last entry.
std::vector<int> RandomTicks(int nEntries)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> tickOf(0, (nEntries + 1) * kTicksBetweenTempos);
    std::vector<int> ticks(kConversions);
    for (int& tick : ticks)
        tick = tickOf(random);
    return ticks;
}

void BM_TicksToSecondsAndBack(benchmark::State& state)
{
    const int nEntries = static_cast<int>(state.range(0));
    ITimeServer* pServer = MakeServer(nEntries);
    const std::vector<int> ticks = RandomTicks(nEntries);
    for (auto _ : state) {
        LONGLONG nSum = 0;
        for (int nTick : ticks) {
            const double dSeconds = pServer->UTicksToSeconds(nTick * 65536LL, 0);
            nSum += pServer->SecondsToUTicks(dSeconds, 0.0);
        }
        benchmark::DoNotOptimize(nSum);
    }
    state.SetItemsProcessed(state.iterations() * kConversions);
    pServer->Release();
}
BENCHMARK(BM_TicksToSecondsAndBack)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The tempo map's exact integer conversions, as the engine uses them for sample positions.
void BM_TicksToSamplesAndBack(benchmark::State& state)
{
    const int nEntries = static_cast<int>(state.range(0));
    ITimeServer* pServer = MakeServer(nEntries);
    const CTempoMap& map = *pServer->GetTempoMap();
    const std::vector<int> ticks = RandomTicks(nEntries);
    for (auto _ : state) {
        LONGLONG nSum = 0;
        for (int nTick : ticks)
            nSum += map.TimeToTicks(map.TicksToTime(nTick, 0), 0);
        benchmark::DoNotOptimize(nSum);
    }
    state.SetItemsProcessed(state.iterations() * kConversions);
    pServer->Release();
}
BENCHMARK(BM_TicksToSamplesAndBack)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}   // namespace
