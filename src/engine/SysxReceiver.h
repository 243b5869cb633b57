#pragma once
// System-exclusive input: the driver hands a received message over in pieces of at most 256
// bytes, one input-ring entry each. The receiver joins the pieces, so a message longer than
// one piece is recorded and announced whole; a message cut short (another status byte came
// before its F7) is announced as it came but not recorded.
// Thread: MIDI-input thread only (the joining state is that thread's).
#include "platform/base/Types.h"

// Takes the next waiting piece, received at nTick. A finished message goes to the input
// monitor and, when bRecord (the transport plays and records) and it runs from F0 to F7, to
// the recording, with the tick of its first piece.
void ReceiveSysxInput(LONG nTick, bool bRecord);
