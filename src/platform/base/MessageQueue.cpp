/*
 * Gives each thread a message queue that other threads reach by thread id. The owner finds its
 * queue through a thread_local slot, posters through a locked registry, and both hold shared
 * references. A queue comes into being when installed, or as a CLocalMessageQueue the first time
 * the thread reads messages or posts quit; before that, posting to the thread fails. The
 * registry's lock is released before a message is posted, and each local queue has a lock of its
 * own.
 */
#include "platform/base/MessageQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/base/Clock.h"
#include "platform/base/Thread.h"

namespace {

constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr UINT kLastRegisteredMessage = 0xFFFF;

// Keeps messages in posting order and the quit request apart from them as a flag, so that quitting
// comes after the waiting messages, whenever it was asked for.
class CLocalMessageQueue final : public IThreadMessageQueue
{
public:
    void Post(const MSG& msg) override
    {
        std::lock_guard guard(m_lock);
        m_messages.push_back(msg);
        // One wake-up is enough: the functions below take only from the calling thread's own
        // queue, so at most one thread waits here.
        m_posted.notify_one();
    }
    void PostQuit(int nExitCode) override
    {
        std::lock_guard guard(m_lock);
        // A second request before the first is taken replaces the exit code; the reader still sees
        // a single WM_QUIT.
        m_bQuit = true;
        m_nExitCode = nExitCode;
        m_posted.notify_one();
    }
    bool Take(MSG& msg, const CMessageFilter& filter, bool bRemove, bool bWait) override
    {
        std::unique_lock lock(m_lock);
        for (;;) {
            // Takes the oldest message that passes. Those the filter rejects keep their place for
            // a later call.
            auto it = std::find_if(m_messages.begin(), m_messages.end(),
                                   [&](const MSG& waiting) { return filter.Passes(waiting); });
            if (it != m_messages.end()) {
                msg = *it;
                if (bRemove)
                    m_messages.erase(it);
                return true;
            }
            // Reached only when no waiting message passes. If quit is requested and a message
            // posted after it, an unfiltered reader gets the message first, then WM_QUIT. The
            // filter is not consulted for the quit flag.
            if (m_bQuit) {
                msg = MSG{};
                msg.message = WM_QUIT;
                msg.wParam = static_cast<WPARAM>(m_nExitCode);
                msg.time = GetTickCount();
                if (bRemove)
                    m_bQuit = false;
                return true;
            }
            if (!bWait)
                return false;
            // The loop searches again after each wake-up, since a wake-up may be spurious or bring
            // a message that the filter rejects.
            m_posted.wait(lock);
        }
    }

private:
    std::mutex m_lock;                 // guards everything below; held for a list operation
    std::condition_variable m_posted;
    std::deque<MSG> m_messages;
    bool m_bQuit = false;
    int m_nExitCode = 0;
};

// Every thread's queue by thread id. Deliberately never destroyed: threads may still post
// while the process runs its static destructors.
struct CQueueRegistry
{
    std::mutex lock;
    std::unordered_map<DWORD, std::shared_ptr<IThreadMessageQueue>> queues;   // guarded by lock
};

CQueueRegistry& Registry()
{
    static auto* pRegistry = new CQueueRegistry;
    return *pRegistry;
}

// The calling thread's queue; it leaves the registry when the thread ends.
struct CQueueSlot
{
    std::shared_ptr<IThreadMessageQueue> pQueue;

    ~CQueueSlot() { Release(); }
    // Runs on the owning thread, from DestroyThreadMessageQueue or at thread exit; a second call
    // finds the slot empty and does nothing. The last reference may be dropped while the
    // registry's lock is held, so a queue's destructor must not post to a thread or register a
    // queue.
    void Release()
    {
        if (!pQueue)
            return;
        CQueueRegistry& registry = Registry();
        std::lock_guard guard(registry.lock);
        auto it = registry.queues.find(GetCurrentThreadId());
        // Erases the entry only if it is still this queue, so a different queue entered under the
        // same id would stay.
        if (it != registry.queues.end() && it->second == pQueue)
            registry.queues.erase(it);
        pQueue.reset();
    }
};

thread_local CQueueSlot t_slot;

void Register(std::shared_ptr<IThreadMessageQueue> pQueue)
{
    t_slot.pQueue = pQueue;
    CQueueRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    registry.queues[GetCurrentThreadId()] = std::move(pQueue);
}

IThreadMessageQueue& CurrentQueue()
{
    if (!t_slot.pQueue)
        Register(std::make_shared<CLocalMessageQueue>());
    return *t_slot.pQueue;
}

CMessageFilter MakeFilter(void* hWnd, UINT nMin, UINT nMax)
{
    CMessageFilter filter;
    filter.hWnd = hWnd;
    filter.nMin = nMin;
    filter.nMax = nMax;
    return filter;
}

} // namespace

