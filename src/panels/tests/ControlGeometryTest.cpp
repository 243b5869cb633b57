// The controls' geometry without a window: slider tracks and thumbs, knob directions, the
// meter's lit part, the LED's glint and the text control's content.
#include <gtest/gtest.h>

#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Controls.h"
#include "panels/Panel.h"
#include "panels/Variable.h"
#include "panels/Widget.h"
#include "panels/tests/BitmapBytes.h"
#include "panels/tests/PanelTestSupport.h"

namespace {

// Gives the panel a song and a host, so that controls can be enabled by a track and take values
// without a window. Sizes passed to Make are outer sizes: 32 x 144 gives a body of 30 x 142.
class ControlGeometryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(1, InitControlFactories()); }
    // Values set without a pass leave their actions queued: run them while the panel lives.
    void TearDown() override { CDependent::ProcessUpdates(&m_panel, nullptr); }

    // A control of the kind at (x, y) with no value or caption band, so its body is the
    // rectangle less one pixel all round.
    template <class TControl>
    TControl& Make(int nKind, int x, int y, int nWidth, int nHeight, int a = 0, int b = 127)
    {
        // The template type must match the kind, because the cast below is unchecked. The widget
        // belongs to the root, so the returned reference is good for the whole test.
        CWidget* pWidget = CreateWidget(nKind, &m_panel, m_panel.GetRoot());
        pWidget->SetTrackText("1");   // enabled: the song has track 1
        auto* pControl = static_cast<TControl*>(pWidget->GetControl());
        pControl->SetValueShown(FALSE);
        pControl->SetCaption(nullptr);
        pControl->SetRange(a, b, a, FALSE);
        // Comes last, so the layout already sees that both bands are gone.
        pControl->SetRect(x, y, nWidth, nHeight);
        return *pControl;
    }

    // The order matters: the panel takes pointers to the song and the host, so it must be
    // constructed after them and destroyed before them.
    CFixedPanelMetrics m_metrics;
    CPanelSong m_song{{0, 1}};
    CRecordingHost m_host;
    CPanel m_panel{m_song.Get(), &m_host};
};

TEST_F(ControlGeometryTest, ASliderIsHorizontalOnlyWhenItsBodyIsWiderThanHigh)
{
    EXPECT_FALSE(Make<CWSlider>(kControlSlider, 0, 0, 32, 144).IsHorizontal());
    EXPECT_TRUE(Make<CWSlider>(kControlSlider, 0, 0, 144, 32).IsHorizontal());
    // A square body counts as vertical.
    EXPECT_FALSE(Make<CWSlider>(kControlSlider, 0, 0, 40, 40).IsHorizontal());
}

TEST_F(ControlGeometryTest, ThumbsAreThirteenPixelsOrFollowTheirImage)
{
    EXPECT_EQ(13, Make<CWSlider>(kControlSlider, 0, 0, 32, 144).GetThumbSize());
    // A body only 10 pixels long leaves a thumb of 9.
    EXPECT_EQ(9, Make<CWSlider>(kControlSlider, 0, 0, 12, 8).GetThumbSize());

    CSharedBitmap thumb;
    // The image is 20 wide and 40 high. Its height is scaled to the body's height, and the width
    // follows in proportion.
    ASSERT_TRUE(thumb.ReadStored(MakeBitmapFile(24, 20, 40)));
    CWSlider& slider = Make<CWSlider>(kControlSlider, 0, 0, 120, 32);
    slider.SetForeground(thumb, 7);
    // The same rectangle is set again so that the layout runs with the image in place.
    slider.SetRect(0, 0, 120, 32);   // the body is 30 pixels high: 20 x 30 / 40
    EXPECT_EQ(15, slider.GetThumbSize());
}

