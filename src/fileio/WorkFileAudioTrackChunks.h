#pragma once
// The two positional work-file chunks of the audio engine's track settings: value A (chunk 78)
// and value B (chunk 87), one u32 per track in ascending track number. A track without an
// engine track is written with the engine's defaults (A 0, B 1) and its value is dropped on
// reading. A body too short for every track of the song is damaged data (status kWfReadError).
// Thread: the thread loading or saving the song.
class CFile;
class CSeq;

void ReadAudioTrackValueAChunk(CFile* pFile, CSeq* pSeq, int* pStatus);   // 78
void ReadAudioTrackValueBChunk(CFile* pFile, CSeq* pSeq, int* pStatus);   // 87

void WriteAudioTrackValueAChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteAudioTrackValueBChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
