#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/CallbackTimers.h"
#include "model/tests/TestServer.h"
#include "platform/base/Clock.h"

namespace {

constexpr LONG kMinute = 60000;   // far enough out that no test reaches it

// A client that writes "name:key" into the test's log and then runs the test's action.
class CClient : public CUnknownImpl<ICallbackTimerClient>
{
public:
    CClient(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void OnCallbackTimer(DWORD dwKey) override
    {
        m_log.push_back(m_name + ":" + std::to_string(dwKey));
        if (m_onFire)
            m_onFire(dwKey);
    }
    std::function<void(DWORD)> m_onFire;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// Holds the test's reference to a client.
struct CClientRef
{
    CClientRef(const char* pszName, std::vector<std::string>& log) : p(new CClient(pszName, log)) {}
    ~CClientRef() { p->Release(); }
    CClient* p;
};

// "name:key" of each armed timer, the one due first first.
std::vector<std::string> Pending(const CCallbackTimers& timers, const std::vector<const CClient*>& clients,
                                 const std::vector<std::string>& names)
{
    std::vector<std::string> pending;
    for (int i = timers.GetCount() - 1; i >= 0; --i) {
        const CCallbackTimers::TimerInfo& timer = timers.GetAt(i);
        for (size_t c = 0; c < clients.size(); ++c) {
            if (static_cast<ICallbackTimerClient*>(timer.pClient) == clients[c])
                pending.push_back(names[c] + ":" + std::to_string(timer.dwKey));
        }
    }
    return pending;
}

TEST(CallbackTimers, FireEarliestFirstAndOnlyOnce)
{
    std::vector<std::string> log;
    CClientRef a("a", log), b("b", log);
    CCallbackTimers timers;
    timers.Set(a.p, 1, 2 * kMinute);
    timers.Set(b.p, 2, kMinute);
    timers.Set(a.p, 3, 3 * kMinute);
    timers.Set(b.p, 4, 0);
    timers.OnIdle();
    EXPECT_EQ(std::vector<std::string>{"b:4"}, log);
    EXPECT_EQ((std::vector<std::string>{"b:2", "a:1", "a:3"}), Pending(timers, {a.p, b.p}, {"a", "b"}));

    timers.FireAll();
    EXPECT_EQ((std::vector<std::string>{"b:4", "b:2", "a:1", "a:3"}), log);
    EXPECT_EQ(0, timers.GetCount());
    timers.OnIdle();
    EXPECT_EQ(4U, log.size());
}

TEST(CallbackTimers, ArmingAgainReplacesAndANegativeDelayCancels)
{
    std::vector<std::string> log;
    CClientRef a("a", log), b("b", log);
    CCallbackTimers timers;
    timers.Set(a.p, 5, kMinute);
    timers.Set(b.p, 5, 2 * kMinute);
    timers.Set(a.p, 5, 3 * kMinute);
    EXPECT_EQ((std::vector<std::string>{"b:5", "a:5"}), Pending(timers, {a.p, b.p}, {"a", "b"}));
    timers.Set(a.p, 5, -1);
    timers.Set(a.p, 6, -1);   // nothing armed: nothing happens
    EXPECT_EQ((std::vector<std::string>{"b:5"}), Pending(timers, {a.p, b.p}, {"a", "b"}));
    EXPECT_EQ(E_POINTER, timers.Set(nullptr, 5, 0));
}

// Armed just before the millisecond counter wraps, a timer due just after it is neither fired
// at once nor lost.
TEST(CallbackTimers, DueTimesSurviveTheCounterWrap)
{
    std::vector<std::string> log;
    CClientRef a("a", log), b("b", log);
    CCallbackTimers timers;
    SetTickCountForTesting(0xFFFFFFF0);
    timers.Set(a.p, 1, 0x20);
    timers.Set(b.p, 2, kMinute);
    timers.OnIdle();
    ResetClockForTesting();
    EXPECT_TRUE(log.empty());
    const DWORD dwDue = timers.GetAt(1).dwDue;
    EXPECT_LT(dwDue, 0x1000U);   // past the wrap
    timers.FireDue(dwDue - 1);
    EXPECT_TRUE(log.empty());
    timers.FireDue(dwDue);
    EXPECT_EQ(std::vector<std::string>{"a:1"}, log);
}

// The timer being fired is out of the list before its callback runs: the callback re-arms its
// own key and cancels another, and exactly the re-armed timer and the untouched one remain.
TEST(CallbackTimers, ACallbackThatReArmsAndCancelsLeavesTheRightTimers)
{
    std::vector<std::string> log;
    CClientRef a("a", log), b("b", log), c("c", log);
    CCallbackTimers timers;
    a.p->m_onFire = [&](DWORD dwKey) {
        timers.Set(a.p, dwKey, kMinute);
        timers.Set(b.p, 2, -1);
    };
    timers.Set(c.p, 3, 2 * kMinute);
    timers.Set(a.p, 1, 0);
    timers.Set(b.p, 2, 0);
    timers.OnIdle();
    EXPECT_EQ(std::vector<std::string>{"a:1"}, log);
    EXPECT_EQ((std::vector<std::string>{"a:1", "c:3"}), Pending(timers, {a.p, b.p, c.p}, {"a", "b", "c"}));
}

// At exit every timer armed before is fired; a client that re-arms itself each time does not
// keep the program from ending.
TEST(CallbackTimers, FiringAllAtExitEndsThoughAClientReArms)
{
    std::vector<std::string> log;
    CClientRef a("a", log), b("b", log);
    CCallbackTimers timers;
    a.p->m_onFire = [&](DWORD dwKey) { timers.Set(a.p, dwKey, 0); };
    b.p->m_onFire = [&](DWORD) { timers.Set(a.p, 9, -1); };
    timers.Set(a.p, 1, kMinute);
    timers.Set(b.p, 2, 0);
    timers.Set(a.p, 9, 2 * kMinute);
    timers.FireAll();
    EXPECT_EQ((std::vector<std::string>{"b:2", "a:1"}), log);
    EXPECT_EQ((std::vector<std::string>{"a:1"}), Pending(timers, {a.p}, {"a"}));
}

TEST(CallbackTimers, TheListHoldsAReferenceUntilTheTimerIsDone)
{
    std::vector<std::string> log;
    CClient* pClient = new CClient("a", log);
    CCallbackTimers timers;
    timers.Set(pClient, 1, 0);
    EXPECT_EQ(1U, pClient->Release());   // the list's reference keeps it
    timers.FireAll();
    EXPECT_EQ(std::vector<std::string>{"a:1"}, log);
}

TEST(CallbackTimers, TimeServersArmTheProgramsList)
{
    std::vector<std::string> log;
    CClientRef a("a", log);
    CTestServer server;
    CCallbackTimers& timers = CCallbackTimers::GetInstance();
    EXPECT_EQ(S_OK, server->SetCallbackTimer(a.p, 4, 0));
    ASSERT_EQ(1, timers.GetCount());
    timers.OnIdle();
    EXPECT_EQ(std::vector<std::string>{"a:4"}, log);
}

}   // namespace
