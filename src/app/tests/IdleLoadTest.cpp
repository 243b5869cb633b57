// The real program on the private desktop with a song open and the transport stopped: once it
// has settled, it should use next to no processor time, also with a view open whose controls
// move only while the song plays. Only the process's own CPU time is counted (from the kernel's
// accounting, not the wall clock), against a bound generous enough for a loaded machine.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <ostream>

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
