/*
 * Feeds levels from a fake source to a vertical meter and checks its geometry, its state and the
 * colours of single pixels. A test sets the source's fields, calls Update to make the meter read
 * them, and samples the result through Pixel, which paints first. The fixture's meter is 20 by 136
 * pixels, so with the default 60 dB range each decibel takes two rows of the 120-pixel bar.
 * Further tests cover the range menu and a separate peak light.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/ui/CDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/tests/MenuSteps.h"
#include "uikit/ui/MeterCtrl.h"
#include "uikit/ui/SharedBitmaps.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/ControlTestParent.h"
#include "uikit/ui/tests/FakeVUMeter.h"

namespace {

// Colours the meter is expected to paint: the normal pair below -6 dB, the hot pair above it, and
// the clip lights. An unlit part keeps a darker shade of its zone.
constexpr COLORREF kLitNormal = RGB(0, 255, 96);
constexpr COLORREF kUnlitNormal = RGB(0, 128, 0);
constexpr COLORREF kLitHot = RGB(255, 64, 0);
constexpr COLORREF kUnlitHot = RGB(128, 32, 0);
constexpr COLORREF kClipOn = RGB(255, 32, 64);
constexpr COLORREF kClipOff = RGB(128, 0, 0);

class MeterCtrl : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        LoadSharedBitmaps();
        ASSERT_TRUE(m_parent.Create(nullptr, "strip", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 300), nullptr, 0));
        // The fixture holds this reference and gives it back with Release in TearDown.
        m_pSource = new CFakeVUMeter;
        m_host.m_pSource = m_pSource;
        // 136 pixels high: a bar area of 120 below the clip lights.
        m_pMeter = std::make_unique<CVerticalMeterCtrl>(&GetSharedBitmaps().scaleFont, &m_host);
        ASSERT_TRUE(m_pMeter->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 30, 146), &m_parent, 500));
        m_pMeter->SetRangeDB(60);
    }
    void TearDown() override
    {
        // The meter goes first, as it was given a font from the shared bitmaps and reads the
        // source through the host.
        m_pMeter.reset();
        m_parent.DestroyWindow();
        m_pSource->Release();
        ReleaseSharedBitmaps();
        PumpUiEvents();
    }
    // Takes client coordinates. UpdateWindow paints what is still pending, or the old picture
    // would be read.
    COLORREF Pixel(int x, int y)
    {
        m_pMeter->UpdateWindow();
        CClientDC dc(m_pMeter.get());
        return dc.GetPixel(x, y);
    }

    CWinApp m_app;
    CRecordingParent m_parent;
    CFakeVUMeter* m_pSource = nullptr;
    // Declared before the meter, which keeps its address, so the host outlives it.
    CFakeMeterHost m_host;
    std::unique_ptr<CVerticalMeterCtrl> m_pMeter;
};

} // namespace

TEST_F(MeterCtrl, RangesChooseTheirScaleSteps)
{
    struct CCase { int nAsked; int nRange; int nStep; };
    // The last three ranges are not on offer and become 60 dB, but with a step of 3, whereas
    // asking for 60 itself gives a step of 6.
    const CCase kCases[] = {{12, 12, 2}, {24, 24, 3}, {42, 42, 3}, {60, 60, 6}, {78, 78, 6},
                            {90, 90, 6}, {30, 60, 3}, {0, 60, 3}, {-12, 60, 3}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nAsked);
        m_pMeter->SetRangeDB(c.nAsked);
        EXPECT_EQ(c.nRange, m_pMeter->GetRangeDB());
        EXPECT_EQ(c.nStep, m_pMeter->GetStepDB());
        EXPECT_FLOAT_EQ(static_cast<float>(-c.nRange), m_pMeter->GetFloor());
    }
}

TEST_F(MeterCtrl, TheScaleLabelsEveryStepBelowTheRange)
{
    struct CCase { int nRange; int nFirst; int nLast; int nDivisions; };
    // Divisions are the range over its step, 60 / 6 = 10. The two ends carry no label, which
    // leaves nine, from 6 to 54.
    const CCase kCases[] = {{60, 6, 54, 10}, {42, 3, 39, 14}, {12, 2, 10, 6}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nRange);
        m_pMeter->SetRangeDB(c.nRange);
        const auto labels = m_pMeter->GetScaleLabels();
        ASSERT_EQ(static_cast<size_t>(c.nDivisions - 1), labels.size());
        EXPECT_EQ(c.nFirst, labels.front().nDB);
        EXPECT_EQ(c.nLast, labels.back().nDB);
        // Each offset is cut down from its exact place, so errors do not add up: at 42 dB the
        // first two are 8 (8.57) and 17 (17.14).
        for (size_t k = 0; k < labels.size(); ++k)
            EXPECT_EQ(static_cast<int>((k + 1) * 120.0 / c.nDivisions), labels[k].nOffset);
    }
}

TEST_F(MeterCtrl, MinusThreeDecibelsLightsGreenThenHotUpToTheLevel)
{
    m_pSource->m_nChannels = 1;
    m_pSource->SetAll(0, -3.0f);
    m_pMeter->Update();
    EXPECT_FALSE(m_pMeter->IsStereo());
    // -6 dB stands at row 136 - 108, -3 dB at row 136 - 114.
    EXPECT_EQ(kLitNormal, Pixel(9, 130));
    // Rows 29 and 27 lie on either side of the -6 dB border at row 28; rows 23 and 20 lie on
    // either side of the level's end at row 22.
    EXPECT_EQ(kLitNormal, Pixel(9, 29));
    EXPECT_EQ(kLitHot, Pixel(9, 27));
    EXPECT_EQ(kLitHot, Pixel(9, 23));
    EXPECT_EQ(kUnlitHot, Pixel(9, 20));
    EXPECT_EQ(kUnlitHot, Pixel(9, 16));

    // -30 dB fills 60 rows, up to row 76, so row 40 is unlit though still in the normal zone.
    m_pSource->SetAll(0, -30.0f);
    m_pMeter->Update();
    EXPECT_EQ(kLitNormal, Pixel(9, 130));
    EXPECT_EQ(kUnlitNormal, Pixel(9, 40));
    EXPECT_EQ(kUnlitHot, Pixel(9, 20));
}

TEST_F(MeterCtrl, ALevelThatIsNoNumberIsDrawnAtTheFloor)
{
    m_pSource->m_nChannels = 1;
    // A lit bar comes first, so that the update with no number has something to clear.
    m_pSource->SetAll(0, -3.0f);
    m_pMeter->Update();
    m_pSource->m_afLevel[0] = std::numeric_limits<float>::quiet_NaN();
    m_pMeter->Update();
    // GetLevel hands back the raw value; it is LevelToPixel that puts it at the floor.
    EXPECT_EQ(m_pMeter->LevelToPixel(m_pMeter->GetFloor()), m_pMeter->LevelToPixel(m_pMeter->GetLevel(0)));
    EXPECT_EQ(kUnlitNormal, Pixel(9, 130));
    EXPECT_EQ(kUnlitHot, Pixel(9, 20));
    // A failed read leaves the meter as it was drawn.
    m_pSource->m_bFailLevels = true;
    m_pMeter->Update();
    // Compared with isnan because such a value does not equal even itself.
    EXPECT_TRUE(std::isnan(m_pMeter->GetLevel(0)));
}

TEST_F(MeterCtrl, AMaximumAboveTheTopLightsTheClipLightUntilAClickClearsIt)
{
    m_pSource->SetAll(0, 0.1f);
    m_pMeter->Update();
    EXPECT_TRUE(m_pMeter->IsClipped(0));
    EXPECT_FALSE(m_pMeter->IsClipped(1));
    EXPECT_EQ(kClipOn, Pixel(4, 6));
    EXPECT_EQ(kClipOff, Pixel(15, 6));
    // The click lands on the bar, not on a light, and still clears the clip.
    SendMouse(*m_pMeter, WM_LBUTTONDOWN, MK_LBUTTON, 9, 60);
    EXPECT_FALSE(m_pMeter->IsClipped(0));
    EXPECT_EQ(1, m_pSource->m_nResets);
    EXPECT_EQ(kClipOff, Pixel(4, 6));
    // The click also reset the source's maximum, so reading it again does not relight the clip.
    m_pMeter->Update();
    EXPECT_FALSE(m_pMeter->IsClipped(0));
}

TEST_F(MeterCtrl, ASourceWithOneChannelMakesTheMeterMonoWithOneFullWidthBar)
{
    m_pSource->m_nChannels = 2;
    m_pMeter->Update();
    EXPECT_TRUE(m_pMeter->IsStereo());
    // Right and bottom edges are exclusive. Inside a one-pixel border, columns 1 to 18 are split
    // into two bars of nine, or given whole to a single one.
    EXPECT_EQ(CRect(1, 15, 10, 135), m_pMeter->GetBarRect(0));
    EXPECT_EQ(CRect(10, 15, 19, 135), m_pMeter->GetBarRect(1));
    m_pSource->m_nChannels = 1;
    m_pMeter->Update();
    EXPECT_FALSE(m_pMeter->IsStereo());
    EXPECT_EQ(CRect(1, 15, 19, 135), m_pMeter->GetBarRect(0));
    EXPECT_EQ(CRect(1, 1, 19, 13), m_pMeter->GetClipRect(0));
}

TEST_F(MeterCtrl, TheRangeMenuSetsTheRangeAndTellsTheHost)
{
    // Has to be arranged before the click, because the menu runs its own loop until an item is
    // chosen.
    ChooseWhenShown(ID_METER_RANGE_24);
    SendMouse(*m_pMeter, WM_RBUTTONDOWN, MK_RBUTTON, 9, 60);
    EXPECT_EQ(24, m_pMeter->GetRangeDB());
    EXPECT_EQ(3, m_pMeter->GetStepDB());
    EXPECT_EQ(1, m_host.m_nRangeChanges);
}

TEST_F(MeterCtrl, PeakAndHeldPeakShowWithTheirMarkerAndLine)
{
    m_pSource->m_nChannels = 1;
    m_pSource->m_nFlags = CMeterCtrl::kSourceLevel | CMeterCtrl::kSourcePeak;
    m_pSource->m_afLevel[0] = -30.0f;
    m_pSource->m_afPeak[0] = -12.0f;
    m_pSource->m_afHeldPeak[0] = -3.0f;
    m_pMeter->SetDisplayOptions(CMeterCtrl::kShowHeldPeak);
    // At two rows per decibel the peak of -12 dB reaches 96 rows up and the level of -30 dB
    // reaches 60. The samples at 90 and 100 rows therefore lie just under and just over the end of
    // the bar.
    m_pMeter->Update();
    // The bar follows the peak; the level marker starts at the level's row.
    EXPECT_EQ(kLitNormal, Pixel(9, 136 - 90));
    EXPECT_EQ(RGB(255, 255, 0), Pixel(9, 136 - 60 + 1));
    EXPECT_EQ(kUnlitNormal, Pixel(9, 136 - 100));
    EXPECT_EQ(RGB(255, 220, 220), Pixel(9, m_pMeter->LevelToPixel(-3.0f)));
}

TEST_F(MeterCtrl, APeakLightStaysOnUntilItsCounterPassesForty)
{
    CPeakIndicator light(0.0f);
    ASSERT_TRUE(light.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(40, 10, 52, 26), &m_parent, 501));
    // A maximum equal to the light's 0 dB threshold is enough to switch it on.
    m_pSource->m_afMax[1] = 0.0f;
    light.Update(m_pSource, 1);
    light.UpdateWindow();
    EXPECT_TRUE(light.IsOn());
    CClientDC dc(&light);
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(5, 8));
    m_pSource->m_afMax[1] = -10.0f;
    // Once the maximum has dropped, the light lasts through 19 more updates and goes out at the
    // twentieth.
    for (int i = 1; i < 20; ++i) {
        light.Update(m_pSource, 1);
        light.UpdateWindow();
        ASSERT_TRUE(light.IsOn()) << i;
    }
    light.Update(m_pSource, 1);
    light.UpdateWindow();
    EXPECT_FALSE(light.IsOn());
    EXPECT_EQ(RGB(60, 0, 0), dc.GetPixel(5, 8));
    // The rim is painted darker than the middle.
    EXPECT_EQ(RGB(30, 0, 0), dc.GetPixel(1, 8));
}

TEST_F(MeterCtrl, TheScaleStandsAsTicksOrAsLinesAcrossTheFirstBar)
{
    m_pSource->m_nChannels = 2;
    m_pMeter->Update();
    m_pMeter->SetDisplayOptions(CMeterCtrl::kShowScale);
    // One tenth of the 120-pixel bar below its top at 15. The row is 27, just inside the hot zone,
    // while y + 3 is already in the normal one.
    const int y = 15 + 12;   // the 6 dB label of a 60 dB range
    const COLORREF crLine = GetSysColor(COLOR_BTNSHADOW);
    struct CCase { BOOL bFullWidth; COLORREF crAtSecondBar; };
    // Column 1 belongs to the first bar and column 11 to the second. With full-width lines the
    // second bar stays bare at the label's row; otherwise the mark shows there too.
    for (const CCase& c : {CCase{TRUE, kUnlitHot}, CCase{FALSE, crLine}}) {
        SCOPED_TRACE(c.bFullWidth);
        m_pMeter->SetFullWidthLines(c.bFullWidth);
        EXPECT_EQ(crLine, Pixel(1, y));
        EXPECT_EQ(c.crAtSecondBar, Pixel(11, y));
        EXPECT_EQ(kUnlitNormal, Pixel(11, y + 3));
    }
}
