#include "platform/base/Sync.h"

#include "platform/base/Paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/base/KernelObject.h"
#include "platform/base/Thread.h"

namespace {

class CEventObject final : public CKernelObject
{
public:
    CEventObject(bool bManualReset, bool bSignalled)
        : m_bManualReset(bManualReset), m_bSignalled(bSignalled) {}

    bool IsSignalledLocked(DWORD) const override { return m_bSignalled; }
    bool AcquireLocked(DWORD) override
    {
        if (!m_bManualReset)
            m_bSignalled = false;
        return false;
    }
    void SetLocked(bool bSignalled)
    {
        m_bSignalled = bSignalled;
        if (bSignalled)
            WakeWaitersLocked();
    }

private:
    const bool m_bManualReset;
    bool m_bSignalled;   // guarded by KernelLock()
};

class CMutexObject;

// Every living mutex, so that a thread's exit can find the ones it owns. Guarded by
// KernelLock(); deliberately never destroyed (see the handle table).
std::set<CMutexObject*>& LiveMutexes()
{
    static auto* pMutexes = new std::set<CMutexObject*>;
    return *pMutexes;
}

class CMutexObject final : public CKernelObject
{
public:
    // nLockFile: the descriptor that holds the name's lock file, closed with the object.
    explicit CMutexObject(int nLockFile = -1) : m_nLockFile(nLockFile)
    {
        std::lock_guard guard(KernelLock());
        LiveMutexes().insert(this);
    }
    ~CMutexObject() override
    {
        {
            std::lock_guard guard(KernelLock());
            LiveMutexes().erase(this);
        }
        if (m_nLockFile >= 0)
            close(m_nLockFile);
    }

