#pragma once
// The work-file chunks of the tracks: the track record (written twice, as the older chunk 36
// with its time offset at the legacy timebase and as chunk 92), the extra values of chunk 111,
// the percussion map, the interleave stored positionally for all tracks, and the per-track
// chunks only earlier releases wrote. Readers find or make the track by number; positional
// chunks walk the tracks in ascending number.
// Thread: the thread loading or saving the song.
class CFile;
class CSeq;
class CTrack;

constexpr int kIdTrackRecordLegacy = 36;
constexpr int kIdTrackRecord = 92;

// Chunk 36 is read only from older files, 92 from every file.
void ReadTrackRecordChunk36(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadTrackRecordChunk92(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadTrackExtraChunk(CFile* pFile, CSeq* pSeq, int* pStatus);          // 111
void ReadPercussionMapChunk(CFile* pFile, CSeq* pSeq, int* pStatus);       // 50
void ReadInterleaveChunk(CFile* pFile, CSeq* pSeq, int* pStatus);          // 86
void ReadSecondTextsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);         // 100
// The older per-track chunks.
void ReadTrackHeaderChunk1(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadTrackOffsetChunk9(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadTrackOffsetChunk27(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadTrackRepeatChunk12(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadTrackPatchChunk14(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadTrackLevelsChunk19(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadTrackNameChunk24(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadTrackTablatureChunk29(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadTrackBankChunk30(CFile* pFile, CSeq* pSeq, int* pStatus);

// nId is kIdTrackRecordLegacy or kIdTrackRecord. nMainBuses is the main-bus count the save
// requires, by which negative (audio) ports are stored.
void WriteTrackRecordChunk(CFile* pFile, CTrack* pTrack, int nId, int nMainBuses);
void WriteTrackExtraChunk(CFile* pFile, CTrack* pTrack);
// Only for a track with a non-empty percussion map.
void WritePercussionMapChunk(CFile* pFile, CTrack* pTrack);
void WriteInterleaveChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
