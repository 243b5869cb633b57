// Drum editing in the piano roll on a real desktop, as a musician comes to it: a song of one
// track on the drum channel opened, its piano roll filling the main window, the drum
// instrument assigned to the track's output from the keyboard pane's context menu. The
// keyboard pane then names the drums at once. Read from the screen.
#include <gtest/gtest.h>

#include "app/tests/DesktopProjects.h"
#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"

namespace {

// A format 1 song of one track, "Drums", with a bass drum and a snare on channel 10.
QByteArray DrumSongSmf()
{
    CSmfEvents events;
    events.emplace_back(0, QByteArray("\xFF\x03\x05", 3) + "Drums");
    for (int nBeat = 0; nBeat < 4; ++nBeat) {
        const int nKey = nBeat % 2 == 0 ? 36 : 38;
        events.emplace_back(nBeat * 120, ShortMessage(0x99, nKey, 100));
        events.emplace_back(nBeat * 120 + 30, ShortMessage(0x89, nKey, 0));
    }
    return SmfBytes(1, 120, {events});
}

// In the main window's inside, with the piano roll filling it: its keyboard pane; in the note
// names dialog's inside, its button that opens the instrument assignments; in theirs, the third
// instrument of the list, the drum kit of the definitions the program ships.
constexpr QRect kKeyboardPane(2, 200, 86, 700);
constexpr QPoint kConfigureButton(94, 45);
constexpr QPoint kDrumInstrument(358, 86);

} // namespace

// The drum instrument assigned to the track's output: the keyboard pane shows the drums' names in
// place of the keys as the assignment is made, without waiting for the song to move on.
TEST(DesktopDrums, TheKeyboardNamesTheDrumsOnceTheDrumInstrumentIsAssigned)
{
    CDesktopProgram program;
    const QString main = StartOnSongFile(program, QStringLiteral("Drums.mid"), DrumSongSmf());
    ASSERT_FALSE(main.isEmpty()) << program.Process().readAllStandardError().constData();
    const QRect inside = InsideRectOf(main);
    program.Click(main, kTrackViewMaximiseBox);
    ASSERT_FALSE(OpenViewFromMenu(program, 1).isEmpty()) << "the piano roll opens";
    program.PointerToTitle(main);
    const QRect keyboard = kKeyboardPane.translated(inside.topLeft());
    const QByteArray keys = SettledScreen(keyboard);

    // Имена нот > Конфигурация: the instrument assignments for the track's port and channel.
    const QStringList windows = program.Windows();
    program.Button(main, kKeyboardPane.center(), 3, true);
    program.Button(main, kKeyboardPane.center(), 3, false);
    const QString names = program.WaitForNewWindow(windows);
    ASSERT_FALSE(names.isEmpty()) << "the note names dialog opens";
    program.Click(names, kConfigureButton);
    const QString assignments = program.WaitForNewWindow(windows + QStringList{names});
    ASSERT_FALSE(assignments.isEmpty()) << "the instrument assignments open";
    program.Click(assignments, kDrumInstrument);
    program.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(program.WaitForWindowGone(assignments));
    // The note names stay linked to the instrument: Cancel leaves them so.
    program.Activate(names);
    program.Keys({QStringLiteral("Escape")});
    ASSERT_TRUE(program.WaitForWindowGone(names));
    program.PointerToTitle(main);

    EXPECT_TRUE(keys != WaitForScreenChange(keyboard, keys)) << "the keyboard pane names the drums";
}
