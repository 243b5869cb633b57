#pragma once
// Recognising the kind of a song file from its first bytes, for the files that are not work
// files: standard MIDI files ("MThd"), RIFF RMID files and the two DirectMusic RIFF forms. Each
// test first sets the status to kWfOk, reads what it needs (a short read sets status kWfReadError
// and answers false) and puts the file back where it found it.
// Thread: the thread loading the song.
#include "platform/base/Types.h"

class CFile;

// True for an "MThd" header at the start or behind a 128-byte file-system header (a header
// length below 6 holds no format and answers false); *pnFormat gets the format. The reader
// judges whether it can read that format and the file's timing.
bool IsStandardMidiFile(CFile* pFile, int* pnFormat, int* pStatus);
// True when "MThd" lies elsewhere in the first 4096 bytes of a file that is no RIFF file: a
// MIDI file behind data that IsStandardMidiFile does not look past.
bool HasMidiHeaderFurtherIn(CFile* pFile, int* pStatus);
// "RIFF", a size, then the form type "RMID", "DMST" or "DMSG".
bool IsRiffRmidFile(CFile* pFile, int* pStatus);
bool IsDirectMusicStyleFile(CFile* pFile, int* pStatus);
bool IsDirectMusicSegmentFile(CFile* pFile, int* pStatus);
