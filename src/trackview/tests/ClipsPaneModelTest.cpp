#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "model/Event.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"

#include "trackview/ClipsPaneModel.h"
#include "trackview/tests/TrackViewTestRows.h"

namespace {

constexpr LONGLONG TT(LONGLONG nTicks)
{
    return nTicks * kTestUTick;
}

using CPane = CTestClipsPane;

} // namespace

// With strips of 18, 40 and 100 pixels and the second at the top, rows, tops and y values agree
// with the strip heights the track pane gives.
TEST(ClipsPaneModel, RowsFollowTheStripsPane)
{
    CPane pane({18, 40, 100}, {4, 7, 9});
    pane.rows.nScrollPos = 1;
    CClipsPaneModel& m = pane.model;
    struct CCase { int nRow; LONG nTop; LONG nBottom; };
    const CCase kRows[] = {{0, -18, 0}, {1, 0, 40}, {2, 40, 140}};
    for (const CCase& c : kRows) {
        SCOPED_TRACE(c.nRow);
        const RECT rc = m.GetRowRect(c.nRow);
        EXPECT_EQ(c.nTop, rc.top);
        EXPECT_EQ(c.nBottom, rc.bottom);
        EXPECT_EQ(0, rc.left);
        EXPECT_EQ(400, rc.right);
        EXPECT_EQ(c.nTop, m.RowTop(c.nRow));
    }
    const RECT past = m.GetRowRect(3);
    EXPECT_EQ(0, past.bottom - past.top);
    struct CYCase { int y; int nRow; };
    const CYCase kYs[] = {{-1, 0}, {0, 1}, {39, 1}, {40, 2}, {139, 2}, {140, 3}};
    for (const CYCase& c : kYs) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(c.nRow, m.RowAtPaneY(c.y));
    }
    EXPECT_EQ(1, m.TrackNumberToRow(7));
    EXPECT_EQ(-1, m.TrackNumberToRow(5));
    EXPECT_EQ(9, m.RowToTrackNumber(2));
    EXPECT_EQ(-1, m.RowToTrackNumber(3));
    CTrack* pTrack = pane.song.Track(7);
    EXPECT_EQ(pTrack, m.GetTrackAt(1));
    EXPECT_EQ(pTrack, m.GetTrackAtY(10));
    EXPECT_EQ(nullptr, m.GetTrackAt(3));
}

// Values and y invert each other within a pixel over the row shrunk by 4 pixels.
TEST(ClipsPaneModel, ValuesAndYInvertEachOther)
{
    CPane pane({18, 40, 100});
    pane.rows.nScrollPos = 1;
    const CClipsPaneModel& m = pane.model;
    for (int y = 44; y <= 136; ++y)
        EXPECT_EQ(y, m.ValueToY(2, m.YToValue(2, y))) << y;
    for (int i = 0; i <= 100; ++i) {
        const double dValue = i / 100.0;
        EXPECT_NEAR(dValue, m.YToValue(2, m.ValueToY(2, dValue)), 1.0 / 92) << dValue;
    }
    EXPECT_EQ(1.0, m.YToValue(2, 0));
    EXPECT_EQ(0.0, m.YToValue(2, 300));
}