// A null hWnd accepts messages for every window, the value -1 only those without a window, and
// another value only that window's own. The message range includes both ends, and 0 with 0 means
// no limit. WM_QUIT passes whatever the filter says.
bool CMessageFilter::Passes(const MSG& msg) const
{
    if (msg.message == WM_QUIT)
        return true;
    if (hWnd == reinterpret_cast<void*>(static_cast<INT_PTR>(-1))) {
        if (msg.hwnd)
            return false;
    } else if (hWnd && msg.hwnd != hWnd) {
        return false;
    }
    return (nMin == 0 && nMax == 0) || (msg.message >= nMin && msg.message <= nMax);
}

// Must come before the thread's first GetMessage, PeekMessage or PostQuitMessage: each of those
// creates a local queue, after which this answers FALSE.
BOOL InstallThreadMessageQueue(std::shared_ptr<IThreadMessageQueue> pQueue)
{
    if (!pQueue || t_slot.pQueue)
        return FALSE;
    Register(std::move(pQueue));
    return TRUE;
}

// The thread can be given another queue afterwards; if it merely reads again, it gets a new, empty
// local one.
void DestroyThreadMessageQueue()
{
    t_slot.Release();
}

BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // This reference keeps the queue alive past the registry's lock, even if its thread ends
    // before Post; the message is then simply not read.
    std::shared_ptr<IThreadMessageQueue> pQueue;
    {
        CQueueRegistry& registry = Registry();
        std::lock_guard guard(registry.lock);
        auto it = registry.queues.find(idThread);
        if (it != registry.queues.end())
            pQueue = it->second;
    }
    if (!pQueue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    MSG msg;
    msg.message = Msg;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    pQueue->Post(msg);
    return TRUE;
}

BOOL GetMessage(LPMSG lpMsg, void* hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // As in Win32, -1 is nonzero, so a loop that only tests for FALSE would go on after this
        // error.
        return -1;
    }
    CurrentQueue().Take(*lpMsg, MakeFilter(hWnd, wMsgFilterMin, wMsgFilterMax), true, true);
    return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG lpMsg, void* hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                 UINT wRemoveMsg)
{
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const CMessageFilter filter = MakeFilter(hWnd, wMsgFilterMin, wMsgFilterMax);
    return CurrentQueue().Take(*lpMsg, filter, (wRemoveMsg & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

void PostQuitMessage(int nExitCode)
{
    CurrentQueue().PostQuit(nExitCode);
}

UINT RegisterWindowMessage(LPCSTR lpString)
{
    if (!lpString || !*lpString) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Deliberately never destroyed, like the queue registry.
    struct CNames
    {
        std::mutex lock;
        std::unordered_map<std::string, UINT> messages;   // by lower-case name; guarded by lock
    };
    static auto* pNames = new CNames;
    std::string strKey(lpString);
    // Folds only ASCII letters, so names that differ in the case of other letters get separate
    // numbers.
    for (char& ch : strKey) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    std::lock_guard guard(pNames->lock);
    std::unordered_map<std::string, UINT>& messages = pNames->messages;
    auto it = messages.find(strKey);
    if (it != messages.end())
        return it->second;
    // Names are never removed, so the count gives the next free number: 0xC000 for the first name,
    // 0xC001 for the second. After 16384 names the result is 0x10000, past the last, and
    // registration fails.
    const UINT nMessage = kFirstRegisteredMessage + static_cast<UINT>(messages.size());
    if (nMessage > kLastRegisteredMessage) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    messages.emplace(std::move(strKey), nMessage);
    return nMessage;
}

int RunThreadMessageLoop(const MessageHandler& handler)
{
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0))
        handler(msg);
    return static_cast<int>(msg.wParam);
}

// Handles what is waiting without blocking, including messages that the handler itself posts to
// this thread. FALSE means a WM_QUIT was seen.
BOOL PumpWaitingMessages(const MessageHandler& handler)
{
    MSG msg;
    // Looks without removing, so that a WM_QUIT stays in the queue for the outer loop to end on.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (msg.message == WM_QUIT)
            return FALSE;
        // With a local queue this takes the very message just seen: only this thread removes
        // messages, and new ones join at the end.
        PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        handler(msg);
    }
    return TRUE;
}
