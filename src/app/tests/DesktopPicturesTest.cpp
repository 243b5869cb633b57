// The program's windows as the X server shows them, compared with pictures looked at and kept
// as references: the event list's type column, the console strip's value label and names, the
// audio options sheet's tab rows, a tool tip in the screen's corner, a disabled check box's
// label and a new project's title. Fonts may move a glyph by a pixel,
// so a pixel matches when the reference has a close colour within one pixel of it, and a few
// unmatched pixels are allowed. With TONVALE_PICTURES_DIR set, each fresh picture is written
// there (scripts/screenshot does so), to be looked at before it replaces its reference.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"

namespace {

// Two named tracks of a few notes.
const char kTwoTracksMidi[] = "MThd\0\0\0\6\0\1\0\2\0\x78"
                              "MTrk\0\0\0\x2F"
                              "\0\xFF\x03\7Strings"
                              "\0\x90\x3C\x64\x78\x80\x3C\0"
                              "\0\x90\x3E\x64\x78\x80\x3E\0"
                              "\0\x90\x40\x64\x78\x80\x40\0"
                              "\0\x90\x41\x64\x78\x80\x41\0"
                              "\0\xFF\x2F\0"
                              "MTrk\0\0\0\x27"
                              "\0\xFF\x03\4Bass"
                              "\0\xC1\x21"
                              "\0\x91\x30\x64\x78\x81\x30\0"
                              "\0\x91\x32\x64\x78\x81\x32\0"
                              "\0\x91\x34\x64\x78\x81\x34\0"
                              "\0\xFF\x2F\0";

// How many pixels may match nothing near them: fewer than a glyph has, so a lost letter or an
// icon over a name shows.
constexpr int kUnmatchedPixels = 12;

QString ReferencePath(const QString& name)
{
    return qEnvironmentVariable("ZK_SOURCE_DIR") + QStringLiteral("/src/app/tests/pictures/") + name
           + QStringLiteral(".png");
}

// Grabs rect of the screen and compares it with the reference called name. A loaded machine
// may paint late, so the screen is grabbed again until it matches or the desktop's wait ends.
void ExpectScreenLike(const QString& name, const QRect& rect)
{
    const QImage reference = QImage(ReferencePath(name)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull()) << "no reference " << ReferencePath(name).toStdString();
    QImage fresh;
    WaitOnDesktop([&] {
        fresh = GrabImage(rect);
        return fresh.size() == reference.size() && UnmatchedPixels(fresh, reference) <= kUnmatchedPixels &&
               UnmatchedPixels(reference, fresh) <= kUnmatchedPixels;
    });
    ASSERT_FALSE(fresh.isNull()) << "the screen was grabbed";
    const QString folder = qEnvironmentVariable("TONVALE_PICTURES_DIR");
    if (!folder.isEmpty())
        fresh.save(folder + QStringLiteral("/") + name + QStringLiteral(".png"));
    ASSERT_EQ(reference.size(), fresh.size()) << name.toStdString();
    EXPECT_LE(UnmatchedPixels(fresh, reference), kUnmatchedPixels) << name.toStdString();
    EXPECT_LE(UnmatchedPixels(reference, fresh), kUnmatchedPixels) << name.toStdString();
}

class DesktopPictures : public testing::Test
{
protected:
    void StartOnSong()
    {
        const QString midi = m_program.Folder() + QStringLiteral("/Two Tracks.mid");
        ASSERT_TRUE(WriteFile(midi, QByteArray(kTwoTracksMidi, sizeof kTwoTracksMidi - 1)));
        StartWith({midi});
    }
    void StartWith(const QStringList& args)
    {
        m_program.SkipStartupDialogs();
        ASSERT_TRUE(m_program.Start(args)) << m_program.Process().readAllStandardError().constData();
        m_main = m_program.MainWindow();
        m_program.Activate(m_main);
        // Let the window manager and the program's first paint settle.
        QThread::msleep(700);
    }

