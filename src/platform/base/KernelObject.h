#pragma once
// The objects behind a HANDLE. Events, mutexes and threads derive from one base so that one
// wait function serves them all, and a handle is only a number in a table that keeps a
// reference to its object: closing a handle never destroys an object another handle, a wait or
// a running thread still uses. This header is for the platform's own sources; the system's code
// uses the free functions of Sync.h and Thread.h.
// Thread: every signal state (and each object's list of waiters) is guarded by KernelLock(),
// held only for state changes and the checks of a wait, never across user code or a blocking
// call.
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/Types.h"

struct CWaitBlock;

class CKernelObject
{
public:
    CKernelObject(const CKernelObject&) = delete;
    CKernelObject& operator=(const CKernelObject&) = delete;
    virtual ~CKernelObject();

    // Caller holds KernelLock(). Whether a wait by thread dwThreadId would be satisfied now.
    virtual bool IsSignalledLocked(DWORD dwThreadId) const = 0;
    // Caller holds KernelLock(), and IsSignalledLocked(dwThreadId) has just answered true.
    // Takes the signal for that thread (an auto-reset event resets, a mutex becomes owned);
    // true when what was taken is an abandoned mutex.
    virtual bool AcquireLocked(DWORD dwThreadId);

protected:
    CKernelObject() = default;
    // Caller holds KernelLock(), after the object may have become signalled. Completes the
    // waits it can now satisfy, in the order they began.
    void WakeWaitersLocked();

private:
    friend DWORD WaitForObjects(const std::shared_ptr<CKernelObject>* ppObjects, DWORD nCount,
                                bool bWaitAll, DWORD dwMilliseconds);
    friend std::shared_ptr<CKernelObject> FindOrCreateNamedObject(
        const std::string& strName, const std::function<std::shared_ptr<CKernelObject>()>& create,
        bool& bExisted);

    std::list<CWaitBlock*> m_waiters;   // guarded by KernelLock()
    std::string m_strName;              // set once, before the object is shared; empty: unnamed
};

std::mutex& KernelLock();

// Enters pObject in the handle table; the handle keeps a reference until CloseHandle.
HANDLE NewHandle(std::shared_ptr<CKernelObject> pObject);
// The object of a live handle, or null with ERROR_INVALID_HANDLE set.
std::shared_ptr<CKernelObject> ObjectFromHandle(HANDLE h);

// The object of a live handle when it is a T, else null with ERROR_INVALID_HANDLE set.
template <class T>
std::shared_ptr<T> ObjectFromHandleAs(HANDLE h)
{
    std::shared_ptr<T> pObject = std::dynamic_pointer_cast<T>(ObjectFromHandle(h));
    if (!pObject)
        SetLastError(ERROR_INVALID_HANDLE);
    return pObject;
}

// The wait behind WaitForSingleObject and WaitForMultipleObjects (the arguments are already
// checked): a WAIT_ result.
DWORD WaitForObjects(const std::shared_ptr<CKernelObject>* ppObjects, DWORD nCount,
                     bool bWaitAll, DWORD dwMilliseconds);

// Named objects of every kind share one namespace in the process. Returns the living object
// called strName (bExisted true), or else the result of create(), entered under the name
// (bExisted false; create may answer null, which enters nothing). No other thread can create
// the same name while create runs.
std::shared_ptr<CKernelObject> FindOrCreateNamedObject(
    const std::string& strName, const std::function<std::shared_ptr<CKernelObject>()>& create,
    bool& bExisted);

// Makes the calling thread abandon, on its way out, the mutexes it still owns. Called by every
// function through which a thread can come to own a mutex.
void WatchThreadExit();
// Abandons the mutexes that thread dwThreadId owns; waiters then see WAIT_ABANDONED.
void AbandonMutexesOwnedBy(DWORD dwThreadId);
