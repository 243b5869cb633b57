// The strip sections: band widths and minimums, button and window placement, and what a hidden
// section reports.
#include <gtest/gtest.h>

#include "console/ui/StripSections.h"
#include "platform/ui/UiTesting.h"

namespace {

// Checks how strip sections turn widths, minimums and positions into rectangles, and how they
// place and show the windows they are given. The plain tests build a section without windows and
// read back its band and button rectangles. The fixture tests hand real child windows to a section
// and compare where those end up, in the parent's client coordinates. Most expected rectangles
// follow from a few sizes: the button size, the section width and the point given to MoveTo.
CRect BandOf(CBaseSection& section)
{
    CRect rc;
    section.GetRect(&rc);
    return rc;
}

// GetWindowRect answers in screen coordinates, while sections place windows in the parent's client
// area, so the rectangle is converted before it is compared.
CRect WindowRectIn(CWnd& parent, CWnd& child)
{
    CRect rc;
    child.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    return rc;
}

// Gives the tests four child windows under one visible parent. The children start hidden and 5 by
// 5 pixels, so visibility and size seen later come from the section under test.
class StripSectionWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        // The parent has to be visible, because a child of a hidden window does not count as
        // visible whatever the section does to it.
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "strip", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 400), nullptr, 0));
        for (CWnd* pWnd : {&m_fader, &m_meter, &m_leftPeak, &m_rightPeak})
            ASSERT_TRUE(pWnd->Create(nullptr, "", WS_CHILD, CRect(0, 0, 5, 5), &m_parent, 1));
    }

    // Declared first, so it is destroyed after the child windows.
    CWnd m_parent;
    CWnd m_fader;
    CWnd m_meter;
    CWnd m_leftPeak;
    CWnd m_rightPeak;
};

} // namespace

TEST(StripSections, WidthNeverFallsBelowTheMinimum)
{
    struct CCase
    {
        const char* szName;
        int nMinWidth;
        int nSetWidth;
        int nExpected;
    };
    const CCase kCases[] = {
        {"below the minimum keeps it", 55, 40, 55},
        {"-1 gives the minimum", 55, -1, 55},
        {"above the minimum stays", 55, 70, 70},
        {"no minimum takes the width", -1, 40, 40},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CTrackAuxSection section(FALSE, 12, 60, c.nMinWidth);
        section.Show();
        // An aux section given -1 as its minimum still comes out 55 wide, as the indicator test
        // shows with a band from 2 to 57. The case without a minimum therefore uses a patch
        // section.
        if (c.nMinWidth == -1) {
            CPatchSection patch(nullptr, 60, -1);
            patch.Show();
            patch.SetWidth(c.nSetWidth);
            EXPECT_EQ(c.nExpected, BandOf(patch).Width());
            continue;
        }
        section.SetWidth(c.nSetWidth);
        EXPECT_EQ(c.nExpected, BandOf(section).Width());
        // The raised width is also what the section reports as requested: after SetWidth(40) it
        // reads 55, not 40.
        EXPECT_EQ(c.nExpected, section.GetRequestedWidth());
    }
}

TEST(StripSections, HiddenSectionReportsAnEmptyBandAtItsTop)
{
    CMutePhaseSection section(20, 22, 60, TRUE, TRUE);
    section.MoveTo(CPoint(4, 30));
    section.Show();
    EXPECT_EQ(CRect(4, 30, 64, 52), BandOf(section));
    section.Hide();
    // Hiding keeps the position and the width of 60 and brings the bottom up to the top, so the
    // band takes no height.
    EXPECT_EQ(CRect(4, 30, 64, 30), BandOf(section));
}

TEST(StripSections, MoveToIsRelativeToTheAnchor)
{
    CPatchSection anchor(nullptr, 60, -1);
    anchor.MoveTo(CPoint(10, 100));
    CMutePhaseSection section(20, 22, 60, TRUE, FALSE);
    section.SetAnchor(&anchor);
    section.MoveTo(CPoint(0, 5));
    section.Show();
    // The offset (0, 5) is added to the anchor's (10, 100), which gives (10, 105). The button
    // height of 22 puts the bottom at 127.
    EXPECT_EQ(CRect(10, 105, 70, 127), BandOf(section));
}