TEST_F(ControlGeometryTest, AVerticalTrackMapsItsEndsAndMiddle)
{
    // Body 114 pixels high: the track keeps (13 + 2) / 2 pixels free at each end.
    CWSlider& slider = Make<CWSlider>(kControlSlider, 10, 20, 32, 116);
    const RECT& track = slider.GetTrack();
    // 114 - 2 * 7 = 100, as 15 / 2 is cut to 7. One pixel of track is therefore 1.27 values.
    ASSERT_EQ(100, track.bottom - track.top);
    EXPECT_EQ(4, track.right - track.left);
    // A vertical slider has its high end at the top, where y is smallest. Halfway down is 63.5,
    // which is expected to round to 64.
    EXPECT_EQ(127, slider.PosToValue(track.top));
    EXPECT_EQ(0, slider.PosToValue(track.bottom));
    EXPECT_EQ(64, slider.PosToValue(track.top + 50));
    EXPECT_EQ(track.top, slider.ValueToPos(127));
    EXPECT_EQ(track.bottom, slider.ValueToPos(0));
    // The thumb is centred on the value's pixel and spans the body across.
    const RECT thumb = slider.ThumbRect(127);
    // Half of 13 is cut to 6, so the thumb has 6 pixels above the value's pixel and 6 below it.
    EXPECT_EQ(track.top - 6, thumb.top);
    EXPECT_EQ(13, thumb.bottom - thumb.top);
    EXPECT_EQ(slider.GetBody().left, thumb.left);
}

// With a range of 5 to 5 the value's share of the range has a zero divisor. The expected position,
// one pixel before the track, fits the -1 that MulDiv returns in that case. The other direction
// multiplies by a zero width, so any position reads as 5.
TEST_F(ControlGeometryTest, ASliderWithEqualEndsMapsEveryValueJustOutsideTheTrack)
{
    CWSlider& slider = Make<CWSlider>(kControlSlider, 0, 0, 144, 32, 5, 5);
    EXPECT_EQ(slider.GetTrack().left - 1, slider.ValueToPos(5));
    EXPECT_EQ(5, slider.PosToValue(slider.GetTrack().right));
}

struct CKnobCase
{
    const char* pszName;
    // In window coordinates y grows downwards, so a dy of -20 is above the centre.
    int dx, dy;   // from the body's centre
    int nValue;
};

// The values fit a sweep of 270 degrees that starts 45 degrees clockwise from straight down, with
// fractions cut off. Straight left is 90 degrees from down: (90 - 45) / 270 * 127 = 21.2, read as
// 21, and straight up gives 63.5, read as 63. Directions in the gap at the bottom are limited to
// the nearer end, so one pixel to the right of down jumps from 0 to 127.
TEST_F(ControlGeometryTest, AKnobReadsTheDirectionFromItsCentre)
{
    const CKnobCase cases[] = {
        {"straight up", 0, -20, 63},          {"straight left", -20, 0, 21},
        {"straight right", 20, 0, 105},       {"straight down", 0, 20, 0},
        {"slightly right of down", 1, 20, 127}, {"slightly left of down", -1, 20, 0},
        {"the very centre", 0, 0, 127},
    };
    CWKnob& knob = Make<CWKnob>(kControlKnob, 0, 0, 48, 48);
    const POINT centre = knob.GetCentre();
    for (const CKnobCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.nValue, knob.PointToValue(centre.x + c.dx, centre.y + c.dy));
    }
}

// The pointer's end is worked out around the given centre (100, 100), not the knob's own. The
// value 63 lies just short of the middle of the range, so the tip may be a pixel off the vertical.
TEST_F(ControlGeometryTest, TheKnobPointerSweepsFromDownLeftThroughTheTop)
{
    CWKnob& knob = Make<CWKnob>(kControlKnob, 0, 0, 48, 48);
    const POINT low = knob.ValueToPoint(0, 100, 100);
    const POINT high = knob.ValueToPoint(127, 100, 100);
    const POINT middle = knob.ValueToPoint(63, 100, 100);
    EXPECT_LT(low.x, 100);
    EXPECT_GT(low.y, 100);
    EXPECT_GT(high.x, 100);
    EXPECT_GT(high.y, 100);
    EXPECT_NEAR(100, middle.x, 1);
    EXPECT_LT(middle.y, 100 - 15);
}

TEST_F(ControlGeometryTest, ADisabledKnobShowsHalfItsRangesWidthLimitedToTheRange)
{
    CWKnob& full = Make<CWKnob>(kControlKnob, 0, 0, 48, 48);
    full.GetWidget()->SetValue(120, FALSE, nullptr, FALSE);
    full.SetEnabled(FALSE);
    // Half of 127 is 63; the value 120 set above is not shown while the knob is disabled.
    EXPECT_EQ(63, full.GetShownValue());
    CWKnob& narrow = Make<CWKnob>(kControlKnob, 0, 0, 48, 48, 100, 120);
    narrow.SetEnabled(FALSE);
    // Half the width is 10, which lies below the range and is raised to its lower end. The result
    // is not the midpoint, 110.
    EXPECT_EQ(100, narrow.GetShownValue());
}

