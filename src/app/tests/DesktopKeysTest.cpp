// Keys on a real desktop. The menu bar from the keyboard: Alt alone drops no menu; the Russian
// menus' letters are reached by their keys in a Latin layout; Alt with a command key runs the
// command and leaves the menus closed. Text fields and editors keep the keys that edit their
// text; the frame's other keys still work from them. A view opened from a menu or reopened
// with its project has the keys, keeps them after a click on its tool bar and takes them back
// from its tool bar's list when clicked; Ctrl+F4 closes the active project window and brings back
// the one active before it; with a Russian layout, Alt and a Russian
// label's letter choose it in a question and in a system menu.
#include <gtest/gtest.h>

#include <optional>

#include "app/tests/DesktopProjects.h"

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

namespace {

// The program started on a project of one short song; the project's path.
QString StartOnOneNoteSong(CDesktopProgram& program)
{
    const QString song = WriteOneNoteProject(program);
    if (song.isEmpty())
        return {};
    program.SkipStartupDialogs();
    // The lyrics view applies what is typed at once, not after a pause.
    CRegKey("Lyrics view", TRUE).SetInt("UpdateDelayMS", 0);
    if (!program.Start({song}))
        return {};
    program.Activate(program.MainWindow());
    return song;
}

} // namespace

// With the caret in a view's text field, Ctrl+A selects the field's text, so that what is typed
// next replaces it; the frame's "select all" does not take the key, its Ctrl+S still saves.
TEST(DesktopKeys, CtrlAInATextFieldSelectsItsText)
{
    struct CCase
    {
        const char* pszView;
        int nDowns;          // from the View menu's first item
        QPoint ptField;      // a click into the field, where the view does not give it the caret
    };
    for (const CCase& c : {CCase{"lyrics", 3, QPoint(261, 397)}, CCase{"file information", 5, QPoint()}}) {
        SCOPED_TRACE(c.pszView);
        CDesktopProgram program;
        const QString song = StartOnOneNoteSong(program);
        ASSERT_FALSE(song.isEmpty()) << program.Process().readAllStandardError().constData();
        program.Keys({QStringLiteral("alt+d")});
        QThread::msleep(400);
        for (int i = 0; i < c.nDowns; ++i)
            program.Keys({QStringLiteral("Down")});
        program.Keys({QStringLiteral("Return")});
        QThread::msleep(1000);
        if (!c.ptField.isNull()) {
            // Once the view shows, its field is white there.
            const QPoint ptScreen = c.ptField + InsideRectOf(program.MainWindow()).topLeft();
            EXPECT_TRUE(WaitOnDesktop([&] { return GrabScreen(QRect(ptScreen, QSize(1, 1))) == QByteArray(3, '\xFF'); }));
            program.Click(program.MainWindow(), c.ptField);
        }
        RunXTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("Qwx")});
        program.Keys({QStringLiteral("ctrl+a")});
        RunXTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("Zyv")});
        // Ctrl+S is the frame's: it saves the project from the field.
        program.Keys({QStringLiteral("ctrl+s")});
        EXPECT_TRUE(WaitOnDesktop([&] {
            const QByteArray saved = FileBytes(song);
            return saved.contains("Zyv") && !saved.contains("Qwx");
        })) << "the typed text replaced the selected one and was saved";
    }
}

namespace {

// Writes a script that does nothing to path and opens it from Сервис > ZEL..., its path typed
// into the file dialog; false when the editor did not come to the front.
bool OpenScriptInEditor(CDesktopProgram& program, const QString& path)
{
    if (!WriteFile(path, QByteArray(";\r\n(do NIL)\r\n")))
        return false;
    const QString before = MainTitle(program);
    const QStringList windows = program.Windows();
    program.Keys({QStringLiteral("alt+t")});
    QThread::msleep(400);
    program.Keys({QStringLiteral("Return")});
    return ChooseInFileDialog(program, windows, path) && WaitOnDesktop([&] { return MainTitle(program) != before; });
}

} // namespace

