/*
 * Checks the drawing helpers by their visible results: colour arithmetic by value, fills, edges
 * and text by reading pixels back from a memory canvas, and the drag wait by the messages that
 * reach a real window. The canvas starts in a colour the helper does not use, so untouched pixels
 * can be told from painted ones. Gradient settings are process-wide and are put back after each
 * gradient test. The drag tests depend on order: press, pump the events, advance the clock, then
 * wait, and pump again before looking at the recorded moves.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

#include "foundation/ui/DrawHelpers.h"
#include "foundation/ui/tests/DrawTestSupport.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiClock.h"

namespace {

struct CColorCase
{
    const char* szName;
    COLORREF cr;
    int nNumerator;
    int nDenominator;
    COLORREF expected;
};

TEST(ColorMath, ScaleColorRoundsEachChannelAndClamps)
{
    // Halves round away from zero after scaling: 3 * 1 / 2 = 1.5 gives 2 and 5 / 2 = 2.5 gives 3.
    // With -1 / -2 the signs cancel, so 7 becomes 3.5 and then 4. In the last case 255 *
    // 2000000000 overflows 32 bits before the division brings it back to 255.
    const CColorCase cases[] = {
        {"halves", RGB(100, 50, 200), 1, 2, RGB(50, 25, 100)},
        {"a half rounds up", RGB(3, 5, 1), 1, 2, RGB(2, 3, 1)},
        {"a third rounds to nearest", RGB(2, 4, 5), 1, 3, RGB(1, 1, 2)},
        {"brighter clamps at 255", RGB(100, 200, 255), 3, 2, RGB(150, 255, 255)},
        {"a negative factor clamps at 0", RGB(100, 200, 255), -1, 2, RGB(0, 0, 0)},
        {"two negatives scale up", RGB(100, 0, 7), -1, -2, RGB(50, 0, 4)},
        {"a zero denominator gives black", RGB(100, 200, 255), 1, 0, RGB(0, 0, 0)},
        {"large factors need 64 bits", RGB(255, 128, 1), 2000000000, 2000000000, RGB(255, 128, 1)},
    };
    for (const CColorCase& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.expected, ScaleColor(c.cr, c.nNumerator, c.nDenominator));
    }
}

TEST(ColorMath, BlendColorTruncatesEachChannelAndClamps)
{
    struct CBlendCase { const char* szName; COLORREF from; COLORREF to; int nNum; int nDen; COLORREF expected; };
    // Each channel is from + (to - from) * num / den, with the quotient cut toward zero. Going
    // from 200 to 101 at one half, -99 / 2 gives -49 and the result 151, where rounding down would
    // give 150. Factors outside 0 to 1 extrapolate before clamping: 200 + 55 * 3 = 365 becomes
    // 255, and 100 - 300 = -200 becomes 0.
    const CBlendCase cases[] = {
        {"the start", RGB(0, 100, 200), RGB(255, 0, 100), 0, 4, RGB(0, 100, 200)},
        {"the end", RGB(0, 100, 200), RGB(255, 0, 100), 4, 4, RGB(255, 0, 100)},
        {"half way truncates toward the start", RGB(0, 100, 200), RGB(255, 0, 101), 1, 2, RGB(127, 50, 151)},
        {"beyond the end clamps", RGB(200, 100, 0), RGB(255, 0, 10), 3, 1, RGB(255, 0, 30)},
        {"before the start clamps", RGB(200, 100, 0), RGB(255, 0, 10), -5, 1, RGB(0, 255, 0)},
        {"a zero denominator keeps the start", RGB(1, 2, 3), RGB(255, 255, 255), 1, 0, RGB(1, 2, 3)},
        {"large factors need 64 bits", RGB(0, 0, 0), RGB(255, 255, 255), 1000000000, 2000000000, RGB(127, 127, 127)},
    };
    for (const CBlendCase& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.expected, BlendColor(c.from, c.to, c.nNum, c.nDen));
    }
}

TEST_F(DrawTest, TheDisplayCountsAsTrueColour)
{
    EXPECT_EQ(0x80000000u, GetDisplayColorCount());
    EXPECT_TRUE(DisplayHasManyColors());
}

TEST_F(DrawTest, WorkAreaLiesOnTheScreen)
{
    RECT area{};
    GetWorkArea(&area);
    EXPECT_LT(area.left, area.right);
    EXPECT_LT(area.top, area.bottom);
    // Only the size is compared with the screen, since the area's origin need not be at 0, 0.
    EXPECT_LE(area.right - area.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(area.bottom - area.top, GetSystemMetrics(SM_CYSCREEN));
}

class Gradient : public DrawTest
{
protected:
    void TearDown() override
    {
        // Both settings are globals that tests here change; left as they are, they would alter
        // what later tests in the same process draw.
        g_bGradientBackgrounds = TRUE;
        SetGradientPalette(nullptr);
    }
};

TEST_F(Gradient, SwitchedOffFillsWithTheSolidOrElseTheFromColour)
{
    g_bGradientBackgrounds = FALSE;
    struct CSolidCase { const char* szName; bool bHorizontal; COLORREF solid; COLORREF expected; };
    // A solid colour of -1 means none was given, and the fill then falls back to the from colour.
    // The to colour never shows while gradients are off.
    const CSolidCase cases[] = {
        {"rows, no solid colour", false, static_cast<COLORREF>(-1), kRed},
        {"rows, solid colour", false, RGB(1, 2, 3), RGB(1, 2, 3)},
        {"columns, no solid colour", true, static_cast<COLORREF>(-1), kRed},
        {"columns, solid colour", true, RGB(1, 2, 3), RGB(1, 2, 3)},
    };
    for (const CSolidCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CCanvas canvas(12, 10, kGround);
        // An odd background colour, read back after the fill, shows that the helper restores what
        // it found.
        canvas.dc().SetBkColor(RGB(9, 9, 9));
        const CRect rect(2, 1, 10, 9);
        (c.bHorizontal ? FillGradientRectH : FillGradientRect)(&canvas.dc(), &rect, kRed, RGB(0, 0, 255), c.solid);
        EXPECT_EQ(rect, canvas.BoundsOf(c.expected));
        EXPECT_EQ(RGB(9, 9, 9), canvas.dc().GetBkColor());
    }
}

TEST_F(Gradient, RowsRunFromTheFromColourToTheToColour)
{
    CCanvas canvas(12, 40, kGround);
    canvas.dc().SetBkColor(RGB(9, 9, 9));
    // The right and bottom edges are exclusive, so the 32 rows are 3 to 34. The to colour must be
    // reached exactly on row 34, not on the row after it.
    const CRect rect(2, 3, 10, 35);
    const COLORREF from = RGB(0, 200, 40);
    const COLORREF to = RGB(250, 10, 40);
    FillGradientRect(&canvas.dc(), &rect, from, to, static_cast<COLORREF>(-1));
    EXPECT_EQ(from, canvas.Pixel(2, 3));
    EXPECT_EQ(to, canvas.Pixel(9, 34));
    EXPECT_EQ(kGround, canvas.Pixel(2, 2));
    EXPECT_EQ(kGround, canvas.Pixel(2, 35));
    EXPECT_EQ(kGround, canvas.Pixel(10, 20));
    for (int y = rect.top; y < rect.bottom; ++y) {
        SCOPED_TRACE(y);
        for (int x = rect.left; x < rect.right; ++x)
            ASSERT_EQ(canvas.Pixel(rect.left, y), canvas.Pixel(x, y));
        // Red may only rise and green only fall from row to row. Blue is 40 at both ends, so any
        // drift in it would be a rounding error.
        if (y > rect.top) {
            EXPECT_GE(GetRValue(canvas.Pixel(2, y)), GetRValue(canvas.Pixel(2, y - 1)));
            EXPECT_LE(GetGValue(canvas.Pixel(2, y)), GetGValue(canvas.Pixel(2, y - 1)));
            EXPECT_EQ(40, GetBValue(canvas.Pixel(2, y)));
        }
    }
    EXPECT_EQ(RGB(9, 9, 9), canvas.dc().GetBkColor());
}

TEST_F(Gradient, ColumnsRunFromLeftToRight)
{
    CCanvas canvas(30, 6, kGround);
    const CRect rect(1, 1, 29, 5);
    // A palette handle that is merely non-null, together with a solid colour in the next call,
    // must not replace the gradient while gradients are switched on.
    SetGradientPalette(reinterpret_cast<HPALETTE>(1));
    FillGradientRectH(&canvas.dc(), &rect, kWhite, kBlack, RGB(1, 2, 3));
    for (int y = rect.top; y < rect.bottom; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(kWhite, canvas.Pixel(1, y));
        EXPECT_EQ(kBlack, canvas.Pixel(28, y));
        // The 28 columns share 255 levels over 27 steps, a little over 9 each, so neighbouring
        // columns must differ strictly.
        for (int x = rect.left + 1; x < rect.right; ++x)
            ASSERT_LT(GetRValue(canvas.Pixel(x, y)), GetRValue(canvas.Pixel(x - 1, y)));
    }
}

TEST_F(Gradient, OneRowTakesTheFromColour)
{
    CCanvas canvas(4, 4, kGround);
    // The only row is both first and last, so there is no distance to interpolate over and the
    // from colour wins.
    const CRect rect(0, 1, 4, 2);
    FillGradientRect(&canvas.dc(), &rect, kRed, kBlack, static_cast<COLORREF>(-1));
    EXPECT_EQ(rect, canvas.BoundsOf(kRed));
}

// One edge style: the drawing function and the colours it should leave on the top and left sides
// and on the bottom and right sides.
struct CEdgeCase
{
    const char* szName;
    void (*pDraw)(CDC*, LPCRECT);
    COLORREF topLeft;
    COLORREF bottomRight;
};

// Corners in any order fill the normalised rectangle; a zero extent fills one unit.
TEST_F(DrawTest, PrinterAwareFillTakesCornersInAnyOrder)
{
    struct CCase { const char* szName; int x1, y1, x2, y2; CRect expected; };
    const CCase cases[] = {
        {"left to right", 2, 3, 8, 7, CRect(2, 3, 8, 7)},
        {"right to left", 8, 3, 2, 7, CRect(2, 3, 8, 7)},
        {"bottom to top", 2, 7, 8, 3, CRect(2, 3, 8, 7)},
        {"both reversed", 8, 7, 2, 3, CRect(2, 3, 8, 7)},
        {"zero width", 5, 2, 5, 9, CRect(5, 2, 6, 9)},
        {"zero height", 1, 4, 10, 4, CRect(1, 4, 10, 5)},
        {"a point", 6, 6, 6, 6, CRect(6, 6, 7, 7)},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // A fresh canvas for each case, because the bounds would otherwise take in the black of
        // earlier cases.
        CCanvas canvas(12, 12, kGround);
        EXPECT_NE(0, FillRectPrinterAware(&canvas.dc(), c.x1, c.y1, c.x2, c.y2));
        EXPECT_EQ(c.expected, canvas.BoundsOf(kBlack));
    }
}

// Ten logical units to a pixel: a rule thinner than a pixel still shows as one pixel.
TEST_F(DrawTest, PrinterAwareFillKeepsAThinRuleVisibleWhenScaled)
{
    struct CCase { const char* szName; int x1, y1, x2, y2; CRect expected; };
    // Coordinates are divided by ten: x 20 lands on pixel 2 and y 10 to 50 on rows 1 to 4.
    // Widening by a single unit would add only a tenth of a pixel, so the zero-width rule has to
    // grow to a whole pixel, 2 to 3.
    const CCase cases[] = {
        {"zero width", 20, 10, 20, 50, CRect(2, 1, 3, 5)},
        {"zero height", 10, 30, 60, 30, CRect(1, 3, 6, 4)},
        {"wide enough already", 10, 10, 60, 40, CRect(1, 1, 6, 4)},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CCanvas canvas(12, 12, kGround);
        // The mapping mode has to be set before the extents, which are ignored in MM_TEXT.
        canvas.dc().SetMapMode(MM_ANISOTROPIC);
        canvas.dc().SetWindowExt(10, 10);
        canvas.dc().SetViewportExt(1, 1);
        EXPECT_NE(0, FillRectPrinterAware(&canvas.dc(), c.x1, c.y1, c.x2, c.y2));
        // Pixels are read in logical coordinates, so the scaling has to be off before the canvas
        // is searched.
        canvas.dc().SetMapMode(MM_TEXT);
        EXPECT_EQ(c.expected, canvas.BoundsOf(kBlack));
    }
}

TEST_F(DrawTest, EdgesFrameTheRectangleInShadowAndHighlight)
{
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_3DHIGHLIGHT);
    const CEdgeCase cases[] = {
        {"sunken", DrawSunkenEdge, shadow, highlight},
        {"raised", DrawRaisedEdge, highlight, shadow},
    };
    for (const CEdgeCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CCanvas canvas(14, 12, kGround);
        // A red pen is selected beforehand so that the last check can tell whether the helper left
        // the black one in its place.
        CPen pen(PS_SOLID, 1, kRed);
        canvas.dc().SelectObject(&pen);
        const CRect rect(2, 2, 10, 8);
        c.pDraw(&canvas.dc(), &rect);
        // The rectangle's last column is 9 and its last row 7. The top line stops at x 8 and the
        // left line at y 6, because the corners at (9, 2) and (2, 7) belong to the bottom and
        // right colour.
        for (int x = 2; x <= 8; ++x)
            EXPECT_EQ(c.topLeft, canvas.Pixel(x, 2)) << "top, x " << x;
        for (int y = 2; y <= 6; ++y)
            EXPECT_EQ(c.topLeft, canvas.Pixel(2, y)) << "left, y " << y;
        for (int y = 2; y <= 7; ++y)
            EXPECT_EQ(c.bottomRight, canvas.Pixel(9, y)) << "right, y " << y;
        for (int x = 2; x <= 9; ++x)
            EXPECT_EQ(c.bottomRight, canvas.Pixel(x, 7)) << "bottom, x " << x;
        EXPECT_EQ(CRect(3, 3, 9, 7), canvas.BoundsOf(kGround) & CRect(3, 3, 9, 7));
        EXPECT_EQ(kGround, canvas.Pixel(5, 5));
        EXPECT_EQ(kGround, canvas.Pixel(10, 8));
        EXPECT_EQ(kGround, canvas.Pixel(1, 1));
        // The stock black pen is left selected.
        EXPECT_EQ(CGdiObject::FromHandle(GetStockObject(BLACK_PEN)), canvas.dc().SelectStockObject(WHITE_PEN));
    }
}

class TextInRect : public DrawTest
{
protected:
    // A red canvas, white background colour, black text drawn transparently: what the text
    // box keeps red was never painted.
    void SetUp() override
    {
        DrawTest::SetUp();
        m_pCanvas = std::make_unique<CCanvas>(80, 50, kRed);
        m_pCanvas->dc().SetBkMode(TRANSPARENT);
        m_pCanvas->dc().SetBkColor(kWhite);
        m_pCanvas->dc().SetTextColor(kBlack);
    }
    // Counts the pixels of one colour in a half-open rectangle, which has to lie on the canvas.
    int Count(COLORREF cr, const CRect& rect)
    {
        int nCount = 0;
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x)
                nCount += m_pCanvas->Pixel(x, y) == cr;
        }
        return nCount;
    }
    std::unique_ptr<CCanvas> m_pCanvas;
};

TEST_F(TextInRect, AnOverlongLineIsClippedAndOnlyItsSurroundIsPainted)
{
    const CRect rect(10, 10, 40, 40);
    const CSize size = m_pCanvas->dc().GetTextExtent("WWWWWWWWWWWW", 12);
    // The case means something only if the text is wider than the 30 pixels available.
    ASSERT_GT(size.cx, rect.Width());
    DrawTextInRect(&m_pCanvas->dc(), &rect, "WWWWWWWWWWWW", -1, 0);
    // Text and background together must stay inside the rectangle, so neither spills over the
    // right edge.
    const CRect painted = m_pCanvas->BoundsOf(kBlack) | m_pCanvas->BoundsOf(kWhite);
    EXPECT_EQ(painted, painted & rect);
    const CRect textBox(rect.left, rect.top, rect.right, rect.top + size.cy);
    EXPECT_GT(Count(kBlack, textBox), 0);
    // Red left in the text's own row shows that its background was not filled. The part below it
    // must be completely white, which the next count checks as 30 times the remaining height.
    EXPECT_GT(Count(kRed, textBox), 0);
    EXPECT_EQ(rect.Width() * (rect.Height() - size.cy), Count(kWhite, CRect(rect.left, textBox.bottom, rect.right, rect.bottom)));
}

TEST_F(TextInRect, FlagsPlaceTheLine)
{
    const CRect rect(4, 4, 76, 46);
    const CSize size = m_pCanvas->dc().GetTextExtent("Ab", 2);
    struct CPlaceCase { const char* szName; UINT nFormat; CPoint ptTopLeft; };
    // The rectangle is 72 wide and 42 high, which gives the centring terms. Right alignment ends
    // two pixels short of the right edge at 76; the other placements have no margin.
    const CPlaceCase cases[] = {
        {"top left", 0, CPoint(4, 4)},
        {"centred", DT_CENTER, CPoint(4 + (72 - size.cx) / 2, 4)},
        {"right, two pixels in", DT_RIGHT, CPoint(76 - 2 - size.cx, 4)},
        {"vertically centred", DT_VCENTER, CPoint(4, 4 + (42 - size.cy) / 2)},
    };
    for (const CPlaceCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // The canvas is shared by the cases, so the previous text is wiped. The background colour
        // is set again afterwards because FillSolidRect changes it.
        m_pCanvas->dc().FillSolidRect(0, 0, 80, 50, kRed);
        m_pCanvas->dc().SetBkColor(kWhite);
        DrawTextInRect(&m_pCanvas->dc(), &rect, "Ab", 2, c.nFormat);
        const CRect textBox(c.ptTopLeft, size);
        // No black may lie outside the expected box. The white count then has to equal the
        // rectangle less that box, so a box shifted by even one pixel fails.
        EXPECT_EQ(0, Count(kBlack, rect) - Count(kBlack, textBox));
        EXPECT_GT(Count(kBlack, textBox), 0);
        EXPECT_EQ(rect.Width() * rect.Height() - textBox.Width() * textBox.Height(), Count(kWhite, rect));
    }
}

TEST_F(TextInRect, WordBreakWithALineBreakFillsTheRectangleAndDrawsEveryLine)
{
    const CRect rect(4, 4, 76, 46);
    const int nLineHeight = m_pCanvas->dc().GetTextExtent("A", 1).cy;
    DrawTextInRect(&m_pCanvas->dc(), &rect, "Ab\nCd", -1, DT_WORDBREAK);
    // Unlike the single-line cases, no red is left: the area behind the text is painted too.
    EXPECT_EQ(0, Count(kRed, rect));
    EXPECT_GT(Count(kBlack, CRect(4, 4, 76, 4 + nLineHeight)), 0);
    EXPECT_GT(Count(kBlack, CRect(4, 4 + nLineHeight, 76, 4 + 2 * nLineHeight)), 0);
}

// Records the mouse moves that reach it.
class CDragWnd : public CWnd
{
public:
    struct CMove { WPARAM wParam; LPARAM lParam; };
    std::vector<CMove> m_moves;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Moves are noted before the base class handles them, with their raw parameters, so that
        // the key state and packed position can be compared.
        if (message == WM_MOUSEMOVE)
            m_moves.push_back({wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Shows a real popup window for each test and feeds it mouse events. Events are pumped after each
// action, so the window has dealt with them before the test goes on.
class DragDelay : public DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        ASSERT_TRUE(m_wnd.Create(nullptr, "drag", WS_POPUP | WS_VISIBLE, CRect(40, 30, 140, 90), nullptr, 0));
        PumpUiEvents();
    }
    void TearDown() override
    {
        m_wnd.DestroyWindow();
        PumpUiEvents();
    }
    void PressAt(CPoint pt)
    {
        QTest::mousePress(m_wnd.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(pt.x, pt.y));
        PumpUiEvents();
    }
    void ReleaseAt(CPoint pt)
    {
        QTest::mouseRelease(m_wnd.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(pt.x, pt.y));
        PumpUiEvents();
    }

    CWinApp m_app;
    CDragWnd m_wnd;
    CTestClock m_clock;
};

TEST_F(DragDelay, AButtonHeldPastTheDelayPostsAMoveAtTheCursor)
{
    PressAt(CPoint(10, 10));
    CPoint ptScreen(15, 12);
    // The cursor is placed in screen coordinates, while the expected move carries the client
    // position 15, 12.
    m_wnd.ClientToScreen(&ptScreen);
    QCursor::setPos(ptScreen.x, ptScreen.y);
    PumpUiEvents();
    // The clock moves on by the same 100 that is passed as the delay, with the button still down.
    m_clock.Advance(100);
    // Counted after the pump, so moves caused by placing the cursor are not mistaken for the one
    // the wait posts.
    const std::size_t nBefore = m_wnd.m_moves.size();
    EXPECT_TRUE(WaitForDragDelay(&m_wnd, nullptr, 100));
    // The move is posted rather than delivered directly, so it arrives only once events are
    // pumped.
    PumpUiEvents();
    ASSERT_EQ(nBefore + 1, m_wnd.m_moves.size());
    EXPECT_EQ(MK_LBUTTON, m_wnd.m_moves.back().wParam);
    EXPECT_EQ(MAKELPARAM(15, 12), m_wnd.m_moves.back().lParam);
    // Lets go of the button so that the pressed state does not carry over into the next test.
    ReleaseAt(CPoint(15, 12));
}

TEST_F(DragDelay, AReleasedButtonEndsTheWaitWithoutAMove)
{
    PressAt(CPoint(10, 10));
    ReleaseAt(CPoint(10, 10));
    const std::size_t nBefore = m_wnd.m_moves.size();
    EXPECT_FALSE(WaitForDragDelay(&m_wnd, nullptr, 100));
    PumpUiEvents();
    EXPECT_EQ(nBefore, m_wnd.m_moves.size());
}

TEST_F(DragDelay, TheWindowToUpdateIsPaintedFirst)
{
    m_wnd.Invalidate();
    CRect update;
    // Proves that painting is pending before the call. No events are pumped between the wait and
    // the last check, so the wait itself must have painted the window.
    ASSERT_TRUE(m_wnd.GetUpdateRect(&update));
    WaitForDragDelay(&m_wnd, &m_wnd, 100);
    EXPECT_FALSE(m_wnd.GetUpdateRect(&update));
}

} // namespace
