/*
 * Builds a recursive timed mutex inside the raw storage of CRITICAL_SECTION and layers the locking
 * classes on it. CCriticalSection ties the mutex's lifetime to its own, while CSingleLock
 * remembers whether it holds the lock and gives it back on destruction. A section must be
 * initialized before any other call and deleted only once nobody holds it.
 */
#include "platform/base/CriticalSection.h"

#include <cassert>
#include <chrono>
#include <mutex>
#include <new>

namespace {

using CLock = std::recursive_timed_mutex;

// The mutex is constructed in place, so one too large or too strictly aligned for the storage must
// stop the build.
static_assert(sizeof(CLock) <= sizeof(CRITICAL_SECTION::opaque));
static_assert(alignof(CLock) <= alignof(CRITICAL_SECTION));

CLock& LockOf(LPCRITICAL_SECTION lpCriticalSection)
{
    return *std::launder(reinterpret_cast<CLock*>(lpCriticalSection->opaque));
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    new (lpCriticalSection->opaque) CLock;
}

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    LockOf(lpCriticalSection).~CLock();
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    // The owning thread may enter again without blocking, but each entry needs its own leave
    // before another thread gets in.
    LockOf(lpCriticalSection).lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    return LockOf(lpCriticalSection).try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    LockOf(lpCriticalSection).unlock();
}

CCriticalSection::CCriticalSection()
{
    InitializeCriticalSection(&m_sect);
}

CCriticalSection::~CCriticalSection()
{
    DeleteCriticalSection(&m_sect);
}

BOOL CCriticalSection::Lock()
{
    EnterCriticalSection(&m_sect);
    return TRUE;
}

BOOL CCriticalSection::Lock(DWORD dwTimeout)
{
    if (dwTimeout == INFINITE)
        return Lock();
    // Against the system clock: that wait is one the thread sanitizer can follow, and a jump
    // of the wall clock only alters this one time-out.
    const auto deadline = std::chrono::system_clock::now() + std::chrono::milliseconds(dwTimeout);
    return LockOf(&m_sect).try_lock_until(deadline) ? TRUE : FALSE;
}

BOOL CCriticalSection::Unlock()
{
    LeaveCriticalSection(&m_sect);
    return TRUE;
}

CSingleLock::CSingleLock(CCriticalSection* pObject, BOOL bInitialLock) : m_pObject(pObject)
{
    assert(pObject);
    if (bInitialLock)
        Lock();
}

CSingleLock::~CSingleLock()
{
    Unlock();
}

BOOL CSingleLock::Lock(DWORD dwTimeOut)
{
    // A repeated call while held does not enter again, so a single Unlock is enough.
    if (!m_bAcquired)
        m_bAcquired = m_pObject->Lock(dwTimeOut);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    if (!m_bAcquired)
        return FALSE;
    // With the flag cleared, the destructor's Unlock after an explicit one does nothing.
    m_bAcquired = FALSE;
    return m_pObject->Unlock();
}
