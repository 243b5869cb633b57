/*
 * Checks messages that reach an object on the thread that owns it, whichever thread posts them. An
 * object registers under a name, which gives it a message number; Post queues that number for the
 * owner thread, and the static Dispatch later finds the object by the number and calls its
 * handler. The recording subclass notes the thread and parameters of each call, so a test can
 * compare them after pumping. Tests that post make sure of a message queue first; the others hand
 * Dispatch a message they built themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "foundation/ThreadMsg.h"
#include "platform/base/MessageQueue.h"
#include "platform/base/Thread.h"

namespace {

struct CDelivery
{
    DWORD dwThreadId;
    WPARAM wParam;
    LPARAM lParam;
};

class CRecordingMsg : public CThreadMsg
{
public:
    explicit CRecordingMsg(LPCSTR szName = nullptr) : CThreadMsg(szName) {}
    std::vector<CDelivery> m_deliveries;

protected:
    void OnMessage(WPARAM wParam, LPARAM lParam) override
    {
        // The thread id is taken inside the handler, so it shows where the call really ran and not
        // which thread posted.
        m_deliveries.push_back({GetCurrentThreadId(), wParam, lParam});
    }
};

// Gives the calling thread its message queue, as a user-interface thread has before it
// creates anything.
void EnsureQueue()
{
    MSG msg;
    // PM_NOREMOVE leaves a message that is already waiting in the queue, so calling this cannot
    // eat one a test expects.
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

// Hands every waiting message to CThreadMsg::Dispatch; answers what it answered, in order.
std::vector<BOOL> DispatchWaiting()
{
    std::vector<BOOL> results;
    PumpWaitingMessages([&](const MSG& msg) { results.push_back(CThreadMsg::Dispatch(msg)); });
    return results;
}

MSG ThreadMessage(LPCSTR szName, WPARAM wParam = 0, LPARAM lParam = 0)
{
    MSG msg;
    // Registering the same string again yields the same number, so this message matches an object
    // registered under szName without asking the object for it.
    msg.message = RegisterWindowMessage(szName);
    msg.wParam = wParam;
    msg.lParam = lParam;
    return msg;
}

} // namespace

TEST(ThreadMsg, PostFromAWorkerRunsTheHandlerOnTheOwnerThread)
{
    EnsureQueue();
    CRecordingMsg msg("ThreadMsgTest.Worker");
    // A name given to the constructor registers the object at once and ties it to the constructing
    // thread.
    EXPECT_EQ(GetCurrentThreadId(), msg.GetThreadId());

    BOOL bPosted = FALSE;
    std::thread worker([&] { bPosted = msg.Post(7, -3); });
    // The join has to come before bPosted is read: it ends the worker's write and guarantees that
    // Post has returned before the queue is examined.
    worker.join();
    ASSERT_TRUE(bPosted);
    EXPECT_TRUE(msg.m_deliveries.empty());   // nothing runs until the owner pumps

    EXPECT_EQ(std::vector<BOOL>{TRUE}, DispatchWaiting());
    ASSERT_EQ(1u, msg.m_deliveries.size());
    EXPECT_EQ(GetCurrentThreadId(), msg.m_deliveries[0].dwThreadId);
    EXPECT_EQ(7u, msg.m_deliveries[0].wParam);
    EXPECT_EQ(-3, msg.m_deliveries[0].lParam);
}

TEST(ThreadMsg, PostBeforeRegisteringFails)
{
    EnsureQueue();
    CRecordingMsg msg;
    // Without a registration there is neither a message number nor an owner thread, so Post fails
    // and the thread id reads 0.
    EXPECT_FALSE(msg.Post(1, 2));
    EXPECT_EQ(0u, msg.GetThreadId());
    ASSERT_TRUE(msg.Register("ThreadMsgTest.Late"));
    EXPECT_TRUE(msg.Post(1, 2));
    EXPECT_EQ(std::vector<BOOL>{TRUE}, DispatchWaiting());
    EXPECT_EQ(1u, msg.m_deliveries.size());
}

// With and without other registered objects (the table goes with the last object).
TEST(ThreadMsg, MessageToADestroyedObjectIsIgnored)
{
    EnsureQueue();
    for (const bool bOtherAlive : {false, true}) {
        SCOPED_TRACE(bOtherAlive ? "table still in use" : "table gone");
        std::unique_ptr<CRecordingMsg> pOther;
        if (bOtherAlive)
            pOther = std::make_unique<CRecordingMsg>("ThreadMsgTest.Other");
        auto pGone = std::make_unique<CRecordingMsg>("ThreadMsgTest.Gone");
        ASSERT_TRUE(pGone->Post(1, 1));
        // The message is still queued when its object goes. Dispatch must find no entry for the
        // number and answer FALSE instead of calling into the destroyed object.
        pGone.reset();
        EXPECT_EQ(std::vector<BOOL>{FALSE}, DispatchWaiting());
    }
}

TEST(ThreadMsg, MessageAddressedToAWindowIsNotTaken)
{
    CRecordingMsg msg("ThreadMsgTest.Window");
    MSG windowMsg = ThreadMessage("ThreadMsgTest.Window");
    // The test needs a handle that is not null, nothing more. The same number without a window is
    // taken below, so the handle alone makes the difference.
    windowMsg.hwnd = reinterpret_cast<void*>(0x1234);
    EXPECT_FALSE(CThreadMsg::Dispatch(windowMsg));
    EXPECT_TRUE(msg.m_deliveries.empty());
    EXPECT_TRUE(CThreadMsg::Dispatch(ThreadMessage("ThreadMsgTest.Window")));
    EXPECT_EQ(1u, msg.m_deliveries.size());
}

TEST(ThreadMsg, UnregisteredNumbersAreNotTaken)
{
    CRecordingMsg msg("ThreadMsgTest.Known");
    EXPECT_FALSE(CThreadMsg::Dispatch(ThreadMessage("ThreadMsgTest.Unknown")));
    MSG plain;
    // WM_USER lies below the range from which RegisterWindowMessage hands out numbers, so it
    // cannot match a registered name.
    plain.message = WM_USER;
    EXPECT_FALSE(CThreadMsg::Dispatch(plain));
    EXPECT_TRUE(msg.m_deliveries.empty());
}

// Two objects of one name share the number: the later receives. Destroying the earlier one
// must not take the later one's entry.
TEST(ThreadMsg, LaterObjectOfTheSameNameReceives)
{
    auto pEarlier = std::make_unique<CRecordingMsg>("ThreadMsgTest.Shared");
    CRecordingMsg later("ThreadMsgTest.Shared");
    EXPECT_TRUE(CThreadMsg::Dispatch(ThreadMessage("ThreadMsgTest.Shared", 1)));
    pEarlier.reset();
    EXPECT_TRUE(CThreadMsg::Dispatch(ThreadMessage("ThreadMsgTest.Shared", 2)));
    // Both messages went to the later object: the first while the two were alive, the second after
    // the earlier one had been destroyed.
    ASSERT_EQ(2u, later.m_deliveries.size());
    EXPECT_EQ(2u, later.m_deliveries[1].wParam);
}

TEST(ThreadMsg, RegisteringAgainUnderAnotherNameLeavesTheOldNumber)
{
    auto pMsg = std::make_unique<CRecordingMsg>("ThreadMsgTest.First");
    // A second Register replaces the first: the old number stops matching, and destroying the
    // object removes the new one.
    ASSERT_TRUE(pMsg->Register("ThreadMsgTest.Second"));
    EXPECT_FALSE(CThreadMsg::Dispatch(ThreadMessage("ThreadMsgTest.First")));
    EXPECT_TRUE(CThreadMsg::Dispatch(ThreadMessage("ThreadMsgTest.Second")));
    pMsg.reset();
    EXPECT_FALSE(CThreadMsg::Dispatch(ThreadMessage("ThreadMsgTest.Second")));
}

TEST(ThreadMsg, EmptyNameIsNotRegistered)
{
    CRecordingMsg msg;
    EXPECT_FALSE(msg.Register(""));
    EXPECT_FALSE(msg.Post(0, 0));
}
