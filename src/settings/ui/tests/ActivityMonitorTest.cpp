// The MIDI activity indicator with a scripted activity query: the icon follows the answers,
// a refused change is tried again, a quiet driver is asked again when it signals activity, the
// setting decides the start, and a stop that waits in vain leaves the worker to end on its own.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/base/SettingsKey.h"
#include "platform/base/Sync.h"
#include "platform/ui/NotifyIcon.h"
#include "settings/ui/ActivityMonitor.h"
#include "SettingsUiTest.h"

namespace {

// Answers the queries one at a time as the test hands them out; a query waits until the test
// gives it an answer, so the test knows a poll has been dealt with when the next one asks.
class CScriptedActivity
{
public:
    static CScriptedActivity*& Current()
    {
        static CScriptedActivity* s_pCurrent = nullptr;
        return s_pCurrent;
    }
    static DWORD Query(DWORD dwResidue) { return Current()->Answer(dwResidue); }

    // Hands dwState to the query waiting now and waits until the worker asks again (its poll
    // done).
    void AnswerAndWaitForNextPoll(DWORD dwState) { WaitForQueryAfter(Give(dwState)); }
    // Hands dwState to the query waiting now, sets hActivity as a driver does when MIDI comes
    // and waits until the worker asks again.
    void AnswerSignalAndWaitForNextQuery(DWORD dwState, HANDLE hActivity)
    {
        const int nAsked = Give(dwState);
        SetEvent(hActivity);
        WaitForQueryAfter(nAsked);
    }
    // Hands dwState to the query waiting now, or to the next one; the queries asked so far.
    int Give(DWORD dwState)
    {
        std::lock_guard lock(m_mutex);
        m_answers.push_back(dwState);
        m_changed.notify_all();
        return m_nAsked;
    }
    // Waits until the worker is inside a query.
    void WaitForQuery()
    {
        std::unique_lock lock(m_mutex);
        ASSERT_TRUE(m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_bWaiting; }));
    }
    // Waits until the worker is inside a query after the first nAsked.
    void WaitForQueryAfter(int nAsked)
    {
        std::unique_lock lock(m_mutex);
        ASSERT_TRUE(m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_nAsked > nAsked && m_bWaiting; }));
    }
    // Lets every waiting and later query answer 0 at once.
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_bReleased = true;
        m_changed.notify_all();
    }
    DWORD LastResidue()
    {
        std::lock_guard lock(m_mutex);
        return m_dwResidue;
    }

private:
    DWORD Answer(DWORD dwResidue)
    {
        std::unique_lock lock(m_mutex);
        m_dwResidue = dwResidue;
        ++m_nAsked;
        m_bWaiting = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_answers.empty() || m_bReleased; });
        m_bWaiting = false;
        if (m_answers.empty())
            return 0;
        const DWORD dwState = m_answers.front();
        m_answers.pop_front();
        return dwState;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<DWORD> m_answers;
    int m_nAsked = 0;
    bool m_bWaiting = false;
    bool m_bReleased = false;
    DWORD m_dwResidue = 0;
};

class ActivityMonitor : public SettingsUiTest
{
protected:
    void SetUp() override
    {
        SettingsUiTest::SetUp();
        CScriptedActivity::Current() = &m_activity;
        SetActivityQuery(&CScriptedActivity::Query);
        // The owner is taken at start-up.
        CRegKey("MIDI Activity Monitor", TRUE).SetInt("Enabled", 0);
        InitActivityMonitor();
    }
    void TearDown() override
    {
        SetActivityMonitorStopWait(5000);
        m_activity.Release();
        ShutdownActivityMonitor();
        // A worker a stop left behind ends now that its query answers.
        while (!StartActivityMonitor())
            std::this_thread::yield();
        StopActivityMonitor();
        SetActivityQuery(nullptr);
        CScriptedActivity::Current() = nullptr;
        SettingsUiTest::TearDown();
    }

    static HICON Shown() { return GetNotifyIconShown(GetDesktopWindow(), 1); }

    CScriptedActivity m_activity;
};

} // namespace