    // Opens the audio options sheet; its window.
    QString OpenAudioOptions()
    {
        StartWith({});
        // Without a project the Options menu holds the audio options.
        m_program.Keys({QStringLiteral("ctrl+F4")});
        QThread::msleep(500);
        const QStringList before = m_program.Windows();
        m_program.Keys({QStringLiteral("alt+j")});
        QThread::msleep(400);
        m_program.Keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
        const QString sheet = m_program.WaitForNewWindow(before);
        QThread::msleep(700);
        return sheet;
    }

    // Compares rect of window's inside with the reference called name.
    static void ExpectWindowLike(const QString& window, const QString& name, const QRect& rect)
    {
        ExpectScreenLike(name, rect.translated(InsideRectOf(window).topLeft()));
    }

    CDesktopProgram m_program;
    QString m_main;
};

} // namespace

// A new project's window is titled with the default name and its view's name.
TEST_F(DesktopPictures, ANewProjectsTitle)
{
    StartWith({});
    ExpectWindowLike(m_main, QStringLiteral("new-project-title"), QRect(0, 129, 400, 22));
}

// The audio options sheet's tabs go on into a second row inside the sheet.
TEST_F(DesktopPictures, TheAudioOptionsSheetsTabRows)
{
    const QString sheet = OpenAudioOptions();
    ASSERT_FALSE(sheet.isEmpty()) << "the audio options sheet opens";
    ExpectWindowLike(sheet, QStringLiteral("audio-options-tabs"), QRect(10, 6, 390, 54));
}

// The console's value label is whole and the strips' names stand right of their icons.
TEST_F(DesktopPictures, TheConsolesValueLabelAndStripNames)
{
    StartOnSong();
    m_program.Keys({QStringLiteral("alt+3")});
    QThread::msleep(1000);
    ExpectWindowLike(m_main, QStringLiteral("console-label-and-names"), QRect(26, 171, 476, 48));
}

// The event list's type text stops at its column.
TEST_F(DesktopPictures, TheEventListsTypeColumn)
{
    StartOnSong();
    // Alt+D drops the View menu with its first item, the event list, selected: Return opens it.
    m_program.Keys({QStringLiteral("alt+d")});
    QThread::msleep(400);
    m_program.Keys({QStringLiteral("Return")});
    QThread::msleep(1000);
    ExpectWindowLike(m_main, QStringLiteral("event-list-type-column"), QRect(26, 197, 397, 68));
}

// A tool tip at the screen's bottom right corner is shown whole, inside the screen: the
// track view's zoom button there, with the view filling the main window.
TEST_F(DesktopPictures, AToolTipInTheScreensCorner)
{
    StartOnSong();
    // The track view's maximize button.
    m_program.Click(m_main, QPoint(369, 138));
    QThread::msleep(800);
    const QStringList shown = m_program.Popups();
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("1251"), QStringLiteral("989")});
    QThread::msleep(300);
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("1252"), QStringLiteral("990")});
    QString tip;
    ASSERT_TRUE(WaitOnDesktop([&] {
        for (const QString& window : m_program.Popups())
            if (!shown.contains(window))
                tip = window;
        return !tip.isEmpty();
    })) << "the zoom button's tool tip shows";
    QThread::msleep(300);
    EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(InsideRectOf(tip)));
    ExpectScreenLike(QStringLiteral("tool-tip-in-the-corner"), QRect(1100, 960, 180, 30));
}

// A disabled check box's label is grey and readable beside an enabled one: the driver
// profiles' page, where the engine has no accelerated buffering to offer.
TEST_F(DesktopPictures, ADisabledCheckBoxsLabel)
{
    const QString sheet = OpenAudioOptions();
    ASSERT_FALSE(sheet.isEmpty()) << "the audio options sheet opens";
    m_program.Keys({QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+Tab"),
                    QStringLiteral("ctrl+Tab")});
    QThread::msleep(500);
    ExpectWindowLike(sheet, QStringLiteral("disabled-check-box"), QRect(21, 242, 408, 20));
}
