#pragma once
// Test support: the connection of a volume envelope, for the tests and benchmarks of envelope
// editing. Its target is the one set when it was made; it remembers the value it was set to.
#include "automation/EnvelopeInfo.h"
#include "foundation/ParamFormat.h"
#include "model/Stream.h"
#include "model/tests/FakeParamConnection.h"

class CVolumeEnvelopeConnection final : public CNullParamConnection
{
public:
    HRESULT GetParamId(GUID* p, int* pn) override
    {
        *p = PARAMKIND_AudioVolume;
        *pn = 0;
        return S_OK;
    }
    HRESULT GetTarget(GUID* pType, int* pIndex, GUID* pInstance) override
    {
        *pType = m_target;
        *pIndex = 0;
        if (pInstance)
            *pInstance = GUID_NULL;
        return S_OK;
    }
    HRESULT GetKind(GUID* p) override
    {
        *p = GUID_NULL;
        return S_OK;
    }
    HRESULT GetClass(GUID* pCategory, GUID* pClassId) override
    {
        *pCategory = GUID_NULL;
        *pClassId = GUID_NULL;
        return S_OK;
    }
    HRESULT SetValue(double dValue) override
    {
        s_dLastSet = dValue;
        return S_OK;
    }

    // Makes the envelope streams' connections; null stops.
    static void Install(bool bOn)
    {
        CStream::SetEnvelopeConnectionFactory(bOn ? &Make : nullptr);
        s_nextTarget = EnvelopeTargets::kTrack;
        s_dLastSet = -1.0;
    }
    // The target of the connections made from now on.
    static inline GUID s_nextTarget = EnvelopeTargets::kTrack;
    // The value any of them was set to last.
    static inline double s_dLastSet = -1.0;

private:
    static HRESULT Make(CStream*, IParamConnection** ppConnection)
    {
        *ppConnection = new CVolumeEnvelopeConnection;
        return S_OK;
    }

    GUID m_target = s_nextTarget;
};
