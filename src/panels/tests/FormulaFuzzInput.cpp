/*
 * Runs arbitrary text through both formula compilers and reduces the outcome to one flag. Each
 * text gets a panel of its own, so whatever remains on it at the end was left by that text. The
 * error record is shared, so it is cleared before each compile.
 */
#include "panels/tests/FormulaFuzzInput.h"

#include <string>

#include "panels/ExprCompiler.h"
#include "panels/Expression.h"
#include "panels/FormulaError.h"
#include "panels/Panel.h"
#include "panels/Variable.h"
#include "platform/base/CodePage.h"

namespace {

// A compile's answer agrees with its error record: success leaves it clear, failure sets it.
bool Consistent(int nResult, const void* pOut)
{
    const int bError = GetFormulaError(nullptr, nullptr);
    return nResult ? pOut && !bError : !pOut && bError;
}

// Gives every variable of the panel a value through the graph, so what compiled runs.
bool SetEveryVariable(CPanel& panel, int nValue)
{
    // Values rise by one per variable, so they differ: from -3 they cross zero, and from 1 << 30
    // arithmetic soon overflows.
    for (int i = 0; i < panel.GetVariableCount(); ++i)
        panel.GetVariableAt(i)->SetValue(nValue + i, FALSE, nullptr, FALSE);
    CDependent::ProcessUpdates(&panel, nullptr);
    return CDependent::GetQueueLength() == 0;
}

bool RunText(const std::string& strText)
{
    CPanel panel(nullptr);
    const int nRootExpressions = panel.GetExpressionCount();   // the root cluster's track number
    bool bGood = true;

    ClearFormulaError();
    CFormula* pFormula = nullptr;
    const int nFormula = CompileFormula(&panel, strText.c_str(), &pFormula);
    bGood &= Consistent(nFormula, pFormula);
    ClearFormulaError();
    // Without an output the same text must give the same answer.
    bGood &= CompileFormula(&panel, strText.c_str(), nullptr) == nFormula;

    ClearFormulaError();
    CExpression* pExpression = nullptr;
    const int nExpression = CompileExpression(&panel, strText.c_str(), &pExpression);
    bGood &= Consistent(nExpression, pExpression);
    ClearFormulaError();
    bGood &= CompileExpression(&panel, strText.c_str(), nullptr) == nExpression;

    if (pExpression)
        pExpression->GetValue();
    bGood &= SetEveryVariable(panel, -3) && SetEveryVariable(panel, 1 << 30);
    // Variables go with their last reader, so the counts are taken after both deletes.
    delete pExpression;
    delete pFormula;
    return bGood && panel.GetVariableCount() == 0 && panel.GetExpressionCount() == nRootExpressions &&
           panel.GetFormulaCount() == 0;
}

}  // namespace

bool RunFormulaFuzzInput(const uint8_t* pData, size_t nSize)
{
    // Zero bytes are kept here, but the compiler gets a plain pointer and stops at the first.
    const std::string strBytes(reinterpret_cast<const char*>(pData), nSize);
    return RunText(AnsiToUtf8(strBytes)) && RunText(strBytes);
}
