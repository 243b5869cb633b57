/*
 * Walks a project's track dictionary by position and hands each non-null track to the caller's
 * function; a null project does nothing.
 */
#include "shell/ui/TrackStates.h"

#include "model/Track.h"
#include "shell/ui/ZentrickDoc.h"

void ForEveryTrack(CZentrickDoc* pProject, const std::function<void(CTrack*)>& fn)
{
    if (!pProject)
        return;
    CDict<int, CTrack*>& tracks = pProject->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        int nKey = 0;
        CTrack* pTrack = nullptr;
        if (tracks.GetEntryAt(i, nKey, pTrack) && pTrack)
            fn(pTrack);
    }
}
