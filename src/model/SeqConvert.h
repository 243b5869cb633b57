#pragma once
// Helpers of the song-wide conversions whose CSeq members are declared in model/Seq.h.
#include "platform/base/Types.h"

class CEvent;

// The supported timebase nearest a MIDI file's division: 48, 72, ... 240 in steps of 24, then
// 360, 384, 480, 600, 720 and 960.
int SnapTicksPerQuarter(int nDivision);

// The stream an event goes to when mixed streams are split. Mode 0: system-exclusive kinds
// share one key, every controller, RPN and NRPN number on each channel has its own, audio and
// shapes their kind, the rest 0. Any other mode: audio and shapes their kind, the rest 0.
DWORD StreamSplitKey(const CEvent& event, int nMode);
