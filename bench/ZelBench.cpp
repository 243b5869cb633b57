// A ZEL program whose `while` loop runs 10^6 times over a little arithmetic, as scripts that
// walk numbers do. "expressions_per_second" counts every evaluated expression (each starts with
// the Escape check, which the host counts); the goal is at least 10^6 per second.
// A body that transposes 10^5 selected notes, as one undoable walk: "events_per_second" counts
// the visited notes (goal: at least 10^5 per second); "undo_mb" is the resident memory the
// kept walk (its undo data) holds.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchMemory.h"
#include "BenchSongs.h"
#include "editing/tests/FakeDocument.h"
#include "model/Seq.h"
#include "script/ZelHost.h"
#include "script/ZelInterpreter.h"
#include "script/ZelProcedures.h"
#include "script/resources.h"

namespace {

class CCountingHost final : public CNullZelHost
{
public:
    void WarningBox(const char* pszText) override { strWarning = pszText; }
    BOOL IsEscapeDown() override
    {
        ++nEvaluations;
        return FALSE;
    }

    long long nEvaluations = 0;
    std::string strWarning;
};

const char kLoop[] =
    "(do\n"
    "  (long i 0)\n"
    "  (long sum 0)\n"
    "  (while (< i 1000000)\n"
    "    (do\n"
    "      (+= sum (% (* i 3) 7))\n"
    "      (++ i)))\n"
    "  sum)\n";

void BM_ZelWhileLoop(benchmark::State& state)
{
    RegisterScriptResources();
    CZelInterpreter::Get().LoadSettings();
    CCountingHost host;
    SetZelHost(&host);
    CSeq* pSeq = CSeq::Create();
    {
        CFakeDocument doc(pSeq);
        char szResult[64];
        for (auto _ : state) {
            RunZelText(&doc, kLoop, szResult, sizeof(szResult), nullptr, nullptr);
            benchmark::DoNotOptimize(szResult);
        }
        if (!host.strWarning.empty() || std::string(szResult) != "2999997 ")
            state.SkipWithError(("unexpected result: " + std::string(szResult) + host.strWarning).c_str());
    }
    CSeq::Destroy(pSeq);
    SetZelHost(nullptr);
    state.counters["expressions_per_second"] =
        benchmark::Counter(static_cast<double>(host.nEvaluations), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ZelWhileLoop)->Unit(benchmark::kMillisecond);

void BM_ZelTransposingBody(benchmark::State& state)
{
    constexpr int kNotes = 100000;
    constexpr int kSpacing = 37;
    RegisterScriptResources();
    CZelInterpreter::Get().LoadSettings();
    InstallZelProcedures();
    CCountingHost host;
    SetZelHost(&host);
    CSeq* pSeq = MakeNoteSong(1, kNotes, kSpacing);
    double dUndoMegabytes = 0;
    {
        CFakeDocument doc(pSeq);
        doc.GetSelection()->SetTimeRangeTicks(0, kNotes * kSpacing + 100);
        doc.GetSelection()->SelectTrack(0, TRUE);
        for (auto _ : state) {
            const double dBefore = ResidentMegabytes();
            RunZelText(&doc, "NIL\n(+= Note.Key 1)", nullptr, 0, nullptr, nullptr);
            dUndoMegabytes = ResidentMegabytes() - dBefore;
            state.PauseTiming();
            if (!host.strWarning.empty() || !doc.m_undoList.Undo())
                state.SkipWithError(("the walk failed: " + host.strWarning).c_str());
            doc.m_undoList.Clear();
            state.ResumeTiming();
        }
    }
    CSeq::Destroy(pSeq);
    SetZelHost(nullptr);
    state.counters["events_per_second"] =
        benchmark::Counter(static_cast<double>(kNotes) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["undo_mb"] = dUndoMegabytes;
}
BENCHMARK(BM_ZelTransposingBody)->Unit(benchmark::kMillisecond);

}  // namespace
