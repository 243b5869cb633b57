// The song's clock source chosen from the metronome bar on a real desktop, as a musician does:
// the bar shown from the View menu, its clock button's arrow clicked, "MIDI" chosen from the menu
// it drops (and later "Внутренний"). The saved work file holds each choice; while the song
// plays, the menu's items are all greyed. Read from the screen and from the saved file.
#include <gtest/gtest.h>

#include <QImage>

#include "app/tests/DesktopProjects.h"
#include "app/tests/ProgramSongFiles.h"
#include "model/Seq.h"

namespace {

// Where a fresh configuration puts the metronome bar's clock button, once the View menu has
// shown the bar: its arrow, in the main window's inside.
constexpr QPoint kClockArrow(376, 112);
// The transport bar's Stop button, in the main window's inside.
constexpr QPoint kStopButton(89, 59);

// Pixels of a menu's text and check marks: far darker than the greyed ones.
int DarkPixels(const QImage& image)
{
    int nDark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nDark += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
    return nDark;
}

// The clock source the work file at path holds; -1 when it does not read.
int SavedClock(const QString& path)
{
    int nClock = -1;
    UseSongFile(path, [&](CSeq& seq) { nClock = seq.GetClock(); });
    return nClock;
}

class DesktopClockSource : public testing::Test
{
protected:
    void SetUp() override
    {
        // One note held for forty bars, so the song plays on while the test looks.
        m_song = m_program.Folder() + QStringLiteral("/Held.wrk");
        const QString midi = m_program.Folder() + QStringLiteral("/Held.mid");
        ASSERT_TRUE(WriteFile(midi, NamedNoteTracksSmf({"Voice"}, 40 * 4 * 120)));
        ASSERT_TRUE(SaveAsWorkFile(midi, m_song));
        m_program.SkipStartupDialogs();
        ASSERT_TRUE(m_program.Start({m_song})) << m_program.Process().readAllStandardError().constData();
        m_main = m_program.MainWindow();
        m_program.Activate(m_main);
    }

    // Вид > Панели инструментов > Метроном from the keyboard: the View menu's last item, its
    // tenth.
    void ShowMetronomeBar()
    {
        m_program.Keys({QStringLiteral("alt+d")});
        QThread::msleep(300);
        m_program.Keys({QStringLiteral("Up"), QStringLiteral("Right")});
        QThread::msleep(300);
        for (int i = 0; i < 9; ++i)
            m_program.Keys({QStringLiteral("Down")});
        m_program.Keys({QStringLiteral("Return")});
        QThread::msleep(500);
    }

    // Clicks the clock button's arrow; the menu it drops, empty when none came.
    QString DropClockMenu()
    {
        const QStringList shown = m_program.Popups();
        m_program.Click(m_main, kClockArrow);
        QString menu;
        WaitOnDesktop([&] {
            const QStringList popups = m_program.NewPopups(shown);
            menu = popups.size() == 1 ? popups.front() : QString();
            return !menu.isEmpty();
        });
        return menu;
    }

    CDesktopProgram m_program;
    QString m_song;
    QString m_main;
};

} // namespace

TEST_F(DesktopClockSource, TheClockButtonsMenuSetsTheSongsClockAndIsGreyedWhileItPlays)
{
    ShowMetronomeBar();
    const QString menu = DropClockMenu();
    ASSERT_FALSE(menu.isEmpty()) << "a click on the arrow drops the clock menu";
    const QRect menuRect = InsideRectOf(menu);
    const QImage enabled = GrabImage(menuRect);
    // The second item, "MIDI".
    m_program.Keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(WaitOnDesktop([&] { return !m_program.Popups().contains(menu); })) << "the menu closes";
    ASSERT_TRUE(SaveProject(m_program, m_song));
    EXPECT_EQ(1, SavedClock(m_song)) << "the saved song's clock is MIDI";

    // Back to the internal clock, the first item, so that Play starts at once rather than wait
    // for a MIDI clock to come in.
    ASSERT_FALSE(DropClockMenu().isEmpty());
    m_program.Keys({QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(SaveProject(m_program, m_song));
    EXPECT_EQ(0, SavedClock(m_song));

    // While the song plays every item is greyed: no text as dark as the enabled items' shows.
    m_program.Click(m_main, kPlayButton.center());
    ASSERT_TRUE(WaitOnDesktop([&] { return m_program.Script(QStringLiteral("Now")) != "0 "; })) << "the song plays";
    const QString playingMenu = DropClockMenu();
    ASSERT_FALSE(playingMenu.isEmpty());
    const QImage greyed = GrabImage(InsideRectOf(playingMenu));
    EXPECT_GT(DarkPixels(enabled), 50) << "the items show in dark text while the song is stopped";
    EXPECT_EQ(0, DarkPixels(greyed)) << "and greyed while it plays";
    m_program.Keys({QStringLiteral("Escape")});
    m_program.Click(m_main, kStopButton);
}
