// An edit of a 10^6-event song (10 tracks of 10^5 notes) through the undo data: run, undo and
// redo of a command that raises every note of the selected tracks by one key. The undo data
// copies only the touched tracks, and their streams share their events with the originals
// until the command changes them, so time and memory grow with the touched tracks' events and
// not with the song's. "resident_mb" is the growth of the resident memory while one executed
// command is kept.
#include <benchmark/benchmark.h>

#include "BenchMemory.h"
#include "editing/Command.h"
#include "editing/tests/UndoDataFakes.h"
#include "model/RawEventInsert.h"

namespace {

constexpr int kTracks = 10;
constexpr int kEventsPerTrack = 100000;

CSeq* MakeSong()
{
    CSeq* pSeq = CSeq::Create();
    CRawEventInsertScope raw;
    for (int n = 0; n < kTracks; ++n) {
        CStream* pStream = CStream::Create(CTrack::Create(pSeq, n), kEventsPerTrack, TRUE);
        for (int i = 0; i < kEventsPerTrack; ++i) {
            CEvent note;
            note.SetKind(CEvent::Note, i * 10);
            note.SetKey(60);
            pStream->InsertEvent(i, note);
        }
        pStream->SetLength(CXTime(pSeq->GetTimeServer(), kEventsPerTrack * 10));
    }
    return pSeq;
}

void BM_RunUndoRedo(benchmark::State& state)
{
    CSeq* pSeq = MakeSong();
    double dGrowth = 0;
    {
        CFakeDocument doc(pSeq);
        doc.GetSelection()->SetTimeRangeTicks(0, kEventsPerTrack * 10);
        for (int n = 0; n < state.range(0); ++n)
            doc.GetSelection()->SelectTrack(n, TRUE);
        for (auto _ : state) {
            const double dBefore = ResidentMegabytes();
            auto* pCommand = new CCmdRaiseNotes;
            if (!pCommand->Execute(doc.GetSelection()) || !pCommand->Undo() || !pCommand->Redo())
                state.SkipWithError("the edit failed");
            dGrowth = ResidentMegabytes() - dBefore;
            delete pCommand;
        }
    }
    CSeq::Destroy(pSeq);
    state.counters["touched_events"] = static_cast<double>(state.range(0)) * kEventsPerTrack;
    state.counters["resident_mb"] = dGrowth;
}
BENCHMARK(BM_RunUndoRedo)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
