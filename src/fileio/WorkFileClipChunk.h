#pragma once
// The current form of a stream in the work file (chunk 89): its container record, the binding
// of its envelope, its clip id and its events as current event records with 8-byte times, so
// that every kind and both time forms survive; and the settings of each clip object (chunk 99:
// fades, range, anchor offset) keyed by the clip ids chunk 89 used. Streams that shared a clip
// or an event buffer share them again after a load.
// Thread: the thread loading or saving the song; one load or save at a time.
class CFile;
class CSeq;
class CStream;
class CStreamSaveLinks;
class CTrack;

constexpr int kIdClipStream = 89;
constexpr int kIdClipSettings = 99;

// Writes chunk 89 for a stream with events; its events go out only the first time this save
// meets its event buffer.
void WriteClipStreamChunkSet(CFile* pFile, CStream* pStream, CTrack* pTrack, int* pStatus,
                             CStreamSaveLinks& links);
void WriteClipStreamChunk(CFile* pFile, CTrack* pTrack, CStream* pStream, bool bWritten,
                          CStreamSaveLinks& links, int* pStatus);
void ReadClipStreamChunk(CFile* pFile, CSeq* pSeq, int* pStatus);

void WriteClipSettingsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadClipSettingsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);

// Run at the end of the chunk loop: forgets the clip ids of the load.
void EndClipChunkLoad();
