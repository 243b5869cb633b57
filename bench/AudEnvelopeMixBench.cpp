// Off-line mixing of a song's 64 stereo audio tracks (those of AudMixerBench) whose volume and
// pan follow envelope streams: every block reads each envelope at its end and ramps the gains
// across it. Arguments: the block length and the nodes in each envelope (linear segments over
// the song: 1, one every 100 ms, one every 10 ms as a recording leaves them; 0: the same song
// without envelopes, the reference). Goal: a real-time factor ("rt_factor") at least half of
// the reference's at the same block length ("x_of_plain_rt" beside "goal_x").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <vector>

#include "automation/AutomationHooks.h"
#include "automation/tests/EnvelopeStreamKit.h"
#include "foundation/ParamFormat.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/audioengine/AudMixer.h"

#include "AudBenchSong.h"

namespace {

using namespace audbench;

// A song whose audio tracks carry envelopes of nNodes nodes on volume and pan (none for 0).
class CEnvelopeSong
{
public:
    explicit CEnvelopeSong(int nNodes)
    {
        InstallAutomationFactories();
        m_pSeq = CSeq::Create();
        CAudDocument& doc = *m_pSeq->GetAudDocument();
        AddBenchTracks(doc, kTracks, m_events);
        const double dSeconds = static_cast<double>(kSongFrames) / doc.GetSampleRate();
        for (int t = 0; t < kTracks; ++t) {
            CTrack* pTrack = CTrack::Create(m_pSeq, t);
            pTrack->GetProps().SetPort(-1);
            if (nNodes == 0)
                continue;
            AddEnvelopeStream(pTrack, PARAMKIND_AudioVolume, 0, Nodes(nNodes, dSeconds, t));
            AddEnvelopeStream(pTrack, PARAMKIND_AudioPan, 0, Nodes(nNodes, dSeconds, t + 1));
        }
    }
    ~CEnvelopeSong()
    {
        CSeq::Destroy(m_pSeq);
        RemoveAutomationFactories();
    }

    CAudDocument& GetDocument() { return *m_pSeq->GetAudDocument(); }

private:
    // nNodes linear segments covering the song, wandering between 0.2 and 0.8.
    std::vector<CEnvelopeNode> Nodes(int nNodes, double dSeconds, int nPhase) const
    {
        auto value = [&](int i) { return 0.5 + 0.3 * std::sin(0.7 * i + nPhase); };
        std::vector<CEnvelopeNode> nodes;
        for (int i = 0; i < nNodes; ++i) {
            const int nFrom = Tick(dSeconds * i / nNodes);
            const int nTo = Tick(dSeconds * (i + 1) / nNodes);
            nodes.push_back({nFrom, nTo - nFrom, kShapeLinear, value(i), value(i + 1)});
        }
        return nodes;
    }
    int Tick(double dSeconds) const
    {
        return RoundUTicksToTicks(m_pSeq->GetTimeServer()->SecondsToUTicks(dSeconds, 0));
    }

    CBenchEvents m_events;
    CSeq* m_pSeq = nullptr;
};

void BM_MixSixtyFourTracksWithEnvelopes(benchmark::State& state)
{
    const int nBlock = static_cast<int>(state.range(0));
    CEnvelopeSong song(static_cast<int>(state.range(1)));
    CAudDocument& doc = song.GetDocument();
    std::vector<float> out(2 * static_cast<std::size_t>(nBlock));
    CAudMixer mixer(doc);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (LONGLONG nFrom = 0; nFrom < kSongFrames; nFrom += nBlock) {
            mixer.Mix(nFrom, nBlock, out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["rt_factor"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSongFrames / doc.GetSampleRate(), benchmark::Counter::kIsRate);
    // The reference runs first at each block length: the goal follows from its factor.
    static std::map<int, double> s_referenceSeconds;
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                            static_cast<double>(state.iterations());
    if (state.range(1) == 0)
        s_referenceSeconds[nBlock] = dSeconds;
    else if (s_referenceSeconds.count(nBlock)) {
        state.counters["x_of_plain_rt"] = s_referenceSeconds[nBlock] / dSeconds;
        state.counters["goal_x"] = 0.5;
    }
}
BENCHMARK(BM_MixSixtyFourTracksWithEnvelopes)
    ->Args({256, 0})
    ->Args({256, 40})
    ->Args({1024, 0})
    ->Args({1024, 1})
    ->Args({1024, 40})
    ->Args({1024, 400})
    ->Args({4096, 0})
    ->Args({4096, 40})
    ->Unit(benchmark::kMillisecond);

} // namespace
