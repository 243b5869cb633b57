// The panel engine's formulas and update passes. Goals: at least 10^6 evaluated code elements
// per second ("items_per_second" of the evaluation), no allocation per evaluation
// ("allocations_per_evaluation" 0), and passes linear in the nodes they queue (the 10^4-node
// passes at most 12 times the time of the 10^3-node ones: "x_time_of_1000" beside "goal_x").
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "automation/tests/AllocationCounter.h"
#include "panels/Dependent.h"
#include "panels/ExprCompiler.h"
#include "panels/Expression.h"
#include "panels/Panel.h"
#include "panels/Variable.h"

namespace {

// Times the passes of a benchmark of nNodes nodes; at 10^4 nodes prints their time per pass
// over that of the same benchmark's 10^3-node run, beside the goal.
template <class Pass>
void TimePasses(benchmark::State& state, const char* pszName, int nNodes, Pass pass)
{
    static std::map<std::string, double> s_secondsAtThousand;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        pass();
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                            static_cast<double>(state.iterations());
    if (nNodes == 1000)
        s_secondsAtThousand[pszName] = dSeconds;
    else if (nNodes == 10000 && s_secondsAtThousand.count(pszName)) {
        state.counters["x_time_of_1000"] = dSeconds / s_secondsAtThousand[pszName];
        state.counters["goal_x"] = 12;
    }
}

// A balanced tree of leaves variables v0..v(n-1) under every binary operator: 2n - 1 elements,
// none of them foldable, and a shallow stack.
std::string BalancedText(int nFirst, int nLeaves)
{
    static const char* kOps[] = {"+", "-", "*", "^", "|", "&", "<<", ">>", "/", "%", "==", "<"};
    if (nLeaves == 1)
        return "v" + std::to_string(nFirst);
    const int nLeft = nLeaves / 2;
    return "(" + BalancedText(nFirst, nLeft) + " " + kOps[(nFirst + nLeaves) % 12] + " " +
           BalancedText(nFirst + nLeft, nLeaves - nLeft) + ")";
}

const std::string& ThousandElements()
{
    static const std::string s_strText = BalancedText(0, 512);   // 1023 elements
    return s_strText;
}

void BM_CompileThousandElements(benchmark::State& state)
{
    CPanel panel(nullptr);
    for (auto _ : state) {
        CExpression* pExpression = nullptr;
        if (!CompileExpression(&panel, ThousandElements().c_str(), &pExpression))
            state.SkipWithError("the text does not compile");
        delete pExpression;
    }
    state.SetItemsProcessed(state.iterations() * 1023);
}
BENCHMARK(BM_CompileThousandElements);

void BM_EvaluateThousandElements(benchmark::State& state)
{
    CPanel panel(nullptr);
    CExpression* pExpression = nullptr;
    if (!CompileExpression(&panel, ThousandElements().c_str(), &pExpression)) {
        state.SkipWithError("the text does not compile");
        return;
    }
    for (int i = 0; i < panel.GetVariableCount(); ++i)
        panel.GetVariableAt(i)->SetValue(i * 7 + 1, FALSE, nullptr, FALSE);
    CDependent::ProcessUpdates(&panel, nullptr);
    const int nElements = pExpression->GetCode()->GetCount();

    long nAllocations = 0;
    {
        CAllocationCount count;
        for (auto _ : state) {
            int nValue = 0;
            benchmark::DoNotOptimize(pExpression->GetCode()->Evaluate(nValue));
            benchmark::DoNotOptimize(nValue);
        }
        nAllocations = count.Allocations();
    }
    state.counters["allocations_per_evaluation"] =
        static_cast<double>(nAllocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * nElements);
    delete pExpression;
}
BENCHMARK(BM_EvaluateThousandElements);

// v0 drives v1 = v0 + 1, which drives v2 = v1 + 1, and so on: every formula runs in a batch
// of its own, so the queue grows to two entries per node within one pass.
void BM_UpdatePassOverAChain(benchmark::State& state)
{
    const int nNodes = static_cast<int>(state.range(0));
    CPanel panel(nullptr);
    std::vector<CFormula*> formulas;
    for (int i = 1; i <= nNodes; ++i) {
        CFormula* pFormula = nullptr;
        const std::string strText = "v" + std::to_string(i) + " = v" + std::to_string(i - 1) + " + 1";
        CompileFormula(&panel, strText.c_str(), &pFormula);
        formulas.push_back(pFormula);
    }
    CVariable* pFirst = panel.FindVariable("v0");
    int nValue = 0;
    TimePasses(state, "chain", nNodes, [&] { pFirst->SetValue(++nValue, TRUE, nullptr, FALSE); });
    if (panel.FindVariable("v" + std::to_string(nNodes))->GetValue() != nValue + nNodes)
        state.SkipWithError("the chain did not follow");
    state.SetItemsProcessed(state.iterations() * nNodes);
    for (CFormula* pFormula : formulas)
        delete pFormula;
}
BENCHMARK(BM_UpdatePassOverAChain)->Arg(1000)->Arg(10000);

// One variable read by many expressions: one batch as wide as the readers.
void BM_UpdatePassOverReaders(benchmark::State& state)
{
    const int nNodes = static_cast<int>(state.range(0));
    CPanel panel(nullptr);
    std::vector<CExpression*> expressions;
    for (int i = 0; i < nNodes; ++i) {
        CExpression* pExpression = nullptr;
        const std::string strText = "Source * 2 + " + std::to_string(i);
        CompileExpression(&panel, strText.c_str(), &pExpression);
        expressions.push_back(pExpression);
    }
    CVariable* pSource = panel.FindVariable("Source");
    int nValue = 0;
    TimePasses(state, "readers", nNodes, [&] { pSource->SetValue(++nValue, TRUE, nullptr, FALSE); });
    state.SetItemsProcessed(state.iterations() * nNodes);
    for (CExpression* pExpression : expressions)
        delete pExpression;
}
BENCHMARK(BM_UpdatePassOverReaders)->Arg(1000)->Arg(10000);

}  // namespace
