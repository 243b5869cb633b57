// The real program on the private desktop with a song open and the transport stopped: once it
// has settled, it should use next to no processor time, also with a view open whose controls
// move only while the song plays; and while a song plays, its user-interface thread should work
// at the rate its displays move, not all the time. Only CPU time is counted (from the kernel's
// accounting, not the wall clock), against bounds generous enough for a loaded machine.
#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <ostream>

#include "app/tests/ProgramBusTest.h"
#include "app/tests/ProgramDesktop.h"

namespace {

// Far below what idle work run on every meter tick costs, with room for a machine busy with
// other work. The program is built in this test's own tree: a sanitized test starts a sanitized
// program, which does the same work two to three times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kIdleShareLimit = 0.15;
constexpr double kViewShareLimit = 0.06;
#else
constexpr double kIdleShareLimit = 0.05;
// What an open view may add to the song's own idle work: a view repainting what has not changed
// on every meter tick costs several times more.
constexpr double kViewShareLimit = 0.02;
#endif
// While playing, the now time is polled 25 times a second and the views that follow it redraw.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kPlayingShareLimit = 0.6;
#else
constexpr double kPlayingShareLimit = 0.25;
#endif

// User plus system CPU time in seconds from a /proc stat file (of a process or of one of its
// threads), or a negative number when unreadable.
double CpuSecondsFromStat(const QString& strStatPath)
{
    QFile stat(strStatPath);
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

double IdleTestCpuSeconds(qint64 nPid)
{
    return CpuSecondsFromStat(QStringLiteral("/proc/%1/stat").arg(nPid));
}

// The user-interface thread is the process's first thread, whose id is the process id.
double UiThreadCpuSeconds(qint64 nPid)
{
    return CpuSecondsFromStat(QStringLiteral("/proc/%1/task/%1/stat").arg(nPid));
}

void IdleTestWait(int nMs)
{
    QEventLoop loop;
    QTimer::singleShot(nMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// A view the user opens while the program idles, and the keys that open it.
struct CIdleView
{
    const char* pszTestName;
    const char* pszName;
    QStringList keys;
};

void PrintTo(const CIdleView& view, std::ostream* pOut)
{
    *pOut << view.pszName;
}

// The share of one core the program used while the test waited nMs.
double IdleShareOver(qint64 nPid, int nMs)
{
    const double dBefore = IdleTestCpuSeconds(nPid);
    IdleTestWait(nMs);
    const double dAfter = IdleTestCpuSeconds(nPid);
    return dBefore < 0 || dAfter < 0 ? -1 : (dAfter - dBefore) / (nMs / 1000.0);
}

class IdleLoad : public testing::TestWithParam<CIdleView>
{
};

} // namespace

// The song's window alone, then with the view open: each measured over the same time, in the
// same program, so that a busy machine weighs on both alike.
TEST_P(IdleLoad, AStoppedSongUsesNextToNoProcessorTime)
{
    CDesktopProgram program;
    ASSERT_FALSE(program.Folder().isEmpty());
    const QString song = QuietStartWithOneNote(program.Folder(), QStringLiteral("Idle.mid"));
    ASSERT_FALSE(song.isEmpty());
    ASSERT_TRUE(program.Start({song})) << program.Process().readAllStandardError().constData();
    program.Activate(program.MainWindow());
    const qint64 nPid = program.Process().processId();
    // Delayed start-up work (the devices' switch, the first meter pass) ends within seconds.
    constexpr int kSettleMs = 3000;
    constexpr int kMeasureMs = 10000;
    IdleTestWait(kSettleMs);
    const double dSongShare = IdleShareOver(nPid, kMeasureMs);
    program.Keys(GetParam().keys);
    IdleTestWait(kSettleMs);
    const double dViewShare = IdleShareOver(nPid, kMeasureMs);
    ASSERT_GE(dSongShare, 0);
    ASSERT_GE(dViewShare, 0);
    EXPECT_EQ(QProcess::Running, program.Process().state());
    std::printf("idle CPU over %d s: %.2f%% of one core, with %s open %.2f%%\n", kMeasureMs / 1000,
                dSongShare * 100, GetParam().pszName, dViewShare * 100);
    EXPECT_LT(dSongShare, kIdleShareLimit);
    EXPECT_LT(dViewShare - dSongShare, kViewShareLimit);
}

INSTANTIATE_TEST_SUITE_P(OpenViews, IdleLoad,
                         testing::Values(CIdleView{"TheConsole", "the console", {QStringLiteral("alt+3")}}),
                         [](const testing::TestParamInfo<CIdleView>& info) { return info.param.pszTestName; });

namespace {

// One note held for 30 s (7,200 ticks at 120 ticks a quarter and 120 beats a minute), so that
// the song plays for longer than the measurement.
const char kLongNoteSong[] = "4d546864000000060000000100784d54726b0000000d"
                             "00903c64b820803c0000ff2f00";

class PlayingLoad : public ProgramBusTest
{
protected:
    void TearDown() override
    {
        EndProgram(m_program);
        ProgramBusTest::TearDown();
    }
    bool IsPlaying()
    {
        const QDBusMessage playing = Call(kAppService, QStringLiteral("/Application"),
                                          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                          {kAppService, QStringLiteral("Play")});
        return qvariant_cast<QDBusVariant>(playing.arguments().value(0)).variant().toBool();
    }
    // Where the position tool bar's slider shows the now time.
    int NowSliderPosition()
    {
        const QDBusMessage document =
            Call(kAppService, QStringLiteral("/Application"), kAppService, QStringLiteral("GetActiveDocument"));
        const QString path = qvariant_cast<QDBusObjectPath>(document.arguments().value(0)).path();
        return Call(kAppService, path, QStringLiteral("Zentrick.Document"), QStringLiteral("GetToolbarPositionValue"))
            .arguments()
            .value(0, -1)
            .toInt();
    }

    QProcess m_program;
};

} // namespace

TEST_F(PlayingLoad, APlayingSongLeavesTheInterfaceThreadMostlyIdle)
{
    const QString song = m_configFolder + QStringLiteral("/LongNote.mid");
    QFile songFile(song);
    ASSERT_TRUE(songFile.open(QIODevice::WriteOnly));
    songFile.write(QByteArray::fromHex(kLongNoteSong));
    songFile.close();
    StartProgram(m_program, {song});
    ASSERT_TRUE(WaitForProgramNames(m_client, m_program));
    ASSERT_TRUE(WaitForProgramSettings(m_configFolder, song.toUtf8(), m_program))
        << m_program.readAllStandardError().constData();
    IdleTestWait(2000);
    ASSERT_NE("#BUSY#", RunProgramScript(m_client, QStringLiteral("(Play)")));
    ASSERT_TRUE(IsPlaying());
    // The start of the play (devices opened, views set up) is over within a second.
    IdleTestWait(1000);

    constexpr int kMeasureMs = 10000;
    const int nSliderBefore = NowSliderPosition();
    const double dBefore = UiThreadCpuSeconds(m_program.processId());
    IdleTestWait(kMeasureMs);
    const double dAfter = UiThreadCpuSeconds(m_program.processId());
    ASSERT_GE(dBefore, 0);
    ASSERT_GE(dAfter, 0);
    EXPECT_TRUE(IsPlaying()) << "the whole measurement ran while playing";
    // The displays still follow the play.
    EXPECT_GT(NowSliderPosition(), nSliderBefore);
    const double dShare = (dAfter - dBefore) / (kMeasureMs / 1000.0);
    std::printf("interface thread while playing: %.2f%% of one core over %d s\n", dShare * 100,
                kMeasureMs / 1000);
    EXPECT_LT(dShare, kPlayingShareLimit);
}