// Clip rectangles, their clamps and which clip a time, an x or a point finds, as one table.
TEST(ClipsPaneModel, ClipGeometryAndHitTests)
{
    CPane pane;
    CClipsPaneModel& m = pane.model;
    CTrackViewSong& song = pane.song;

    // Clip rectangles.
    m.SetTimeOrigin(TT(100000));
    CStream* pFarLeft = song.Clip(0, 100000 - 50000, 51000);     // 5000 pixels left, ends at x 100
    RECT rc = m.GetClipRect(0, pFarLeft);
    EXPECT_EQ(-2000, rc.left);
    EXPECT_EQ(101, rc.right);
    EXPECT_EQ(1, rc.top);
    EXPECT_EQ(29, rc.bottom);
    CStream* pFarRight = song.Clip(1, 100000, 10000000);
    EXPECT_EQ(408, m.GetClipRect(1, pFarRight).right);
    CStream* pOnePixel = song.Clip(2, 101000, 5);
    rc = m.GetClipRect(2, pOnePixel);
    EXPECT_EQ(1, rc.right - rc.left);
    EXPECT_EQ(30 - 2, rc.bottom - rc.top);
    m.SetTimeOrigin(0);

    // Of two overlapping clips the later start wins; the top clip wins over both.
    CTrack* pTrack = song.Track(0);
    CStream* pEarly = song.Clip(0, 0, 2000);
    CStream* pLate = song.Clip(0, 500, 2000);
    CStream* pFound = nullptr;
    ASSERT_TRUE(m.FindClipAtTime(TT(1000), pTrack, pFound, -1, 0, FALSE));
    EXPECT_EQ(pLate, pFound);
    m.SetTopClip(pEarly);
    ASSERT_TRUE(m.FindClipAtTime(TT(1000), pTrack, pFound, -1, 0, FALSE));
    EXPECT_EQ(pEarly, pFound);
    m.SetTopClip(nullptr);
    pFound = nullptr;
    EXPECT_FALSE(m.FindClipAtTime(TT(3000), pTrack, pFound, -1, 0, FALSE));
    EXPECT_EQ(nullptr, pFound);

    // A short clip counts 3 x the minimum pixels wide for FindClipAtX.
    CStream* pShort = song.Clip(1, 1000, 20);   // pixels 100 and 101
    CTrack* pTrack1 = song.Track(1);
    m.SetTimeOrigin(TT(0));
    struct CXCase { int x; int nMin; bool bHit; };
    const CXCase kXs[] = {{101, 0, true}, {103, 0, false}, {117, 6, true}, {119, 6, false}, {99, 6, false}};
    for (const CXCase& c : kXs) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " min " << c.nMin);
        CStream* pAt = nullptr;
        const BOOL bHit = m.FindClipAtX(c.x, pTrack1, pAt, -1, 0, FALSE, c.nMin);
        EXPECT_EQ(c.bHit, bHit == TRUE);
        EXPECT_EQ(c.bHit ? pShort : nullptr, pAt);
    }

    // The outer 4 pixels of a clip hit at the smallest vertical zoom only.
    struct CZoomCase { int nZoom; int x; int y; bool bHit; };
    const CZoomCase kZooms[] = {{3, 51, 62, true}, {4, 51, 62, false}, {4, 60, 75, true}, {3, 49, 75, false}};
    CStream* pWide = song.Clip(2, 500, 1000);   // pixels 50 to 150, row 2 from y 60 to 90
    for (const CZoomCase& c : kZooms) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.nZoom << " at " << c.x << "," << c.y);
        pane.rows.nVerticalZoom = c.nZoom;
        int nRow = -1;
        CStream* pAt = nullptr;
        EXPECT_EQ(c.bHit, m.HitTestClip(c.x, c.y, nRow, pAt, TRUE, -1, 0) == TRUE);
        if (c.bHit) {
            EXPECT_EQ(2, nRow);
            EXPECT_EQ(pWide, pAt);
        }
    }
    int nRow = -1;
    CStream* pAt = nullptr;
    EXPECT_FALSE(m.HitTestClip(60, 95, nRow, pAt, FALSE, -1, 0));   // below the last row
    EXPECT_EQ(-1, nRow);
}

// In 4/4 on a quarter-note grid a lasso grows outward to grid points, relative to the scroll
// origin; in zoom-lasso mode it is only ordered.
TEST(ClipsPaneModel, LassoSnapsOutwardUnlessItZooms)
{
    struct CCase { const char* szName; bool bZoom; LONGLONG nFrom; LONGLONG nTo; LONGLONG nStart; LONGLONG nEnd; };
    const CCase kCases[] = {
        {"1:2:100 to 2:1:300", false, TT(1060), TT(4140), TT(960) - TT(960), TT(4800) - TT(960)},
        {"drawn backwards", false, TT(4140), TT(1060), TT(0), TT(3840)},
        {"an end on a grid point moves a step out", false, TT(1060), TT(4800), TT(0), TT(4800)},
        {"zoom lasso: only ordered, absolute", true, TT(4140), TT(1060), TT(1060), TT(4140)},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CPane pane;
        pane.model.SetTimeOrigin(TT(960));
        pane.model.SetZoomLasso(c.bZoom);
        CTimeTrackRect rect{c.nFrom, c.nTo, 10, 50};
        pane.model.SnapDragRect(rect);
        EXPECT_EQ(c.nStart, rect.nStart);
        EXPECT_EQ(c.nEnd, rect.nEnd);
        EXPECT_EQ(10, rect.nTop);
        EXPECT_EQ(50, rect.nBottom);
    }
}

TEST(ClipsPaneModel, LassoCoversWholeRowsInAltMode)
{
    CPane pane;
    CClipsPaneModel& m = pane.model;
    CTimeTrackRect rect{0, 0, 5, 0};
    m.LassoRowSpan(rect, 47);
    EXPECT_EQ(5, rect.nTop);
    EXPECT_EQ(47, rect.nBottom);
    m.SetAltMode(true);
    m.SetButtonRow(2);
    m.LassoRowSpan(rect, 40);   // row 1
    EXPECT_EQ(30, rect.nTop);
    EXPECT_EQ(90, rect.nBottom);
    m.LassoRowSpan(rect, 250);  // below the last row: the last row's
    EXPECT_EQ(60, rect.nTop);
    EXPECT_EQ(90, rect.nBottom);
}

