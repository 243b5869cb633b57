// The quantize dialog's audition (Проба) on a real desktop: the trial shows as any play does, its
// now time moving in the tool bar's time display and on the time ruler and the Play button
// pressed, and after Стоп the song's now time is back, its selected clip looks as it did before
// the trial and the Play button is up.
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

// The song open in the program, its track view maximised, its clip selected and the now time
// at kNowBefore.
class DesktopAudition : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString song = m_program.Folder() + QStringLiteral("/Late.wrk");
        const QString midi = m_program.Folder() + QStringLiteral("/Late.mid");
        ASSERT_TRUE(WriteFile(midi, MakeLateNotesSong()));
        ASSERT_TRUE(SaveAsWorkFile(midi, song));
        m_program.SkipStartupDialogs();
        ASSERT_TRUE(m_program.Start({song})) << m_program.Process().readAllStandardError().constData();
        m_main = m_program.MainWindow();
        m_program.Activate(m_main);
        m_inside = InsideRectOf(m_main);
        m_program.Click(m_main, kTrackViewMaximiseBox);
        m_program.Click(m_main, kClip);
        ASSERT_EQ(QByteArray::number(kNowBefore) + ' ', m_program.Script(QStringLiteral("(= Now %1)").arg(kNowBefore)));
        m_program.PointerToTitle(m_main);
    }

    // Правка (on the key of П) > Квантование..., the fifth of its items that can be chosen; the
    // dialog, empty when none came.
    QString OpenQuantizeDialog()
    {
        const QStringList windows = m_program.Windows();
        m_program.Keys({QStringLiteral("alt+g")});
        QThread::msleep(400);
        m_program.Keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                        QStringLiteral("Down"), QStringLiteral("Return")});
        const QString dialog = m_program.WaitForNewWindow(windows);
        if (!dialog.isEmpty())
            m_program.PointerToTitle(dialog);
        return dialog;
    }

    // A rectangle of the main window's inside on the screen.
    QRect OnScreen(const QRect& rect) const { return rect.translated(m_inside.topLeft()); }

    CDesktopProgram m_program;
    QString m_main;
    QRect m_inside;
};

} // namespace

TEST_F(DesktopAudition, TheNowTimeMovesDuringTheTrialAndComesBackWithTheSelectionAfterStop)
{
    const QRect timeDisplay = OnScreen(kTimeDisplay);
    const QByteArray timeBefore = SettledScreen(timeDisplay);
    const QString dialog = OpenQuantizeDialog();
    ASSERT_FALSE(dialog.isEmpty()) << "the quantize dialog opens";
    const QRect clipRow = OnScreen(kClipRow);
    const QRect ruler = OnScreen(kRuler);
    const QByteArray clipBefore = SettledScreen(clipRow);
    const QByteArray rulerBefore = SettledScreen(ruler);

    m_program.Click(dialog, kAuditionButton);
    const QByteArray timePlaying = WaitForScreenChange(timeDisplay, timeBefore);
    EXPECT_TRUE(timePlaying != timeBefore) << "the time display follows the trial";
    EXPECT_TRUE(timePlaying != WaitForScreenChange(timeDisplay, timePlaying)) << "and keeps moving";
    EXPECT_TRUE(rulerBefore != WaitForScreenChange(ruler, rulerBefore)) << "so does the now marker";

    // Behind the dialog, which stays open for OK.
    m_program.Click(dialog, kAuditionButton);
    EXPECT_TRUE(WaitForScreen(ruler, rulerBefore)) << "Стоп gives back the now time";
    EXPECT_TRUE(WaitForScreen(clipRow, clipBefore)) << "the now line and the selected clip look as before";

    m_program.Keys({QStringLiteral("Escape")});
    EXPECT_TRUE(m_program.WaitForWindowGone(dialog));
    // Asked once the dialog is gone: scripts from other programs wait while a modal window is up.
    EXPECT_EQ(QByteArray::number(kNowBefore) + ' ', m_program.Script(QStringLiteral("Now")));
    EXPECT_TRUE(WaitForScreen(timeDisplay, timeBefore)) << "the time display shows it too";
}

TEST_F(DesktopAudition, ThePlayButtonIsPressedDuringTheTrialAndUpAfterStop)
{
    const QString dialog = OpenQuantizeDialog();
    ASSERT_FALSE(dialog.isEmpty()) << "the quantize dialog opens";
    const QRect playButton = OnScreen(kPlayButton);
    const QByteArray playBefore = SettledScreen(playButton);

    m_program.Click(dialog, kAuditionButton);
    const QByteArray playPressed = WaitForScreenChange(playButton, playBefore);
    EXPECT_TRUE(playPressed != playBefore) << "Play shows the trial playing";
    m_program.Click(dialog, kAuditionButton);
    EXPECT_TRUE(WaitForScreen(playButton, playBefore)) << "and is up again after Стоп, the dialog still open";
}
