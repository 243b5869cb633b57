#pragma once
// Marker look-up and the marker dialog for every view that places markers (the rulers, the
// markers view). The dialog lives with the windows of the markers view: src/app installs it
// (SetMarkerDialogHook), so the views below it need no link to that library.
// Thread: user-interface thread.
#include "model/MarkerList.h"

class CSeq;

// The last marker at or before the tick (widened to uticks); 0 when none lies before it.
int FindMarkerAtOrBefore(const CMarkerList& markers, int nTick);

// Runs the marker dialog on the record; on OK the name, time kind, pitch and time are written
// back into it and the result is true. It changes only the caller's copy.
using MarkerDialogHook = bool (*)(CSeq* pSeq, CMarkerList::Marker& marker);
// Null removes the dialog: RunMarkerDialog then answers false.
void SetMarkerDialogHook(MarkerDialogHook pfnHook);
bool RunMarkerDialog(CSeq* pSeq, CMarkerList::Marker& marker);
