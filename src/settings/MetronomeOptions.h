#pragma once
// How the metronome options page shows a song's metronome settings: the output port counted
// from 1 among the hardware outputs, the channel counted from 1.
// Thread: user-interface thread.
#include "platform/base/Types.h"

// How the count-in length is counted.
enum class ECountInUnits : int { Measures, Beats };

// A negative stored port counts as port 0; ports beyond the hardware outputs wrap around them
// (as the engine maps them), and without hardware outputs the page shows port 1.
int ShownMetronomePort(LONG nStoredPort, int nHardwarePorts);
// The highest port the page accepts: the hardware output count, at least 1.
int MetronomePortLimit(int nHardwarePorts);
