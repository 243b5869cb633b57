#pragma once
// Critical sections: recursive locks within the process, as the Win32 functions and the
// framework's CCriticalSection and CSingleLock give them. A thread that holds one may enter it
// again and must leave it as many times; leaving one the thread does not hold is a programming
// error.
// Thread: that is their point. A CSingleLock belongs to the thread that made it.
#include "platform/base/Types.h"

// Holds the lock itself, so a structure that embeds one needs no allocation. Between
// InitializeCriticalSection and DeleteCriticalSection only.
struct CRITICAL_SECTION
{
    alignas(16) unsigned char opaque[64];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
// TRUE when entered (also when the calling thread already held it); never waits.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

class CCriticalSection
{
public:
    CCriticalSection();
    ~CCriticalSection();
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    BOOL Lock();
    // FALSE when dwTimeout milliseconds pass without getting it (INFINITE waits for good).
    BOOL Lock(DWORD dwTimeout);
    BOOL Unlock();

private:
    CRITICAL_SECTION m_sect;
};

// Holds a critical section for a scope: unlocks at destruction when locked.
class CSingleLock
{
public:
    explicit CSingleLock(CCriticalSection* pObject, BOOL bInitialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    // TRUE at once when this lock holds it already.
    BOOL Lock(DWORD dwTimeOut = INFINITE);
    // FALSE when this lock does not hold it.
    BOOL Unlock();
    BOOL IsLocked() const { return m_bAcquired; }

private:
    CCriticalSection* m_pObject;
    BOOL m_bAcquired = FALSE;
};
