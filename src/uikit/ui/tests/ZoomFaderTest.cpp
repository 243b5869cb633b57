/*
 * Drives a zoom fader with mouse, key and clock input and checks its value, its painted bar, its
 * pop-ups and the notices its parent receives. Make creates the fader in a recording parent and
 * clears the notices of creation, so the codes read later belong to the gesture under test. The
 * tests of scale and tooltip use MakeFader alone and need no window. Expected values follow from
 * the geometry: a distance along the bar or pop-up strip is a fraction of the range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/ui/CDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiClock.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/ZoomFader.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/ControlTestParent.h"

namespace {

constexpr WORD kZoomId = 410;

// The codes without the mouse-move notices, which come whenever the cursor crosses the bar.
std::vector<WORD> WithoutMoves(std::vector<WORD> codes)
{
    std::erase(codes, kZoomNotifyMove);
    return codes;
}
// Passed to the fader as its bar colour, so that a single pixel tells whether the bar covers a
// point.
constexpr COLORREF kBarColor = RGB(20, 90, 200);

// The settings a test may vary, with defaults of a plain horizontal fader at the middle of 0 to
// 10. The lower and upper bounds are separate from the range, so a test that widens the range and
// relies on the bounds has to set them too. The label is only a pointer, so its text must live
// until the fader is made.
struct CZoomSetup
{
    float fMin = 0.0f;
    float fMax = 10.0f;
    float fLower = 0.0f;
    float fUpper = 10.0f;
    float fValue = 5.0f;
    BOOL bLog = FALSE;
    BOOL bPopup = FALSE;
    BOOL bEndButtons = FALSE;
    LPCTSTR pszLabel = "";
    BOOL bShowLabel = FALSE;
    int nPlacement = 4;
    BOOL bHorizontal = TRUE;
};

// The constructor takes a long row of floats and BOOLs that convert to one another silently, so a
// swapped pair here would still compile.
std::unique_ptr<CZoomFader> MakeFader(const CZoomSetup& s)
{
    return std::make_unique<CZoomFader>(s.fMin, s.fMax, s.fLower, s.fUpper, s.fValue, 1.0f, s.bLog, s.bHorizontal, s.pszLabel, "",
                                        s.bPopup, kNoColor, kBarColor, FALSE, FALSE, s.bEndButtons, FALSE, 0.0f,
                                        s.nPlacement, FALSE, RGB(0, 0, 0), s.bShowLabel);
}

class ZoomFader : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        ASSERT_TRUE(m_parent.Create(nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 300), nullptr, 0));
    }
    // Frees the cursor first, in case a test stopped in the middle of a gesture. The fader goes
    // before the parent that contains its window, and the pump then handles events still queued.
    void TearDown() override
    {
        ClipCursor(nullptr);
        m_pFader.reset();
        m_parent.DestroyWindow();
        PumpUiEvents();
    }
    // Replaces the fader of an earlier call, so a reference returned before is no longer valid.
    // The default rectangle gives a bar 203 long and 16 high. Painting and queued events are
    // finished before the parent's list is cleared, so notices from creation do not reach the
    // test.
    CZoomFader& Make(const CZoomSetup& setup, const CRect& rc = CRect(10, 10, 213, 26))
    {
        m_pFader = MakeFader(setup);
        EXPECT_TRUE(m_pFader->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rc, &m_parent, kZoomId));
        m_pFader->UpdateWindow();
        PumpUiEvents();
        m_parent.Clear();
        return *m_pFader;
    }
    // Takes client coordinates. Pending painting is done first, otherwise the pixel could show the
    // value from before a change.
    COLORREF Pixel(int x, int y)
    {
        m_pFader->UpdateWindow();
        CClientDC dc(m_pFader.get());
        return dc.GetPixel(x, y);
    }

    // Members are destroyed in reverse order, so the application object outlives the parent and
    // the fader.
    CWinApp m_app;
    CRecordingParent m_parent;
    std::unique_ptr<CZoomFader> m_pFader;
};

} // namespace

TEST_F(ZoomFader, PositionsAndValuesAreInversesOnBothScales)
{
    struct CCase { float fMin; float fMax; BOOL bLog; bool bLogExpected; float fValue; float fPosition; };
    const CCase kCases[] = {
        {1.0f, 400.0f, TRUE, true, 20.0f, 0.5f},
        {1.0f, 400.0f, TRUE, true, 400.0f, 1.0f},
        {0.5f, 8.0f, TRUE, true, 2.0f, 0.5f},
        {0.0f, 10.0f, TRUE, false, 5.0f, 0.5f},    // no logarithm of 0: linear
        {-4.0f, 4.0f, TRUE, false, 2.0f, 0.75f},
        {0.0f, 10.0f, FALSE, false, 2.5f, 0.25f},
        {10.0f, 0.0f, FALSE, false, 2.5f, 0.75f},  // the maximum below the minimum
    };
    // On the logarithmic scale the position is ln(value / min) / ln(max / min): for 20 in 1 to
    // 400, ln 20 / ln 400 = 0.5. On the linear scale it is (value - min) / (max - min), which also
    // holds for a reversed range: (2.5 - 10) / (0 - 10) = 0.75.
    for (const CCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.fMin) + ".." + std::to_string(c.fMax));
        CZoomSetup setup;
        setup.fMin = c.fMin;
        setup.fMax = c.fMax;
        setup.fValue = c.fValue;
        setup.bLog = c.bLog;
        // The bounds stay at 0 to 10 in all cases, yet a value of 400 gives position 1, so
        // construction does not clamp the value to them.
        auto pFader = MakeFader(setup);
        EXPECT_EQ(c.bLogExpected, pFader->IsLogarithmic() != FALSE);
        EXPECT_NEAR(c.fPosition, pFader->GetPosition(), 1e-6);
        // The tolerance grows with the value, to 0.04 at 400, because the rounding error of a
        // float grows with its size.
        EXPECT_NEAR(c.fValue, pFader->ValueAt(pFader->GetPosition()), 1e-4 * std::max(1.0f, c.fValue));
    }
}

TEST_F(ZoomFader, ALogarithmicFaderDrawsTwentyAtHalfItsLength)
{
    CZoomSetup setup;
    setup.fMin = 1.0f;
    setup.fMax = 400.0f;
    setup.fUpper = 400.0f;
    setup.fValue = 20.0f;
    setup.bLog = TRUE;
    Make(setup);   // 203 pixels long: the bar ends at (203 - 3) x 0.5 + 1
    // On a linear scale 20 would lie at 19 / 399 of the range, and the bar would end near pixel
    // 10.
    EXPECT_EQ(kBarColor, Pixel(100, 8));
    EXPECT_EQ(kBarColor, Pixel(101, 8));
    EXPECT_NE(kBarColor, Pixel(103, 8));
    EXPECT_EQ(kBarColor, Pixel(1, 8));
}

TEST_F(ZoomFader, ShiftClickOnTheEndButtonsSetsTheBoundsAtOnce)
{
    CZoomSetup setup;
    // The bounds lie inside the range of 0 to 10, so the results 9 and 1 cannot be mistaken for
    // the ends of the range.
    setup.fLower = 1.0f;
    setup.fUpper = 9.0f;
    setup.bEndButtons = TRUE;
    setup.bPopup = TRUE;
    CZoomFader& fader = Make(setup);
    m_parent.Act([&] { SendMouse(fader, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 195, 8); });
    EXPECT_FLOAT_EQ(9.0f, fader.GetValue());
    // Pop-ups are enabled, but a click on an end button must not open one.
    EXPECT_EQ(nullptr, fader.GetPopup());
    EXPECT_EQ((std::vector<WORD>{kZoomNotifyStart, kZoomNotifyValue}), m_parent.Codes());
    m_parent.Act([&] { SendMouse(fader, WM_LBUTTONUP, 0, 195, 8); });
    m_parent.Clear();
    m_parent.Act([&] { SendMouse(fader, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 3, 8); });
    EXPECT_FLOAT_EQ(1.0f, fader.GetValue());
    SendMouse(fader, WM_LBUTTONUP, 0, 3, 8);
    // Elsewhere Shift gives the default.
    m_parent.Act([&] { SendMouse(fader, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 100, 8); });
    EXPECT_FLOAT_EQ(1.0f, fader.GetValue());
    EXPECT_EQ(nullptr, fader.GetPopup());
    SendMouse(fader, WM_LBUTTONUP, 0, 100, 8);
}

TEST_F(ZoomFader, HoldingAnEndButtonStepsAtOnceThenAfterHalfASecondThenEveryFiftyMs)
{
    CTestClock clock;
    CZoomSetup setup;
    setup.fValue = 2.0f;
    setup.fUpper = 9.0f;
    setup.bEndButtons = TRUE;
    setup.bPopup = TRUE;
    CZoomFader& fader = Make(setup);   // step 0.5: 5 % of the range
    m_parent.Act([&] { SendMouse(fader, WM_LBUTTONDOWN, MK_LBUTTON, 195, 8); });
    EXPECT_FLOAT_EQ(2.5f, fader.GetValue());
    struct CStep { DWORD dwAdvance; float fExpected; };
    // Counted from the press, steps fall at 0, 500, 550, 600, 650 and 700 ms. The advances of 499
    // and 49 stop 1 ms short of a step, and the last one of 100 covers two steps, from 4.0 to 5.0.
    const CStep kSteps[] = {{499, 2.5f}, {1, 3.0f}, {49, 3.0f}, {1, 3.5f}, {50, 4.0f}, {100, 5.0f}};
    for (const CStep& step : kSteps) {
        m_parent.Act([&] { clock.Advance(step.dwAdvance); });
        EXPECT_FLOAT_EQ(step.fExpected, fader.GetValue());
    }
    m_parent.Act([&] { SendMouse(fader, WM_LBUTTONUP, 0, 195, 8); });
    // Nothing may step after the release, even when the full first delay has passed.
    clock.Advance(500);
    EXPECT_FLOAT_EQ(5.0f, fader.GetValue());
    // One start notice for the press, a start and value pair for each of the six steps, and one
    // end notice: 14 codes.
    std::vector<WORD> expected{kZoomNotifyStart};
    for (int i = 0; i < 6; ++i)
        expected.insert(expected.end(), {kZoomNotifyStart, kZoomNotifyValue});
    expected.push_back(kZoomNotifyEnd);
    EXPECT_EQ(expected, m_parent.Codes());

    // The right button steps five times as far, each step announced with 0x8004, and stops at
    // the upper bound.
    m_parent.Clear();
    // Five steps of 0.5 are 2.5, so the press goes from 5.0 to 7.5. The repeat after 500 ms would
    // reach 10.0 and is held at the bound of 9.
    m_parent.Act([&] { SendMouse(fader, WM_RBUTTONDOWN, MK_RBUTTON, 195, 8); });
    EXPECT_FLOAT_EQ(7.5f, fader.GetValue());
    m_parent.Act([&] { clock.Advance(500); });
    EXPECT_FLOAT_EQ(9.0f, fader.GetValue());
    m_parent.Act([&] { SendMouse(fader, WM_RBUTTONUP, 0, 195, 8); });
    EXPECT_EQ((std::vector<WORD>{kZoomNotifyRightStep, kZoomNotifyValue, kZoomNotifyRightStep, kZoomNotifyValue,
                                 kZoomNotifyRightUp}),
              m_parent.Codes());
}

TEST_F(ZoomFader, LeavingTheButtonsEndsTheStepping)
{
    CTestClock clock;
    CZoomSetup setup;
    setup.bEndButtons = TRUE;
    setup.bPopup = TRUE;
    CZoomFader& fader = Make(setup);
    SendMouse(fader, WM_LBUTTONDOWN, MK_LBUTTON, 3, 8);
    EXPECT_FLOAT_EQ(4.5f, fader.GetValue());
    // The button is still down when the cursor leaves, and that alone must end the gesture: the
    // end notice is sent, the capture is released and the timer no longer steps.
    SendMouse(fader, WM_MOUSEMOVE, MK_LBUTTON, 100, 8);
    m_parent.Act([&] { clock.Advance(1000); });
    EXPECT_FLOAT_EQ(4.5f, fader.GetValue());
    EXPECT_EQ(kZoomNotifyEnd, m_parent.Codes().back());
    EXPECT_EQ(nullptr, CWnd::GetCapture());
}

TEST_F(ZoomFader, EscapeDuringAPopupDragRestoresTheValueWithoutCancelNotice)
{
    CZoomSetup setup;
    setup.bPopup = TRUE;
    setup.pszLabel = "Zoom";
    CZoomFader& fader = Make(setup);
    SendMouse(fader, WM_LBUTTONDOWN, MK_LBUTTON, 100, 8);
    CWnd* pPopup = fader.GetPopup();
    ASSERT_NE(nullptr, pPopup);
    EXPECT_EQ("CC:ZoomedFader", pPopup->GetClassName());
    EXPECT_EQ(pPopup, CWnd::GetCapture());
    pPopup->UpdateWindow();
    // The strip in the pop-up starts at 16 and is 168 long, so 16 + 168 is its far end and gives
    // the maximum.
    SendMouse(*pPopup, WM_MOUSEMOVE, MK_LBUTTON, 16 + 168, 20);
    EXPECT_FLOAT_EQ(10.0f, fader.GetValue());
    m_parent.Act([&] { pPopup->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0); });
    EXPECT_EQ(nullptr, fader.GetPopup());
    EXPECT_FLOAT_EQ(5.0f, fader.GetValue());
    const std::vector<WORD> codes = WithoutMoves(m_parent.Codes());
    // The parent learns of the restored value through an ordinary value notice, which is the last
    // one sent.
    EXPECT_EQ(kZoomNotifyValue, codes.back());
    EXPECT_EQ(codes.end(), std::find(codes.begin(), codes.end(), kZoomNotifyCancel));
}

TEST_F(ZoomFader, ReleasingThePopupEndsTheGestureAndPutsTheCursorOnTheBar)
{
    CZoomSetup setup;
    setup.bPopup = TRUE;
    CZoomFader& fader = Make(setup);
    SendMouse(fader, WM_LBUTTONDOWN, MK_LBUTTON, 100, 8);
    CWnd* pPopup = fader.GetPopup();
    ASSERT_NE(nullptr, pPopup);
    pPopup->UpdateWindow();
    // 42 of 168 is a quarter of the strip, so the value is 2.5.
    SendMouse(*pPopup, WM_MOUSEMOVE, MK_LBUTTON, 16 + 42, 20);
    EXPECT_FLOAT_EQ(2.5f, fader.GetValue());
    m_parent.Act([&] { SendMouse(*pPopup, WM_LBUTTONUP, 0, 16 + 42, 20); });
    EXPECT_EQ(nullptr, fader.GetPopup());
    EXPECT_EQ(kZoomNotifyEnd, WithoutMoves(m_parent.Codes()).back());
    CPoint ptCursor;
    GetCursorPos(&ptCursor);
    fader.ScreenToClient(&ptCursor);
    // The cursor lands where the value lies on the bar, at (203 - 3) x 0.25 = 50, and at half the
    // height of 16.
    EXPECT_EQ(CPoint(50, 16 - 8), ptCursor);
}

TEST_F(ZoomFader, APopupOpenedNearTheRightEdgeLiesOnTheScreen)
{
    const int cxScreen = GetSystemMetrics(SM_CXSCREEN);
    // The fader starts 110 pixels from the right edge of the screen, so a pop-up 200 wide that
    // began there would stick out by 90.
    m_parent.MoveWindow(cxScreen - 120, 100, 110, 60);
    for (int nPlacement : {0, 1, 4}) {
        SCOPED_TRACE(nPlacement);
        CZoomSetup setup;
        setup.bPopup = TRUE;
        setup.nPlacement = nPlacement;
        CZoomFader& fader = Make(setup, CRect(10, 10, 100, 26));
        SendMouse(fader, WM_LBUTTONDOWN, MK_LBUTTON, 50, 8);
        ASSERT_NE(nullptr, fader.GetPopup());
        CRect rcPopup;
        fader.GetPopup()->GetWindowRect(&rcPopup);
        EXPECT_EQ(CSize(200, 40), rcPopup.Size());
        EXPECT_LE(rcPopup.right, cxScreen);
        EXPECT_GE(rcPopup.left, 0);
        // Closes the pop-up before the next pass replaces the fader that opened it.
        fader.GetPopup()->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        PumpUiEvents();
    }
}

TEST_F(ZoomFader, KeysStepWithinTheBounds)
{
    struct CCase { UINT nKey; float fValue; float fExpected; };
    const CCase kCases[] = {
        {VK_OEM_6, 0.75f, 0.8f}, {VK_OEM_6, 0.5f, 0.6f}, {VK_OEM_4, 0.25f, 0.15f},
        {VK_OEM_4, 0.15f, 0.1f}, {VK_ADD, 0.1f, 0.8f},   {VK_SUBTRACT, 0.7f, 0.1f},
    };
    // The bracket keys step by 0.1 and stop at the bounds: 0.75 + 0.1 gives 0.8, and 0.15 - 0.1
    // gives 0.1. Plus and minus on the number pad go straight to the upper and lower bound.
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nKey);
        CZoomSetup setup;
        setup.fMax = 1.0f;
        setup.fLower = 0.1f;
        setup.fUpper = 0.8f;
        setup.fValue = c.fValue;
        CZoomFader& fader = Make(setup);
        m_parent.Act([&] { fader.SendMessage(WM_KEYDOWN, c.nKey, 0); });
        EXPECT_NEAR(c.fExpected, fader.GetValue(), 1e-6);
        // One key press sends the value notice twice, and the key notice comes last.
        EXPECT_EQ((std::vector<WORD>{kZoomNotifyValue, kZoomNotifyValue, kCtrlNotifyKeyDown}), m_parent.Codes());
    }
}

TEST_F(ZoomFader, TabGoesToTheParentAndOtherKeysDoNothing)
{
    CZoomFader& fader = Make(CZoomSetup{});
    m_parent.Act([&] { fader.SendMessage(WM_KEYDOWN, VK_TAB, 0); });
    // Tab does not step, yet a value notice and the key notice still follow the tab notice.
    EXPECT_EQ((std::vector<WORD>{kZoomNotifyTab, kZoomNotifyValue, kCtrlNotifyKeyDown}), m_parent.Codes());
    m_parent.Clear();
    m_parent.Act([&] { fader.SendMessage(WM_KEYDOWN, 'A', 0); });
    EXPECT_TRUE(m_parent.Codes().empty());
    EXPECT_FLOAT_EQ(5.0f, fader.GetValue());
}

TEST_F(ZoomFader, TheTooltipIsTheLabelCutAtSeventyNineCharacters)
{
    const std::string strLabel(100, 'z');
    CZoomSetup setup;
    setup.pszLabel = strLabel.c_str();
    auto pFader = MakeFader(setup);
    EXPECT_EQ(CString(std::string(79, 'z').c_str()), pFader->GetToolTipText());
    // A label below the limit comes back whole, also when its letters are not ASCII.
    setup.pszLabel = "Масштаб";
    EXPECT_EQ(CString("Масштаб"), MakeFader(setup)->GetToolTipText());
}

TEST_F(ZoomFader, DraggingInPlaceCoversTheRangeInThreeBarLengths)
{
    CZoomSetup setup;
    setup.fMin = 1.0f;
    setup.fMax = 100.0f;
    setup.fUpper = 100.0f;
    setup.fValue = 1.0f;
    setup.bLog = TRUE;
    CZoomFader& fader = Make(setup, CRect(10, 10, 110, 26));
    SendMouse(fader, WM_LBUTTONDOWN, MK_LBUTTON, 50, 8);
    EXPECT_EQ(&fader, CWnd::GetCapture());
    // The bar is 100 long, so the full range takes 300 pixels of movement. From 50 to 200 is 150,
    // half the range, which is 10 on a logarithmic scale from 1 to 100.
    SendMouse(fader, WM_MOUSEMOVE, MK_LBUTTON, 200, 8);   // half the range
    EXPECT_NEAR(10.0f, fader.GetValue(), 1e-3);
    // 850 pixels from the press is far beyond those 300, and the value stops at the maximum.
    SendMouse(fader, WM_MOUSEMOVE, MK_LBUTTON, 900, 8);
    EXPECT_NEAR(100.0f, fader.GetValue(), 1e-3);
    m_parent.Act([&] { SendMouse(fader, WM_LBUTTONUP, 0, 900, 8); });
    EXPECT_EQ(kZoomNotifyEnd, m_parent.Codes().back());
}

TEST_F(ZoomFader, TheJogPopupSetsTheValueAlongItsStripAndNotAcrossAHorizontalAxis)
{
    struct CCase { BOOL bHorizontal; int y; float fExpected; };
    // A vertical axis: the strip runs from 29 to 186 in a pop-up 200 high.
    const CCase kCases[] = {{FALSE, 29, 10.0f}, {FALSE, 186, 0.0f}, {FALSE, 186 - 157 / 4, 2.4840765f}, {TRUE, 20, 5.0f}};
    // The strip is 157 long with its maximum at the top. In the third case 157 / 4 is cut to 39,
    // so the value is 39 / 157 x 10 = 2.4840765. In the horizontal case the move leaves the value
    // at 5.
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.y);
        CZoomSetup setup;
        setup.bPopup = TRUE;
        setup.bHorizontal = c.bHorizontal;
        CZoomFader& fader = Make(setup, c.bHorizontal ? CRect(10, 10, 213, 26) : CRect(10, 10, 26, 150));
        // Has to come before the press, which opens the kind of pop-up chosen here.
        fader.SetJog(TRUE);
        SendMouse(fader, WM_LBUTTONDOWN, MK_LBUTTON, 8, 8);
        CWnd* pPopup = fader.GetPopup();
        ASSERT_NE(nullptr, pPopup);
        EXPECT_EQ("CC:JogFader", pPopup->GetClassName());
        CRect rcPopup;
        pPopup->GetClientRect(&rcPopup);
        EXPECT_EQ(c.bHorizontal ? CSize(200, 40) : CSize(50, 200), rcPopup.Size());
        SendMouse(*pPopup, WM_MOUSEMOVE, MK_LBUTTON, 15, c.y);
        EXPECT_NEAR(c.fExpected, fader.GetValue(), 1e-5);
        m_parent.Act([&] { SendMouse(*pPopup, WM_LBUTTONUP, 0, 15, c.y); });
        EXPECT_EQ(nullptr, fader.GetPopup());
    }
}

TEST_F(ZoomFader, AVerticalBarGrowsFromTheBottomBetweenItsButtons)
{
    CZoomSetup setup;
    setup.bHorizontal = FALSE;
    setup.bEndButtons = TRUE;
    setup.fValue = 10.0f;
    CZoomFader& fader = Make(setup, CRect(10, 10, 26, 150));   // 140 long, 16 thick
    EXPECT_EQ(kBarColor, Pixel(8, 17));
    EXPECT_NE(kBarColor, Pixel(8, 10));   // the plus button
    fader.SetValue(0.0f, FALSE);
    // Even at the minimum a thin strip stays painted above the minus button: row 123 has the bar
    // colour and row 121 does not.
    EXPECT_EQ(kBarColor, Pixel(8, 123));
    EXPECT_NE(kBarColor, Pixel(8, 121));
    EXPECT_NE(kBarColor, Pixel(8, 130));  // the minus button
}
