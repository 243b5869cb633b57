#pragma once
// Reads standard MIDI files (format 0, 1 and 2) and RIFF RMID files into an empty song. Besides
// transcribing events it pairs note-ons with note-offs into notes, turns the setup messages at
// the start of a track into track settings and setup banks, folds controller sequences into
// RPN, NRPN and bank-select patch events, splits a format-0 file into one track per channel and
// moves leading texts into the song notes. Times become 960 ticks per quarter note.
// Thread: user-interface thread, on a sequence that is not playing.
// Ownership: the readers fill the sequence they are given; a failed load leaves what was read
// so far in it, for the caller to keep or drop.
#include <cstddef>

#include "platform/base/Types.h"

class CFile;
class CSeq;

// The file kinds a loaded song keeps (CSeq::GetFileKind); the writer saves in the same kind.
constexpr int kFileKindSmf0 = 1;
constexpr int kFileKindSmf1 = 2;
constexpr int kFileKindRmid0 = 3;
constexpr int kFileKindRmid1 = 4;
constexpr int kFileKindDirectMusicStyle = 5;
constexpr int kFileKindDirectMusicSegment = 6;

// Each reads from the file's current position and leaves it after the bytes used. *pStatus gets
// a song file status (fileio/WorkFileStatus.h): kWfOk, kWfOutOfMemory, kWfNotLoadable (not a
// file of this kind), kWfReadError (damaged or short data), kWfMidiFormat or kWfMidiSmpteTime.
// File exceptions of the file object are caught and reported as kWfReadError.
void ReadSmf(CFile& file, CSeq* pSeq, int* pStatus);
void ReadRmid(CFile& file, CSeq* pSeq, int* pStatus);
// The same over bytes in memory; bRmid reads a RIFF RMID container.
void ReadSmfBytes(const BYTE* pData, size_t nSize, BOOL bRmid, CSeq* pSeq, int* pStatus);
// DirectMusic styles and segments are recognised but never read: kWfGeneralError.
void RefuseDirectMusicFile(CFile& file, CSeq* pSeq, int* pStatus);
