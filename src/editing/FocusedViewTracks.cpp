/*
 * Passes the focused-view question to an installed function, emptying the caller's list first so
 * old numbers never linger.
 */
#include "editing/FocusedViewTracks.h"

namespace {

FocusedViewTracksFn g_pfnFocusedViewTracks = nullptr;

}   // namespace

void SetFocusedViewTracksFn(FocusedViewTracksFn pfnQuery)
{
    g_pfnFocusedViewTracks = pfnQuery;
}

BOOL GetFocusedViewTracks(CBaseDocument* pDoc, std::vector<int>& tracks)
{
    tracks.clear();
    return g_pfnFocusedViewTracks && g_pfnFocusedViewTracks(pDoc, tracks);
}
