/*
 * Tests docking, floating and dragging of a toolbar inside a frame window. The frame builds its
 * bar and dock bars while it is being created, and every test starts with the bar docked at the
 * top. Tests then move the bar by direct calls or simulated mouse input and compare rectangles,
 * brought into either screen or frame client coordinates first. Button commands are collected in a
 * shared vector that is emptied before each test.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <vector>

#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockBar.h"
#include "platform/ui/MiniFrameWnd.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

constexpr UINT kIdFirst = 760;          // the frame handles it
constexpr UINT kIdSecond = 761;         // the frame's update handler disables it
constexpr UINT kIdDockCombo = 762;
constexpr UINT kIdBar = AFX_IDW_CONTROLBAR_FIRST + 20;

// Global because the frame's command handlers capture nothing. SetUp clears it so that no test
// sees the clicks of another.
std::vector<UINT> g_commands;

// The program's own dock bar for the top side.
class CCountingDockBar : public CDockBar
{
public:
    // Never reset, so a test can only ask whether it is above zero, which shows that the frame
    // lays out through this class.
    static inline int s_nLayouts = 0;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override
    {
        ++s_nLayouts;
        return CDockBar::CalcFixedLayout(bStretch, bHorz);
    }
};

class CDockFrame : public CFrameWnd
{
public:
    CToolBar m_wndBar;

    CDockFrame()
    {
        AddCommand(kIdFirst, [] { g_commands.push_back(kIdFirst); });
        AddCommand(kIdSecond, [] { g_commands.push_back(kIdSecond); });
        // Runs during idle updates, and its effect shows up as TBBS_DISABLED on the button.
        AddUpdateCommandUI(kIdSecond, [](CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); });
    }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        // Tests address the buttons by index: 0 is the enabled one, 1 the separator and 2 the one
        // that gets disabled.
        static const UINT kButtons[] = {kIdFirst, ID_SEPARATOR, kIdSecond};
        if (!m_wndBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, kIdBar) || !m_wndBar.SetButtons(kButtons, 3))
            return -1;
        // The caption is what the mini frame shows as its title while the bar floats.
        m_wndBar.SetWindowText("Транспорт");
        // Has to exist before EnableDocking, which then keeps it for the top and makes dock bars
        // for the remaining sides.
        auto* pTop = new CCountingDockBar;
        if (!pTop->Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP))
            return -1;
        EnableDocking(CBRS_ALIGN_ANY);
        // Both the frame and the bar must permit docking before the bar can be docked.
        m_wndBar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_wndBar, AFX_IDW_DOCKBAR_TOP);
        return 0;
    }
};

class Docking : public UiTest
{
protected:
    CWinApp m_app;
    CDockFrame* m_pFrame = nullptr;

    void SetUp() override
    {
        UiTest::SetUp();
        g_commands.clear();
        m_pFrame = new CDockFrame;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(40, 40, 680, 520), nullptr, 0));
        // Set only once creation has succeeded, so TearDown has nothing to destroy after a failed
        // Create.
        m_app.m_pMainWnd = m_pFrame;
        m_pFrame->ShowWindow(SW_SHOW);
        PumpUiEvents();
    }
    void TearDown() override
    {
        if (CWnd* pMain = m_app.m_pMainWnd)
            pMain->DestroyWindow();
        UiTest::TearDown();
    }

    CToolBar& Bar() { return m_pFrame->m_wndBar; }
    // Null while the bar is docked, since its parent frame is then the main frame and the cast
    // fails.
    CMiniDockFrameWnd* MiniFrame() { return dynamic_cast<CMiniDockFrameWnd*>(Bar().GetParentFrame()); }
    static CRect OnScreen(CWnd& wnd)
    {
        CRect rc;
        wnd.GetWindowRect(&rc);
        return rc;
    }
    static CRect ClientOnScreen(CWnd& wnd)
    {
        CRect rc;
        wnd.GetClientRect(&rc);
        wnd.ClientToScreen(&rc);
        return rc;
    }
    // Frame client coordinates, the same ones AreaLeft uses, so the edges of a bar and of the free
    // area can be compared directly.
    CRect InFrame(CWnd& wnd)
    {
        CRect rc = OnScreen(wnd);
        m_pFrame->ScreenToClient(&rc);
        return rc;
    }
    // What the docked bars leave of the frame's client area. Its top is 0 when nothing is docked
    // at the top.
    CRect AreaLeft()
    {
        CRect rc;
        m_pFrame->GetClientAreaRect(&rc);
        return rc;
    }
    // The empty place before the first button: the gripper.
    CPoint Gripper()
    {
        CRect rc;
        Bar().GetClientRect(&rc);
        // Two pixels in from the leading end, halfway across: the left end of a horizontal bar,
        // the top of a vertical one.
        return Bar().IsHorz() ? CPoint(2, rc.Height() / 2) : CPoint(rc.Width() / 2, 2);
    }
    void Click(CPoint pt)
    {
        QTest::mouseClick(Bar().GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(pt.x, pt.y));
        PumpUiEvents();
    }
    // Drags the bar from a point of its own by delta.
    void Drag(CPoint ptFrom, CSize delta)
    {
        QWidget* pWidget = Bar().GetSafeWidget();
        // Both points are in the bar's own client coordinates, and a single move goes straight to
        // the end point.
        const QPoint ptTo(ptFrom.x + delta.cx, ptFrom.y + delta.cy);
        QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(ptFrom.x, ptFrom.y));
        QTest::mouseMove(pWidget, ptTo);
        QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, ptTo);
        PumpUiEvents();
    }
};

TEST_F(Docking, TheProgramsDockBarTakesItsSideAndEnableDockingMakesTheOthers)
{
    // The cast succeeds only if EnableDocking left the program's own bar in place.
    EXPECT_NE(nullptr, dynamic_cast<CCountingDockBar*>(m_pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP)));
    for (UINT nID : {AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
        SCOPED_TRACE(nID);
        EXPECT_NE(nullptr, dynamic_cast<CDockBar*>(m_pFrame->GetControlBar(nID)));
    }
    EXPECT_GT(CCountingDockBar::s_nLayouts, 0);
    EXPECT_EQ(m_pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP), Bar().GetParent());
    EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, Bar().GetDockBarID());
    EXPECT_EQ(InFrame(Bar()).bottom, AreaLeft().top);
    EXPECT_EQ(0, InFrame(Bar()).top);
}

TEST_F(Docking, AFloatingBarSitsInAMiniFrameThatFollowsItAndGoesWhenTheBarDocksAgain)
{
    m_pFrame->FloatControlBar(&Bar(), CPoint(300, 250));
    ASSERT_TRUE(Bar().IsFloating());
    CMiniDockFrameWnd* pMini = MiniFrame();
    ASSERT_NE(nullptr, pMini);
    EXPECT_TRUE(pMini->IsWindowVisible());
    // The given point is where the mini frame's client area begins, not its outer corner, and the
    // size is that of an unstretched horizontal bar.
    EXPECT_EQ(CRect(CPoint(300, 250), Bar().CalcFixedLayout(FALSE, TRUE)), ClientOnScreen(*pMini));
    EXPECT_EQ(ClientOnScreen(*pMini), OnScreen(Bar()));
    CString strTitle;
    pMini->GetWindowText(strTitle);
    EXPECT_EQ(CString("Транспорт"), strTitle);
    // The top dock bar has given its height back to the client area.
    EXPECT_EQ(0, AreaLeft().top);

    // Idle updates and clicks still go along the frame's route.
    m_pFrame->PostMessage(WM_NULL);
    PumpUiEvents();
    EXPECT_TRUE(Bar().GetButtonStyle(2) & TBBS_DISABLED);
    EXPECT_FALSE(Bar().GetButtonStyle(0) & TBBS_DISABLED);
    CRect rcFirst;
    Bar().GetItemRect(0, &rcFirst);
    Click(rcFirst.CenterPoint());
    // The click lands in the mini frame, yet the command reaches the handler of the main frame.
    EXPECT_EQ(std::vector<UINT>{kIdFirst}, g_commands);

    m_pFrame->ShowControlBar(&Bar(), FALSE, FALSE);
    EXPECT_FALSE(pMini->IsWindowVisible());
    m_pFrame->ShowControlBar(&Bar(), TRUE, FALSE);
    EXPECT_TRUE(pMini->IsWindowVisible());
    // Closing the mini frame hides the bar.
    pMini->SendMessage(WM_CLOSE);
    EXPECT_FALSE(Bar().IsVisible());
    EXPECT_FALSE(pMini->IsWindowVisible());
    m_pFrame->ShowControlBar(&Bar(), TRUE, FALSE);

    // Docking does away with the mini frame, so only its handle is kept for the check, which comes
    // after the events have been pumped.
    const HWND hMini = pMini->m_hWnd;
    m_pFrame->DockControlBar(&Bar(), AFX_IDW_DOCKBAR_LEFT);
    EXPECT_FALSE(Bar().IsFloating());
    EXPECT_EQ(AFX_IDW_DOCKBAR_LEFT, Bar().GetDockBarID());
    EXPECT_FALSE(Bar().IsHorz());
    EXPECT_EQ(InFrame(Bar()).right, AreaLeft().left);
    EXPECT_GT(InFrame(Bar()).Height(), InFrame(Bar()).Width());
    PumpUiEvents();
    EXPECT_EQ(nullptr, CWnd::FromHandle(hMini));
}

TEST_F(Docking, DraggingTheGripperFloatsTheBarWhereItIsDroppedAndDocksItOverASide)
{
    const CRect rcStart = OnScreen(Bar());
    // A move shorter than the drag distance leaves the bar alone.
    Drag(Gripper(), CSize(2, 1));
    EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, Bar().GetDockBarID());
    EXPECT_EQ(rcStart, OnScreen(Bar()));
    // A button, even a disabled one, is no place to drag the bar by.
    ASSERT_TRUE(Bar().GetButtonStyle(2) & TBBS_DISABLED);
    CRect rcDisabled;
    Bar().GetItemRect(2, &rcDisabled);
    Drag(rcDisabled.CenterPoint(), CSize(150, 200));
    EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, Bar().GetDockBarID());

    Drag(Gripper(), CSize(150, 200));
    ASSERT_TRUE(Bar().IsFloating());
    EXPECT_TRUE(Bar().IsHorz());
    // The bar keeps its offset to the mouse, so its corner moves by exactly the drag distance.
    EXPECT_EQ(rcStart.TopLeft() + CSize(150, 200), OnScreen(Bar()).TopLeft());
    EXPECT_EQ(0, AreaLeft().top);

    // Dragged again it moves with its mini frame.
    Drag(Gripper(), CSize(-40, 30));
    ASSERT_TRUE(Bar().IsFloating());
    // The two drags add up: 150 - 40 is 110 and 200 + 30 is 230.
    EXPECT_EQ(rcStart.TopLeft() + CSize(110, 230), OnScreen(Bar()).TopLeft());

    // Its rectangle laid down the frame's left edge docks it there.
    CPoint ptEdge(0, 100);
    m_pFrame->ClientToScreen(&ptEdge);
    const CPoint ptBar = OnScreen(Bar()).TopLeft();
    // The distance is the target minus the present corner, so the bar lands across the edge,
    // starting 5 pixels left of the client area and 100 below its top. With the edge at 44 and the
    // bar at 154, that is 39 - 154, or -115 across.
    Drag(Gripper(), CSize(ptEdge.x - 5 - ptBar.x, ptEdge.y - ptBar.y));
    EXPECT_EQ(AFX_IDW_DOCKBAR_LEFT, Bar().GetDockBarID());
    EXPECT_FALSE(Bar().IsHorz());
    // Docking snaps the bar to the edge; the 5 pixels of overhang are not kept.
    EXPECT_EQ(0, InFrame(Bar()).left);
    EXPECT_EQ(InFrame(Bar()).right, AreaLeft().left);
}

TEST_F(Docking, AControlOnAWidenedSeparatorHidesWhileTheBarLiesDownASide)
{
    // For a separator the last argument is its width, here making room for the combo box, which is
    // created with the same id.
    Bar().SetButtonInfo(1, kIdDockCombo, TBBS_SEPARATOR, 100);
    CRect rcSeparator;
    Bar().GetItemRect(1, &rcSeparator);
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, rcSeparator, &Bar(), kIdDockCombo));

    m_pFrame->DockControlBar(&Bar(), AFX_IDW_DOCKBAR_RIGHT);
    EXPECT_FALSE(combo.IsWindowVisible());
    Bar().GetItemRect(1, &rcSeparator);
    // Down a side the separator falls back to 8 pixels along the bar, and the 100 must not widen
    // the bar either.
    EXPECT_EQ(8, rcSeparator.Height());
    EXPECT_LT(InFrame(Bar()).Width(), 100);
    // It is drawn as an ordinary separator: a shadow line across.
    Bar().UpdateWindow();
    {
        CClientDC dc(&Bar());
        // With a height of 8 the line lies at top + 8 / 2 - 1, three pixels below the separator's
        // top.
        EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), dc.GetPixel(rcSeparator.CenterPoint().x, rcSeparator.top + rcSeparator.Height() / 2 - 1));
    }

    m_pFrame->DockControlBar(&Bar(), AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_TRUE(combo.IsWindowVisible());
    Bar().GetItemRect(1, &rcSeparator);
    // The width survived the time at the side, so the combo box has its place again.
    EXPECT_EQ(100, rcSeparator.Width());
    // The combo box is a local object and goes before TearDown destroys the frame, so its window
    // is ended here first.
    combo.DestroyWindow();
}

TEST_F(Docking, AFloatingBarsPlaceAndOrientationSurviveSaveAndLoad)
{
    // The key and the profile name say where settings are stored, so both are set before the state
    // is saved.
    m_app.SetRegistryKey("Tonvale Tests");
    m_app.m_pszProfileName = "1.0";
    // The alignment makes the bar float vertically, which differs from its initial state and so
    // shows whether orientation is saved.
    m_pFrame->FloatControlBar(&Bar(), CPoint(320, 260), CBRS_ALIGN_LEFT);
    ASSERT_TRUE(Bar().IsFloating());
    EXPECT_FALSE(Bar().IsHorz());
    m_pFrame->SaveBarState("Bars");

    // Puts the bar into another state first, so that a load that did nothing would fail the checks
    // below.
    m_pFrame->DockControlBar(&Bar(), AFX_IDW_DOCKBAR_TOP);
    EXPECT_FALSE(Bar().IsFloating());
    m_pFrame->LoadBarState("Bars");
    ASSERT_TRUE(Bar().IsFloating());
    EXPECT_FALSE(Bar().IsHorz());
    EXPECT_EQ(CPoint(320, 260), OnScreen(Bar()).TopLeft());
    EXPECT_EQ(0, AreaLeft().top);
}

} // namespace
