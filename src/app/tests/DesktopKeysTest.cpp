// The menu bar from the keyboard on a real desktop: Alt alone drops no menu; the Russian menus'
// letters are reached by their keys in a Latin layout; Alt with a command key runs the command
// and leaves the menus closed.
#include <gtest/gtest.h>

#include "app/tests/ProgramDesktop.h"

TEST(DesktopKeys, AltAloneDropsNoMenuAndMenuLettersWorkInALatinLayout)
{
    CDesktopProgram program;
    program.SkipStartupDialogs();
    ASSERT_TRUE(program.Start()) << program.Process().readAllStandardError().constData();
    program.Activate(program.MainWindow());
    // Menus that drop come on top of the unmanaged windows that show already.
    const QStringList shown = program.Popups();
    const auto dropped = [&] {
        for (const QString& window : program.Popups())
            if (!shown.contains(window))
                return true;
        return false;
    };

    program.Keys({QStringLiteral("alt")});
    QThread::msleep(300);
    EXPECT_FALSE(dropped()) << "Alt alone drops no menu";
    program.Keys({QStringLiteral("Escape")});

    // The key of "Ф" in the Russian layout is A in the Latin one.
    program.Keys({QStringLiteral("alt+a")});
    EXPECT_TRUE(WaitOnDesktop(dropped)) << "Alt+A drops the menu of Ф";
    program.Keys({QStringLiteral("Escape"), QStringLiteral("Escape")});
    EXPECT_TRUE(WaitOnDesktop([&] { return !dropped(); }));

    // Alt+3 opens the console and leaves the menus alone.
    program.Keys({QStringLiteral("alt+3")});
    QThread::msleep(500);
    EXPECT_FALSE(dropped());
}
