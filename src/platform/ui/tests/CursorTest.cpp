/*
 * Sends synthetic Qt mouse events to real windows and then reads back two views of the result: the
 * Win32-style state such as GetCursor and GetCursorPos, and the QCursor on the widget. The windows
 * of one test append their WM_SETCURSOR calls to a shared vector, so its order shows who was asked
 * first. Clip rectangle, show count and warping permission are set through free functions and
 * belong to no window, so a test that changes one sets it back before it ends.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QTest>

#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

struct CSetCursorCall
{
    HWND hWnd;          // the window whose OnSetCursor ran
    HWND hUnder;        // the window under the mouse it was told of
    UINT nHitTest;
    UINT message;
    // Lets EXPECT_EQ compare whole call lists, so a missing, extra or swapped call fails as well
    // as a wrong field.
    bool operator==(const CSetCursorCall&) const = default;
};

// Records WM_SETCURSOR; answers it itself with m_hCursor when set, else runs the default.
class CCursorWnd : public CRecordingWnd
{
public:
    explicit CCursorWnd(std::vector<CSetCursorCall>& calls) : m_calls(calls) {}
    HCURSOR m_hCursor = nullptr;

protected:
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override
    {
        // Logged before the default runs, because the default may call the parent: this keeps the
        // child's entry ahead of the parent's.
        m_calls.push_back({m_hWnd, pWnd ? pWnd->m_hWnd : nullptr, nHitTest, message});
        if (!m_hCursor)
            return CWnd::OnSetCursor(pWnd, nHitTest, message);
        SetCursor(m_hCursor);
        // TRUE says the cursor is settled, which stops a child's default from going on to set its
        // own.
        return TRUE;
    }

private:
    // A reference, so several windows can log into one list. The list must outlive them, hence the
    // tests declare it before the windows.
    std::vector<CSetCursorCall>& m_calls;
};

using Cursor = UiTest;

TEST_F(Cursor, SetCursorReachesTheWindowUnderTheMouseAndItsParent)
{
    std::vector<CSetCursorCall> calls;
    CCursorWnd parent(calls);
    CCursorWnd child(calls);
    ASSERT_TRUE(parent.CreateTopLevel(300, 200));
    ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, CRect(100, 50, 150, 100), &parent, 1));
    const HCURSOR hSizeWe = LoadCursor(nullptr, IDC_SIZEWE);
    ASSERT_NE(nullptr, hSizeWe);
    EXPECT_EQ(hSizeWe, LoadCursor(nullptr, IDC_SIZEWE));

    // The child's default asks the parent first; the parent sets the cursor.
    parent.m_hCursor = hSizeWe;
    // The point is in the child's own coordinates. The child starts at (100, 50), so this is (110,
    // 60) in the parent.
    QTest::mouseMove(child.GetSafeWidget(), QPoint(10, 10));
    const std::vector<CSetCursorCall> expected = {
        {child.m_hWnd, child.m_hWnd, static_cast<UINT>(HTCLIENT), WM_MOUSEMOVE},
        {parent.m_hWnd, child.m_hWnd, static_cast<UINT>(HTCLIENT), WM_MOUSEMOVE},
    };
    EXPECT_EQ(expected, calls);
    EXPECT_EQ(hSizeWe, GetCursor());
    EXPECT_EQ(Qt::SizeHorCursor, child.GetSafeWidget()->cursor().shape());
    EXPECT_EQ((std::vector<UINT>{WM_MOUSEMOVE}), child.Messages());

    // Nobody sets one: the client area shows the arrow.
    parent.m_hCursor = nullptr;
    calls.clear();
    // (20, 20) is outside the child, which starts at (100, 50), so the parent is both the window
    // asked and the window hit, and one call is logged.
    QTest::mousePress(parent.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ((CSetCursorCall{parent.m_hWnd, parent.m_hWnd, static_cast<UINT>(HTCLIENT), WM_LBUTTONDOWN}), calls[0]);
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), GetCursor());
    EXPECT_EQ(Qt::ArrowCursor, parent.GetSafeWidget()->cursor().shape());
    QTest::mouseRelease(parent.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));

    // While a window has the capture no window is asked.
    calls.clear();
    child.SetCapture();
    QTest::mouseMove(parent.GetSafeWidget(), QPoint(30, 30));
    EXPECT_TRUE(calls.empty());
    ReleaseCapture();
}

TEST_F(Cursor, RegisteredCursorsLoadByIdAndHiddenCursorsAreBlank)
{
    static const CCursorResource kCursors[] = {{7301, 2, 2, 1, 1, "01.."}};
    GetResources().RegisterCursors("test", kCursors);
    // A non-null instance looks among registered cursors and a null one among the system's, so
    // 7301 is found with the first and not with the second.
    const auto hInstance = reinterpret_cast<HINSTANCE>(1);
    const HCURSOR hOwn = LoadCursor(hInstance, MAKEINTRESOURCE(7301));
    ASSERT_NE(nullptr, hOwn);
    EXPECT_EQ(hOwn, LoadCursor(hInstance, MAKEINTRESOURCE(7301)));
    EXPECT_EQ(nullptr, LoadCursor(hInstance, MAKEINTRESOURCE(7302)));
    EXPECT_EQ(nullptr, LoadCursor(nullptr, MAKEINTRESOURCE(7301)));

    std::vector<CSetCursorCall> calls;
    CCursorWnd wnd(calls);
    ASSERT_TRUE(wnd.CreateTopLevel());
    wnd.m_hCursor = hOwn;
    QTest::mouseMove(wnd.GetSafeWidget(), QPoint(5, 5));
    EXPECT_EQ(hOwn, GetCursor());
    EXPECT_EQ(Qt::BitmapCursor, wnd.GetSafeWidget()->cursor().shape());
    EXPECT_EQ(QPoint(1, 1), wnd.GetSafeWidget()->cursor().hotSpot());

    // ShowCursor returns a running count, and the cursor shows while it is 0 or more. Here it goes
    // 0 to -1 and back to 0, and the widget's cursor must follow without another mouse move.
    EXPECT_EQ(-1, ShowCursor(FALSE));
    EXPECT_EQ(Qt::BlankCursor, wnd.GetSafeWidget()->cursor().shape());
    EXPECT_EQ(0, ShowCursor(TRUE));
    EXPECT_EQ(Qt::BitmapCursor, wnd.GetSafeWidget()->cursor().shape());
}

TEST_F(Cursor, CursorPositionStaysInsideTheClipRectangle)
{
    ASSERT_TRUE(SetCursorPos(100, 80));
    CPoint pt;
    ASSERT_TRUE(GetCursorPos(&pt));
    EXPECT_EQ(CPoint(100, 80), pt);

    const CRect confine(10, 20, 50, 60);
    // Clipping moves the pointer at once. Right and bottom are exclusive, so (100, 80) is pulled
    // to (50 - 1, 60 - 1) = (49, 59).
    ASSERT_TRUE(ClipCursor(&confine));
    GetCursorPos(&pt);
    EXPECT_EQ(CPoint(49, 59), pt);
    // The axes are clamped separately: x goes from 0 up to 10, while y = 30 is already inside 20
    // to 59 and stays.
    SetCursorPos(0, 30);
    GetCursorPos(&pt);
    EXPECT_EQ(CPoint(10, 30), pt);
    CRect rect;
    GetClipCursor(&rect);
    EXPECT_EQ(confine, rect);

    // Null lifts the confinement. Left in place, it would also clamp the positions set by later
    // tests.
    ASSERT_TRUE(ClipCursor(nullptr));
    SetCursorPos(100, 80);
    GetCursorPos(&pt);
    EXPECT_EQ(CPoint(100, 80), pt);
}

// Where warping is refused the pointer stays where it is and the caller is told.
TEST_F(Cursor, RefusedWarpingLeavesThePointerAndAnswersFalse)
{
    ASSERT_TRUE(SetCursorPos(100, 80));
    SetCursorWarpingAllowed(FALSE);
    // An EXPECT and not an ASSERT, so that a failure still reaches the line below that allows
    // warping again.
    EXPECT_FALSE(SetCursorPos(30, 40));
    CPoint pt;
    GetCursorPos(&pt);
    EXPECT_EQ(CPoint(100, 80), pt);
    SetCursorWarpingAllowed(TRUE);
    EXPECT_TRUE(SetCursorPos(30, 40));
    GetCursorPos(&pt);
    EXPECT_EQ(CPoint(30, 40), pt);
}

} // namespace
