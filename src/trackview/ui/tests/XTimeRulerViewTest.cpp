/*
 * Drives the track view's ruler with window messages inside a test host, then checks the song, the
 * zoom, the recorded commands and, in one test, the painted pixels. GoogleTest builds the fixture
 * anew for each test, so zoom history, markers and selection don't carry over. Presses at y 2
 * reach markers and loop ends in the top line; presses at L + 2 land below it, where a click moves
 * the now time and a drag selects. Most expected times come from the ruler's own PixelToTime, so
 * they follow its scale instead of fixed numbers.
 */
#include <gtest/gtest.h>

#include "foundation/XTime.h"
#include "model/MarkerList.h"
#include "model/Seq.h"
#include "platform/ui/CDC.h"
#include "trackview/ui/XTimeRulerView.h"
#include "trackview/ui/resources.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/tests/RulerTestHost.h"

using namespace ruler_test;

namespace {

// Ruler times and marker times are in UTicks while GetNowTicks answers ticks, so the tests convert
// between the two with this factor or RoundUTicksToTicks.
constexpr LONGLONG kUTick = CXTime::kUTicksPerTick;

// The track view's ruler over a test pane, snapping off, at zoom 10.
class XTimeRulerView : public ::testing::Test
{
protected:
    // The ruler is painted and pending events are handled before the line height is read, since
    // the mouse positions of the tests are built from L.
    void SetUp() override
    {
        m_pRuler = static_cast<CXTimeRulerView*>(m_world.Create(&CXTimeRulerView::CreateObject));
        // With the grid on, a drop would jump to a grid line and the expected pixel times would no
        // longer match.
        m_pRuler->GetSnapGrid().SetEnabled(FALSE);
        m_pRuler->UpdateWindow();
        PumpUiEvents();
        L = m_pRuler->GetLineHeight();
    }
    void TearDown() override { m_world.Destroy(); }
    CSeq* Seq() { return m_world.m_doc.m_pSeq; }
    void Mouse(UINT message, int x, int y, UINT nFlags = 0) { SendMouse(m_pRuler, message, x, y, nFlags); }

    // The host creates the ruler, and its Destroy in TearDown ends it; the fixture never deletes
    // m_pRuler itself.
    CRulerTestHost m_world;
    CXTimeRulerView* m_pRuler = nullptr;
    int L = 8;
};

}  // namespace

// Each zoom step is a factor of 1.25: 10, 12.5, 15.625. From 1.2 a step out would give 0.96, so
// the ruler stops at its lower limit of 1 and disables the command.
TEST_F(XTimeRulerView, FloatZoomStepsAndZoomBack)
{
    m_pRuler->SendMessage(WM_COMMAND, ID_RULER_ZOOM_IN, 0);
    EXPECT_FLOAT_EQ(12.5f, m_pRuler->GetZoom());
    m_pRuler->SendMessage(WM_COMMAND, ID_RULER_ZOOM_IN, 0);
    EXPECT_FLOAT_EQ(15.625f, m_pRuler->GetZoom());
    m_pRuler->SetZoom(1.2f);
    m_pRuler->SendMessage(WM_COMMAND, ID_RULER_ZOOM_OUT, 0);
    EXPECT_EQ(1.0f, m_pRuler->GetZoom());
    EXPECT_FALSE(IsCommandEnabled(m_pRuler, ID_RULER_ZOOM_OUT));
    m_pRuler->SetZoom(kXRulerMaxZoom);
    EXPECT_FALSE(IsCommandEnabled(m_pRuler, ID_RULER_ZOOM_IN));
    // SetZoom is remembered just like the commands. The history is 10, 12.5, 15.625, 1.2, 1 and
    // then the maximum, so two steps back reach 1.2 and two more reach 12.5.
    m_pRuler->ZoomBack();
    m_pRuler->ZoomBack();
    EXPECT_FLOAT_EQ(1.2f, m_pRuler->GetZoom());
    m_pRuler->ZoomBack();
    m_pRuler->ZoomBack();
    EXPECT_FLOAT_EQ(12.5f, m_pRuler->GetZoom());
    EXPECT_EQ(0, m_pRuler->GetStart());
}

