// The video renderer window: paints the player's picture at its size inside its owner, sends
// keys and clicks to the drain, and reports a lost full screen as a graph event.
#include <gtest/gtest.h>

#include "platform/ui/CDC.h"
#include "platform/ui/VideoRendererWnd.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

// Keeps the codes in the order they arrive, so back() is the latest event.
struct CEventLog : IVideoEventSink
{
    std::vector<long> m_codes;
    void OnRendererEvent(long nCode) override { m_codes.push_back(nCode); }
};

class VideoRenderer : public UiTest
{
protected:
    CTestApp m_app;
    CRecordingWnd m_owner;
    CEventLog m_events;
    // Declared after m_events, which it is given as its sink: members are destroyed in reverse
    // order, so the sink outlives the renderer.
    CVideoRendererWnd m_renderer{m_events};

    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(m_owner.CreateTopLevel(300, 200));
        ASSERT_EQ(S_OK, m_renderer.put_Owner(reinterpret_cast<OAHWND>(m_owner.GetSafeHwnd())));
        // The owner window is the drain as well, so what the renderer passes on turns up in
        // m_owner.m_log.
        ASSERT_EQ(S_OK, m_renderer.put_MessageDrain(reinterpret_cast<OAHWND>(m_owner.GetSafeHwnd())));
        PumpUiEvents();
    }
};

TEST_F(VideoRenderer, PaintsThePictureScaledToItsSizeInsideTheOwner)
{
    // Two columns: red on the left, blue on the right.
    const DWORD pixels[] = {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF};
    m_renderer.ShowPicture(pixels, 2, 2);
    ASSERT_EQ(S_OK, m_renderer.SetWindowPosition(20, 10, 100, 50));
    ASSERT_EQ(S_OK, m_renderer.put_Visible(OATRUE));
    m_renderer.UpdateWindow();
    PumpUiEvents();
    long nWidth = 0;
    long nHeight = 0;
    m_renderer.get_Width(&nWidth);
    m_renderer.get_Height(&nHeight);
    EXPECT_EQ(100, nWidth);
    EXPECT_EQ(50, nHeight);
    EXPECT_EQ(m_owner.GetSafeHwnd(), m_renderer.GetParent()->GetSafeHwnd());
    CRect rect;
    m_renderer.GetWindowRect(&rect);
    // Brings the screen rectangle into the owner's client coordinates, where the right edge is 20
    // + 100 = 120 and the bottom 10 + 50 = 60.
    m_owner.ScreenToClient(&rect);
    EXPECT_EQ(CRect(20, 10, 120, 60), rect);
    CClientDC dc(&m_renderer);
    // Two columns stretched to 100 pixels meet at x = 50. The samples at 10 and 90 lie far from
    // that seam, where scaling could blend the colours.
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(10, 25));
    EXPECT_EQ(RGB(0, 0, 255), dc.GetPixel(90, 25));
    // Without an owner the window goes; its place is kept for the next owner.
    EXPECT_EQ(S_OK, m_renderer.put_Owner(0));
    EXPECT_EQ(nullptr, m_renderer.GetSafeHwnd());
    EXPECT_EQ(E_UNEXPECTED, m_renderer.put_FullScreenMode(OATRUE));
}

TEST_F(VideoRenderer, KeysAndClicksGoToTheDrainAndAClosedFullScreenIsReported)
{
    ASSERT_EQ(S_OK, m_renderer.SetWindowPosition(20, 10, 100, 50));
    m_renderer.SendMessage(WM_KEYDOWN, VK_RIGHT, 1);
    m_renderer.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    // Cleared after the sends but before the pump, so the two entries checked next must have come
    // through the message queue.
    m_owner.m_log.clear();
    PumpUiEvents();
    ASSERT_EQ(2u, m_owner.m_log.size());
    EXPECT_EQ((CRecordedMsg{WM_KEYDOWN, VK_RIGHT, 1}), m_owner.m_log[0]);
    // The click is reported in the drain's coordinates: 5 + 20 = 25 and 6 + 10 = 16.
    EXPECT_EQ((CRecordedMsg{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 16)}), m_owner.m_log[1]);

    EXPECT_EQ(E_INVALIDARG, m_renderer.SetMonitor(2));
    ASSERT_EQ(S_OK, m_renderer.put_FullScreenMode(OATRUE));
    EXPECT_TRUE(m_renderer.IsFullScreen());
    ASSERT_EQ(S_OK, m_renderer.put_FullScreenMode(OAFALSE));
    EXPECT_FALSE(m_renderer.IsFullScreen());
    // Leaving full screen by a call is not a loss. Other events are allowed, so just the latest
    // code is looked at.
    EXPECT_TRUE(m_events.m_codes.empty() || m_events.m_codes.back() != EC_FULLSCREEN_LOST);
    ASSERT_EQ(S_OK, m_renderer.put_FullScreenMode(OATRUE));
    // The full screen window takes the focus, which is how the test gets hold of it.
    CWnd* pFullScreen = CWnd::GetFocus();
    ASSERT_NE(nullptr, pFullScreen);
    // Closing the window itself, not through put_FullScreenMode, must both end the mode and report
    // it.
    pFullScreen->SendMessage(WM_CLOSE);
    EXPECT_FALSE(m_renderer.IsFullScreen());
    ASSERT_FALSE(m_events.m_codes.empty());
    EXPECT_EQ(EC_FULLSCREEN_LOST, m_events.m_codes.back());
}

}   // namespace
