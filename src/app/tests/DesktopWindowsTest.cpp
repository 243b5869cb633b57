// The program's own top-level windows on a real desktop, opened the way a musician opens them,
// with the mouse and the keys: each stands wholly on the screen, its title bar included, is
// transient for the main window and takes a click. The options a clip's drag asks for open once
// the drag has let go of the pointer, so a click on OK is heard and the clip moves. An effect's
// window opened from the console's effects bins is titled with the plug-in's whole name, stays
// in front of the main window and comes to the front when its effect is opened again.
#include <gtest/gtest.h>

#include "app/tests/DesktopProjects.h"
#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "plugins/tests/Lv2TestPaths.h"

namespace {

// Where a fresh configuration shows things in the main window's inside once the track view
// fills it: the one-note song's clip on track 1, and the pixels of a bar of its clips pane.
constexpr QPoint kClipOfTrack1(262, 188);
constexpr int kBarWidth = 40;
// The drag-and-drop options' OK button in the sheet's inside.
constexpr QPoint kSheetOkButton(410, 22);

// Where a fresh configuration's console, filling the main window, shows the effects bins of its
// first strip (the song's MIDI track) and of its first bus, in the main window's inside.
constexpr QPoint kMidiStripBin(33, 217);
constexpr QPoint kFirstBusBin(449, 219);
// Where a window is put aside, on the screen, clear of the bins.
constexpr QPoint kAside(600, 500);

// The first note's start and length in the song at path, in its ticks; {-1, -1} without one.
std::pair<int, int> FirstNote(const QString& path)
{
    std::pair<int, int> note{-1, -1};
    UseSongFile(path, [&](CSeq& seq) {
        CWArray<CStream*>& streams = seq.GetTrack(0)->GetStreamArray();
        CEvent event;
        for (int s = 0; s < streams.GetCount() && note.first < 0; ++s)
            for (int i = 0; i < streams.GetAt(s)->GetEventCount() && note.first < 0; ++i) {
                streams.GetAt(s)->GetEventAbs(event, i);
                if (event.GetKind() == CEvent::Note)
                    note = {event.GetTickTime(), static_cast<int>(event.GetDuration())};
            }
    });
    return note;
}

class DesktopWindows : public testing::Test
{
protected:
    // The one-note song open with its track view filling the main window.
    void StartWithTheTrackViewFilling()
    {
        m_program.SkipStartupDialogs();
        m_song = WriteOneNoteProject(m_program);
        ASSERT_FALSE(m_song.isEmpty());
        ASSERT_TRUE(m_program.Start({m_song})) << m_program.Process().readAllStandardError().constData();
        m_main = m_program.MainWindow();
        m_program.Activate(m_main);
        ASSERT_FALSE(MaximiseProjectWindowByCaption(m_program, m_main, InsideRectOf(m_main)).isEmpty())
            << "the track view fills the main window";
    }

