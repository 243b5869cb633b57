// A script that never ends, sent over the session bus to the program on a real desktop: the
// program answers "Busy" meanwhile, Escape from the keyboard ends the script and closing the
// main window ends it too; the song is as it was. And scripts sent while a box waits for the
// musician's answer are answered busy at once.
#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QFile>

#include "app/tests/ProgramDesktop.h"

namespace {

// One note of channel 1 on one track.
const char kOneNoteSong[] = "4d546864000000060000000100784d54726b0000000c00903c6478803c0000ff2f00";
const QString kEndlessScript = QStringLiteral("(do (int v 0) (while 1 (++ v)))");

class DesktopScriptStop : public testing::Test
{
protected:
    // Starts the program on a one-note song and waits until it is open; false when it did not.
    bool StartOnSong()
    {
        m_program.SkipStartupDialogs();
        const QString song = m_program.Folder() + QStringLiteral("/OneNote.mid");
        QFile file(song);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::fromHex(kOneNoteSong)) < 0)
            return false;
        file.close();
        return m_program.Start({song}) && WaitForProgramNames(m_program.Client(), m_program.Process()) &&
               WaitForProgramSettings(m_program.Folder(), song.toUtf8(), m_program.Process());
    }
    // The Status item, as another program reads it; empty when the program did not answer.
    QString Status()
    {
        QDBusMessage request = QDBusMessage::createMethodCall(kDdeService, QStringLiteral("/System"), kDdeService,
                                                              QStringLiteral("Request"));
        request.setArguments({QStringLiteral("Status"), QStringLiteral("TEXT")});
        return m_program.Client().call(request, QDBus::Block, 5000).arguments().value(0).toString();
    }
    // The song's clips as the track view lists them.
    QByteArray SongClips()
    {
        const QDBusMessage active = m_program.Client().call(QDBusMessage::createMethodCall(
            kAppService, QStringLiteral("/Application"), kAppService, QStringLiteral("GetActiveDocument")));
        const QString document = qvariant_cast<QDBusObjectPath>(active.arguments().value(0)).path();
        const QString dump = m_program.Folder() + QStringLiteral("/Clips.txt");
        QDBusMessage call = QDBusMessage::createMethodCall(kAppService, document, QStringLiteral("Zentrick.Document"),
                                                           QStringLiteral("DumpTrackClips"));
        call.setArguments({dump});
        m_program.Client().call(call);
        QFile file(dump);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    CDesktopProgram m_program;
};

TEST_F(DesktopScriptStop, EscapeEndsAnEndlessScriptAndTheSongStaysAsItWas)
{
    ASSERT_TRUE(StartOnSong()) << m_program.Process().readAllStandardError().constData();
    const QByteArray clips = SongClips();
    ASSERT_FALSE(clips.isEmpty());
    ASSERT_EQ(QStringLiteral("Ready"), Status());

    m_program.ScriptNoWait(kEndlessScript);
    EXPECT_TRUE(WaitOnDesktop([&] { return Status() == QStringLiteral("Busy"); }));
    EXPECT_EQ("#BUSY#", m_program.Script(QStringLiteral("(+ 1 1)"))) << "a second script waits its turn";

    const QStringList before = m_program.Windows();
    m_program.Activate(m_program.MainWindow());
    // Held as a hand holds it: the box below opens before the key is let go.
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("Escape")});
    QThread::msleep(300);
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("Escape")});
    // The empty box of a pressed Escape, then the script's "User pressed Cancel".
    ASSERT_TRUE(m_program.AnswerNextBox(before)) << "Escape reaches the running script";
    ASSERT_TRUE(m_program.AnswerNextBox(before)) << "the script ends with its error";
    EXPECT_TRUE(WaitOnDesktop([&] { return Status() == QStringLiteral("Ready"); }));
    EXPECT_EQ("2 ", m_program.Script(QStringLiteral("(+ 1 1)"))) << "the let-go Escape stops no later script";
    EXPECT_EQ(clips, SongClips());
}

// While a box waits for the musician's answer, another program's script is answered busy at once
// and opens nothing (a command the box disables would open an error box of its own behind it,
// and the caller would wait for the musician); the status items keep answering, and once the box
// is answered scripts run again.
TEST_F(DesktopScriptStop, AScriptWhileABoxWaitsIsAnsweredBusyAndOpensNothing)
{
    ASSERT_TRUE(StartOnSong()) << m_program.Process().readAllStandardError().constData();
    ASSERT_EQ("NIL", m_program.Script(QStringLiteral("(TrackName \"Changed\" 0)")));
    const QStringList before = m_program.Windows();
    m_program.Activate(m_program.MainWindow());
    m_program.Keys({QStringLiteral("ctrl+F4")});
    const QString question = m_program.WaitForNewWindow(before);
    ASSERT_FALSE(question.isEmpty()) << "the question about the changed song";
    QStringList withQuestion = m_program.Windows();
    withQuestion.sort();

    const QString song = m_program.Folder() + QStringLiteral("/OneNote.mid");
    for (const QString& script : {QStringLiteral("(Play)"), QStringLiteral("(FileOpen \"%1\")").arg(song)}) {
        SCOPED_TRACE(script.toStdString());
        QDBusMessage execute = QDBusMessage::createMethodCall(kDdeService, QStringLiteral("/System"), kDdeService,
                                                              QStringLiteral("Execute"));
        execute.setArguments({script});
        const QDBusMessage answer = m_program.Client().call(execute, QDBus::Block, kProgramFailAfterMs);
        ASSERT_EQ(QDBusMessage::ReplyMessage, answer.type()) << answer.errorMessage().toStdString();
        EXPECT_EQ(0x4000, answer.arguments().value(0).toInt()) << "busy";
        EXPECT_EQ(QStringLiteral("Ready"), Status());
    }
    QStringList after = m_program.Windows();
    after.sort();
    EXPECT_EQ(withQuestion, after) << "nothing opened behind the question";

    m_program.Activate(question);
    m_program.Keys({QStringLiteral("Escape")});
    ASSERT_TRUE(m_program.WaitForWindowGone(question));
    EXPECT_EQ("2 ", m_program.Script(QStringLiteral("(+ 1 1)")));
}

TEST_F(DesktopScriptStop, ClosingTheProgramEndsAnEndlessScript)
{
    ASSERT_TRUE(StartOnSong()) << m_program.Process().readAllStandardError().constData();
    m_program.ScriptNoWait(kEndlessScript);
    ASSERT_TRUE(WaitOnDesktop([&] { return Status() == QStringLiteral("Busy"); }));

    m_program.Activate(m_program.MainWindow());
    m_program.Keys({QStringLiteral("alt+F4")});
    ASSERT_TRUE(m_program.Process().waitForFinished(kDesktopSettleMs)) << "the program closes without a box";
    EXPECT_EQ(0, m_program.Process().exitCode());
}

} // namespace
