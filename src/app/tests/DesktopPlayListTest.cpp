// A play list on a real desktop, opened from its file as the user opens it: once edited it asks
// whether to save before it goes, and the program quits; Yes writes the list back.
#include <gtest/gtest.h>

#include <QFile>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"
#include "platform/testing/SourceFolder.h"

namespace {

class DesktopPlayList : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString folder = m_program.Folder();
        const QByteArray song = [] {
            QFile file(QString::fromStdString(SourcePath("src/app/tests/OneNote.mid")));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        ASSERT_FALSE(song.isEmpty());
        QByteArray list;
        for (const char* pszName : {"First.mid", "Second.mid"}) {
            const QString path = folder + QStringLiteral("/") + QString::fromLatin1(pszName);
            ASSERT_TRUE(WriteFile(path, song));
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

    QByteArray ListFile() const
    {
        QFile file(m_list);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    CDesktopProgram m_program;
    QString m_list;
    QString m_main;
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
