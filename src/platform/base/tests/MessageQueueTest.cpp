#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/MessageQueue.h"
#include "platform/base/Sync.h"
#include "platform/base/Thread.h"

namespace {

constexpr UINT WM_TEST = WM_APP + 1;
constexpr UINT WM_OTHER = WM_APP + 2;

// Creates the calling thread's queue, the usual first step before others may post to it.
void EnsureQueue()
{
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

std::vector<WPARAM> TakeAll()
{
    std::vector<WPARAM> params;
    PumpWaitingMessages([&](const MSG& msg) { params.push_back(msg.wParam); });
    return params;
}

} // namespace

TEST(MessageQueue, WorkerPostsArriveInOrderOnTheOwnerThread)
{
    EnsureQueue();
    const DWORD dwOwner = GetCurrentThreadId();
    const DWORD dwPosted = GetTickCount();
    std::thread worker([&] {
        for (WPARAM i = 0; i < 200; ++i)
            PostThreadMessage(dwOwner, i % 2 ? WM_OTHER : WM_TEST, i, -static_cast<LPARAM>(i));
    });
    for (WPARAM i = 0; i < 200; ++i) {
        MSG msg;
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        EXPECT_EQ(nullptr, msg.hwnd);
        EXPECT_EQ(i % 2 ? WM_OTHER : WM_TEST, msg.message);
        EXPECT_EQ(i, msg.wParam);
        EXPECT_EQ(-static_cast<LPARAM>(i), msg.lParam);
        EXPECT_LT(msg.time - dwPosted, 10000u);
    }
    worker.join();
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageQueue, PostingNeedsTheTargetsQueue)
{
    // The worker makes its queue on the first signal and ends on the second.
    HANDLE hEvents[] = {CreateEvent(nullptr, FALSE, FALSE, nullptr),   // main to worker
                        CreateEvent(nullptr, FALSE, FALSE, nullptr)};  // worker to main
    DWORD dwWorker = 0;
    HANDLE hThread = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
        auto* pEvents = static_cast<HANDLE*>(p);
        WaitForSingleObject(pEvents[0], INFINITE);
        EnsureQueue();
        SetEvent(pEvents[1]);
        WaitForSingleObject(pEvents[0], INFINITE);
        return 0;
    }, hEvents, 0, &dwWorker);

    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(PostThreadMessage(dwWorker, WM_TEST, 0, 0));
    EXPECT_EQ(ERROR_INVALID_THREAD_ID, GetLastError());

    SetEvent(hEvents[0]);
    WaitForSingleObject(hEvents[1], INFINITE);
    EXPECT_TRUE(PostThreadMessage(dwWorker, WM_TEST, 0, 0));

    SetEvent(hEvents[0]);
    WaitForSingleObject(hThread, INFINITE);
    EXPECT_FALSE(PostThreadMessage(dwWorker, WM_TEST, 0, 0));   // its queue went with it
    EXPECT_EQ(ERROR_INVALID_THREAD_ID, GetLastError());
    CloseHandle(hThread);
    CloseHandle(hEvents[0]);
    CloseHandle(hEvents[1]);
}

TEST(MessageQueue, PeekLeavesOrRemovesAndFiltersKeepTheRestInOrder)
{
    EnsureQueue();
    const DWORD dwSelf = GetCurrentThreadId();
    PostThreadMessage(dwSelf, WM_TEST, 1, 0);
    PostThreadMessage(dwSelf, WM_OTHER, 2, 0);
    PostThreadMessage(dwSelf, WM_TEST, 3, 0);

    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(1u, msg.wParam);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_OTHER, WM_OTHER, PM_REMOVE));
    EXPECT_EQ(2u, msg.wParam);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_OTHER, WM_OTHER, PM_REMOVE));
    // A window filter takes no thread message; (void*)-1 takes only thread messages.
    int nWindow = 0;
    EXPECT_FALSE(PeekMessage(&msg, &nWindow, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<void*>(-1), 0, 0, PM_NOREMOVE));
    EXPECT_EQ((std::vector<WPARAM>{1, 3}), TakeAll());
}

