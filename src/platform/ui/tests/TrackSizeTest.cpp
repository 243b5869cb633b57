// A frame's track sizes (WM_GETMINMAXINFO), the size grip control and the mouse-leave notice.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSizeGrip>
#include <QTest>

#include "platform/ui/ScrollBar.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

class TrackSize : public UiTest
{
protected:
    // Built before SetUp and destroyed after the test body, so an application object exists for as
    // long as the windows do.
    CTestApp m_app;
};

// A frame that may not be sized below 200 x 150.
class CClampedFrame : public CWnd
{
protected:
    void OnGetMinMaxInfo(MINMAXINFO* pMMI) override
    {
        // Just the two minimum fields are written; the other limits keep whatever the caller
        // filled in.
        pMMI->ptMinTrackSize.x = 200;
        pMMI->ptMinTrackSize.y = 150;
    }
};

// Counts the mouse-leave notices it gets.
class CLeaveWnd : public CWnd
{
public:
    int m_nLeaves = 0;

protected:
    void OnMouseLeave() override { ++m_nLeaves; }
};

// Delivers a Qt leave event straight to the window's widget. sendEvent returns after the event has
// been handled, so m_nLeaves can be read at once, without pumping.
void SendLeave(CWnd& wnd)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(wnd.GetSafeWidget(), &leave);
}

} // namespace

TEST_F(TrackSize, AFrameIsKeptWithinTheTrackSizesItNarrowsAndOthersAreLeftAlone)
{
    CClampedFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    EXPECT_EQ(QSize(200, 150), frame.GetSafeWidget()->minimumSize());
    // 120 x 90 is under the minimum both ways, so the frame must end at 200 x 150. The plain
    // window below gets the same call and keeps its 120.
    frame.MoveWindow(0, 0, 120, 90);
    CRect rc;
    frame.GetWindowRect(&rc);
    EXPECT_EQ(200, rc.Width());
    EXPECT_EQ(150, rc.Height());

    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, nullptr, "plain", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    plain.MoveWindow(0, 0, 120, 90);
    plain.GetWindowRect(&rc);
    EXPECT_EQ(120, rc.Width());
    frame.DestroyWindow();
    plain.DestroyWindow();
}

// A drag on the grip in a frame's corner sizes the frame, never below its minimum track size.
TEST_F(TrackSize, ASizeGripSizesItsFrameWithinTheTrackSizes)
{
    CClampedFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    frame.ShowWindow(SW_SHOW);
    CScrollBar grip;
    ASSERT_TRUE(grip.Create(WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, CRect(380, 280, 400, 300), &frame, 5));
    auto* pGrip = grip.GetSafeWidget()->findChild<QSizeGrip*>();
    ASSERT_NE(nullptr, pGrip);
    // Plays press, move and release on the grip. The global start point is worked out once per
    // call, before anything is resized, so the move lies exactly "by" away from the press even if
    // the frame's size changes in between.
    const auto drag = [&](QPoint by) {
        const QPoint from = pGrip->rect().center();
        const QPoint fromGlobal = pGrip->mapToGlobal(from);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(fromGlobal), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(pGrip, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + by), QPointF(fromGlobal + by), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(pGrip, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(from + by), QPointF(fromGlobal + by), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pGrip, &release);
        PumpUiEvents();
    };
    // A top-level window's size without the frame the desktop draws round it.
    const QWidget* pFrame = frame.GetSafeWidget();
    // The size follows the pointer: 400 + 50 = 450 and 300 + 40 = 340.
    drag(QPoint(50, 40));
    EXPECT_EQ(QSize(450, 340), pFrame->size());
    // Without a limit this would give 450 - 400 = 50 by 340 - 400 = -60, so both sides stop at the
    // minimum.
    drag(QPoint(-400, -400));
    EXPECT_EQ(QSize(200, 150), pFrame->size());
    frame.DestroyWindow();
}

// One request, one notice; a cancelled request gives none.
TEST_F(TrackSize, TrackMouseEventAsksForOneLeaveNotice)
{
    CLeaveWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = wnd.m_hWnd;
    ASSERT_TRUE(TrackMouseEvent(&track));
    SendLeave(wnd);
    EXPECT_EQ(1, wnd.m_nLeaves);
    // The first notice used up the request, so a second leave changes nothing.
    SendLeave(wnd);
    EXPECT_EQ(1, wnd.m_nLeaves);

    ASSERT_TRUE(TrackMouseEvent(&track));
    // TME_CANCEL goes together with the flag of the request it takes back; the request made just
    // above is therefore gone before the leave comes.
    track.dwFlags = TME_LEAVE | TME_CANCEL;
    ASSERT_TRUE(TrackMouseEvent(&track));
    SendLeave(wnd);
    EXPECT_EQ(1, wnd.m_nLeaves);

    // Each refusal has one cause: here the window is still valid and no flag is set, below the
    // flag is right and the window is null.
    track.dwFlags = 0;
    EXPECT_FALSE(TrackMouseEvent(&track));
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = nullptr;
    EXPECT_FALSE(TrackMouseEvent(&track));
    wnd.DestroyWindow();
}