// Opening puts the now time in the middle of the pane, never scrolling before time zero; the
// now line moves only when its pixel changes, and a line leaving the pane is only erased.
TEST(ClipsPaneModel, NowTimeOpensCentredAndItsLineMovesByPixel)
{
    CPane pane;
    CClipsPaneModel& m = pane.model;
    EXPECT_NEAR(TT(10000 - 2000), m.OriginCentredOn(TT(10000)), kTestUTick);
    EXPECT_EQ(0, m.OriginCentredOn(TT(1500)));
    struct CCase { const char* szName; LONGLONG nOld; LONGLONG nNew; bool bErase; bool bDraw; };
    const CCase kCases[] = {
        {"to another pixel", TT(1000), TT(2000), true, true},
        {"within the old pixel", TT(1000), TT(1003), false, false},
        {"off screen", TT(1000), TT(90000), true, false},
        {"from off screen", TT(90000), TT(1000), false, true},
        {"off screen to off screen", TT(90000), TT(95000), false, false},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        const auto move = m.MoveNowLine(c.nOld, c.nNew);
        EXPECT_EQ(c.bErase, move.bEraseOld);
        EXPECT_EQ(c.bDraw, move.bDrawNew);
    }
}

// Without a ruler every conversion gives 0.
TEST(ClipsPaneModel, WithoutARulerConversionsGiveZero)
{
    CPane pane;
    pane.model.SetRuler(nullptr);
    EXPECT_EQ(0, pane.model.PixelOf(TT(5000)));
    EXPECT_EQ(0, pane.model.PixelToSamples(100));
    EXPECT_EQ(0, pane.model.TicksToPixels(960));
    EXPECT_FALSE(pane.model.MoveNowLine(0, TT(10)).bDrawNew);
}

TEST(ClipsPaneModel, TimesConvertToSamplesAndPixels)
{
    CPane pane;
    CClipsPaneModel& m = pane.model;
    m.SetTimeOrigin(TT(960));
    // x 96 is one quarter note past the origin: a second at 120 BPM.
    EXPECT_EQ(44100, m.PixelToSamples(96));
    EXPECT_EQ(96, m.SamplesToPixel(44100));
    EXPECT_EQ(96, m.TicksToPixels(960));
    EXPECT_EQ(960, m.PixelsToTicks(96));
}

// With the zero-crossing option on, each end of a lasso over an audio clip moves to the zero
// crossing the snap grid finds in the clip's audio; off the clip it stays.
TEST(ClipsPaneModel, LassoEndsMoveToZeroCrossingsOfAudio)
{
    CPane pane;
    CClipsPaneModel& m = pane.model;
    CSnapGrid& grid = pane.ruler.GetSnapGrid();
    grid.SetEnabled(FALSE);
    grid.SetZeroCrossing(TRUE);
    // One second of mono audio that goes negative at frame 30000.
    std::vector<float> samples(44100, 0.5f);
    std::fill(samples.begin() + 30000, samples.end(), -0.5f);
    const int nSource = CAudSourceStore::Add(std::make_shared<CAudSource>(CAudSource{1, 44100, samples}));
    std::unique_ptr<CAudEvent, void (*)(CAudEvent*)> pAudio(CAudEvent::Create(), &CAudEvent::Destroy);
    pAudio->AddRegion({nSource, 0, 44100, 1});
    CStream* pClip = pane.song.Clip(0, 0, 1920);
    CEvent audio;
    audio.InitAudio(pAudio.get());
    audio.SetTimeFromTickValue(0);
    ASSERT_TRUE(pClip->InsertEvent(0, audio));

    const auto samplesToUTicks = [&](LONGLONG nSamples) {
        CXTime time(pane.song.GetSeq()->GetTimeServer(), 0);
        time.SetSamples(nSamples, 0);
        return time.GetTicks();
    };
    const LONGLONG nCrossing = grid.SnapToZeroCrossing(pAudio.get(), 29000);
    ASSERT_NE(29000, nCrossing);
    CTimeTrackRect rect{samplesToUTicks(29000), TT(5000), 5, 35};   // the end lies past the clip
    m.SnapDragRect(rect);
    EXPECT_EQ(samplesToUTicks(nCrossing), rect.nStart);
    EXPECT_EQ(grid.SnapUTicks(TT(5000)), rect.nEnd);   // only to the nearest sample
    grid.SetZeroCrossing(FALSE);
}