TEST(MessageQueue, QuitComesAfterTheWaitingMessagesAndPassesEveryFilter)
{
    EnsureQueue();
    PostThreadMessage(GetCurrentThreadId(), WM_TEST, 1, 0);
    PostQuitMessage(42);
    PostThreadMessage(GetCurrentThreadId(), WM_TEST, 2, 0);

    // The pump stops at the quit and leaves it for the loop that owns the thread.
    EXPECT_EQ((std::vector<WPARAM>{1, 2}), TakeAll());
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_OTHER, WM_OTHER, PM_NOREMOVE));
    EXPECT_EQ(WM_QUIT, msg.message);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(42u, msg.wParam);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

DWORD RunLoopCountingTests(LPVOID pReady)
{
    EnsureQueue();
    SetEvent(static_cast<HANDLE>(pReady));
    DWORD nSum = 0;
    const int nExitCode = RunThreadMessageLoop([&](const MSG& msg) {
        if (msg.message == WM_TEST)
            nSum = nSum * 10 + static_cast<DWORD>(msg.wParam);
    });
    return nSum * 1000 + static_cast<DWORD>(nExitCode);
}

TEST(MessageQueue, ThreadRunsItsLoopUntilAPostedQuit)
{
    HANDLE hReady = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD dwWorker = 0;
    HANDLE hThread = CreateThread(nullptr, 0, RunLoopCountingTests, hReady, 0, &dwWorker);
    WaitForSingleObject(hReady, INFINITE);
    for (WPARAM i = 1; i <= 4; ++i)
        ASSERT_TRUE(PostThreadMessage(dwWorker, WM_TEST, i, 0));
    ASSERT_TRUE(PostThreadMessage(dwWorker, WM_QUIT, 7, 0));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, INFINITE));
    DWORD dwExitCode = 0;
    GetExitCodeThread(hThread, &dwExitCode);
    EXPECT_EQ(1234u * 1000 + 7, dwExitCode);
    CloseHandle(hThread);
    CloseHandle(hReady);
}

TEST(MessageQueue, RegisteredMessagesAreStableAndIgnoreCase)
{
    const UINT nSpin = RegisterWindowMessage("spinctrl_dropped");
    EXPECT_GE(nSpin, 0xC000u);
    EXPECT_LE(nSpin, 0xFFFFu);
    EXPECT_EQ(nSpin, RegisterWindowMessage("SpinCtrl_Dropped"));
    UINT nOther = 0;
    std::thread([&] { nOther = RegisterWindowMessage("CDeferredNotify"); }).join();
    EXPECT_GE(nOther, 0xC000u);
    EXPECT_NE(nSpin, nOther);
    EXPECT_EQ(nOther, RegisterWindowMessage("cdeferrednotify"));
    EXPECT_EQ(0u, RegisterWindowMessage(""));
    EXPECT_EQ(0u, RegisterWindowMessage(nullptr));
}

TEST(MessageQueue, InstalledQueueReceivesTheThreadsMessages)
{
    struct CRecordingQueue : IThreadMessageQueue
    {
        std::vector<MSG> posted;
        void Post(const MSG& msg) override { posted.push_back(msg); }
        void PostQuit(int) override {}
        bool Take(MSG&, const CMessageFilter&, bool, bool) override { return false; }
    };
    auto pQueue = std::make_shared<CRecordingQueue>();
    BOOL bInstalled = FALSE;
    BOOL bSecond = TRUE;
    BOOL bPosted = FALSE;
    std::thread([&] {
        bInstalled = InstallThreadMessageQueue(pQueue);
        bSecond = InstallThreadMessageQueue(std::make_shared<CRecordingQueue>());
        bPosted = PostThreadMessage(GetCurrentThreadId(), WM_TEST, 5, 6);
    }).join();
    EXPECT_TRUE(bInstalled);
    EXPECT_FALSE(bSecond);
    EXPECT_TRUE(bPosted);
    ASSERT_EQ(1u, pQueue->posted.size());
    EXPECT_EQ(WM_TEST, pQueue->posted[0].message);
    EXPECT_EQ(5u, pQueue->posted[0].wParam);
    EXPECT_EQ(6, pQueue->posted[0].lParam);
}
