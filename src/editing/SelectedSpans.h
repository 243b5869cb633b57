#pragma once
// What the track and event selection measures its time range by: the spans of a stream's
// selected events, and the clip window and offsets their edges are kept in. An edge inside the
// clip window is kept as an offset from the stream's start; an edge beyond it is the window's.
// Thread: user-interface thread. Nothing here is kept beyond the call.
#include <functional>

#include "foundation/XTime.h"

class CEvtSel;
class CStream;

// Calls visit(start, end) with the span of each selected event of entry, in index order, note
// durations counted (GetEventSpan, editing/EvtSel.h).
void ForEachSelectedSpan(const CEvtSel& entry,
                         const std::function<void(const CXTime& start, const CXTime& end)>& visit);

struct CClipEdges
{
    explicit CClipEdges(CStream* pStream);

    // Whether an edge at t lies beyond the clip window: before its start (bEnd false) or after
    // its end (bEnd true).
    bool IsClipped(const CXTime& t, bool bEnd) const;
    // The offset from the stream's start of an edge at t, or of the window's edge when t lies
    // beyond it, in t's form (ticks or real time).
    CXTime EdgeOffset(const CXTime& t, bool bEnd) const;

    CXTime windowStart;
    CXTime windowEnd;
    CXTime streamStart;
    CXTime offset;
    CXTime offsetEnd;
};
