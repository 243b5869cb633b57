#pragma once
// A project of one short song, opened, saved and opened again in the program on the private
// desktop, as a user does it from the keyboard.
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <optional>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramProcess.h"
#include "app/tests/ProgramSongFiles.h"

// A song of one track with one note, saved as a work file in the program's folder; its path,
// empty when it could not be written.
inline QString WriteOneNoteProject(const CDesktopProgram& program)
{
    const QString song = program.Folder() + QStringLiteral("/Voice.wrk");
    const QString midi = program.Folder() + QStringLiteral("/Voice.mid");
    return WriteFile(midi, NamedNoteTracksSmf({"Voice"})) && SaveAsWorkFile(midi, song) ? song : QString();
}

// Writes bytes to the file name in the program's folder and starts the program on it, without
// its start dialogs, with its main window active; that window, empty when a step failed.
inline QString StartOnSongFile(CDesktopProgram& program, const QString& name, const QByteArray& bytes)
{
    program.SkipStartupDialogs();
    const QString song = program.Folder() + QStringLiteral("/") + name;
    if (!WriteFile(song, bytes) || !program.Start({song}))
        return {};
    const QString main = program.MainWindow();
    program.Activate(main);
    return main;
}

// Drops the View menu from the keyboard and runs its item nDowns places below the first.
inline void RunViewMenuItem(CDesktopProgram& program, int nDowns)
{
    QStringList keys{QStringLiteral("alt+d")};
    for (int i = 0; i < nDowns; ++i)
        keys << QStringLiteral("Down");
    program.Keys(keys << QStringLiteral("Return"));
}

// Types path into the file dialog, a window other than those in before, that has the keys and
// confirms it with Enter; false when no dialog came or it stayed.
inline bool ChooseInFileDialog(CDesktopProgram& program, const QStringList& before, const QString& path)
{
    const QString dialog = program.WaitForNewWindow(before);
    if (dialog.isEmpty())
        return false;
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("type"), path});
    program.Keys({QStringLiteral("Return")});
    return program.WaitForWindowGone(dialog);
}

// Imports the audio file at path into the active project from the menus, Вставка > Импорт
// Аудио..., where a fresh configuration shows them in main's inside: it goes into a new audio
// track before the first one. False when the file dialog did not take it.
inline bool ImportAudio(CDesktopProgram& program, const QString& main, const QString& path)
{
    program.Click(main, QPoint(135, 10));
    program.Click(main, QPoint(183, 110));
    return ChooseInFileDialog(program, {main}, path);
}

// The main window's title, which names the active window's project and view.
inline QString MainTitle(const CDesktopProgram& program)
{
    return RunXTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), program.MainWindow()});
}

// Runs the View menu's item nDowns places below the first and waits for the view it opens to
// become the active one; the main window's title then, empty when the active view stayed.
inline QString OpenViewFromMenu(CDesktopProgram& program, int nDowns)
{
    const QString before = MainTitle(program);
    RunViewMenuItem(program, nDowns);
    QString after;
    return WaitOnDesktop([&] { return (after = MainTitle(program)) != before; }) ? after : QString();
}

// Saves the active project with Ctrl+S; true once its file, song, has changed.
inline bool SaveProject(CDesktopProgram& program, const QString& song)
{
    const QByteArray unsaved = FileBytes(song);
    program.Keys({QStringLiteral("ctrl+s")});
    return WaitOnDesktop([&] { return FileBytes(song) != unsaved; });
}

// The two ways a saved project comes back.
enum class EReopen
{
    StartOnIt,      // the program ended and started again on the project
    FromFileDialog, // its windows closed, then opened from the file dialog in the running program
};

// Each way with its name, for a test's trace.
struct CReopenWay
{
    const char* pszWay;
    EReopen reopen;
};
inline constexpr CReopenWay kReopenWays[] = {{"the program started on the project", EReopen::StartOnIt},
                                             {"the project opened from the file dialog", EReopen::FromFileDialog}};

// Opens song, saved and open in program with nWindows windows, again the way given; false when a
// step failed. A restart puts the new program in program.
inline bool ReopenProject(std::optional<CDesktopProgram>& program, const QString& song, int nWindows, EReopen way)
{
    if (way == EReopen::StartOnIt) {
        program->Keys({QStringLiteral("alt+F4")});
        if (!program->Process().waitForFinished(kProgramFailAfterMs))
            return false;
        program.emplace();
        if (!program->Start({song}))
            return false;
        program->Activate(program->MainWindow());
        return true;
    }
    // The project closes with its last window.
    for (int i = 0; i < nWindows; ++i)
        program->Keys({QStringLiteral("ctrl+F4")});
    if (!WaitOnDesktop([&] { return !MainTitle(*program).contains(QFileInfo(song).baseName()); }))
        return false;
    const QStringList windows = program->Windows();
    program->Keys({QStringLiteral("ctrl+o")});
    const QString dialog = program->WaitForNewWindow(windows);
    if (dialog.isEmpty())
        return false;
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("type"), song});
    program->Keys({QStringLiteral("Return")});
    return program->WaitForWindowGone(dialog);
}
