/*
 * Turns a 30 x 30 knob with mouse messages and checks its value, its drawing and the commands its
 * parent records. Where the press lands decides the gesture: in the outer ring the value follows
 * the angle around the centre (15, 15), and at the centre a vertical drag begins. The fixture
 * starts each test at value 0 in a range of 0 to 1, with the command record cleared.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/CDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/MFCKnob.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/ControlTestParent.h"

namespace {

constexpr WORD kKnobId = 301;
constexpr COLORREF kPointer = RGB(255, 255, 255);

class MFCKnob : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        ASSERT_TRUE(m_parent.Create(nullptr, "console", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 400), nullptr, 0));
        m_pKnob = std::make_unique<CMFC_Knob2>();
        ASSERT_TRUE(m_pKnob->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(50, 100, 80, 130), &m_parent, kKnobId));
        m_pKnob->Setup(0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 10, 0, 0, 0, TRUE, GetSysColor(COLOR_BTNFACE), kPointer);
        m_pKnob->UpdateWindow();
        PumpUiEvents();
        m_parent.Clear();
    }
    void TearDown() override
    {
        // Lifts any limit on the cursor's movement, so that a drag that ended early cannot affect
        // the next test.
        ClipCursor(nullptr);
        m_pKnob.reset();
        m_parent.DestroyWindow();
        PumpUiEvents();
    }
    CMFC_Knob2& Knob() { return *m_pKnob; }

    CWinApp m_app;
    CRecordingParent m_parent;
    std::unique_ptr<CMFC_Knob2> m_pKnob;
};

} // namespace

TEST_F(MFCKnob, APressInTheRingAboveTheCentreGivesTheMiddle)
{
    EXPECT_EQ("CC:MFC_Knob2", Knob().GetClassName());
    m_parent.Act([&] { SendMouse(Knob(), WM_LBUTTONDOWN, MK_LBUTTON, 15, 2); });
    EXPECT_FLOAT_EQ(0.5f, Knob().GetValue());
    EXPECT_EQ(CPoint(15, 3), Knob().GetPointerTip());
    std::vector<CRecordedCommand> posted = m_parent.m_commands;
    std::erase_if(posted, [](const CRecordedCommand& c) { return c.nCode == kCtrlNotifyFocus; });
    // Unlike the fader, the knob posts its press; the change to 0.5 follows it.
    EXPECT_EQ((std::vector<CRecordedCommand>{{kKnobId, 0x201, true}, {kKnobId, 0x8000, true}}), posted);
    SendMouse(Knob(), WM_LBUTTONUP, 0, 15, 2);
}

TEST_F(MFCKnob, TurningPastTheBottomStopsAtTheEndUntilTheCursorComesBackBySide)
{
    SendMouse(Knob(), WM_LBUTTONDOWN, MK_LBUTTON, 15, 2);
    struct CStep { int x; int y; float fExpected; const char* pszWhere; };
    // From the top, 90 degrees add 0.2864, so the whole range spans about 314 degrees. (20, 28)
    // lies about 159 degrees round and would exceed 1. The points on the left would mean low
    // values by angle alone, yet 1 is held until the cursor returns on the right, where 69 degrees
    // give about 0.72.
    const CStep kSteps[] = {
        {28, 15, 0.7864f, "right"},          {20, 28, 1.0f, "past the bottom right"},
        {10, 28, 1.0f, "lower left"},       {2, 15, 1.0f, "left"},
        {5, 5, 1.0f, "upper left"},         {28, 10, 0.7195f, "back by the right side"},
    };
    for (const CStep& step : kSteps) {
        SCOPED_TRACE(step.pszWhere);
        SendMouse(Knob(), WM_MOUSEMOVE, MK_LBUTTON, step.x, step.y);
        EXPECT_NEAR(step.fExpected, Knob().GetValue(), 1e-3);
    }
    SendMouse(Knob(), WM_LBUTTONUP, 0, 28, 10);
}

TEST_F(MFCKnob, ThePinnedVerticalDragCoversTheRangeInTwoHundredPixelsAndTurnsBackAtOnce)
{
    SendMouse(Knob(), WM_LBUTTONDOWN, MK_LBUTTON, 15, 15);
    CPoint ptAnchor(15, 15);
    Knob().ClientToScreen(&ptAnchor);
    for (int i = 0; i < 10; ++i) {
        // The cursor is put back to the press point after each move, so every message counts as 20
        // pixels up from there. Each adds 20 / 200 = 0.1, and ten cover the range.
        SendMouse(Knob(), WM_MOUSEMOVE, MK_LBUTTON, 15, 15 - 20);
        CPoint ptCursor;
        GetCursorPos(&ptCursor);
        EXPECT_EQ(ptAnchor, ptCursor);
    }
    EXPECT_NEAR(1.0f, Knob().GetValue(), 1e-5);
    // Movement beyond the maximum is not saved up: 10 pixels down afterwards give 1 - 10 / 200 =
    // 0.95 at once.
    SendMouse(Knob(), WM_MOUSEMOVE, MK_LBUTTON, 15, 15 - 40);
    EXPECT_NEAR(1.0f, Knob().GetValue(), 1e-5);
    SendMouse(Knob(), WM_MOUSEMOVE, MK_LBUTTON, 15, 15 + 10);
    EXPECT_NEAR(0.95f, Knob().GetValue(), 1e-5);
    SendMouse(Knob(), WM_LBUTTONUP, 0, 15, 15);
}

TEST_F(MFCKnob, ADoubleClickSetsTheDefault)
{
    Knob().SetDefault(0.3f);
    // A single press at this point would give 0.5, so 0.3 can only come from the default. The
    // double click itself is sent, while the change is posted.
    m_parent.Act([&] { SendMouse(Knob(), WM_LBUTTONDBLCLK, MK_LBUTTON, 15, 2); });
    EXPECT_FLOAT_EQ(0.3f, Knob().GetValue());
    EXPECT_EQ((std::vector<CRecordedCommand>{{kKnobId, 0x203, false}, {kKnobId, 0x8000, true}}), m_parent.m_commands);
}

TEST_F(MFCKnob, ALockedKnobIgnoresTheMouseAndShowsItsInnerFrame)
{
    // Updates the window before reading, so each call sees the current state. The pixel at (8, 14)
    // takes the pointer colour only while the knob is locked.
    const auto FramePixel = [&] {
        Knob().UpdateWindow();
        CClientDC dc(&Knob());
        return dc.GetPixel(8, 14);
    };
    EXPECT_NE(kPointer, FramePixel());
    Knob().SetLocked(TRUE);
    EXPECT_EQ(kPointer, FramePixel());
    m_parent.Act([&] {
        SendMouse(Knob(), WM_LBUTTONDOWN, MK_LBUTTON, 15, 2);
        SendMouse(Knob(), WM_LBUTTONDBLCLK, MK_LBUTTON, 15, 2);
        SendMouse(Knob(), WM_RBUTTONDOWN, MK_RBUTTON, 15, 2);
    });
    EXPECT_FLOAT_EQ(0.0f, Knob().GetValue());
    // The parent hears nothing at all, neither the gestures nor a focus notification.
    EXPECT_TRUE(m_parent.m_commands.empty());
    CPoint point;
    // The ignored right press must not leave a point behind.
    EXPECT_FALSE(Knob().GetRightClickPoint(point));
}
