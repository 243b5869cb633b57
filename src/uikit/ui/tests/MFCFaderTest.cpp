/*
 * Drives a fader with mouse messages and checks its value, its thumb position, its pixels and the
 * commands its parent records. The fixture gives it a 200-pixel track, so a value in the range 0
 * to 1 lies at y = 218 - 200 * value, and 0.5 at 118. Each test starts at 0.5 with an empty
 * command record, and Range restores such a state for other limits. Mouse gestures are expected as
 * sent commands, and SetValue as posted ones.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/CDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/MFCFader.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/ControlTestParent.h"

namespace {

constexpr WORD kFaderId = 101;
constexpr int kThumbX = 8;        // inside the grab area left of the centre (12)
constexpr int kTop = 18;          // the track of a fader 236 pixels high: 200 pixels
constexpr int kBottom = 218;

class MFCFader : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        ASSERT_TRUE(m_parent.Create(nullptr, "strip", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 400), nullptr, 0));
        // Controls are made once the application runs, as a strip makes them.
        m_pFader = std::make_unique<CMFC_Fader2>();
        ASSERT_TRUE(m_pFader->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 34, 246), &m_parent, kFaderId));
        Range(0.0f, 1.0f, 0.5f, 0.0f, 1.0f);
    }
    void TearDown() override
    {
        // The fader goes before the parent window it lives in.
        m_pFader.reset();
        m_parent.DestroyWindow();
        PumpUiEvents();
    }
    // A new range, painted, so the track is known; nothing recorded yet.
    void Range(float fMin, float fMax, float fValue, float fLower, float fUpper)
    {
        m_pFader->SetRange(fMin, fMax, fValue, fLower, fUpper);
        m_pFader->Invalidate();
        m_pFader->UpdateWindow();
        PumpUiEvents();
        // Drops whatever setting up and painting reported, so tests see only the commands of their
        // own actions.
        m_parent.Clear();
    }
    // Finishes a pending paint first, so that a colour or value just set is already on screen.
    COLORREF PixelAt(int x, int y)
    {
        m_pFader->UpdateWindow();
        CClientDC dc(m_pFader.get());
        return dc.GetPixel(x, y);
    }

    CWinApp m_app;
    CRecordingParent m_parent;
    std::unique_ptr<CMFC_Fader2> m_pFader;
};

} // namespace

TEST_F(MFCFader, DraggingStopsAtTheUpperLimitAndWithCtrlReachesTheMaximum)
{
    Range(0.0f, 1.0f, 0.5f, 0.1f, 0.9f);
    m_parent.Act([&] {
        // 118 is where the thumb stands for 0.5, so this press starts the drag without moving the
        // value.
        SendMouse(*m_pFader, WM_LBUTTONDOWN, MK_LBUTTON, kThumbX, 118);
        SendMouse(*m_pFader, WM_MOUSEMOVE, MK_LBUTTON, kThumbX, -40);
    });
    EXPECT_FLOAT_EQ(0.9f, m_pFader->GetValue());
    // The pointer moves one pixel further, well above the track. Ctrl lifts the upper limit of
    // 0.9, and the thumb reaches the top of the track.
    m_parent.Act([&] { SendMouse(*m_pFader, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, kThumbX, -41); });
    EXPECT_FLOAT_EQ(1.0f, m_pFader->GetValue());
    EXPECT_EQ(kTop, m_pFader->GetThumbPos());
    m_parent.Act([&] { SendMouse(*m_pFader, WM_LBUTTONUP, 0, kThumbX, -41); });
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    // Every gesture is sent; the focus notification (7) comes with the press.
    std::vector<CRecordedCommand> got = m_parent.m_commands;
    std::erase_if(got, [](const CRecordedCommand& c) { return c.nCode == kCtrlNotifyFocus; });
    // The press changes no value, so no 0x8000 follows it. Each move reports itself first and then
    // the change it caused: to 0.9, then to 1.0.
    const std::vector<CRecordedCommand> want = {{kFaderId, 0x201, false}, {kFaderId, 0x200, false},
                                                {kFaderId, 0x8000, false}, {kFaderId, 0x200, false},
                                                {kFaderId, 0x8000, false}, {kFaderId, 0x202, false}};
    EXPECT_EQ(want, got);
}

TEST_F(MFCFader, AClickBesideTheThumbMovesItThereAndAClickOnItOnlyStartsTheDrag)
{
    // 30 pixels below the thumb, so the thumb jumps: (218 - 148) / 200 = 0.35.
    m_parent.Act([&] { SendMouse(*m_pFader, WM_LBUTTONDOWN, MK_LBUTTON, kThumbX, 148); });
    EXPECT_EQ(148, m_pFader->GetThumbPos());
    EXPECT_FLOAT_EQ(0.35f, m_pFader->GetValue());
    std::vector<WORD> codes = m_parent.Codes();
    std::erase(codes, WORD{7});
    EXPECT_EQ((std::vector<WORD>{0x201, 0x8000}), codes);
    for (const CRecordedCommand& command : m_parent.m_commands)
        EXPECT_FALSE(command.bPosted);
    m_parent.Act([&] { SendMouse(*m_pFader, WM_LBUTTONUP, 0, kThumbX, 148); });

    m_parent.Clear();
    // Two pixels from the thumb's centre still counts as on it; the value stays 0.35 instead of
    // becoming 0.34.
    m_parent.Act([&] { SendMouse(*m_pFader, WM_LBUTTONDOWN, MK_LBUTTON, kThumbX, 150); });
    EXPECT_EQ(148, m_pFader->GetThumbPos());
    EXPECT_FLOAT_EQ(0.35f, m_pFader->GetValue());
    // Nothing is filtered out here, so this also shows that a second press brings no new focus
    // notification.
    EXPECT_EQ((std::vector<WORD>{0x201}), m_parent.Codes());
}

TEST_F(MFCFader, ShiftFreezesTheThumbAndTheRightButtonMovesAQuarterAsFast)
{
    // With 1000 units on 200 pixels, one pixel is worth 5 units.
    Range(0.0f, 1000.0f, 500.0f, 0.0f, 1000.0f);
    m_parent.Act([&] {
        SendMouse(*m_pFader, WM_LBUTTONDOWN, MK_LBUTTON, kThumbX, 118);
        SendMouse(*m_pFader, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, kThumbX, 78);
    });
    EXPECT_FLOAT_EQ(500.0f, m_pFader->GetValue());
    // The moves all go to y = 78, 40 pixels above the press, so only the flags differ. A quarter
    // of 40 pixels is 10, which gives 500 + 50 = 550; without the right button it is 500 + 200 =
    // 700.
    SendMouse(*m_pFader, WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, kThumbX, 78);
    EXPECT_FLOAT_EQ(550.0f, m_pFader->GetValue());
    SendMouse(*m_pFader, WM_MOUSEMOVE, MK_LBUTTON, kThumbX, 78);
    EXPECT_FLOAT_EQ(700.0f, m_pFader->GetValue());
    SendMouse(*m_pFader, WM_LBUTTONUP, 0, kThumbX, 78);
}

TEST_F(MFCFader, SetValuePostsOnlyChangesUnlessAskedAlways)
{
    // The value is 0.5 already, so nothing is reported; the next call passes TRUE and gets its
    // command although nothing changed.
    m_parent.Act([&] { m_pFader->SetValue(0.5f); });
    EXPECT_TRUE(m_parent.m_commands.empty());
    m_parent.Act([&] { m_pFader->SetValue(0.5f, TRUE); });
    EXPECT_EQ((std::vector<CRecordedCommand>{{kFaderId, 0x8000, true}}), m_parent.m_commands);
    m_parent.Clear();
    m_parent.Act([&] { m_pFader->SetValue(0.25f); });
    EXPECT_EQ((std::vector<CRecordedCommand>{{kFaderId, 0x8000, true}}), m_parent.m_commands);
    EXPECT_EQ(168, m_pFader->GetThumbPos());
}

TEST_F(MFCFader, RangeEndsKeepTheMaximumAboveTheMinimumAndAnEmptyRangeAtTheBottom)
{
    // The minimum is 0, so a maximum of -3 must not take effect; GetMax still gives 1.
    m_pFader->SetMax(-3.0f);
    EXPECT_FLOAT_EQ(1.0f, m_pFader->GetMax());
    m_pFader->SetRange(2.0f, 5.0f, 4.5f, 2.0f, 5.0f);
    m_pFader->SetMax(4.0f);
    // 4.5 no longer fits 2 to 4, and the value goes to the middle of the new range, not to its
    // nearer end. Raising the minimum to 3.5 then leaves 3 outside, and the middle of 3.5 to 4 is
    // 3.75.
    EXPECT_FLOAT_EQ(3.0f, m_pFader->GetValue());
    m_pFader->SetMin(3.5f);
    EXPECT_FLOAT_EQ(3.75f, m_pFader->GetValue());

    // With both ends equal a position cannot be turned into a value by proportion; the thumb rests
    // at the bottom and a click on the track leaves 0.5.
    Range(0.5f, 0.5f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(kBottom, m_pFader->GetThumbPos());
    SendMouse(*m_pFader, WM_LBUTTONDOWN, MK_LBUTTON, kThumbX, 60);
    EXPECT_FLOAT_EQ(0.5f, m_pFader->GetValue());
    SendMouse(*m_pFader, WM_LBUTTONUP, 0, kThumbX, 60);
}

TEST_F(MFCFader, TheThumbAndItsColourStripeAreDrawnAtTheValue)
{
    const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
    struct CCase { float fValue; COLORREF crColor; bool bStripe; };
    const CCase kCases[] = {
        {0.5f, RGB(0, 160, 0), true}, {0.2f, RGB(0, 0, 200), true}, {0.8f, kNeutralGrey, false}, {0.8f, kNoColor, false},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.fValue << " colour " << std::hex << c.crColor);
        Range(0.0f, 1.0f, c.fValue, 0.0f, 1.0f);
        m_pFader->SetColor(c.crColor);
        // Adding 0.5 rounds to the nearest pixel before the cast cuts off the fraction: 0.2 gives
        // 40 pixels, so y = 178.
        const int nPos = kBottom - static_cast<int>(c.fValue * 200 + 0.5f);
        ASSERT_EQ(nPos, m_pFader->GetThumbPos());
        EXPECT_NE(crFace, PixelAt(4, nPos - 12));            // the thumb's top part
        EXPECT_EQ(crFace, PixelAt(4, nPos - 16));            // above the thumb
        // The stripe covers the thumb's centre row and the one below. For neutral grey and
        // kNoColor neither row may show the colour.
        EXPECT_EQ(c.bStripe, PixelAt(10, nPos) == c.crColor);
        EXPECT_EQ(c.bStripe, PixelAt(10, nPos + 1) == c.crColor);
    }
}
