// Saving a song of 16 note tracks as a work file and loading it back, at 10^5 and 10^6
// events. The time per event should stay about flat between the two sizes; the counters give
// the file's bytes per event and the process's peak resident memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "BenchSongs.h"
#include "fileio/SongFile.h"
#include "fileio/WorkFileStatus.h"
#include "platform/base/CMemFile.h"
#include "platform/base/ProcessMemory.h"

namespace {

// The program keeps freed memory from its start; the loads here run the same way, so that
// each size is timed alike whatever ran before it.
[[maybe_unused]] const bool kKeepsFreedMemory = KeepFreedMemoryInProcess();
// Songs read and write their files through the file library, as in the program.
[[maybe_unused]] const bool kSongFilesLinked = (InstallSongFileLink(), true);

constexpr int kTracks = 16;
constexpr int kSpacing = 60;

double PeakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_SaveWorkFile(benchmark::State& state)
{
    const int nEvents = static_cast<int>(state.range(0));
    CSeq* pSeq = MakeNoteSong(kTracks, nEvents, kSpacing);
    double dBytes = 0;
    for (auto _ : state) {
        CMemFile file(1 << 20);
        if (pSeq->WriteFile(&file) != kWfOk)
            state.SkipWithError("the song did not save");
        dBytes = static_cast<double>(file.GetLength());
    }
    CSeq::Destroy(pSeq);
    state.SetItemsProcessed(state.iterations() * nEvents);
    state.counters["bytes_per_event"] = dBytes / nEvents;
    state.counters["peak_MiB"] = PeakResidentMiB();
}

void BM_LoadWorkFile(benchmark::State& state)
{
    const int nEvents = static_cast<int>(state.range(0));
    CMemFile file(1 << 20);
    CSeq* pSource = MakeNoteSong(kTracks, nEvents, kSpacing);
    const int nSaved = pSource->WriteFile(&file);
    CSeq::Destroy(pSource);
    if (nSaved != kWfOk) {
        state.SkipWithError("the song did not save");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        file.SeekToBegin();
        CSeq* pSeq = CSeq::Create();
        state.ResumeTiming();
        if (pSeq->ReadFile(&file, nullptr) != kWfOk)
            state.SkipWithError("the file did not load");
        state.PauseTiming();
        CSeq::Destroy(pSeq);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * nEvents);
    state.counters["peak_MiB"] = PeakResidentMiB();
}

} // namespace

BENCHMARK(BM_SaveWorkFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWorkFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
