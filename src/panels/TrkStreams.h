#pragma once
// A panel's record of one track for following (private to the panel engine).
// Thread: user-interface thread only.
#include "foundation/Dict.h"
#include "model/MergedEventList.h"
#include "model/Track.h"
#include "panels/Panel.h"

// One track's record: a walk over its streams and how far the last follow step got.
struct CPanel::CTrkStreams
{
    explicit CTrkStreams(CTrack* pTrack) : list(tracks)
    {
        tracks.Insert(pTrack->GetNumber(), pTrack);
        list.Rebuild();
    }

    CDict<int, CTrack*> tracks;
    CMergedEventList list;
    int nCount = 0;
    int bChanged = 1;
    int nLastTime = 0;
};
