#pragma once
// The walk over a work file before its chunks are read: it learns how many virtual main buses
// and FX loops the song needs (from the bus chunks, and in older files from the tracks' audio
// buses, their aux sends and their FX loops) and refuses the load when the engine's audio
// configuration offers fewer, before any track is read.
// Thread: the thread loading the song.
class CFile;

// Walks the work file at the file's position and puts the file back there. Fills the audio
// requirement counters of the load state (fileio/WorkFileLoad.h). Leaves *pStatus at 21; at 2
// for a header of an unknown version; at 4 when the walk ran short; at 7 to 10 when buses are
// missing, with the load message naming the counts (both messages when main buses and FX loops
// are missing, and the hint to change the configuration after counts above the configured).
void PrescanWorkFile(CFile* pFile, int* pStatus);
