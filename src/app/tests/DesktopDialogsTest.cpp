// The program's dialogs on a real desktop: a dialog is transient for the main window, centred
// on it with its title bar on the screen, and stays above it when the main window is clicked;
// a click on the main window leaves the keys with it; once it closes, the keys go back to the
// view that had them, so the edit just made can be undone at once, and a key let go while the
// program was not active is up once it is back. A click in the open list of a field that can
// also be typed in chooses. A save over a pipe or a device is refused with a message.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"
#include "model/Seq.h"
#include "model/Track.h"

namespace {

// One track of four notes.
const char kFourNotesMidi[] = "MThd\0\0\0\6\0\0\0\1\0\x78"
                              "MTrk\0\0\0\x23"
                              "\0\x90\x3C\x64\x78\x80\x3C\0"
                              "\0\x90\x3E\x64\x78\x80\x3E\0"
                              "\0\x90\x40\x64\x78\x80\x40\0"
                              "\0\x90\x41\x64\x78\x80\x41\0"
                              "\0\xFF\x2F\0";

class DesktopDialogs : public testing::Test
{
protected:
    void SetUp() override
    {
        m_song = m_program.Folder() + QStringLiteral("/Four Notes.wrk");
        const QString midi = m_program.Folder() + QStringLiteral("/Four Notes.mid");
        ASSERT_TRUE(WriteFile(midi, QByteArray(kFourNotesMidi, sizeof kFourNotesMidi - 1)));
        ASSERT_TRUE(SaveAsWorkFile(midi, m_song));
        m_program.SkipStartupDialogs();
        ASSERT_TRUE(m_program.Start({m_song})) << m_program.Process().readAllStandardError().constData();
        m_main = m_program.MainWindow();
        m_program.Activate(m_main);
    }

    // A click on track 1's clip, where a fresh configuration's track view shows it, selects it
    // and gives the clips the keys; Delete asks what to delete. The dialog, empty when none came.
    QString OpenDeleteDialog()
    {
        m_program.Click(m_main, QPoint(268, 188));
        m_program.Keys({QStringLiteral("Delete")});
        return m_program.WaitForNewWindow({m_main});
    }

    // Saves the project through a script; the saved file's size.
    qint64 SavedSize()
    {
        EXPECT_EQ("NIL", m_program.Script(QStringLiteral("(FileSave)")));
        return QFileInfo(m_song).size();
    }

    CDesktopProgram m_program;
    QString m_song;
    QString m_main;
};

} // namespace

TEST_F(DesktopDialogs, ADialogIsOwnedCentredAndGivesTheKeysBack)
{
    const qint64 nWhole = SavedSize();
    const QString dialog = OpenDeleteDialog();
    ASSERT_FALSE(dialog.isEmpty()) << "Delete opens its dialog";
    EXPECT_EQ(m_main, TransientForOf(dialog));

    const QRect rcMain = FrameRectOf(m_main);
    const QRect rcDialog = FrameRectOf(dialog);
    EXPECT_GE(rcDialog.top(), 0) << "the title bar is on the screen";
    EXPECT_GE(rcDialog.left(), 0);
    EXPECT_LE(std::abs(rcDialog.center().x() - rcMain.center().x()), 40);
    EXPECT_LE(std::abs(rcDialog.center().y() - rcMain.center().y()), 40);

    // A click on the main window's title leaves the dialog above it.
    m_program.Activate(m_main);
    EXPECT_TRUE(WaitOnDesktop([&] { return StackingOrder().indexOf(dialog) > StackingOrder().indexOf(m_main); }));

    m_program.Activate(dialog);
    m_program.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(m_program.WaitForWindowGone(dialog));
    const qint64 nDeleted = SavedSize();
    EXPECT_LT(nDeleted, nWhole) << "the notes were deleted";

    // The view has the keys again: Ctrl+Z undoes the deletion.
    m_program.Keys({QStringLiteral("ctrl+z")});
    EXPECT_TRUE(WaitOnDesktop([&] { return SavedSize() == nWhole; }));
}

