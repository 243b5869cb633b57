// Loading a 16-track format-1 MIDI file into a song, and loading it and saving it back, at
// 10^5 and 10^6 events. The time per event should stay about flat between the two sizes. The
// counters give the size of the saved file against the loaded one (running status keeps them
// close) and the process's peak resident memory.
// A first load runs in a fresh process (zk_smfload), where every page the song takes is new
// (goal: within twice the time of a load that reuses the process's memory), beside midicsv
// reading the same file in a whole process of its own (goal at 10^6 events: the first load
// four times as fast as midicsv's whole process, "vs_midicsv"). The loads are timed from
// opening the file to the loaded song; midicsv runs in turn with the first loads, both on the
// benchmark's cores, and both sides give their median.
// The same 10^5 events in 1,000 tracks, loaded as the program loads them (its song subsystems
// installed, unlike the other loads here), each time after the 16-track file: goal, within twice its time
// ("x_time_of_16_tracks" beside "goal_x"), with the system calls each extra track costs; and
// the two songs closed as the program closes them, the larger's time against the smaller's.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "SmfGenerator.h"
#include "SyscallCounter.h"
#include "fileio/MidiFileReader.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/MidiFileWriter.h"
#include "model/Seq.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"
#include "platform/base/ProcessMemory.h"
#include "plugins/SongSubsystems.h"

