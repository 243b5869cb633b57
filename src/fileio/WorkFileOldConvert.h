#pragma once
// Work files older than file version 10 mix the older way: faders and pans are 0..127 levels,
// the buses' levels and pans are controller events on the bus pseudo-track, track faders and
// sends are controller streams, and each audio event carries its own offset, anchor and
// velocity. After such a file is read and brought to 960 ticks per quarter, the loader calls
// ConvertOlderWorkFile to rewrite the song into envelopes bound to engine parameters and one
// clip per audio event.
// Thread: the thread loading the song, under the edit guard.
class CSeq;

// The linear gain of an old fader level. bSquareLaw chooses between the two old level laws:
// set, (level / 103)^2 up to 103 and (level / 103)^6 above; clear, a law that doubles every
// 8 steps with 103 at exactly 1. Levels outside 0..127 give 1 under both. The engine's
// configuration offers no level-law flag, so the conversion takes the flag's default (set).
double LevelToGain(int nLevel, bool bSquareLaw = true);
// The fader position of a 0..127 MIDI volume: of the gain v x v x 0.00006200012; other values
// give the position of unity gain.
double MidiValueToFaderPos(int nValue);
// A left and right level pair as one fader position and a pan (0 left, 0.5 centre, 1 right),
// under either old level law.
void LevelPairToVolumePan(int nLeft, int nRight, double* pdPosition, double* pdPan, bool bSquareLaw = true);
// An old audio track's trim (0..1, 0.5 the old default level 103) as a current trim, and its
// fader volume (0..1 of 127 steps) as a current volume.
double ConvertOldVolumeTrim(double dTrim);
double ConvertOldVolume(double dVolume);

// Rewrites the loaded older song into the current model. Leaves *pStatus alone on success;
// sets 2 when the user cancels the progress (the song is then partly converted) and 0 when the
// sequence cannot split its mixed streams.
void ConvertOlderWorkFile(CSeq* pSeq, int* pStatus);
