// The tempo view's graph pane painted into a memory picture 1000 x 400 pixels over a tempo map
// of 10,000 changes (one every beat, stepping between 60.00 and 180.00), at ruler zooms 1, 10
// and 100, scrolling one tenth of the pane further right before every paint, as while the
// view follows playback or the user drags the scroll bar.
// Goal: at least 30 paints a second at each zoom.
#include <benchmark/benchmark.h>

#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/UiTesting.h"
#include "uikit/TimeRulerModel.h"
#include "uikit/ui/ColorPens.h"
#include "views/TempoGraphModel.h"
#include "views/ui/TempoGraphPainter.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 400;
constexpr int kChanges = 10000;

CSeq* TempoSong()
{
    static CSeq* pSeq = nullptr;
    if (!pSeq) {
        InitUiForTesting();
        InitColorTable();
        pSeq = CSeq::Create();
        for (int i = 1; i < kChanges; ++i) {
            CTempoEntry entry;
            entry.nTick = i * 960;
            entry.nTempo = 6000 + (i * 37 % 121) * 100;
            pSeq->GetTempoMap()->AddTempo(nullptr, entry, nullptr);
        }
    }
    return pSeq;
}

void PaintTempoGraphPane(benchmark::State& state)
{
    CSeq* pSeq = TempoSong();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, kWidth, kHeight);
    dc.SelectObject(&bitmap);
    CTickRulerScale ruler;
    ruler.nZoom = static_cast<int>(state.range(0));
    CTempoVertScale scale;
    scale.Set(20000, 50);
    CTempoGraphScene scene;
    scene.pTempos = pSeq->GetTempoMap();
    scene.pMeters = pSeq->GetMeterMap();
    scene.pRuler = &ruler;
    scene.pScale = &scale;
    scene.size = CSize(kWidth, kHeight);
    scene.nSelFrom = 960;
    scene.nSelThru = 960 * 200;
    const int nStep = ruler.WidthToTicks(kWidth / 10);
    const int nEnd = kChanges * 960;
    for (auto _ : state) {
        scene.nStart = (scene.nStart + nStep) % nEnd;
        scene.nNow = scene.nStart + nStep;
        PaintTempoGraph(&dc, scene, CRect(0, 0, kWidth, kHeight));
        benchmark::DoNotOptimize(dc.GetPixel(kWidth / 2, kHeight / 2));
    }
    state.counters["paints_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(PaintTempoGraphPane)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