// A click on the main window while a dialog waits gives the dialog the keys back, as a window
// the dialog disabled never takes them: Escape then cancels it.
TEST_F(DesktopDialogs, AClickOnTheMainWindowLeavesTheKeysWithTheDialog)
{
    const qint64 nWhole = SavedSize();
    const QString dialog = OpenDeleteDialog();
    ASSERT_FALSE(dialog.isEmpty()) << "Delete opens its dialog";
    // Below the track view, on the main window's empty project area.
    m_program.Click(m_main, QPoint(700, 600));
    EXPECT_TRUE(WaitOnDesktop([&] { return m_program.ActiveWindow() == dialog; }));
    m_program.Keys({QStringLiteral("Escape")});
    EXPECT_TRUE(m_program.WaitForWindowGone(dialog)) << "Escape reached the dialog";
    EXPECT_EQ(nWhole, SavedSize()) << "and deleted nothing";
}

// Escape closes a dialog and is let go while none of the program's windows is active (the user
// went on to another desktop): its release reaches another window, yet once the program is
// back the key is up, so the script that saves is not asked whether to stop.
TEST_F(DesktopDialogs, AKeyLetGoWhileTheProgramIsNotActiveIsUpWhenItIsBack)
{
    const qint64 nWhole = SavedSize();
    const QString dialog = OpenDeleteDialog();
    ASSERT_FALSE(dialog.isEmpty()) << "Delete opens its dialog";
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("Escape")});
    ASSERT_TRUE(m_program.WaitForWindowGone(dialog)) << "Escape reached the dialog";
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("set_desktop"), QStringLiteral("1")});
    EXPECT_TRUE(WaitOnDesktop([&] { return m_program.ActiveWindow() != m_main; }));
    // The toolkit tells the program it lost the keys only after a short wait, in case one of
    // its own windows takes them.
    QThread::msleep(1000);
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("Escape")});
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("set_desktop"), QStringLiteral("0")});
    m_program.Activate(m_main);
    EXPECT_TRUE(WaitOnDesktop([&] { return m_program.ActiveWindow() == m_main; }));
    EXPECT_EQ(nWhole, SavedSize()) << "the script saved without asking, and nothing was deleted";
}

