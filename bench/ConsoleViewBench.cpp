// The console view over a song of 200 MIDI tracks (with the aux group and the main strips):
// a full layout with the paint it causes, and one meter tick as the schedule thread runs it.
// Goals: a full layout and paint at least 20 times a second; one meter tick at least 25 times
// faster than its 40 ms period (at most 1.6 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ConsoleBenchSetup.h"
#include "console/ui/ZentConsoleView.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "shell/ui/AppServices.h"

namespace {

constexpr int kTracks = 200;

// The program with a console open on a song of 200 MIDI tracks.
class CConsoleSong
{
public:
    CConsoleSong()
    {
        m_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
        CZentrickDoc* pDoc = GetActiveProjectDoc();
        for (int nTrack = 0; nTrack < kTracks; ++nTrack)
            CTrack::Create(pDoc->GetSeq(), nTrack)->SetPort(0);
        pDoc->RebuildTrackDict();
        m_pView = dynamic_cast<CZentConsoleView*>(OpenDocumentView(pDoc, ID_VIEW_CONSOLE, TRUE));
        m_pView->SetScheduleThread(&m_schedule);
        m_pView->GetMDIChildFrame()->MoveWindow(0, 0, 1400, 500);
        PumpUiEvents();
    }
    ~CConsoleSong()
    {
        for (CZentrickDoc* pDoc : GetOpenProjects())
            pDoc->SetModifiedFlag(FALSE);
    }
    CZentConsoleView* m_pView = nullptr;

private:
    CScheduleThread m_schedule;   // never started: the bench runs the tick itself
    std::unique_ptr<CStartedApp> m_pStarted;
};

void LayoutAndPaint(benchmark::State& state)
{
    InitConsoleBenchOnce();
    CConsoleSong song;
    for (auto _ : state) {
        song.m_pView->RecalcLayout(FALSE);
        PumpUiEvents();
    }
    state.counters["layouts/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["strips"] = static_cast<double>(song.m_pView->GetVisibleStripCount());
}

void MeterTick(benchmark::State& state)
{
    InitConsoleBenchOnce();
    CConsoleSong song;
    for (auto _ : state)
        song.m_pView->OnScheduleTimer(0);
    PumpUiEvents();
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(LayoutAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(MeterTick)->Unit(benchmark::kMicrosecond);
