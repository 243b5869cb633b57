#pragma once
// The audio archive index of the work file (chunk 33): the engine's index of the files that
// hold the song's audio, written before the tracks so that the event records read after it
// find their sources; and the listing of the audio files a work file refers to, for the
// audio-folder tools.
// Audio events are walked in one fixed order: tracks in ascending number, each track's
// streams in list order, each stream's events in order, events of kind audio only.
// Thread: the thread loading or saving the song.
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CAudEvent;
class CFile;
class CSeq;

constexpr BYTE kIdAudioArchive = 33;

// The engine events of pSeq's audio events in the walk order (an event of a clip that shares
// its events with another appears once per clip).
std::vector<CAudEvent*> CollectAudioEvents(CSeq* pSeq);

// Nothing for a song without audio events. A failure of the engine's index gives status
// kWfWriteError, then the engine's last error is mapped into the status.
void WriteAudioArchiveChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
// The engine reads the index (its sources and their files); its last error is mapped into the
// status: missing files raise the missing-audio warning (status kWfAudioMissing at the end of the
// load), a damaged index gives status kWfReadError. The next chunk is read from the chunk's
// declared end.
void ReadAudioArchiveChunk(CFile* pFile, CSeq* pSeq, int* pStatus);

// Appends to refs, lower-cased, the paths of the audio files the work file at the file's
// position refers to: each file's path in the wave-file folder and, when bWithSavedPaths is
// set, before it the full path it was saved under. Answers 21 (also for a version 0x0200 file,
// which holds no archive), 2 for another kind of file, or the status of a failed read.
int ListWorkFileAudioRefs(CFile* pFile, std::vector<CString>& refs, BOOL bWithSavedPaths);
