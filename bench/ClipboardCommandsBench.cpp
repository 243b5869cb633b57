// Copy and cut of a range holding 10^5 and 10^6 notes (10 and 100 tracks of 10^4 notes), as
// whole clips and at event level. A whole-clip copy shares each clip's event buffer, so it
// costs little beyond the clips themselves; an event-level copy and a cut visit every
// selected event, so their time grows linearly with the events. Each cut is undone in the
// same iteration, which puts the song back for the next one.
#include <benchmark/benchmark.h>

#include "BenchSongs.h"
#include "commands/Copy.h"
#include "commands/CutOrDelete.h"
#include "editing/tests/UndoDataFakes.h"
#include "shell/SeqClipboard.h"

namespace {

constexpr int kNotesPerTrack = 10000;
constexpr int kSpacing = 37;

void SelectAllTracks(CFakeDocument& doc, int nTracks)
{
    doc.GetSelection()->SetTimeRangeTicks(0, kNotesPerTrack * kSpacing + 100);
    for (int n = 0; n < nTracks; ++n)
        doc.GetSelection()->SelectTrack(n, TRUE);
}

void BM_Copy(benchmark::State& state)
{
    const int nTracks = static_cast<int>(state.range(0));
    CSeq* pSeq = MakeNoteSong(nTracks, nTracks * kNotesPerTrack, kSpacing);
    {
        CFakeDocument doc(pSeq);
        SelectAllTracks(doc, nTracks);
        for (auto _ : state) {
            CCmdCopy command;
            command.SetEventLevel(state.range(1) != 0);
            if (!command.Execute(doc.GetSelection()))
                state.SkipWithError("the copy failed");
            GetSeqClipboard().Release();
        }
    }
    CSeq::Destroy(pSeq);
    state.counters["events"] = static_cast<double>(nTracks) * kNotesPerTrack;
}
BENCHMARK(BM_Copy)->ArgNames({"tracks", "event_level"})->ArgsProduct({{10, 100}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_CutUndo(benchmark::State& state)
{
    const int nTracks = static_cast<int>(state.range(0));
    CSeq* pSeq = MakeNoteSong(nTracks, nTracks * kNotesPerTrack, kSpacing);
    {
        CFakeDocument doc(pSeq);
        SelectAllTracks(doc, nTracks);
        CCmdCutOrDeleteProps options;
        options.tempoChanges.Set(FALSE);
        options.meterKeyChanges.Set(FALSE);
        options.markers.Set(FALSE);
        for (auto _ : state) {
            auto* pCut = new CCmdCut;
            pCut->SetOptions(options);
            pCut->SetEventLevel(state.range(1) != 0);
            if (!pCut->Execute(doc.GetSelection()) || !pCut->Undo())
                state.SkipWithError("the cut failed");
            delete pCut;
            GetSeqClipboard().Release();
        }
    }
    CSeq::Destroy(pSeq);
    state.counters["events"] = static_cast<double>(nTracks) * kNotesPerTrack;
}
BENCHMARK(BM_CutUndo)->ArgNames({"tracks", "event_level"})->ArgsProduct({{10, 100}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
