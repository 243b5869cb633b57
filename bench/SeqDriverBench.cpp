// Timing of the sequencer driver on the real clock: 10^4 note events 1 ms apart are played
// through a virtual output, the benchmark acting as the engine (it refills each play buffer the
// driver hands back), and the lateness of every send against its due time is reported:
// median, 99th and 99.9th percentile and maximum, in microseconds.
// "Idle" runs on a quiet machine; "Loaded" runs while stress-ng keeps every core busy
// (stress-ng --cpu 0; install it with apt-get install stress-ng, it is needed for this
// benchmark only). RealTime tells whether the timing thread got SCHED_FIFO.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <vector>

#include "platform/base/Sync.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"

extern char** environ;

namespace
{
constexpr int kEvents = 10000;
constexpr LONG kFirstTick = 100;     // leave the start-up behind
constexpr LONG kWindow = 500;        // ticks (= ms) a play buffer covers
constexpr LONG kTempo100 = 6250;     // 62.5 beats a minute at 960 a quarter: a tick is 1 ms

// Runs stress-ng on every core while it lives.
class CLoad
{
public:
    CLoad()
    {
        const char* argv[] = {"stress-ng", "--cpu", "0", "--quiet", nullptr};
        if (posix_spawnp(&m_pid, "stress-ng", nullptr, nullptr, const_cast<char**>(argv),
                         environ) != 0)
            m_pid = 0;
    }
    ~CLoad()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool IsRunning() const { return m_pid > 0; }

private:
    pid_t m_pid = 0;
};

void FillWindow(PlayBuffer* pBuffer, LONG nStart, DWORD hOut)
{
    PlayBufferHeader& h = pBuffer->header;
    h.nStartTick = nStart;
    h.nEndTick = nStart + kWindow;
    h.wFirstAfterLocate = h.wAfterWrap = h.wCutAtLoopEnd = h.wReserved = 0;
    WORD wCount = 0;
    for (LONG nTick = std::max(nStart, kFirstTick);
         nTick < nStart + kWindow && nTick < kFirstTick + kEvents; ++nTick)
        pBuffer->entries[wCount++] = {nTick, (1u << 28) | 0x90 | 60 << 8 | 100 << 16, hOut, 0, 1};
    h.wCount = wCount;
    SharedStore<WORD>(pBuffer, kReadyOffset, 1);
}

// Plays the events once; the lateness of each note-on, in microseconds, sorted.
std::vector<double> PlayAndMeasure(bool& bRealTime)
{
    CSeqCoreOptions options;
    options.pszAlsaSequencer = nullptr;
    options.bSynth = false;
    CSeqCore core(options);
    HANDLE hPump = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    core.Open(nullptr, hPump, nullptr);
    auto* pTiming =
        static_cast<TimingBlock*>(core.MapHandle(core.GetTimingBlock(), sizeof(TimingBlock), 1));
    PlayBuffer* buffers[2] = {
        static_cast<PlayBuffer*>(core.MapHandle(pTiming->hBufferA, sizeof(PlayBuffer), 1)),
        static_cast<PlayBuffer*>(core.MapHandle(pTiming->hBufferB, sizeof(PlayBuffer), 1))};
    DWORD hOut = 0;
    core.OpenOutput(&hOut, 0);
    core.SetTempo(kTempo100);
    LONG nNext = 0;
    for (PlayBuffer* pBuffer : buffers) {
        FillWindow(pBuffer, nNext, hOut);
        nNext += kWindow;
    }
    SharedStore<WORD>(pTiming, kPlayingOffset, 1);
    core.Run(0);
    while (nNext < kFirstTick + kEvents + kWindow) {
        WaitForSingleObject(hPump, 2000);
        for (PlayBuffer* pBuffer : buffers)
            if (!SharedLoad<WORD>(pBuffer, kReadyOffset)) {
                FillWindow(pBuffer, nNext, hOut);
                nNext += kWindow;
            }
    }
    WaitForSingleObject(hPump, 2000);
    core.Stop();
    bRealTime = core.IsRealTime();
    std::vector<double> lateness;
    for (const CVirtualMidiMessage& m : core.GetVirtual().GetSent(0))
        if (m.bytes[0] == 0x90)
            lateness.push_back(static_cast<double>(m.llTime - m.llDue));
    core.Close();
    CloseHandle(hPump);
    std::sort(lateness.begin(), lateness.end());
    return lateness;
}

void Report(benchmark::State& state, const std::vector<double>& lateness, bool bRealTime)
{
    if (lateness.empty()) {
        state.SkipWithError("nothing was sent");
        return;
    }
    auto at = [&](double dFraction) {
        return lateness[std::min(lateness.size() - 1,
                                 static_cast<std::size_t>(dFraction * lateness.size()))];
    };
    state.counters["Events"] = static_cast<double>(lateness.size());
    state.counters["MedianUs"] = at(0.5);
    state.counters["P99Us"] = at(0.99);
    state.counters["P999Us"] = at(0.999);
    state.counters["MaxUs"] = lateness.back();
    state.counters["RealTime"] = bRealTime;
}

void BM_SeqDriverLatenessIdle(benchmark::State& state)
{
    for (auto _ : state) {
        bool bRealTime = false;
        const std::vector<double> lateness = PlayAndMeasure(bRealTime);
        Report(state, lateness, bRealTime);
    }
}

void BM_SeqDriverLatenessLoaded(benchmark::State& state)
{
    for (auto _ : state) {
        CLoad load;
        if (!load.IsRunning()) {
            state.SkipWithError("stress-ng is not installed");
            return;
        }
        bool bRealTime = false;
        const std::vector<double> lateness = PlayAndMeasure(bRealTime);
        Report(state, lateness, bRealTime);
    }
}
}

BENCHMARK(BM_SeqDriverLatenessIdle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeqDriverLatenessLoaded)->Iterations(1)->Unit(benchmark::kMillisecond);
