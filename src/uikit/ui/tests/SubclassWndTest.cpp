#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "platform/ui/CWinThread.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/SubclassWnd.h"

namespace {

constexpr UINT WM_PROBE = WM_USER + 5;
constexpr UINT WM_SWALLOWED = WM_USER + 6;

// The window being watched: logs the probes that reach it, and whether any hook was left on
// it when its last message came.
class CWatchedWnd : public CWnd
{
public:
    std::vector<std::string>& m_log;
    explicit CWatchedWnd(std::vector<std::string>& log) : m_log(log) {}
    bool m_bHookedAtEnd = true;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PROBE || message == WM_SWALLOWED || message == WM_LBUTTONDOWN)
            m_log.push_back("window");
        if (message == WM_NCDESTROY)
            m_bHookedAtEnd = CSubclassWndMap::GetHookMap().Lookup(m_hWnd) != nullptr;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A hook that logs what it sees and keeps WM_SWALLOWED to itself.
class CLogHook : public CSubclassWnd
{
public:
    CLogHook(std::vector<std::string>& log, std::string strName) : m_log(log), m_strName(std::move(strName)) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PROBE || message == WM_SWALLOWED || message == WM_LBUTTONDOWN)
            m_log.push_back(m_strName);
        if (message == WM_SWALLOWED)
            return 42;
        if (message == WM_PROBE)
            return Default() + 1;
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::vector<std::string>& m_log;
    std::string m_strName;
};

class SubclassWnd : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        PumpUiEvents();
        ASSERT_TRUE(m_wnd.Create(nullptr, "watched", WS_POPUP | WS_VISIBLE, CRect(10, 10, 110, 60), nullptr, 0));
    }
    void TearDown() override { PumpUiEvents(); }

    CWinApp m_app;
    std::vector<std::string> m_log;
    CWatchedWnd m_wnd{m_log};
};

// Sent, posted and input messages reach the newest hook first, then the older, then the
// window; a hook may keep a message to itself.
TEST_F(SubclassWnd, MessagesRunThroughTheChainNewestFirst)
{
    CLogHook older(m_log, "older");
    CLogHook newer(m_log, "newer");
    older.HookWindow(&m_wnd);
    newer.HookWindow(&m_wnd);

    EXPECT_EQ(2, m_wnd.SendMessage(WM_PROBE));
    EXPECT_EQ((std::vector<std::string>{"newer", "older", "window"}), m_log);
    m_log.clear();
    m_wnd.PostMessage(WM_PROBE);
    PumpUiEvents();
    QTest::mouseClick(m_wnd.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ((std::vector<std::string>{"newer", "older", "window", "newer", "older", "window"}), m_log);
    m_log.clear();
    EXPECT_EQ(42, m_wnd.SendMessage(WM_SWALLOWED));
    EXPECT_EQ((std::vector<std::string>{"newer"}), m_log);
}

// Hooks leave in either order; the rest keep working, and the last gives the window back its
// own procedure.
TEST_F(SubclassWnd, HooksLeaveInAnyOrder)
{
    for (const bool bOlderFirst : {true, false}) {
        SCOPED_TRACE(bOlderFirst ? "older leaves first" : "newer leaves first");
        CLogHook older(m_log, "older");
        CLogHook newer(m_log, "newer");
        CLogHook newest(m_log, "newest");
        older.HookWindow(&m_wnd);
        newer.HookWindow(&m_wnd);
        newest.HookWindow(&m_wnd);
        // The middle hook leaves first either way.
        newer.HookWindow(nullptr);
        EXPECT_FALSE(newer.IsHooked());
        (bOlderFirst ? older : newest).HookWindow(nullptr);
        m_log.clear();
        m_wnd.SendMessage(WM_PROBE);
        EXPECT_EQ((std::vector<std::string>{bOlderFirst ? "newest" : "older", "window"}), m_log);
        (bOlderFirst ? newest : older).HookWindow(nullptr);
        EXPECT_EQ(&WindowObjectProc, GetWindowProc(m_wnd.m_hWnd));
        EXPECT_EQ(nullptr, CSubclassWndMap::GetHookMap().Lookup(m_wnd.m_hWnd));
        m_log.clear();
        EXPECT_EQ(0, m_wnd.SendMessage(WM_PROBE));
        EXPECT_EQ((std::vector<std::string>{"window"}), m_log);
    }
}

// A window that ends takes its hooks off before its own procedure hears its last message; a
// hook deleted while hooked leaves its window.
TEST_F(SubclassWnd, AWindowThatEndsLosesItsHooksFirst)
{
    CLogHook older(m_log, "older");
    {
        CLogHook passing(m_log, "passing");
        passing.HookWindow(&m_wnd);
        older.HookWindow(&m_wnd);
    }
    m_wnd.SendMessage(WM_PROBE);
    EXPECT_EQ((std::vector<std::string>{"older", "window"}), m_log);
    CLogHook newer(m_log, "newer");
    newer.HookWindow(&m_wnd);
    const HWND hWnd = m_wnd.m_hWnd;
    EXPECT_TRUE(m_wnd.DestroyWindow());
    EXPECT_FALSE(m_wnd.m_bHookedAtEnd);
    EXPECT_FALSE(older.IsHooked());
    EXPECT_FALSE(newer.IsHooked());
    EXPECT_EQ(nullptr, CSubclassWndMap::GetHookMap().Lookup(hWnd));
}

} // namespace
