// The envelope control on an offscreen window, driven by the mouse and the keyboard as the user
// drives it: points dragged, inserted and removed, and the engine's stock fades loaded.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <memory>
#include <utility>
#include <vector>

#include "automation/ui/EnvelopeCtl.h"
#include "automation/ui/resources.h"
#include "platform/audioengine/AudFade.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ColorTable.h"

namespace {

// The control takes over this id together with the place, so the same lookup finds the placeholder
// before creation and the control after it.
constexpr UINT kPlaceholderId = 1500;

// Points as pairs, which compare and print.
using PointList = std::vector<std::pair<int, int>>;

// POINT has no comparison or readable printing for the test macros, hence the conversion.
std::pair<int, int> Pair(POINT p)
{
    return {p.x, p.y};
}

// A straight diagonal with one inner point: (25, 25) lies on the curve and (80, 10) well off it.
const std::vector<POINT> kThreePoints = {{0, 0}, {50, 50}, {100, 100}};
const PointList kThreePairs = {{0, 0}, {50, 50}, {100, 100}};

// Keeps one popup parent per test and puts a fresh control into it through Make. The mouse helpers
// take widget pixels, which PixelOf computes from data coordinates, and each pumps the event queue
// so that the control has reacted before the next check.
class EnvelopeCtl : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterAutomationUiResources();
        // A fatal failure here keeps the test body from running without a parent window.
        ASSERT_TRUE(m_parent.Create(nullptr, "fade", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
    }
    void TearDown() override
    {
        // Children go before their parent, and the queue is emptied last so that no event is left
        // over for the next test.
        m_pCtl.reset();
        m_pPlaceholder.reset();
        m_parent.DestroyWindow();
        PumpUiEvents();
    }

    // A control over y 0..100 with the given points, made in the placeholder's place.
    bool Make(std::vector<POINT> points, BOOL bNoInsertion = FALSE)
    {
        // Each control takes the place of a new placeholder, as in a dialog made afresh.
        m_pCtl.reset();
        // The assignment destroys the former placeholder before the new window is created below,
        // so the parent never has two children with this id.
        m_pPlaceholder = std::make_unique<CWnd>();
        EXPECT_TRUE(m_pPlaceholder->Create("Static", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 226, 126), &m_parent,
                                           kPlaceholderId));
        m_pCtl = std::make_unique<CEnvelopeCtl>(0, 100, bNoInsertion, FALSE);
        // The points must be set before creation, because creation is what refuses a list whose x
        // decrease.
        m_pCtl->SetPoints(points.data(), static_cast<int>(points.size()));
        const bool bMade = m_pCtl->CreateInPlaceOf(&m_parent, kPlaceholderId);
        PumpUiEvents();
        return bMade;
    }
    QWidget* Widget() const { return m_pCtl->GetSafeWidget(); }
    QPoint PixelOf(POINT data) const
    {
        const POINT p = m_pCtl->DataToPixel(data);
        return QPoint(p.x, p.y);
    }
    PointList Points() const
    {
        PointList points;
        for (int i = 0; i < m_pCtl->GetPointCount(); ++i)
            points.push_back({m_pCtl->GetPoint(i).x, m_pCtl->GetPoint(i).y});
        return points;
    }
    void Press(QPoint at)
    {
        // The pointer is moved first so that it is already at the spot when the button goes down.
        // The button stays down until Release.
        QTest::mouseMove(Widget(), at);
        QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, at);
        PumpUiEvents();
    }
    void DragTo(QPoint to)
    {
        QTest::mouseMove(Widget(), to);
        PumpUiEvents();
    }
    void Release(QPoint at)
    {
        QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, at);
        PumpUiEvents();
    }

    CWnd m_parent;
    std::unique_ptr<CWnd> m_pPlaceholder;
    std::unique_ptr<CEnvelopeCtl> m_pCtl;
};

}   // namespace

