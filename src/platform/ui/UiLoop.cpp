#include "platform/ui/UiLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <climits>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/base/Clock.h"
#include "platform/base/Thread.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/IdleDelay.h"
#include "platform/ui/MdiCaption.h"
#include "platform/ui/ModalLoop.h"

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* pAddress);
extern "C" void __tsan_release(void* pAddress);
#endif

namespace {

// Qt hands a posted event to the interface thread under a lock ThreadSanitizer cannot see (the
// system's Qt is not built for it), so the hand-over is told to it here: an event's fields are
// written before the post and read after it arrives.
QEvent* Posted(QEvent* pEvent)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(pEvent);
#endif
    return pEvent;
}

void Arrived([[maybe_unused]] QEvent* pEvent)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(pEvent);
#endif
}

const QEvent::Type kPumpEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A call another thread hands to the user-interface thread.
class CCallEvent final : public QEvent
{
public:
    explicit CCallEvent(std::function<void()> fn) : QEvent(kCallEvent), m_fn(std::move(fn)) {}
    void Run() const { m_fn(); }

private:
    std::function<void()> m_fn;
};

// The user-interface thread's queue. Every post adds one pump event to the Qt event loop;
// each pump event hands out the oldest waiting message, so messages come out in posted order
// among the Qt events, and WM_QUIT once nothing else waits.
class CUiMessageQueue final : public IThreadMessageQueue
{
public:
    explicit CUiMessageQueue(QObject* pReceiver) : m_pReceiver(pReceiver) {}

    void Post(const MSG& msg) override
    {
        {
            std::lock_guard guard(m_lock);
            m_messages.push_back(msg);
        }
        QCoreApplication::postEvent(m_pReceiver, Posted(new QEvent(kPumpEvent)));
    }

    void PostQuit(int nExitCode) override
    {
        {
            std::lock_guard guard(m_lock);
            m_bQuit = true;
            m_nExitCode = nExitCode;
        }
        QCoreApplication::postEvent(m_pReceiver, Posted(new QEvent(kPumpEvent)));
    }

    // A wait runs the Qt event loop meanwhile: input and timers keep being handled, and the
    // pump events leave the messages to this call.
    bool Take(MSG& msg, const CMessageFilter& filter, bool bRemove, bool bWait) override
    {
        bool bTaken = TakeWaiting(msg, &filter, bRemove);
        while (!bTaken && bWait) {
            ++m_nWaiting;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            --m_nWaiting;
            bTaken = TakeWaiting(msg, &filter, bRemove);
        }
        // Pump events skipped during the wait come back for the messages the filter left.
        if (m_nWaiting == 0) {
            for (; m_nSkipped > 0; --m_nSkipped)
                QCoreApplication::postEvent(m_pReceiver, Posted(new QEvent(kPumpEvent)));
        }
        return bTaken;
    }

    bool HasWaiting() const
    {
        std::lock_guard guard(m_lock);
        return !m_messages.empty() || m_bQuit;
    }

    void PumpOne()
    {
        if (m_nWaiting > 0) {
            ++m_nSkipped;
            return;
        }
        MSG msg;
        if (!TakeWaiting(msg, nullptr, true))
            return;
        if (msg.message == WM_QUIT)
            OnQuit(static_cast<int>(msg.wParam));
        else
            DeliverQueuedMessage(msg);
    }

    QEventLoop* m_pRunLoop = nullptr;   // the loop of CWinThread::Run while it runs

private:
    bool TakeWaiting(MSG& msg, const CMessageFilter* pFilter, bool bRemove)
    {
        std::lock_guard guard(m_lock);
        auto it = std::find_if(m_messages.begin(), m_messages.end(),
                               [&](const MSG& waiting) { return !pFilter || pFilter->Passes(waiting); });
        if (it != m_messages.end()) {
            msg = *it;
            if (bRemove)
                m_messages.erase(it);
            return true;
        }
        if (!m_bQuit)
            return false;
        msg = MSG{};
        msg.message = WM_QUIT;
        msg.wParam = static_cast<WPARAM>(m_nExitCode);
        msg.time = GetTickCount();
        if (bRemove)
            m_bQuit = false;
        return true;
    }

    void OnQuit(int nExitCode);

    QObject* m_pReceiver;
    mutable std::mutex m_lock;          // guards the three members below; held for a list operation
    std::deque<MSG> m_messages;
    bool m_bQuit = false;
    int m_nExitCode = 0;
    int m_nWaiting = 0;                 // user-interface thread only: Take calls waiting
    int m_nSkipped = 0;                 // user-interface thread only: pump events they skipped
};

class CPumpReceiver final : public QObject
{
public:
    bool event(QEvent* pEvent) override;
};

struct CUiThread
{
    DWORD nThreadId = 0;
    std::shared_ptr<CUiMessageQueue> pQueue;
    CPumpReceiver* pReceiver = nullptr;
    QTimer* pIdleTimer = nullptr;
    LONG lIdleCount = 0;
    bool bIdle = false;
    int nNextIdleDelayMs = 0;           // asked for by the OnIdle that runs (DelayNextIdle)
    MSG lastMsg;
};

// Made once, on the user-interface thread, and kept for the process: other threads may post
// while it ends.
std::atomic<CUiThread*> g_pUiThread{nullptr};

CUiThread* UiThread() { return g_pUiThread.load(std::memory_order_acquire); }

