/*
 * Holds a named panel value and spreads each change along its links. SetValue stores the number
 * and PushToOutputs hands it on: variables take it at once, other readers are marked pending. The
 * nested calls do not notify, so the outermost one starts ProcessUpdates when asked to.
 */
#include "panels/Variable.h"

#include <new>

#include "panels/Panel.h"
#include "platform/base/TextCase.h"

CVariable::CVariable(CPanel* pPanel, std::string_view strName) : CDependent(pPanel)
{
    try {
        m_strName.assign(strName);
        m_strFolded = UpperCaseUtf8(strName);
    } catch (const std::bad_alloc&) {
        m_strName.clear();
        m_strFolded.clear();
        return;
    }
    if (pPanel)
        pPanel->Register(this);
}

CVariable::~CVariable()
{
    if (GetOwner())
        GetOwner()->UnregisterVariable(this);
}

ULONG CVariable::Release()
{
    if (m_nRefs > 0 && --m_nRefs == 0) {
        delete this;
        return 0;
    }
    return m_nRefs;
}

int CVariable::SetValue(int nValue, BOOL bNotify, CDependent* pSource, BOOL bForce)
{
    // An equal value ends the call even with bForce, so two variables feeding each other stop once
    // the value comes back. For that, StoreValue must run before PushToOutputs.
    if (nValue == StoredValue())
        return 0;
    MarkPending();
    StoreValue(nValue);
    PushToOutputs(bForce);
    if (bNotify)
        ProcessUpdates(GetOwner(), pSource);
    return 1;
}

void CVariable::PushToOutputs(BOOL bForce)
{
    // Links count from 1, not 0.
    for (int i = 1; i <= GetLinkCount(); ++i) {
        CDependent* pOutput = GetOutput(i);
        if (!pOutput)
            continue;
        switch (pOutput->GetKind()) {
        case kVariable:
            pOutput->SetValue(StoredValue(), FALSE, nullptr, bForce);
            break;
        case kExpression:
        case kFormula:
        case kAction:
        case kWidget:
            pOutput->MarkPending();
            break;
        default:
            break;
        }
    }
}