TEST_F(ActivityMonitor, TheIconFollowsTheDriversAnswersAndRetriesARefusedChange)
{
    CRegKey("MIDI Activity Monitor", TRUE).SetInt("Enabled", 1);
    CRegKey("MIDI Activity Monitor", TRUE).SetInt("Residue", 333);
    InitActivityMonitor();
    ASSERT_TRUE(IsActivityMonitorRunning());
    m_activity.WaitForQuery();
    EXPECT_EQ(333u, m_activity.LastResidue());
    const HICON hNone = Shown();
    ASSERT_NE(nullptr, hNone);

    m_activity.AnswerAndWaitForNextPoll(0);
    EXPECT_EQ(hNone, Shown());
    m_activity.AnswerAndWaitForNextPoll(1);
    const HICON hInput = Shown();
    EXPECT_NE(hNone, hInput);
    m_activity.AnswerAndWaitForNextPoll(3);
    const HICON hBoth = Shown();
    EXPECT_NE(hInput, hBoth);
    m_activity.AnswerAndWaitForNextPoll(4);
    EXPECT_EQ(hBoth, Shown());
    // The desktop refuses the next change: the icon stays, and the next poll's change is made.
    FailNextNotifyIconChanges(1);
    m_activity.AnswerAndWaitForNextPoll(2);
    EXPECT_EQ(hBoth, Shown());
    m_activity.AnswerAndWaitForNextPoll(2);
    const HICON hOutput = Shown();
    EXPECT_NE(hBoth, hOutput);
    EXPECT_NE(hInput, hOutput);
    EXPECT_NE(hNone, hOutput);

    m_activity.Release();
    EXPECT_EQ(1, StopActivityMonitor());
    EXPECT_EQ(nullptr, Shown());
    EXPECT_EQ(0, StopActivityMonitor());
}

TEST_F(ActivityMonitor, DisabledAtStartUpShowsNothingAndTheToggleStartsAndStores)
{
    CRegKey("MIDI Activity Monitor", TRUE).SetInt("Enabled", 0);
    CRegKey("MIDI Activity Monitor", TRUE).SetInt("Residue", 321);
    InitActivityMonitor();
    EXPECT_FALSE(IsActivityMonitorRunning());
    EXPECT_EQ(nullptr, Shown());

    ToggleActivityMonitor();
    EXPECT_TRUE(IsActivityMonitorRunning());
    m_activity.WaitForQuery();
    EXPECT_EQ(321u, m_activity.LastResidue()) << "the stored residue, read at start-up though disabled";
    EXPECT_NE(nullptr, Shown());
    EXPECT_EQ(1, CRegKey("MIDI Activity Monitor", FALSE).GetInt("Enabled", -1));
    EXPECT_EQ(0, StartActivityMonitor());

    m_activity.Release();
    ToggleActivityMonitor();
    EXPECT_FALSE(IsActivityMonitorRunning());
    EXPECT_EQ(nullptr, Shown());
    EXPECT_EQ(0, CRegKey("MIDI Activity Monitor", FALSE).GetInt("Enabled", -1));
}

// A driver that signals activity: once the icon shows none and the driver reports none, the
// worker waits for the signal, which brings its next query, and a stop ends that wait at once
// (a worker left waiting would hold back the next start).
TEST_F(ActivityMonitor, AQuietDriverIsAskedAgainWhenItSignalsActivity)
{
    const HANDLE hActivity = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(nullptr, hActivity);
    SetActivityQuery(&CScriptedActivity::Query, hActivity);
    ASSERT_EQ(1, StartActivityMonitor());
    m_activity.WaitForQuery();
    const HICON hNone = Shown();

    m_activity.AnswerSignalAndWaitForNextQuery(0, hActivity);
    // Showing input, the worker polls until the driver reports none again.
    m_activity.AnswerAndWaitForNextPoll(1);
    const HICON hInput = Shown();
    EXPECT_NE(hNone, hInput) << "the icon follows the signalled activity";
    m_activity.AnswerSignalAndWaitForNextQuery(0, hActivity);
    EXPECT_EQ(hNone, Shown());

    // Quiet again, the worker goes back to waiting for the signal, which never comes.
    m_activity.Give(0);
    EXPECT_EQ(1, StopActivityMonitor());
    EXPECT_EQ(1, StartActivityMonitor()) << "the stopped worker has ended";
    m_activity.Release();
    EXPECT_EQ(1, StopActivityMonitor());
    SetActivityQuery(&CScriptedActivity::Query);
    CloseHandle(hActivity);
}

// The worker is stuck in its query: the stop gives up waiting, removes the icon and forgets the
// monitor, but the worker's state lives on; no new monitor starts until that worker has ended.
TEST_F(ActivityMonitor, AStopThatWaitsInVainLeavesTheWorkerToEnd)
{
    SetActivityMonitorStopWait(10);
    ASSERT_EQ(1, StartActivityMonitor());
    m_activity.WaitForQuery();
    EXPECT_EQ(1, StopActivityMonitor());
    EXPECT_FALSE(IsActivityMonitorRunning());
    EXPECT_EQ(nullptr, Shown());
    EXPECT_EQ(0, StartActivityMonitor());

    // Its query answers; it sees the stop and ends without touching the icon.
    m_activity.Release();
    int nStarted = 0;
    while ((nStarted = StartActivityMonitor()) == 0)
        std::this_thread::yield();
    EXPECT_EQ(1, nStarted);
    EXPECT_NE(nullptr, Shown());
    SetActivityMonitorStopWait(5000);
    EXPECT_EQ(1, StopActivityMonitor());
}
