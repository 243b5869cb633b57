// Scrolling a long song on a real desktop: the track view follows its dragged scroll thumb at
// once and stays where the thumb is let go; paging on through the trough stops at the song's
// end and the view's margin. What the view shows is read from the screen.
#include <gtest/gtest.h>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"

namespace {

// One track with a short note at the start of each of 200 bars of 4/4.
QByteArray MakeLongSong()
{
    constexpr int kTicksPerBar = 4 * 480;
    constexpr int kNoteTicks = 120;
    CSmfEvents events;
    for (int nBar = 0; nBar < 200; ++nBar) {
        events.emplace_back(nBar * kTicksPerBar, ShortMessage(0x90, 0x3C, 0x64));
        events.emplace_back(nBar * kTicksPerBar + kNoteTicks, ShortMessage(0x80, 0x3C, 0x00));
    }
    return SmfBytes(0, 480, {events});
}

// Where a fresh configuration's track view puts things once its window is maximised, inside
// the main window: the maximise box of the track view, the thumb of the bar under the clips,
// the trough right of it, and the ruler's strip of bar numbers on the screen.
const QPoint kMaximiseBox(367, 139);
const QPoint kThumb(277, 969);
const QPoint kTroughEnd(1150, 969);
const QRect kRulerOnScreen(250, 178, 900, 14);

} // namespace

TEST(DesktopScroll, TheTrackViewFollowsItsThumbAndPagesNoFurtherThanTheSong)
{
    CDesktopProgram program;
    program.SkipStartupDialogs();
    const QString song = program.Folder() + QStringLiteral("/Long.mid");
    ASSERT_TRUE(WriteFile(song, MakeLongSong()));
    ASSERT_TRUE(program.Start({song})) << program.Process().readAllStandardError().constData();
    const QString main = program.MainWindow();
    program.Activate(main);
    program.Click(main, kMaximiseBox);
    const QByteArray atStart = GrabScreen(kRulerOnScreen);
    ASSERT_FALSE(atStart.isEmpty());

    QByteArray whileDragged;
    program.Drag(main, kThumb, {QPoint(400, 969), QPoint(550, 969), QPoint(700, 969)},
                 [&] { whileDragged = GrabScreen(kRulerOnScreen); });
    EXPECT_NE(atStart, whileDragged) << "the view scrolls while the thumb moves";
    EXPECT_EQ(whileDragged, GrabScreen(kRulerOnScreen)) << "and stays where the thumb was let go";

    // Page after page to the end; one more page changes nothing.
    for (int i = 0; i < 12; ++i)
        program.Click(main, kTroughEnd);
    const QByteArray atEnd = GrabScreen(kRulerOnScreen);
    program.Click(main, kTroughEnd);
    EXPECT_EQ(atEnd, GrabScreen(kRulerOnScreen)) << "no page past the song's end and its margin";
}
