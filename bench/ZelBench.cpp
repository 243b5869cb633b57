// A ZEL program whose `while` loop runs 10^6 times over a little arithmetic, as scripts that
// walk numbers do. "expressions_per_second" counts every evaluated expression (each starts with
// the Escape check, which the host counts); the goal is at least 10^6 per second.
#include <benchmark/benchmark.h>

#include <string>

#include "editing/tests/FakeDocument.h"
#include "model/Seq.h"
#include "script/ZelHost.h"
#include "script/ZelInterpreter.h"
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

}  // namespace
