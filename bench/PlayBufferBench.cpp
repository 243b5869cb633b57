// Rendering a whole song through the play buffers as fast as the engine can: each window is
// fed from the streams into the per-track queues and written into a buffer, and the buffer is
// handed back at once as if the driver had played it. Reports play entries written per second;
// the cost should grow with the events, not with the events times the tracks.
#include <benchmark/benchmark.h>

#include "BenchPortMap.h"
#include "BenchSongs.h"

#include "engine/PlayBuffer.h"
#include "engine/PlayLinks.h"
#include "engine/TrackQueues.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/SeqShared.h"

namespace {

CSeq* MakeSong(int nTracks, int nEvents)
{
    return MakeNoteSong(nTracks, nEvents, 96);
}

// args: tracks, events in all.
void BM_RenderSong(benchmark::State& state)
{
    CSeqCoreOptions options;
    options.bSteppedClock = true;
    options.pszAlsaSequencer = nullptr;
    options.bSynth = false;
    CSeqCore core(options);
    HANDLE hPump = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE hInput = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    core.Open(nullptr, hPump, hInput);
    DWORD hOut = 0;
    core.OpenOutput(&hOut, 0);
    COnePortMap ports(hOut);
    SetPlayPortMap(&ports);
    CSeq* pSeq = MakeSong(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    pSeq->GetSyncSettingsRecord().aField[0] = 0;
    const int nEnd = pSeq->GetEndTicks(FALSE);
    CTrackQueues queues(&core);
    CPlayRenderer renderer(queues, &core);
    renderer.SetPlaySequence(pSeq);
    CPlayBuffers buffers(renderer);
    buffers.Map(&core);
    auto* pTiming = static_cast<TimingBlock*>(core.MapHandle(core.GetTimingBlock(), sizeof(TimingBlock), 0));
    long long nEntries = 0;

    for (auto _ : state) {
        buffers.StartBuffers(0);
        nEntries += buffers.GetBuffer(0)->header.wCount;

        for (;;) {
            // While the driver plays one buffer the engine fills the other; then the driver is
            // done with the first at once and moves on.
            const WORD wPlaying = SharedLoad<WORD>(pTiming, kPlayingOffset);
            buffers.Service();
            const PlayBuffer* pFilled = buffers.GetBuffer(wPlaying == 1 ? 1 : 0);
            nEntries += pFilled->header.wCount;
            if (pFilled->header.nEndTick > nEnd)
                break;
            SharedStore<WORD>(buffers.GetBuffer(wPlaying == 1 ? 0 : 1), kReadyOffset, 0);
            SharedStore<WORD>(pTiming, kPlayingOffset, wPlaying == 1 ? 2 : 1);
        }
    }
    state.SetItemsProcessed(nEntries);
    SetPlayPortMap(nullptr);
    CSeq::Destroy(pSeq);
    core.Close();
    CloseHandle(hPump);
    CloseHandle(hInput);
}
BENCHMARK(BM_RenderSong)->Args({100, 1000000})->Args({10, 100000})->Args({100, 100000})->Unit(benchmark::kMillisecond);

} // namespace
