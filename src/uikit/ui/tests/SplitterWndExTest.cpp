/*
 * Checks a splitter window of two rows and two columns: how scrolling one pane carries its column
 * along, which bars can be dragged, how wide the shared scroll bars get and what the hooks are
 * told. The fixture hosts the splitter in a 400 x 300 popup, and Split builds the same layout for
 * every test, so the coordinates in the tests follow from the 80 pixel column and the 50 pixel
 * row. Input is sent as messages or Qt mouse events. The results are read from the panes' scroll
 * positions, the sizes and the recorded calls.
 */
#include <gtest/gtest.h>
#include <QTest>

#include <algorithm>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CScrollView.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/SplitterWndEx.h"

namespace {

// 1000 x 1000 pixels: a page is 100, a line 10.
class CSplitPaneView : public CScrollView
{
protected:
    void OnInitialUpdate() override {}
    // The base class creates the view first, then the scroll range is set, so a pane can scroll as
    // soon as it exists. No page or line size is given: a page defaults to a tenth of 1000 and a
    // line to a tenth of that.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        const int nResult = CScrollView::OnCreate(lpCreateStruct);
        SetScrollSizes(MM_TEXT, CSize(1000, 1000));
        return nResult;
    }
    void OnDraw(CDC*) override {}
};

// Serves as both hooks at once. The two sizes are what it asks for the scroll bars, and the other
// members record what the splitter called and when.
class CRecordingHooks : public CSplitterWndEx::IRecalcLayoutHook, public CSplitterWndEx::IDoubleClickHook
{
public:
    void OnRecalcLayout(CSplitterWndEx* pSplitter) override
    {
        ++m_nLayouts;
        // The bar of column 1 is looked at during the call, since its state at this moment cannot
        // be seen afterwards. A splitter without shared bars gives null here.
        if (CScrollBar* pBar = pSplitter->GetSharedScrollBar(SB_HORZ, 0, 1))
            m_bLaterBarVisibleInHook = pBar->IsWindowVisible() != FALSE;
    }
    int GetHScrollHeight() override { return m_cyHScroll; }
    int GetVScrollWidth() override { return m_cxVScroll; }
    void OnSplitterDoubleClick(int nHitCode) override { m_hits.push_back(nHitCode); }

    int m_cyHScroll = 0;
    int m_cxVScroll = 0;
    int m_nLayouts = 0;
    // Starts as true, so a hook that is never called fails the test that expects false.
    bool m_bLaterBarVisibleInHook = true;
    std::vector<int> m_hits;
};

// Two rows and two columns: row 0 is 50 high, column 0 is 80 wide, in a 400 x 300 host.
class SplitterWndEx : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        ASSERT_TRUE(m_host.Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(40, 30, 440, 330), nullptr, 0));
    }
    void TearDown() override
    {
        m_host.DestroyWindow();
        PumpUiEvents();
    }
    // Makes the splitter with a pane in every cell but those listed in skipped (x column, y row).
    void Split(CSplitterWndEx& splitter, DWORD dwStyle = WS_CHILD | WS_VISIBLE, std::vector<CPoint> skipped = {})
    {
        // The order counts: the grid first, then the panes, then the sizes, and last the layout
        // that applies them.
        ASSERT_TRUE(splitter.CreateStatic(&m_host, 2, 2, dwStyle));
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
                if (std::find(skipped.begin(), skipped.end(), CPoint(col, row)) == skipped.end()) {
                    // The CSize(80, 50) is just the starting size; SetRowInfo and SetColumnInfo
                    // below give the sizes with a minimum of 10.
                    ASSERT_TRUE(splitter.CreateView(row, col, [] { return new CSplitPaneView; }, CSize(80, 50), nullptr));
                }
        splitter.SetRowInfo(0, 50, 10);
        splitter.SetColumnInfo(0, 80, 10);
        splitter.RecalcLayout();
    }
    static CPoint Position(CSplitterWndEx& splitter, int row, int col)
    {
        // The cast holds because Split puts nothing but CSplitPaneView in the cells. A skipped
        // cell has no pane and must not be asked.
        return static_cast<CScrollView*>(splitter.GetPane(row, col))->GetDeviceScrollPosition();
    }
    static int ColumnWidth(const CSplitterWndEx& splitter, int col)
    {
        int cx = 0;
        int cxMin = 0;
        splitter.GetColumnInfo(col, cx, cxMin);
        return cx;
    }
    // Scroll bars included.
    static int PaneWidth(const CSplitterWndEx& splitter, int row, int col)
    {
        CRect rc;
        // The window rectangle, unlike the client one, takes in the pane's own scroll bars, so the
        // width matches the column's.
        splitter.GetPane(row, col)->GetWindowRect(&rc);
        return rc.Width();
    }

    // Declared before the host window, so it is there first and goes last.
    CWinApp m_app;
    CWnd m_host;
};

} // namespace

