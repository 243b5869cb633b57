/*
 * Gathers a song's assigned envelope streams by walking each track's streams in order; pSeq must
 * not be null, and streams appended before a failure stay in the array.
 */
#include "editing/EnvelopeStreams.h"

#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

BOOL CollectAutomationEnvelopes(CSeq* pSeq, CWArray<CStream*>& streams)
{
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int t = 0; t < tracks.GetCount(); ++t) {
        CWArray<CStream*>& trackStreams = tracks.GetAt(t)->GetStreamArray();
        for (int s = 0; s < trackStreams.GetCount(); ++s) {
            CStream* pStream = trackStreams.GetAt(s);
            if (pStream->IsEnvelopeAssigned() && !streams.InsertAt(-1, pStream))
                return FALSE;
        }
    }
    return TRUE;
}
