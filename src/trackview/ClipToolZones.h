#pragma once
// Where the crop tool and the fade tool take hold of a clip in the clips pane. The crop tool has
// a zone at each edge of a clip (widened outward for narrow clips, so that a clip of a few
// pixels can still be grabbed) and one in its middle; on an audio clip an edge without a fade
// leaves the top quarter of its height to the fade tool's handle, and an edge with a fade has a
// hold band in its bottom quarter. The fade tool has a handle at the inner end of each fade.
// The rectangles follow the drawing rules: left and top inclusive, right and bottom exclusive.
// Thread: user-interface thread. Reads the pane model and the clip; keeps nothing.
#include "platform/base/Types.h"

class CClipsPaneModel;
class CStream;

// The crop tool's zones of a clip rectangle.
struct CCropZones
{
    RECT start;
    RECT end;
    RECT middle;
};

// The edge zones are kEdgeZone pixels wide; a clip narrower than kNarrowClip has them moved
// outward so that together they span about that width.
constexpr int kEdgeZone = 6;
constexpr int kNarrowClip = 18;

CCropZones CropZonesOf(const RECT& rcClip);

// What lies under a point for the crop tool.
struct CCropHit
{
    CStream* pClip = nullptr;   // borrowed; null: no clip of a track under the point
    int nRow = -1;
    RECT rcClip{};
    bool bInStart = false;
    bool bInEnd = false;
    bool bInMiddle = false;
    // The edge has a fade (audio clips only); a press there may hold the fade's far end.
    bool bStartFade = false;
    bool bEndFade = false;
    bool bInHoldBand = false;   // the bottom quarter of the clip's height
};

// The clip found as the crop tool finds it (any clip but an envelope, at least 18 pixels wide)
// and which of its zones hold the point.
CCropHit HitCropZones(const CClipsPaneModel& pane, int x, int y);

// The fade tool's handles of one clip; an empty rectangle is no handle.
struct CFadeHandles
{
    RECT fadeIn{};
    RECT fadeOut{};
};

// The handles of a clip rectangle from the x of the fade-in end and of the fade-out start, the
// pixel lengths of the two fades and whether the clip has each fade and each handle at all.
struct CFadeEdgesInPixels
{
    int xInEnd = 0;
    int nInPixels = 0;
    bool bHasFadeIn = false;
    bool bFadeInHandle = true;
    int xOutStart = 0;
    int nOutPixels = 0;
    bool bHasFadeOut = false;
    bool bFadeOutHandle = true;
};
CFadeHandles FadeHandlesOf(const RECT& rcClip, const CFadeEdgesInPixels& edges);

// What lies under a point for the fade tool: an audio clip and which handle holds the point.
struct CFadeHit
{
    CStream* pClip = nullptr;   // borrowed
    bool bOnFadeIn = false;
    bool bOnFadeOut = false;
};
CFadeHit HitFadeHandles(const CClipsPaneModel& pane, int x, int y);
