#include "platform/base/KernelObject.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/Sync.h"
#include "platform/base/Thread.h"

// One wait in progress. It lives on the waiting thread's stack and is listed with every object
// it waits on; whoever satisfies it (the waiter itself or a thread that signals one of the
// objects) takes the objects, stores the result and unlists it, all under KernelLock().
struct CWaitBlock
{
    std::vector<CKernelObject*> objects;   // the caller's order; references held by the caller
    bool bWaitAll = false;
    DWORD dwThreadId = 0;
    bool bDone = false;
    DWORD dwResult = WAIT_FAILED;
    std::condition_variable cv;
};

namespace {

// Deliberately never destroyed: detached threads may still close handles or signal objects
// while the process runs its static destructors.
struct CHandleTable
{
    std::mutex lock;
    std::unordered_map<UINT_PTR, std::shared_ptr<CKernelObject>> objects;   // guarded by lock
    UINT_PTR nLast = 0;                                                      // guarded by lock
};

CHandleTable& Handles()
{
    static CHandleTable* pTable = new CHandleTable;
    return *pTable;
}

struct CNamespace
{
    std::mutex lock;
    std::unordered_map<std::string, std::weak_ptr<CKernelObject>> objects;   // guarded by lock
};

CNamespace& Names()
{
    static CNamespace* pNames = new CNamespace;
    return *pNames;
}

// Caller holds KernelLock(). Satisfies w when its objects allow it now.
bool TrySatisfyLocked(CWaitBlock& w)
{
    const DWORD nCount = static_cast<DWORD>(w.objects.size());
    if (w.bWaitAll) {
        for (CKernelObject* pObject : w.objects) {
            if (!pObject->IsSignalledLocked(w.dwThreadId))
                return false;
        }
        DWORD nAbandoned = nCount;
        for (DWORD i = 0; i < nCount; ++i) {
            if (w.objects[i]->AcquireLocked(w.dwThreadId) && nAbandoned == nCount)
                nAbandoned = i;
        }
        w.dwResult = nAbandoned < nCount ? WAIT_ABANDONED_0 + nAbandoned : WAIT_OBJECT_0;
        return true;
    }
    for (DWORD i = 0; i < nCount; ++i) {
        if (w.objects[i]->IsSignalledLocked(w.dwThreadId)) {
            const bool bAbandoned = w.objects[i]->AcquireLocked(w.dwThreadId);
            w.dwResult = (bAbandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
            return true;
        }
    }
    return false;
}

struct CThreadExitWatch
{
    ~CThreadExitWatch() { AbandonMutexesOwnedBy(GetCurrentThreadId()); }
};

thread_local CThreadExitWatch t_exitWatch;

} // namespace

std::mutex& KernelLock()
{
    static std::mutex* pLock = new std::mutex;
    return *pLock;
}

CKernelObject::~CKernelObject()
{
    if (m_strName.empty())
        return;
    // A thread that met this name while the object was dying waits for this erase.
    CNamespace& names = Names();
    std::lock_guard guard(names.lock);
    auto it = names.objects.find(m_strName);
    if (it != names.objects.end() && it->second.expired())
        names.objects.erase(it);
}

bool CKernelObject::AcquireLocked(DWORD)
{
    return false;
}

void CKernelObject::WakeWaitersLocked()
{
    // Satisfying a wait unlists it from this list too, so walk a copy. Every block in it stays
    // alive: its thread cannot leave the wait without KernelLock(), which the caller holds.
    const std::vector<CWaitBlock*> waiters(m_waiters.begin(), m_waiters.end());
    for (CWaitBlock* pWait : waiters) {
        if (pWait->bDone || !TrySatisfyLocked(*pWait))
            continue;
        pWait->bDone = true;
        for (CKernelObject* pObject : pWait->objects)
            pObject->m_waiters.remove(pWait);
        pWait->cv.notify_one();
    }
}

HANDLE NewHandle(std::shared_ptr<CKernelObject> pObject)
{
    CHandleTable& table = Handles();
    std::lock_guard guard(table.lock);
    // Multiples of 4 from 4 up, as Win32 hands out: never null, never a pseudo-handle.
    table.nLast += 4;
    table.objects.emplace(table.nLast, std::move(pObject));
    return reinterpret_cast<HANDLE>(table.nLast);
}

std::shared_ptr<CKernelObject> ObjectFromHandle(HANDLE h)
{
    CHandleTable& table = Handles();
    std::lock_guard guard(table.lock);
    auto it = table.objects.find(reinterpret_cast<UINT_PTR>(h));
    if (it == table.objects.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

BOOL CloseHandle(HANDLE hObject)
{
    if (hObject == GetCurrentThread())
        return TRUE;
    std::shared_ptr<CKernelObject> pObject;   // released after the table's lock
    CHandleTable& table = Handles();
    std::lock_guard guard(table.lock);
    auto it = table.objects.find(reinterpret_cast<UINT_PTR>(hObject));
    if (it == table.objects.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    pObject = std::move(it->second);
    table.objects.erase(it);
    return TRUE;
}

HANDLE DuplicateHandle(HANDLE hSource)
{
    std::shared_ptr<CKernelObject> pObject = ObjectFromHandle(hSource);
    return pObject ? NewHandle(std::move(pObject)) : nullptr;
}

DWORD WaitForObjects(const std::shared_ptr<CKernelObject>* ppObjects, DWORD nCount,
                     bool bWaitAll, DWORD dwMilliseconds)
{
    WatchThreadExit();
    CWaitBlock w;
    w.bWaitAll = bWaitAll;
    w.dwThreadId = GetCurrentThreadId();
    for (DWORD i = 0; i < nCount; ++i)
        w.objects.push_back(ppObjects[i].get());

    const auto deadline = std::chrono::steady_clock::now()
        + std::chrono::milliseconds(dwMilliseconds == INFINITE ? 0 : dwMilliseconds);
    std::unique_lock lock(KernelLock());
    if (TrySatisfyLocked(w))
        return w.dwResult;
    if (dwMilliseconds == 0)
        return WAIT_TIMEOUT;
    for (CKernelObject* pObject : w.objects)
        pObject->m_waiters.push_back(&w);
    while (!w.bDone) {
        if (dwMilliseconds == INFINITE) {
            w.cv.wait(lock);
        } else if (w.cv.wait_until(lock, deadline) == std::cv_status::timeout && !w.bDone) {
            for (CKernelObject* pObject : w.objects)
                pObject->m_waiters.remove(&w);
            return WAIT_TIMEOUT;
        }
    }
    return w.dwResult;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    const std::shared_ptr<CKernelObject> pObject = ObjectFromHandle(hHandle);
    if (!pObject)
        return WAIT_FAILED;
    return WaitForObjects(&pObject, 1, false, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                             DWORD dwMilliseconds)
{
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<CKernelObject>> objects;
    for (DWORD i = 0; i < nCount; ++i) {
        objects.push_back(ObjectFromHandle(lpHandles[i]));
        if (!objects.back())
            return WAIT_FAILED;
    }
    if (bWaitAll) {
        for (DWORD i = 1; i < nCount; ++i) {
            const auto pEnd = objects.begin() + i;
            if (std::find(objects.begin(), pEnd, objects[i]) != pEnd) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return WAIT_FAILED;
            }
        }
    }
    return WaitForObjects(objects.data(), nCount, bWaitAll != FALSE, dwMilliseconds);
}

std::shared_ptr<CKernelObject> FindOrCreateNamedObject(
    const std::string& strName, const std::function<std::shared_ptr<CKernelObject>()>& create,
    bool& bExisted)
{
    CNamespace& names = Names();
    std::unique_lock lock(names.lock);
    for (;;) {
        auto it = names.objects.find(strName);
        if (it == names.objects.end())
            break;
        if (std::shared_ptr<CKernelObject> pObject = it->second.lock()) {
            bExisted = true;
            return pObject;
        }
        // The object is being destroyed; its destructor erases the entry (and, for a mutex,
        // has already let go of the lock file), so wait for that before creating anew.
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
    }
    bExisted = false;
    std::shared_ptr<CKernelObject> pObject = create();
    if (pObject) {
        pObject->m_strName = strName;
        names.objects.emplace(strName, pObject);
    }
    return pObject;
}

void WatchThreadExit()
{
    // Touching the thread-local object is what makes its destructor run at thread exit.
    static_cast<void>(&t_exitWatch);
}