TEST_F(ControlGeometryTest, AMeterLightsInProportionFromRangeEndA)
{
    CWMeter& meter = Make<CWMeter>(kControlMeter, 10, 10, 103, 24);   // body 101 wide
    const RECT& body = meter.GetBody();
    ASSERT_EQ(101, body.right - body.left);
    meter.GetWidget()->SetValue(64, FALSE, nullptr, FALSE);
    RECT lit = meter.GetLitRect();
    EXPECT_EQ(body.left + 1, lit.left);
    // The full scale is the body's width less one, 100 pixels, and 100 * 64 / 127 = 50.4 rounds to
    // 50.
    EXPECT_EQ(body.left + 50, lit.right);   // MulDiv(100, 64, 127)
    meter.GetWidget()->SetValue(0, FALSE, nullptr, FALSE);
    lit = meter.GetLitRect();
    // At range end a the right edge can fall to the left of the left edge, so an unlit meter is
    // recognised by right <= left and not by zero width.
    EXPECT_LE(lit.right, lit.left);
    meter.GetWidget()->SetValue(127, FALSE, nullptr, FALSE);
    EXPECT_EQ(body.right - 1, meter.GetLitRect().right);

    CWMeter& tall = Make<CWMeter>(kControlMeter, 0, 0, 24, 103);
    tall.GetWidget()->SetValue(127, FALSE, nullptr, FALSE);
    // A tall meter fills upwards, so at full value it is the top edge that ends one pixel inside
    // the body.
    EXPECT_EQ(tall.GetBody().top + 1, tall.GetLitRect().top);
}

// An LED starts with a square body, so the width decides here and not the height of 48: 15 gives a
// body of 13 pixels, 16 gives one of 14.
TEST_F(ControlGeometryTest, ThirteenPixelLedsGlintWithPixelsWiderOnesWithAnArc)
{
    EXPECT_TRUE(Make<CWLed>(kControlLed, 0, 0, 15, 48).HasPixelGlint());
    EXPECT_FALSE(Make<CWLed>(kControlLed, 0, 0, 16, 48).HasPixelGlint());
}

struct CTextCase
{
    const char* pszName;
    const char* pszCaption;
    const char* pszSource;   // null: no value source
    // Counts from 1, while CPanelSong::Track counts from 0: track number 2 is the one named
    // through Track(1).
    int nTrack;              // target track number, 0 for none
    const char* pszContent;
};

// The value goes into the caption as a printf-style format, and an empty format gives the bare
// number. The track name placeholder stays as written when there is no such track.
TEST_F(ControlGeometryTest, ATextShowsItsCaptionFormattedForItsValueAndTrack)
{
    m_song.Track(1)->SetName("Bass");
    const CTextCase cases[] = {
        {"a format", "Vol %d", "Level", 0, "Vol 42"},
        {"a per-cent sign", "%d%%", "Level", 0, "42%"},
        {"an empty format", "", "Level", 0, "42"},
        {"the track's name", "$TrackName$ level", nullptr, 2, "Bass level"},
        {"no track", "$TrackName$ level", nullptr, 0, "$TrackName$ level"},
        {"a missing track", "$TrackName$ level", nullptr, 9, "$TrackName$ level"},
        {"no caption", "", nullptr, 0, ""},
    };
    // Done before any widget uses "Level" as its source, so GetVariable has to create the variable
    // here. The cases that name it then share the value 42.
    m_panel.GetVariable("Level")->SetValue(42, FALSE, nullptr, FALSE);
    for (const CTextCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CWText& text = Make<CWText>(kControlText, 0, 0, 64, 16);
        CWidget* pWidget = text.GetWidget();
        // The empty text takes away the track that Make assigned; otherwise the "no track" case
        // would still have one.
        pWidget->SetTrackText(c.nTrack ? std::to_string(c.nTrack).c_str() : "");
        if (c.pszSource)
            pWidget->SetValueSource(c.pszSource);
        text.SetCaption(c.pszCaption);
        EXPECT_EQ(c.pszContent, text.GetContent());
    }
}

TEST_F(ControlGeometryTest, ATextIsCutAt255Characters)
{
    CWText& text = Make<CWText>(kControlText, 0, 0, 64, 16);
    text.GetWidget()->SetValueSource("Level");
    // The caption holds no format specifier, so it would come out 300 characters long if the
    // content were not limited.
    text.SetCaption(std::string(300, 'x').c_str());
    EXPECT_EQ(255u, text.GetContent().size());
}

}   // namespace
