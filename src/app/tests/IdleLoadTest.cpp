// The real program on the private desktop with a song open and the transport stopped: once it
// has settled, it should use next to no processor time, also with a view open whose controls
// move only while the song plays. Only the process's own CPU time is counted (from the kernel's
// accounting, not the wall clock), against a bound generous enough for a loaded machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

#include "app/tests/ProgramDesktop.h"

namespace {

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
    WaitInEventLoop(kSettleMs);
    const double dSongShare = ProcessLoadOver(nPid, kMeasureMs);
    program.Keys(GetParam().keys);
    WaitInEventLoop(kSettleMs);
    const double dViewShare = ProcessLoadOver(nPid, kMeasureMs);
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
