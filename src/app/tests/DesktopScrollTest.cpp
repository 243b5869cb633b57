// Scrolling a long song on a real desktop: the track view follows its dragged scroll thumb at
// once and stays where the thumb is let go; paging on through the trough stops at the song's
// end and the view's margin; the clips pane moves with the ruler, whether scrolled by the bar,
// following the now time or zoomed, so a click in either lands at the same time; the event
// list's thumb shows before its first scroll. What the view shows is read from the screen.
#include <gtest/gtest.h>

#include <functional>

#include "app/tests/DesktopScrolling.h"
#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"

namespace {

// One track with a short note at the start of each of 200 bars of 4/4: a middle C, or with
// bRising a pitch that climbs five semitones a bar through five octaves.
QByteArray MakeLongSong(bool bRising = false)
{
    constexpr int kTicksPerBar = 4 * 480;
    constexpr int kNoteTicks = 120;
    CSmfEvents events;
    for (int nBar = 0; nBar < 200; ++nBar) {
        const int nKey = bRising ? 36 + nBar * 5 % 60 : 0x3C;
        events.emplace_back(nBar * kTicksPerBar, ShortMessage(0x90, nKey, 0x64));
        events.emplace_back(nBar * kTicksPerBar + kNoteTicks, ShortMessage(0x80, nKey, 0x00));
    }
    return SmfBytes(0, 480, {events});
}

// Where a fresh configuration's track view puts things once its window is maximised, inside
// the main window: the thumb of the bar under the clips, the trough right of it, and the
// ruler's strip of bar numbers on the screen.
const QPoint kThumb(277, 969);
const QPoint kTroughEnd(1150, 969);
const QRect kRulerOnScreen(250, 178, 900, 14);
const QPoint kRightArrow(1179, 969);
// The transport bar's button that sends the now time to the song's end, and the track view's
// zoom-out button right of its time bar, in the main window.
const QPoint kGoToEnd(157, 59);
const QPoint kZoomOut(1228, 969);
// The ruler's bar numbers and the empty part of the clips pane below the song's one track, in
// the main window.
const int kRulerY = 164;
const int kClipsPaneY = 700;

// The piano roll, opened from the View menu over a maximised track view, maximised too: its
// keyboard and the ruler's bar numbers on the screen, and in the main window a place on its
// pitch bar below the thumb of a song just opened, that bar's up arrow, its time bar and the
// ruler's bar numbers.
const QRect kKeyboardOnScreen(0, 230, 90, 700);
const QRect kPianoRollRulerOnScreen(100, 206, 1150, 12);
const QRect kNotesOnScreen(100, 230, 1150, 700);
const QPoint kPitchThumb(1262, 524);
const QPoint kPitchUpArrow(1262, 211);
const int kTimeBarY = 969;
const int kPianoRollRulerY = 191;

// The program started on the long song with its track view maximised; false when it did not
// start.
bool StartOnLongSong(CDesktopProgram& program, bool bRising = false)
{
    program.SkipStartupDialogs();
    const QString song = program.Folder() + QStringLiteral("/Long.mid");
    if (!WriteFile(song, MakeLongSong(bRising)) || !program.Start({song}))
        return false;
    program.Activate(program.MainWindow());
    program.Click(program.MainWindow(), kTrackViewMaximiseBox);
    return true;
}

} // namespace

