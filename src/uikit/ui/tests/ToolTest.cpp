/*
 * Checks how a CTool treats two pieces of state it shares with other windows: the current cursor
 * and the mouse capture. The fixture makes one window to act as the tool's view and another to
 * hold the capture as an outsider. TearDown puts both pieces of state back, since they outlive the
 * test objects.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/CWinThread.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/Tool.h"

namespace {

class ToolBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        ASSERT_TRUE(m_view.Create(nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
        ASSERT_TRUE(m_other.Create(nullptr, "other", WS_POPUP | WS_VISIBLE, CRect(0, 120, 200, 220), nullptr, 0));
        m_hCross = ::LoadCursor(nullptr, IDC_CROSS);
        m_hArrow = ::LoadCursor(nullptr, IDC_ARROW);
    }
    void TearDown() override
    {
        if (CWnd::GetCapture())
            ::ReleaseCapture();
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    }

    CWinApp m_app;
    CWnd m_view;
    CWnd m_other;
    HCURSOR m_hCross = nullptr;
    HCURSOR m_hArrow = nullptr;
};

} // namespace

TEST_F(ToolBase, MovesShowTheToolsCursorAndDestroyingItWhileShownLeavesTheArrow)
{
    auto pTool = std::make_unique<CTool>(m_hCross);
    ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
    pTool->OnMouseMove(&m_view, 0, 5, 5);
    EXPECT_EQ(m_hCross, ::GetCursor());
    pTool.reset();
    EXPECT_EQ(m_hArrow, ::GetCursor());

    // A tool whose cursor is no longer showing leaves the current one.
    const HCURSOR hBeam = ::LoadCursor(nullptr, IDC_IBEAM);
    // This second tool gets no mouse move, so its cross never becomes the current cursor.
    pTool = std::make_unique<CTool>(m_hCross);
    ::SetCursor(hBeam);
    pTool.reset();
    EXPECT_EQ(hBeam, ::GetCursor());
}

TEST_F(ToolBase, AToolWithoutACursorLeavesTheCursorAlone)
{
    const HCURSOR hBeam = ::LoadCursor(nullptr, IDC_IBEAM);
    ::SetCursor(hBeam);
    auto pTool = std::make_unique<CTool>(nullptr);
    pTool->OnMouseMove(&m_view, 0, 5, 5);
    pTool->SetCursor();
    EXPECT_EQ(hBeam, ::GetCursor());
    pTool.reset();
    EXPECT_EQ(hBeam, ::GetCursor());
}

TEST_F(ToolBase, ButtonUpAndCancelReleaseOnlyTheViewsOwnCapture)
{
    CTool tool(m_hCross);
    // The outsider holds the capture while both calls name m_view, so neither may release it.
    m_other.SetCapture();
    tool.OnButtonUp(&m_view, 0, 1, 1);
    tool.Cancel(&m_view);
    EXPECT_EQ(&m_other, CWnd::GetCapture());

    m_view.SetCapture();
    tool.OnButtonUp(&m_view, 0, 1, 1);
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    // The button-up has released the capture, so it is taken again to test Cancel by itself.
    m_view.SetCapture();
    tool.Cancel(&m_view);
    EXPECT_EQ(nullptr, CWnd::GetCapture());
}
