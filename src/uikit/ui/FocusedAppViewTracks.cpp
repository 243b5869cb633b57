/*
 * Fills the caller's list with the focused application view's tracks, emptying it first so that
 * FALSE leaves no old entries.
 */
#include "uikit/ui/FocusedAppViewTracks.h"

#include "uikit/ui/AppView.h"

BOOL GetFocusedAppViewTracks(CBaseDocument* pDoc, std::vector<int>& tracks)
{
    tracks.clear();
    CBaseAppView* pView = GetFocusedAppView();
    if (!pView || pView == FindTrackViewOwner(pDoc))
        return FALSE;
    CTrackSet shown;
    pView->GetTrackSet(1, shown);
    tracks.assign(shown.begin(), shown.end());
    return TRUE;
}