TEST_F(EnvelopeCtl, PointsWhoseXDecreaseFailToCreate)
{
    // From 60 back to 40 is the decrease that is refused.
    EXPECT_FALSE(Make({{0, 0}, {60, 10}, {40, 20}}));
    EXPECT_EQ(nullptr, m_pCtl->GetSafeHwnd());
    EXPECT_NE(nullptr, m_parent.GetDlgItem(kPlaceholderId));   // the placeholder stays

    ASSERT_TRUE(Make({{0, 0}, {40, 10}, {40, 20}, {100, 0}}));   // equal x are allowed
    EXPECT_EQ(m_pCtl.get(), m_parent.GetDlgItem(kPlaceholderId));
    // The placeholder was made without a border, so this style comes from the control itself.
    EXPECT_TRUE(m_pCtl->GetStyle() & WS_BORDER);
    CRect rect;
    m_pCtl->GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates; the placeholder's rectangle was in the parent's.
    m_parent.ScreenToClient(&rect);
    EXPECT_EQ(CRect(10, 10, 226, 126), rect);

    // Drawn on the button face: the curve in colour 5 with a box round each point.
    m_pCtl->Invalidate();
    // Paints at once, so the pixels read below are already drawn.
    m_pCtl->UpdateWindow();
    CClientDC dc(m_pCtl.get());
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), dc.GetPixel(1, 1));
    const POINT corner = m_pCtl->DataToPixel({40, 10});
    // Two pixels up and left of the point's centre is the corner of its box.
    EXPECT_EQ(GetAppColor(5), dc.GetPixel(corner.x - 2, corner.y - 2));
}

TEST_F(EnvelopeCtl, DraggingTheFirstPointChangesOnlyItsY)
{
    ASSERT_TRUE(Make(kThreePoints));
    const QPoint first = PixelOf({0, 0});
    Press(first);
    EXPECT_EQ(0, m_pCtl->GetDragIndex());
    EXPECT_EQ(m_pCtl.get(), CWnd::GetCapture());
    // Moves right as well as up, to show that the sideways part is dropped. Pixel y grows
    // downwards, so -40 raises the value.
    DragTo(first + QPoint(40, -40));
    Release(first + QPoint(40, -40));
    const PointList points = Points();
    ASSERT_EQ(3u, points.size());
    EXPECT_EQ(0, points[0].first);
    EXPECT_EQ(m_pCtl->PixelToData({first.x(), first.y() - 40}).y, points[0].second);
    // Forty pixels of a control at most 116 high are worth over 34 of the 100 units, so 30 leaves
    // a margin.
    EXPECT_GT(points[0].second, 30);
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    EXPECT_EQ(-1, m_pCtl->GetDragIndex());
}

TEST_F(EnvelopeCtl, AnInnerPointReleasedOnANeighbourIsRemoved)
{
    struct CCase { const char* pszWhat; POINT neighbour; };
    const CCase cases[] = {{"left", {0, 0}}, {"right", {100, 100}}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // Made anew on each pass, since the removal leaves only two points.
        ASSERT_TRUE(Make(kThreePoints));
        Press(PixelOf({50, 50}));
        ASSERT_EQ(1, m_pCtl->GetDragIndex());
        // One pixel inside the neighbour, so the release need not hit it exactly.
        const QPoint onNeighbour = PixelOf(c.neighbour) + QPoint(c.neighbour.x == 0 ? 1 : -1, 0);
        DragTo(onNeighbour);
        Release(onNeighbour);
        EXPECT_EQ((PointList{{0, 0}, {100, 100}}), Points());
        EXPECT_EQ(nullptr, CWnd::GetCapture());
    }
    // Released away from both, the point stays where it was put.
    ASSERT_TRUE(Make(kThreePoints));
    Press(PixelOf({50, 50}));
    DragTo(PixelOf({50, 80}));
    Release(PixelOf({50, 80}));
    EXPECT_EQ(3, m_pCtl->GetPointCount());
    // The value passes through whole pixels, hence the tolerance of one unit.
    EXPECT_NEAR(80, m_pCtl->GetPoint(1).y, 1);
}

