// From process start to the first idle moment with a song: the program itself (the executable
// main() builds) is started on a MIDI file of 10^4 events, as a user starts it, and the time runs
// until it logs that start-up is done (TONVALE_LOG). The process is then ended; each run starts
// it again, with the settings of the runs before (no quick start, no tip), as a user's second
// and later starts find them. Under the offscreen platform where there is no display.
// ZK_BENCH_PROGRAM names another build's program to time the same way (a before and after).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SmfGenerator.h"

#include "foundation/RegKey.h"

extern char** environ;

namespace {

constexpr const char* kReadyLine = "start-up done";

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

// Starts the program on the song and returns the seconds until its ready line, or a negative
// number when it ended or never said it. The process is ended either way.
double TimeStartToIdle(const std::string& strSong)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const char* pszOther = std::getenv("ZK_BENCH_PROGRAM");
    std::string strProgram = pszOther && *pszOther ? pszOther : ZK_TONVALE;
    std::vector<char*> argv{strProgram.data(), const_cast<char*>(strSong.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int nSpawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    double dSeconds = -1;
    if (nSpawned == 0) {
        std::string strLog;
        char buffer[4096];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
            strLog.append(buffer, static_cast<std::size_t>(n));
            if (strLog.find(kReadyLine) != std::string::npos) {
                dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                break;
            }
        }
        kill(pid, SIGKILL);
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
    }
    close(fds[0]);
    return dSeconds;
}

void BM_StartToFirstIdle(benchmark::State& state)
{
    const CStartupFolder folder;
    // A first start writes the settings a later one reads; it is not counted.
    TimeStartToIdle(folder.GetSong());
    for (auto _ : state) {
        const double dSeconds = TimeStartToIdle(folder.GetSong());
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
