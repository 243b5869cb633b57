// The strip controls' shared drawing objects follow the live controls; the focus and arm frames
// checked by their pixels on an offscreen device context; the strips' drop target asks the
// control it names.
#include <gtest/gtest.h>

#include <memory>

#include "automation/tests/StripTestHost.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/OffscreenDC.h"
#include "uikit/ui/StripControlDrawing.h"
#include "uikit/ui/TVDropTarget.h"
#include "uikit/ui/resources.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class StripControlDrawing : public testing::Test
{
protected:
    // The hooks installed here are global to the controls, so TearDown replaces them with an empty
    // set; otherwise a later test would still run with this fixture's drawing objects.
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        InstallStripControlDrawing();
    }
    void TearDown() override { SetTVControlResourceHooks({}); }

    CWinApp m_app;
    CTestStripHost m_host;
};

// A 40 x 30 white canvas with the control at (5, 5)-(25, 20) drawn by draw.
template <class TDraw>
std::unique_ptr<COffscreenDC> Canvas(TDraw draw)
{
    auto pDC = std::make_unique<COffscreenDC>();
    // The canvas size is repeated as the loop bounds in CountPixels and in the focus test, so the
    // three must change together.
    EXPECT_TRUE(pDC->PrepareBitmap(nullptr, 40, 30));
    pDC->FillSolidRect(0, 0, 40, 30, kWhite);
    draw(pDC.get());
    return pDC;
}

// How many pixels of the canvas have colour cr.
int CountPixels(CDC& dc, COLORREF cr)
{
    int n = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            n += dc.GetPixel(x, y) == cr ? 1 : 0;
    return n;
}

void PlaceControl(CTVControl& control)
{
    // With its origin at (5, 5), the control's right and bottom are 25 and 20. These are
    // exclusive, so its last column is 24 and its last row 19, the numbers the pixel checks below
    // use.
    control.SetSize(20, 15, false);
    const POINT at{5, 5};
    control.MoveTo(&at, false);
}

}   // namespace

TEST_F(StripControlDrawing, SharedObjectsExistExactlyWhileAControlExists)
{
    // The count must start at zero, since a control left alive elsewhere in the process would keep
    // the shared objects alive and spoil the null checks.
    ASSERT_EQ(0, CTVControl::GetLiveCount());
    EXPECT_EQ(nullptr, GetStripControlArrows());
    // The second round shows that the objects are built again after the last control took them
    // away, not just once per process.
    for (int nRound = 0; nRound < 2; ++nRound) {
        SCOPED_TRACE(nRound == 0 ? "first control" : "first control after the last was destroyed");
        auto pFirst = std::make_unique<CPlainTestControl>(&m_host);
        auto pSecond = std::make_unique<CPlainTestControl>(&m_host);
        ASSERT_NE(nullptr, GetStripControlFont());
        ASSERT_NE(nullptr, GetStripControlArrows());
        EXPECT_EQ(6, GetStripControlArrows()->GetImageCount());
        EXPECT_GT(CTVControl::GetMetrics().nCharHeight, 0);
        EXPECT_GT(CTVControl::GetMetrics().WideColumn(), 0);
        // Two controls are alive here. Losing one must leave the font in place, and losing the
        // second must free it, so the objects follow the count and not the control that first
        // caused them to be made.
        pFirst.reset();
        EXPECT_NE(nullptr, GetStripControlFont());
        pSecond.reset();
        EXPECT_EQ(nullptr, GetStripControlFont());
        EXPECT_EQ(nullptr, GetStripControlArrows());
        EXPECT_EQ(0, CTVControl::GetMetrics().nCharHeight);
    }
}

TEST_F(StripControlDrawing, FocusOutlineCoversTheRectangleLessOnePixelAtRightAndBottom)
{
    CPlainTestControl control(&m_host);
    PlaceControl(control);
    auto pUnfocused = Canvas([&](CDC* pDC) { DrawControlFocus(pDC, control); });
    // The canvas is white, so a count of zero black pixels means that nothing of the outline was
    // drawn.
    EXPECT_EQ(0, CountPixels(*pUnfocused, kBlack));

    control.SetFocus(true, false);
    auto pDC = Canvas([&](CDC* p) { DrawControlFocus(p, control); });
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // 20 pixels from x = 5 end at 24, and 15 from y = 5 end at 19. The outline lies on
            // these outermost pixels, and everything else must still be white, inside as well as
            // outside.
            const bool bInside = x >= 5 && x <= 24 && y >= 5 && y <= 19;
            const bool bEdge = bInside && (x == 5 || x == 24 || y == 5 || y == 19);
            // An assertion stops at the first wrong pixel, where an expectation could report up to
            // 1200 of them.
            ASSERT_EQ(bEdge ? kBlack : kWhite, pDC->GetPixel(x, y)) << x << "," << y;
        }
    }
}

