#pragma once
// A parameter collection that answers queries from the parameters a test holds: the test says
// which of them a query matches, in order. Reference counted; the tests keep it on the stack.
#include <vector>

#include "model/DocParams.h"
#include "platform/audioengine/AutomationParam.h"

class CListParamCollection : public CUnknownImpl<IDocParamCollection>
{
public:
    HRESULT CountMatches(const CParamQuery& q, int* pnCount) override
    {
        *pnCount = static_cast<int>(Matches(q).size());
        return S_OK;
    }
    HRESULT GetMatch(const CParamQuery& q, int nMatch, IAutomationParam** ppParam) override
    {
        *ppParam = Matches(q).at(nMatch);
        (*ppParam)->AddRef();
        return S_OK;
    }
    HRESULT OnNowMoved(LONGLONG, LONGLONG) override { return S_OK; }
    HRESULT RemoveBusConnections(REFGUID, REFGUID, int, DWORD) override { return S_OK; }

protected:
    virtual std::vector<IAutomationParam*> Matches(const CParamQuery& q) const = 0;
};
