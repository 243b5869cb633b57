#pragma once
// Test support: what the envelope tests ask of an envelope stream after a step, its undo or
// its redo.
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AutomationParam.h"
#include "platform/audioengine/ParamConnection.h"

// pStream is one of pTrack's streams.
inline bool IsStreamInTrack(CTrack* pTrack, CStream* pStream)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i)
        if (streams.GetAt(i) == pStream)
            return true;
    return false;
}

// The stream's envelope connection is attached to a parameter.
inline bool IsEnvelopeConnected(CStream* pStream)
{
    IParamConnection* pConnection = pStream->GetParamConnection();
    if (!pConnection)
        return false;
    IAutomationParam* pParam = nullptr;
    const bool bAttached = pConnection->GetParam(&pParam) == S_OK && pParam;
    if (pParam)
        pParam->Release();
    pConnection->Release();
    return bAttached;
}
