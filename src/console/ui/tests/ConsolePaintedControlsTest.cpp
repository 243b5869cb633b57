// The painted console controls: the button's clamping and reports to its strip, the arm
// switch's updates from other threads, and the painted slider's geometry and drawing.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "automation/DeferredNotify.h"
#include "console/ui/ConsolePaintedControls.h"
#include "console/ui/tests/ConsoleControlKit.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"

namespace {

// Drives the controls directly and checks them through the fixture's recording strip, which notes
// value changes as pairs of control id and change code. Apart from the painting test, each test
// attaches its local controls to that strip. The source given with a value decides what the strip
// hears, so set-up can stay silent while the measured step reports. The strip lasts for the whole
// test, so loops that check its changes clear them before the step they measure. Updates from a
// worker thread reach the button only once PumpUiEvents runs this thread's loop.
constexpr int kButtonId = 1222;

class PaintedControls : public testing::Test
{
protected:
    // A control of this test's strip with id kButtonId and range 0..1.
    template <class TControl>
    void Place(TControl& control)
    {
        control.SetStrip(&m_strip);
        control.SetControlId(kButtonId);
        control.SetRange(0.0f, 1.0f);
    }

    // Members are built in this order and destroyed in reverse, so the strip goes first and the
    // user interface last. Controls made inside a test body are gone before the strip they point
    // to.
    CConsoleUiReady m_ui;
    CConsoleTestApp m_app;
    CRecordingStrip m_strip{nullptr};
};

// The margin of 60 keeps the dark slot out: RGB(16, 16, 20) would need a blue above 76. The yellow
// fill has no blue at all.
bool IsBluish(COLORREF cr)
{
    return GetBValue(cr) > GetRValue(cr) + 60;
}

}   // namespace

TEST_F(PaintedControls, AButtonClampsIntoItsLimitsEvenReversed)
{
    struct CCase { float fLimitA; float fLimitB; float fValue; float fStored; };
    // Reversed limits span the same interval: with 0.8 and 0.2, a value of 0.9 becomes 0.8, 0.1
    // becomes 0.2, and 0.5 stays.
    const CCase cases[] = {
        {0.0f, 1.0f, 1.5f, 1.0f}, {0.0f, 1.0f, -0.5f, 0.0f}, {0.0f, 0.6f, 0.9f, 0.6f},
        {0.8f, 0.2f, 0.9f, 0.8f}, {0.8f, 0.2f, 0.1f, 0.2f}, {0.8f, 0.2f, 0.5f, 0.5f},
        {0.0f, 3.0f, 2.0f, 1.0f},   // limits are kept within 0..1
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.fValue);
        CConsolePaintedButton button;
        Place(button);
        button.SetRangeLimits(c.fLimitA, c.fLimitB);
        // SetValue returns the value after clamping, which must be the one GetValue then gives.
        EXPECT_FLOAT_EQ(c.fStored, button.SetValue(c.fValue, kChangeToPush));
        EXPECT_FLOAT_EQ(c.fStored, button.GetValue());
    }
}

TEST_F(PaintedControls, AButtonReportsToItsStripBySource)
{
    struct CCase { EConsoleChangeSource source; std::vector<std::pair<int, int>> reports; };
    const CCase cases[] = {
        {kChangeSilent, {}},
        {kChangeByParameter, {{kButtonId, kControlChangedByParameter}}},
        {kChangeByStripPushed, {{kButtonId, kControlChangedByUser}}},
        {kChangeToPush, {{kButtonId, kControlChangedByUser}}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.source);
        CConsolePaintedButton button;
        Place(button);
        // Cleared after Place, so only reports made by the SetValue below are compared.
        m_strip.changes.clear();
        button.SetValue(1.0f, c.source);
        EXPECT_EQ(c.reports, m_strip.changes);
        // The source is remembered even for a silent change that the strip never hears of.
        EXPECT_EQ(c.source, button.GetChangeSource());
    }
}

