#pragma once
// What a sequence's sync settings make the engine send to other machines: the driver's sync
// output (MIDI clock and time code) with the hardware output of the sync port, the song
// position pointer before a start, and the controller reset when playback stops. Machine
// control is in engine/MachineControl.h.
// Thread: user-interface thread.
#include "platform/base/Types.h"

struct SyncSettings;

// Hands fields 3 and 4 of sync and the handle of the hardware output of port field 5 (0 when
// the port is negative or has no device) to the driver; the driver's result, 1 (an error)
// without a driver.
DWORD ApplySyncOutput(const SyncSettings& sync);

// The transport's preparation of a start, on its play sequence. When the sequence's settings
// ask for a song position pointer (fields 2 and 3), sends F2 with the now time in sixteenth
// notes to the sync port, first moving the now time back to that sixteenth when bSnap is set.
// pdwDeadline (may be null) gets the millisecond tick before which the clock must not start:
// now, plus field 6 x 54 ms after a song position pointer. Returns the now tick (0 without a
// play sequence).
int PrepareStart(BOOL bSnap, DWORD* pdwDeadline);

// Centres the pitch wheel and zeroes modulation, sustain and all controllers (controller 121)
// on every channel of every hardware output, in port order: 64 messages an output.
void ZeroControllers();
