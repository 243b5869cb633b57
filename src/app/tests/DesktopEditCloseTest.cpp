// Closing while a value is being typed into a cell, on a real desktop: the event list's edit in
// place ends as a click elsewhere would end it, and the close goes on. The view's close box
// closes the view; Alt+F4 on the main window asks whether to save the changed song and, told
// not to, ends the program.
#include <gtest/gtest.h>

#include <optional>

#include <QFile>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"

namespace {

// The first event's time cell in the event list that fills the main window, in the main
// window's inside.
constexpr QPoint kFirstTimeCell(180, 195);

class DesktopEditClose : public testing::Test
{
protected:
    void SetUp() override
    {
        m_program.SkipStartupDialogs();
        m_song = m_program.Folder() + QStringLiteral("/Notes.mid");
        ASSERT_TRUE(WriteFile(m_song, NamedNoteTracksSmf({"Piano", "Bass"})));
        ASSERT_TRUE(m_program.Start({m_song})) << m_program.Process().readAllStandardError().constData();
        m_main = m_program.MainWindow();
        m_program.Activate(m_main);
        m_inside = InsideRectOf(m_main);
        // The track view fills the main window, and so do the views opened after it.
        m_view = MaximiseProjectWindowByCaption(m_program, m_main, m_inside);
        ASSERT_FALSE(m_view.isEmpty()) << "the track view fills the main window";
        m_trackView = SettledScreen(m_view);

        // Alt+D drops the View menu with its first item, the event list, selected.
        m_program.Keys({QStringLiteral("alt+d"), QStringLiteral("Return")});
        m_program.PointerToTitle(m_main);
        ASSERT_TRUE(m_trackView != WaitForScreenChange(m_view, m_trackView)) << "the event list shows";
        const QByteArray list = SettledScreen(m_view);
        m_program.DoubleClick(m_main, kFirstTimeCell);
        m_program.PointerToTitle(m_main);
        ASSERT_TRUE(list != WaitForScreenChange(m_view, list)) << "the time cell opens for typing";
    }

    CDesktopProgram m_program;
    QString m_song;
    QString m_main;
    QRect m_inside;          // the main window's, on the screen
    QRect m_view;            // the views', on the screen
    QByteArray m_trackView;  // the track view as it showed before the event list opened
};

} // namespace

TEST_F(DesktopEditClose, TheViewsCloseBoxEndsTheEditAndClosesTheView)
{
    const QStringList windows = m_program.Windows();
    // The close box at the right end of the view's caption, just above the view.
    m_program.Click(m_main, QPoint(m_inside.width() - 13, m_view.top() - m_inside.top() - 9));
    m_program.PointerToTitle(m_main);
    EXPECT_TRUE(WaitForScreen(m_view, m_trackView)) << "the event list goes and the track view shows again";
    EXPECT_EQ(windows, m_program.Windows()) << "without a question: the track view still shows the song";
    EXPECT_EQ(QProcess::Running, m_program.Process().state());
}

TEST_F(DesktopEditClose, AltF4EndsTheEditAndAsksToSaveTheChangedSong)
{
    const QStringList windows = m_program.Windows();
    m_program.Keys({QStringLiteral("alt+F4")});
    const QString question = m_program.WaitForNewWindow(windows);
    ASSERT_FALSE(question.isEmpty()) << "the committed entry changed the song: the program asks to save it";
    m_program.Activate(question);
    // No, the button after the focused Yes: the song is not saved and the program ends.
    m_program.Keys({QStringLiteral("Tab"), QStringLiteral("space")});
    EXPECT_TRUE(m_program.Process().waitForFinished(kDesktopSettleMs)) << "the program ends";
    EXPECT_EQ(0, m_program.Process().exitCode());
    QFile file(m_song);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(NamedNoteTracksSmf({"Piano", "Bass"}), file.readAll()) << "the song file is as it was";
}
