// Copy and cut of a range holding 10^5 and 10^6 notes (10 and 100 tracks of 10^4 notes), as
// whole clips and at event level, the clips alone or each linked to a partner clip after the
// range. A whole-clip copy shares each clip's event buffer, so it costs little beyond the
// clips themselves, linked or not; an event-level copy and a cut visit every selected event,
// so their time grows linearly with the events. Each cut is undone in the same iteration,
// which puts the song back for the next one.
// Paste of a clipboard clip of 10^4 notes 10 and 100 times, as linked repetitions (one shared
// buffer) and as independent copies; the resident memory the paste adds is a counter.
#include <benchmark/benchmark.h>

#include "BenchMemory.h"
#include "BenchSongs.h"
#include "commands/Copy.h"
#include "commands/CutOrDelete.h"
#include "commands/PasteEngine.h"
#include "editing/tests/UndoDataFakes.h"
#include "shell/SeqClipboard.h"

namespace {

constexpr int kNotesPerTrack = 10000;
constexpr int kSpacing = 37;

constexpr int kRangeEnd = kNotesPerTrack * kSpacing + 100;

// Gives each track's clip a partner after the range that shares its events.
void LinkEveryClip(CSeq* pSeq, int nTracks)
{
    for (int t = 0; t < nTracks; ++t) {
        CTrack* pTrack = pSeq->GetTrack(t);
        CStream* pPartner = pTrack->GetStreamArray().GetAt(0)->Duplicate(pTrack, CStream::kDupLinked, nullptr);
        pPartner->SetStart(CXTime(pPartner->GetTimeBase(), 2 * kRangeEnd));
    }
}

void SelectAllTracks(CFakeDocument& doc, int nTracks)
{
    doc.GetSelection()->SetTimeRangeTicks(0, kRangeEnd);
    for (int n = 0; n < nTracks; ++n)
        doc.GetSelection()->SelectTrack(n, TRUE);
}

void BM_Copy(benchmark::State& state)
{
    const int nTracks = static_cast<int>(state.range(0));
    CSeq* pSeq = MakeNoteSong(nTracks, nTracks * kNotesPerTrack, kSpacing);
    if (state.range(2) != 0)
        LinkEveryClip(pSeq, nTracks);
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
BENCHMARK(BM_Copy)
    ->ArgNames({"tracks", "event_level", "linked"})
    ->ArgsProduct({{10, 100}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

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

void BM_Paste(benchmark::State& state)
{
    const int nRepetitions = static_cast<int>(state.range(0));
    const bool bLinked = state.range(1) != 0;
    CSeq* pSeq = MakeNoteSong(1, kNotesPerTrack, kSpacing);
    double dGrowth = 0;
    {
        CFakeDocument doc(pSeq);
        SelectAllTracks(doc, 1);
        CCmdCopy copy;
        if (!copy.Execute(doc.GetSelection()))
            state.SkipWithError("the copy failed");
        doc.GetSelection()->Clear();
        CPasteOptions options;
        options.start = CXTime(pSeq->GetTimeBase(), kRangeEnd);
        options.interval = CXTime(pSeq->GetTimeBase(), kRangeEnd);
        options.nDestTrack = 1;
        options.nRepetitions = nRepetitions;
        options.bLinkRepetitions = bLinked;
        for (auto _ : state) {
            auto* pPaste = new CCmdPasteImp(pSeq, options);
            const double dBefore = ResidentMegabytes();
            if (!pPaste->Execute(doc.GetSelection()))
                state.SkipWithError("the paste failed");
            dGrowth = ResidentMegabytes() - dBefore;
            if (!pPaste->Undo())
                state.SkipWithError("the undo failed");
            delete pPaste;
        }
        GetSeqClipboard().Release();
    }
    CSeq::Destroy(pSeq);
    state.counters["events"] = static_cast<double>(nRepetitions) * kNotesPerTrack;
    state.counters["growth_MB"] = dGrowth;
}
BENCHMARK(BM_Paste)
    ->ArgNames({"repetitions", "linked"})
    ->ArgsProduct({{10, 100}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
