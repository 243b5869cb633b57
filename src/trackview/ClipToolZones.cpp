/*
 * Answers, for a point in the clips pane, which clip lies there and which of its grab areas hold
 * the point. Both hit tests run the same way: ClipAt finds the clip, SampleEdgesOf reads the fade
 * edges of an audio clip, a function that works on plain numbers builds the rectangles, and
 * Contains tests the point. On an edge without a fade the two tools share the height of an audio
 * clip, so the quarter split in HitCropZones and the one in FadeHandlesOf have to change together.
 */
#include "trackview/ClipToolZones.h"

#include "foundation/XTime.h"
#include "model/Stream.h"
#include "trackview/ClipsPaneModel.h"

namespace {

// FindClipAtX counts every clip as at least three times this wide.
constexpr int kMinClipPixels = 6;
// Values for nKindMode: the crop tool passes 1 with the shape kind to pass over envelopes, the
// fade tool passes 0 with the audio kind to find audio clips.
constexpr int kSkipKind = 1;
constexpr int kOnlyKind = 0;

bool Contains(const RECT& rc, int x, int y)
{
    return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

// Where a clip's fades end and start, in samples, against its window.
struct CSampleEdges
{
    LONG nClipStart = 0;
    LONG nClipEnd = 0;
    LONG nInEnd = 0;
    LONG nOutStart = 0;
    // An edge has a fade when the fade reaches into the window from it.
    bool HasFadeIn() const { return nClipStart < nInEnd; }
    bool HasFadeOut() const { return nOutStart < nClipEnd; }
};

CSampleEdges SampleEdgesOf(const CClipsPaneModel& pane, CStream* pClip)
{
    CSampleEdges edges;
    edges.nClipStart = pane.GetPendingEdit().GetShownStart(pClip).GetSamples(nullptr, 0);
    edges.nClipEnd = static_cast<LONG>(pane.GetShownEndSamples(pClip));
    pane.GetPendingEdit().GetFadeEdges(pClip, edges.nInEnd, edges.nOutStart);
    return edges;
}

// The clip of the track under y that lies at x, as the tools find it (hidden clips left out,
// every clip at least 18 pixels wide); null when there is none. nRow takes the row under y.
CStream* ClipAt(const CClipsPaneModel& pane, int x, int y, int nKind, int nKindMode, int& nRow)
{
    nRow = pane.RowAtPaneY(y);
    CTrack* pTrack = pane.GetTrackAt(nRow);
    CStream* pClip = nullptr;
    if (!pTrack || !pane.FindClipAtX(x, pTrack, pClip, nKind, nKindMode, FALSE, kMinClipPixels))
        return nullptr;
    return pClip;
}

} // namespace

CCropZones CropZonesOf(const RECT& rcClip)
{
    CCropZones zones;
    LONG nLeft = rcClip.left;
    LONG nRight = rcClip.right;
    const LONG nWidth = rcClip.right - rcClip.left;
    // A clip at 100..106 is 6 wide: the left edge moves out by 6 and the right by half of the 6
    // that remain, so the start zone is 94..100 and the end zone 103..109.
    if (nWidth < kNarrowClip) {
        const LONG nLeftShift = (kNarrowClip - nWidth) / 2;
        nLeft -= nLeftShift;
        nRight += (kNarrowClip - nWidth - nLeftShift) / 2;
    }
    zones.start = {nLeft, rcClip.top, nLeft + kEdgeZone, rcClip.bottom};
    zones.end = {nRight - kEdgeZone, rcClip.top, nRight, rcClip.bottom};
    // The middle is cut from the real rectangle, not the widened one. At 12 pixels or less it is
    // empty or inverted, and Contains then holds for no point.
    zones.middle = {rcClip.left + kEdgeZone, rcClip.top, rcClip.right - kEdgeZone, rcClip.bottom};
    return zones;
}

CCropHit HitCropZones(const CClipsPaneModel& pane, int x, int y)
{
    CCropHit hit;
    int nRow = -1;
    CStream* pClip = ClipAt(pane, x, y, CStream::kClassShape, kSkipKind, nRow);
    if (!pClip)
        return hit;
    hit.pClip = pClip;
    hit.nRow = nRow;
    hit.rcClip = pane.GetClipRect(nRow, pClip);
    CCropZones zones = CropZonesOf(hit.rcClip);
    const LONG nHeight = hit.rcClip.bottom - hit.rcClip.top;
    if (pClip->GetKind() == CStream::kClassAudio) {
        const CSampleEdges edges = SampleEdgesOf(pane, pClip);
        hit.bStartFade = edges.HasFadeIn();
        hit.bEndFade = edges.HasFadeOut();
        // Without a fade the top quarter of the edge is the fade tool's handle.
        const LONG nLowerTop = hit.rcClip.bottom - 3 * nHeight / 4;
        // With a height of 40 the zone begins 10 below the clip's top, just where the fade tool's
        // handle for a missing fade ends.
        if (!hit.bStartFade)
            zones.start.top = nLowerTop;
        if (!hit.bEndFade)
            zones.end.top = nLowerTop;
        // Depends on the height alone, so it is also set on a clip without fades; bStartFade and
        // bEndFade tell whether there is a fade to hold.
        hit.bInHoldBand = y >= hit.rcClip.bottom - nHeight / 4;
    }
    hit.bInStart = Contains(zones.start, x, y);
    hit.bInEnd = Contains(zones.end, x, y);
    hit.bInMiddle = Contains(zones.middle, x, y);
    return hit;
}

CFadeHandles FadeHandlesOf(const RECT& rcClip, const CFadeEdgesInPixels& edges)
{
    CFadeHandles handles;
    const LONG nWidth = rcClip.right - rcClip.left;
    // Narrow clips get smaller handles: 10 pixels wide gives 2, and at 7 or less nothing is left,
    // so both rectangles stay empty.
    const LONG z = nWidth < kNarrowClip ? (nWidth - kEdgeZone) / 2 : kEdgeZone;
    if (z <= 0)
        return handles;
    const LONG nQuarterBottom = rcClip.top + (rcClip.bottom - rcClip.top) / 4;
    if (edges.bFadeInHandle) {
        const LONG p = edges.xInEnd;
        const LONG f = edges.nInPixels;
        // The handle lies inside the fade and ends at its inner end: with p 100, f 20 and z 6 it
        // is 94..100. A fade shorter than the handle would push it out of the clip, so it then
        // begins at the clip's start: f 2 gives 98..104.
        const LONG nLeft = f >= z ? p - z : p - f;
        handles.fadeIn = {nLeft, rcClip.top, nLeft + z, edges.bHasFadeIn ? rcClip.bottom : nQuarterBottom};
    }
    if (edges.bFadeOutHandle) {
        const LONG p = edges.xOutStart;
        const LONG f = edges.nOutPixels;
        const LONG nRight = f >= z ? p + z : p + f;
        handles.fadeOut = {nRight - z, rcClip.top, nRight, edges.bHasFadeOut ? rcClip.bottom : nQuarterBottom};
    }
    return handles;
}

CFadeHit HitFadeHandles(const CClipsPaneModel& pane, int x, int y)
{
    CFadeHit hit;
    int nRow = -1;
    CStream* pClip = ClipAt(pane, x, y, CStream::kClassAudio, kOnlyKind, nRow);
    if (!pClip)
        return hit;
    const CSampleEdges samples = SampleEdgesOf(pane, pClip);
    const LONGLONG nClipStart = pane.GetPendingEdit().GetShownStartUTicks(pClip);
    const LONGLONG nClipEnd = pane.GetPendingEdit().GetShownEndUTicks(pClip);
    const LONGLONG nInEnd = pane.SamplesToUTicks(samples.nInEnd);
    const LONGLONG nOutStart = pane.SamplesToUTicks(samples.nOutStart);
    CFadeEdgesInPixels edges;
    edges.xInEnd = pane.PixelOf(nInEnd);
    edges.nInPixels = pane.TimeToPixel(nInEnd - nClipStart);
    edges.bHasFadeIn = samples.HasFadeIn();
    // A fade-out that begins at the clip's start fills the whole clip, so there is no fade-in
    // handle; bFadeOutHandle below is the mirror case.
    edges.bFadeInHandle = samples.nOutStart != samples.nClipStart;
    edges.xOutStart = pane.PixelOf(nOutStart);
    edges.nOutPixels = pane.TimeToPixel(nClipEnd - nOutStart);
    edges.bHasFadeOut = samples.HasFadeOut();
    edges.bFadeOutHandle = samples.nInEnd != samples.nClipEnd;
    const CFadeHandles handles = FadeHandlesOf(pane.GetClipRect(nRow, pClip), edges);
    hit.pClip = pClip;
    // The two tests are independent, so both flags can be true where the handles overlap.
    hit.bOnFadeIn = Contains(handles.fadeIn, x, y);
    hit.bOnFadeOut = Contains(handles.fadeOut, x, y);
    return hit;
}
