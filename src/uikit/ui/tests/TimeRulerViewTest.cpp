/*
 * Drives the time ruler with mouse messages, keys and commands, and checks what they do to the
 * song's now time, markers, loop, punch points and selection, and to the ruler's zoom, scroll
 * position and cursor. Input goes from the fixture's helpers to the ruler's window; results are
 * read back from the song in the test document or from the ruler's getters. At the starting zoom a
 * pixel is 96 ticks, so expected times are written as pixels times 96. The height L separates the
 * two bands: y = 2 is in the marker band, L + 2 in the measure band. Dialog answers and menu
 * choices must be set up before the click that needs them.
 */
#include <gtest/gtest.h>
#include <QTest>

#include <utility>

#include "foundation/XTime.h"
#include "model/MarkerList.h"
#include "model/Seq.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/TimeRulerView.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/RulerTestHost.h"

using namespace ruler_test;

namespace {

// The ruler over a test pane in the right-hand column of a 2 x 2 splitter, 600 pixels wide,
// at zoom 10 (96 ticks a pixel).
class TimeRulerView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pRuler = static_cast<CTimeRulerView*>(m_world.Create(&CTimeRulerView::CreateObject));
        // With the snap grid on, times could be pulled to grid points; off, a pixel gives an exact
        // multiple of 96 ticks.
        m_pRuler->GetSnapGrid().SetEnabled(FALSE);
        m_pRuler->UpdateWindow();
        PumpUiEvents();
        // The real line height replaces the default of 8, so the band positions hold for whatever
        // font is in use.
        L = m_pRuler->GetLineHeight();
    }
    void TearDown() override { m_world.Destroy(); }
    CSeq* Seq() { return m_doc.m_pSeq; }
    CMarkerList& Markers() { return *Seq()->GetMarkerList(); }
    void AddMarker(int nTicks)
    {
        CMarkerList::Marker marker;
        marker.strName = "M";
        Markers().SetMarkerTime(marker, CXTime::TicksToUTicks(nTicks));
        // A failed assertion here leaves only this helper; the test itself runs on.
        ASSERT_TRUE(Markers().AddMarker(marker));
    }
    // Markers keep their time in a finer unit than ticks, so it is rounded back for comparison.
    int MarkerTicks(int i) { return RoundUTicksToTicks(Markers().GetMarkerUTicks(Markers().GetMarker(i))); }
    void Mouse(UINT message, int x, int y, UINT nFlags = 0) { SendMouse(m_pRuler, message, x, y, nFlags); }
    void Click(int x, int y, UINT nFlags = 0)
    {
        // As with real Windows messages, MK_LBUTTON is set on the press and no longer on the
        // release.
        Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON | nFlags);
        Mouse(WM_LBUTTONUP, x, y, nFlags);
    }
    void Drag(int x0, int x1, int y, UINT nFlags = 0)
    {
        Mouse(WM_LBUTTONDOWN, x0, y, MK_LBUTTON | nFlags);
        // A move halfway comes before the last one, so the drag passes through a middle state
        // instead of jumping from press to drop.
        Mouse(WM_MOUSEMOVE, (x0 + x1) / 2, y, MK_LBUTTON | nFlags);
        Mouse(WM_MOUSEMOVE, x1, y, MK_LBUTTON | nFlags);
        Mouse(WM_LBUTTONUP, x1, y, nFlags);
    }
    std::pair<int, int> SelectionTicks()
    {
        const auto [nFrom, nThru] = m_world.SelectionUTicks();
        return {RoundUTicksToTicks(nFrom), RoundUTicksToTicks(nThru)};
    }
    bool Enabled(UINT nID) { return IsCommandEnabled(m_pRuler, nID); }

    CRulerTestHost m_world;
    // Refers into m_world, which must therefore be declared first.
    CRulerTestDoc& m_doc = m_world.m_doc;
    CTimeRulerView* m_pRuler = nullptr;
    int L = 8;
};

}  // namespace

TEST_F(TimeRulerView, ZoomCommandsStepAndStopAtTheirLimits)
{
    std::vector<int> zooms;
    // The loop ends when the command becomes disabled, so the last zoom recorded is the limit.
    while (Enabled(ID_RULER_ZOOM_IN))
    {
        m_pRuler->SendMessage(WM_COMMAND, ID_RULER_ZOOM_IN, 0);
        zooms.push_back(m_pRuler->GetZoom());
    }
    // Each step adds a quarter and rounds up: 10 gives 12.5, so 13, and 13 gives 16.25, so 17.
    // From 87 the step would reach 109, but the limit of 100 cuts it off.
    EXPECT_EQ((std::vector<int>{13, 17, 22, 28, 35, 44, 55, 69, 87, 100}), zooms);
    m_pRuler->SetMaxZoom(400);
    EXPECT_TRUE(Enabled(ID_RULER_ZOOM_IN));
    while (m_pRuler->GetZoom() > 1)
        m_pRuler->SendMessage(WM_COMMAND, ID_RULER_ZOOM_OUT, 0);
    EXPECT_FALSE(Enabled(ID_RULER_ZOOM_OUT));
    EXPECT_EQ(1, m_pRuler->GetZoom());
}

