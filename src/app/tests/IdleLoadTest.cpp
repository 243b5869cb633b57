// The real program with a song open and the transport stopped: once it has settled, it should
// use next to no processor time. Only the process's own CPU time is counted (from the kernel's
// accounting, not the wall clock), against a bound generous enough for a loaded machine.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

#include "app/tests/ProgramProcess.h"

namespace {

// Far below what idle work run on every meter tick costs, with room for a machine busy with
// other work. The program is built in this test's own tree: a sanitized test starts a sanitized
// program, which does the same work two to three times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kIdleShareLimit = 0.15;
#else
constexpr double kIdleShareLimit = 0.05;
#endif

// User plus system CPU time of a process in seconds, or a negative number when unreadable.
double IdleTestCpuSeconds(qint64 nPid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(nPid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command name may hold spaces: the fields that follow start after its closing bracket.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime are the 14th and 15th fields of the whole line.
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

void IdleTestWait(int nMs)
{
    QEventLoop loop;
    QTimer::singleShot(nMs, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TEST(IdleLoad, AStoppedSongUsesNextToNoProcessorTime)
{
    const CProgramTestApp app;
    const QString configFolder = qEnvironmentVariable("TONVALE_CONFIG_DIR");
    ASSERT_FALSE(configFolder.isEmpty());
    const QString song = QuietStartWithOneNote(configFolder, QStringLiteral("Idle.mid"));
    ASSERT_FALSE(song.isEmpty());

    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(configFolder));
    program.start(QStringLiteral(TONVALE_PROGRAM), {song});
    ASSERT_TRUE(program.waitForStarted());
    // The opened song heads the recent-file list once the start is complete.
    ASSERT_TRUE(WaitForProgramSettings(configFolder, song.toUtf8(), program))
        << program.readAllStandardError().constData();
    // Delayed start-up work (the devices' switch, the first meter pass) ends within seconds.
    IdleTestWait(3000);

    constexpr int kMeasureMs = 10000;
    const double dBefore = IdleTestCpuSeconds(program.processId());
    IdleTestWait(kMeasureMs);
    const double dAfter = IdleTestCpuSeconds(program.processId());
    ASSERT_GE(dBefore, 0);
    ASSERT_GE(dAfter, 0);
    EXPECT_EQ(QProcess::Running, program.state());
    const double dShare = (dAfter - dBefore) / (kMeasureMs / 1000.0);
    std::printf("idle CPU: %.2f%% of one core over %d s\n", dShare * 100, kMeasureMs / 1000);
    EXPECT_LT(dShare, kIdleShareLimit);
    program.kill();
    program.waitForFinished();
}