TEST_F(SplitterWndEx, TheWheelScrollsLinesPagesOrAcrossAndTheColumnFollows)
{
    struct CWheelCase
    {
        const char* szName;
        UINT nFlags;
        short zDelta;
        CPoint ptPane;      // the pane turned, and those of its row and column
        CPoint ptRowMate;
        CPoint ptColumnMate;
    };
    // In every case the row mate stays put and the column mate, the pane above, makes the same
    // move as the pane that was turned, down as well as across.
    const CWheelCase kCases[] = {
        {"a turn down scrolls a line", 0, -WHEEL_DELTA, {0, 10}, {0, 0}, {0, 10}},
        {"with Shift a page", MK_SHIFT, -WHEEL_DELTA, {0, 100}, {0, 0}, {0, 100}},
        {"with Ctrl across", MK_CONTROL, -WHEEL_DELTA, {10, 0}, {0, 0}, {10, 0}},
        {"with both a page across", MK_SHIFT | MK_CONTROL, -WHEEL_DELTA, {100, 0}, {0, 0}, {100, 0}},
    };
    for (const CWheelCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CSplitterWndEx splitter;
        Split(splitter);
        CWnd* pPane = splitter.GetPane(1, 1);
        // A wheel message carries screen coordinates, so the point within the pane is converted
        // first. The keys go in the low word and the turn in the high word; a negative turn
        // scrolls down.
        CPoint pt(20, 20);
        pPane->ClientToScreen(&pt);
        pPane->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(c.nFlags), c.zDelta), MAKELPARAM(pt.x, pt.y));
        EXPECT_EQ(c.ptPane, Position(splitter, 1, 1));
        EXPECT_EQ(c.ptRowMate, Position(splitter, 1, 0));
        EXPECT_EQ(c.ptColumnMate, Position(splitter, 0, 1));
        EXPECT_EQ(CPoint(0, 0), Position(splitter, 0, 0));
        // Takes the splitter out of the host before the next case puts a new one there.
        splitter.DestroyWindow();
    }
}

TEST_F(SplitterWndEx, ScrollingAPaneScrollsItsColumnAcrossAndDown)
{
    CSplitterWndEx splitter;
    Split(splitter);
    auto* pView = static_cast<CView*>(splitter.GetPane(1, 1));
    // The low byte is the code for across and the high byte the one for down. The last argument
    // FALSE only asks whether the pane could scroll.
    EXPECT_TRUE(splitter.DoScroll(pView, MAKEWORD(SB_LINEDOWN, SB_PAGEDOWN), FALSE));
    EXPECT_EQ(CPoint(0, 0), Position(splitter, 1, 1)) << "asking does not scroll";
    EXPECT_TRUE(splitter.DoScroll(pView, MAKEWORD(SB_LINEDOWN, SB_PAGEDOWN)));
    // One line across is 10 and one page down is 100.
    EXPECT_EQ(CPoint(10, 100), Position(splitter, 1, 1));
    // A ruler above its content: the pane over it moves across with it; the one beside it keeps
    // its place.
    EXPECT_EQ(CPoint(0, 0), Position(splitter, 1, 0));
    EXPECT_EQ(CPoint(10, 100), Position(splitter, 0, 1));
    EXPECT_EQ(CPoint(0, 0), Position(splitter, 0, 0));
    // At the top nothing scrolls up.
    auto* pCorner = static_cast<CView*>(splitter.GetPane(0, 0));
    // 0xFF is no scroll code and leaves that direction alone, so the answer depends on the other
    // byte only.
    EXPECT_FALSE(splitter.DoScroll(pCorner, MAKEWORD(0xFF, SB_LINEUP)));
    // A window that is no pane is refused.
    EXPECT_FALSE(splitter.DoScroll(nullptr, MAKEWORD(SB_LINEDOWN, 0xFF)));
}

