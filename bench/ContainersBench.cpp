// Sorted-array containers: lookups should grow with log N; inserts and range edits in the
// middle should grow with N, dominated by moving the items behind the edit point.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

#include "foundation/Dict.h"
#include "foundation/RangeSet.h"

namespace {

constexpr std::size_t kSamples = 4096;   // a power of two

// kSamples indices in [0, n), the same on every run.
std::vector<int> RandomIndices(int n)
{
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> indexOf(0, n - 1);
    std::vector<int> indices(kSamples);
    for (int& index : indices)
        index = indexOf(random);
    return indices;
}

// Keys 0, 2, 4, ... inserted in ascending order (no search, no move).
void FillDict(CPtrToPtrDict& dict, int n)
{
    for (int i = 0; i < n; ++i)
        dict.Insert(2 * static_cast<intptr_t>(i), i);
}

void BM_DictLookup(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CPtrToPtrDict dict;
    FillDict(dict, n);
    const std::vector<int> indices = RandomIndices(n);
    std::size_t i = 0;
    for (auto _ : state) {
        intptr_t value;
        const intptr_t key = 2 * static_cast<intptr_t>(indices[i++ & (kSamples - 1)]);
        benchmark::DoNotOptimize(dict.Lookup(key, &value));
    }
    state.SetComplexityN(n);
}

// One insert at a random place and the removal that restores the dictionary.
void BM_DictInsertRemove(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CPtrToPtrDict dict;
    FillDict(dict, n);
    const std::vector<int> indices = RandomIndices(n);
    std::size_t i = 0;
    for (auto _ : state) {
        const intptr_t key = 2 * static_cast<intptr_t>(indices[i++ & (kSamples - 1)]) + 1;
        benchmark::DoNotOptimize(dict.Insert(key, key));
        benchmark::DoNotOptimize(dict.RemoveKey(key));
    }
    state.SetComplexityN(n);
}

// Building a whole dictionary in ascending key order: per key, no search and no move.
void BM_DictInsertAscending(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CPtrToPtrDict dict;
        FillDict(dict, n);
        benchmark::DoNotOptimize(dict.GetCount());
    }
    state.SetComplexityN(n);
}

// Ranges [5i, 5i + 2): every gap leaves room for a range that touches nothing.
void FillRanges(CRangeSet& set, int n)
{
    for (int i = 0; i < n; ++i)
        set.AddRange(5 * i, 5 * i + 2);
}

void BM_RangeSetFindByStart(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CRangeSet set;
    FillRanges(set, n);
    const std::vector<int> indices = RandomIndices(n);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(set.FindByStart(5 * indices[i++ & (kSamples - 1)] + 1));
    state.SetComplexityN(n);
}

// A new range in a random gap and its removal: one item moved in and out.
void BM_RangeSetAddRemove(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CRangeSet set;
    FillRanges(set, n);
    const std::vector<int> indices = RandomIndices(n);
    std::size_t i = 0;
    for (auto _ : state) {
        const int nStart = 5 * indices[i++ & (kSamples - 1)] + 3;
        benchmark::DoNotOptimize(set.AddRange(nStart, nStart + 1));
        benchmark::DoNotOptimize(set.RemoveRange(nStart, nStart + 1));
    }
    state.SetComplexityN(n);
}

// Three items inserted inside a random range (split, later ranges shifted) and removed again
// (shifted back, halves merged).
void BM_RangeSetInsertDeleteSpan(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CRangeSet set;
    FillRanges(set, n);
    const std::vector<int> indices = RandomIndices(n);
    std::size_t i = 0;
    for (auto _ : state) {
        const int nAt = 5 * indices[i++ & (kSamples - 1)] + 1;
        benchmark::DoNotOptimize(set.InsertSpan(nAt, 3));
        benchmark::DoNotOptimize(set.DeleteSpan(nAt, -3));
    }
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_DictLookup)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oLogN);
BENCHMARK(BM_DictInsertRemove)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);
BENCHMARK(BM_DictInsertAscending)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);
BENCHMARK(BM_RangeSetFindByStart)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oLogN);
BENCHMARK(BM_RangeSetAddRemove)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);
BENCHMARK(BM_RangeSetInsertDeleteSpan)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);
