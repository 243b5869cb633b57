/*
 * Checks how CModalLoop nests, ends, holds back idle work and reacts to a quit. A test stores
 * closures in the window's m_actions, posts a user message and calls Run. The message then runs
 * its closure from inside the loop, where End sets the value that Run returns.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/ModalLoop.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

// Runs the action set for a user message when that message reaches it.
class CMessageActionWnd : public CRecordingWnd
{
public:
    std::map<UINT, std::function<void()>> m_actions;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Logged before the action runs, since an action may itself run a nested loop that brings
        // further messages here.
        const LRESULT lResult = CRecordingWnd::WindowProc(message, wParam, lParam);
        if (auto it = m_actions.find(message); it != m_actions.end())
            it->second();
        return lResult;
    }
};

// Used only for its identity, as an owner that a loop marks busy while it runs.
class CDocLike : public CCmdTarget
{
};

class ModalLoop : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(m_wnd.CreateTopLevel());
        PumpUiEvents();
        m_wnd.m_log.clear();
        m_app.m_idleCounts.clear();
    }

    CTestApp m_app;
    CMessageActionWnd m_wnd;
};

TEST_F(ModalLoop, RunsNestedLoopsThatEndInsideOutWithTheirValues)
{
    CModalLoop outer;
    CModalLoop inner;
    CDocLike doc;
    CDocLike frame;
    CDocLike other;
    outer.AddBusyOwner(&doc);
    inner.AddBusyOwner(&frame);
    std::vector<std::string> seen;
    m_wnd.m_actions[WM_USER + 1] = [&] {
        seen.push_back("outer running, depth " + std::to_string(GetModalLoopDepth()));
        EXPECT_TRUE(IsBusyOwner(&doc));
        EXPECT_FALSE(IsBusyOwner(&frame));
        // Posted before the inner loop starts, because its action is what ends that loop.
        m_wnd.PostMessage(WM_USER + 2);
        const int nInner = inner.Run();
        seen.push_back("inner gave " + std::to_string(nInner));
        EXPECT_FALSE(IsBusyOwner(&frame));
        EXPECT_TRUE(IsBusyOwner(&doc));
        // The first End decides: Run returns 7, and the later 8 is ignored.
        outer.End(7);
        outer.End(8);
    };
    m_wnd.m_actions[WM_USER + 2] = [&] {
        seen.push_back("inner running, depth " + std::to_string(GetModalLoopDepth()));
        EXPECT_TRUE(IsBusyOwner(&doc));
        EXPECT_TRUE(IsBusyOwner(&frame));
        EXPECT_FALSE(IsBusyOwner(&other));
        inner.End(2);
    };
    m_wnd.PostMessage(WM_USER + 1);

    EXPECT_EQ(7, outer.Run());
    EXPECT_EQ((std::vector<std::string>{"outer running, depth 1", "inner running, depth 2", "inner gave 2"}), seen);
    EXPECT_EQ(0, GetModalLoopDepth());
    EXPECT_FALSE(IsBusyOwner(&doc));
}

TEST_F(ModalLoop, EndBeforeRunReturnsAtOnceAndTheLoopCanRunAgain)
{
    CModalLoop loop;
    // An End given early is kept for the next Run and used up by it; otherwise the second Run
    // would return 3 again instead of 4.
    loop.End(3);
    EXPECT_EQ(3, loop.Run());
    m_wnd.m_actions[WM_USER] = [&] { loop.End(4); };
    m_wnd.PostMessage(WM_USER);
    EXPECT_EQ(4, loop.Run());
}

TEST_F(ModalLoop, IdleWorkWaitsForTheLoopToEnd)
{
    CModalLoop loop;
    m_wnd.m_actions[WM_USER] = [&] {
        // Several turns of the event loop give idle work every chance to start while the modal
        // loop is still running.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(m_app.m_idleCounts.empty());
        loop.End(0);
    };
    m_wnd.PostMessage(WM_USER);
    loop.Run();
    PumpUiEvents();
    EXPECT_EQ((std::vector<LONG>{0, 1, 2}), m_app.m_idleCounts);
}

TEST_F(ModalLoop, QuitEndsTheNestedLoopAndReachesTheThreadsLoop)
{
    CModalLoop loop;
    m_wnd.m_actions[WM_USER] = [&] { PostQuitMessage(5); };
    m_wnd.PostMessage(WM_USER);
    // A quit gives -1 here and is not swallowed: the application's own loop then ends with the
    // same code, 5.
    EXPECT_EQ(-1, loop.Run());
    EXPECT_EQ(5, m_app.Run());
}

} // namespace