TEST_F(PaintedControls, TheArmSwitchTakesItsFirstUpdateAndIgnoresEqualOnes)
{
    CConsoleArmButton arm;
    Place(arm);
    CWidgetAdvise* pSink = arm.GetAdviseSink();
    EXPECT_EQ(0, pSink->SetValue(1.0f));   // the first only stores
    EXPECT_FLOAT_EQ(1.0f, arm.GetValue());
    EXPECT_EQ(0, pSink->SetValue(1.0f));   // equal: nothing
    // Pumping first makes the check below cover posted reports as well as immediate ones.
    PumpUiEvents();
    EXPECT_TRUE(m_strip.changes.empty());

    EXPECT_EQ(0, pSink->SetValue(0.0f));   // on this thread it applies at once
    EXPECT_FLOAT_EQ(0.0f, arm.GetValue());
    // Exactly one pair after three calls: neither the first update nor the equal one reached the
    // strip.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kButtonId, kControlChangedByParameter}}), m_strip.changes);
}

// Run under ThreadSanitizer too: the worker only stores and posts; the button and the strip
// are touched on this thread when its loop runs.
TEST_F(PaintedControls, TheArmSwitchAppliesAWorkersUpdateOnTheUserInterfaceThread)
{
    CConsoleArmButton arm;
    Place(arm);
    // Uses up the first update, which only stores. Otherwise the worker's value would be taken
    // that way and nothing would be posted.
    arm.GetAdviseSink()->SetValue(0.0f);
    HRESULT hr = E_FAIL;
    std::thread worker([&] { hr = arm.GetAdviseSink()->SetValue(1.0f); });
    // The join orders the worker's write to hr before the read below, and ensures the update is
    // posted before the loop runs.
    worker.join();
    EXPECT_EQ(S_OK, hr);
    EXPECT_FLOAT_EQ(0.0f, arm.GetValue());
    EXPECT_TRUE(m_strip.changes.empty());

    PumpUiEvents();
    EXPECT_FLOAT_EQ(1.0f, arm.GetValue());
    EXPECT_EQ(kChangeByParameter, arm.GetChangeSource());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kButtonId, kControlChangedByParameter}}), m_strip.changes);
    EXPECT_EQ(0, CDeferredNotify::Get().GetPendingCount());
}

TEST_F(PaintedControls, AnArmSwitchGoneBeforeTheApplyIsNotCalled)
{
    auto pArm = std::make_unique<CConsoleArmButton>();
    Place(*pArm);
    pArm->GetAdviseSink()->SetValue(0.0f);
    std::thread worker([&] { pArm->GetAdviseSink()->SetValue(1.0f); });
    worker.join();
    // The switch is destroyed between the worker's post and the loop that would apply it; the
    // waiting notification must neither reach it nor stay pending.
    pArm.reset();
    PumpUiEvents();
    EXPECT_TRUE(m_strip.changes.empty());
    EXPECT_EQ(0, CDeferredNotify::Get().GetPendingCount());
}

// The slider in the strip's client area at left 10, right 90: inner start 15, travel 68.
TEST_F(PaintedControls, ThePaintedSliderMapsValuesToThumbPositionsAndBack)
{
    // x is the thumb position expected for fValue; xIn is a position then set, and fFromX the
    // value it must give.
    struct CCase { float fLow; float fHigh; float fValue; int x; int xIn; float fFromX; };
    // Positions are cut down, not rounded: 0.999 gives 15 + 67.93, so 82. Going back, 32 in the
    // range 0..127 gives 17 / 68 * 127 = 31.75. Positions outside the travel, such as 0 and 200,
    // stop at its ends. An empty range keeps the thumb at 15 and its single value for any
    // position.
    const CCase cases[] = {
        {0.0f, 1.0f, 0.0f, 15, 15, 0.0f},     {0.0f, 1.0f, 1.0f, 83, 83, 1.0f},
        {0.0f, 1.0f, 0.5f, 49, 49, 0.5f},     {0.0f, 1.0f, 0.3f, 35, 0, 0.0f},
        {0.0f, 1.0f, 0.999f, 82, 200, 1.0f},  {0.0f, 127.0f, 64.0f, 49, 32, 31.75f},
        {0.5f, 0.5f, 0.5f, 15, 60, 0.5f},     {0.5f, 0.5f, 0.5f, 15, 15, 0.5f},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fLow << ".." << c.fHigh << " " << c.fValue << " " << c.xIn);
        CConsolePaintedHorizontalFader slider;
        slider.SetStrip(&m_strip);
        slider.SetRange(c.fLow, c.fHigh);
        slider.SetRect(CRect(10, 0, 90, 12));
        slider.SetValue(c.fValue, kChangeSilent);
        EXPECT_EQ(c.x, slider.ValueToX());
        m_strip.changes.clear();
        slider.SetValueFromX(c.xIn);
        EXPECT_FLOAT_EQ(c.fFromX, slider.GetValue());
        EXPECT_EQ(kChangeByStripPushed, slider.GetChangeSource());
        // One report comes even when the value does not change, as in the first row, where 15 maps
        // back to 0.
        EXPECT_EQ(1u, m_strip.changes.size());
    }
}

