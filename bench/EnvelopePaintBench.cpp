// Envelopes painted by the track view's clips pane off screen, about 1,000 x 700 pixels: 16
// rows, each with 4 track envelopes of 10^3 or 10^4 nodes (linear segments, curves and jumps,
// 480 ticks apart), at a close zoom, the default one and the farthest. Row paints and whole
// paints; the shapes are built once, so a paint looks its first item up, walks only the items
// it shows and draws a curve with a point per pixel column: the time follows the nodes shown,
// not the envelope's length.
// Goal: at least 200 row paints a second.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "ClipsBenchUi.h"
#include "automation/EnvelopeInfo.h"
#include "foundation/ParamFormat.h"
#include "model/ShapeEvent.h"
#include "model/tests/FakeParamConnection.h"

namespace {

using namespace clips_test;

constexpr int kRows = 16;
constexpr int kEnvelopesPerRow = 4;
constexpr int kNodeTicks = 480;
constexpr int kRowHeight = 40;

// Each envelope of a track a parameter of its own: MIDI controllers numbered in creation order.
int g_nNextController = 0;

HRESULT MakeControllerConnection(CStream* pStream, IParamConnection** ppConnection)
{
    auto* pConnection = new CBindingConnection;
    pConnection->type = EnvelopeTargets::kTrack;
    pConnection->nIndex = pStream->GetTrack() ? pStream->GetTrack()->GetNumber() : 0;
    pConnection->param = PARAMKIND_MidiController;
    pConnection->nNumber = g_nNextController++ % kEnvelopesPerRow;
    *ppConnection = pConnection;
    return S_OK;
}

void AddEnvelope(CTrack* pTrack, int nKind, int nNodes)
{
    CStream* pStream = CStream::Create(pTrack, nNodes, TRUE);
    pStream->GetParamConnection()->Release();
    static constexpr int kShapes[] = {kShapeLinear, kShapeSlowCurve, kShapeJump, kShapeFastCurve};
    for (int i = 0; i < nNodes; ++i) {
        CShapeEvent node(pStream->GetTimeBase());
        const int nShape = kShapes[(i + nKind) % 4];
        node.m_start = CXTime(pStream->GetTimeBase(), i * kNodeTicks);
        node.m_duration = CXTime(pStream->GetTimeBase(), nShape == kShapeJump ? 0 : kNodeTicks / 2);
        node.m_dStartValue = ((i + nKind) % 7) / 7.0;
        node.m_dEndValue = ((i + nKind) % 5) / 5.0;
        node.m_nShape = nShape;
        CEvent event;
        event.InitShape(&node);
        pStream->AppendEvent(event);
    }
    pStream->SetClipColor(RGB(40 + 50 * nKind, 200 - 40 * nKind, 90));
}

void Paint(benchmark::State& state, bool bRow)
{
    CClipsBenchApp app;
    CStream::SetEnvelopeConnectionFactory(MakeControllerConnection);
    const int nNodes = static_cast<int>(state.range(1));
    {
        CClipsProject project(0, std::vector<int>(kRows, kRowHeight), CSize(1110, 750));
        CSeq* pSeq = project.m_doc.m_pSeq;
        for (int nTrack = 0; nTrack < kRows; ++nTrack) {
            CTrack* pTrack = pSeq->GetTrack(nTrack) ? pSeq->GetTrack(nTrack) : CTrack::Create(pSeq, nTrack, 0);
            for (int nKind = 0; nKind < kEnvelopesPerRow; ++nKind)
                AddEnvelope(pTrack, nKind, nNodes);
        }
        project.m_pRuler->SetZoom(static_cast<float>(state.range(0)));
        project.m_pPane->SetTimeOrigin(CXTime::TicksToUTicks(nNodes / 2 * kNodeTicks));
        CClipsView* pPane = project.m_pPane;
        pPane->Invalidate(FALSE);
        pPane->UpdateWindow();
        CRect rc;
        pPane->GetClientRect(&rc);
        const LONGLONG nWindowNodes =
            (pPane->TimeAtX(rc.right) - pPane->GetTimeOrigin()) / CXTime::TicksToUTicks(kNodeTicks);
        const auto nShownNodes = std::min<LONGLONG>(nWindowNodes, nNodes - nNodes / 2);
        for (auto _ : state) {
            if (bRow)
                pPane->InvalidateRow(3);
            else
                pPane->Invalidate(FALSE);
            pPane->UpdateWindow();
        }
        state.counters["paints/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        if (bRow)
            state.counters["goal_paints/s"] = 200;
        state.counters["nodes shown per envelope"] = static_cast<double>(nShownNodes);
    }
    CStream::SetEnvelopeConnectionFactory(nullptr);
}

void PaintEnvelopeRow(benchmark::State& state)
{
    Paint(state, true);
}

void PaintEnvelopePane(benchmark::State& state)
{
    Paint(state, false);
}

}  // namespace

// zoom: the ruler's zoom (10 by default, 1 the farthest); nodes: of each envelope.
BENCHMARK(PaintEnvelopeRow)
    ->ArgNames({"zoom", "nodes"})
    ->ArgsProduct({{40, 10, 1}, {1000, 10000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PaintEnvelopePane)->ArgNames({"zoom", "nodes"})->ArgsProduct({{40, 1}, {10000}})->Unit(benchmark::kMillisecond);
