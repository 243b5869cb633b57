// The main window's tool-bar buttons show their tips on a real X server: with the pointer resting
// on a button of a fresh configuration's bars, a tip window shows beside it, for the markers bar's
// buttons as for the transport bar's.
#include <gtest/gtest.h>

#include "app/tests/ProgramDesktop.h"

namespace {

// Where a fresh configuration puts buttons in the main window's inside.
struct CButtonRow
{
    const char* pszName;
    QPoint pt;
};
const CButtonRow kButtons[] = {
    {"play", {66, 60}},
    {"previous marker", {334, 59}},
    {"next marker", {357, 59}},
    {"insert marker", {378, 59}},
};

// How far from the pointer a tip may show: below it, as wide as a short text.
constexpr int kTipReach = 60;

} // namespace

TEST(DesktopToolTips, TheButtonsOfTheTransportAndMarkersBarsShowTheirTips)
{
    CDesktopProgram program;
    const QString song = QuietStartWithOneNote(program.Folder(), QStringLiteral("OneNote.mid"));
    ASSERT_FALSE(song.isEmpty());
    ASSERT_TRUE(program.Start({song})) << program.Process().readAllStandardError().constData();
    const QString main = program.MainWindow();
    program.Activate(main);
    const QPoint inside = InsideRectOf(main).topLeft();
    program.PointerToTitle(main);
    const QStringList shown = program.Popups();
    for (const CButtonRow& button : kButtons) {
        SCOPED_TRACE(button.pszName);
        // From the title bar, where no tip shows, so each tip is a new one.
        program.PointerToTitle(main);
        ASSERT_TRUE(WaitOnDesktop([&] { return program.NewPopups(shown).isEmpty(); })) << "no tip is left from before";
        program.MovePointer(main, button.pt);
        program.MovePointer(main, button.pt + QPoint(1, 0));
        QString tip;
        ASSERT_TRUE(WaitOnDesktop([&] {
            const QStringList popups = program.NewPopups(shown);
            tip = popups.isEmpty() ? QString() : popups.front();
            return !tip.isEmpty();
        })) << "a tip shows";
        const QRect rcTip = InsideRectOf(tip);
        const QPoint pointer = inside + button.pt;
        EXPECT_GE(rcTip.top(), pointer.y());
        EXPECT_LE(rcTip.top(), pointer.y() + kTipReach);
        EXPECT_LE(rcTip.left(), pointer.x() + kTipReach);
        EXPECT_GE(rcTip.right(), pointer.x() - kTipReach);
    }
}
