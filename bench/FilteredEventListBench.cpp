// The event list's rows on 20 tracks: drawing one screen (40 rows in order) must not grow with
// the song (a 10^6-event list at most twice the 10^4-event one), and a jump to a random row
// costs no more than walking there from the current position, because both are the same walk.
// The lists hide one kind, so the filter's listed counts are in play.
#include <benchmark/benchmark.h>

#include "BenchSongs.h"

#include <random>

#include "midiviews/FilteredEventList.h"
#include "model/Event.h"
#include "model/Seq.h"

namespace {

constexpr int kTracks = 20;
constexpr int kScreenRows = 40;

CSeq* MakeListSong(int nEvents)
{
    return MakeNoteSong(kTracks, nEvents, 100);
}

// Repaints one screen in the middle of the list again and again: 40 rows read in order.
void BM_EventListScreen(benchmark::State& state)
{
    CSeq* pSeq = MakeListSong(static_cast<int>(state.range(0)));
    CFilteredEventList list(pSeq->GetTrackDict());
    list.SetKindShown(CEvent::Control, FALSE);
    list.Rebuild();
    const int nTop = list.GetCount() / 2;
    list.SeekRow(nTop);
    for (auto _ : state) {
        for (int nRow = nTop; nRow < nTop + kScreenRows; ++nRow) {
            CStream* pStream = nullptr;
            int nIndex = 0;
            benchmark::DoNotOptimize(list.GetAt(nRow, &pStream, &nIndex));
        }
    }
    state.SetItemsProcessed(state.iterations() * kScreenRows);
    CSeq::Destroy(pSeq);
}
BENCHMARK(BM_EventListScreen)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A jump to a random row (range(1) 0), or the same distance walked row by row from the current
// position (1).
void BM_EventListJump(benchmark::State& state)
{
    CSeq* pSeq = MakeListSong(static_cast<int>(state.range(0)));
    CFilteredEventList list(pSeq->GetTrackDict());
    list.SetKindShown(CEvent::Control, FALSE);
    list.Rebuild();
    std::mt19937 random(11);
    std::uniform_int_distribution<int> rowOf(1, list.GetCount() - 1);
    const bool bWalk = state.range(1) != 0;
    for (auto _ : state) {
        const int nRow = rowOf(random);
        const int nFrom = list.GetPosition();
        benchmark::DoNotOptimize(bWalk ? list.SeekRow(nRow - nFrom, CFilteredEventList::kSeekStep) : list.SeekRow(nRow));
    }
    CSeq::Destroy(pSeq);
}
BENCHMARK(BM_EventListJump)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

} // namespace
