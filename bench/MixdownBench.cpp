// Export Audio of a song of 16 audio tracks, each holding three minutes of stereo audio at
// 44.1 kHz (one shared source, so the song stays small), mixed off-line into one 16-bit stereo
// wave file. "x_realtime" is the seconds of song mixed per second of wall time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>

#include "commands/AudMixdown.h"
#include "editing/tests/FakeDocument.h"
#include "engine/SeqAudBridge.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTransport.h"

namespace {

constexpr int kMixTracks = 16;
constexpr int kMixSeconds = 180;

// Three minutes of a quiet stereo sine at the song's rate.
CAudEvent* MakeStereoTone(int nRate)
{
    auto pSource = std::make_shared<CAudSource>();
    pSource->nChannels = 2;
    pSource->nSampleRate = nRate;
    const int nFrames = nRate * kMixSeconds;
    pSource->samples.resize(static_cast<std::size_t>(nFrames) * 2);
    for (int k = 0; k < nFrames; ++k) {
        const float fValue = static_cast<float>(0.05 * std::sin(2.0 * std::numbers::pi * 220.0 * k / nRate));
        pSource->samples[2 * k] = fValue;
        pSource->samples[2 * k + 1] = -fValue;
    }
    CAudEvent* pEvent = CAudEvent::Create();
    pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, nFrames, 1});
    return pEvent;
}

void BM_MixdownToFile(benchmark::State& state)
{
    InstallSeqAudBridge();
    CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zk_bench_mixdown";
    std::filesystem::create_directories(folder);
    CSeq* pSeq = CSeq::Create();
    {
        CAudEvent* pTone = MakeStereoTone(pSeq->GetSampleRate());
        for (int n = 0; n < kMixTracks; ++n) {
            CStream* pClip = CStream::Create(CTrack::Create(pSeq, n, -1), 0, TRUE);
            CEvent audio;
            audio.InitAudio(pTone);
            pClip->InsertEventAt(0, audio);
        }
        CAudEvent::Destroy(pTone);
        CFakeDocument doc(pSeq);
        for (auto _ : state) {
            auto command = std::make_unique<CCmdAudBounceToFile>();
            command->m_options.sources = {0};
            command->m_options.strFileName = (folder / "mix.wav").string().c_str();
            if (!command->RunWithoutDialog(doc.GetSelection()))
                state.SkipWithError("the mixdown failed");
        }
    }
    CSeq::Destroy(pSeq);
    CAudTransport::SetPlayDocument(nullptr, FALSE);
    CAudStreamer::Get().SetDevice(nullptr);
    SetSeqAudBridgeFactory(nullptr);
    std::filesystem::remove_all(folder);
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(kMixSeconds) * state.iterations(),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixdownToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
