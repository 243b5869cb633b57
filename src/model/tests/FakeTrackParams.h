#pragma once
// Track parameters for tests: each holds an id, an index, a value and a state, and records the
// calls that set them; the collection answers the track queries (owner index, and parameter id
// and index unless "any") from the list a test fills. LookUpTrackParams hands out the one in
// g_pTrackParams, for SetDocParamCollectionLookup.
#include <string>
#include <vector>

#include "FakeParamCollection.h"
#include "platform/audioengine/ParamTargets.h"

class CStateParam final : public CUnknownImpl<IAutomationParam, IAutomationParamTargets>
{
public:
    CStateParam(GUID paramId, int nIndex, double dValue, LONG nState, bool bTargets = true)
        : m_paramId(paramId), m_nIndex(nIndex), m_dValue(dValue), m_nState(nState),
          m_bTargets(bTargets)
    {
    }
    HRESULT BeginEdit() override { return S_OK; }
    HRESULT EndEdit() override { return S_OK; }
    HRESULT SetValue(LONG nFlag, double dValue) override
    {
        m_calls.push_back("value " + std::to_string(nFlag));
        m_dValue = dValue;
        return S_OK;
    }
    HRESULT GetValue(double* p) override { *p = m_dValue; return S_OK; }
    HRESULT GetValueAt(LONGLONG, double* p) override { *p = m_dValue; return S_OK; }
    HRESULT GetState(LONG* p) override { *p = m_nState; return S_OK; }
    HRESULT SetState(LONG nState) override
    {
        m_calls.push_back("state");
        m_nState = nState;
        return S_OK;
    }
    HRESULT GetTarget(int nTarget, GUID* pParamId, int* pIndex) override
    {
        if (nTarget != 0 || !m_bTargets)
            return E_FAIL;
        *pParamId = m_paramId;
        *pIndex = m_nIndex;
        return S_OK;
    }

    GUID m_paramId;
    int m_nIndex;
    double m_dValue;
    LONG m_nState;
    bool m_bTargets;
    std::vector<std::string> m_calls;
};

struct CParamAt
{
    int nTrack;
    CStateParam* pParam;
};

// Answers the track queries: owner index, and parameter id and index unless "any".
class CTrackParams final : public CListParamCollection
{
public:
    std::vector<CParamAt> m_params;

private:
    std::vector<IAutomationParam*> Matches(const CParamQuery& q) const override
    {
        std::vector<IAutomationParam*> found;
        for (const CParamAt& e : m_params)
            if (e.nTrack == q.nOwnerIndex && (q.paramId == GUID_NULL || q.paramId == e.pParam->m_paramId) &&
                (q.nIndex == -1 || q.nIndex == e.pParam->m_nIndex))
                found.push_back(e.pParam);
        return found;
    }
};

inline CTrackParams* g_pTrackParams = nullptr;

inline IDocParamCollection* LookUpTrackParams(CAudDocument*)
{
    if (g_pTrackParams)
        g_pTrackParams->AddRef();
    return g_pTrackParams;
}
