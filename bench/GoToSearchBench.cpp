// Go to search over a song of 10^5 notes on ten tracks, none of which passes the search record:
// one search walks every event of the tracks in time order and tests each against the record.
// Goal: at least 10^6 events scanned a second.
#include <benchmark/benchmark.h>

#include "BenchSongs.h"

#include "editing/EventFilter.h"
#include "editing/GoToSearch.h"
#include "editing/tests/FakeDocument.h"
#include "model/Seq.h"

namespace {

constexpr int kSearchTracks = 10;
constexpr int kSearchEvents = 100000;

BOOL AllTracks(CBaseDocument*, std::set<int>& tracks)
{
    for (int n = 0; n < kSearchTracks; ++n)
        tracks.insert(n);
    return TRUE;
}

void BM_GoToSearchScan(benchmark::State& state)
{
    CSeq* pSeq = MakeNoteSong(kSearchTracks, kSearchEvents, 100);
    {
        CFakeDocument doc(pSeq);
        SetTrackViewSearchTracksFn(&AllTracks);
        ResetEvtFilter(-1, 1);
        // Key 200 is no note's.
        GetEvtFilter(kFilterSearch)->criteria[kCritNoteKey] = {200, 200, 0};
        int nFound = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(FindMatchingEvent(&doc, 0, 2147483647, nFound));
        state.SetItemsProcessed(state.iterations() * kSearchEvents);
        SetTrackViewSearchTracksFn(nullptr);
        FreeEvtFilters();
    }
    CSeq::Destroy(pSeq);
}

}  // namespace

BENCHMARK(BM_GoToSearchScan)->Unit(benchmark::kMillisecond);
