#pragma once
// The project options sheet: the clock, metronome, MIDI input and MIDI output pages on one
// project's song. The pages are loaded from the song before the sheet shows; OK writes them back
// in a fixed order (timebase, recorded channels, echo, the current track's patch, sync output,
// metronome) and marks the project modified; Cancel changes nothing.
// Thread: user-interface thread.
class CZentrickDoc;

// nPage -1 opens on the page the sheet was left on last (0 at first) and remembers the page it is
// left on; a given page leaves the remembered one alone. Nothing without a song.
void ShowProjectOptions(CZentrickDoc* pDoc, int nPage);
