/*
 * Passes look-ups to the marker list and dialog requests to a single installed function.
 */
#include "uikit/MarkerServices.h"

#include "foundation/XTime.h"

namespace {

MarkerDialogHook g_pfnMarkerDialog = nullptr;

}  // namespace

int FindMarkerAtOrBefore(const CMarkerList& markers, int nTick)
{
    return markers.IndexAtTime(CXTime::TicksToUTicks(nTick));
}

void SetMarkerDialogHook(MarkerDialogHook pfnHook)
{
    g_pfnMarkerDialog = pfnHook;
}

bool RunMarkerDialog(CSeq* pSeq, CMarkerList::Marker& marker)
{
    // Testing the hook first leaves the marker untouched when none is installed.
    return g_pfnMarkerDialog && g_pfnMarkerDialog(pSeq, marker);
}