// At the largest zoom the marker's true position lies far beyond the window. The pixel result must
// stop at 32767, and the clamped position must not bring the marker's drawing back into view.
TEST_F(XTimeRulerView, AFarMarkerAtTheLargestZoomIsClampedAndNotDrawn)
{
    CMarkerList& markers = *Seq()->GetMarkerList();
    CMarkerList::Marker marker;
    marker.strName = "Far";
    markers.SetMarkerTime(marker, 960 * kUTick);
    ASSERT_TRUE(markers.AddMarker(marker));
    m_pRuler->SetZoom(kXRulerMaxZoom);
    EXPECT_EQ(32767, m_pRuler->TimeToPixel(960 * kUTick - m_pRuler->GetStart()));
    m_pRuler->Invalidate();
    m_pRuler->UpdateWindow();
    CRect rc;
    m_pRuler->GetClientRect(&rc);
    CClientDC dc(m_pRuler);
    // The masks drop the top byte, so only red, green and blue are compared.
    const COLORREF crBack = GetAppColor(32) & 0xFFFFFF;
    // Samples one row inside the top line at every seventh pixel, leaving out the outermost
    // columns.
    for (int x = 1; x < rc.right - 1; x += 7)
        ASSERT_EQ(crBack, dc.GetPixel(x, 4) & 0xFFFFFF) << x;
}

// The press alone must leave the now time at 0. PixelToTime counts from the left edge of the view,
// so GetStart is added before rounding to ticks.
TEST_F(XTimeRulerView, WithoutSetNowOnLeftClickOnlyTheReleaseMovesTheNowTime)
{
    m_pRuler->SetNowOnLeftClick(false);
    Mouse(WM_LBUTTONDOWN, 50, L + 2, MK_LBUTTON);
    EXPECT_EQ(0, Seq()->GetNowTicks());
    Mouse(WM_LBUTTONUP, 50, L + 2);
    EXPECT_EQ(RoundUTicksToTicks(m_pRuler->GetStart() + m_pRuler->PixelToTime(50)), Seq()->GetNowTicks());

    // With the option on, the time is checked before the release, which shows that the press
    // itself moved it. The release then ends the mouse action.
    m_pRuler->SetNowOnLeftClick(true);
    Mouse(WM_LBUTTONDOWN, 150, L + 2, MK_LBUTTON);
    EXPECT_EQ(RoundUTicksToTicks(m_pRuler->GetStart() + m_pRuler->PixelToTime(150)), Seq()->GetNowTicks());
    Mouse(WM_LBUTTONUP, 150, L + 2);
}

// The press at pixel 200 picks up the loop end, and the drag drops it at 300. The start must stay
// put, and the stored end is the last UTick before the drop time.
TEST_F(XTimeRulerView, LoopEndMovedAfterTheStartIsStoredOneUTickBefore)
{
    LoopInfo loop;
    loop.bStopAtEnd = 1;
    loop.nStart = m_pRuler->PixelToTime(100);
    loop.nEnd = m_pRuler->PixelToTime(200);
    Seq()->SetLoopInfo(loop);
    Mouse(WM_LBUTTONDOWN, 200, 2, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 250, 2, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 300, 2, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 300, 2);
    EXPECT_EQ(loop.nStart, Seq()->GetLoopRecord()->nStart);
    // Snapping off still moves the drop time to the nearest sample.
    EXPECT_EQ(m_pRuler->RoundToSample(m_pRuler->PixelToTime(300)) - 1, Seq()->GetLoopRecord()->nEnd);
}

// The selection must run from the press to the release; the move through 120 is only a stop on the
// way.
TEST_F(XTimeRulerView, DragSelectsAUTickRange)
{
    Mouse(WM_LBUTTONDOWN, 60, L + 2, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 120, L + 2, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 180, L + 2, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 180, L + 2);
    const auto [nFrom, nThru] = m_world.SelectionUTicks();
    // The snap grid is off: each end is the time at its pixel moved to the nearest sample.
    EXPECT_NEAR(static_cast<double>(m_pRuler->PixelToTime(60)), static_cast<double>(nFrom), 2.0 * kUTick);
    // The tolerance of two ticks leaves room for the move to a sample.
    EXPECT_NEAR(static_cast<double>(m_pRuler->PixelToTime(180)), static_cast<double>(nThru), 2.0 * kUTick);
}

// Paints nine combinations of format and zoom without looking at pixels, so what counts is that
// every paint finishes. Measures must stay last in the list, because the final check expects that
// format.
TEST_F(XTimeRulerView, EveryFormatPaints)
{
    for (UINT nID : {ID_RULER_FORMAT_SAMPLES, ID_RULER_FORMAT_HMSF, ID_RULER_FORMAT_MBT})
        for (float fZoom : {1.0f, 1000.0f, kXRulerMaxZoom})
        {
            m_pRuler->SendMessage(WM_COMMAND, nID, 0);
            m_pRuler->SetZoom(fZoom);
            m_pRuler->Invalidate();
            m_pRuler->UpdateWindow();
        }
    EXPECT_EQ(CXTimeRulerView::kFormatMeasures, m_pRuler->GetDisplayFormat());
}

