#pragma once
// One audio event, as far as a selection's time range covers it, time-stretched and
// pitch-shifted by the engine: the commands that stretch audio event by event run it inside a
// batch of the engine (CAudEvent::BeginPolyStretch) and a nested progress scope.
// Thread: user-interface thread; the engine stretches on it.
#include "platform/base/Types.h"

class CSelection;
class CStream;

// The part of audio event nIndex of pStream inside pSelection's range stretched by dRatio
// (output over input length; outside 0.25..4 it is limited with a message) and shifted by
// nSemitones half steps, folded into -12..12 by octaves. The stretched event replaces the old
// one. Events of looping clips follow the song's tempo by themselves and are left alone
// (TRUE). FALSE when the engine fails; the event is then unchanged.
BOOL StretchAudioEventInRange(CSelection* pSelection, CStream* pStream, int nIndex, double dRatio, int nSemitones);