TEST_F(TimeRulerView, ZoomBackRestoresZoomAndStart)
{
    Seq()->SetNowTicks(200000);
    m_pRuler->ScrollTo(100000);
    const int nStart = m_pRuler->GetStart();
    EXPECT_EQ(100000, nStart);
    m_pRuler->SetZoom(44);
    m_pRuler->SetZoom(69);
    // The two SetZoom calls left two earlier views to return to, and they come back newest first:
    // from 69 to 44, then to 10 with the old start.
    m_pRuler->ZoomBack();
    EXPECT_EQ(44, m_pRuler->GetZoom());
    m_pRuler->ZoomBack();
    EXPECT_EQ(10, m_pRuler->GetZoom());
    EXPECT_EQ(nStart, m_pRuler->GetStart());
    // A range shorter than one tick is ignored like an empty one.
    EXPECT_EQ(0, m_pRuler->ZoomToRange(500, 500));
    CRect rc;
    m_pRuler->GetClientRect(&rc);
    EXPECT_EQ(1, m_pRuler->ZoomToRange(960, 960 + 28800));
    // At zoom z a pixel is 960 / z ticks, so the zoom that fits a range is the width times 960
    // over the range: 600 pixels for 28800 ticks give 20.
    EXPECT_EQ(rc.Width() * 960 / 28800, m_pRuler->GetZoom());
    EXPECT_EQ(960, m_pRuler->GetStart());
}

TEST_F(TimeRulerView, ClickInTheMeasureBandMovesTheNowTime)
{
    Click(50, L + 2);
    EXPECT_EQ(m_pRuler->GetStart() + 50 * 96, Seq()->GetNowTicks());
    // Mode 0 means that no drag is left open after the release.
    EXPECT_EQ(0, m_pRuler->GetDragMode());
}

TEST_F(TimeRulerView, DragSelectsTheRangeAndInvertsExactlyItsBand)
{
    // Measure lines lie every 40 pixels and numbers just right of them: the ends are away
    // from both.
    Drag(60, 180, L + 2);
    const auto [nFrom, nThru] = SelectionTicks();
    EXPECT_EQ(60 * 96, nFrom);
    EXPECT_EQ(180 * 96, nThru);
    // The window must have painted the new selection before its pixels are read.
    m_pRuler->UpdateWindow();
    PumpUiEvents();
    CClientDC dc(m_pRuler);
    const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
    // Inverting flips all 24 colour bits, which is an exclusive or with 0xFFFFFF; the masks below
    // drop the bits above them.
    const COLORREF crInverted = crFace ^ 0xFFFFFF;
    const int y = L + L / 2 + 1;
    CRect rc;
    m_pRuler->GetClientRect(&rc);
    ASSERT_GT(rc.bottom, y) << rc.Height();
    // The band is half open: pixel 60 is its first and 179 its last, while 59 and 180 keep the
    // face colour.
    EXPECT_EQ(crFace, dc.GetPixel(59, y) & 0xFFFFFF);
    EXPECT_EQ(crInverted, dc.GetPixel(60, y) & 0xFFFFFF);
    EXPECT_EQ(crInverted, dc.GetPixel(179, y) & 0xFFFFFF);
    EXPECT_EQ(crFace, dc.GetPixel(180, y) & 0xFFFFFF);
}

TEST_F(TimeRulerView, PressOnEmptyMarkerBandSelectsBetweenMarkersOrBeeps)
{
    const int nBeeps = GetMessageBeepCount();
    Click(100, 2);
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount()) << "no markers, loop or punch around the point";
    AddMarker(400 * 96);
    AddMarker(500 * 96);
    Click(100, 2);
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    // Pixel 100 lies before the first marker, at pixel 400, so the selection runs from the start
    // of the song to that marker.
    EXPECT_EQ(std::make_pair(0, 400 * 96), SelectionTicks());
}