// The slider at the origin, 80 by 15, half way: thumb x 39, thumb drawn from 36 to 45.
TEST_F(PaintedControls, ThePaintedSliderLightsTheTrackLeftOfItsThumb)
{
    struct CCase { COLORREF crThumb; bool bRedThumb; };
    for (const CCase& c : {CCase{kConsoleDefaultColor, false}, CCase{RGB(255, 0, 0), true}}) {
        SCOPED_TRACE(c.crThumb);
        CConsolePaintedHorizontalFader slider;
        slider.SetRange(0.0f, 1.0f);
        slider.SetRect(CRect(0, 0, 80, 15));
        slider.SetValue(0.5f, kChangeSilent);
        slider.SetColor(c.crThumb);
        // Inner start 5 plus half of the travel of 68. The pixel columns read below depend on this
        // position, so the test stops here if it is wrong.
        ASSERT_EQ(39, slider.ValueToX());

        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap image;
        ASSERT_TRUE(image.CreateCompatibleBitmap(nullptr, 80, 15));
        CBitmap* pOld = dc.SelectObject(&image);
        // Yellow is a marker: where it is still found after Paint, the control left its area
        // uncovered.
        dc.FillSolidRect(0, 0, 80, 15, RGB(255, 255, 0));
        slider.Paint(&dc);

        EXPECT_TRUE(IsBluish(dc.GetPixel(20, 4)));      // lit
        EXPECT_TRUE(IsBluish(dc.GetPixel(35, 4)));      // lit up to the thumb
        EXPECT_EQ(RGB(16, 16, 20), dc.GetPixel(50, 4));   // the dark slot right of the thumb
        EXPECT_EQ(RGB(16, 16, 20), dc.GetPixel(46, 4));
        // Column 38 lies inside the thumb. It must be bright in both cases, but clearly more red
        // than green only when red was set.
        const COLORREF crThumb = dc.GetPixel(38, 4);
        EXPECT_GT(GetRValue(crThumb), 150);
        EXPECT_EQ(c.bRedThumb, GetRValue(crThumb) > GetGValue(crThumb) + 40);
        EXPECT_NE(RGB(255, 255, 0), dc.GetPixel(79, 14));   // the background covers the control
        // The bitmap is destroyed before the device context, being declared later, and GDI does
        // not delete a bitmap that is still selected.
        dc.SelectObject(pOld);
    }
}

TEST_F(PaintedControls, ThePaintedSliderAsksItsStripForFocusAndTellsItsLock)
{
    CConsolePaintedHorizontalFader slider;
    Place(slider);
    slider.SetFocus();
    slider.SetLocked(TRUE);
    // Focus and lock reach the strip by separate routes: a focus request carries the id and a 1, a
    // lock change the id alone.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kButtonId, 1}}), m_strip.focusRequests);
    EXPECT_EQ(std::vector<int>{kButtonId}, m_strip.stateChanges);
    EXPECT_TRUE(slider.IsLocked());
}
