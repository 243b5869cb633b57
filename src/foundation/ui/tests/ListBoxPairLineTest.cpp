/*
 * Tests the line that joins the selected rows of two lists in a dialog. Fake list windows answer
 * the selection and row rectangle messages from plain fields, so a test sets the selection and
 * scroll position directly. GetSelectionAnchor is checked alone for its y position and visibility,
 * and the drawn line is checked by painting onto a white client area and collecting the red
 * pixels. The expected numbers rest on the list rectangles made in SetUp and on the fixed row
 * height.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/ui/ListBoxPairLine.h"
#include "foundation/ui/tests/DrawTestSupport.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/CWnd.h"

namespace {

// The lists are 80 pixels high, so eight rows fit: unscrolled, rows 0 to 7 are in view and row 9
// lies below.
constexpr int kRowHeight = 10;

// A list that answers the list box or list view messages from a row list: rows kRowHeight
// high, scrolled so that row m_nTop is at the top.
class CFakeList : public CWnd
{
public:
    std::vector<int> m_selected;        // the selected rows; the first is the current one
    int m_nTop = 0;

    BOOL CreateIn(CWnd* pParent, const char* pszClass, DWORD dwStyle, const CRect& rect)
    {
        return Create(pszClass, "", WS_CHILD | WS_VISIBLE | dwStyle, rect, pParent, 1);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case 0x0188:    // LB_GETCURSEL
            return m_selected.empty() ? -1 : m_selected.front();
        case 0x0190:    // LB_GETSELCOUNT
            return static_cast<LRESULT>(m_selected.size());
        case 0x0191: {  // LB_GETSELITEMS
            // wParam is the room in the caller's buffer, so no more rows than that are copied,
            // however many are selected.
            const std::size_t nCount = std::min<std::size_t>(wParam, m_selected.size());
            std::copy_n(m_selected.begin(), nCount, reinterpret_cast<int*>(lParam));
            return static_cast<LRESULT>(nCount);
        }
        // Both messages carry the row in wParam and a RECT pointer in lParam, so one answer serves
        // both; they differ only in the value returned.
        case 0x0198:    // LB_GETITEMRECT
        case 0x100E:    // LVM_GETITEMRECT
            *reinterpret_cast<RECT*>(lParam) = RowRect(static_cast<int>(wParam));
            return message == 0x100E ? TRUE : 0;
        case 0x100C: {  // LVM_GETNEXTITEM, selected only
            // Finds the first selected row after the one in wParam, which needs m_selected in
            // ascending order. With {1, 2}, a start of -1 gives 1, a start of 1 gives 2 and a
            // start of 2 gives -1. The cast brings a start of -1 back from the unsigned wParam.
            auto it = std::upper_bound(m_selected.begin(), m_selected.end(), static_cast<int>(static_cast<INT_PTR>(wParam)));
            return it == m_selected.end() ? -1 : *it;
        }
        default:
            return CWnd::WindowProc(message, wParam, lParam);
        }
    }

private:
    RECT RowRect(int nRow) const
    {
        // Rows outside the view are not clipped: with m_nTop 3, row 1 spans -20 to -10. The
        // clamping is thus left to the code under test.
        CRect client;
        GetClientRect(&client);
        return CRect(0, (nRow - m_nTop) * kRowHeight, client.right, (nRow - m_nTop + 1) * kRowHeight);
    }
};

// WindowProc does not look at these style bits. They are there for GetSelectionAnchor, whose
// expected result changes with them.
constexpr DWORD kLbsExtendedSel = 0x0800;
constexpr DWORD kLvsReport = 0x0001;
constexpr DWORD kLvsSingleSel = 0x0004;

class ListBoxPairLine : public DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        // The popup is 200 x 120, the area that Paint fills and scans. The gap between the lists
        // runs from x 60 to 140, so its middle is at x 100.
        ASSERT_TRUE(m_dialog.Create(nullptr, "dialog", WS_POPUP | WS_VISIBLE, CRect(50, 50, 250, 170), nullptr, 0));
        ASSERT_TRUE(m_left.CreateIn(&m_dialog, "LISTBOX", 0, CRect(10, 20, 60, 100)));
        ASSERT_TRUE(m_right.CreateIn(&m_dialog, "LISTBOX", 0, CRect(140, 10, 190, 90)));
        PumpUiEvents();
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        PumpUiEvents();
    }
    // Paints the connector on the dialog's white client area; returns the red pixels.
    std::vector<CPoint> Paint()
    {
        CListBoxPairLine line(PS_SOLID, 1, kRed, kWhite);
        EXPECT_TRUE(line.Attach(&m_dialog, &m_left, &m_right));
        CClientDC dc(&m_dialog);
        // The fill wipes what an earlier call painted, so a test can call Paint more than once and
        // see only the newest line.
        dc.FillSolidRect(0, 0, 200, 120, kWhite);
        line.Paint(&dc, &m_left, &m_right);
        std::vector<CPoint> red;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (dc.GetPixel(x, y) == kRed)
                    red.emplace_back(x, y);
            }
        }
        return red;
    }
    static bool Has(const std::vector<CPoint>& points, int x, int y)
    {
        return std::find(points.begin(), points.end(), CPoint(x, y)) != points.end();
    }

    CWinApp m_app;
    CWnd m_dialog;
    CFakeList m_left;
    CFakeList m_right;
};

TEST_F(ListBoxPairLine, AttachSpansFromTheLeftListToTheRightOne)
{
    CListBoxPairLine line(PS_SOLID, 1, kRed, kWhite);
    ASSERT_TRUE(line.Attach(&m_dialog, &m_left, &m_right));
    // Across, from the left list's right edge to the right list's left edge; down, from the higher
    // of the two tops (10) to the lower of the two bottoms (100).
    EXPECT_EQ(CRect(60, 10, 140, 100), line.GetConnectorRect());
    EXPECT_FALSE(line.Attach(&m_dialog, nullptr, &m_right));
}

TEST_F(ListBoxPairLine, AnchorsMeetTheMiddleOfTheSelectedRow)
{
    struct CAnchorCase { const char* szName; DWORD dwStyle; std::vector<int> selected; int nTop; BOOL bResult; int y; BOOL bVisible; };
    // The y values are in dialog coordinates: the list's top, 20, plus the middle of the row. Row
    // 2 spans 20 to 30, which gives 45. Row 9 has its middle at 95, past the height of 80, and is
    // clamped to 100. Row 1 with row 3 on top has its middle at -15 and is clamped to 20. In the
    // extended list with row 2 on top, row 0 is passed over and row 3 gives 35.
    const CAnchorCase cases[] = {
        {"current row", 0, {2}, 0, TRUE, 20 + 25, TRUE},
        {"nothing selected", 0, {}, 0, FALSE, 0, FALSE},
        {"scrolled out below, clamped to the bottom", 0, {9}, 0, TRUE, 100, FALSE},
        {"scrolled out above, clamped to the top", 0, {1}, 3, TRUE, 20, FALSE},
        {"extended: first row not above the top", kLbsExtendedSel, {0, 3, 5}, 2, TRUE, 20 + 15, TRUE},
        {"extended: every row above the top", kLbsExtendedSel, {0, 1}, 2, FALSE, 0, FALSE},
    };
    for (const CAnchorCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CFakeList list;
        ASSERT_TRUE(list.CreateIn(&m_dialog, "LISTBOX", c.dwStyle, CRect(10, 20, 60, 100)));
        list.m_selected = c.selected;
        list.m_nTop = c.nTop;
        int y = 0;
        BOOL bVisible = FALSE;
        EXPECT_EQ(c.bResult, CListBoxPairLine::GetSelectionAnchor(&list, &y, &bVisible));
        // Without an anchor only the return value is checked; the test asks nothing of y and
        // bVisible then.
        if (c.bResult) {
            EXPECT_EQ(c.y, y);
            EXPECT_EQ(c.bVisible, bVisible);
        }
    }
}

TEST_F(ListBoxPairLine, ListViewsAnchorOnlyInReportStyle)
{
    struct CViewCase { const char* szName; DWORD dwStyle; BOOL bResult; int y; BOOL bVisible; };
    // Rows 1 and 2 are selected and row 2 is on top. The multiple-selection report passes over row
    // 1 and takes the middle of row 2, 20 + 5. The single-selection one takes row 1, whose middle
    // at -5 is clamped to the list's top and counts as out of view.
    const CViewCase cases[] = {
        {"icons", 0, FALSE, 0, FALSE},
        {"report: first selected row not above the top", kLvsReport, TRUE, 20 + 5, TRUE},
        {"report, single selection: the selected row", kLvsReport | kLvsSingleSel, TRUE, 20, FALSE},
    };
    for (const CViewCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CFakeList list;
        ASSERT_TRUE(list.CreateIn(&m_dialog, "SysListView32", c.dwStyle, CRect(10, 20, 60, 100)));
        list.m_selected = {1, 2};
        list.m_nTop = 2;
        int y = 0;
        BOOL bVisible = FALSE;
        EXPECT_EQ(c.bResult, CListBoxPairLine::GetSelectionAnchor(&list, &y, &bVisible));
        if (c.bResult) {
            EXPECT_EQ(c.y, y);
            EXPECT_EQ(c.bVisible, bVisible);
        }
    }
}

TEST_F(ListBoxPairLine, BothRowsInViewAreJoinedAcrossTheMiddle)
{
    m_left.m_selected = {2};     // y 45
    m_right.m_selected = {5};    // y 65
    const std::vector<CPoint> red = Paint();
    EXPECT_TRUE(Has(red, 60, 45));
    EXPECT_TRUE(Has(red, 99, 45));
    EXPECT_TRUE(Has(red, 100, 55));
    EXPECT_TRUE(Has(red, 100, 65));
    EXPECT_TRUE(Has(red, 139, 65));
    EXPECT_FALSE(Has(red, 140, 65));
    // 40 pixels along y 45 from x 60 to 99, 20 down x 100 from y 45 to 64, and 40 along y 65 from
    // x 100 to 139. Each stretch leaves out its end point, so no pixel is counted twice and x 140
    // stays white.
    EXPECT_EQ(40u + 20u + 40u, red.size());
}

TEST_F(ListBoxPairLine, NothingIsDrawnWhenNeitherRowIsInView)
{
    m_left.m_selected = {9};
    m_right.m_selected = {0};
    m_right.m_nTop = 3;
    EXPECT_TRUE(Paint().empty());
    // Now the right list's row 0 is in view, but the left list has no selection. Unlike a row
    // scrolled out of view, a missing one leaves not even a half line.
    m_left.m_selected = {};
    m_right.m_nTop = 0;
    EXPECT_TRUE(Paint().empty());
}

TEST_F(ListBoxPairLine, ARowOutOfViewLeavesAHalfLine)
{
    m_left.m_selected = {2};     // y 45
    m_right.m_selected = {9};    // below the right list: clamped to its bottom, 90
    const std::vector<CPoint> red = Paint();
    EXPECT_TRUE(Has(red, 60, 45));
    EXPECT_TRUE(Has(red, 100, 89));
    EXPECT_FALSE(Has(red, 101, 90));
    EXPECT_FALSE(Has(red, 139, 90));
    // 40 pixels along y 45 to the middle, then 45 down x 100 from y 45 to 89. The line stops
    // there, so nothing leads on to the right list.
    EXPECT_EQ(40u + 45u, red.size());
}

} // namespace
