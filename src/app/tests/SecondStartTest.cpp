// Two real program processes on one configuration folder: a second start hands its song to the
// program that runs and ends; the running one opens the song, which puts it at the head of its
// recent-file list in the settings file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "app/tests/ProgramProcess.h"
#include "platform/base/SettingsKey.h"

namespace {

const char kOneNoteMidi[] = "MThd\0\0\0\6\0\0\0\1\0\x78"
                            "MTrk\0\0\0\x0C\0\x90\x3C\x64\x78\x80\x3C\0\0\xFF\x2F\0";

} // namespace

TEST(SecondStart, HandsItsSongToTheRunningProgram)
{
    int argc = 1;
    char szName[] = "zk_app_tests";
    char* argv[] = {szName, nullptr};
    QCoreApplication app(argc, argv);
    // The test's own configuration folder, fresh for this test.
    const QString configFolder = qEnvironmentVariable("TONVALE_CONFIG_DIR");
    ASSERT_FALSE(configFolder.isEmpty());
    const QString songFolder = configFolder + QStringLiteral("/Songs");
    ASSERT_TRUE(QDir().mkpath(songFolder));
    // A plain start would wait for an answer to the tip of the day and the quick start.
    CRegKey("Tip", TRUE).SetInt("StartUp", 0);
    CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
    QFile song(songFolder + QStringLiteral("/Handed Over.mid"));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.write(kOneNoteMidi, sizeof kOneNoteMidi - 1);
    song.close();

    QProcess first;
    first.setProcessEnvironment(ProgramEnvironment(configFolder));
    first.start(QStringLiteral(TONVALE_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted());
    // Single-document mode is written by the last step of a start.
    ASSERT_TRUE(WaitForProgramSettings(configFolder, "SingleDocMode", first)) << first.readAllStandardError().constData();

    // The second start runs in the song's folder and names it without a folder.
    QProcess second;
    second.setProcessEnvironment(ProgramEnvironment(configFolder));
    second.setWorkingDirectory(songFolder);
    second.start(QStringLiteral(TONVALE_PROGRAM), {QStringLiteral("Handed Over.mid")});
    ASSERT_TRUE(second.waitForFinished(kProgramFailAfterMs));
    EXPECT_EQ(QProcess::NormalExit, second.exitStatus());
    EXPECT_EQ(0, second.exitCode());

    EXPECT_TRUE(WaitForProgramSettings(configFolder, song.fileName().toUtf8(), first))
        << ReadProgramSettings(configFolder).constData();
    EXPECT_EQ(QProcess::Running, first.state()) << "the first program runs on";
    first.kill();
    first.waitForFinished();
}
