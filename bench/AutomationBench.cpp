// Automation: fitting envelope segments to a recorded run, a parameter's notifications, and
// envelopes rendered to MIDI with thinning.
// The fit walks the run once and samples the candidates every 5 ms, so a run of N points
// recorded 10 ms apart costs O(N) and 10^5 points take about ten times as long as 10^4; more is
// a fault. Setting 10^4 parameters with four connections each tells 3 x 10^4 connections (the
// sender hears nothing); the rate is in the counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <memory>
#include <vector>

#include "automation/EnvelopeDecimator.h"
#include "foundation/XTime.h"
#include "model/TimeServer.h"

#include "automation/QuietParamConnection.h"
#include "model/Event.h"
#include "model/RawEventInsert.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"

namespace {

// A recorded run: a value every 10 ms following a slow wave, as jump nodes.
CStream* MakeRecordedRun(CTrack* pTrack, int nPoints)
{
    CStream* pStream = CStream::Create(pTrack, nPoints, TRUE);
    ITimeConvert* pBase = pStream->GetTimeBase();
    CRawEventInsertScope raw;
    for (int i = 0; i < nPoints; ++i) {
        CShapeEvent node(pBase);
        node.m_start = CXTime(pBase, 0);
        node.m_start.SetSamples(i, 100);
        node.m_start.ConvertToMusical();
        node.m_dStartValue = node.m_dEndValue = 0.5 + 0.4 * std::sin(i / 150.0);
        CEvent event;
        event.InitShape(&node);
        pStream->InsertEvent(i, event);
    }
    return pStream;
}

void BM_FitRecordedRun(benchmark::State& state)
{
    const int nPoints = static_cast<int>(state.range(0));
    CSeq* pSeq = CSeq::Create();
    CTrack* pTrack = CTrack::Create(pSeq, 1);
    for (auto _ : state) {
        state.PauseTiming();
        CStream* pStream = MakeRecordedRun(pTrack, nPoints);
        state.ResumeTiming();
        pStream->FitShapeSegments(0, nPoints);
        state.PauseTiming();
        state.counters["nodes"] = pStream->GetEventCount();
        CStream::Delete(pStream);
        state.ResumeTiming();
    }
    CSeq::Destroy(pSeq);
    state.SetItemsProcessed(state.iterations() * nPoints);
}
BENCHMARK(BM_FitRecordedRun)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A connection that only counts what it hears.
class CCountingConnection final : public CQuietConnection<CCountingConnection>
{
public:
    HRESULT OnNotify(double) override
    {
        ++m_nHeard;
        return S_OK;
    }

    long m_nHeard = 0;

private:
    friend class CParamConnection<CCountingConnection>;
    CCountingConnection() = default;
    ~CCountingConnection() override = default;
};

void BM_NotifyParameters(benchmark::State& state)
{
    constexpr int kParams = 10000;
    constexpr int kConnections = 4;
    constexpr GUID kTrackType = ParamConnectionIds::EngineId(0xB7BDD963);
    constexpr GUID kVolume = ParamConnectionIds::EngineId(0xB7BDD94F);
    IAutomationDoc* pDoc = nullptr;
    CAudAutomationDoc::Create(&pDoc);
    std::vector<CCountingConnection*> connections;
    std::vector<IAutomationParamLinks*> params;
    for (int p = 0; p < kParams; ++p) {
        for (int c = 0; c < kConnections; ++c) {
            CCountingConnection* pConnection = nullptr;
            CCountingConnection::CreateInstance(pDoc, nullptr, nullptr, &pConnection);
            pConnection->EnableEdit(TRUE);
            pConnection->SetKind(&ParamConnectionIds::kStripKind);
            pConnection->SetTarget(&kTrackType, p, nullptr);
            pConnection->SetParamId(&kVolume, -1);
            pConnection->EnableEdit(FALSE);
            pConnection->Connect();
            connections.push_back(pConnection);
        }
        IAutomationParam* pParam = nullptr;
        connections.back()->GetParam(&pParam);
        IAutomationParamLinks* pLinks = nullptr;
        pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks));
        pParam->Release();
        params.push_back(pLinks);
    }
    double dValue = 0.0;
    for (auto _ : state) {
        dValue = dValue < 0.5 ? 0.75 : 0.25;
        for (int p = 0; p < kParams; ++p)
            params[p]->SetValueFrom(connections[p * kConnections], dValue);
    }
    state.SetItemsProcessed(state.iterations() * kParams * (kConnections - 1));
    state.counters["notifications/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kParams * (kConnections - 1),
        benchmark::Counter::kIsRate);
    for (IAutomationParamLinks* pLinks : params)
        pLinks->Release();
    IParamRegistrar* pRegistrar = nullptr;
    pDoc->QueryInterface(IID_IParamRegistrar, reinterpret_cast<void**>(&pRegistrar));
    for (CCountingConnection* pConnection : connections) {
        pRegistrar->Unregister(pConnection);
        pConnection->Release();
    }
    pRegistrar->Release();
    pDoc->Release();
}
BENCHMARK(BM_NotifyParameters)->Unit(benchmark::kMillisecond);

