// The program started on a machine where one audio effect does not load: the start goes on to
// its first idle moment, the log names the effect it left out, and the next start knows that
// from its last check instead of loading the effect again.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include "app/tests/ProgramProcess.h"
#include "plugins/tests/Lv2TestPaths.h"

namespace {

// Starts the program on song with its log on and returns what it logged until its first idle
// moment; the program is ended then. Empty when it ended or never got there.
QByteArray StartToFirstIdle(const QString& configFolder, const QString& song)
{
    QProcessEnvironment env = ProgramEnvironment(configFolder);
    env.insert(QStringLiteral("TONVALE_LOG"), QStringLiteral("1"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TONVALE_PROGRAM), {song});
    if (!program.waitForStarted())
        return {};
    QByteArray log;
    QEventLoop loop;
    QObject::connect(&program, &QProcess::readyReadStandardError, &loop, [&] {
        log += program.readAllStandardError();
        if (log.contains("start-up done"))
            loop.quit();
    });
    QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kProgramFailAfterMs, &loop, &QEventLoop::quit);
    loop.exec();
    const bool bReady = log.contains("start-up done") && program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    return bReady ? log : QByteArray();
}

} // namespace

TEST(PlugInStart, AnEffectThatDoesNotLoadIsLeftOutAndTheStartGoesOn)
{
    const CProgramTestApp app;
    const QString configFolder = qEnvironmentVariable("TONVALE_CONFIG_DIR");
    ASSERT_FALSE(configFolder.isEmpty());
    const CBrokenLv2Bundle broken;
    const QString song = QuietStartWithOneNote(configFolder, QStringLiteral("PlugInStart.mid"));
    ASSERT_FALSE(song.isEmpty());

    const QByteArray first = StartToFirstIdle(configFolder, song);
    ASSERT_FALSE(first.isEmpty()) << "the first start did not reach its first idle moment";
    EXPECT_TRUE(first.contains("\"Broken effect\" failed its check")) << first.constData();
    EXPECT_TRUE(first.contains("broken.so")) << "the first start tries the effect's library";

    const QByteArray second = StartToFirstIdle(configFolder, song);
    ASSERT_FALSE(second.isEmpty()) << "the second start did not reach its first idle moment";
    EXPECT_TRUE(second.contains("\"Broken effect\" failed its check")) << second.constData();
    EXPECT_FALSE(second.contains("broken.so")) << "the second start knows the effect from its check";
}
