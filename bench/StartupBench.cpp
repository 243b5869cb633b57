// From process start to the first idle moment with a song: the program itself (the executable
// main() builds) is started on a MIDI file of 10^4 events, as a user starts it, and the time runs
// until it logs that start-up is done (TONVALE_LOG). The process is then ended; each run starts
// it again, with the settings of the runs before (no quick start, no tip), as a user's second
// and later starts find them. Under the offscreen platform where there is no display.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramStart.h"
#include "SmfGenerator.h"

#include "foundation/RegKey.h"

namespace {

// A configuration folder and a song of the benchmark's own, gone with it.
class CStartupFolder
{
public:
    CStartupFolder()
        : m_folder(std::filesystem::temp_directory_path() / ("zk_bench_startup_" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_folder);
        setenv("TONVALE_CONFIG_DIR", m_folder.c_str(), 1);
        setenv("TONVALE_LOG", "1", 1);
        if (!std::getenv("DISPLAY"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The start a returning user sees: no quick-start window, no tip of the day.
        CRegKey("Tip", TRUE).SetInt("StartUp", 0);
        CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
        const std::vector<uint8_t> song = MakeBenchSmf(10000);
        if (FILE* pFile = std::fopen(GetSong().c_str(), "wb")) {
            std::fwrite(song.data(), 1, song.size(), pFile);
            std::fclose(pFile);
        }
    }
    ~CStartupFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    CStartupFolder(const CStartupFolder&) = delete;
    CStartupFolder& operator=(const CStartupFolder&) = delete;

    std::string GetSong() const { return (m_folder / "Song.mid").string(); }

private:
    std::filesystem::path m_folder;
};

void BM_StartToFirstIdle(benchmark::State& state)
{
    const CStartupFolder folder;
    // A first start writes the settings a later one reads; it is not counted.
    TimeProgramStartToIdle(folder.GetSong());
    for (auto _ : state) {
        const double dSeconds = TimeProgramStartToIdle(folder.GetSong());
        if (dSeconds < 0) {
            state.SkipWithError("the program did not reach its first idle moment");
            break;
        }
        state.SetIterationTime(dSeconds);
    }
}

} // namespace

BENCHMARK(BM_StartToFirstIdle)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
