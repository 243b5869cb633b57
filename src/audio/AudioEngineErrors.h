#pragma once
// The one place that turns the audio engine's last failure into a warning box, so every audio
// operation words the same failure the same way.
// Thread: user-interface thread.
#include "platform/base/Types.h"

// Shows the engine's last error (nothing for none or a cancel) and returns 0, so that a caller
// can answer `bOk ? 1 : ReportAudioEngineError()`.
BOOL ReportAudioEngineError();
