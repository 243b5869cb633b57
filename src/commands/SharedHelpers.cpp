#include "commands/SharedHelpers.h"

#include "editing/EditGuard.h"
#include "editing/TrkEvtSelection.h"
#include "model/Stream.h"

BOOL CanUnlinkClips(CSelection* pSelection)
{
    IEditTransport* pTransport = GetEditTransport();
    auto* pTrkEvt = dynamic_cast<CTrkEvtSelection*>(pSelection);
    if ((pTransport && pTransport->IsRecording()) || !pTrkEvt)
        return FALSE;
    for (int i = 0; i < pTrkEvt->GetEvtSelCount(); ++i) {
        CStream* pStream = pTrkEvt->GetSelectedStream(i);
        if (pTrkEvt->IsStreamInRange(pStream, FALSE) && pStream->HasLinkedStreamInSeq())
            return TRUE;
    }
    return FALSE;
}
