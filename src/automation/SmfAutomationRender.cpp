#include "automation/SmfAutomationRender.h"

#include "automation/TrackAutomationSet.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "model/Track.h"

BOOL CSmfAutomationRender::RenderTrack(CSeq* pSeq, CTrack* pTrack, int nShift, ISmfEventSink* pSink)
{
    auto* pSet = dynamic_cast<CTrackAutomationSet*>(pTrack->GetAutomationSet());
    if (!pSet)
        return TRUE;
    // The end tick itself carries an envelope's last value.
    const LONG nTo = pTrack->GetEndTicks() + 1;
    return SUCCEEDED(pSet->RenderOutputsToFile(pSink, nShift, nTo, pSeq->GetTimeServer())) ? TRUE : FALSE;
}
