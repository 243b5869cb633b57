#pragma once
// The audio options sheet: its five pages on the engine's audio configuration, shown again on
// the page whose values the configuration refused, the restart notice, the commit, and the
// wave profiler run between two showings when the general page asked for it. The active
// project's audio graph is released while the sheet is open.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CMainFrame;

// nPage -1 opens on the page the sheet was left on. 0 after OK, nonzero after Cancel, E_FAIL
// without showing anything when there is no audio configuration.
HRESULT ShowAudioOptions(CMainFrame* pFrame, int nPage);
// The Options menu's command: the sheet on its remembered page; after OK every open project
// hears that the audio configuration changed.
void RunAudioOptionsCommand();
