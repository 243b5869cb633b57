/*
 * Checks in what order, and on which thread, messages, input, timers and handed-over calls come
 * out of the user-interface loop. The usual course is to create a CRecordingWnd, pump until
 * creation's own messages are gone, clear the logs, cause some traffic, pump again and compare an
 * exact list. What a window received is read from its m_log or Messages(), while idle counts and
 * thread messages are read from the application object. Timers run on a CTestClock that the test
 * advances by hand, so no test waits for a real timer. Worker threads are joined before their
 * results are compared.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/base/Thread.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/tests/UiTestSupport.h"

// Gives the id of whichever thread calls it, so it has to run on the thread whose id is wanted.
DWORD CTestApp::GetCurrentThreadIdForTest()
{
    return GetCurrentThreadId();
}

namespace {

class MessageLoop : public UiTest
{
protected:
    // googletest builds a new fixture for each test, so idle counts and thread messages are not
    // carried over from one test to the next.
    CTestApp m_app;
};

TEST_F(MessageLoop, SendRunsAtOnceAndPostRunsLaterInPostedOrder)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    PumpUiEvents();
    // Without this pump and clear, messages left from creating the window would stand in front of
    // the expected ones.
    wnd.m_log.clear();

    EXPECT_EQ(0, wnd.SendMessage(WM_USER + 1, 10, 11));
    // The member and the global form of PostMessage must share one queue. The message sent
    // afterwards overtakes both, since a send runs the window procedure before it returns.
    ASSERT_TRUE(wnd.PostMessage(WM_USER + 2, 20, 21));
    ASSERT_TRUE(::PostMessage(wnd.m_hWnd, WM_USER + 3, 30, 31));
    wnd.SendMessage(WM_USER + 4, 40, 41);
    EXPECT_EQ((std::vector<CRecordedMsg>{{WM_USER + 1, 10, 11}, {WM_USER + 4, 40, 41}}), wnd.m_log);

    PumpUiEvents();
    EXPECT_EQ((std::vector<CRecordedMsg>{{WM_USER + 1, 10, 11}, {WM_USER + 4, 40, 41},
                                         {WM_USER + 2, 20, 21}, {WM_USER + 3, 30, 31}}),
              wnd.m_log);
}

TEST_F(MessageLoop, WindowGetsMouseKeyTimerAndPostedMessagesInOrder)
{
    CTestClock clock;
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    PumpUiEvents();
    wnd.m_log.clear();
    QWidget* pWidget = wnd.GetSafeWidget();

    QTest::mousePress(pWidget, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 20));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 22));
    wnd.PostMessage(WM_USER, 1, 2);
    QTest::keyClick(pWidget, Qt::Key_A);
    wnd.SetTimer(7, 100);
    // The timer message is delivered inside Advance, before the pump below, so it precedes the
    // WM_USER that was posted earlier.
    clock.Advance(100);
    PumpUiEvents();

    // The release carries MK_SHIFT alone because the button is already up by then. MAKELPARAM puts
    // x in the low word and y in the high one, so (10, 20) is 20 * 65536 + 10 = 1310730. The key
    // messages hold the key code 'A', while the character is 'a' because Shift is not down for
    // that click.
    const std::vector<CRecordedMsg> expected = {
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(10, 20)},
        {WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(12, 22)},
        {WM_KEYDOWN, 'A', 1},
        {WM_CHAR, 'a', 1},
        {WM_KEYUP, 'A', 1 | KF_REPEAT_BIT | KF_UP_BIT},
        {WM_TIMER, 7, 0},
        {WM_USER, 1, 2},
    };
    // Posted messages wait for the loop; input and timers arrive as they happen.
    EXPECT_EQ(expected, wnd.m_log);
}

TEST_F(MessageLoop, IdleRunsWhenTheQueueEmptiesAndNotAfterMouseMoves)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    wnd.PostMessage(WM_USER);
    PumpUiEvents();
    // One idle period records 0, 1, 2. A second period would start again at 0, which is how the
    // checks below tell one run from two.
    EXPECT_EQ((std::vector<LONG>{0, 1, 2}), m_app.m_idleCounts);

    // The pointer may rest where an earlier window was: a move there would be no move.
    QTest::mouseMove(wnd.GetSafeWidget(), QPoint(30, 30));
    PumpUiEvents();
    wnd.m_log.clear();
    m_app.m_idleCounts.clear();
    QTest::mouseMove(wnd.GetSafeWidget(), QPoint(5, 5));
    QTest::mouseMove(wnd.GetSafeWidget(), QPoint(6, 7));
    PumpUiEvents();
    // Both moves arrive separately instead of being merged into one, and still neither starts idle
    // work.
    EXPECT_EQ(2u, wnd.m_log.size());
    EXPECT_TRUE(m_app.m_idleCounts.empty());

    wnd.PostMessage(WM_USER);
    wnd.PostMessage(WM_USER + 1);
    PumpUiEvents();
    // Once, after both: the queue was not empty between them.
    EXPECT_EQ((std::vector<LONG>{0, 1, 2}), m_app.m_idleCounts);
}

// A periodic thread's meter redraws come many times a second; idle work runs only as often
// as real messages ask for it.
TEST_F(MessageLoop, ARedrawHandedFromAnotherThreadReachesItsWindowWithoutStartingIdleWork)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    PumpUiEvents();
    wnd.m_log.clear();
    m_app.m_idleCounts.clear();
    // Joining at once means the message is already queued when the pump starts, and that wnd
    // outlives the thread that refers to it.
    std::thread([&wnd] { wnd.PostMessage(WM_THREADREDRAW); }).join();
    PumpUiEvents();
    EXPECT_EQ((std::vector<CRecordedMsg>{{WM_THREADREDRAW, 0, 0}}), wnd.m_log);
    EXPECT_TRUE(m_app.m_idleCounts.empty());
}

// The call runs while the worker still lives, so only the hand-over itself orders the worker's
// writes before the call's reads (ThreadSanitizer checks that it does).
TEST_F(MessageLoop, ACallHandedFromAnotherThreadRunsOnTheUserInterfaceThreadAndSeesItsWrites)
{
    std::vector<int> written;
    std::vector<int> seen;
    // Zero means that the call has not run yet. The handed-over call sets it during PumpUiEvents,
    // on the same thread that tests it in the loop below.
    DWORD nRanOn = 0;
    std::thread worker([&] {
        written = {1, 2, 3};
        EXPECT_TRUE(PostUiCall([&] {
            nRanOn = GetCurrentThreadId();
            seen = written;
        }));
    });
    // The limit turns a lost call into failed expectations after five seconds instead of a test
    // that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (nRanOn == 0 && std::chrono::steady_clock::now() < deadline)
        PumpUiEvents();
    worker.join();
    EXPECT_EQ(m_app.m_nThreadID, nRanOn);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), seen);
}

TEST_F(MessageLoop, PreTranslateMessageSeesQueuedMessagesAndCanConsumeAKey)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    // Only the press of B is consumed. Its release still reaches the window, so the expected list
    // opens with a lone WM_KEYUP before the three messages of C.
    m_app.m_nConsumeKey = 'B';
    QTest::keyClick(wnd.GetSafeWidget(), Qt::Key_B);
    QTest::keyClick(wnd.GetSafeWidget(), Qt::Key_C);
    // A consumed key makes no character, as TranslateMessage never sees it.
    EXPECT_EQ((std::vector<UINT>{WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP}), wnd.Messages());
}

TEST_F(MessageLoop, ThreadMessagesFromAWorkerArriveOnTheUserInterfaceThreadInOrder)
{
    constexpr int kCount = 200;
    // Read before the worker starts and captured by value, so the worker does not touch m_app.
    const DWORD nUiThread = m_app.m_nThreadID;
    std::thread worker([nUiThread] {
        for (int i = 0; i < kCount; ++i)
            PostThreadMessage(nUiThread, WM_APP + 1, static_cast<WPARAM>(i), -i);
    });
    worker.join();
    PumpUiEvents();

    // This has to be a fatal check, because a shorter vector would make the indexing below run
    // past its end.
    ASSERT_EQ(static_cast<std::size_t>(kCount), m_app.m_threadMessages.size());
    for (int i = 0; i < kCount; ++i) {
        // The negative lParam shows that the sign survives the trip: entry 5 must be {WM_APP + 1,
        // 5, -5}.
        EXPECT_EQ((CRecordedMsg{WM_APP + 1, static_cast<WPARAM>(i), -i}), m_app.m_threadMessages[i]);
        EXPECT_EQ(nUiThread, m_app.m_threadMessageThreads[i]);
    }
}

// Window and thread messages share the one queue, so a worker's mix keeps its order.
TEST_F(MessageLoop, AWorkersWindowAndThreadMessagesKeepOneOrder)
{
    // Writes its WM_USER messages into the vector where the application records thread messages,
    // so that both kinds stand in one sequence and can be compared by position.
    class CMixWnd : public CRecordingWnd
    {
    public:
        explicit CMixWnd(std::vector<CRecordedMsg>& log) : m_shared(log) {}
    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_USER)
                m_shared.push_back({message, wParam, lParam});
            return CRecordingWnd::WindowProc(message, wParam, lParam);
        }
    private:
        // The vector must outlive the window. It does here, being a member of the fixture while
        // the window is local to the test.
        std::vector<CRecordedMsg>& m_shared;
    };
    CMixWnd wnd(m_app.m_threadMessages);
    ASSERT_TRUE(wnd.CreateTopLevel());
    const HWND hWnd = wnd.m_hWnd;
    const DWORD nUiThread = m_app.m_nThreadID;
    std::thread worker([hWnd, nUiThread] {
        for (int i = 0; i < 50; ++i) {
            // Odd numbers go to the thread and even ones to the window. If each kind only kept its
            // own order, as in 0, 2, 4, ... 1, 3, the check at index 1 would already fail.
            if (i % 2)
                PostThreadMessage(nUiThread, WM_APP, static_cast<WPARAM>(i), 0);
            else
                ::PostMessage(hWnd, WM_USER, static_cast<WPARAM>(i), 0);
        }
    });
    worker.join();
    PumpUiEvents();
    ASSERT_EQ(50u, m_app.m_threadMessages.size());
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(static_cast<WPARAM>(i), m_app.m_threadMessages[i].wParam);
}

// A message that GetMessage leaves for later (it asks for another window's) still comes out
// of the loop afterwards.
TEST_F(MessageLoop, GetMessageOnTheUserInterfaceThreadTakesWhatItsFilterAsksFor)
{
    CRecordingWnd first;
    CRecordingWnd second;
    ASSERT_TRUE(first.CreateTopLevel());
    ASSERT_TRUE(second.CreateTopLevel());
    PumpUiEvents();
    first.m_log.clear();
    second.m_log.clear();
    first.PostMessage(WM_USER + 1);
    second.PostMessage(WM_USER + 2);

    MSG msg;
    // A message range of 0 to 0 sets no limit, so the window handle alone selects. The message for
    // the first window is older but has to be passed over without being lost or delivered.
    ASSERT_TRUE(GetMessage(&msg, second.m_hWnd, 0, 0));
    EXPECT_EQ(WM_USER + 2, msg.message);
    EXPECT_TRUE(first.m_log.empty());
    PumpUiEvents();
    EXPECT_EQ((std::vector<UINT>{WM_USER + 1}), first.Messages());
    // GetMessage took this message off the queue and the test never dispatches it, so the window's
    // procedure does not see it.
    EXPECT_TRUE(second.m_log.empty());
}

// Quits from inside the loop once the messages posted before it have been handled.
class CQuittingWnd : public CRecordingWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The wParam becomes the exit code. The base class still logs the message afterwards, so
        // the quitting message appears in the log too.
        if (message == WM_USER + 9)
            PostQuitMessage(static_cast<int>(wParam));
        return CRecordingWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(MessageLoop, RunHandsOutEverythingPostedBeforeQuitAndReturnsItsCode)
{
    CQuittingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    PumpUiEvents();
    wnd.m_log.clear();
    // The quit is requested while the first message is handled, with two more still queued. Both
    // must be handled before Run returns the 7 that travelled as wParam.
    wnd.PostMessage(WM_USER + 9, 7);
    wnd.PostMessage(WM_USER + 1);
    wnd.PostMessage(WM_USER + 2);

    EXPECT_EQ(7, m_app.Run());
    EXPECT_EQ((std::vector<UINT>{WM_USER + 9, WM_USER + 1, WM_USER + 2}), wnd.Messages());
}

// The program's start and end: InitInstance, the loop, then no window outlives it.
TEST(WinMain, RunsTheApplicationAndEndsItsWindows)
{
    // This test has no fixture, so it prepares the user interface itself.
    InitUiForTesting();
    class CMainApp : public CTestApp
    {
    public:
        CRecordingWnd m_wnd;
        BOOL m_bStart = TRUE;
        BOOL InitInstance() override
        {
            if (!m_bStart || !m_wnd.CreateTopLevel())
                return FALSE;
            m_pMainWnd = &m_wnd;
            // Posted before the loop starts, so the loop ends by itself and 3 becomes the result
            // of AfxWinMain.
            PostQuitMessage(3);
            return TRUE;
        }
    };
    int argc = 0;
    {
        // AfxWinMain is handed no application object, so the block ends this one before the
        // refusing one is built.
        CMainApp app;
        EXPECT_EQ(3, AfxWinMain(argc, nullptr));
        EXPECT_EQ(nullptr, app.m_wnd.m_hWnd);
    }
    CMainApp refusing;
    refusing.m_bStart = FALSE;
    // InitInstance returns before it reaches PostQuitMessage, so the result is 0 and not 3.
    EXPECT_EQ(0, AfxWinMain(argc, nullptr));
}

TEST_F(MessageLoop, TimersFireOnTheTestClockWithoutWaiting)
{
    CTestClock clock;
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    PumpUiEvents();
    wnd.m_log.clear();
    const DWORD dwStart = clock.Now();
    wnd.SetTimer(1, 100);
    wnd.SetTimer(2, 250);

    // One millisecond short of the first timer's period, so nothing may fire yet.
    clock.Advance(99);
    EXPECT_TRUE(wnd.m_log.empty());
    clock.Advance(401);
    // The clock now stands at 99 + 401 = 500. Timer 1 fires at 100, 200, 300, 400 and 500, timer 2
    // at 250 and 500. At the shared time of 500 timer 2 comes first.
    EXPECT_EQ((std::vector<CRecordedMsg>{{WM_TIMER, 1, 0}, {WM_TIMER, 1, 0}, {WM_TIMER, 2, 0},
                                         {WM_TIMER, 1, 0}, {WM_TIMER, 1, 0}, {WM_TIMER, 2, 0},
                                         {WM_TIMER, 1, 0}}),
              wnd.m_log);
    EXPECT_EQ(static_cast<LONG>(dwStart + 500), GetMessageTime());

    wnd.m_log.clear();
    EXPECT_TRUE(wnd.KillTimer(1));
    EXPECT_FALSE(wnd.KillTimer(1));
    // Timer 2 is still set at this point, so the silence during the next 1000 milliseconds shows
    // that destroying the window ends its timers.
    wnd.DestroyWindow();
    clock.Advance(1000);
    EXPECT_TRUE(wnd.m_log.empty());
}

// A thread timer with a procedure reaches the procedure, not a window.
TEST_F(MessageLoop, ThreadTimerCallsItsProcedure)
{
    CTestClock clock;
    // Static so that a lambda without captures, which is what converts to a plain procedure
    // pointer, can reach it. It outlives the test body and is therefore cleared before use.
    static std::vector<UINT_PTR> s_fired;
    s_fired.clear();
    const UINT_PTR nId = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) { s_fired.push_back(id); });
    ASSERT_NE(0u, nId);
    // A period of 50 fires at 50 and 100 within 120 milliseconds; the third would be due at 150.
    clock.Advance(120);
    EXPECT_EQ((std::vector<UINT_PTR>{nId, nId}), s_fired);
    EXPECT_TRUE(::KillTimer(nullptr, nId));
}

TEST_F(MessageLoop, AStaleHandleIsRefusedAndItsPostedMessagesAreDropped)
{
    auto pWnd = std::make_unique<CRecordingWnd>();
    ASSERT_TRUE(pWnd->CreateTopLevel());
    const HWND hWnd = pWnd->m_hWnd;
    // Left in the queue on purpose: its window is gone by the time the pump below meets it.
    ASSERT_TRUE(::PostMessage(hWnd, WM_USER, 0, 0));
    pWnd->DestroyWindow();
    pWnd.reset();

    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_FALSE(::PostMessage(hWnd, WM_USER, 0, 0));
    EXPECT_EQ(0, ::SendMessage(hWnd, WM_USER, 0, 0));
    EXPECT_EQ(nullptr, CWnd::FromHandle(hWnd));
    PumpUiEvents();

    // A newer window never gets the old handle.
    CRecordingWnd other;
    ASSERT_TRUE(other.CreateTopLevel());
    EXPECT_NE(hWnd, other.m_hWnd);
}

} // namespace
