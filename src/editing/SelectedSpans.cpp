/*
 * Turns a stream's selected index ranges into time spans, and turns a time at the edge of such a
 * span into an offset from the stream's start, limited to the clip window. The window and offsets
 * are read once when the edge helper is built, so it describes the stream as it was then.
 */
#include "editing/SelectedSpans.h"

#include "editing/EvtSel.h"
#include "model/Stream.h"

void ForEachSelectedSpan(const CEvtSel& entry,
                         const std::function<void(const CXTime& start, const CXTime& end)>& visit)
{
    CStream* pStream = entry.GetStream();
    const CRangeSet& ranges = entry.GetRanges();
    for (int r = 0; r < ranges.GetCount(); ++r) {
        int nFirst = 0;
        int nEnd = 0;
        ranges.GetRange(r, nFirst, nEnd);
        for (int i = nFirst; i < nEnd; ++i) {
            CXTime start;
            CXTime end;
            GetEventSpan(pStream, i, start, end, TRUE);
            visit(start, end);
        }
    }
}

CClipEdges::CClipEdges(CStream* pStream)
    : streamStart(pStream->GetStart()),
      offset(pStream->GetOffset()),
      offsetEnd(CXTime::Add(offset, pStream->GetLength()))
{
    pStream->GetTimeRange(windowStart, windowEnd, 1);
}

bool CClipEdges::IsClipped(const CXTime& t, bool bEnd) const
{
    return bEnd ? t.IsAfter(windowEnd) : t.IsBefore(windowStart);
}

CXTime CClipEdges::EdgeOffset(const CXTime& t, bool bEnd) const
{
    // A clipped edge takes the stream's offset, or offset plus length, in place of t's own
    // distance.
    CXTime edge = IsClipped(t, bEnd) ? (bEnd ? offsetEnd : offset) : CXTime::Subtract(t, streamStart);
    // The conversion is anchored at the stream's start, because a tick distance has no fixed
    // real-time length under a changing tempo.
    if (t.IsTickForm())
        edge.ConvertToMusical(&streamStart);
    else
        edge.ConvertToAbsolute(&streamStart);
    return edge;
}
