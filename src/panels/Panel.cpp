#include "panels/Panel.h"

#include <new>
#include <string>

#include "foundation/NewOrNull.h"
#include "panels/Expression.h"
#include "panels/Variable.h"
#include "platform/base/TextCase.h"

CPanel::CPanel(CSeq* pSeq) : m_pSeq(pSeq) {}

CPanel::~CPanel()
{
    for (int i = 0; i < m_expressions.GetCount(); ++i)
        m_expressions.GetAt(i)->DetachFromOwner();
    for (int i = 0; i < m_formulas.GetCount(); ++i)
        m_formulas.GetAt(i)->DetachFromOwner();
    for (CSet<CDependent*>* pSet : {&m_actions, &m_widgets}) {
        for (int i = 0; i < pSet->GetCount(); ++i)
            pSet->GetAt(i)->DetachFromOwner();
    }
    while (CVariable* pVariable = m_variables.GetAt(0)) {
        m_variables.RemoveAt(0);
        pVariable->DetachFromOwner();
        if (pVariable->GetRefCount() == 0)
            delete pVariable;
    }
}

void CPanel::Register(CDependent* pNode)
{
    switch (pNode->GetKind()) {
    case CDependent::kVariable: {
        auto* pVariable = static_cast<CVariable*>(pNode);
        int i = 0;
        while (CVariable* pListed = m_variables.GetAt(i)) {
            if (pListed->GetFoldedName() >= pVariable->GetFoldedName())
                break;
            ++i;
        }
        m_variables.InsertAt(i, pVariable);
        break;
    }
    case CDependent::kExpression:
        m_expressions.Add(static_cast<CExpression*>(pNode));
        break;
    case CDependent::kFormula:
        m_formulas.Add(static_cast<CFormula*>(pNode));
        break;
    case CDependent::kAction:
        m_actions.Add(pNode);
        break;
    case CDependent::kWidget:
        m_widgets.Add(pNode);
        break;
    default:
        break;
    }
}

void CPanel::UnregisterVariable(CVariable* pVariable)
{
    m_variables.Remove(pVariable);
}

void CPanel::UnregisterFormula(CFormula* pFormula)
{
    m_formulas.Remove(pFormula);
}

void CPanel::UnregisterExpression(CExpression* pExpression)
{
    m_expressions.Remove(pExpression);
}

void CPanel::UnregisterAction(CDependent* pAction)
{
    m_actions.Remove(pAction);
}

CVariable* CPanel::FindVariable(std::string_view strName)
{
    const std::string strFolded = UpperCaseUtf8(strName);
    // The list is in order of folded name, so the search ends at the first name past it.
    for (int i = 0; CVariable* pVariable = m_variables.GetAt(i); ++i) {
        if (pVariable->GetName().empty())
            continue;
        const int nOrder = pVariable->GetFoldedName().compare(strFolded);
        if (nOrder == 0)
            return pVariable;
        if (nOrder > 0)
            break;
    }
    return nullptr;
}

CVariable* CPanel::GetVariable(std::string_view strName)
{
    if (CVariable* pVariable = FindVariable(strName))
        return pVariable;
    CVariable* pVariable = NewOrNull([&] { return new CVariable(this, strName); });
    // A variable whose name could not be copied is of no use to the caller.
    if (pVariable && pVariable->GetName().empty() && !strName.empty()) {
        delete pVariable;
        return nullptr;
    }
    return pVariable;
}
