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
#include <functional>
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

// The seconds two starts took, summed over the iterations.
struct CStartsInTurn
{
    double dFirst = 0;
    double dSecond = 0;
};

// Each iteration runs the start first, then second, so that a busy machine weighs on both alike;
// its time is the second's. After a start that did not reach its first idle moment, the error.
CStartsInTurn TimeStartsInTurn(benchmark::State& state, const std::function<double()>& first,
                               const std::function<double()>& second)
{
    CStartsInTurn sums;
    for (auto _ : state) {
        const double dFirst = first();
        const double dSecond = second();
        if (dFirst < 0 || dSecond < 0) {
            state.SkipWithError("the program did not reach its first idle moment");
            break;
        }
        sums.dFirst += dFirst;
        sums.dSecond += dSecond;
        state.SetIterationTime(dSecond);
    }
    return sums;
}

// The 16-track song, then the 1,000-track one.
void BM_StartManyTracksToFirstIdle(benchmark::State& state)
{
    const CStartupFolder folder;
    TimeProgramStartToIdle(folder.GetSong());
    const CStartsInTurn sums = TimeStartsInTurn(
        state, [&] { return TimeProgramStartToIdle(folder.GetSong()); },
        [&] { return TimeProgramStartToIdle(folder.GetSong(kManyTracks)); });
    if (sums.dFirst > 0) {
        state.counters["x_time_of_16_tracks"] = sums.dSecond / sums.dFirst;
        state.counters["goal_x"] = 1.5;
    }
}

// With no server to reach and no device chosen, then with the device on the server's hardware.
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
    const CStartsInTurn sums = TimeStartsInTurn(state, [&] { return timeStart(false); }, [&] { return timeStart(true); });
    setenv("JACK_DEFAULT_SERVER", strServer.c_str(), 1);
    if (state.iterations() > 0) {
        state.counters["s_over_start_without_jack"] = (sums.dSecond - sums.dFirst) / static_cast<double>(state.iterations());
        state.counters["goal_s"] = 0.2;
    }
}

} // namespace

BENCHMARK(BM_StartOnJackToFirstIdle)->UseManualTime()->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartManyTracksToFirstIdle)->UseManualTime()->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstIdle)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
