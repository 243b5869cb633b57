// The tool-bar buttons of the program as main() installs it show their tool tips while the
// pointer rests on them: every button of the main window's bars (hidden bars shown first) but the
// file information button, whose command's string has no tip part, and the console's buttons
// whose commands' strings carry a tip; the clock button's tip names the song's clock.
#include <gtest/gtest.h>

#include <QPoint>
#include <QTest>
#include <QWidget>

#include <string>

#include "app/tests/AppViews.h"
#include "app/tests/InProcessProgram.h"
#include "console/ui/ConsoleViewFrames.h"
#include "console/ui/ZentConsoleView.h"
#include "platform/testing/SourceFolder.h"
#include "shell/EditCommandIds.h"
#include "shell/ui/MainFrameBars.h"
#include "shell/ui/ToolBarConsole.h"
#include "shell/ui/resources.h"
#include "uikit/ui/FlatBar.h"

namespace {

// The tip the bar's widget offers with the pointer resting on the button of nID.
std::string TipOfButton(CToolBar& bar, UINT nID)
{
    CRect rc;
    bar.GetItemRect(bar.CommandToIndex(nID), &rc);
    QTest::mouseMove(bar.GetSafeWidget(), QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    PumpUiEvents();
    return bar.GetSafeWidget()->toolTip().toStdString();
}

} // namespace

TEST(ToolBarTipsProgram, EveryButtonOfTheMainWindowsBarsShowsATip)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CMainFrame* pFrame = program.MainFrame();
    for (int nRow = 0; nRow < kToolBarCount; ++nRow) {
        CFlatBar* pBar = pFrame->GetToolBar(nRow);
        ASSERT_NE(nullptr, pBar);
        // A hidden bar shows while its buttons are tried: the test's window is too narrow for
        // every hidden bar beside the ones in its last row.
        const BOOL bHidden = !pBar->IsVisible();
        pFrame->ShowControlBar(pBar, TRUE, FALSE);
        PumpUiEvents();
        ASSERT_NE(nullptr, pBar->GetSafeWidget());
        for (int nIndex = 0; nIndex < pBar->GetCount(); ++nIndex) {
            const UINT nID = pBar->GetItemID(nIndex);
            if (!(pBar->GetButtonStyle(nIndex) & TBBS_SEPARATOR) && nID != ID_VIEW_FILE_INFO) {
                EXPECT_NE("", TipOfButton(*pBar, nID)) << "bar " << nRow << ", command " << nID;
            }
        }
        if (bHidden)
            pFrame->ShowControlBar(pBar, FALSE, FALSE);
    }
    EXPECT_EQ(0, program.Close());
}

TEST(ToolBarTipsProgram, TheConsolesButtonsShowTheirTips)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    program.MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_CONSOLE, 0);
    PumpUiEvents();
    CZentConsoleView* pConsole = FindAppView<CZentConsoleView>();
    ASSERT_NE(nullptr, pConsole);
    auto* pFrame = dynamic_cast<CConsoleViewFrame*>(pConsole->GetParentFrame());
    ASSERT_NE(nullptr, pFrame);
    CToolBarConsole& bar = pFrame->GetConsoleToolBar();
    const struct
    {
        UINT nID;
        const char* pszTip;
    } kTips[] = {
        {ID_CONSOLE_TRACK_BUS_VISIBILITY, "Менеджер Треков (M)"},
        {ID_CONSOLE_PLAYBACK_METERS, "Уровень Воспроизведения [Y]"},
        {ID_CONSOLE_PEAKS_ONLY, "Только Пики [P]"},
    };
    for (const auto& tip : kTips)
        EXPECT_EQ(tip.pszTip, TipOfButton(bar, tip.nID)) << "command " << tip.nID;
    EXPECT_EQ(0, program.Close());
}

// The metronome bar's clock button names the active song's clock source, as its menu calls it.
TEST(ToolBarTipsProgram, TheClockButtonNamesTheSongsClock)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CMainFrame* pFrame = program.MainFrame();
    CFlatBar* pBar = nullptr;
    for (int nRow = 0; nRow < kToolBarCount; ++nRow)
        if (pFrame->GetToolBar(nRow)->CommandToIndex(ID_CLOCK_SOURCE_BUTTON) >= 0)
            pBar = pFrame->GetToolBar(nRow);
    ASSERT_NE(nullptr, pBar);
    pFrame->ShowControlBar(pBar, TRUE, FALSE);
    PumpUiEvents();
    const struct
    {
        UINT nCommand;
        const char* pszTip;
    } kClocks[] = {
        {ID_CLOCK_MIDI, "Синхронизация: MIDI"},
        {ID_CLOCK_SMPTE, "Синхронизация: SMPTE"},
        {ID_CLOCK_AUDIO, "Синхронизация: Аудио"},
        {ID_CLOCK_QARVEX, "Синхронизация: Sync To Qarvex"},
        {ID_CLOCK_INTERNAL, "Синхронизация: Внутренний"},
    };
    for (const auto& clock : kClocks) {
        pFrame->SendMessage(WM_COMMAND, clock.nCommand, 0);
        // From off the bar, so the tip is asked for anew.
        QTest::mouseMove(pBar->GetSafeWidget(), QPoint(1, 1));
        EXPECT_EQ(clock.pszTip, TipOfButton(*pBar, ID_CLOCK_SOURCE_BUTTON));
    }
    EXPECT_EQ(0, program.Close());
}