TEST_F(SplitterWndEx, TheFirstRowBarAndTheFirstColumnBarBesideTheFirstRowDoNotDrag)
{
    struct CDragCase
    {
        const char* szName;
        CPoint ptPress;
        CPoint ptRelease;
        int cxColumn0;
        int cyRow0;
    };
    const int kBar = CSplitterWnd::kSplitterSize;
    // The column bar starts at x = 80, so a press at 82 holds it. Moving from 82 to 122 adds 40
    // and makes the column 120 wide, but only below the first row. At the crossing even a diagonal
    // drag changes nothing.
    const CDragCase kCases[] = {
        {"column bar within the first row", {82, 20}, {122, 20}, 80, 50},
        {"column bar below the first row", {82, 50 + kBar + 4}, {122, 50 + kBar + 4}, 120, 50},
        {"first row bar", {200, 50 + kBar / 2}, {200, 90}, 80, 50},
        {"crossing of the first bars", {82, 50 + kBar / 2}, {122, 90}, 80, 50},
    };
    for (const CDragCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // A new splitter for each case, so a column widened by one drag does not carry over to the
        // next.
        CSplitterWndEx splitter;
        Split(splitter);
        QWidget* pWidget = splitter.GetSafeWidget();
        QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(c.ptPress.x, c.ptPress.y));
        QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(c.ptRelease.x, c.ptRelease.y));
        PumpUiEvents();
        EXPECT_EQ(c.cxColumn0, ColumnWidth(splitter, 0));
        int cy = 0;
        int cyMin = 0;
        splitter.GetRowInfo(0, cy, cyMin);
        EXPECT_EQ(c.cyRow0, cy);
        splitter.DestroyWindow();
    }
}

TEST_F(SplitterWndEx, PanesFollowTheBarWhileItMoves)
{
    CSplitterWndEx splitter;
    Split(splitter);
    QWidget* pWidget = splitter.GetSafeWidget();
    // Below the first row, where the column bar can be dragged. The press is 2 pixels into the bar
    // and that offset is kept: moving to 132 gives 130 and moving to 62 gives 60.
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(82, 150));
    QTest::mouseMove(pWidget, QPoint(132, 150));
    PumpUiEvents();
    EXPECT_EQ(130, ColumnWidth(splitter, 0)) << "before the release";
    // The panes themselves have been resized, in both rows, not just the stored column width.
    EXPECT_EQ(130, PaneWidth(splitter, 1, 0));
    EXPECT_EQ(130, PaneWidth(splitter, 0, 0));
    QTest::mouseMove(pWidget, QPoint(62, 150));
    PumpUiEvents();
    EXPECT_EQ(60, PaneWidth(splitter, 1, 0));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(62, 150));
    PumpUiEvents();
    EXPECT_EQ(60, PaneWidth(splitter, 1, 0));
    // The mouse capture must be gone after the release, or later clicks would still go to the
    // splitter.
    EXPECT_EQ(nullptr, CWnd::GetCapture());
}

TEST_F(SplitterWndEx, SharedScrollBarsAreAtLeastTheSystemsAndAsWideAsTheHookAsks)
{
    // The table below is written for system bars of 16 pixels; with another size its expected
    // numbers would mean nothing.
    ASSERT_EQ(16, GetSystemMetrics(SM_CYHSCROLL));
    struct CWidthCase
    {
        const char* szName;
        bool bHook;
        int nAsked;
        int nGot;
    };
    // The larger of the system's size and the hook's wish wins: 20 against 16 gives 20, and 10
    // against 16 gives 16.
    const CWidthCase kCases[] = {
        {"no hook", false, 0, 16},
        {"the hook asks for more", true, 20, 20},
        {"the hook asks for less", true, 10, 16},
    };
    for (const CWidthCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CRecordingHooks hooks;
        hooks.m_cyHScroll = c.nAsked;
        hooks.m_cxVScroll = c.nAsked;
        CSplitterWndEx splitter(c.bHook ? &hooks : nullptr);
        // The two scroll styles are what give the splitter its shared bars.
        Split(splitter, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL);
        EXPECT_EQ(c.nGot, splitter.GetHScrollBarHeight());
        EXPECT_EQ(c.nGot, splitter.GetVScrollBarWidth());
        CRect rcBar;
        splitter.GetSharedScrollBar(SB_HORZ, 1, 1)->GetClientRect(&rcBar);
        EXPECT_EQ(c.nGot, rcBar.Height());
        splitter.GetSharedScrollBar(SB_VERT, 1, 1)->GetClientRect(&rcBar);
        EXPECT_EQ(c.nGot, rcBar.Width());
        // The panes stop where the bars begin.
        CRect rcPane;
        splitter.GetPane(1, 1)->GetClientRect(&rcPane);
        // From the host's 300 pixels go the first row, the bar between the rows and the scroll
        // bar. With a 20 pixel scroll bar that leaves 230 less the splitter bar.
        EXPECT_EQ(300 - 50 - CSplitterWnd::kSplitterSize - c.nGot, rcPane.Height());
        splitter.DestroyWindow();
    }
}

