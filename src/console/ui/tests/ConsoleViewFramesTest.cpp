// The console's frames: the console tool bar in both, the meter options popups of its three
// meter buttons, and the way from an MDI child to a floating frame and back.
#include "console/ui/ConsoleViewFrames.h"

#include <gtest/gtest.h>

#include "console/ui/ZentConsoleView.h"
#include "console/ui/tests/ConsoleProjectFixture.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/tests/MenuSteps.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/resources.h"
#include "uikit/ui/MeterMenu.h"

namespace {

class ConsoleViewFrames : public CConsoleProjectTest
{
protected:
    // The arrow of meter button nButton pressed, item nChoice chosen from what opens.
    static void PressArrow(CFrameWnd* pFrame, UINT nButton, UINT nChoice)
    {
        auto* pConsoleFrame = dynamic_cast<CConsoleViewFrame*>(pFrame);
        ASSERT_NE(nullptr, pConsoleFrame);
        NMTOOLBAR notify{};
        notify.hdr.hwndFrom = pConsoleFrame->GetConsoleToolBar().GetSafeHwnd();
        notify.hdr.code = TBN_DROPDOWN;
        notify.iItem = static_cast<int>(nButton);
        ChooseWhenShown(nChoice);
        pFrame->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    }
};

}   // namespace

TEST_F(ConsoleViewFrames, TheToolBarsMeterButtonsSetTheirGroupOnly)
{
    MakeSong(2);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CFrameWnd* pFrame = pView->GetParentFrame();
    ASSERT_NE(nullptr, dynamic_cast<CConsoleViewMDIFrame*>(pFrame));
    const CMeterSettings play = pView->GetPlayMeters();
    const CMeterSettings record = pView->GetRecordMeters();

    PressArrow(pFrame, ID_CONSOLE_PLAYBACK_METERS, ID_METER_OPTION_RANGE_12 + 2);
    EXPECT_EQ(42, pView->GetPlayMeters().nRange) << "-42 dB";
    EXPECT_EQ(play.nFlags, pView->GetPlayMeters().nFlags);
    EXPECT_EQ(play.nStyle, pView->GetPlayMeters().nStyle);
    EXPECT_EQ(record.nRange, pView->GetRecordMeters().nRange);

    PressArrow(pFrame, ID_CONSOLE_RECORD_METERS, ID_METER_TAP_POST_MIXER);
    EXPECT_EQ(record.nTap, pView->GetRecordMeters().nTap) << "the record popup has no taps";
    PressArrow(pFrame, ID_CONSOLE_MAIN_BUS_METERS, ID_METER_TAP_PRE_FADER_POST_FX);
    EXPECT_EQ(5, pView->GetMainMeters().nTap);
}

// The console floats and docks back, a console tool bar in each frame. (What the console keeps
// across the move is its saved data, which carries its placement only so far.)
TEST_F(ConsoleViewFrames, TheConsoleFloatsAndDocksBackWithItsToolBar)
{
    MakeSong(2);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    const CSize toolBar = pView->GetToolBarSize();
    EXPECT_GT(toolBar.cx, 0);
    EXPECT_GT(toolBar.cy, 0);

    auto* pMdi = dynamic_cast<CConsoleViewMDIFrame*>(pView->GetParentFrame());
    ASSERT_NE(nullptr, pMdi);
    pMdi->MakeFloating(CRect(100, 100, 500, 400));
    PumpUiEvents();
    CZentConsoleView* pFloating = CZentConsoleView::FindViewOfDocument(m_pDoc);
    ASSERT_NE(nullptr, pFloating);
    auto* pFloatingFrame = dynamic_cast<CConsoleViewFloatingFrame*>(pFloating->GetParentFrame());
    ASSERT_NE(nullptr, pFloatingFrame);
    EXPECT_EQ(toolBar, pFloating->GetToolBarSize());

    pFloatingFrame->DockInto(kMDIHostId);
    PumpUiEvents();
    CZentConsoleView* pDocked = CZentConsoleView::FindViewOfDocument(m_pDoc);
    ASSERT_NE(nullptr, pDocked);
    EXPECT_NE(nullptr, dynamic_cast<CConsoleViewMDIFrame*>(pDocked->GetParentFrame()));
}
