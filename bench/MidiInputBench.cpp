// MIDI input dispatch: 10^6 controller messages through the MIDI-in connection manager to
// 1,000 registered input connections, each setting its own parameter, as the input thread
// hands them over. The goal is at least 10^6 messages a second (items_per_second).
#include <benchmark/benchmark.h>

#include <vector>

#include "automation/tests/InputConnectionKit.h"

namespace {

void BM_DispatchToThousandConnections(benchmark::State& state)
{
    constexpr int kConnections = 1000;
    constexpr int kMessages = 1000000;
    CInputWorld world;
    for (int i = 0; i < kConnections; ++i) {
        // Controllers 0..63 on channels 0..15: above 63 lie those that select RPNs.
        CMidiInConnection* p = world.Make(CBaseMidiConnection::kController, i / 64, i);
        if (!p || FAILED(p->SetControllerNum(static_cast<WORD>(i % 64))) || FAILED(p->Register())) {
            state.SkipWithError("connection");
            return;
        }
    }
    std::vector<DWORD> messages(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        const int nConnection = (i * 7) % kConnections;
        messages[static_cast<size_t>(i)] = PackShortMsg(0xB0 | nConnection / 64, nConnection % 64, i % 128);
    }
    for (auto _ : state) {
        for (DWORD dwMessage : messages)
            world.Mgr().OnShortMsg(dwMessage);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_DispatchToThousandConnections)->Unit(benchmark::kMillisecond);

}   // namespace
