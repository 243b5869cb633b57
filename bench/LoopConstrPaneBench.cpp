// The loop construction view's waveform pane painted into a memory picture 1000 x 300 pixels
// over a 10-minute stereo clip (60 regions of one 10-second 440 Hz source), at 400, 4000 and
// 40000 samples per pixel, once the engine's waveform picture is ready.
// Goal: at least 30 paints a second at each zoom.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/ColorPens.h"
#include "views/ui/LoopConstrView.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 300;
constexpr int kRate = 44100;
constexpr int kSourceSeconds = 10;
constexpr int kRegions = 60;

CStream* TenMinuteClip()
{
    static CStream* pStream = nullptr;
    if (pStream)
        return pStream;
    InitUiForTesting();
    InitColorTable();
    CSeq* pSeq = CSeq::Create();
    auto pSource = std::make_shared<CAudSource>();
    pSource->nChannels = 2;
    pSource->nSampleRate = kRate;
    const int nFrames = kSourceSeconds * kRate;
    pSource->samples.resize(static_cast<size_t>(nFrames) * 2);
    for (int i = 0; i < nFrames; ++i)
        pSource->samples[2 * i] = pSource->samples[2 * i + 1] = 0.5f * static_cast<float>(std::sin(i * 0.0627));
    const int nSource = CAudSourceStore::Add(pSource);
    CAudEvent* pAudio = CAudEvent::Create();
    for (int i = 0; i < kRegions; ++i)
        pAudio->AddRegion({nSource, 0, nFrames, 2});
    pStream = CStream::Create(CTrack::Create(pSeq, 1), 0, TRUE);
    CEvent audio;
    audio.InitAudio(pAudio);
    CAudEvent::Destroy(pAudio);
    pStream->InsertEventAt(0, audio);
    CXTime end;
    pStream->GetEventsEndTime(end, FALSE);
    pStream->SetLength(CXTime::Subtract(end, pStream->GetStart()));
    return pStream;
}

void PaintLoopConstrPane(benchmark::State& state)
{
    CLoopConstrView view;
    view.ShowClip(TenMinuteClip());
    view.GetZoomScroll().SetZoom(static_cast<float>(state.range(0)));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, kWidth, kHeight);
    dc.SelectObject(&bitmap);
    const CRect rc(0, 0, kWidth, kHeight);
    // The engine makes the picture in the background; the goal counts from when it is there.
    for (int i = 0; i < 500; ++i) {
        view.PaintPane(dc, rc);
        if (!view.IsWaitingForPicture())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (auto _ : state)
        view.PaintPane(dc, rc);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PaintLoopConstrPane)->Arg(400)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
