#pragma once
// The resources the track view's windows show, by id, and the call that registers them with the
// program's resources. The program calls it at start-up; tests that make these windows call it
// first.
#include "platform/base/Types.h"

// The track view ruler's context menu: the time ruler's commands with the display formats, loop
// on/off and the clips pane's view options.
constexpr UINT IDR_TRACK_RULER = 160;
constexpr UINT ID_LOOP_ON_OFF = 32953;
constexpr UINT ID_CLIPS_VIEW_OPTIONS = 32791;

// Registers the library's menus. Harmless when repeated.
void RegisterTrackViewUiResources();
