// The real program with a song open and the transport stopped: once it has settled, it should
// use next to no processor time. Only the process's own CPU time is counted (from the kernel's
// accounting, not the wall clock), against a bound generous enough for a loaded machine.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/tests/ProgramProcess.h"
#include "platform/base/SettingsKey.h"

namespace {

const char kIdleSongMidi[] = "MThd\0\0\0\6\0\0\0\1\0\x78"
                            "MTrk\0\0\0\x0C\0\x90\x3C\x64\x78\x80\x3C\0\0\xFF\x2F\0";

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
    int argc = 1;
    char szName[] = "zk_program_tests";
    char* argv[] = {szName, nullptr};
    QCoreApplication app(argc, argv);
    const QString configFolder = qEnvironmentVariable("TONVALE_CONFIG_DIR");
    ASSERT_FALSE(configFolder.isEmpty());
    CRegKey("Tip", TRUE).SetInt("StartUp", 0);
    CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
    QFile song(configFolder + QStringLiteral("/Idle.mid"));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.write(kIdleSongMidi, sizeof kIdleSongMidi - 1);
    song.close();

    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(configFolder));
    program.start(QStringLiteral(TONVALE_PROGRAM), {song.fileName()});
    ASSERT_TRUE(program.waitForStarted());
    // The opened song heads the recent-file list once the start is complete.
    ASSERT_TRUE(WaitForProgramSettings(configFolder, song.fileName().toUtf8(), program))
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
    // Idle it uses well below 1% of a core; 5% leaves room for a machine busy with other work.
    const double dShare = (dAfter - dBefore) / (kMeasureMs / 1000.0);
    RecordProperty("IdleCpuPercent", std::to_string(dShare * 100));
    std::printf("idle CPU: %.2f%% of one core over %d s\n", dShare * 100, kMeasureMs / 1000);
    EXPECT_LT(dShare, 0.05);
    program.kill();
    program.waitForFinished();
}