namespace {

// The program keeps freed memory from its start and backs its heap with large pages; the loads
// here run the same way, so that each size is timed alike whatever ran before it, and a song of
// many tracks takes the memory of its small objects as it does in the program.
[[maybe_unused]] const bool kMemoryAsInTheProgram = KeepFreedMemoryInProcess() && BackHeapWithLargePages();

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

// The same events in few tracks and in many.
constexpr int kManyTrackEvents = 100000;
constexpr int kFewTracks = 16;
constexpr int kManyTracks = 1000;

// Each iteration loads the 16-track file, then the 1,000-track one; the time is the latter's.
// Beside it, "syscalls_per_extra_track": what the larger load asks of the kernel for each track
// it has beyond the 16 (the label says why where the machine cannot count them).
void BM_LoadManyTracksSmf(benchmark::State& state)
{
    InstallSongSubsystems();
    const std::vector<uint8_t> few = MakeBenchSmf(kManyTrackEvents, kFewTracks);
    const std::vector<uint8_t> many = MakeBenchSmf(kManyTrackEvents, kManyTracks);
    CSyscallCounter syscalls;
    double dFew = 0;
    double dMany = 0;
    double dExtraSyscalls = 0;
    for (auto _ : state) {
        for (const auto* pData : {&few, &many}) {
            CSeq* pSeq = CSeq::Create();
            if (syscalls.IsAvailable())
                syscalls.Start();
            const auto start = std::chrono::steady_clock::now();
            int nStatus = -1;
            ReadSmfBytes(pData->data(), pData->size(), FALSE, pSeq, &nStatus);
            const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double dCalls = syscalls.IsAvailable() ? static_cast<double>(syscalls.Stop()) : 0.0;
            if (!IsWorkFileSuccess(nStatus))
                state.SkipWithError("the file did not load");
            (pData == &few ? dFew : dMany) += dSeconds;
            dExtraSyscalls += pData == &few ? -dCalls : dCalls;
            if (pData == &many)
                state.SetIterationTime(dSeconds);
            CSeq::Destroy(pSeq);
        }
    }
    if (dFew > 0) {
        state.counters["x_time_of_16_tracks"] = dMany / dFew;
        state.counters["goal_x"] = 2.0;
    }
    if (!syscalls.IsAvailable())
        state.SetLabel("system calls not counted: " + syscalls.GetProblem());
    else if (state.iterations() > 0)
        state.counters["syscalls_per_extra_track"] =
            dExtraSyscalls / static_cast<double>(state.iterations()) / (kManyTracks - kFewTracks);
    // The other loads here time the file library alone.
    InstallSongSubsystems(false);
}

// Closing those two songs as the program closes a project ("x_time_of_16_tracks"): a close builds
// none of the automation sets the load left unbuilt, so what grows with the tracks is their own
// teardown.
void BM_CloseManyTracksSmf(benchmark::State& state)
{
    InstallSongSubsystems();
    const std::vector<uint8_t> few = MakeBenchSmf(kManyTrackEvents, kFewTracks);
    const std::vector<uint8_t> many = MakeBenchSmf(kManyTrackEvents, kManyTracks);
    double dFew = 0;
    double dMany = 0;
    for (auto _ : state) {
        for (const auto* pData : {&few, &many}) {
            CSeq* pSeq = CSeq::Create();
            int nStatus = -1;
            ReadSmfBytes(pData->data(), pData->size(), FALSE, pSeq, &nStatus);
            if (!IsWorkFileSuccess(nStatus))
                state.SkipWithError("the file did not load");
            const auto start = std::chrono::steady_clock::now();
            CAudAutomationDoc::DropDeferredParamsOf(pSeq->GetAudDocument());
            CSeq::Destroy(pSeq);
            const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            (pData == &few ? dFew : dMany) += dSeconds;
            if (pData == &many)
                state.SetIterationTime(dSeconds);
        }
    }
    if (dFew > 0)
        state.counters["x_time_of_16_tracks"] = dMany / dFew;
    InstallSongSubsystems(false);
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

// The benchmark's file of nEvents events on disk while it lives.
class CBenchSmfFile
{
public:
    explicit CBenchSmfFile(int nEvents)
        : m_path(std::filesystem::temp_directory_path() /
                 ("zk_bench_" + std::to_string(getpid()) + "_" + std::to_string(nEvents) + ".mid"))
    {
        const std::vector<uint8_t> data = MakeBenchSmf(nEvents);
        if (FILE* pFile = std::fopen(m_path.c_str(), "wb")) {
            std::fwrite(data.data(), 1, data.size(), pFile);
            std::fclose(pFile);
        }
    }
    ~CBenchSmfFile() { std::filesystem::remove(m_path); }
    CBenchSmfFile(const CBenchSmfFile&) = delete;
    CBenchSmfFile& operator=(const CBenchSmfFile&) = delete;

    std::string GetPath() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

// Runs argv to its end with its standard output in *pOutput (null: discarded); false when it
// could not start or failed.
bool RunProcess(const std::vector<std::string>& args, std::string* pOutput)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int nSpawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        if (pOutput)
            pOutput->append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int nStatus = 0;
    return nSpawned == 0 && waitpid(pid, &nStatus, 0) == pid && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
}

// The median of the values, which are not empty.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The seconds of a load of the file from opening it to the loaded song, as zk_smfload times a
// first one; negative when it failed.
double FileLoadSeconds(const std::string& strPath)
{
    CSeq* pSeq = CSeq::Create();
    const auto start = std::chrono::steady_clock::now();
    CFile file;
    int nStatus = -1;
    if (file.Open(strPath.c_str(), CFile::modeRead))
        ReadSmf(file, pSeq, &nStatus);
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CSeq::Destroy(pSeq);
    return IsWorkFileSuccess(nStatus) ? dSeconds : -1.0;
}

// The median of three loads in this process after a first one: the warm load a first load is
// held to.
double WarmLoadSeconds(const std::string& strPath)
{
    FileLoadSeconds(strPath);
    return Median({FileLoadSeconds(strPath), FileLoadSeconds(strPath), FileLoadSeconds(strPath)});
}

// The seconds of one whole process run of args; negative when it failed.
double ProcessSeconds(const std::vector<std::string>& args)
{
    const auto start = std::chrono::steady_clock::now();
    if (!RunProcess(args, nullptr))
        return -1.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration a first load in a fresh process (its time the iteration's), then midicsv's
// whole process on the same file, so that both meet the machine alike. Beside them "vs_warm",
// the first loads' median over a warm load's time, and "vs_midicsv", midicsv's median over the
// first loads' median, each with its goal.
void BM_LoadSmfFirstInProcess(benchmark::State& state)
{
    const CBenchSmfFile file(static_cast<int>(state.range(0)));
    std::vector<double> firstSeconds;
    std::vector<double> midicsvSeconds;
    for (auto _ : state) {
        std::string strOutput;
        if (!RunProcess({ZK_SMFLOAD, file.GetPath()}, &strOutput)) {
            state.SkipWithError("zk_smfload failed");
            break;
        }
        firstSeconds.push_back(std::stod(strOutput) * 1e-9);
        state.SetIterationTime(firstSeconds.back());
        if (const double dMidicsv = ProcessSeconds({"midicsv", file.GetPath(), "/dev/null"}); dMidicsv > 0.0)
            midicsvSeconds.push_back(dMidicsv);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (firstSeconds.empty())
        return;
    const double dFirst = Median(firstSeconds);
    if (const double dWarm = WarmLoadSeconds(file.GetPath()); dWarm > 0.0) {
        state.counters["vs_warm"] = dFirst / dWarm;
        state.counters["goal_vs_warm"] = 2.0;
    }
    if (midicsvSeconds.size() == firstSeconds.size()) {
        state.counters["vs_midicsv"] = Median(midicsvSeconds) / dFirst;
        state.counters["goal_vs_midicsv"] = 4.0;
    }
}

// A whole process: program start, reading the file, the load and the exit, as midicsv's below.
void TimeWholeProcess(benchmark::State& state, const std::vector<std::string>& args)
{
    for (auto _ : state) {
        const double dSeconds = ProcessSeconds(args);
        if (dSeconds < 0.0) {
            state.SkipWithError((args[0] + " failed").c_str());
            break;
        }
        state.SetIterationTime(dSeconds);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadSmfProcess(benchmark::State& state)
{
    const CBenchSmfFile file(static_cast<int>(state.range(0)));
    TimeWholeProcess(state, {ZK_SMFLOAD, file.GetPath()});
}

void BM_MidicsvProcess(benchmark::State& state)
{
    const CBenchSmfFile file(static_cast<int>(state.range(0)));
    TimeWholeProcess(state, {"midicsv", file.GetPath(), "/dev/null"});
}

} // namespace

BENCHMARK(BM_LoadSmfFirstInProcess)->Arg(100000)->Arg(1000000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSmfProcess)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidicsvProcess)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSmf)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadManyTracksSmf)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseManyTracksSmf)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndSaveSmf)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