TEST(StripSections, MutePhaseButtonsSitAboutTheTruncatedCentre)
{
    struct CCase
    {
        const char* szName;
        int nWidth;
        BOOL bFirst;
        BOOL bSecond;
        CRect first;
        CRect second;
    };
    // The centre is the width divided by two, truncated: 61 gives 30, the same as 60. Two buttons
    // of 20 meet there, at 10 to 30 and 30 to 50, and one alone covers 20 to 40. A width of 30 is
    // raised to 40, the room two buttons need, so the centre moves to 20. An absent button has an
    // empty rectangle.
    const CCase kCases[] = {
        {"both, odd width", 61, TRUE, TRUE, CRect(10, 0, 30, 22), CRect(30, 0, 50, 22)},
        {"both, even width", 60, TRUE, TRUE, CRect(10, 0, 30, 22), CRect(30, 0, 50, 22)},
        {"first alone centred", 61, TRUE, FALSE, CRect(20, 0, 40, 22), CRect(0, 0, 0, 0)},
        {"second alone centred", 61, FALSE, TRUE, CRect(0, 0, 0, 0), CRect(20, 0, 40, 22)},
        {"narrow width raised to the minimum", 30, TRUE, TRUE, CRect(0, 0, 20, 22), CRect(20, 0, 40, 22)},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CMutePhaseSection section(20, 22, c.nWidth, c.bFirst, c.bSecond);
        EXPECT_EQ(c.first, section.GetFirstRect());
        EXPECT_EQ(c.second, section.GetSecondRect());
    }
}

TEST(StripSections, MutePhaseSoloPlacesEveryCombination)
{
    struct CCase
    {
        const char* szName;
        BOOL bFirst;
        BOOL bSecond;
        BOOL bThird;
        CRect first;
        CRect second;
        CRect third;
    };
    const CRect none(0, 0, 0, 0);
    // With all three present the third sits in the middle, from 20 to 40, and the second moves to
    // the right. The third gets a place only in that case or when it is alone; beside just one of
    // the others it stays empty and the other button is centred.
    const CCase kCases[] = {
        {"all three: first, third, second", TRUE, TRUE, TRUE, CRect(0, 0, 20, 22), CRect(40, 0, 60, 22),
         CRect(20, 0, 40, 22)},
        {"first alone", TRUE, FALSE, FALSE, CRect(20, 0, 40, 22), none, none},
        {"first with third", TRUE, FALSE, TRUE, CRect(20, 0, 40, 22), none, none},
        {"second without first", FALSE, TRUE, TRUE, none, CRect(20, 0, 40, 22), none},
        {"first and second side by side", TRUE, TRUE, FALSE, CRect(10, 0, 30, 22), CRect(30, 0, 50, 22), none},
        {"third alone centred", FALSE, FALSE, TRUE, none, none, CRect(20, 0, 40, 22)},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CMutePhaseSoloSection section(20, 22, 60, c.bFirst, c.bSecond, c.bThird);
        EXPECT_EQ(c.first, section.GetFirstRect());
        EXPECT_EQ(c.second, section.GetSecondRect());
        EXPECT_EQ(c.third, section.GetThirdRect());
    }
    CMutePhaseSoloSection narrow(20, 22, 40, TRUE, TRUE, TRUE);
    narrow.Show();
    // Three buttons of 20 need 60 pixels, so the requested 40 is raised.
    EXPECT_EQ(60, BandOf(narrow).Width());
}

TEST(StripSections, AuxSectionPlacesTheIndicator)
{
    CTrackAuxSection section(TRUE, 12, -1, -1);
    section.MoveTo(CPoint(2, 100));
    section.Show();
    EXPECT_EQ(CRect(2, 100, 57, 123), BandOf(section));
    // The indicator is 16 by 5 and keeps one pixel from the right and bottom edges of the band: 57
    // - 1 = 56 and 123 - 1 = 122.
    EXPECT_EQ(CRect(40, 117, 56, 122), section.GetIndicatorRect());
    EXPECT_EQ(CPoint(16, 111), section.GetButtonRect().TopLeft());
}