// Save As starts in the song's folder; a type chosen in its list with the keyboard is only
// chosen, and the song is written where the dialog started once the name is confirmed.
TEST_F(DesktopDialogs, SaveAsStartsInTheSongsFolderAndEnterInTheTypeListOnlyChooses)
{
    const QStringList before = m_program.Windows();
    m_program.ScriptNoWait(QStringLiteral("(FileSaveAs)"));
    const QString dialog = m_program.WaitForNewWindow(before);
    ASSERT_FALSE(dialog.isEmpty()) << "Save As opens its dialog";
    EXPECT_EQ(m_main, TransientForOf(dialog));
    m_program.Activate(dialog);

    // From the name to the type list, open it, one type down, Enter.
    m_program.Keys({QStringLiteral("Tab"), QStringLiteral("alt+Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    QThread::msleep(500);
    EXPECT_TRUE(m_program.Windows().contains(dialog)) << "Enter in the list chose a type and saved nothing";

    // Back to the name, a new one, Enter: saved as a template beside the song.
    m_program.Keys({QStringLiteral("shift+Tab"), QStringLiteral("ctrl+a")});
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("Copy")});
    m_program.Keys({QStringLiteral("Return")});
    EXPECT_TRUE(m_program.WaitForWindowGone(dialog));
    const QString folder = QFileInfo(m_song).absolutePath();
    EXPECT_TRUE(WaitOnDesktop([&] { return QFileInfo::exists(folder + QStringLiteral("/Copy.tpl")); }))
        << QDir(folder).entryList().join(QLatin1Char(' ')).toStdString();
}

// A text field with the focus leaves the command keys it has no use for to the frame: with the
// caret in track 1's name, Ctrl+Z and Ctrl+Y undo and redo the song's last edit.
TEST_F(DesktopDialogs, AFocusedNameFieldLeavesUndoAndRedoToTheFrame)
{
    const qint64 nWhole = SavedSize();
    m_program.Click(m_main, QPoint(268, 188));
    m_program.Keys({QStringLiteral("Delete")});
    const QString dialog = m_program.WaitForNewWindow({m_main});
    ASSERT_FALSE(dialog.isEmpty()) << "Delete opens its dialog";
    m_program.Activate(dialog);
    m_program.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(m_program.WaitForWindowGone(dialog));
    const qint64 nDeleted = SavedSize();
    ASSERT_LT(nDeleted, nWhole);

    // Track 1's name field in a fresh configuration's track view.
    m_program.Click(m_main, QPoint(94, 188));
    m_program.Keys({QStringLiteral("ctrl+z")});
    EXPECT_TRUE(WaitOnDesktop([&] { return SavedSize() == nWhole; })) << "Ctrl+Z undid the deletion";
    m_program.Keys({QStringLiteral("ctrl+y")});
    EXPECT_TRUE(WaitOnDesktop([&] { return SavedSize() == nDeleted; })) << "Ctrl+Y redid it";
}

// With the project's view active and the script editor open behind it, OK in the global
// options gives the project's view the focus back: the script editor stays behind.
TEST_F(DesktopDialogs, TheWindowActiveBeforeADialogIsActiveAfterIt)
{
    const QString script = m_program.Folder() + QStringLiteral("/Behind.zel");
    ASSERT_TRUE(WriteFile(script, QByteArray(";\r\n(do NIL)\r\n")));
    // Сервис > ZEL...: the file dialog, the script's path typed into its name.
    m_program.Keys({QStringLiteral("alt+t")});
    QThread::msleep(400);
    m_program.Keys({QStringLiteral("Return")});
    const QString files = m_program.WaitForNewWindow({m_main});
    ASSERT_FALSE(files.isEmpty()) << "the file dialog opens";
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("type"), script});
    m_program.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(m_program.WaitForWindowGone(files));
    // The main window's title names the active window's project or script.
    ASSERT_TRUE(WaitOnDesktop([&] { return RunXTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), m_main}).contains(QStringLiteral("Behind.zel")); }));
    // A click on the track view's title makes it the active window again.
    m_program.Click(m_main, QPoint(150, 138));
    const auto title = [&] { return RunXTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), m_main}); };
    ASSERT_TRUE(WaitOnDesktop([&] { return title().startsWith(QStringLiteral("Four Notes.wrk")); })) << title().toStdString();

    // Опции > Глобальные..., OK.
    m_program.Keys({QStringLiteral("alt+j")});
    QThread::msleep(400);
    m_program.Keys({QStringLiteral("Return")});
    const QString options = m_program.WaitForNewWindow({m_main});
    ASSERT_FALSE(options.isEmpty()) << "the global options open";
    m_program.Activate(options);
    m_program.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(m_program.WaitForWindowGone(options));
    QThread::msleep(700);
    EXPECT_TRUE(title().startsWith(QStringLiteral("Four Notes.wrk"))) << title().toStdString();
}

