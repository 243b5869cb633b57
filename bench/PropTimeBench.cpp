// The time properties' texts, as the event list and the time rulers make them for every cell
// and tick mark: 10^6 measure:beat:tick and SMPTE times formatted, and their texts parsed back,
// on a song with one tempo and meter and on one with 10^3 changes of each. Each change is a
// binary search deeper, so the large song should cost little more than the plain one.
#include <benchmark/benchmark.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/base/CString.h"
#include "uikit/PropTime.h"

namespace {

constexpr int kConversions = 1000000;
constexpr int kTicksBetweenChanges = 3840;

// A song with nChanges tempos between 60 and 180 BPM and as many meters (2/4 to 7/8), one
// measure of 4/4 apart in ticks, the same on every run.
CSeq* MakeSong(int nChanges)
{
    CSeq* pSeq = CSeq::Create();
    std::mt19937 random(2026);
    std::uniform_int_distribution<int> tempoOf(6000, 18000);
    std::uniform_int_distribution<int> numeratorOf(2, 7);
    for (int i = 1; i < nChanges; ++i) {
        CTempoEntry tempo;
        tempo.nTick = i * kTicksBetweenChanges;
        tempo.nTempo = tempoOf(random);
        pSeq->GetTempoMap()->AddTempo(nullptr, tempo, nullptr);
        CMeterEntry meter;
        meter.nMeasure = 1 + i * 2;
        meter.nNumerator = numeratorOf(random);
        meter.nDenomPower = 2 + i % 2;
        pSeq->GetMeterMap()->AddMeter(meter);
    }
    return pSeq;
}

// kConversions ticks spread over the changes and a little past the last.
std::vector<int> RandomTicks(int nChanges)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> tickOf(0, (nChanges + 1) * kTicksBetweenChanges);
    std::vector<int> ticks(kConversions);
    for (int& tick : ticks)
        tick = tickOf(random);
    return ticks;
}

template <typename TProp>
void FormatTimes(benchmark::State& state)
{
    CSeq* pSeq = MakeSong(static_cast<int>(state.range(0)));
    const std::vector<int> ticks = RandomTicks(static_cast<int>(state.range(0)));
    CString text;
    for (auto _ : state) {
        size_t nLength = 0;
        for (int nTick : ticks) {
            TProp(nTick, 0, INT_MAX).Format(text, pSeq);
            nLength += static_cast<size_t>(text.GetLength());
        }
        benchmark::DoNotOptimize(nLength);
    }
    state.SetItemsProcessed(state.iterations() * kConversions);
    CSeq::Destroy(pSeq);
}

template <typename TProp>
void ParseTimes(benchmark::State& state)
{
    CSeq* pSeq = MakeSong(static_cast<int>(state.range(0)));
    const std::vector<int> ticks = RandomTicks(static_cast<int>(state.range(0)));
    std::vector<std::string> texts;
    texts.reserve(ticks.size());
    CString text;
    for (int nTick : ticks) {
        TProp(nTick, 0, INT_MAX).Format(text, pSeq);
        texts.push_back(text.str());
    }
    for (auto _ : state) {
        LONGLONG nSum = 0;
        TProp prop(0, 0, INT_MAX);
        for (const std::string& strText : texts) {
            prop.Parse(strText.c_str(), pSeq);
            nSum += prop.Get();
        }
        benchmark::DoNotOptimize(nSum);
    }
    state.SetItemsProcessed(state.iterations() * kConversions);
    CSeq::Destroy(pSeq);
}

void BM_FormatMbt(benchmark::State& state) { FormatTimes<CPropMBT>(state); }
void BM_ParseMbt(benchmark::State& state) { ParseTimes<CPropMBT>(state); }
void BM_FormatHmsf(benchmark::State& state) { FormatTimes<CPropHMSF>(state); }
void BM_ParseHmsf(benchmark::State& state) { ParseTimes<CPropHMSF>(state); }

BENCHMARK(BM_FormatMbt)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseMbt)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatHmsf)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseHmsf)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

}   // namespace
