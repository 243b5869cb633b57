// A play list on a real desktop, opened from its file as the user opens it: once edited it asks
// whether to save before it goes, and the program quits; Yes writes the list back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <QDBusMessage>
#include <QFile>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"

namespace {

class DesktopPlayList : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString folder = m_program.Folder();
        // Eight bars of quarter notes: a song that plays on while the test looks.
        CSmfEvents events;
        for (int nBeat = 0; nBeat < 32; ++nBeat) {
            events.emplace_back(nBeat * 480, ShortMessage(0x90, 0x3C, 0x5A));
            events.emplace_back(nBeat * 480 + 479, ShortMessage(0x80, 0x3C, 0x00));
        }
        const QByteArray song = SmfBytes(0, 480, {events});
        QByteArray list;
        for (const char* pszName : ListedNames()) {
            const QString path = folder + QStringLiteral("/") + QString::fromLatin1(pszName);
            // A file named like a song that holds a note to self is no song.
            ASSERT_TRUE(WriteFile(path, std::strcmp(pszName, "Notes.mid") == 0 ? QByteArray("Bring the capo.\n") : song));
            list += path.toUtf8() + " 0 0\r\n";
        }
        m_list = folder + QStringLiteral("/Songs.set");
        ASSERT_TRUE(WriteFile(m_list, list));
        m_program.SkipStartupDialogs();
        ASSERT_TRUE(m_program.Start({m_list})) << m_program.Process().readAllStandardError().constData();
        m_main = m_program.MainWindow();
        m_program.Activate(m_main);
        QThread::msleep(700);
    }

    // The songs the list holds, in order.
    virtual std::vector<const char*> ListedNames() const { return {"First.mid", "Second.mid"}; }

    // Whether the program says it plays, as a remote control asks it.
    bool IsPlaying()
    {
        QDBusMessage request = QDBusMessage::createMethodCall(kDdeService, QStringLiteral("/System"), kDdeService,
                                                              QStringLiteral("Request"));
        request.setArguments({QStringLiteral("Playing"), QStringLiteral("TEXT")});
        return m_program.Client().call(request).arguments().value(0).toString() == QStringLiteral("Yes");
    }

    QByteArray ListFile() const
    {
        QFile file(m_list);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    CDesktopProgram m_program;
    QString m_list;
    QString m_main;
};

// The list's caption in the main window, to the left of its buttons, and its window's width.
const QPoint kListCaption(100, 138);
constexpr int kListWidth = 400;

// A list whose second entry is a file named like a song that is none.
class DesktopPlayListWithANote : public DesktopPlayList
{
protected:
    std::vector<const char*> ListedNames() const override { return {"First.mid", "Notes.mid", "Second.mid"}; }
};

} // namespace

TEST_F(DesktopPlayList, AnEditedListAsksToSaveAndTheProgramQuits)
{
    const QByteArray before = ListFile();
    // The new project's window opened over the list: a click on the list's first song brings
    // the list to the front with the keys and that song selected; D removes it.
    const QRect inside = InsideRectOf(m_main);
    m_program.Click(m_main, QPoint(60, 160) - inside.topLeft());
    m_program.Click(m_main, QPoint(150, 200) - inside.topLeft());
    m_program.Keys({QStringLiteral("d")});
    const QStringList shown = m_program.Windows();
    m_program.Keys({QStringLiteral("alt+F4")});
    const QString question = m_program.WaitForNewWindow(shown);
    ASSERT_FALSE(question.isEmpty()) << "the list asks whether to save its changes";
    // Yes, the question's first button.
    m_program.Keys({QStringLiteral("Return")});
    EXPECT_TRUE(WaitOnDesktop([this] { return m_program.Process().state() == QProcess::NotRunning; }))
        << "the program quits";
    const QByteArray after = ListFile();
    EXPECT_NE(before, after);
    EXPECT_FALSE(after.contains("First.mid")) << after.constData();
    EXPECT_TRUE(after.contains("Second.mid")) << after.constData();
}

// A click on the list's title gives the list the keys: Down and D take the second song away,
// Space plays the list and stops it.
TEST_F(DesktopPlayList, TheListActivatedByItsTitleTakesTheKeysAndSpacePlaysAndStops)
{
    m_program.Click(m_main, kListCaption);
    m_program.Keys({QStringLiteral("Down"), QStringLiteral("d")});
    m_program.Keys({QStringLiteral("space")});
    EXPECT_TRUE(WaitOnDesktop([this] { return IsPlaying(); })) << "Space plays the list";
    m_program.Keys({QStringLiteral("space")});
    EXPECT_TRUE(WaitOnDesktop([this] { return !IsPlaying(); })) << "Space stops it";
    // The edited list asks before the program goes; Yes writes it.
    const QStringList shown = m_program.Windows();
    m_program.Keys({QStringLiteral("alt+F4")});
    ASSERT_FALSE(m_program.WaitForNewWindow(shown).isEmpty()) << "D changed the list";
    m_program.Keys({QStringLiteral("Return")});
    EXPECT_TRUE(WaitOnDesktop([this] { return m_program.Process().state() == QProcess::NotRunning; }));
    EXPECT_FALSE(ListFile().contains("Second.mid")) << ListFile().constData();
    EXPECT_TRUE(ListFile().contains("First.mid"));
}

// Playing on from a song to a file that is no song stops the list with the reader's message;
// no window of a project that never opened shows meanwhile or stays.
TEST_F(DesktopPlayListWithANote, AFileThatIsNoSongStopsTheListWithoutAnEmptyWindow)
{
    m_program.Click(m_main, kListCaption);
    m_program.Keys({QStringLiteral("space")});
    ASSERT_TRUE(WaitOnDesktop([this] { return IsPlaying(); }));
    const QRect inside = InsideRectOf(m_main);
    // The windows' area right of the list (new project windows open a step right of it), below
    // the bars.
    const QRect area(inside.left() + kListWidth + 2, inside.top() + 125, inside.width() - kListWidth - 2, 400);
    const QStringList windows = m_program.Windows();
    // N ends the song at once and the list goes on to the next entry.
    m_program.Keys({QStringLiteral("n")});
    const QString box = m_program.WaitForNewWindow(windows);
    ASSERT_FALSE(box.isEmpty()) << "the reader's message";
    // The message box itself left out of both pictures.
    const QRect boxRect = FrameRectOf(box).translated(-area.topLeft());
    const auto withoutBox = [&](QImage image) {
        for (int y = std::max(0, boxRect.top()); y <= std::min(area.height() - 1, boxRect.bottom()); ++y)
            for (int x = std::max(0, boxRect.left()); x <= std::min(area.width() - 1, boxRect.right()); ++x)
                image.setPixel(x, y, 0);
        return image;
    };
    const QImage during = withoutBox(GrabImage(area));
    m_program.Keys({QStringLiteral("Return")});
    EXPECT_TRUE(m_program.WaitForWindowGone(box));
    EXPECT_TRUE(WaitOnDesktop([this] { return !IsPlaying(); })) << "the list stops there";
    EXPECT_EQ(windows, m_program.Windows());
    EXPECT_EQ(withoutBox(GrabImage(area)), during) << "no empty project window showed behind the message";
}
