/*
 * Checks scrolling, and the mapping modes it rests on, against positions worked out at 96 pixels
 * an inch. A scroll view takes its sizes in logical units, turns them into bar ranges and shows a
 * bar only where the total exceeds the client area; wheel turns and arrow clicks then move it by
 * lines. Events are pumped after such input before positions are read. Plain windows show how
 * ScrollWindow treats children and how points map to the device and back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CScrollView.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

class Scroll : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(m_host.CreateTopLevel(300, 300));
    }

    CTestApp m_app;
    CRecordingWnd m_host;
};

class CBlankView : public CScrollView
{
protected:
    void OnDraw(CDC*) override {}
};

// The event carries an angle and no pixel delta, as from a notched wheel; a positive angle scrolls
// towards the top. sendEvent delivers at once, so the event may live on the stack.
void TurnWheel(QWidget* pWidget, int nAngle)
{
    const QPointF pt(20, 20);
    QWheelEvent event(pt, pWidget->mapToGlobal(pt), QPoint(), QPoint(0, nAngle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pWidget, &event);
}

TEST_F(Scroll, AScrollViewShowsItsBarsAndScrollsByLinesWithTheWheel)
{
    auto* pView = new CBlankView;
    ASSERT_TRUE(pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &m_host, 1));
    pView->SetScrollSizes(MM_TEXT, CSize(150, 1000), CSize(150, 80), CSize(150, 7));
    PumpUiEvents();
    // Only the height needs a bar, and it takes its strip off the width.
    EXPECT_EQ(static_cast<DWORD>(WS_VSCROLL), pView->GetStyle() & (WS_VSCROLL | WS_HSCROLL));
    CRect rcClient;
    pView->GetClientRect(&rcClient);
    EXPECT_EQ(CRect(0, 0, 200 - GetSystemMetrics(SM_CXVSCROLL), 100), rcClient);
    SCROLLINFO si;
    ASSERT_TRUE(pView->GetScrollInfo(SB_VERT, &si));
    // The range ends at the last unit, 1000 - 1, and the page is the client height of 100, not the
    // 80 passed as the page size.
    EXPECT_EQ(999, si.nMax);
    EXPECT_EQ(100u, si.nPage);

    TurnWheel(pView->GetSafeWidget(), -WHEEL_DELTA);
    PumpUiEvents();
    // One notch is three lines of 7. Two notches back would reach 21 - 42, which is held at 0.
    EXPECT_EQ(CPoint(0, 21), pView->GetScrollPosition());
    EXPECT_EQ(21, pView->GetScrollPos(SB_VERT));
    TurnWheel(pView->GetSafeWidget(), WHEEL_DELTA * 2);
    PumpUiEvents();
    EXPECT_EQ(CPoint(0, 0), pView->GetScrollPosition());

    // The bar's own arrow asks for a line.
    QScrollBar* pBar = nullptr;
    for (QScrollBar* pCandidate : pView->GetSafeWidget()->findChildren<QScrollBar*>())
        if (pCandidate->orientation() == Qt::Vertical)
            pBar = pCandidate;
    ASSERT_NE(nullptr, pBar);
    ASSERT_TRUE(pBar->isVisible());
    // Three pixels above the bottom edge is in the down arrow, so the view moves one line of 7.
    QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier, QPoint(pBar->width() / 2, pBar->height() - 3));
    PumpUiEvents();
    EXPECT_EQ(CPoint(0, 7), pView->GetScrollPosition());

    // A total that fits takes the bar away again.
    pView->SetScrollSizes(MM_TEXT, CSize(150, 50));
    PumpUiEvents();
    EXPECT_EQ(0u, pView->GetStyle() & WS_VSCROLL);
    pView->GetClientRect(&rcClient);
    EXPECT_EQ(CRect(0, 0, 200, 100), rcClient);
    EXPECT_EQ(CPoint(0, 0), pView->GetScrollPosition());
}

TEST_F(Scroll, AScrollViewInLowEnglishKeepsItsSizesInHundredthsOfAnInch)
{
    auto* pView = new CBlankView;
    ASSERT_TRUE(pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &m_host, 1));
    pView->SetScrollSizes(MM_LOENGLISH, CSize(100, 1000));
    SCROLLINFO si;
    ASSERT_TRUE(pView->GetScrollInfo(SB_VERT, &si));
    // 1000 hundredths are 10 inches, 960 pixels, and the last of them is 959.
    EXPECT_EQ(959, si.nMax);
    // The document lies below y 0.
    pView->ScrollToPosition(CPoint(0, -100));
    EXPECT_EQ(CPoint(0, 96), pView->GetDeviceScrollPosition());
    EXPECT_EQ(CPoint(0, -100), pView->GetScrollPosition());
}

TEST_F(Scroll, ScrollWindowMovesTheChildWindowsWithTheImage)
{
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 40, 60, 60), &m_host, 5));
    // Without a rectangle the children move by the same offset: x 10 + 5, y 40 - 30. GetWindowRect
    // answers in screen coordinates, hence the conversion before comparing.
    m_host.ScrollWindow(5, -30);
    CRect rcChild;
    child.GetWindowRect(&rcChild);
    m_host.ScreenToClient(&rcChild);
    EXPECT_EQ(CRect(15, 10, 65, 30), rcChild);

    // Scrolling a part of the window leaves the children where they are.
    const CRect rcPart(0, 0, 100, 100);
    m_host.ScrollWindow(0, 10, &rcPart);
    child.GetWindowRect(&rcChild);
    m_host.ScreenToClient(&rcChild);
    EXPECT_EQ(CRect(15, 10, 65, 30), rcChild);
}

TEST_F(Scroll, MappingModesMapPointsBothWays)
{
    struct CCase { const char* szName; int nMode; CSize windowExt; CSize viewportExt; CPoint ptLogical; CPoint ptDevice; };
    const CCase kCases[] = {
        {"text", MM_TEXT, {1, 1}, {1, 1}, {30, 40}, {30, 40}},
        {"low english: 1/100 inch up", MM_LOENGLISH, {}, {}, {100, -50}, {96, 48}},
        {"low metric: 1/10 mm up", MM_LOMETRIC, {}, {}, {254, -254}, {96, 96}},
        {"twips", MM_TWIPS, {}, {}, {1440, -720}, {96, 48}},
        {"anisotropic", MM_ANISOTROPIC, {1000, 1000}, {200, -100}, {500, 500}, {100, -50}},
        {"isotropic keeps one scale", MM_ISOTROPIC, {1000, 1000}, {200, -100}, {500, 500}, {50, -50}},
    };
    // The fixed modes ignore the extents, so their cases leave them empty. 254 tenths of a
    // millimetre and 1440 twips are both one inch, 96 pixels. Isotropic uses the smaller scale for
    // both axes: of 200 / 1000 and 100 / 1000 that is 0.1, so 500 becomes 50.
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CClientDC dc(&m_host);
        dc.SetMapMode(c.nMode);
        dc.SetWindowExt(c.windowExt.cx, c.windowExt.cy);
        dc.SetViewportExt(c.viewportExt.cx, c.viewportExt.cy);
        CPoint pt = c.ptLogical;
        dc.LPtoDP(&pt);
        EXPECT_EQ(c.ptDevice, pt);
        dc.DPtoLP(&pt);
        EXPECT_EQ(c.ptLogical, pt);
    }
    // Drawing follows the mapping: a rectangle an inch wide, half an inch down from the origin.
    CClientDC dc(&m_host);
    dc.FillSolidRect(0, 0, 300, 300, RGB(255, 255, 255));
    dc.SetMapMode(MM_LOENGLISH);
    dc.SetViewportOrg(10, 10);
    const CRect rcInch(0, 0, 100, -50);
    dc.FillSolidRect(&rcInch, RGB(0, 0, 255));
    dc.SetMapMode(MM_TEXT);
    dc.SetViewportOrg(0, 0);
    // 100 by 50 hundredths is 96 by 48 pixels from (10, 10), so blue covers x 10..105 and y
    // 10..57; the samples sit on both sides of that edge.
    EXPECT_EQ(RGB(0, 0, 255), dc.GetPixel(10, 10));
    EXPECT_EQ(RGB(0, 0, 255), dc.GetPixel(105, 57));
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(106, 30));
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(30, 58));
}

} // namespace
