// Quantize of 10^5 and 10^6 selected notes (1 and 10 tracks of 10^5 notes each, most of them
// off the sixteenth grid), then undo and redo. The command visits only the selected events and
// the undo data copies only the touched tracks, so time and memory grow linearly with the
// touched notes. "resident_mb" is the growth of the resident memory while one executed
// command is kept.
#include <benchmark/benchmark.h>

#include "BenchMemory.h"
#include "BenchSongs.h"
#include "commands/Quantize.h"
#include "editing/tests/UndoDataFakes.h"

namespace {

constexpr int kTracks = 10;
constexpr int kNotesPerTrack = 100000;
constexpr int kSpacing = 37;   // ticks between a track's notes: most lie off the grid

void BM_QuantizeUndoRedo(benchmark::State& state)
{
    CSeq* pSeq = MakeNoteSong(kTracks, kTracks * kNotesPerTrack, kSpacing);
    GetQuantizeOptions().Reset();
    GetQuantizeOptions().resolution.Set(240);
    double dGrowth = 0;
    {
        CFakeDocument doc(pSeq);
        doc.GetSelection()->SetTimeRangeTicks(0, kNotesPerTrack * kSpacing + 100);
        for (int n = 0; n < state.range(0); ++n)
            doc.GetSelection()->SelectTrack(n, TRUE);
        for (auto _ : state) {
            const double dBefore = ResidentMegabytes();
            auto* pCommand = new CCmdQuantize;
            if (!pCommand->Execute(doc.GetSelection()) || !pCommand->Undo() || !pCommand->Redo())
                state.SkipWithError("the quantize failed");
            dGrowth = ResidentMegabytes() - dBefore;
            delete pCommand;
        }
    }
    CSeq::Destroy(pSeq);
    state.counters["touched_notes"] = static_cast<double>(state.range(0)) * kNotesPerTrack;
    state.counters["resident_mb"] = dGrowth;
}
BENCHMARK(BM_QuantizeUndoRedo)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
