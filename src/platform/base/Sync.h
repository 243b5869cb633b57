#pragma once
// The Win32 synchronisation calls the engine is written against: events (manual- and
// auto-reset), mutexes (owned by a thread, recursive, abandoned when the owner ends), and the
// waits that serve every kernel object, threads included. A named mutex is also visible to
// other processes through a lock file in the configuration folder, which is what the
// single-instance test needs.
// Thread: every function may be called from any thread.
#include "platform/base/Types.h"

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_ABANDONED_0 = 0x00000080;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

constexpr DWORD ERROR_NOT_OWNER = 288;

// Drops one handle. The object goes when no handle, wait or running thread uses it any more.
BOOL CloseHandle(HANDLE hObject);
// A second handle to the object of hSource, within this process: the object lives until both
// are closed. Null with ERROR_INVALID_HANDLE when hSource is not an open handle.
HANDLE DuplicateHandle(HANDLE hSource);

// WAIT_OBJECT_0 when signalled (an auto-reset event is reset, a mutex becomes the caller's),
// WAIT_ABANDONED for a mutex whose owner ended without releasing it, WAIT_TIMEOUT, or
// WAIT_FAILED with GetLastError set.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
// bWaitAll false: WAIT_OBJECT_0 + the lowest index that is signalled, and only that object is
// taken. bWaitAll true: waits until all are signalled at the same moment and takes them all
// at once; while it waits, it takes nothing. Duplicate objects are refused in that mode.
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                             DWORD dwMilliseconds);

// lpName null or empty: an unnamed event. A name that an event already has opens that event
// (ERROR_ALREADY_EXISTS, the other arguments ignored); a name another kind of object has fails
// with ERROR_INVALID_HANDLE. Names are shared within the process only.
HANDLE CreateEvent(LPVOID lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                   LPCSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);

// A named mutex that exists, in this process or another, is opened: ERROR_ALREADY_EXISTS is
// set and bInitialOwner is ignored. Across processes the name only tells that it exists (the
// holder keeps a lock file in the configuration folder until its last handle closes or it
// ends); waits and ownership act within the process. When the lock file cannot be made, the
// mutex is still created, for this process only.
HANDLE CreateMutex(LPVOID lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);
// The named mutex when it exists in this process or another, else null with
// ERROR_FILE_NOT_FOUND.
HANDLE OpenMutex(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE hMutex);
