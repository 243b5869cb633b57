// Loading and saving songs as the program does, through files on disk: the same song (the
// 16-track MIDI file of SmfGenerator.h, loaded once) as a work file and as MIDI files of format
// 0 and 1, at 10^4, 10^5 and 10^6 events. A load reads the file into an empty song; a save
// writes the whole file beside the target and puts it in place (with its flush to disk). The
// time per event should stay about flat from one size to the next, a work file should take
// about as long as a MIDI file, and format 0 about as long as format 1 (a format-0 save prints
// its time over format 1's at the same size, "x_time_of_smf1", beside "goal_x" 1.25).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "SmfGenerator.h"
#include "fileio/MidiFileReader.h"
#include "fileio/SongFile.h"
#include "fileio/WorkFileStatus.h"
#include "model/Seq.h"
#include "platform/base/ProcessMemory.h"
#include "shell/ProjectFileNames.h"
#include "shell/SongFileIo.h"

namespace {

// The program keeps freed memory from its start; the loads here run the same way.
[[maybe_unused]] const bool kKeepsFreedMemory = KeepFreedMemoryInProcess();
// Songs read and write their files through the file library, as in the program.
[[maybe_unused]] const bool kSongFilesLinked = (InstallSongFileLink(), true);

// range(0) of the benchmarks: the file kind; format 1 before format 0, its yardstick.
constexpr int kKinds[] = {kSaveFormatWork, kFileKindSmf1, kFileKindSmf0};

const char* KindName(int nKind)
{
    return nKind == kSaveFormatWork ? "work" : nKind == kFileKindSmf0 ? "smf0" : "smf1";
}

// A folder of this run's files, removed when the benchmarks end.
class CBenchFolder
{
public:
    CBenchFolder()
        : m_path(std::filesystem::temp_directory_path() / ("tonvale-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~CBenchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    std::string File(int nKind, int nEvents) const
    {
        return (m_path / (std::string(KindName(nKind)) + "-" + std::to_string(nEvents) + ".song")).string();
    }

private:
    std::filesystem::path m_path;
};

CBenchFolder& Folder()
{
    static CBenchFolder folder;
    return folder;
}

// The song of nEvents events, written once in every kind; answers the path of one kind.
std::string SongFile(int nKind, int nEvents)
{
    static std::map<int, bool> made;
    if (!made[nEvents]) {
        const std::vector<uint8_t> smf = MakeBenchSmf(nEvents);
        std::ofstream(Folder().File(kFileKindSmf1, nEvents), std::ios::binary)
            .write(reinterpret_cast<const char*>(smf.data()), static_cast<std::streamsize>(smf.size()));
        CSeq* pSeq = CSeq::Create();
        if (IsWorkFileSuccess(ReadSongFile(pSeq, Folder().File(kFileKindSmf1, nEvents).c_str()))) {
            WriteSongFile(pSeq, Folder().File(kSaveFormatWork, nEvents).c_str(), kSaveFormatWork);
            WriteSongFile(pSeq, Folder().File(kFileKindSmf0, nEvents).c_str(), kFileKindSmf0);
        }
        CSeq::Destroy(pSeq);
        made[nEvents] = true;
    }
    return Folder().File(nKind, nEvents);
}

// args: file kind, events.
void BM_LoadSongFile(benchmark::State& state)
{
    const int nKind = static_cast<int>(state.range(0));
    const int nEvents = static_cast<int>(state.range(1));
    const std::string path = SongFile(nKind, nEvents);
    state.SetLabel(KindName(nKind));
    for (auto _ : state) {
        // The document makes its empty song before any file is read.
        state.PauseTiming();
        CSeq* pSeq = CSeq::Create();
        state.ResumeTiming();
        if (!IsWorkFileSuccess(ReadSongFile(pSeq, path.c_str())))
            state.SkipWithError("the file did not load");
        state.PauseTiming();
        CSeq::Destroy(pSeq);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * nEvents);
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

// args: file kind, events. The song saved is the one loaded from that kind's file.
void BM_SaveSongFile(benchmark::State& state)
{
    const int nKind = static_cast<int>(state.range(0));
    const int nEvents = static_cast<int>(state.range(1));
    state.SetLabel(KindName(nKind));
    CSeq* pSeq = CSeq::Create();
    if (!IsWorkFileSuccess(ReadSongFile(pSeq, SongFile(nKind, nEvents).c_str()))) {
        state.SkipWithError("the file did not load");
        CSeq::Destroy(pSeq);
        return;
    }
    const std::string target = Folder().File(nKind, nEvents) + ".saved";
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!IsWorkFileSuccess(WriteSongFile(pSeq, target.c_str(), nKind)))
            state.SkipWithError("the song did not save");
    }
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                            static_cast<double>(state.iterations());
    static std::map<int, double> s_smf1Seconds;
    if (nKind == kFileKindSmf1)
        s_smf1Seconds[nEvents] = dSeconds;
    else if (nKind == kFileKindSmf0 && s_smf1Seconds.count(nEvents)) {
        state.counters["x_time_of_smf1"] = dSeconds / s_smf1Seconds[nEvents];
        state.counters["goal_x"] = 1.25;
    }
    CSeq::Destroy(pSeq);
    state.SetItemsProcessed(state.iterations() * nEvents);
}

void SongFileArgs(benchmark::internal::Benchmark* pBench)
{
    for (int nKind : kKinds) {
        for (int nEvents : {10000, 100000, 1000000})
            pBench->Args({nKind, nEvents});
    }
}

} // namespace

BENCHMARK(BM_LoadSongFile)->Apply(SongFileArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSongFile)->Apply(SongFileArgs)->Unit(benchmark::kMillisecond);
