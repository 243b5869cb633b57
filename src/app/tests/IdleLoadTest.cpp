// The real program with a song open and the transport stopped: once it has settled, it should
// use next to no processor time. Only the process's own CPU time is counted (from the kernel's
// accounting, not the wall clock), against a bound generous enough for a loaded machine.
#include <gtest/gtest.h>

#include <QProcess>

#include <cstdio>

#include "app/tests/ProgramProcess.h"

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
    WaitInEventLoop(3000);

    constexpr int kMeasureMs = 10000;
    const double dShare = ProcessLoadOver(program.processId(), kMeasureMs);
    ASSERT_GE(dShare, 0);
    EXPECT_EQ(QProcess::Running, program.state());
    std::printf("idle CPU: %.2f%% of one core over %d s\n", dShare * 100, kMeasureMs / 1000);
    EXPECT_LT(dShare, kIdleShareLimit);
    program.kill();
    program.waitForFinished();
}
