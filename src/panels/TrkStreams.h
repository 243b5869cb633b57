#pragma once
// A panel's record of one track for following (private to the panel engine).
// Thread: user-interface thread only.
#include <vector>

#include "foundation/Dict.h"
#include "model/MergedEventList.h"
#include "model/Track.h"
#include "panels/Panel.h"

// One track's record: a walk over its streams and how far the last follow step got.
struct CPanel::CTrkStreams
{
    explicit CTrkStreams(CTrack* pTrack) : pTrack(pTrack), list(tracks)
    {
        tracks.Insert(pTrack->GetNumber(), pTrack);
        Rebuild();
    }
    // The walk holds the streams as they were: after streams came or went it is built again
    // before it is walked.
    void Rebuild()
    {
        CWArray<CStream*>& current = pTrack->GetStreamArray();
        streams.clear();
        for (int i = 0; i < current.GetCount(); ++i)
            streams.push_back(current.GetAt(i));
        list.Rebuild();
    }
    bool IsStale()
    {
        CWArray<CStream*>& current = pTrack->GetStreamArray();
        if (static_cast<int>(streams.size()) != current.GetCount())
            return true;
        for (int i = 0; i < current.GetCount(); ++i) {
            if (streams[static_cast<size_t>(i)] != current.GetAt(i))
                return true;
        }
        return false;
    }

    CTrack* pTrack;
    std::vector<CStream*> streams;
    CDict<int, CTrack*> tracks;
    CMergedEventList list;
    int nCount = 0;
    int bChanged = 1;
    int nLastTime = 0;
};