TEST(DesktopScroll, TheTrackViewFollowsItsThumbAndPagesNoFurtherThanTheSong)
{
    CDesktopProgram program;
    ASSERT_TRUE(StartOnLongSong(program)) << program.Process().readAllStandardError().constData();
    const QString main = program.MainWindow();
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

TEST(DesktopScroll, TheClipsPaneMovesWithTheRulerSoAClickLandsWhereTheRulerSays)
{
    CDesktopProgram program;
    ASSERT_TRUE(StartOnLongSong(program)) << program.Process().readAllStandardError().constData();
    const QString main = program.MainWindow();
    const struct
    {
        const char* pszName;
        std::function<void()> scroll;
    } kScrolls[] = {
        {"the thumb dragged", [&] { program.Drag(main, kThumb, {QPoint(500, 969), QPoint(700, 969)}, [] {}); }},
        {"the trough clicked", [&] { program.Click(main, kTroughEnd); }},
        {"the arrow clicked", [&] {
             for (int i = 0; i < 6; ++i)
                 program.Click(main, kRightArrow);
         }},
        // The ruler follows a now time it does not show, and the clips under it with it.
        {"the now time sent to the end", [&] { program.Click(main, kGoToEnd); }},
        // Zoomed out about a now time on the screen, the view starts elsewhere.
        {"zoomed out", [&] {
             program.Click(main, QPoint(700, kRulerY));
             program.Click(main, kZoomOut);
         }},
    };
    for (const auto& c : kScrolls) {
        SCOPED_TRACE(c.pszName);
        c.scroll();
        // The same x on the ruler and in the clips pane is the same time (both snap alike).
        ExpectContentFollowsTheRuler(program, main, kRulerY, kClipsPaneY, {400, 900});
    }
}

TEST(DesktopScroll, ThePianoRollFollowsItsPitchAndTimeBars)
{
    CDesktopProgram program;
    ASSERT_TRUE(StartOnLongSong(program, true)) << program.Process().readAllStandardError().constData();
    const QString main = program.MainWindow();
    program.Click(main, kViewMenu);
    program.Click(main, kPianoRollItem);
    ASSERT_EQ(1, program.Windows().size()) << "the piano roll opens inside the main window";

    // Opened from the menu, the note pane has the keys.
    QByteArray keyboard = GrabScreen(kKeyboardOnScreen);
    ASSERT_FALSE(keyboard.isEmpty());
    program.Keys({QStringLiteral("Prior")});
    EXPECT_NE(keyboard, GrabScreen(kKeyboardOnScreen)) << "Page Up";
    // The pitch bar pressed and dragged down, its up arrow and the wheel.
    keyboard = GrabScreen(kKeyboardOnScreen);
    program.Drag(main, kPitchThumb, {QPoint(kPitchThumb.x(), 600), QPoint(kPitchThumb.x(), 680)}, [] {});
    EXPECT_NE(keyboard, GrabScreen(kKeyboardOnScreen)) << "the pitch bar";
    keyboard = GrabScreen(kKeyboardOnScreen);
    for (int i = 0; i < 3; ++i)
        program.Click(main, kPitchUpArrow);
    EXPECT_NE(keyboard, GrabScreen(kKeyboardOnScreen)) << "the up arrow";
    keyboard = GrabScreen(kKeyboardOnScreen);
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), main, QStringLiteral("600"),
                                         QStringLiteral("480"), QStringLiteral("click"), QStringLiteral("--repeat"),
                                         QStringLiteral("3"), QStringLiteral("4")});
    QThread::msleep(300);
    EXPECT_NE(keyboard, GrabScreen(kKeyboardOnScreen)) << "the wheel";

    // The time thumb dragged to the middle and on to the far end: the ruler follows it all the
    // way and stays where it was let go.
    const QByteArray atStart = GrabScreen(kPianoRollRulerOnScreen);
    const QByteArray notesAtStart = GrabScreen(kNotesOnScreen);
    QByteArray inTheMiddle;
    program.Drag(main, QPoint(125, kTimeBarY), {QPoint(300, kTimeBarY), QPoint(600, kTimeBarY)},
                 [&] { inTheMiddle = GrabScreen(kPianoRollRulerOnScreen); });
    EXPECT_NE(atStart, inTheMiddle);
    EXPECT_EQ(inTheMiddle, GrabScreen(kPianoRollRulerOnScreen));
    QByteArray atTheEnd;
    program.Drag(main, QPoint(600, kTimeBarY), {QPoint(900, kTimeBarY), QPoint(1190, kTimeBarY)},
                 [&] { atTheEnd = GrabScreen(kPianoRollRulerOnScreen); });
    EXPECT_NE(inTheMiddle, atTheEnd) << "the thumb still follows the pointer";
    EXPECT_EQ(atTheEnd, GrabScreen(kPianoRollRulerOnScreen));
    EXPECT_NE(notesAtStart, GrabScreen(kNotesOnScreen)) << "the notes move with the ruler";
    // At the far end the ruler shows the song's last bars: a click on it lands there.
    program.Click(main, QPoint(600, kPianoRollRulerY));
    EXPECT_GT(program.Script(QStringLiteral("Now")).trimmed().toInt(), 150 * 4 * 960);
}

// The event list of a long song, opened over the maximised track view, shows its vertical thumb
// at once: the bar looks the same before any scroll as after a page down and back up.
TEST(DesktopScroll, TheEventListShowsItsThumbBeforeTheFirstScroll)
{
    CDesktopProgram program;
    ASSERT_TRUE(StartOnLongSong(program)) << program.Process().readAllStandardError().constData();
    const QString main = program.MainWindow();
    const QRect inside = InsideRectOf(main);
    QRect view;
    ASSERT_TRUE(WaitOnDesktop([&] { return !(view = MaximisedProjectInside(inside)).isEmpty(); }));
    const QByteArray trackView = SettledScreen(view);
    program.Keys({QStringLiteral("alt+d"), QStringLiteral("Return")});
    program.PointerToTitle(main);
    ASSERT_TRUE(trackView != WaitForScreenChange(view, trackView)) << "the event list shows";
    // The bar along the view's right edge, its arrows left out.
    const QRect bar(view.right() - 14, view.top() + 40, 14, view.height() - 80);
    const QByteArray opened = SettledScreen(bar);
    program.Keys({QStringLiteral("Next")});
    const QByteArray paged = WaitForScreenChange(bar, opened);
    EXPECT_TRUE(paged != opened) << "the thumb moves down a page";
    program.Keys({QStringLiteral("Prior")});
    EXPECT_TRUE(WaitForScreen(bar, opened)) << "and back to where it was shown";
}