TEST_F(SplitterWndEx, TheLayoutHookRunsWithTheLaterBarsHiddenAndTheyShowAgain)
{
    CRecordingHooks hooks;
    CSplitterWndEx splitter(&hooks, &hooks, 7);
    EXPECT_EQ(7, splitter.GetValue());
    Split(splitter, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL);
    // Split has laid out the window already, so the count is taken here and must then rise by
    // exactly one.
    const int nLayouts = hooks.m_nLayouts;
    splitter.RecalcLayout();
    EXPECT_EQ(nLayouts + 1, hooks.m_nLayouts);
    // Recorded inside the hook; the checks after it look at the same bar once the layout is done.
    EXPECT_FALSE(hooks.m_bLaterBarVisibleInHook);
    EXPECT_TRUE(splitter.GetSharedScrollBar(SB_HORZ, 0, 1)->IsWindowVisible());
    EXPECT_TRUE(splitter.GetSharedScrollBar(SB_VERT, 1, 0)->IsWindowVisible());

    // A double click on a bar reports its hit code, one on the protected bar none.
    splitter.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(82, 150));
    splitter.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(82, 20));
    // Both double clicks reach the hook, the second with noHit: at y = 20 the column bar lies
    // beside the first row, where it does not drag.
    EXPECT_EQ((std::vector<int>{CSplitterWnd::hSplitterBar1, CSplitterWnd::noHit}), hooks.m_hits);
}

TEST_F(SplitterWndEx, BlankCellsShowTheButtonFace)
{
    CSplitterWndEx splitter;
    // Marked before the window is created; the mark is still in force when the splitter paints.
    splitter.AddBlankCell(0, 0);
    EXPECT_TRUE(splitter.IsBlankCell(0, 0));
    EXPECT_FALSE(splitter.IsBlankCell(1, 0));
    EXPECT_FALSE(splitter.IsBlankCell(0, 1));
    // Cells (0, 0) and (1, 0) have no pane; only the first is blank.
    Split(splitter, WS_CHILD | WS_VISIBLE, {CPoint(0, 0), CPoint(1, 0)});
    // Forces a full paint now, as the pixels below are read straight from the window.
    splitter.Invalidate();
    splitter.UpdateWindow();
    CDC* pDC = splitter.GetDC();
    // The middle of the 80 x 50 cell. The other point lies in the cell beside it, which has no
    // pane either, so the difference comes from the blank mark alone.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), pDC->GetPixel(40, 25));
    EXPECT_NE(GetSysColor(COLOR_BTNFACE), pDC->GetPixel(200, 25));
    // The bars are button face too.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), pDC->GetPixel(83, 150));
    splitter.ReleaseDC(pDC);
}

TEST_F(SplitterWndEx, ColumnScrollSyncSetsTheColumnsBarsWithoutTouchingOthers)
{
    CSplitterWndEx splitter;
    Split(splitter, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL);
    CScrollBar* pColumn1 = splitter.GetSharedScrollBar(SB_HORZ, 0, 1);
    CScrollBar* pColumn0 = splitter.GetSharedScrollBar(SB_HORZ, 0, 0);
    // The vertical request comes first, while the bar is still at 0, so any effect on the
    // horizontal bar would show.
    splitter.SyncColumnScroll(splitter.GetPane(0, 1), SB_VERT, 40);
    EXPECT_EQ(0, pColumn1->GetScrollPos()) << "only the horizontal bar";
    // Sets the position of the bar only: the last check below finds the lower pane of this column
    // still at (0, 0).
    splitter.SyncColumnScroll(splitter.GetPane(0, 1), SB_HORZ, 40);
    EXPECT_EQ(40, pColumn1->GetScrollPos());
    EXPECT_EQ(0, pColumn0->GetScrollPos());
    // A shared bar's request scrolls every pane of its column.
    splitter.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(pColumn0->GetSafeHwnd()));
    // A page is 100, and both panes of column 0 have moved by it, while column 1 has not.
    EXPECT_EQ(CPoint(100, 0), Position(splitter, 0, 0));
    EXPECT_EQ(CPoint(100, 0), Position(splitter, 1, 0));
    EXPECT_EQ(CPoint(0, 0), Position(splitter, 1, 1));
}
