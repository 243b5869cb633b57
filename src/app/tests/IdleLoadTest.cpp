// The real program on the private desktop with a song open and the transport stopped: once it
// has settled, it should use next to no processor time (below 2% of a core, all its threads
// together), with its default views and also with a view open whose controls move only while
// the song plays; and while a song plays, its user-interface thread should work at the rate its
// displays move, not all the time. Only CPU time is counted (from the kernel's accounting, not
// the wall clock), the least of several windows, so that a loaded machine's late work does not
// count.
#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>

#include <cstdio>
#include <ostream>

#include "app/tests/ProgramBusTest.h"
#include "app/tests/ProgramDesktop.h"

namespace {

// While playing, the now time is polled 25 times a second and the views that follow it redraw.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kPlayingShareLimit = 0.6;
#else
constexpr double kPlayingShareLimit = 0.25;
#endif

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

// The song's window with the program's default views, then with the view open: each measured
// over the same time, in the same program, and each held to the same absolute bound.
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
    // Each the least of six 2.5 s windows, which a loaded machine's occasional late work does
    // not all reach: the absolute bound leaves less room for it than a relative one did.
    constexpr int kWindowMs = 2500;
    constexpr int kWindows = 6;
    WaitInEventLoop(kSettleMs);
    const double dSongShare = SteadyProcessLoad(nPid, kWindowMs, kWindows);
    program.Keys(GetParam().keys);
    WaitInEventLoop(kSettleMs);
    const double dViewShare = SteadyProcessLoad(nPid, kWindowMs, kWindows);
    ASSERT_GE(dSongShare, 0);
    ASSERT_GE(dViewShare, 0);
    EXPECT_EQ(QProcess::Running, program.Process().state());
    std::printf("idle CPU, the least of %d windows of %d ms: %.2f%% of one core, with %s open %.2f%%\n", kWindows,
                kWindowMs, dSongShare * 100, GetParam().pszName, dViewShare * 100);
    EXPECT_LT(dSongShare, kIdleShareLimit);
    EXPECT_LT(dViewShare, kIdleShareLimit);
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
    WaitInEventLoop(2000);
    ASSERT_NE("#BUSY#", RunProgramScript(m_client, QStringLiteral("(Play)")));
    ASSERT_TRUE(IsPlaying());
    // The start of the play (devices opened, views set up) is over within a second.
    WaitInEventLoop(1000);

    constexpr int kMeasureMs = 10000;
    const int nSliderBefore = NowSliderPosition();
    const double dBefore = UiThreadCpuSeconds(m_program.processId());
    WaitInEventLoop(kMeasureMs);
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