    // Right-clicks the bin at pt of the main window's inside and chooses, from the keyboard, the
    // plug-in nDowns places down the first group of the first plug-in submenu; the window that
    // opens, empty when none did.
    QString InsertFromTheBin(const QPoint& pt, int nDowns)
    {
        const QStringList before = m_program.Windows();
        m_program.Button(m_main, pt, 3, true);
        m_program.Button(m_main, pt, 3, false);
        // Past "Удалить", which an empty bin greys, into the submenu and its group.
        QStringList keys{QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Right")};
        for (int i = 0; i < nDowns; ++i)
            keys << QStringLiteral("Down");
        m_program.Keys(keys << QStringLiteral("Return"));
        return m_program.WaitForNewWindow(before);
    }
    QString Title(const QString& window) const
    {
        return RunXTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
    }
    // Moves window's frame to pt on the screen, as a drag of its title bar would.
    void PutAside(const QString& window, const QPoint& pt) const
    {
        RunXTool(QStringLiteral("xdotool"),
                 {QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QString::number(pt.x()), QString::number(pt.y())});
    }
    bool IsAbove(const QString& upper, const QString& lower) const
    {
        const QStringList order = StackingOrder();
        return order.contains(upper) && order.indexOf(upper) > order.indexOf(lower);
    }

    CDesktopProgram m_program;
    QString m_song;
    QString m_main;
};

} // namespace

// A clip dragged two bars to the right: the drag-and-drop options ask what to do (as they ask
// every new user) and take a click on OK, which moves the clip.
TEST_F(DesktopWindows, TheOptionsAClipDragAsksForTakeAClick)
{
    ASSERT_NO_FATAL_FAILURE(StartWithTheTrackViewFilling());
    const std::pair<int, int> before = FirstNote(m_song);
    ASSERT_EQ(0, before.first);
    const QStringList windows = m_program.Windows();
    m_program.Drag(m_main, kClipOfTrack1,
                   {kClipOfTrack1 + QPoint(10, 0), kClipOfTrack1 + QPoint(kBarWidth, 0),
                    kClipOfTrack1 + QPoint(2 * kBarWidth, 0)},
                   [] {});
    const QString sheet = m_program.WaitForNewWindow(windows);
    ASSERT_FALSE(sheet.isEmpty()) << "the drop asks for its options";
    EXPECT_EQ(QStringLiteral("Drag and Drop Options"), Title(sheet));
    EXPECT_EQ("", OwnedWindowProblems(sheet, m_main).toStdString());

    m_program.Click(sheet, kSheetOkButton);
    ASSERT_TRUE(m_program.WaitForWindowGone(sheet)) << "a click on OK is heard";
    ASSERT_TRUE(SaveProject(m_program, m_song));
    // The note lasts one bar: its clip starts two of its lengths later.
    EXPECT_EQ(2 * before.second, FirstNote(m_song).first) << "the clip moved two bars";
}

// An effect inserted into the console's MIDI strip and another into a bus, each from its bin's
// menu: each window shows on the screen, owned by the main window and titled with the whole
// name of its plug-in and its owner; a click on the main window leaves it in front; a double
// click on the effect in its bin brings its window in front of the other.
TEST_F(DesktopWindows, AnEffectsWindowFromTheConsoleIsOwnedTitledAndComesBack)
{
    // Our own test plug-ins, so that the menus list what the test knows: one group, "Test",
    // of MIDI effects (modes, time probe, transposer, ...) and one of audio effects (broken UI
    // gain, delay, gain, GTK gain, mono gain, own window gain, UI echo, UI gain).
    const CEnvOverride plugIns("LV2_PATH", (TestLv2Path() + ":" + TestLv2UiPath()).c_str());
    ASSERT_NO_FATAL_FAILURE(StartWithTheTrackViewFilling());
    m_program.Keys({QStringLiteral("alt+3")});
    QThread::msleep(1000);

    const QString transposer = InsertFromTheBin(kMidiStripBin, 2);
    ASSERT_FALSE(transposer.isEmpty()) << "the MIDI effect's window opens";
    EXPECT_EQ("", OwnedWindowProblems(transposer, m_main).toStdString());
    EXPECT_TRUE(Title(transposer).startsWith(QStringLiteral("Test transposer [Трек 1] - "))) << Title(transposer).toStdString();
    // Below the strips, on the console's empty space.
    m_program.Click(m_main, QPoint(700, 800));
    EXPECT_TRUE(WaitOnDesktop([&] { return IsAbove(transposer, m_main); })) << "it stays in front of the main window";
    PutAside(transposer, kAside);

    const QString gain = InsertFromTheBin(kFirstBusBin, 7);
    ASSERT_FALSE(gain.isEmpty()) << "the audio effect's window opens";
    EXPECT_EQ("", OwnedWindowProblems(gain, m_main).toStdString());
    EXPECT_TRUE(Title(gain).startsWith(QStringLiteral("Test UI gain [Шина 1] - "))) << Title(gain).toStdString();
    PutAside(gain, kAside);
    ASSERT_TRUE(WaitOnDesktop([&] { return IsAbove(gain, transposer); }));

    // The transposer's entry, the bin's first.
    m_program.DoubleClick(m_main, kMidiStripBin + QPoint(0, -6));
    EXPECT_TRUE(WaitOnDesktop([&] { return IsAbove(transposer, gain); })) << "opening the effect again brings its window back";
    EXPECT_EQ(3, m_program.Windows().size()) << "and opens no other";
}