TEST_F(EnvelopeCtl, APressOnTheCurveBetweenPointsInsertsOne)
{
    ASSERT_TRUE(Make(kThreePoints));
    const QPoint between = PixelOf({25, 25});
    Press(between);
    EXPECT_EQ(4, m_pCtl->GetPointCount());
    EXPECT_EQ(1, m_pCtl->GetDragIndex());
    // Compared with the converted pixel and not with (25, 25), which rounding to pixels may miss.
    EXPECT_EQ(Pair(m_pCtl->PixelToData({between.x(), between.y()})), Pair(m_pCtl->GetPoint(1)));
    // The new point moves between its neighbours only: the pointer is held there.
    DragTo(PixelOf({90, 30}));
    // The pointer asks for x 90, but the next point stands at 50.
    EXPECT_LE(m_pCtl->GetPoint(1).x, 50);
    Release(PixelOf({90, 30}));

    // Off the curve a press does nothing.
    Press(PixelOf({80, 10}));
    // Still four: the earlier release at another height than the neighbour's did not remove the
    // point.
    EXPECT_EQ(4, m_pCtl->GetPointCount());
    EXPECT_EQ(-1, m_pCtl->GetDragIndex());
}

TEST_F(EnvelopeCtl, WithNoInsertionAPressOffAPointDoesNothing)
{
    ASSERT_TRUE(Make(kThreePoints, TRUE));
    Press(PixelOf({25, 25}));
    Release(PixelOf({25, 25}));
    EXPECT_EQ(kThreePairs, Points());
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    // A point can still be dragged.
    Press(PixelOf({50, 50}));
    EXPECT_EQ(1, m_pCtl->GetDragIndex());
    Release(PixelOf({50, 50}));
}

TEST_F(EnvelopeCtl, EscapeEndsADragLeavingThePointWhereItIs)
{
    ASSERT_TRUE(Make(kThreePoints));
    Press(PixelOf({50, 50}));
    DragTo(PixelOf({50, 70}));
    // Taken before Escape, as the position that must survive it.
    const POINT moved = m_pCtl->GetPoint(1);
    QTest::keyClick(Widget(), Qt::Key_Escape);
    PumpUiEvents();
    EXPECT_EQ(-1, m_pCtl->GetDragIndex());
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    // No button release has been sent, so only Escape can have ended the drag.
    DragTo(PixelOf({50, 10}));
    EXPECT_EQ(Pair(moved), Pair(m_pCtl->GetPoint(1)));
    EXPECT_NEAR(70, moved.y, 1);
}

// The points are the segment list mapped onto 0..extent with 64-bit products, truncated.
TEST_F(EnvelopeCtl, AStockFadeMapsToItsSegmentsScaledToTheExtent)
{
    for (int nType = 0; nType < 8; ++nType) {
        SCOPED_TRACE(nType);
        // No window is created: loading a fade and reading its points work without one.
        m_pCtl = std::make_unique<CEnvelopeCtl>(0, 1000, FALSE, TRUE);
        m_pCtl->LoadStockFade(nType);
        PointList want;
        const AudFadeParams* pFade = AudGetStockFade(nType);
        long long nTotal = 0;
        int n = 0;
        // A segment of width 0 ends the list.
        for (; pFade[n].nWidth != 0; ++n)
            nTotal += pFade[n].nWidth;
        long long nBefore = 0;
        for (int i = 0; i < n; ++i) {
            // Each segment gives a point at its start. With widths 1 and 2, for example, the
            // second starts at 1000 * 1 / 3 = 333. The 1000LL makes the product 64 bits wide
            // before the division.
            want.push_back({static_cast<int>(1000LL * nBefore / nTotal),
                            static_cast<int>(1000LL * pFade[i].nStartLevel / pFade[i].nScale)});
            nBefore += pFade[i].nWidth;
        }
        // The last segment also gives its end, so n segments make n + 1 points.
        want.push_back({1000, static_cast<int>(1000LL * pFade[n - 1].nEndLevel / pFade[n - 1].nScale)});
        EXPECT_EQ(want, Points());
    }
    CEnvelopeCtl louder(0, 1000, FALSE, FALSE);
    louder.LoadStockFade(AudFadeLouder);
    ASSERT_EQ(2, louder.GetPointCount());
    // A constant level of 1412 lies above the extent of 1000 and is not cut down to it.
    EXPECT_EQ((PointList{{0, 1412}, {1000, 1412}}), (PointList{Pair(louder.GetPoint(0)), Pair(louder.GetPoint(1))}));
    // An unknown fade leaves the points.
    m_pCtl->LoadStockFade(42);
    // The control still holds type 7 from the loop's last pass: 16 segments, 17 points.
    EXPECT_EQ(17, m_pCtl->GetPointCount());
}