TEST_F(StripControlDrawing, ArmFrameIsOneRedPixelWideArmedAndTwoInsideAGesture)
{
    CPlainTestControl control(&m_host);
    PlaceControl(control);
    auto pDisarmed = Canvas([&](CDC* pDC) { DrawControlArmFrame(pDC, control); });
    EXPECT_EQ(0, CountPixels(*pDisarmed, kRed));

    // The frame: (6, 6) to (23, 18) inclusive.
    control.SetArmed(true, kFromParameter, false);
    auto pArmed = Canvas([&](CDC* pDC) { DrawControlArmFrame(pDC, control); });
    auto redRun = [](CDC& dc, int y) {
        int n = 0;
        // The scan stops at x = 14, near the middle of the control, so it meets the frame's left
        // side but not its right side at x = 23. The count is therefore the thickness of one side.
        for (int x = 0; x < 15; ++x)
            n += dc.GetPixel(x, y) == kRed ? 1 : 0;
        return n;
    };
    EXPECT_EQ(kRed, pArmed->GetPixel(6, 12));
    EXPECT_EQ(kRed, pArmed->GetPixel(23, 12));
    EXPECT_EQ(kRed, pArmed->GetPixel(14, 6));
    EXPECT_EQ(kRed, pArmed->GetPixel(14, 18));
    EXPECT_EQ(1, redRun(*pArmed, 12));
    // The frame is 18 pixels wide (6 to 23) and 13 high (6 to 18). Adding two rows and two columns
    // counts each corner twice, hence the 4 taken off: 36 + 26 - 4 = 58.
    EXPECT_EQ(2 * 18 + 2 * 13 - 4, CountPixels(*pArmed, kRed));

    // The control stays armed, and the punch alone makes the left side of the frame two pixels
    // thick.
    control.SetPunch(TRUE);
    auto pWriting = Canvas([&](CDC* pDC) { DrawControlArmFrame(pDC, control); });
    EXPECT_EQ(2, redRun(*pWriting, 12));
}

namespace {

// Takes drops right of x = 10 only, and remembers the last drop.
class CDropControl : public CPlainTestControl
{
public:
    using CPlainTestControl::CPlainTestControl;
    BOOL CanAcceptData(int, int, COleDataObject*) override { return bAccepts; }
    // The bound is strict: x = 10 itself is refused.
    BOOL CanDropAt(int x, int, COleDataObject*) override { return x > 10; }
    BOOL OnDrop(int x, int, COleDataObject*, DWORD dwEffect) override
    {
        nDropX = x;
        lastEffect = dwEffect;
        return 1;
    }
    bool bAccepts = true;
    // No drop in the test uses -1, so a drop that failed to reach the control would show.
    int nDropX = -1;
    DWORD lastEffect = 0;
};

}   // namespace

TEST_F(StripControlDrawing, DropTargetAsksItsControl)
{
    CTVDropTarget target;
    // Without a control to ask, the target offers no effect and refuses the drop.
    EXPECT_EQ(DROPEFFECT_NONE, target.OnDragEnter(nullptr, nullptr, 0, CPoint(20, 5)));
    EXPECT_FALSE(target.OnDrop(nullptr, nullptr, DROPEFFECT_MOVE, CPoint(20, 5)));

    CDropControl control(&m_host);
    target.SetTargetControl(&control);
    struct CDragCase { bool bAccepts; DWORD dwKeys; int x; DROPEFFECT effect; };
    // The first two cases differ in the Ctrl key, which turns a move into a copy. The third is
    // refused because of its position, the fourth because the control does not accept the data,
    // although x = 20 is a good place.
    const CDragCase kCases[] = {
        {true, 0, 20, DROPEFFECT_MOVE}, {true, MK_CONTROL, 20, DROPEFFECT_COPY},
        {true, 0, 5, DROPEFFECT_NONE},  {false, 0, 20, DROPEFFECT_NONE},
    };
    for (const CDragCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "accepts " << c.bAccepts << " keys " << c.dwKeys << " x " << c.x);
        control.bAccepts = c.bAccepts;
        EXPECT_EQ(c.effect, target.OnDragEnter(nullptr, nullptr, c.dwKeys, CPoint(c.x, 5)));
        EXPECT_EQ(c.effect, target.OnDragOver(nullptr, nullptr, c.dwKeys, CPoint(c.x, 5)));
    }
    // The last case left bAccepts false, yet the drop still gets to the control, with its x and
    // its effect unchanged. The 1 returned by CDropControl::OnDrop comes back as the target's
    // success.
    EXPECT_TRUE(target.OnDrop(nullptr, nullptr, DROPEFFECT_COPY, CPoint(33, 5)));
    EXPECT_EQ(33, control.nDropX);
    EXPECT_EQ(DROPEFFECT_COPY, control.lastEffect);
}
