#pragma once
// One user control panel. This part holds the registries of its dependency graph: the
// variables, kept in order of name without regard to case and found by name, and the sets of
// expressions, formulas, actions and widgets, which every node enters when it is made and
// leaves when it is destroyed.
// Thread: user-interface thread only.
// Ownership: the registries own nothing. Variables delete themselves with their last
// reference; a panel destroyed before its nodes cuts them loose, and deletes the variables
// nothing references any more.
#include <string_view>

#include "foundation/Set.h"
#include "foundation/WList.h"

class CDependent;
class CExpression;
class CFormula;
class CSeq;
class CVariable;

class CPanel
{
public:
    // pSeq (not owned, may be null) gives the update passes their now time.
    explicit CPanel(CSeq* pSeq);
    ~CPanel();
    CPanel(const CPanel&) = delete;
    CPanel& operator=(const CPanel&) = delete;

    CSeq* GetSeq() const { return m_pSeq; }

    // Enters pNode into the registry of its kind; a variable goes to its sorted place (before
    // the first variable whose name is not less).
    void Register(CDependent* pNode);
    void UnregisterVariable(CVariable* pVariable);
    void UnregisterFormula(CFormula* pFormula);
    void UnregisterExpression(CExpression* pExpression);
    void UnregisterAction(CDependent* pAction);

    // The variable named strName without regard to case, else null; unnamed ones are skipped.
    CVariable* FindVariable(std::string_view strName);
    // FindVariable, else a new variable of that name; null when none can be made.
    CVariable* GetVariable(std::string_view strName);
    int GetVariableCount() const { return m_variables.GetCount(); }
    // Null past the end.
    CVariable* GetVariableAt(int i) { return m_variables.GetAt(i); }

    int GetExpressionCount() const { return m_expressions.GetCount(); }
    int GetFormulaCount() const { return m_formulas.GetCount(); }
    int GetActionCount() const { return m_actions.GetCount(); }
    int GetWidgetCount() const { return m_widgets.GetCount(); }

private:
    CSeq* m_pSeq;
    CSet<CDependent*> m_widgets{16};
    CSet<CDependent*> m_actions{16};
    CWList<CVariable*> m_variables;
    CSet<CFormula*> m_formulas{16};
    CSet<CExpression*> m_expressions{16};
};
