/*
 * Checks how a splitter lays out its panes, moves its bars under the mouse and shares scroll bars
 * between views. Each test puts a splitter under a parent window, fills its cells through
 * CreateView and compares pane rectangles in the splitter's own client coordinates. Mouse input
 * goes to the splitter's Qt widget, while scrolling is asked for by a window message or a direct
 * call. The splitters are local objects, and each test destroys the parent window while its
 * splitter is still in scope.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/CDC.h"
#include "platform/ui/CScrollView.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

class CPaneView : public CView
{
protected:
    void OnDraw(CDC*) override {}
};

// 1000 x 1000 pixels: a page is 100.
class CScrollingPaneView : public CScrollView
{
protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        // The base class handles the creation first, and its result is passed on unchanged. The
        // sizes set here give the 10-pixel line and 100-pixel page that the scrolling test counts
        // on.
        const int nResult = CScrollView::OnCreate(lpCreateStruct);
        SetScrollSizes(MM_TEXT, CSize(1000, 1000));
        return nResult;
    }
    void OnDraw(CDC*) override {}
};

CRect PaneRect(const CWnd& splitter, const CWnd* pPane)
{
    // GetWindowRect answers in screen coordinates; converting them keeps the expected values
    // independent of where the host window lands on the screen.
    CRect rc;
    pPane->GetWindowRect(&rc);
    splitter.ScreenToClient(&rc);
    return rc;
}

class Splitter : public UiTest
{
protected:
    // Declared before the host, so the application object is constructed first and destroyed last.
    CTestApp m_app;
    CRecordingWnd m_host;
};

TEST_F(Splitter, StaticPanesFollowTheirSizesAndTheDraggedBar)
{
    ASSERT_TRUE(m_host.CreateTopLevel(300, 200));
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(&m_host, 1, 2));
    auto newView = [] { return new CPaneView; };
    ASSERT_TRUE(splitter.CreateView(0, 0, newView, CSize(100, 200), nullptr));
    ASSERT_TRUE(splitter.CreateView(0, 1, newView, CSize(100, 200), nullptr));
    // Cell (0, 1) already has its view, so a second one must be refused.
    EXPECT_FALSE(splitter.CreateView(0, 1, newView, CSize(100, 200), nullptr));
    CWnd* pLeft = splitter.GetPane(0, 0);
    CWnd* pRight = splitter.GetPane(0, 1);
    ASSERT_NE(nullptr, pLeft);
    ASSERT_NE(nullptr, pRight);
    EXPECT_EQ(splitter.IdFromRowCol(0, 1), pRight->GetDlgCtrlID());
    const int kBar = CSplitterWnd::kSplitterSize;
    EXPECT_EQ(CRect(0, 0, 100, 200), PaneRect(splitter, pLeft));
    // The last column asked for 100 pixels but takes all the width left over after the first
    // column and the bar.
    EXPECT_EQ(CRect(100 + kBar, 0, 300, 200), PaneRect(splitter, pRight));

    // Pressing on the bar and letting go 50 pixels further moves it.
    QWidget* pWidget = splitter.GetSafeWidget();
    // The bar starts at x = 100, so the press lands two pixels inside it. That offset is kept:
    // letting go at 152 puts the bar at 150, not at 152.
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(102, 50));
    QTest::mouseMove(pWidget, QPoint(130, 60));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(152, 60));
    PumpUiEvents();
    EXPECT_EQ(CRect(0, 0, 150, 200), PaneRect(splitter, pLeft));
    EXPECT_EQ(CRect(150 + kBar, 0, 300, 200), PaneRect(splitter, pRight));
    int cxCur = 0;
    int cxMin = 0;
    splitter.GetColumnInfo(1, cxCur, cxMin);
    EXPECT_EQ(300 - 150 - kBar, cxCur);

    // A column made narrower than its minimum collapses.
    splitter.SetColumnInfo(0, 20, 30);
    // The ideal width 20 is below the minimum 30, so the left pane is hidden, the bar moves to x =
    // 0 and the right pane starts straight after it.
    splitter.RecalcLayout();
    EXPECT_FALSE(pLeft->IsWindowVisible());
    EXPECT_EQ(CRect(kBar, 0, 300, 200), PaneRect(splitter, pRight));
    m_host.DestroyWindow();
}

// A frame split in two: the first pane becomes its active view, and the splitter fills the
// frame's area.
TEST_F(Splitter, AFrameSplitsItsAreaAndActivatesTheFirstPane)
{
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    pFrame->MoveWindow(0, 0, 400, 300);
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(pFrame, 2, 1));
    auto newView = [] { return new CPaneView; };
    ASSERT_TRUE(splitter.CreateView(0, 0, newView, CSize(400, 100), nullptr));
    ASSERT_TRUE(splitter.CreateView(1, 0, newView, CSize(400, 100), nullptr));
    // The layout gives the splitter the frame's area before InitialUpdateFrame picks the active
    // view.
    pFrame->RecalcLayout();
    pFrame->InitialUpdateFrame(nullptr, TRUE);
    EXPECT_EQ(splitter.GetPane(0, 0), pFrame->GetActiveView());
    CRect rcArea;
    pFrame->GetClientAreaRect(&rcArea);
    CRect rcSplitter;
    splitter.GetClientRect(&rcSplitter);
    EXPECT_EQ(rcArea.Size(), rcSplitter.Size());
    // The upper row keeps its 100 pixels; the lower one runs from below the bar to the bottom of
    // the area, whatever height it asked for.
    EXPECT_EQ(CRect(0, 100 + CSplitterWnd::kSplitterSize, rcArea.Width(), rcArea.Height()), PaneRect(splitter, splitter.GetPane(1, 0)));
    pFrame->DestroyWindow();
}

// With the scroll-bar styles the panes share one bar under each column and one beside each
// row; a bar's request scrolls the views it serves.
TEST_F(Splitter, SharedScrollBarsServeTheViewsOfTheirColumnAndRow)
{
    ASSERT_TRUE(m_host.CreateTopLevel(300, 200));
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(&m_host, 2, 2, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL));
    auto newView = [] { return new CScrollingPaneView; };
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            ASSERT_TRUE(splitter.CreateView(row, col, newView, CSize(100, 80), nullptr));
    const int kBar = CSplitterWnd::kSplitterSize;
    CScrollBar* pUnderColumn1 = splitter.GetSharedScrollBar(SB_HORZ, 0, 1);
    CScrollBar* pBesideRow1 = splitter.GetSharedScrollBar(SB_VERT, 1, 0);
    ASSERT_NE(nullptr, pUnderColumn1);
    ASSERT_NE(nullptr, pBesideRow1);
    EXPECT_EQ(static_cast<int>(AFX_IDW_HSCROLL_FIRST) + 1, pUnderColumn1->GetDlgCtrlID());
    EXPECT_EQ(static_cast<int>(AFX_IDW_VSCROLL_FIRST) + 1, pBesideRow1->GetDlgCtrlID());
    // The shared bars are 16 pixels thick and leave the bottom right corner free: this one ends at
    // x = 284, and the one beside row 1 ends at y = 184.
    EXPECT_EQ(CRect(100 + kBar, 200 - 16, 300 - 16, 200), PaneRect(splitter, pUnderColumn1));
    EXPECT_EQ(CRect(300 - 16, 80 + kBar, 300, 200 - 16), PaneRect(splitter, pBesideRow1));
    // The views show no bars of their own.
    auto* pView = static_cast<CScrollView*>(splitter.GetPane(1, 1));
    EXPECT_EQ(pUnderColumn1, pView->GetScrollBarCtrl(SB_HORZ));
    CRect rcClient;
    pView->GetClientRect(&rcClient);
    EXPECT_EQ(PaneRect(splitter, pView).Size(), rcClient.Size());

    // The message names the bar of row 1 in lParam, so both panes of that row move down one page
    // of 100, while pane (0, 1) in the row above stays at 0.
    splitter.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(pBesideRow1->GetSafeHwnd()));
    EXPECT_EQ(CPoint(0, 100), pView->GetDeviceScrollPosition());
    EXPECT_EQ(CPoint(0, 100), static_cast<CScrollView*>(splitter.GetPane(1, 0))->GetDeviceScrollPosition());
    EXPECT_EQ(CPoint(0, 0), static_cast<CScrollView*>(splitter.GetPane(0, 1))->GetDeviceScrollPosition());
    EXPECT_EQ(100, pBesideRow1->GetScrollPos());
    // The base splitter scrolls a view alone.
    EXPECT_TRUE(splitter.DoScroll(pView, MAKEWORD(SB_LINEDOWN, 0xFF)));
    // The low byte carries the horizontal request and 0xFF in the high byte asks for no vertical
    // one, so x goes from 0 to 10 and y stays at 100.
    EXPECT_EQ(CPoint(10, 100), pView->GetDeviceScrollPosition());
    EXPECT_EQ(CPoint(0, 100), static_cast<CScrollView*>(splitter.GetPane(1, 0))->GetDeviceScrollPosition());
    m_host.DestroyWindow();
}

// Where a row bar crosses a column bar, dragging moves both.
TEST_F(Splitter, DraggingACrossingMovesTheRowAndTheColumnBar)
{
    ASSERT_TRUE(m_host.CreateTopLevel(300, 200));
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(&m_host, 2, 2));
    auto newView = [] { return new CPaneView; };
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            ASSERT_TRUE(splitter.CreateView(row, col, newView, CSize(100, 80), nullptr));
    QWidget* pWidget = splitter.GetSafeWidget();
    // Both bars are gripped two pixels in, at x = 100 and y = 80. The release is 40 further right
    // and 20 higher, which leaves the first pane 140 wide and 60 high.
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(102, 82));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(142, 62));
    PumpUiEvents();
    EXPECT_EQ(CRect(0, 0, 140, 60), PaneRect(splitter, splitter.GetPane(0, 0)));
    m_host.DestroyWindow();
}

} // namespace