    bool IsSignalledLocked(DWORD dwThreadId) const override
    {
        return m_dwOwner == 0 || m_dwOwner == dwThreadId;
    }
    bool AcquireLocked(DWORD dwThreadId) override
    {
        m_dwOwner = dwThreadId;
        ++m_nCount;
        const bool bAbandoned = m_bAbandoned;
        m_bAbandoned = false;
        return bAbandoned;
    }
    bool ReleaseLocked(DWORD dwThreadId)
    {
        if (m_dwOwner != dwThreadId || m_dwOwner == 0)
            return false;
        if (--m_nCount == 0) {
            m_dwOwner = 0;
            WakeWaitersLocked();
        }
        return true;
    }
    void AbandonLocked(DWORD dwThreadId)
    {
        if (m_dwOwner != dwThreadId)
            return;
        m_dwOwner = 0;
        m_nCount = 0;
        m_bAbandoned = true;
        WakeWaitersLocked();
    }

private:
    DWORD m_dwOwner = 0;         // guarded by KernelLock(); 0: nobody
    DWORD m_nCount = 0;          // guarded by KernelLock(); recursion depth of the owner
    bool m_bAbandoned = false;   // guarded by KernelLock()
    const int m_nLockFile;
};

// The lock file of a mutex name. Bytes other than letters, digits, '-', '_' and '.' are
// written as %XX, so distinct names never share a file and none can leave the folder.
std::filesystem::path LockFilePath(const std::string& strName)
{
    const std::filesystem::path folder = GetConfigFolder();
    std::string strFile = "mutex-";
    for (unsigned char ch : strName) {
        const bool bPlain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')
            || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_' || ch == '.';
        if (bPlain) {
            strFile += static_cast<char>(ch);
        } else {
            char szHex[4];
            std::snprintf(szHex, sizeof szHex, "%%%02X", ch);
            strFile += szHex;
        }
    }
    return folder / (strFile + ".lock");
}

// Takes the lock file of strName: its descriptor, or -1 when another process holds it
// (bHeldElsewhere set) or the file cannot be made.
int TakeLockFile(const std::string& strName, bool& bHeldElsewhere)
{
    bHeldElsewhere = false;
    const std::filesystem::path path = LockFilePath(strName);
    const int nFile = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (nFile < 0)
        return -1;
    if (flock(nFile, LOCK_EX | LOCK_NB) == 0)
        return nFile;
    bHeldElsewhere = errno == EWOULDBLOCK;
    close(nFile);
    return -1;
}

// Whether another process holds the lock file of strName. Called only when this process has
// no object of that name, so a lock seen here is never this process's own.
bool LockFileHeldElsewhere(const std::string& strName)
{
    const std::filesystem::path path = LockFilePath(strName);
    const int nFile = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (nFile < 0)
        return false;
    const bool bHeld = flock(nFile, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(nFile);   // also lets go of the lock when it was taken
    return bHeld;
}

// A handle to pObject when it is a T; the creating calls' answer for a name in use.
template <class T>
HANDLE HandleToExisting(const std::shared_ptr<CKernelObject>& pObject)
{
    if (!std::dynamic_pointer_cast<T>(pObject)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HANDLE h = NewHandle(pObject);
    SetLastError(ERROR_ALREADY_EXISTS);
    return h;
}

BOOL SetEventState(HANDLE hEvent, bool bSignalled)
{
    const std::shared_ptr<CEventObject> pEvent = ObjectFromHandleAs<CEventObject>(hEvent);
    if (!pEvent)
        return FALSE;
    std::lock_guard guard(KernelLock());
    pEvent->SetLocked(bSignalled);
    return TRUE;
}

} // namespace

HANDLE CreateEvent(LPVOID, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName)
{
    auto create = [&] {
        return std::make_shared<CEventObject>(bManualReset != FALSE, bInitialState != FALSE);
    };
    if (!lpName || !*lpName) {
        SetLastError(ERROR_SUCCESS);
        return NewHandle(create());
    }
    bool bExisted = false;
    const std::shared_ptr<CKernelObject> pObject = FindOrCreateNamedObject(lpName, create, bExisted);
    if (bExisted)
        return HandleToExisting<CEventObject>(pObject);
    SetLastError(ERROR_SUCCESS);
    return NewHandle(pObject);
}

BOOL SetEvent(HANDLE hEvent)
{
    return SetEventState(hEvent, true);
}

BOOL ResetEvent(HANDLE hEvent)
{
    return SetEventState(hEvent, false);
}

HANDLE CreateMutex(LPVOID, BOOL bInitialOwner, LPCSTR lpName)
{
    std::shared_ptr<CKernelObject> pObject;
    bool bExisted = false;   // in this process
    bool bHeldElsewhere = false;
    if (!lpName || !*lpName) {
        pObject = std::make_shared<CMutexObject>();
    } else {
        pObject = FindOrCreateNamedObject(lpName, [&] {
            const int nLockFile = TakeLockFile(lpName, bHeldElsewhere);
            return std::make_shared<CMutexObject>(nLockFile);
        }, bExisted);
        if (bExisted)
            return HandleToExisting<CMutexObject>(pObject);
    }
    if (bInitialOwner && !bHeldElsewhere) {
        WatchThreadExit();
        std::lock_guard guard(KernelLock());
        pObject->AcquireLocked(GetCurrentThreadId());
    }
    HANDLE h = NewHandle(std::move(pObject));
    SetLastError(bHeldElsewhere ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

HANDLE OpenMutex(DWORD, BOOL, LPCSTR lpName)
{
    if (!lpName || !*lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool bExisted = false;
    const std::shared_ptr<CKernelObject> pObject = FindOrCreateNamedObject(lpName, [&] {
        // Held by another process: this process gets an object of its own under the name.
        return LockFileHeldElsewhere(lpName) ? std::make_shared<CMutexObject>() : nullptr;
    }, bExisted);
    if (!pObject) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (!std::dynamic_pointer_cast<CMutexObject>(pObject)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return NewHandle(pObject);
}

BOOL ReleaseMutex(HANDLE hMutex)
{
    const std::shared_ptr<CMutexObject> pMutex = ObjectFromHandleAs<CMutexObject>(hMutex);
    if (!pMutex)
        return FALSE;
    std::lock_guard guard(KernelLock());
    if (!pMutex->ReleaseLocked(GetCurrentThreadId())) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

void AbandonMutexesOwnedBy(DWORD dwThreadId)
{
    std::lock_guard guard(KernelLock());
    for (CMutexObject* pMutex : LiveMutexes())
        pMutex->AbandonLocked(dwThreadId);
}
