/*
 * Reads the parameter an envelope is bound to out of its connection, writes a choice back to a
 * stream, and searches a track for a matching envelope. FillFromConnection does the copying;
 * ReadFromStream wraps it for a stream, and FindEnvelopeStream runs that on each candidate until
 * one matches.
 */
#include "automation/EnvelopeInfo.h"

#include "automation/ParamConnectionTemplate.h"
#include "model/Stream.h"
#include "model/Track.h"

HRESULT CEnvelopeInfo::FillFromConnection(IParamConnection* pSource)
{
    if (!pSource)
        return E_POINTER;
    HRESULT hr = pSource->GetKind(&kind);
    // Each query runs only if the one before succeeded. After a failure the fields read so far
    // stay changed, but pConnection keeps its earlier value.
    if (SUCCEEDED(hr))
        hr = pSource->GetTarget(&targetType, &nTargetIndex, &targetInstance);
    if (SUCCEEDED(hr))
        hr = pSource->GetClass(&category, &classId);
    if (SUCCEEDED(hr))
        hr = pSource->GetParamId(&paramId, &nParamNumber);
    if (SUCCEEDED(hr))
        pConnection = pSource;
    return hr;
}

HRESULT CEnvelopeInfo::ReadFromStream(CStream* pSource)
{
    IParamConnection* pSourceConnection = pSource->GetParamConnection();
    if (!pSourceConnection)
        return E_FAIL;
    const HRESULT hr = FillFromConnection(pSourceConnection);
    // Gives back the reference GetParamConnection handed out; on success pConnection holds its
    // own.
    pSourceConnection->Release();
    if (SUCCEEDED(hr))
        pStream = pSource;
    return hr;
}

bool CEnvelopeInfo::IsPlugInParam() const
{
    return kind == ParamConnectionIds::kOwnKind && category != ParamConnectionIds::kAnyCategory;
}

HRESULT CEnvelopeInfo::AssignToStream()
{
    if (!pStream)
        return E_FAIL;
    return pStream->AssignEnvelopeTarget(targetType, nTargetIndex, targetInstance, paramId, nParamNumber, category,
                                         classId);
}

void CEnvelopeInfo::InitEnvelopeTarget()
{
    *this = CEnvelopeInfo();
}

CStream* FindEnvelopeStream(CTrack* pTrack, REFGUID paramId, int nNumber, const GUID* pInstance, const GUID* pType,
                            int nIndex)
{
    if (!pTrack)
        return nullptr;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        if (!pStream->HasParamConnection())
            continue;
        // Made afresh for each stream, so nothing from a failed read reaches the next comparison.
        CEnvelopeInfo bound;
        if (FAILED(bound.ReadFromStream(pStream)))
            continue;
        if (bound.paramId != paramId || bound.nParamNumber != nNumber)
            continue;
        if (pInstance && bound.targetInstance != *pInstance)
            continue;
        if (pType && bound.targetType != *pType)
            continue;
        // Only kNoIndex matches any index; 0 and -1 are compared like other numbers.
        if (nIndex != EnvelopeTargets::kNoIndex && bound.nTargetIndex != nIndex)
            continue;
        return pStream;
    }
    return nullptr;
}
