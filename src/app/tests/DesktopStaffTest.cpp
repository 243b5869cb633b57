// The staff view on a real desktop: a note drawn with the Draw tool shows at once, in the
// window that stays active, and the view has the keys, so Undo takes it away. Read from the
// screen.
#include <gtest/gtest.h>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"

namespace {

// One track: four bars of quarter-note middle Cs, then four empty bars.
QByteArray MakeHalfEmptySong()
{
    CSmfEvents events;
    for (int nBeat = 0; nBeat < 16; ++nBeat) {
        events.emplace_back(nBeat * 480, ShortMessage(0x90, 0x3C, 0x5A));
        events.emplace_back(nBeat * 480 + 479, ShortMessage(0x80, 0x3C, 0x00));
    }
    events.emplace_back(32 * 480, QByteArray("\xFF\x01\x01x", 4));
    return SmfBytes(0, 480, {events});
}

// The middle line of the treble staff in bar 5 of the maximised staff view, in the main
// window; the staff on the screen.
const QPoint kBarFive(491, 283);
const QRect kStaffOnScreen(0, 240, 1280, 120);

} // namespace

TEST(DesktopStaff, ANoteDrawnShowsAtOnceAndUndoTakesItAway)
{
    CDesktopProgram program;
    program.SkipStartupDialogs();
    const QString song = program.Folder() + QStringLiteral("/HalfEmpty.mid");
    ASSERT_TRUE(WriteFile(song, MakeHalfEmptySong()));
    ASSERT_TRUE(program.Start({song})) << program.Process().readAllStandardError().constData();
    const QString main = program.MainWindow();
    program.Activate(main);
    program.Click(main, kTrackViewMaximiseBox);
    program.Click(main, kViewMenu);
    program.Click(main, kStaffItem);
    const QByteArray before = GrabScreen(kStaffOnScreen);
    ASSERT_FALSE(before.isEmpty());

    // The Draw tool is the view's first tool.
    program.Click(main, kBarFive);
    EXPECT_EQ(main, program.ActiveWindow());
    EXPECT_NE(before, GrabScreen(kStaffOnScreen)) << "the note shows without the window being activated again";
    // The view has the keys: the project's undo takes the one note away.
    program.Keys({QStringLiteral("ctrl+z")});
    EXPECT_EQ(before, GrabScreen(kStaffOnScreen));
}