TEST_F(StripSectionWindows, MainSectionPlacesFaderMeterAndPeakLights)
{
    CTrackMainSection section(&m_fader, &m_meter, &m_leftPeak, &m_rightPeak, -1, -1, 1);
    section.MoveTo(CPoint(2, 40));
    section.ShowWithMeters(TRUE);
    // The band is 30 wide, but the windows are not held inside it: the fader reaches 37 and the
    // meter 55. The meter starts two pixels after the fader.
    EXPECT_EQ(CRect(2, 40, 32, 231), BandOf(section));
    EXPECT_EQ(CRect(4, 40, 37, 231), WindowRectIn(m_parent, m_fader));
    EXPECT_EQ(CRect(39, 40, 55, 231), WindowRectIn(m_parent, m_meter));
    // The lights are 10 by 16, side by side from one pixel left of the meter, and share its top
    // edge.
    EXPECT_EQ(CRect(38, 40, 48, 56), WindowRectIn(m_parent, m_leftPeak));
    EXPECT_EQ(CRect(48, 40, 58, 56), WindowRectIn(m_parent, m_rightPeak));

    // The meter and both lights may be null, which leaves a section with a fader alone.
    CTrackMainSection narrow(&m_fader, nullptr, nullptr, nullptr, 10, -1, -37);
    narrow.ShowWithMeters(FALSE);
    EXPECT_EQ(16, BandOf(narrow).Width());
}

TEST_F(StripSectionWindows, MainSectionShowsPeakLightsOnlyAsAPairWithMeters)
{
    {
        CTrackMainSection section(&m_fader, nullptr, &m_leftPeak, &m_rightPeak, -1, -1, 1);
        section.ShowWithMeters(TRUE);
        EXPECT_TRUE(m_fader.IsWindowVisible());
        EXPECT_TRUE(m_leftPeak.IsWindowVisible());
        EXPECT_TRUE(m_rightPeak.IsWindowVisible());
        // Hiding the section hides its windows too, so the case below starts with the left light
        // hidden.
        section.Hide();
        EXPECT_FALSE(m_fader.IsWindowVisible());
        EXPECT_FALSE(m_leftPeak.IsWindowVisible());
        EXPECT_FALSE(section.IsVisible());
    }
    CTrackMainSection section(&m_fader, nullptr, &m_leftPeak, nullptr, -1, -1, 1);
    section.ShowWithMeters(TRUE);
    EXPECT_TRUE(m_fader.IsWindowVisible());
    // One light without its partner is left hidden by ShowWithMeters, but a direct ShowMeters call
    // does show it.
    EXPECT_FALSE(m_leftPeak.IsWindowVisible());
    section.ShowMeters();
    EXPECT_TRUE(m_leftPeak.IsWindowVisible());
}

TEST_F(StripSectionWindows, PatchAndLabelPairSectionsPlaceTheirWindows)
{
    CPatchSection patch(&m_fader, 60, -1);
    patch.MoveTo(CPoint(0, 20));
    patch.Show();
    // The band is 50 high, from 20 to 70, and the window fills it completely.
    EXPECT_EQ(CRect(0, 20, 60, 70), BandOf(patch));
    EXPECT_EQ(CRect(0, 20, 60, 70), WindowRectIn(m_parent, m_fader));
    EXPECT_TRUE(m_fader.IsWindowVisible());

    // The labels lie under the windows as tall as they were before the move (5 pixels here).
    CZoomFaderLabelPairSection pair(&m_leftPeak, &m_rightPeak, 10, 30, 61, -1);
    pair.Show();
    // The height is 30 for the windows, one pixel of gap and 10 for the labels, 41 together. The
    // width of 61 is halved to 30 for each side, so the last column stays free.
    EXPECT_EQ(CRect(0, 0, 61, 41), BandOf(pair));
    EXPECT_EQ(CRect(0, 0, 30, 30), WindowRectIn(m_parent, m_leftPeak));
    EXPECT_EQ(CRect(30, 0, 60, 30), WindowRectIn(m_parent, m_rightPeak));
    // The label top is the old window height plus the gap, 5 + 1 = 6.
    EXPECT_EQ(CRect(0, 6, 30, 16), pair.GetLeftLabelRect());
    EXPECT_EQ(CRect(30, 6, 60, 16), pair.GetRightLabelRect());
    pair.MoveTo(CPoint(0, 100));
    // The windows are 30 high by now, so the same sum gives 100 + 30 + 1 = 131.
    EXPECT_EQ(CRect(0, 131, 30, 141), pair.GetLeftLabelRect());
    EXPECT_TRUE(m_rightPeak.IsWindowVisible());
}