bool CPumpReceiver::event(QEvent* pEvent)
{
    Arrived(pEvent);
    if (pEvent->type() == kCallEvent) {
        static_cast<CCallEvent*>(pEvent)->Run();
        return true;
    }
    if (pEvent->type() != kPumpEvent)
        return QObject::event(pEvent);
    UiThread()->pQueue->PumpOne();
    return true;
}

// A nested loop takes the quit first and posts it again when it has ended. Outside Run (a test
// pumping events) the quit only leaves the queue.
void CUiMessageQueue::OnQuit(int nExitCode)
{
    if (EndModalLoopsForQuit(nExitCode))
        return;
    if (m_pRunLoop)
        m_pRunLoop->exit(nExitCode);
}

void RestartIdle()
{
    CUiThread* pUi = UiThread();
    pUi->lIdleCount = 0;
    pUi->bIdle = true;
    // A message brings the idle work forward when it was asked for later.
    if (!pUi->pIdleTimer->isActive() || pUi->pIdleTimer->remainingTime() > 0)
        pUi->pIdleTimer->start(0);
}

void OnIdleTimer()
{
    CUiThread* pUi = UiThread();
    CWinThread* pThread = AfxGetThread();
    if (!pThread) {
        pUi->bIdle = false;
        return;
    }
    if (!pUi->bIdle)
        return;
    // Messages that are still waiting go first; idle work waits for an empty queue.
    if (pUi->pQueue->HasWaiting()) {
        pUi->pIdleTimer->start(0);
        return;
    }
    // The application's idle work waits for the nested loop to end; the end restarts it. Inside
    // the loop, its owner hears once that the queue ran dry.
    if (GetModalLoopDepth() > 0) {
        pUi->bIdle = false;
        SendModalEnterIdle();
        return;
    }
    pUi->nNextIdleDelayMs = 0;
    if (pThread->OnIdle(pUi->lIdleCount++))
        pUi->pIdleTimer->start(std::exchange(pUi->nNextIdleDelayMs, 0));
    else
        pUi->bIdle = false;
}

} // namespace

void DelayNextIdle(UINT nMs)
{
    if (CUiThread* pUi = UiThread(); pUi && IsUiThread())
        pUi->nNextIdleDelayMs = static_cast<int>(std::min<UINT>(nMs, INT_MAX));
}

void RestartUiIdle()
{
    if (UiThread())
        RestartIdle();
}

void InitUiThread()
{
    if (UiThread())
        return;
    assert(QCoreApplication::instance());
    auto* pUi = new CUiThread;
    pUi->nThreadId = GetCurrentThreadId();
    pUi->pReceiver = new CPumpReceiver;
    pUi->pQueue = std::make_shared<CUiMessageQueue>(pUi->pReceiver);
    pUi->pIdleTimer = new QTimer;
    pUi->pIdleTimer->setSingleShot(true);
    QObject::connect(pUi->pIdleTimer, &QTimer::timeout, &OnIdleTimer);
    // A queue this thread used before the window layer started holds nothing the program
    // still waits for: nothing can have posted to a thread no window lives on.
    if (!InstallThreadMessageQueue(pUi->pQueue)) {
        DestroyThreadMessageQueue();
        InstallThreadMessageQueue(pUi->pQueue);
    }
    g_pUiThread.store(pUi, std::memory_order_release);
}

bool IsUiThread()
{
    CUiThread* pUi = UiThread();
    return pUi && pUi->nThreadId == GetCurrentThreadId();
}

BOOL PostUiMessage(const MSG& msg)
{
    CUiThread* pUi = UiThread();
    if (!pUi)
        return FALSE;
    pUi->pQueue->Post(msg);
    return TRUE;
}

BOOL PostUiCall(std::function<void()> fn)
{
    CUiThread* pUi = UiThread();
    if (!pUi)
        return FALSE;
    QCoreApplication::postEvent(pUi->pReceiver, Posted(new CCallEvent(std::move(fn))));
    return TRUE;
}

void DeliverQueuedMessage(const MSG& msgIn, UINT nChar)
{
    CUiThread* pUi = UiThread();
    MSG msg = msgIn;
    pUi->lastMsg = msg;
    // Before anything takes the key: Alt released after another key (Alt+3, an accelerator)
    // must not open the menu bar.
    NoteMenuKey(msg);
    CWinThread* pThread = AfxGetThread();
    if (FilterModalMessage(&msg)) {
        // Consumed: neither the window nor TranslateMessage sees it.
    } else if (!pThread || !pThread->PreTranslateMessage(&msg)) {
        DispatchMessage(&msg);
        if (nChar) {
            // What TranslateMessage makes of a key that nobody took.
            MSG charMsg = msg;
            charMsg.message = msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
            charMsg.wParam = nChar;
            DeliverQueuedMessage(charMsg, 0);
        }
    }
    pThread = AfxGetThread();
    if (pThread && pThread->IsIdleMessage(&msg))
        RestartIdle();
}

const MSG& LastQueuedMessage()
{
    static const MSG kNone;
    CUiThread* pUi = UiThread();
    return pUi && IsUiThread() ? pUi->lastMsg : kNone;
}

bool IsUiLoopBusy()
{
    CUiThread* pUi = UiThread();
    return pUi && (pUi->pQueue->HasWaiting() || pUi->bIdle);
}

int RunUiLoop()
{
    CUiThread* pUi = UiThread();
    QEventLoop loop;
    QEventLoop* pOuter = pUi->pQueue->m_pRunLoop;
    pUi->pQueue->m_pRunLoop = &loop;
    RestartIdle();
    const int nExitCode = loop.exec();
    pUi->pQueue->m_pRunLoop = pOuter;
    return nExitCode;
}
