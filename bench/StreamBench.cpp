// Editing a stream of growing size. An insertion finds its place by binary search and then
// moves every later event up by one slot, so one insertion is linear in the stream's size and
// 10^4 insertions into a stream of N events cost about 10^4 x N / 2 moved records; anything
// steeper is a fault. Pasting the same events in one call appends them and sorts once. Sorting
// is timed on N events in random order.
#include <benchmark/benchmark.h>

#include <random>

#include "model/RawEventInsert.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

constexpr int kInsertions = 10000;

CEvent NoteAt(int nTick)
{
    CEvent event;
    event.SetKind(CEvent::Note, nTick);
    return event;
}

// A stream of nEvents notes, one every 10 ticks, loaded the way file readers load: appended
// as given.
CStream* MakeStream(CTrack* pTrack, int nEvents)
{
    CStream* pStream = CStream::Create(pTrack, nEvents, TRUE);
    CRawEventInsertScope raw;
    for (int i = 0; i < nEvents; ++i)
        pStream->InsertEvent(i, NoteAt(i * 10));
    return pStream;
}

// 10^4 notes at random song times, each inserted after the events already at its tick.
void BM_InsertIntoStream(benchmark::State& state)
{
    const int nEvents = static_cast<int>(state.range(0));
    CSeq* pSeq = CSeq::Create();
    CTrack* pTrack = CTrack::Create(pSeq, 1);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> tickOf(0, nEvents * 10);
    for (auto _ : state) {
        state.PauseTiming();
        CStream* pStream = MakeStream(pTrack, nEvents);
        state.ResumeTiming();
        for (int i = 0; i < kInsertions; ++i) {
            const CEvent note = NoteAt(tickOf(random));
            pStream->InsertEventAt(pStream->FindEventAfterTick(note.GetTickTime()), note);
        }
        state.PauseTiming();
        CStream::Delete(pStream);
        state.ResumeTiming();
    }
    CSeq::Destroy(pSeq);
    state.SetItemsProcessed(state.iterations() * kInsertions);
}
BENCHMARK(BM_InsertIntoStream)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same 10^4 notes pasted in one call: appended, then one stable sort, so the cost grows
// with N log N rather than 10^4 x N.
void BM_PasteIntoStream(benchmark::State& state)
{
    const int nEvents = static_cast<int>(state.range(0));
    CSeq* pSeq = CSeq::Create();
    CTrack* pTrack = CTrack::Create(pSeq, 1);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> tickOf(0, nEvents * 10);
    CStream* pSource = CStream::Create(pTrack, kInsertions, FALSE);
    for (int i = 0; i < kInsertions; ++i) {
        const CEvent note = NoteAt(tickOf(random));
        pSource->InsertEventAt(pSource->FindEventAfterTick(note.GetTickTime()), note);
    }
    for (auto _ : state) {
        state.PauseTiming();
        CStream* pStream = MakeStream(pTrack, nEvents);
        state.ResumeTiming();
        if (!pStream->PasteEvents(pSource, kInsertions, TRUE, nullptr))
            state.SkipWithError("the paste failed");
        state.PauseTiming();
        CStream::Delete(pStream);
        state.ResumeTiming();
    }
    CStream::Delete(pSource);
    CSeq::Destroy(pSeq);
    state.SetItemsProcessed(state.iterations() * kInsertions);
}
BENCHMARK(BM_PasteIntoStream)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SortStream(benchmark::State& state)
{
    const int nEvents = static_cast<int>(state.range(0));
    CSeq* pSeq = CSeq::Create();
    CTrack* pTrack = CTrack::Create(pSeq, 1);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> tickOf(0, nEvents);
    for (auto _ : state) {
        state.PauseTiming();
        CStream* pStream = CStream::Create(pTrack, nEvents, TRUE);
        {
            CRawEventInsertScope raw;
            for (int i = 0; i < nEvents; ++i)
                pStream->InsertEvent(i, NoteAt(tickOf(random)));
        }
        state.ResumeTiming();
        pStream->SortEvents();
        state.PauseTiming();
        CStream::Delete(pStream);
        state.ResumeTiming();
    }
    CSeq::Destroy(pSeq);
    state.SetItemsProcessed(state.iterations() * nEvents);
}
BENCHMARK(BM_SortStream)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
