#pragma once
// Recognising the kind of a song file from its first bytes, for the files that are not work
// files: standard MIDI files ("MThd"), RIFF RMID files and the two DirectMusic RIFF forms. Each
// test first sets the status to 21, reads what it needs (a short read sets status 4 and answers
// false) and puts the file back where it found it.
// Thread: the thread loading the song.
#include "platform/base/Types.h"

class CFile;

// True for an "MThd" header with format 0, 1 or 2 (a header length below 6 holds no format and
// answers false); *pnFormat gets the format.
bool IsStandardMidiFile(CFile* pFile, int* pnFormat, int* pStatus);
// "RIFF", a size, then the form type "RMID", "DMST" or "DMSG".
bool IsRiffRmidFile(CFile* pFile, int* pStatus);
bool IsDirectMusicStyleFile(CFile* pFile, int* pStatus);
bool IsDirectMusicSegmentFile(CFile* pFile, int* pStatus);
