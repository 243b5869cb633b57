// The quantize dialog's audition (Проба) on a real desktop: the trial shows as any play does, its
// now time moving in the tool bar's time display and on the time ruler, and after Стоп the song's
// now time is back and its selected clip looks as it did before the trial.
#include <gtest/gtest.h>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"

namespace {

// One track of eight bars at 120 beats a minute, a note a little after every beat, so that
// quantizing moves every note.
QByteArray MakeLateNotesSong()
{
    std::vector<CSmfEvents> tracks(1);
    CSmfEvents& events = tracks[0];
    events.emplace_back(0, TempoMeta(120));
    for (int nBeat = 0; nBeat < 32; ++nBeat) {
        const int nPitch = 60 + nBeat % 4 * 3;
        events.emplace_back(nBeat * 480 + 40, ShortMessage(0x90, nPitch, 90));
        events.emplace_back(nBeat * 480 + 240, ShortMessage(0x80, nPitch, 0));
    }
    return SmfBytes(1, 480, std::move(tracks));
}

// Where a fresh configuration puts things, in the main window's inside: the track's clip in the
// maximised track view, the time ruler above it, the main tool bar's now time display; and the
// quantize dialog's audition button in its inside.
const QPoint kClip(268, 188);
const QRect kClipRow(240, 180, 400, 18);
const QRect kRuler(250, 160, 400, 14);
const QRect kTimeDisplay(222, 26, 96, 14);
const QPoint kAuditionButton(405, 76);
// The now time before the trial, at bar 2 of the program's 960 ticks a quarter, after the
// trial's start at the clip's.
constexpr int kNowBefore = 4 * 960;

} // namespace

TEST(DesktopAudition, TheNowTimeMovesDuringTheTrialAndComesBackWithTheSelectionAfterStop)
{
    CDesktopProgram program;
    const QString song = program.Folder() + QStringLiteral("/Late.wrk");
    const QString midi = program.Folder() + QStringLiteral("/Late.mid");
    ASSERT_TRUE(WriteFile(midi, MakeLateNotesSong()));
    ASSERT_TRUE(SaveAsWorkFile(midi, song));
    program.SkipStartupDialogs();
    ASSERT_TRUE(program.Start({song})) << program.Process().readAllStandardError().constData();
    const QString main = program.MainWindow();
    program.Activate(main);
    const QRect inside = InsideRectOf(main);
    program.Click(main, kTrackViewMaximiseBox);
    program.Click(main, kClip);
    ASSERT_EQ(QByteArray::number(kNowBefore) + ' ', program.Script(QStringLiteral("(= Now %1)").arg(kNowBefore)));
    program.PointerToTitle(main);
    const QRect timeDisplay = kTimeDisplay.translated(inside.topLeft());
    const QByteArray timeBefore = SettledScreen(timeDisplay);

    // Правка (on the key of П) > Квантование..., the fifth of its items that can be chosen.
    const QStringList windows = program.Windows();
    program.Keys({QStringLiteral("alt+g")});
    QThread::msleep(400);
    program.Keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                  QStringLiteral("Down"), QStringLiteral("Return")});
    const QString dialog = program.WaitForNewWindow(windows);
    ASSERT_FALSE(dialog.isEmpty()) << "the quantize dialog opens";
    program.PointerToTitle(dialog);
    const QRect clipRow = kClipRow.translated(inside.topLeft());
    const QRect ruler = kRuler.translated(inside.topLeft());
    const QByteArray clipBefore = SettledScreen(clipRow);
    const QByteArray rulerBefore = SettledScreen(ruler);

    program.Click(dialog, kAuditionButton);
    const QByteArray timePlaying = WaitForScreenChange(timeDisplay, timeBefore);
    EXPECT_TRUE(timePlaying != timeBefore) << "the time display follows the trial";
    EXPECT_TRUE(timePlaying != WaitForScreenChange(timeDisplay, timePlaying)) << "and keeps moving";
    EXPECT_TRUE(rulerBefore != WaitForScreenChange(ruler, rulerBefore)) << "so does the now marker";

    // Behind the dialog, which stays open for OK.
    program.Click(dialog, kAuditionButton);
    EXPECT_TRUE(WaitForScreen(ruler, rulerBefore)) << "Стоп gives back the now time";
    EXPECT_TRUE(WaitForScreen(clipRow, clipBefore)) << "the now line and the selected clip look as before";
    EXPECT_EQ(QByteArray::number(kNowBefore) + ' ', program.Script(QStringLiteral("Now")));

    program.Keys({QStringLiteral("Escape")});
    EXPECT_TRUE(program.WaitForWindowGone(dialog));
    EXPECT_TRUE(WaitForScreen(timeDisplay, timeBefore)) << "the time display shows it too";
}
