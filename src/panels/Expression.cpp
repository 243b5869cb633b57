/*
 * Turns compiled formula code into nodes of the panel's update graph. Both node types register
 * with their panel on construction, and AttachCode links them to the variables their code reads.
 * BeginUpdate then evaluates a pending node: an expression marks its outputs pending only when its
 * value changed, while a formula hands each computed result to its target variable.
 */
#include "panels/Expression.h"

#include "panels/Panel.h"
#include "panels/Variable.h"

namespace {

void LinkInputs(CDependent& node, const CExprCode& code)
{
    for (int i = 0; i < code.GetCount(); ++i) {
        if (code.GetAt(i).nOp == kOpPushVariable)
            node.Link(code.GetAt(i).pVariable, CDependent::kInput);
    }
}

int EvaluateOrZero(const CExprCode* pCode)
{
    int nResult = 0;
    return pCode && pCode->Evaluate(nResult) ? nResult : 0;
}

}  // namespace

CExpression::CExpression(CPanel* pPanel) : CDependent(pPanel)
{
    // Register() asks GetKind(), a virtual call that answers kExpression only once construction
    // has reached this class, so the base constructor could not make this call.
    if (pPanel)
        pPanel->Register(this);
}

CExpression::~CExpression()
{
    m_code.reset();
    if (GetOwner())
        GetOwner()->UnregisterExpression(this);
}

void CExpression::AttachCode(std::unique_ptr<CExprCode> code)
{
    m_code = std::move(code);
    if (m_code)
        LinkInputs(*this, *m_code);
}

int CExpression::IsConstant()
{
    return m_code && m_code->GetCount() == 1 && m_code->GetAt(0).nOp == kOpPushConstant;
}

int CExpression::BeginUpdate()
{
    if (!IsPending() || IsUpdating() || !m_code)
        return 0;
    SetPendingFlag(FALSE);
    SetUpdatingFlag(TRUE);
    int nResult = 0;
    if (!m_code->Evaluate(nResult))
        return 0;
    // An unchanged result stops here: with 100 stored and 100 computed, no output is marked
    // pending.
    if (nResult != StoredValue()) {
        StoreValue(nResult);
        MarkOutputsPending();
    }
    return 1;
}

int CExpression::GetValue()
{
    return EvaluateOrZero(m_code.get());
}

CFormula::CFormula(CPanel* pPanel) : CDependent(pPanel)
{
    if (pPanel)
        pPanel->Register(this);
}

CFormula::~CFormula()
{
    SetTarget(nullptr);
    m_code.reset();
    if (GetOwner())
        GetOwner()->UnregisterFormula(this);
}

void CFormula::SetTarget(CVariable* pTarget)
{
    if (pTarget == m_pTarget)
        return;
    // m_pTarget is cleared before the calls on pOld, and Release comes last so that pOld is not
    // touched once its reference is given up.
    if (CVariable* pOld = m_pTarget) {
        m_pTarget = nullptr;
        Unlink(pOld);
        pOld->Release();
    }
    if (pTarget) {
        // The formula is the variable's input; the variable is the formula's output.
        pTarget->Link(this, kInput);
        pTarget->AddRef();
        m_pTarget = pTarget;
    }
}

void CFormula::AttachCode(std::unique_ptr<CExprCode> code)
{
    m_code = std::move(code);
    if (m_code)
        LinkInputs(*this, *m_code);
}

int CFormula::BeginUpdate()
{
    if (!IsPending() || IsUpdating() || !m_code || !m_pTarget)
        return 0;
    SetPendingFlag(FALSE);
    SetUpdatingFlag(TRUE);
    int nResult = 0;
    if (!m_code->Evaluate(nResult))
        return 1;   // a formula that cannot be computed keeps its value and lets the pass go on
    // For Pan = 127 - Vol with Vol at 100, 27 is stored and passed to Pan, without a comparison
    // with the previous result.
    StoreValue(nResult);
    m_pTarget->SetValue(nResult, FALSE, nullptr, FALSE);
    return 1;
}

int CFormula::GetValue()
{
    return EvaluateOrZero(m_code.get());
}
