// Quantize and groove quantize of 10^5 and 10^6 selected notes (1 and 10 tracks of 10^5 notes
// each, most of them off the sixteenth grid), then undo and redo. Groove quantize pulls them
// toward a 64-step pattern of two measures. The command visits only the selected events and
// the undo data copies only the touched tracks, so time and memory grow linearly with the
// touched notes. "resident_mb" is the growth of the resident memory while one executed
// command is kept.
#include <benchmark/benchmark.h>

#include "BenchMemory.h"
#include "BenchSongs.h"
#include "commands/GrooveQuantize.h"
#include "commands/Quantize.h"
#include "editing/tests/UndoDataFakes.h"

namespace {

constexpr int kTracks = 10;
constexpr int kNotesPerTrack = 100000;
constexpr int kSpacing = 37;   // ticks between a track's notes: most lie off the grid

// Runs a fresh command of kind T over the first range(0) tracks, with undo and redo.
template <class T, class Prepare>
void RunUndoRedo(benchmark::State& state, Prepare prepare)
{
    CSeq* pSeq = MakeNoteSong(kTracks, kTracks * kNotesPerTrack, kSpacing);
    double dGrowth = 0;
    {
        CFakeDocument doc(pSeq);
        doc.GetSelection()->SetTimeRangeTicks(0, kNotesPerTrack * kSpacing + 100);
        for (int n = 0; n < state.range(0); ++n)
            doc.GetSelection()->SelectTrack(n, TRUE);
        for (auto _ : state) {
            const double dBefore = ResidentMegabytes();
            auto* pCommand = new T;
            prepare(*pCommand);
            if (!pCommand->Execute(doc.GetSelection()) || !pCommand->Undo() || !pCommand->Redo())
                state.SkipWithError("the command failed");
            dGrowth = ResidentMegabytes() - dBefore;
            delete pCommand;
        }
    }
    CSeq::Destroy(pSeq);
    state.counters["touched_notes"] = static_cast<double>(state.range(0)) * kNotesPerTrack;
    state.counters["resident_mb"] = dGrowth;
}

void BM_QuantizeUndoRedo(benchmark::State& state)
{
    GetQuantizeOptions().Reset();
    GetQuantizeOptions().resolution.Set(240);
    RunUndoRedo<CCmdQuantize>(state, [](CCmdQuantize&) {});
}
BENCHMARK(BM_QuantizeUndoRedo)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_GrooveQuantizeUndoRedo(benchmark::State& state)
{
    GetGrooveQuantizeOptions().Reset();
    GetGrooveQuantizeOptions().resolution.Set(240);
    GetGrooveQuantizeOptions().outsideMode.Set(kGrooveOutsideNearest);
    RunUndoRedo<CCmdGrooveQuantize>(state, [](CCmdGrooveQuantize& command) {
        // 64 steps over two 4/4 measures: a swung sixteenth grid.
        auto pPattern = NewGroovePattern(960, 8, 4, 64, "swing", nullptr);
        for (int i = 0; i < 64; ++i)
            pPattern->steps[i].nInterval = i % 2 ? 140 : 100;
        command.SetPattern(std::move(pPattern));
    });
}
BENCHMARK(BM_GrooveQuantizeUndoRedo)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