// A click on an item of the open list of a field that can also be typed in (the track's patch)
// chooses the item and closes the list; OK gives the track that patch.
TEST_F(DesktopDialogs, AClickInTheListOfATypableFieldChoosesTheItem)
{
    // Дорожка > Свойства дорожки..., where a fresh configuration's main window shows them, and
    // in the dialog the patch field's arrow and, in its open list, the eighth General MIDI
    // patch, seven rows below "-none-".
    const QPoint kTrackMenu(188, 10);
    const QPoint kTrackPropertiesItem(255, 263);
    const QPoint kPatchArrow(315, 210);
    const QPoint kHarpsichordItem(147, 318);
    constexpr int kHarpsichord = 6;

    m_program.Click(m_main, kTrackMenu);
    m_program.Click(m_main, kTrackPropertiesItem);
    const QString dialog = m_program.WaitForNewWindow({m_main});
    ASSERT_FALSE(dialog.isEmpty()) << "the track's properties open";
    const QStringList shown = m_program.Popups();
    m_program.Click(dialog, kPatchArrow);
    ASSERT_TRUE(WaitOnDesktop([&] { return !m_program.NewPopups(shown).isEmpty(); })) << "the patch list opens";
    m_program.Click(dialog, kHarpsichordItem);
    EXPECT_TRUE(WaitOnDesktop([&] { return m_program.NewPopups(shown).isEmpty(); })) << "a click on an item closes the list";
    m_program.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(m_program.WaitForWindowGone(dialog));

    SavedSize();
    int nPatch = -1;
    ASSERT_TRUE(UseSongFile(m_song, [&](CSeq& seq) { nPatch = seq.GetTrack(0)->GetProps().GetPatch(); }));
    EXPECT_EQ(kHarpsichord, nPatch) << "the track has the patch clicked";
}

// The exact steps of a user who names a pipe or a device as the song's new file: a script's
// Save As over the session bus, and the save dialog with the pipe's name typed in. Each is
// refused with a message (the script then answers 0, the dialog comes again), and the pipe and
// the device stay as they were.
TEST_F(DesktopDialogs, ASaveOverAPipeOrADeviceIsRefusedWithAMessage)
{
    const QByteArray pipe = (m_program.Folder() + QStringLiteral("/pipe.mid")).toUtf8();
    const QByteArray device = (m_program.Folder() + QStringLiteral("/null.mid")).toUtf8();
    ASSERT_EQ(0, mkfifo(pipe.constData(), 0600));
    // The system's null device as a node of the folder where the test may make one, else a link.
    const bool bNode = mknod(device.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!bNode) {
        ASSERT_EQ(0, symlink("/dev/null", device.constData()));
    }
    const auto KindOf = [](const QByteArray& path) {
        struct stat st {};
        return lstat(path.constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
    };
    for (const QByteArray& target : {pipe, device}) {
        SCOPED_TRACE(target.constData());
        m_program.ScriptNoWait(QStringLiteral("(FileSaveAs \"%1\")").arg(QString::fromUtf8(target)));
        EXPECT_TRUE(m_program.AnswerNextBox({m_main})) << "a message says why";
        EXPECT_TRUE(WaitOnDesktop([&] { return RequestReturnMessage(m_program.Client()) == "0 "; }))
            << RequestReturnMessage(m_program.Client()).constData();
    }

    m_program.ScriptNoWait(QStringLiteral("(FileSaveAs)"));
    const QString dialog = m_program.WaitForNewWindow({m_main});
    ASSERT_FALSE(dialog.isEmpty()) << "Save As opens its dialog";
    m_program.Activate(dialog);
    m_program.Keys({QStringLiteral("ctrl+a")});
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QString::fromUtf8(pipe)});
    m_program.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(m_program.WaitForWindowGone(dialog));
    EXPECT_TRUE(m_program.AnswerNextBox({m_main})) << "a message says why";
    const QString again = m_program.WaitForNewWindow({m_main});
    ASSERT_FALSE(again.isEmpty()) << "the dialog comes again";
    m_program.Activate(again);
    m_program.Keys({QStringLiteral("Escape")});
    EXPECT_TRUE(m_program.WaitForWindowGone(again));

    EXPECT_EQ(S_IFIFO, KindOf(pipe));
    EXPECT_EQ(bNode ? S_IFCHR : S_IFLNK, KindOf(device));
}
