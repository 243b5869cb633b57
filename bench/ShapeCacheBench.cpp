// Building an envelope's cached drawing items from its nodes: the work grows with the node
// count alone (a rebuild of 10^5 nodes should take about ten times one of 10^4).
#include <benchmark/benchmark.h>

#include "model/Event.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "trackview/ShapeCache.h"

namespace {

// An envelope of nNodes alternating linear segments and jumps, 480 ticks apart.
CStream* MakeEnvelope(CTrack* pTrack, int nNodes)
{
    CStream* pStream = CStream::Create(pTrack, nNodes, TRUE);
    for (int i = 0; i < nNodes; ++i) {
        CShapeEvent node(pStream->GetTimeBase());
        node.m_start = CXTime(pStream->GetTimeBase(), i * 480);
        node.m_duration = CXTime(pStream->GetTimeBase(), i % 2 ? 0 : 240);
        node.m_dStartValue = (i % 7) / 7.0;
        node.m_dEndValue = (i % 5) / 5.0;
        node.m_nShape = i % 2 ? kShapeJump : kShapeLinear;
        CEvent event;
        event.InitShape(&node);
        // Appended as a loaded envelope is: a user's insert merges each node with its
        // neighbours, which is not what is measured here.
        pStream->AppendEvent(event);
    }
    return pStream;
}

void BM_ShapeRebuild(benchmark::State& state)
{
    CSeq* pSeq = CSeq::Create();
    CTrack* pTrack = CTrack::Create(pSeq, 1);
    CStream* pStream = MakeEnvelope(pTrack, static_cast<int>(state.range(0)));
    CShapeCache shape;
    for (auto _ : state) {
        shape.MarkStale();
        benchmark::DoNotOptimize(shape.BuildItems(pStream));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    CSeq::Destroy(pSeq);
}
BENCHMARK(BM_ShapeRebuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}   // namespace