// A song's tracks connecting as it loads: each track's connections find (or make) their
// parameters by the track's number. The time per track should stay about flat from 1,024 to
// 16,384 tracks; growing with the tracks means every connection reads every parameter.
void BM_ConnectTracks(benchmark::State& state)
{
    const int nTracks = static_cast<int>(state.range(0));
    constexpr GUID kTrackType = ParamConnectionIds::EngineId(0xB7BDD963);
    constexpr GUID kParams[] = {ParamConnectionIds::EngineId(0xB7BDD94F), ParamConnectionIds::EngineId(0xB7BDD950)};
    for (auto _ : state) {
        IAutomationDoc* pDoc = nullptr;
        CAudAutomationDoc::Create(&pDoc);
        std::vector<CCountingConnection*> connections;
        for (int t = 0; t < nTracks; ++t) {
            for (const GUID& param : kParams) {
                CCountingConnection* pConnection = nullptr;
                CCountingConnection::CreateInstance(pDoc, nullptr, nullptr, &pConnection);
                pConnection->EnableEdit(TRUE);
                pConnection->SetKind(&ParamConnectionIds::kStripKind);
                pConnection->SetTarget(&kTrackType, t, nullptr);
                pConnection->SetParamId(&param, -1);
                pConnection->EnableEdit(FALSE);
                pConnection->Connect();
                connections.push_back(pConnection);
            }
        }
        state.PauseTiming();
        IParamRegistrar* pRegistrar = nullptr;
        pDoc->QueryInterface(IID_IParamRegistrar, reinterpret_cast<void**>(&pRegistrar));
        for (CCountingConnection* pConnection : connections) {
            pRegistrar->Unregister(pConnection);
            pConnection->Release();
        }
        pRegistrar->Release();
        pDoc->Release();
        state.ResumeTiming();
    }
    state.counters["us/track"] = benchmark::Counter(static_cast<double>(state.iterations()) * nTracks,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConnectTracks)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);

}   // namespace

namespace {

// A decimator over a fixed time server that counts what it emits and the tightest spacing of
// its thinned (unforced) samples.
class CCountingDecimator final : public CEnvelopeSegmentDecimator
{
public:
    explicit CCountingDecimator(ITimeConvert* pTime) : m_pTime(pTime) {}

    long long m_nEvents = 0;
    LONG m_nMinSpacing = std::numeric_limits<LONG>::max();

protected:
    void Emit(double, LONG nTick, BOOL bForce) override
    {
        ++m_nEvents;
        if (bForce)
            return;
        if (m_nLastSample >= 0)
            m_nMinSpacing = std::min(m_nMinSpacing, nTick - m_nLastSample);
        m_nLastSample = nTick;
    }
    ITimeConvert* GetRenderTimeBase() override { return m_pTime; }

private:
    ITimeConvert* m_pTime;
    LONG m_nLastSample = -1;
};

// 16 connections, each with 10 minutes of curved segments 1.5 s long (slow and fast curves
// alternating up and down), rendered in 500 ms windows as playback asks. Counters: real_time
// is seconds of music rendered per second (goal: 100 or more); min_spacing the closest two
// thinned samples of one connection came, in tick steps (at least 1: never more than one
// event per step); events per connection.
void BM_RenderEnvelopes(benchmark::State& state)
{
    constexpr int kConnections = 16;
    constexpr double kSeconds = 600.0;
    constexpr double kSegmentSeconds = 1.5;
    constexpr double kWindowSeconds = 0.5;
    CTimeServer* pServer = new CTimeServer;
    std::vector<MP_ENVELOPE_SEGMENT> segments;
    for (int i = 0; i * kSegmentSeconds < kSeconds; ++i) {
        MP_ENVELOPE_SEGMENT segment;
        segment.rtStart = static_cast<LONGLONG>(i * kSegmentSeconds * 1e7);
        segment.rtEnd = static_cast<LONGLONG>((i + 1) * kSegmentSeconds * 1e7);
        segment.valStart = i % 2 ? 0.9f : 0.1f;
        segment.valEnd = i % 2 ? 0.1f : 0.9f;
        segment.iCurve = i % 2 ? kShapeFastCurve : kShapeSlowCurve;
        segments.push_back(segment);
    }
    const LONG nWindow = RoundUTicksToTicks(pServer->SecondsToUTicks(kWindowSeconds, 0));
    const LONG nEnd = RoundUTicksToTicks(pServer->SecondsToUTicks(kSeconds, 0));
    long long nEvents = 0;
    LONG nMinSpacing = std::numeric_limits<LONG>::max();
    int nTickStep = 1;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<CCountingDecimator>> decimators;
        for (int c = 0; c < kConnections; ++c) {
            decimators.push_back(std::make_unique<CCountingDecimator>(pServer));
            decimators.back()->AddSegments(static_cast<int>(segments.size()), segments.data());
        }
        state.ResumeTiming();
        for (LONG nFrom = 0; nFrom < nEnd; nFrom += nWindow)
            for (auto& pDecimator : decimators)
                pDecimator->Render(nFrom, nFrom + nWindow);
        state.PauseTiming();
        nEvents = decimators[0]->m_nEvents;
        nTickStep = decimators[0]->GetTickStep();
        for (auto& pDecimator : decimators)
            nMinSpacing = std::min(nMinSpacing, pDecimator->m_nMinSpacing);
        state.ResumeTiming();
    }
    pServer->Release();
    state.counters["real_time"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["min_spacing"] = static_cast<double>(nMinSpacing) / nTickStep;
    state.counters["events"] = static_cast<double>(nEvents);
}
BENCHMARK(BM_RenderEnvelopes)->Unit(benchmark::kMillisecond);

}   // namespace
