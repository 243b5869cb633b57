// The snap grid as the rulers use it at every mouse move: a snap to the musical grid, and a
// snap to the nearest of 10^3 or 10^5 event edges of a track. The edges are sorted once and
// searched by bisection, so 10^5 points should cost little more than 10^3 (goal: within 3x),
// and a musical snap should take well under a microsecond (goal: 10^6 snaps a second).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "uikit/SeqDocument.h"
#include "uikit/SnapGrid.h"

namespace {

constexpr int kTimes = 4096;
constexpr int kTicksBetweenNotes = 120;

struct CBenchSong : ISeqDocument
{
    CBenchSong() : pSeq(CSeq::Create()) {}
    ~CBenchSong() { CSeq::Destroy(pSeq); }
    CSeq* GetSeq() override { return pSeq; }
    CSeq* pSeq;
};

// Track 1 holding nPoints / 2 notes, each a start and an end edge.
void AddNotes(CSeq* pSeq, int nPoints)
{
    CTrack* pTrack = CTrack::Create(pSeq, 1);
    CStream* pStream = CStream::Create(pTrack, 0, TRUE);
    pStream->SetStart(CXTime(pSeq->GetTimeServer(), 0));
    for (int i = 0; i < nPoints / 2; ++i) {
        CEvent note;
        note.SetKind(CEvent::Note, i * kTicksBetweenNotes);
        note.SetDuration(kTicksBetweenNotes / 2);
        pStream->InsertEvent(pStream->GetEventCount(), note);
    }
}

// Times with fractions of a tick across the song's span, the same on every run.
std::vector<LONGLONG> RandomUTicks(int nSpanTicks)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<LONGLONG> uticksOf(0, static_cast<LONGLONG>(nSpanTicks) * 65536);
    std::vector<LONGLONG> times(kTimes);
    for (LONGLONG& t : times)
        t = uticksOf(random);
    return times;
}

void RunSnaps(benchmark::State& state, CSnapGrid& grid, const std::vector<LONGLONG>& times)
{
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(grid.SnapUTicks(times[i]));
        i = (i + 1) % times.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SnapMusicalGrid(benchmark::State& state)
{
    CBenchSong song;
    CSnapGrid grid(FALSE, FALSE);
    grid.SetDocument(&song);
    grid.SetResolution(240);
    RunSnaps(state, grid, RandomUTicks(1000 * 3840));
}
BENCHMARK(BM_SnapMusicalGrid);

void BM_SnapToEventEdges(benchmark::State& state)
{
    const auto nPoints = static_cast<int>(state.range(0));
    CBenchSong song;
    AddNotes(song.pSeq, nPoints);
    CSnapGrid grid(FALSE, FALSE);
    grid.SetDocument(&song);
    grid.SetResolution(960);
    grid.SetMode(CSnapGrid::kModeEvents);
    grid.BuildPoints(1);
    RunSnaps(state, grid, RandomUTicks(nPoints / 2 * kTicksBetweenNotes));
}
BENCHMARK(BM_SnapToEventEdges)->Arg(1000)->Arg(100000);

} // namespace
