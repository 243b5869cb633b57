// The track view's ruler painted into an off-screen picture 1000 pixels wide, at zooms 1,
// 1000 and 3,200,000 in each display format, on a song with markers, a loop and a tempo
// change (a marker every four measures). The ruler repaints while the view scrolls and the now line moves during playback.
// Goal: at least 500 paints a second at every zoom and in every format.
#include <benchmark/benchmark.h>

#include "foundation/XTime.h"
#include "model/MarkerList.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "trackview/ui/XTimeRulerView.h"
#include "uikit/ui/OffscreenDC.h"
#include "uikit/ui/tests/RulerTestHost.h"

namespace {

constexpr int kWidth = 1000;

// Opens OnDraw to the benchmark.
class CPaintedRuler : public CXTimeRulerView
{
public:
    using CXTimeRulerView::OnDraw;
};

void PaintRuler(benchmark::State& state)
{
    static ruler_test::CRulerTestHost* pWorld = nullptr;
    static CPaintedRuler* pRuler = nullptr;
    if (!pRuler)
    {
        pWorld = new ruler_test::CRulerTestHost;
        pRuler = static_cast<CPaintedRuler*>(pWorld->Create([] { return new CPaintedRuler; }));
        pWorld->m_host.MoveWindow(0, 0, kWidth + 104, 300);
        pWorld->m_splitter.MoveWindow(0, 0, kWidth + 104, 300);
        pWorld->m_splitter.RecalcLayout();
        CSeq* pSeq = pWorld->m_doc.m_pSeq;
        CTempoEntry faster;
        faster.nTick = 960 * 64;
        faster.nTempo = 14000;
        pSeq->GetTempoMap()->AddTempo(nullptr, faster, nullptr);
        CMarkerList& markers = *pSeq->GetMarkerList();
        for (int i = 0; i < 200; ++i)
        {
            CMarkerList::Marker marker;
            marker.strName = "Marker";
            markers.SetMarkerTime(marker, CXTime::TicksToUTicks(i * 4 * 3840));
            markers.AddMarker(marker);
        }
        LoopInfo loop;
        loop.bStopAtEnd = 1;
        loop.nStart = CXTime::TicksToUTicks(960);
        loop.nEnd = CXTime::TicksToUTicks(96000);
        pSeq->SetLoopInfo(loop);
    }
    const UINT kFormatCommands[] = {ID_RULER_FORMAT_MBT, ID_RULER_FORMAT_SAMPLES, ID_RULER_FORMAT_HMSF};
    pRuler->SendMessage(WM_COMMAND, kFormatCommands[state.range(0)], 0);
    pRuler->SetZoom(static_cast<float>(state.range(1)));
    pRuler->ScrollTo(CXTime::TicksToUTicks(960 * 8));
    COffscreenDC dc;
    dc.PrepareBitmap(nullptr, kWidth, 2 * pRuler->GetLineHeight());
    for (auto _ : state)
        pRuler->OnDraw(&dc);
    state.counters["paints/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["goal_paints/s"] = 500;
}

}  // namespace

BENCHMARK(PaintRuler)
    ->ArgNames({"format", "zoom"})
    ->ArgsProduct({{0, 1, 2}, {1, 1000, 3200000}})
    ->Unit(benchmark::kMicrosecond);