TEST_F(TimeRulerView, MarkerDragsLessThanThreePixelsStayAndCtrlAddsACopy)
{
    AddMarker(100 * 96);
    // Pixel 101 is close enough to pick up the marker at 100. The drop is two pixels further on,
    // below the threshold of three.
    Drag(101, 103, 2);
    ASSERT_EQ(1, Markers().GetCount());
    EXPECT_EQ(100 * 96, MarkerTicks(0));
    EXPECT_EQ(0, g_nMarkerDialogRuns);

    AnswerMarkerDialog();
    Drag(101, 103, 2, MK_CONTROL);
    EXPECT_EQ(1, g_nMarkerDialogRuns);
    ASSERT_EQ(2, Markers().GetCount());
    // The copy lands at the pressed pixel, 101, and not at the drop, 103, since the drag was too
    // short to count as a move.
    EXPECT_EQ(101 * 96, MarkerTicks(1));
    EXPECT_STREQ("Copy", Markers().GetMarker(1).strName.c_str());
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_EQ(1, Markers().GetCount()) << "the copy is one undo step";

    Drag(101, 150, 2);
    // The marker goes to the drop pixel itself; the one-pixel gap between marker and press is not
    // kept, or it would be at 149.
    EXPECT_EQ(150 * 96, MarkerTicks(0)) << "a drag of 3 pixels or more moves the marker";
}

TEST_F(TimeRulerView, DeleteOverAMarkerRemovesItUndoably)
{
    AddMarker(100 * 96);
    CPoint point(101, 2);
    m_pRuler->ClientToScreen(&point);
    // A key message carries no position, so the real pointer is put over the marker, in screen
    // coordinates.
    SetCursorPos(point.x, point.y);
    m_pRuler->SendMessage(WM_KEYDOWN, 46, 0);
    EXPECT_EQ(0, Markers().GetCount());
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_EQ(1, Markers().GetCount());
}

TEST_F(TimeRulerView, LoopEndMovedAfterTheStartIsStoredOneTickBefore)
{
    LoopInfo loop;
    loop.bStopAtEnd = 1;
    loop.nStart = CXTime::TicksToUTicks(100 * 96);
    loop.nEnd = CXTime::TicksToUTicks(200 * 96);
    Seq()->SetLoopInfo(loop);
    Drag(200, 300, 2);
    EXPECT_EQ(CXTime::TicksToUTicks(100 * 96), Seq()->GetLoopRecord()->nStart);
    // The end drops at pixel 300, tick 28800, and is stored as 28799; the start stays where it
    // was.
    EXPECT_EQ(CXTime::TicksToUTicks(300 * 96 - 1), Seq()->GetLoopRecord()->nEnd);
}

TEST_F(TimeRulerView, NowHintWithScrollLockNeverScrolls)
{
    QTest::keyClick(m_pRuler->GetSafeWidget(), Qt::Key_ScrollLock);
    // The low bit of GetKeyState is the toggle state, not whether the key is held.
    ASSERT_TRUE(GetKeyState(VK_SCROLL) & 1);
    const int nStart = m_pRuler->GetStart();
    // This hint carries the now time in ticks in the pointer value itself; there is no object
    // behind it.
    m_doc.UpdateAllViews(nullptr, 13, reinterpret_cast<CObject*>(intptr_t{500000}));
    EXPECT_EQ(nStart, m_pRuler->GetStart());
    EXPECT_EQ(500000, m_pRuler->GetNow());
    // Besides testing the unlocked case, this puts the toggle back for later tests.
    QTest::keyClick(m_pRuler->GetSafeWidget(), Qt::Key_ScrollLock);
    ASSERT_FALSE(GetKeyState(VK_SCROLL) & 1);
    m_doc.UpdateAllViews(nullptr, 13, reinterpret_cast<CObject*>(intptr_t{900000}));
    CRect rc;
    m_pRuler->GetClientRect(&rc);
    const int v = rc.Width() * 96;
    // The view scrolls so that the now time stands a tenth of the width from the left, rounded. At
    // 600 pixels v is 57600 ticks, so the start is 900000 - 5760 = 894240.
    EXPECT_EQ(900000 - (v + 5) / 10, m_pRuler->GetStart()) << "without it the view follows";
}

