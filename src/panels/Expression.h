#pragma once
// The graph nodes that hold compiled formula code. A CExpression computes a value from the
// variables it reads (a widget's value source, an action's channel or data text); a CFormula
// assigns its result to a target variable (Pan = 127 - Vol). Both recompute in phase one of an
// update pass. A failing expression stops the pass; a failing formula only keeps its value.
// Both are made by CompileExpression and CompileFormula (ExprCompiler.h), enter their panel's
// registry and are deleted by the widget or action that compiled them.
// Thread: user-interface thread only.
#include <memory>

#include "panels/Dependent.h"
#include "panels/ExprCode.h"

class CExpression : public CDependent
{
public:
    explicit CExpression(CPanel* pPanel);
    // Frees the code (returning its variable references) and leaves the panel's registry.
    ~CExpression() override;

    // Takes the code and links this expression to every variable it reads.
    void AttachCode(std::unique_ptr<CExprCode> code);
    const CExprCode* GetCode() const { return m_code.get(); }

    // The variable the text consists of ("Vol", not "(Vol)"), else null.
    CVariable* GetTargetVariable() override { return GetVariable(); }
    CVariable* GetVariable() override { return m_code ? m_code->GetSingleVariable() : nullptr; }
    int IsConstant() override;
    int GetKind() override { return kExpression; }
    int BeginUpdate() override;
    // Evaluates now; 0 without code or when the evaluation fails.
    int GetValue() override;

private:
    std::unique_ptr<CExprCode> m_code;
};

class CFormula : public CDependent
{
public:
    explicit CFormula(CPanel* pPanel);
    ~CFormula() override;

    // The assigned variable: linked as this formula's output and holding one reference more.
    // The previous target is unlinked and released.
    void SetTarget(CVariable* pTarget);
    // Takes the code and links this formula to every variable it reads.
    void AttachCode(std::unique_ptr<CExprCode> code);
    const CExprCode* GetCode() const { return m_code.get(); }

    CVariable* GetTargetVariable() override { return m_pTarget; }
    int GetKind() override { return kFormula; }
    int BeginUpdate() override;
    int GetValue() override;

private:
    CVariable* m_pTarget = nullptr;
    std::unique_ptr<CExprCode> m_code;
};