// In the script editor Ctrl+A selects the script, Ctrl+S saves it, and an Alt key of a menu the
// editor's frame does not have types nothing.
TEST(DesktopKeys, TheScriptEditorKeepsItsTextKeysAndSavesWithCtrlS)
{
    CDesktopProgram program;
    ASSERT_FALSE(StartOnOneNoteSong(program).isEmpty()) << program.Process().readAllStandardError().constData();
    const QString script = program.Folder() + QStringLiteral("/Keys.zel");
    ASSERT_TRUE(OpenScriptInEditor(program, script)) << "the script editor opens";

    program.Keys({QStringLiteral("ctrl+a")});
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("(Play)")});
    // Вид and Правка are menus of the project's frame only.
    program.Keys({QStringLiteral("alt+d"), QStringLiteral("alt+g"), QStringLiteral("ctrl+s")});
    EXPECT_TRUE(WaitOnDesktop([&] { return FileBytes(script) == "(Play)"; })) << FileBytes(script).constData();
}

// Record in the script editor brings forward the project window used last, where the user's
// actions are to go: the piano roll opened over the track view, not the track view.
TEST(DesktopKeys, RecordInTheScriptEditorBringsBackTheProjectWindowUsedLast)
{
    CDesktopProgram program;
    ASSERT_FALSE(StartOnOneNoteSong(program).isEmpty()) << program.Process().readAllStandardError().constData();
    const QString pianoRoll = OpenViewFromMenu(program, 1);
    ASSERT_FALSE(pianoRoll.isEmpty()) << "the piano roll opens";
    ASSERT_TRUE(OpenScriptInEditor(program, program.Folder() + QStringLiteral("/Record.zel")))
        << "the script editor opens";

    // ZEL > Записать, the item below Выполнить.
    program.Keys({QStringLiteral("alt+z"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(WaitOnDesktop([&] { return MainTitle(program) == pianoRoll; }))
        << "the piano roll is in front: " << MainTitle(program).toStdString();
}

namespace {

// The one-note song open with its track view filling the main window, and the View menu's item
// nDowns places below the first opened over it; the project window's inside on the screen once
// that view shows, empty when a step failed.
QRect OpenViewOverMaximisedTrackView(CDesktopProgram& program, int nDowns)
{
    if (StartOnOneNoteSong(program).isEmpty())
        return {};
    program.Click(program.MainWindow(), kTrackViewMaximiseBox);
    const QRect inside = InsideRectOf(program.MainWindow());
    QRect view;
    if (!WaitOnDesktop([&] { return !(view = MaximisedProjectInside(inside)).isEmpty(); }))
        return {};
    const QByteArray before = SettledScreen(view);
    RunViewMenuItem(program, nDowns);
    program.PointerToTitle(program.MainWindow());
    return before != WaitForScreenChange(view, before) ? view : QRect();
}

// The display's keyboard types Russian letters while this lives, Latin ones again after.
class CRussianLayout
{
public:
    CRussianLayout() { RunXTool(QStringLiteral("setxkbmap"), {QStringLiteral("ru")}); }
    ~CRussianLayout() { RunXTool(QStringLiteral("setxkbmap"), {QStringLiteral("us")}); }
    CRussianLayout(const CRussianLayout&) = delete;
    CRussianLayout& operator=(const CRussianLayout&) = delete;
};

// The one-note song open with its event list in front of its track view; the song's path, empty
// when that failed. trackView is told the main window's title while the track view is active.
QString OpenEventListOverTrackView(CDesktopProgram& program, QString& trackView)
{
    const QString song = StartOnOneNoteSong(program);
    if (song.isEmpty())
        return {};
    trackView = MainTitle(program);
    return OpenViewFromMenu(program, 0).isEmpty() ? QString() : song;
}

} // namespace

// A view opened from the View menu over the maximised track view has the keys at once: the arrow
// keys scroll the tempo view's graph and its ruler, and move the selected bank of the
// system-exclusive list.
TEST(DesktopKeys, AViewOpenedFromTheMenuTakesTheKeys)
{
    const struct
    {
        const char* pszView;
        int nDowns; // from the View menu's first item
        const char* pszKey;
    } kViews[] = {{"tempo", 6, "Right"}, {"system exclusive", 9, "Down"}};
    for (const auto& kind : kViews) {
        SCOPED_TRACE(kind.pszView);
        CDesktopProgram program;
        const QRect view = OpenViewOverMaximisedTrackView(program, kind.nDowns);
        ASSERT_FALSE(view.isEmpty()) << "the view shows " << program.Process().readAllStandardError().constData();
        const QByteArray opened = SettledScreen(view);
        const QString key = QString::fromLatin1(kind.pszKey);
        program.Keys({key, key});
        EXPECT_TRUE(opened != WaitForScreenChange(view, opened)) << "the arrow keys move its content";
    }
}

// A view that comes back with its saved project has the keys, as one opened from the menu has:
// the project saved with the tempo view in front of its track view and opened again, by
// starting the program on it or from the file dialog once it was closed; the tempo view is in
// front again and the arrow keys scroll its graph.
TEST(DesktopKeys, AViewReopenedWithItsProjectTakesTheKeys)
{
    for (const CReopenWay& way : kReopenWays) {
        SCOPED_TRACE(way.pszWay);
        std::optional<CDesktopProgram> program(std::in_place);
        const QString song = StartOnOneNoteSong(*program);
        ASSERT_FALSE(song.isEmpty()) << program->Process().readAllStandardError().constData();
        const QString tempoView = OpenViewFromMenu(*program, 6);
        ASSERT_FALSE(tempoView.isEmpty()) << "the tempo view opens";
        ASSERT_TRUE(SaveProject(*program, song)) << "the project is saved";

        // Its two windows: the track view and the tempo view.
        ASSERT_TRUE(ReopenProject(program, song, 2, way.reopen)) << program->Process().readAllStandardError().constData();
        EXPECT_TRUE(WaitOnDesktop([&] { return MainTitle(*program) == tempoView; }))
            << "the tempo view is in front: " << MainTitle(*program).toStdString();
        const QRect frame = kNewFrame.translated(InsideRectOf(program->MainWindow()).topLeft());
        const QByteArray reopened = SettledScreen(frame);
        program->Keys({QStringLiteral("Right"), QStringLiteral("Right")});
        EXPECT_TRUE(reopened != WaitForScreenChange(frame, reopened)) << "the arrow keys scroll its graph";
    }
}

// A click on a button of a view's own tool bar leaves the keys with the view: after the piano
// roll's Select tool was chosen with the mouse, the arrow keys still scroll its notes.
TEST(DesktopKeys, AClickOnAViewsToolBarLeavesTheViewTheKeys)
{
    // The piano roll's Select tool, first on its tool bar, with the view filling the main window.
    constexpr QPoint kPianoRollSelectTool(18, 160);
    CDesktopProgram program;
    const QRect view = OpenViewOverMaximisedTrackView(program, 1);
    ASSERT_FALSE(view.isEmpty()) << "the piano roll shows " << program.Process().readAllStandardError().constData();
    SettledScreen(view);

    program.Click(program.MainWindow(), kPianoRollSelectTool);
    program.PointerToTitle(program.MainWindow());
    const QByteArray chosen = SettledScreen(view);
    program.Keys({QStringLiteral("Right"), QStringLiteral("Right")});
    EXPECT_TRUE(chosen != WaitForScreenChange(view, chosen)) << "the arrow keys scroll the notes";
}

// A click in a view gives it back the keys that a list on its tool bar took: after the piano
// roll's controller list was opened and closed, a click among the notes and O zooms them out.
TEST(DesktopKeys, AClickInAViewTakesTheKeysBackFromItsToolBarsList)
{
    // With the piano roll filling the main window: its Select tool, its controller list and an
    // empty place among its notes.
    constexpr QPoint kPianoRollSelectTool(18, 160);
    constexpr QPoint kControllerList(183, 160);
    constexpr QPoint kAmongTheNotes(900, 330);
    CDesktopProgram program;
    const QRect view = OpenViewOverMaximisedTrackView(program, 1);
    ASSERT_FALSE(view.isEmpty()) << "the piano roll shows " << program.Process().readAllStandardError().constData();
    program.Click(program.MainWindow(), kPianoRollSelectTool);
    const QStringList shown = program.Popups();
    program.Click(program.MainWindow(), kControllerList);
    ASSERT_TRUE(WaitOnDesktop([&] { return !program.NewPopups(shown).isEmpty(); })) << "the list opens";
    program.Keys({QStringLiteral("Escape")});
    ASSERT_TRUE(WaitOnDesktop([&] { return program.NewPopups(shown).isEmpty(); }));

    program.Click(program.MainWindow(), kAmongTheNotes);
    program.PointerToTitle(program.MainWindow());
    const QByteArray clicked = SettledScreen(view);
    program.Keys({QStringLiteral("o")});
    EXPECT_TRUE(clicked != WaitForScreenChange(view, clicked)) << "O zooms the notes out";
}

// Ctrl+F4 closes the active project window, as its system menu's Закрыть does; the project
// closes, with its question, only when its last window closes.
TEST(DesktopKeys, CtrlF4ClosesTheActiveWindowAndTheLastOneClosesTheProject)
{
    CDesktopProgram program;
    QString trackView;
    const QString song = OpenEventListOverTrackView(program, trackView);
    ASSERT_FALSE(song.isEmpty()) << "the event list opens " << program.Process().readAllStandardError().constData();

    program.Keys({QStringLiteral("ctrl+F4")});
    EXPECT_TRUE(WaitOnDesktop([&] { return MainTitle(program) == trackView; }))
        << "the event list closed and the track view is active: " << MainTitle(program).toStdString();
    const QStringList windows = program.Windows();
    EXPECT_EQ(1, windows.size()) << "no question";

    // The changed song's last window: the question comes, and Cancel keeps the project open.
    EXPECT_EQ("NIL", program.Script(QStringLiteral("(TrackName \"Changed\" 0)")));
    program.Keys({QStringLiteral("ctrl+F4")});
    const QString question = program.WaitForNewWindow(windows);
    ASSERT_FALSE(question.isEmpty()) << "closing the project's last window asks about the changed song";
    program.Activate(question);
    program.Keys({QStringLiteral("Escape")});
    ASSERT_TRUE(program.WaitForWindowGone(question));
    QThread::msleep(500);
    // The title may mark the song changed by now.
    EXPECT_EQ(trackView, MainTitle(program).remove(QLatin1Char('*'))) << "Cancel keeps the project";
}

// Ctrl+F4 on a view opened over another brings back the view that was active before, not the
// project's first: the piano roll, then the event list over it; the piano roll has the keys again.
TEST(DesktopKeys, CtrlF4BringsBackTheWindowActiveBefore)
{
    CDesktopProgram program;
    ASSERT_FALSE(StartOnOneNoteSong(program).isEmpty()) << program.Process().readAllStandardError().constData();
    const QString pianoRoll = OpenViewFromMenu(program, 1);
    ASSERT_FALSE(pianoRoll.isEmpty()) << "the piano roll opens";
    ASSERT_FALSE(OpenViewFromMenu(program, 0).isEmpty()) << "the event list opens over it";

    program.Keys({QStringLiteral("ctrl+F4")});
    EXPECT_TRUE(WaitOnDesktop([&] { return MainTitle(program) == pianoRoll; }))
        << "the piano roll is active again: " << MainTitle(program).toStdString();
}

// With a Russian layout, Alt and the letter a Russian label marks choose it: "&Нет" in the
// question about the changed song, "&Закрыть" in a project window's system menu.
TEST(DesktopKeys, RussianLettersChooseInTheSaveQuestionAndTheSystemMenu)
{
    CDesktopProgram program;
    QString trackView;
    const QString song = OpenEventListOverTrackView(program, trackView);
    ASSERT_FALSE(song.isEmpty()) << "the event list opens " << program.Process().readAllStandardError().constData();
    const CRussianLayout russian;

    // Alt+'-' opens the active project window's system menu; Alt+З closes the event list.
    program.Keys({QStringLiteral("alt+minus")});
    QThread::msleep(500);
    program.Keys({QStringLiteral("alt+Cyrillic_ze")});
    EXPECT_TRUE(WaitOnDesktop([&] { return MainTitle(program) == trackView; }))
        << "the event list closed: " << MainTitle(program).toStdString();

    const QByteArray saved = FileBytes(song);
    EXPECT_EQ("NIL", program.Script(QStringLiteral("(TrackName \"Changed\" 0)")));
    const QStringList windows = program.Windows();
    program.Keys({QStringLiteral("alt+F4")});
    const QString question = program.WaitForNewWindow(windows);
    ASSERT_FALSE(question.isEmpty()) << "closing the program asks about the changed song";
    program.Activate(question);
    program.Keys({QStringLiteral("alt+Cyrillic_en")});
    EXPECT_TRUE(program.Process().waitForFinished(kProgramFailAfterMs)) << "Alt+Н answered Нет and the program closed";
    EXPECT_EQ(saved, FileBytes(song)) << "without saving";
}
