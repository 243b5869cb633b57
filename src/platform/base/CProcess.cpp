/*
 * Runs one child process per object and reports its end in Win32 terms. Start clears the previous
 * run and spawns the program. The other methods learn of its end through Reap, which stores the
 * exit code once so that later calls answer from m_bEnded and m_dwExitCode. The destructor passes
 * a program that is still running to a detached thread.
 */
#include "platform/base/CProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace {

DWORD Win32ErrorOf(int nErrno)
{
    switch (nErrno) {
    case ENOENT:
    case ENOTDIR: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOMEM:
    case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_BAD_PATHNAME;
    case ENOEXEC: return ERROR_INVALID_DATA;
    default: return ERROR_INVALID_PARAMETER;
    }
}

} // namespace

CProcess::~CProcess()
{
    if (m_pid > 0 && !Reap(false)) {
        // The thread outlives this object, so it captures a copy of the id and not this. Its
        // waitpid keeps the ended child from staying a zombie.
        const pid_t pid = m_pid;
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    if (m_pidfd >= 0)
        ::close(m_pidfd);
}

BOOL CProcess::Start(LPCTSTR lpszProgram, const std::vector<std::string>& args, LPCTSTR lpszWorkingDir)
{
    // Reap also collects an earlier program that ended without a Wait, so the object can be reused
    // directly.
    if (m_pid > 0 && !Reap(false)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (m_pidfd >= 0)
        ::close(m_pidfd);
    // Cleared before spawning, so after a failed start Wait and GetExitCode return FALSE and do
    // not report the previous run.
    m_pid = 0;
    m_pidfd = -1;
    m_bEnded = false;
    m_dwExitCode = 0;

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(lpszProgram));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (lpszWorkingDir && *lpszWorkingDir)
        posix_spawn_file_actions_addchdir_np(&actions, lpszWorkingDir);
    // The program starts with no blocked and no ignored signals, whatever this thread has set.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attr, &signals);
    sigfillset(&signals);
    // The actions of SIGKILL and SIGSTOP cannot be changed, so they stay out of the set.
    sigdelset(&signals, SIGKILL);
    sigdelset(&signals, SIGSTOP);
    posix_spawnattr_setsigdefault(&attr, &signals);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int result = ::posix_spawnp(&pid, lpszProgram, &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (result != 0) {
        SetLastError(Win32ErrorOf(result));
        return FALSE;
    }
    m_pid = pid;
    // Called directly: the C library's own declaration lacks C++ linkage here.
    m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    return TRUE;
}

// Needs m_pid > 0, which callers check first: waitpid reads 0 or a negative id as a process group.
bool CProcess::Reap(bool bBlock)
{
    if (m_bEnded)
        return true;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(m_pid, &status, bBlock ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0)
        return false;
    // Set on a waitpid error too; otherwise the loop in Wait would go on until its time-out.
    m_bEnded = true;
    if (result < 0)
        m_dwExitCode = static_cast<DWORD>(-1);      // collected elsewhere; the code is lost
    else if (WIFSIGNALED(status))
        m_dwExitCode = 128 + static_cast<DWORD>(WTERMSIG(status));
    else
        m_dwExitCode = static_cast<DWORD>(WEXITSTATUS(status));
    return true;
}

BOOL CProcess::Wait(DWORD dwMilliseconds)
{
    if (m_pid <= 0)
        return FALSE;
    if (dwMilliseconds == INFINITE)
        return Reap(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
    auto pause = std::chrono::milliseconds(1);
    // The state is checked before the clock, so Wait(0) is a single non-blocking look.
    while (!Reap(false)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return FALSE;
        // poll takes an int, so long waits run in slices of at most 1,000,000 ms; Reap decides
        // after each.
        if (m_pidfd >= 0) {
            pollfd fd{m_pidfd, POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 1000 * 1000)));
        } else {
            // Without a process descriptor, look again after a short, growing pause.
            std::this_thread::sleep_for(std::min(pause, left));
            pause = std::min(pause * 2, std::chrono::milliseconds(50));
        }
    }
    return TRUE;
}

BOOL CProcess::IsRunning()
{
    return m_pid > 0 && !Reap(false);
}

BOOL CProcess::GetExitCode(DWORD& dwExitCode)
{
    if (m_pid <= 0 || !Reap(false))
        return FALSE;
    dwExitCode = m_dwExitCode;
    return TRUE;
}

BOOL CProcess::Kill()
{
    // Returns once the signal is sent. GetExitCode may still fail right afterwards, so call Wait
    // first.
    if (!IsRunning())
        return FALSE;
    // The program has not been collected yet, so its id cannot belong to anyone else.
    return ::kill(m_pid, SIGKILL) == 0;
}
