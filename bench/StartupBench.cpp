// From process start to the first idle moment with a song: the program itself (the executable
// main() builds) is started on a MIDI file of 10^4 events, as a user starts it, and the time runs
// until it logs that start-up is done (TONVALE_LOG). The process is then ended; each run starts
// it again, with the settings of the runs before (no quick start, no tip), as a user's second
// and later starts find them. Under the offscreen platform where there is no display.
// Beside it, the same events in 1,000 tracks, started in turn with the 16-track song so that a
// busy machine weighs on both alike: goal, at most 1.5 times the 16-track start
// ("x_time_of_16_tracks" beside "goal_x").
// And the 16-track start with the audio device on a JACK server (the dummy back end, which the
// benchmark starts), in turn with the same start with no server to reach and no audio device
// chosen: goal, at most 0.2 s longer ("s_over_start_without_jack" beside "goal_s").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ProgramStart.h"
#include "SmfGenerator.h"
#include "platform/audioengine/tests/JackDummyServer.h"
#include "platform/base/Profile.h"

namespace {

constexpr int kSongEvents = 10000;
constexpr int kManyTracks = 1000;

// The benchmark's songs, of 16 and of 1,000 tracks, in a configuration folder of its own.
class CStartupFolder : public CProgramStartFolder
{
public:
    CStartupFolder() : CProgramStartFolder("zk_bench_startup")
    {
        for (int nTracks : {16, kManyTracks}) {
            const std::vector<uint8_t> song = MakeBenchSmf(kSongEvents, nTracks);
            if (FILE* pFile = std::fopen(GetSong(nTracks).c_str(), "wb")) {
                std::fwrite(song.data(), 1, song.size(), pFile);
                std::fclose(pFile);
            }
        }
    }

    std::string GetSong(int nTracks = 16) const { return Path("Song" + std::to_string(nTracks) + ".mid"); }
};

void BM_StartToFirstIdle(benchmark::State& state)
{
    const CStartupFolder folder;
    // A first start writes the settings a later one reads; it is not counted.
    TimeProgramStartToIdle(folder.GetSong());
    for (auto _ : state) {
        const double dSeconds = TimeProgramStartToIdle(folder.GetSong());
        if (dSeconds < 0) {
            state.SkipWithError("the program did not reach its first idle moment");
            break;
        }
        state.SetIterationTime(dSeconds);
    }
}

// Each iteration starts the 16-track song, then the 1,000-track one; the time is the latter's.
void BM_StartManyTracksToFirstIdle(benchmark::State& state)
{
    const CStartupFolder folder;
    TimeProgramStartToIdle(folder.GetSong());
    double dFew = 0;
    double dMany = 0;
    for (auto _ : state) {
        const double dFewSeconds = TimeProgramStartToIdle(folder.GetSong());
        const double dManySeconds = TimeProgramStartToIdle(folder.GetSong(kManyTracks));
        if (dFewSeconds < 0 || dManySeconds < 0) {
            state.SkipWithError("the program did not reach its first idle moment");
            break;
        }
        dFew += dFewSeconds;
        dMany += dManySeconds;
        state.SetIterationTime(dManySeconds);
    }
    if (dFew > 0) {
        state.counters["x_time_of_16_tracks"] = dMany / dFew;
        state.counters["goal_x"] = 1.5;
    }
}

// Each iteration starts the program with its device on the server's hardware, then with no server
// to reach; the time is the former's.
void BM_StartOnJackToFirstIdle(benchmark::State& state)
{
    const CStartupFolder folder;
    CJackDummyServer server;
    if (!CJackDummyServer::IsAvailable() || !server.Start()) {
        state.SkipWithError("no JACK server");
        return;
    }
    const std::string strServer = std::getenv("JACK_DEFAULT_SERVER");
    const auto timeStart = [&](bool bOnJack) {
        setenv("JACK_DEFAULT_SERVER", bOnJack ? strServer.c_str() : (strServer + "-none").c_str(), 1);
        WritePrivateProfileString("Aud", "Device", bOnJack ? "jack:system" : "none", "AUD.INI");
        return TimeProgramStartToIdle(folder.GetSong());
    };
    timeStart(true);
    double dOnJack = 0;
    double dWithout = 0;
    for (auto _ : state) {
        const double dOnJackSeconds = timeStart(true);
        const double dWithoutSeconds = timeStart(false);
        if (dOnJackSeconds < 0 || dWithoutSeconds < 0) {
            state.SkipWithError("the program did not reach its first idle moment");
            break;
        }
        dOnJack += dOnJackSeconds;
        dWithout += dWithoutSeconds;
        state.SetIterationTime(dOnJackSeconds);
    }
    setenv("JACK_DEFAULT_SERVER", strServer.c_str(), 1);
    if (state.iterations() > 0) {
        state.counters["s_over_start_without_jack"] = (dOnJack - dWithout) / static_cast<double>(state.iterations());
        state.counters["goal_s"] = 0.2;
    }
}

} // namespace

BENCHMARK(BM_StartOnJackToFirstIdle)->UseManualTime()->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartManyTracksToFirstIdle)->UseManualTime()->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstIdle)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
