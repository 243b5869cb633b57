// WM_SETREDRAW: a window whose painting is off paints neither itself nor its children.
#include <gtest/gtest.h>

#include "platform/ui/CDC.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

class CPaintCountingWnd : public CRecordingWnd
{
public:
    int m_nPaints = 0;

protected:
    void OnPaint() override
    {
        ++m_nPaints;
        CPaintDC dc(this);
    }
};

class Redraw : public UiTest
{
protected:
    CTestApp m_app;
    CPaintCountingWnd m_parent;
    CPaintCountingWnd m_child;

    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateTopLevel(200, 120));
        ASSERT_TRUE(m_child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 70), &m_parent, 1));
        PumpUiEvents();
    }
    void InvalidateBoth()
    {
        m_parent.m_nPaints = 0;
        m_child.m_nPaints = 0;
        m_parent.Invalidate();
        m_child.Invalidate();
        m_parent.UpdateWindow();
        m_child.UpdateWindow();
        PumpUiEvents();
    }
};

TEST_F(Redraw, OffKeepsTheWindowAndItsChildrenFromPaintingAndOnLetsThemPaintAgain)
{
    m_parent.SetRedraw(FALSE);
    EXPECT_EQ((std::vector<CRecordedMsg>{{WM_SETREDRAW, FALSE, 0}}), m_parent.m_log);
    InvalidateBoth();
    EXPECT_EQ(0, m_parent.m_nPaints);
    EXPECT_EQ(0, m_child.m_nPaints);

    m_parent.SetRedraw(TRUE);
    InvalidateBoth();
    EXPECT_EQ(1, m_parent.m_nPaints);
    EXPECT_EQ(1, m_child.m_nPaints);
}

TEST_F(Redraw, AChildTurnedOffLeavesItsParentPainting)
{
    m_child.SetRedraw(FALSE);
    InvalidateBoth();
    EXPECT_EQ(1, m_parent.m_nPaints);
    EXPECT_EQ(0, m_child.m_nPaints);
}

// What was invalidated while painting was off is painted once it is on again.
TEST_F(Redraw, InvalidationsWhileOffArePaintedWhenItComesBackOn)
{
    m_parent.SetRedraw(FALSE);
    InvalidateBoth();
    m_parent.SetRedraw(TRUE);
    PumpUiEvents();
    EXPECT_EQ(1, m_parent.m_nPaints);
    EXPECT_EQ(1, m_child.m_nPaints);
}

} // namespace

// Enabling or disabling a window tells it once, with the new state; asking for the state it has
// tells it nothing.
TEST_F(Redraw, EnableWindowSendsWmEnableOnAChangeOnly)
{
    m_child.m_log.clear();
    m_child.EnableWindow(FALSE);
    m_child.EnableWindow(FALSE);
    m_child.EnableWindow(TRUE);
    m_child.EnableWindow(TRUE);
    EXPECT_EQ((std::vector<CRecordedMsg>{{WM_ENABLE, FALSE, 0}, {WM_ENABLE, TRUE, 0}}), m_child.m_log);
}
