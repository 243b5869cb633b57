#pragma once
// What the undo data asks of the automation subsystem when an envelope stream that a command
// created leaves the song: the track's automation set gives up its connection to the
// parameter and the parameter's envelope. The automation subsystem implements and installs
// it; without it nothing is withdrawn.
// Thread: user-interface thread, under the edit guard.
#include "platform/base/Types.h"

class CTrack;
struct IUnknown;

struct IUndoAutomation
{
    // Looks the parameter up in pTrack's automation set: S_OK with the connection (when
    // ppConnection is given) or the envelope (when ppEnvelope is given), borrowed; a failure
    // code when there is none.
    virtual HRESULT FindConnection(CTrack* pTrack, REFGUID paramId, int nNumber,
                                   IUnknown** ppConnection, IUnknown** ppEnvelope) = 0;
    virtual HRESULT RemoveConnection(CTrack* pTrack, IUnknown* pConnection) = 0;
    virtual HRESULT RemoveEnvelope(CTrack* pTrack, IUnknown* pEnvelope) = 0;

protected:
    ~IUndoAutomation() = default;
};

// Null removes it.
void SetUndoAutomation(IUndoAutomation* pAutomation);
IUndoAutomation* GetUndoAutomation();
