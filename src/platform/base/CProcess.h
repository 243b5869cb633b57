#pragma once
// Starts another program and waits for it: the stand-in for starting external tools and
// encoders. The program gets its arguments exactly as given, one by one, without a shell in
// between, so spaces, quotes and shell characters reach it unchanged. It inherits the
// environment and the standard streams, and no other open file.
// Thread: one thread at a time. Destroying the object while the program runs leaves it running
// (as closing a process handle does) and collects its exit in the background.
#include <string>
#include <vector>

#include "platform/base/Types.h"

class CProcess
{
public:
    CProcess() = default;
    ~CProcess();
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    // Starts lpszProgram (looked up in PATH when it holds no '/') with args as its arguments
    // after its own name, in lpszWorkingDir when given. Returns FALSE and sets the last error
    // (ERROR_FILE_NOT_FOUND for a missing program or folder, ERROR_ACCESS_DENIED, ...) when it
    // cannot start, and ERROR_ALREADY_EXISTS while an earlier program of this object runs.
    BOOL Start(LPCTSTR lpszProgram, const std::vector<std::string>& args, LPCTSTR lpszWorkingDir = nullptr);
    // TRUE when the program has ended, waiting up to dwMilliseconds (INFINITE: until it ends).
    // FALSE on time-out or when nothing was started.
    BOOL Wait(DWORD dwMilliseconds = INFINITE);
    BOOL IsRunning();
    // The exit code once the program has ended; a program ended by a signal reports 128 plus
    // the signal's number (137 after Kill). FALSE, leaving dwExitCode unchanged, while it runs
    // or when nothing was started.
    BOOL GetExitCode(DWORD& dwExitCode);
    // Ends the program at once. FALSE when it is not running.
    BOOL Kill();

private:
    // Collects the exit without blocking, or blocking when bBlock; TRUE once it has ended.
    bool Reap(bool bBlock);

    int m_pid = 0;              // 0: nothing started
    int m_pidfd = -1;           // readable when the program ends; -1 where the system has none
    bool m_bEnded = false;
    DWORD m_dwExitCode = 0;
};
