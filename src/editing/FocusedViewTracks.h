#pragma once
// The track numbers shown by the view that has the keyboard focus, for selecting what the
// user looks at. Views live in the window layer, which installs the query at start-up; without
// one no view counts as focused.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/Types.h"

class CBaseDocument;

// Fills tracks with the numbers the focused view shows, ascending, and answers TRUE; FALSE
// when no view has the focus or the focused view hosts pDoc's track view.
using FocusedViewTracksFn = BOOL (*)(CBaseDocument* pDoc, std::vector<int>& tracks);

// Installs the query; null removes it.
void SetFocusedViewTracksFn(FocusedViewTracksFn pfnQuery);
// The installed query's answer; FALSE without one.
BOOL GetFocusedViewTracks(CBaseDocument* pDoc, std::vector<int>& tracks);
