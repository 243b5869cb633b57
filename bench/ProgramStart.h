#pragma once
// Timing the program itself (the executable main() builds) from its start to its first idle
// moment, which it logs when TONVALE_LOG is set: what a user waits for when starting it on a file.
// ZK_BENCH_PROGRAM names another build's program to time the same way (a before and after).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/RegKey.h"

extern char** environ;

// A configuration folder of the benchmark's own, for the program it starts (and for its own
// settings), removed with it: the program logs its start (TONVALE_LOG), runs off screen where
// there is no display, and starts as a returning user's does, without the quick-start window or
// the tip of the day.
class CProgramStartFolder
{
public:
    explicit CProgramStartFolder(const std::string& strName)
        : m_folder(std::filesystem::temp_directory_path() / (strName + "_" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_folder);
        setenv("TONVALE_CONFIG_DIR", m_folder.c_str(), 1);
        setenv("TONVALE_LOG", "1", 1);
        if (!std::getenv("DISPLAY"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        CRegKey("Tip", TRUE).SetInt("StartUp", 0);
        CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
    }
    ~CProgramStartFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    CProgramStartFolder(const CProgramStartFolder&) = delete;
    CProgramStartFolder& operator=(const CProgramStartFolder&) = delete;

    std::string Path(const std::string& strName) const { return (m_folder / strName).string(); }

private:
    std::filesystem::path m_folder;
};

// Starts the program on strFile and returns the seconds until its ready line, or a negative
// number when it ended or never said it. The process is ended either way. A
// CProgramStartFolder sets the environment the program runs in.
inline double TimeProgramStartToIdle(const std::string& strFile)
{
    constexpr const char* kReadyLine = "start-up done";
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
    std::vector<char*> argv{strProgram.data(), const_cast<char*>(strFile.c_str()), nullptr};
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
