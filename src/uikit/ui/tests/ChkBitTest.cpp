/*
 * Drives CChkBit buttons with mouse, button and idle-update messages and checks their state, their
 * pixels and the commands that reach the parent. The fixture owns a recording parent and a small
 * picture, and Make hangs a 20 x 20 picture button on that parent. Clicks run inside m_parent.Act,
 * which performs the action and then pumps the queue, so a command marked as posted arrived after
 * the action and not during it. Timed tests advance a CTestClock by hand. The caption, frame and
 * repaint tests build their own buttons on the stack.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiClock.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/ControlTestParent.h"

namespace {

constexpr WORD kButtonId = 620;
constexpr COLORREF kPicture = RGB(200, 30, 30);
constexpr DWORD kToggleType = 3;

class ChkBit : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        ASSERT_TRUE(m_parent.Create(nullptr, "row", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 200), nullptr, 0));
        // An 8 x 8 picture: a white corner (the transparent colour) round a red square.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        m_picture.CreateCompatibleBitmap(nullptr, 8, 8);
        CBitmap* pOld = dc.SelectObject(&m_picture);
        dc.FillSolidRect(0, 0, 8, 8, RGB(255, 255, 255));
        // Offset 2 and size 4 within the picture. On a 20 x 20 button the picture starts at (20 -
        // 8) / 2 = 6, so red covers 8 to 11 both ways.
        dc.FillSolidRect(2, 2, 4, 4, kPicture);
        dc.SelectObject(pOld);
    }
    void TearDown() override
    {
        m_pButton.reset();
        m_parent.DestroyWindow();
        PumpUiEvents();
    }
    CChkBit& Make(DWORD dwType, BOOL bDoubleClick = FALSE)
    {
        // A second call destroys the previous button here, before a new window is created with the
        // same id. A reference returned by the earlier call is dead from then on.
        m_pButton = std::make_unique<CChkBit>(0, bDoubleClick);
        EXPECT_TRUE(m_pButton->Create("", WS_CHILD | WS_VISIBLE | dwType, CRect(10, 10, 30, 30), &m_parent, kButtonId, 0,
                                      m_picture));
        m_pButton->UpdateWindow();
        // What the creation queued is handed out before the record is wiped, so a test counts only
        // the commands it causes itself.
        PumpUiEvents();
        m_parent.Clear();
        return *m_pButton;
    }
    COLORREF Pixel(int x, int y)
    {
        m_pButton->UpdateWindow();
        CClientDC dc(m_pButton.get());
        return dc.GetPixel(x, y);
    }

    CWinApp m_app;
    CRecordingParent m_parent;
    CBitmap m_picture;
    std::unique_ptr<CChkBit> m_pButton;
};

} // namespace

TEST_F(ChkBit, ABlinkingCheckedButtonHidesItsPictureAQuarterOfEverySecond)
{
    CTestClock clock;
    CChkBit& button = Make(kToggleType);
    EXPECT_EQ("CC:ChkBit", button.GetClassName());
    EXPECT_EQ(kPicture, Pixel(10, 10));   // centred: the red square from 8 to 12
    button.SetBlinking(TRUE);
    button.SetCheck(TRUE);
    int nHidden = 0;
    // 40 steps of 50 ms make two seconds with 20 samples in each, of which 5 fall in the hidden
    // 250 ms.
    for (int i = 0; i < 40; ++i) {
        clock.Advance(50);
        // (11, 11) is red with or without the shift: the square covers 8 to 11 unpressed and 9 to
        // 12 pressed. Another colour there means the picture is hidden.
        const bool bHidden = Pixel(11, 11) != kPicture;   // pressed: one pixel right and down
        EXPECT_EQ(button.IsContentHidden(), bHidden);
        nHidden += bHidden ? 1 : 0;
    }
    EXPECT_EQ(10, nHidden);   // 250 ms of each of the two seconds
    button.SetCheck(FALSE);
    clock.Advance(1000);
    EXPECT_EQ(kPicture, Pixel(10, 10));
}

TEST_F(ChkBit, PressedMovedOutsideAndReleasedOutsideKeepsItsStateAndPostsNothing)
{
    for (DWORD dwType : {DWORD{0}, kToggleType}) {
        SCOPED_TRACE(dwType);
        CChkBit& button = Make(dwType);
        m_parent.Act([&] {
            SendMouse(button, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
            EXPECT_TRUE(button.IsDown());
            // (50, 50) is outside the 20 x 20 client area. The message is sent straight to the
            // button, as mouse capture would deliver it.
            SendMouse(button, WM_MOUSEMOVE, MK_LBUTTON, 50, 50);
            EXPECT_FALSE(button.IsDown());
            SendMouse(button, WM_LBUTTONUP, 0, 50, 50);
        });
        EXPECT_FALSE(button.GetCheck());
        EXPECT_FALSE(button.IsDown());
        EXPECT_TRUE(m_parent.m_commands.empty());
        EXPECT_EQ(nullptr, CWnd::GetCapture());
    }
}

// Either type posts one click for a press and release inside; only the state left behind differs.
// Type 0 ends up and unchecked, type 3 stays down and checked.
TEST_F(ChkBit, APushButtonClicksAndPopsUpAndTypeThreeToggles)
{
    struct CCase { DWORD dwType; BOOL bChecked; };
    for (const CCase& c : {CCase{0, FALSE}, CCase{kToggleType, TRUE}}) {
        SCOPED_TRACE(c.dwType);
        CChkBit& button = Make(c.dwType);
        m_parent.Act([&] {
            SendMouse(button, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
            SendMouse(button, WM_LBUTTONUP, 0, 5, 5);
        });
        EXPECT_EQ(c.bChecked, button.GetCheck());
        EXPECT_EQ(c.bChecked, button.IsDown());
        EXPECT_EQ((std::vector<CRecordedCommand>{{kButtonId, kCtrlNotifyClicked, true}}), m_parent.m_commands);
    }
}

TEST_F(ChkBit, AnAutoRepeatButtonClicksAtOnceThenAfterHalfASecondThenEveryFiftyMs)
{
    CTestClock clock;
    CChkBit& button = Make(0);
    button.SetAutoRepeat(TRUE);
    m_parent.Act([&] { SendMouse(button, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5); });
    EXPECT_EQ(1u, m_parent.m_commands.size());
    m_parent.Act([&] { clock.Advance(499); });
    EXPECT_EQ(1u, m_parent.m_commands.size());
    // The total is now 1200 ms, which holds (1200 - 500) / 50 + 1 = 15 repeats; the click of the
    // press itself makes 16. The release below must not add a 17th.
    m_parent.Act([&] { clock.Advance(701); });   // 500, 550 ... 1200
    EXPECT_EQ(16u, m_parent.m_commands.size());
    m_parent.Act([&] { SendMouse(button, WM_LBUTTONUP, 0, 5, 5); });
    m_parent.Act([&] { clock.Advance(500); });
    EXPECT_EQ(16u, m_parent.m_commands.size());
    EXPECT_FALSE(button.IsDown());

    m_parent.Clear();
    // Released after 100 ms, the press gives only its immediate click: the repeat still waiting
    // for 500 ms has to be cancelled too.
    m_parent.Act([&] { SendMouse(button, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5); });
    m_parent.Act([&] { clock.Advance(100); });
    m_parent.Act([&] { SendMouse(button, WM_LBUTTONUP, 0, 5, 5); });
    m_parent.Act([&] { clock.Advance(1000); });
    EXPECT_EQ((std::vector<CRecordedCommand>{{kButtonId, kCtrlNotifyClicked, true}}), m_parent.m_commands);
}

TEST_F(ChkBit, ADoubleClickPostsAClickThenCodeFiveAndLeavesTheButtonChecked)
{
    CChkBit& button = Make(0, TRUE);
    // A normal click comes first, as in Windows, where the second press then arrives as
    // WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN. Its command is cleared so that only the double
    // click is compared.
    m_parent.Act([&] {
        SendMouse(button, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
        SendMouse(button, WM_LBUTTONUP, 0, 5, 5);
    });
    m_parent.Clear();
    m_parent.Act([&] {
        SendMouse(button, WM_LBUTTONDBLCLK, MK_LBUTTON, 5, 5);
        SendMouse(button, WM_LBUTTONUP, 0, 5, 5);
    });
    EXPECT_EQ((std::vector<WORD>{kCtrlNotifyClicked, kCtrlNotifyDoubleClicked}), m_parent.Codes());
    EXPECT_TRUE(button.GetCheck());
    EXPECT_TRUE(button.IsDown());
    // The double-clicked face is the shadow colour.
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), Pixel(1, 1));
}

TEST_F(ChkBit, TheButtonMessagesSetAndReadTheCheck)
{
    CChkBit& button = Make(0);
    struct CStep { UINT nMessage; WPARAM wParam; BOOL bExpected; };
    // The rows run in order on one button, each starting from the state the last one left. That is
    // how state 2 shows that it changes nothing: it reads TRUE after the 1 and FALSE after the 0.
    const CStep kSteps[] = {
        {BM_SETSTATE, 1, TRUE},  {BM_SETSTATE, 2, TRUE}, {BM_SETSTATE, 0, FALSE},
        {BM_SETSTATE, 2, FALSE}, {BM_SETCHECK, 1, TRUE}, {BM_SETSTATE, 6, TRUE},
    };
    for (const CStep& step : kSteps) {
        button.SendMessage(step.nMessage, step.wParam);
        EXPECT_EQ(step.bExpected, static_cast<BOOL>(button.SendMessage(BM_GETCHECK)));
        EXPECT_EQ(step.bExpected, static_cast<BOOL>(button.SendMessage(BM_GETSTATE)));
    }
    EXPECT_EQ(DLGC_BUTTON | DLGC_RADIOBUTTON, button.SendMessage(WM_GETDLGCODE));
}

TEST_F(ChkBit, ARightClickPostsCodeEightToTheParent)
{
    CChkBit& button = Make(0);
    m_parent.Act([&] {
        SendMouse(button, WM_RBUTTONDOWN, MK_RBUTTON, 5, 5);
        SendMouse(button, WM_RBUTTONUP, 0, 5, 5);
    });
    EXPECT_EQ((std::vector<WORD>{kCtrlNotifyRightButtonUp}), m_parent.Codes());
}

TEST_F(ChkBit, TheFramesUpdateHandlerSetsTheCheckThroughCommandUI)
{
    class CCheckingFrame : public CFrameWnd
    {
    public:
        BOOL m_bCheck = TRUE;
        CCheckingFrame()
        {
            // The handler reads m_bCheck each time it runs, so a new value takes effect at the
            // next update message without registering again.
            AddUpdateCommandUI(kButtonId, [this](CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bCheck); });
        }
    };
    auto* pFrame = new CCheckingFrame;   // a frame deletes itself when destroyed
    ASSERT_TRUE(pFrame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 30, 340, 230), nullptr, 0));
    CChkBit button(1, FALSE);
    ASSERT_TRUE(button.Create("Rec", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 30), pFrame, kButtonId, 0));
    button.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(button.GetCheck());
    pFrame->m_bCheck = FALSE;
    button.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(button.GetCheck());
    // With updates off, the handler's TRUE no longer arrives and the button keeps the FALSE of the
    // pass before.
    button.SetCmdUIUpdate(FALSE);
    pFrame->m_bCheck = TRUE;
    button.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(button.GetCheck());
    // The child window goes first, while its frame still exists. After its own DestroyWindow the
    // frame has deleted itself and pFrame must not be used.
    button.DestroyWindow();
    pFrame->DestroyWindow();
    PumpUiEvents();
}

TEST_F(ChkBit, ACaptionButtonDrawsItsTextInTheButtonTextColour)
{
    CChkBit button(1, FALSE);
    ASSERT_TRUE(button.Create("WWWW", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 40, 70, 60), &m_parent, kButtonId, 0));
    button.UpdateWindow();
    CClientDC dc(&button);
    int nText = 0;
    // Four columns on the left and right are skipped to keep the side edges out of the count. The
    // low threshold avoids depending on exact glyph shapes.
    for (int y = 0; y < 20; ++y)
        for (int x = 4; x < 56; ++x)
            nText += dc.GetPixel(x, y) == GetSysColor(COLOR_BTNTEXT) ? 1 : 0;
    EXPECT_GT(nText, 10);
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), dc.GetPixel(0, 0));   // the raised edge
}

// The tool bars' update handlers enable their buttons on every idle pass: only a change of the
// enabled state is drawn.
TEST_F(ChkBit, AnUnchangedEnabledStateIsNotDrawnAgain)
{
    class CCountingButton : public CChkBit
    {
    public:
        CCountingButton() : CChkBit(1, FALSE) {}
        void OnPaint() override
        {
            ++nPaints;
            CChkBit::OnPaint();
        }
        int nPaints = 0;
    };
    CCountingButton button;
    ASSERT_TRUE(button.Create("Rec", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 30), &m_parent, kButtonId, 0));
    button.UpdateWindow();
    PumpUiEvents();
    // The baseline is taken once the first paint is done and the queue is pumped, so a later rise
    // comes from Enable.
    const int nPaints = button.nPaints;
    CChkBitCmdUI state(&button);
    state.Enable(TRUE);
    PumpUiEvents();
    EXPECT_EQ(nPaints, button.nPaints);
    state.Enable(FALSE);
    PumpUiEvents();
    EXPECT_GT(button.nPaints, nPaints);
    button.DestroyWindow();
}
