// The Окно menu's commands on a real desktop, with four views of a project open and one of them
// maximised: each command, chosen as a click on its item sends it, leaves every window in the
// main window's area with room for its tool bar and some of its content. Cascading overlaps
// them a caption apart, tiling shares the area among them, arranging lines up the minimised.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/tests/InProcessProgram.h"
#include "app/tests/DesktopSuiteProgram.h"
#include "app/tests/ProgramDesktop.h"
#include "platform/testing/SourceFolder.h"
#include "shell/ui/resources.h"

namespace {

// The least inside, in pixels, that shows a view's tool bar and some of its content.
constexpr QSize kUsable(200, 100);

struct CWindowCommand
{
    const char* pszName;
    UINT nId;
};
constexpr CWindowCommand kWindowCommands[] = {
    {"Каскадом", ID_WINDOW_CASCADE},
    {"Сверху вниз", ID_WINDOW_TILE_HORZ},
    {"Слева направо", ID_WINDOW_TILE_VERT},
    {"Упорядочить значки", ID_WINDOW_ARRANGE},
};

class DesktopWindowCommands : public CInProcessDesktopTest
{
};

} // namespace

TEST_F(DesktopWindowCommands, EachLeavesEveryWindowUsable)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    // The track view the song opened in, maximised, then the event list, the piano roll and the staff.
    CMDIChildWnd* pTrackView = program.MainFrame()->MDIGetActive();
    ASSERT_NE(nullptr, pTrackView);
    pTrackView->MDIMaximize();
    for (UINT nView : {32801u, 32803u, 32875u})
        ASSERT_NE(nullptr, program.OpenView(nView)) << "view kind " << nView;
    auto* pArea = program.MainFrame()->GetSafeWidget()->findChild<QMdiArea*>();
    ASSERT_NE(nullptr, pArea);

    for (const CWindowCommand& command : kWindowCommands) {
        SCOPED_TRACE(command.pszName);
        program.MainFrame()->SendMessage(WM_COMMAND, command.nId, 0);
        PumpUiEvents();
        const QRect area = pArea->viewport()->rect();
        const QList<QMdiSubWindow*> windows = pArea->subWindowList();
        ASSERT_EQ(4, windows.size());
        for (const QMdiSubWindow* pWindow : windows) {
            SCOPED_TRACE(pWindow->windowTitle().toStdString());
            EXPECT_TRUE(pWindow->isVisible() && !pWindow->isMinimized() && !pWindow->isMaximized());
            EXPECT_TRUE(area.contains(pWindow->geometry()));
            EXPECT_GE(pWindow->widget()->width(), kUsable.width());
            EXPECT_GE(pWindow->widget()->height(), kUsable.height());
        }
    }
    EXPECT_EQ(0, program.Close());
}
