#pragma once
// Threads the Win32 way: created running or suspended, given a priority, waited for through
// their handle (signalled when the function has returned), with an exit code. Priorities are
// best effort: the seven levels map to nice values of the normal policy, time critical to the
// FIFO real-time policy; when the system refuses, the thread keeps what it was allowed and
// the call still succeeds (GetThreadPriority answers the level asked for).
// Thread: every function may be called from any thread.
#include <cstddef>

#include "platform/base/Types.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID lpParameter);

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STILL_ACTIVE = 259;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// The thread starts at normal priority whatever its creator runs at. dwStackSize only ever
// enlarges the default stack (Win32 treats it as the committed part of a larger reserve).
// lpThreadId, when given, receives the id GetCurrentThreadId answers inside the thread.
HANDLE CreateThread(LPVOID lpThreadAttributes, std::size_t dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, DWORD* lpThreadId);
// The suspend count before the call (the thread runs once it reaches 0), or 0xFFFFFFFF on a
// bad handle.
DWORD ResumeThread(HANDLE hThread);
// FALSE with ERROR_INVALID_PARAMETER for a value that is not one of the seven levels.
BOOL SetThreadPriority(HANDLE hThread, int nPriority);
int GetThreadPriority(HANDLE hThread);
// STILL_ACTIVE until the thread function has returned, then what it returned.
BOOL GetExitCodeThread(HANDLE hThread, DWORD* lpExitCode);
// Unique among the threads alive in the system (the kernel's thread id).
DWORD GetCurrentThreadId();
// A pseudo-handle meaning "the calling thread" to SetThreadPriority and GetThreadPriority;
// closing it does nothing.
HANDLE GetCurrentThread();
// TRUE when the process runs under a real-time scheduling policy (FIFO or round-robin), the
// stand-in for the real-time priority class. The process's main thread carries the process's
// policy: a time-critical thread alone does not make the process real-time.
BOOL IsProcessRealTime();
