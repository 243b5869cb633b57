#pragma once
// The window layer's answer to editing/FocusedViewTracks.h: the tracks the application view
// with the keyboard focus shows.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/Types.h"

class CBaseDocument;

// The focused application view's track set (kind 1), ascending, and TRUE; FALSE when no
// application view has the focus or the focused one hosts pDoc's track view. A view that
// shows no tracks gives an empty set and TRUE.
BOOL GetFocusedAppViewTracks(CBaseDocument* pDoc, std::vector<int>& tracks);
