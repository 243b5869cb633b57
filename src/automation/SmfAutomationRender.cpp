#include "automation/SmfAutomationRender.h"

#include <limits>

#include "automation/TrackAutomationSet.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "model/Track.h"

BOOL CSmfAutomationRender::RenderTrack(CSeq* pSeq, CTrack* pTrack, int nShift, ISmfEventSink* pSink)
{
    auto* pSet = dynamic_cast<CTrackAutomationSet*>(pTrack->GetAutomationSet());
    if (!pSet)
        return TRUE;
    // The end tick itself carries an envelope's last value; a track that ends at the latest tick
    // has no tick after it.
    const LONG nEnd = pTrack->GetEndTicks();
    const LONG nTo = nEnd < std::numeric_limits<LONG>::max() ? nEnd + 1 : nEnd;
    return SUCCEEDED(pSet->RenderOutputsToFile(pSink, nShift, nTo, pSeq->GetTimeServer())) ? TRUE : FALSE;
}
