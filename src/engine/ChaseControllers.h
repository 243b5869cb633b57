#pragma once
// Controller chase: before playback starts in the middle of a song (or after a loop wrap),
// brings each output port and channel into the state the song has set up by then. For every
// slot (patch, wheel, each controller 0..119, each note of instruments that use notes as
// controllers, each RPN and NRPN) the latest event at or before the start is queued at the
// start tick, ahead of the regular events, in slot order: patches, wheels, controllers, notes,
// RPNs, NRPNs.
// Thread: the thread that renders play buffers, inside the rendering step; the chase items
// come from a free list only this routine uses.
#include "engine/PlayStreamList.h"

class CTrackQueues;

// Streams are walked backwards from their play cursors; a stream that starts after nChaseTick
// ends the walk (the list is in start order).
void ChaseControllers(int nChaseTick, const CPlayStreamList& streams, CTrackQueues& queues);
