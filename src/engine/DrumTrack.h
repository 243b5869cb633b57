#pragma once
// Whether a track plays drums: the instrument of its port and channel declares the track's bank
// and patch a drum patch. Drum notes are drawn and laid out differently (diamonds, a fixed
// length, percussion staves).
// Thread: user-interface thread.
class CTrack;

bool IsDrumTrack(CTrack* pTrack);