TEST_F(TimeRulerView, LoopAndPunchPointsDraggedLessThanThreePixelsStay)
{
    LoopInfo loop;
    loop.bStopAtEnd = 1;
    loop.nStart = CXTime::TicksToUTicks(100 * 96);
    loop.nEnd = CXTime::TicksToUTicks(300 * 96);
    Seq()->SetLoopInfo(loop);
    Seq()->SetAutoPunch(TRUE);
    Seq()->SetPunchInTime(CXTime::TicksToUTicks(200 * 96));
    Seq()->SetPunchOutTime(CXTime::TicksToUTicks(400 * 96));
    // The cases build on each other: the loop start moved to 104 by the third is still expected in
    // the fourth. That one drags to the left, so the threshold holds in both directions.
    const struct
    {
        int nPressX;
        int nDropX;
        int nLoopStart;
        int nPunchIn;
    } kCases[] = {
        {101, 103, 100, 200},   // two pixels: the loop start stays
        {201, 203, 100, 200},   // the punch-in stays too
        {101, 104, 104, 200},   // three pixels move the loop start
        {201, 198, 104, 198},   // and the punch-in
    };
    for (const auto& c : kCases)
    {
        Drag(c.nPressX, c.nDropX, 2);
        EXPECT_EQ(CXTime::TicksToUTicks(c.nLoopStart * 96), Seq()->GetLoopRecord()->nStart) << c.nPressX << "->" << c.nDropX;
        EXPECT_EQ(CXTime::TicksToUTicks(c.nPunchIn * 96), Seq()->GetPunchInTime()) << c.nPressX << "->" << c.nDropX;
        EXPECT_EQ(0, m_pRuler->GetDragMode());
    }
}

TEST_F(TimeRulerView, CursorsFollowThePointerAndCtrlSwitchesTheMarkerCursor)
{
    // The ruler's own cursors are loaded from a non-null instance, the system arrow from a null
    // one.
    const auto cursor = [](UINT nId) { return LoadCursor(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(nId)); };
    AddMarker(100 * 96);
    Mouse(WM_MOUSEMOVE, 101, 2);
    EXPECT_EQ(cursor(IDC_RULER_MARKER_MOVE), GetCursor());
    Mouse(WM_MOUSEMOVE, 300, 2);
    EXPECT_EQ(cursor(IDC_RULER_TABLETOP), GetCursor());
    Mouse(WM_MOUSEMOVE, 300, L + 2);
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), GetCursor());

    Mouse(WM_LBUTTONDOWN, 101, 2, MK_LBUTTON);
    EXPECT_EQ(cursor(IDC_RULER_MARKER_DRAG), GetCursor());
    // During a drag the Ctrl key changes the cursor at once, without a mouse move; the move
    // further down shows that the MK_CONTROL flag does the same.
    m_pRuler->SendMessage(WM_KEYDOWN, VK_CONTROL, 0);
    EXPECT_EQ(cursor(IDC_RULER_MARKER_COPY), GetCursor());
    m_pRuler->SendMessage(WM_KEYUP, VK_CONTROL, 0);
    EXPECT_EQ(cursor(IDC_RULER_MARKER_DRAG), GetCursor());
    Mouse(WM_MOUSEMOVE, 102, 2, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(cursor(IDC_RULER_MARKER_COPY), GetCursor());
    // Escape cancels the drag on its key-up. The release that follows then finds no drag, so no
    // copy is added although Ctrl was part of the last move.
    m_pRuler->SendMessage(WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_EQ(0, m_pRuler->GetDragMode());
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), GetCursor());
    Mouse(WM_LBUTTONUP, 102, 2);
    EXPECT_EQ(1, Markers().GetCount());
}

TEST_F(TimeRulerView, RightClickOnAMarkerEditsItUndoably)
{
    AddMarker(100 * 96);
    AnswerMarkerDialog();
    Mouse(WM_RBUTTONDOWN, 101, 2, MK_RBUTTON);
    Mouse(WM_RBUTTONUP, 101, 2);
    EXPECT_EQ(1, g_nMarkerDialogRuns);
    ASSERT_EQ(1, Markers().GetCount());
    // "Copy" is the name the prepared dialog answer fills in; here it renames the existing marker,
    // and no second one is added.
    EXPECT_STREQ("Copy", Markers().GetMarker(0).strName.c_str());
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_STREQ("M", Markers().GetMarker(0).strName.c_str());
}

TEST_F(TimeRulerView, RightClickElsewhereOffersTheMainWindowsCommandsPruned)
{
    CShownMenu shown;
    // The recorder is set before the click, notes which items are enabled and answers with the
    // snap properties.
    RecordMenuAndChoose(&shown, ID_SNAP_PROPERTIES);
    Mouse(WM_RBUTTONDOWN, 300, L + 2, MK_RBUTTON);
    Mouse(WM_RBUTTONUP, 300, L + 2);
    EXPECT_EQ((std::vector<UINT>{ID_INSERT_MARKER, ID_AUTO_SHUTTLE, ID_SET_LOOP_POINTS, ID_SELECT_LOOP_REGION,
                                 ID_RECORD_OPTIONS, ID_SET_PUNCH_POINTS, ID_SELECT_PUNCH_REGIONS, ID_SNAP_PROPERTIES}),
              shown.enabled)
        << "the recording automation options are never offered";
    // The chosen command reaches the main window, once.
    EXPECT_EQ(std::vector<UINT>{ID_SNAP_PROPERTIES}, m_world.m_mainWnd.m_commands);
}
