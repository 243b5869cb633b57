#pragma once
// The main frame's commands that open a dialog of this library: the audio device choice and
// the instrument assignments (enabled while the transport is not playing). The program registers them at start-up,
// before the main frame is made.
// Thread: user-interface thread.
#include "platform/base/Types.h"

constexpr UINT ID_AUDIO_HARDWARE = 32934;

void RegisterCommandMainFrameCommands();