TEST_F(XTimeRulerView, RightClickMovesTheNowTimeAndOffersTheRulersMenu)
{
    RegisterTrackViewUiResources();
    // Each case clicks at another x, so a now time left over from the case before can't pass as
    // the new one. The case with the clips pane comes last because clipsPane.m_commands is not
    // cleared between cases.
    const struct
    {
        bool bNowOnRightClick;
        bool bClipsPane;
        int x;
    } kCases[] = {{false, false, 120}, {true, false, 200}, {true, true, 260}};
    CCommandSink clipsPane;
    ASSERT_TRUE(clipsPane.Create(nullptr, "clips", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.x);
        m_pRuler->SetNowOnRightClick(c.bNowOnRightClick);
        m_pRuler->SetClipsPane(c.bClipsPane ? &clipsPane : nullptr);
        const int nNowBefore = Seq()->GetNowTicks();
        CShownMenu shown;
        // Set up before the click, so that the menu is recorded and answered when the ruler shows
        // it. The same choice is made without a clips pane, where no command may arrive.
        RecordMenuAndChoose(&shown, ID_CLIPS_VIEW_OPTIONS);
        Mouse(WM_RBUTTONDOWN, c.x, L + 2, MK_RBUTTON);
        Mouse(WM_RBUTTONUP, c.x, L + 2);
        if (c.bNowOnRightClick)
            EXPECT_EQ(RoundUTicksToTicks(m_pRuler->GetStart() + m_pRuler->PixelToTime(c.x)), Seq()->GetNowTicks());
        else
            EXPECT_EQ(nNowBefore, Seq()->GetNowTicks());
        // The comparison covers order as well as content, so moving a menu item means changing
        // this list.
        std::vector<UINT> expected = {ID_INSERT_MARKER,   ID_RULER_FORMAT_MBT,   ID_RULER_FORMAT_HMSF,
                                      ID_RULER_FORMAT_SAMPLES, ID_AUTO_SHUTTLE, ID_SET_LOOP_POINTS,
                                      ID_SELECT_LOOP_REGION, ID_LOOP_ON_OFF,     ID_RECORD_OPTIONS,
                                      ID_SET_PUNCH_POINTS,   ID_SELECT_PUNCH_REGIONS, ID_SNAP_PROPERTIES};
        if (c.bClipsPane)
            expected.push_back(ID_CLIPS_VIEW_OPTIONS);
        EXPECT_EQ(expected, shown.enabled);
        EXPECT_EQ(std::vector<UINT>{ID_RULER_FORMAT_MBT}, shown.checked);
        EXPECT_EQ(c.bClipsPane ? std::vector<UINT>{ID_CLIPS_VIEW_OPTIONS} : std::vector<UINT>{}, clipsPane.m_commands)
            << "the view options go on to the clips pane";
        // The choice must not reach the main window in any of the cases.
        EXPECT_TRUE(m_world.m_mainWnd.m_commands.empty());
    }
    // The test created this window itself, outside the host, so it also destroys it.
    clipsPane.DestroyWindow();
}

// The press at 101 is one pixel beside the first marker, so the hit test has to allow some
// distance. Dropping at 200 keeps that marker before the one at 300, so index 0 still means the
// moved marker.
TEST_F(XTimeRulerView, APressedMarkerIsFoundByItsTime)
{
    CMarkerList& markers = *Seq()->GetMarkerList();
    for (int x : {100, 300})
    {
        CMarkerList::Marker marker;
        marker.strName = "M";
        markers.SetMarkerTime(marker, m_pRuler->GetStart() + m_pRuler->PixelToTime(x));
        ASSERT_TRUE(markers.AddMarker(marker));
    }
    // Read back from the list instead of computed, so the last check can demand an exactly
    // unchanged time.
    const LONGLONG nSecond = markers.GetMarkerUTicks(markers.GetMarker(1));
    Mouse(WM_LBUTTONDOWN, 101, 2, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 150, 2, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 200, 2, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 200, 2);
    ASSERT_EQ(2, markers.GetCount());
    EXPECT_NEAR(static_cast<double>(m_pRuler->PixelToTime(200)),
                static_cast<double>(markers.GetMarkerUTicks(markers.GetMarker(0)) - m_pRuler->GetStart()),
                static_cast<double>(2 * kUTick))
        << "the first marker moved";
    EXPECT_EQ(nSecond, markers.GetMarkerUTicks(markers.GetMarker(1)));
}
