// Round-trip latency through a JACK server with the dummy back end: the program's output 0 is
// connected to its input 0, a click is played and the frames until it comes back are counted.
// Reported against the frames of the configured mixing latency and the latency the stream
// reports. Needs jackd (scripts/setup installs it).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudRtDevice.h"
#include "platform/audioengine/tests/JackDummyServer.h"

namespace {

// Plays one click a second on output 0 and measures when input 0 brings it back.
class CClickClient final : public IAudDeviceClient
{
public:
    CClickClient(int nOutputs, int nInputs) : m_nOutputs(nOutputs), m_nInputs(nInputs) {}

    void Process(const float* pIn, float* pOut, int nFrames) override
    {
        for (int i = 0; i < nFrames; ++i) {
            const long nFrame = m_nFrame + i;
            for (int c = 0; c < m_nOutputs; ++c)
                pOut[i * m_nOutputs + c] = 0.0f;
            if (nFrame % CJackDummyServer::kRate == 0) {
                pOut[i * m_nOutputs] = 1.0f;
                m_nClickAt = nFrame;
            }
            if (m_nClickAt >= 0 && std::abs(pIn[i * m_nInputs]) > 0.5f) {
                m_nRoundTrip = nFrame - m_nClickAt;
                m_nClickAt = -1;
            }
        }
        m_nFrame += nFrames;
    }
    void OnDeviceDropout() override {}

    std::atomic<long> m_nRoundTrip{-1};

private:
    const int m_nOutputs;
    const int m_nInputs;
    long m_nFrame = 0;
    long m_nClickAt = -1;
};

void BM_JackRoundTrip(benchmark::State& state)
{
    const int nLatencyMsec = static_cast<int>(state.range(0));
    // One server for every run: the benchmark measures the device, not the server's start.
    static CJackDummyServer server;
    static const bool bStarted = CJackDummyServer::IsAvailable() && server.Start();
    if (!bStarted) {
        state.SkipWithError("no JACK server");
        return;
    }
    std::unique_ptr<CAudDevice> pDevice = AudCreateRtDevice("jack:system", CAudStreamRequest{});
    if (!pDevice) {
        state.SkipWithError("no JACK device");
        return;
    }
    CClickClient client(pDevice->GetInfo().nOutputs, pDevice->GetInfo().nInputs);
    const int nConfiguredFrames = CJackDummyServer::kRate * nLatencyMsec / 1000;
    pDevice->Start(CJackDummyServer::kRate, nConfiguredFrames, &client);
    CJackTestClient patch;
    patch.Connect("Tonvale:Выход 1", "Tonvale:Вход 1");
    for (auto _ : state) {
        client.m_nRoundTrip = -1;
        while (client.m_nRoundTrip < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    state.counters["RoundTripFrames"] = static_cast<double>(client.m_nRoundTrip);
    state.counters["ConfiguredFrames"] = nConfiguredFrames;
    state.counters["StreamLatencyFrames"] = pDevice->GetStreamFigures().nLatencyFrames;
    pDevice->Stop();
}
BENCHMARK(BM_JackRoundTrip)->Arg(5)->Arg(20)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
