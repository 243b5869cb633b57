// Loading a 16-track format-1 MIDI file into a song, and loading it and saving it back, at
// 10^5 and 10^6 events. The time per event should stay about flat between the two sizes. The
// counters give the size of the saved file against the loaded one (running status keeps them
// close) and the process's peak resident memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "SmfGenerator.h"
#include "fileio/MidiFileReader.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/MidiFileWriter.h"
#include "model/Seq.h"
#include "platform/base/CMemFile.h"
#include "platform/base/ProcessMemory.h"

namespace {

// The program keeps freed memory from its start; the loads here run the same way, so that
// each size is timed alike whatever ran before it.
[[maybe_unused]] const bool kKeepsFreedMemory = KeepFreedMemoryInProcess();

double PeakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The empty song is made outside the timing: the document makes it before any file is read.
CSeq* Load(const std::vector<uint8_t>& data, benchmark::State& state)
{
    state.PauseTiming();
    CSeq* pSeq = CSeq::Create();
    state.ResumeTiming();
    int nStatus = -1;
    ReadSmfBytes(data.data(), data.size(), FALSE, pSeq, &nStatus);
    if (!IsWorkFileSuccess(nStatus))
        state.SkipWithError("the file did not load");
    return pSeq;
}

void BM_LoadSmf(benchmark::State& state)
{
    const std::vector<uint8_t> data = MakeBenchSmf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CSeq* pSeq = Load(data, state);
        state.PauseTiming();
        CSeq::Destroy(pSeq);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_MiB"] = PeakResidentMiB();
}

void BM_LoadAndSaveSmf(benchmark::State& state)
{
    const std::vector<uint8_t> data = MakeBenchSmf(static_cast<int>(state.range(0)));
    double dSavedSize = 0;
    for (auto _ : state) {
        CSeq* pSeq = Load(data, state);
        CMemFile file(1 << 20);
        int nStatus = -1;
        WriteSmf1(file, pSeq, &nStatus);
        dSavedSize = static_cast<double>(file.GetLength());
        state.PauseTiming();
        CSeq::Destroy(pSeq);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["saved_vs_loaded"] = dSavedSize / static_cast<double>(data.size());
    state.counters["peak_MiB"] = PeakResidentMiB();
}

} // namespace

BENCHMARK(BM_LoadSmf)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndSaveSmf)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
