#pragma once
// The work-file chunks of the audio engine's per-event data, the streams' loop-remix data, the
// video clips and the envelopes older files kept with audio events.
// The per-event chunks (67, 97, 65) carry no event numbers: reader and writer walk the song's
// audio events in one order (tracks by ascending number, each track's streams in list order,
// each stream's events in order) and rely on meeting the same events. Chunk 98 walks the
// streams that hold events in the same order.
// Thread: the thread loading or saving the song, under the edit guard.
class CFile;
class CSeq;

void ReadAnchorPointsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);        // 67
void ReadAudioLoopPropsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);      // 97
void ReadLoopRemixChunk(CFile* pFile, CSeq* pSeq, int* pStatus);           // 98
void ReadVideoClipsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);          // 66
// Older files only wrote it; the envelopes wait in a sequence of their own (found through the
// song's old-envelope index) for the older-file conversion.
void ReadOldAudioEnvelopesChunk(CFile* pFile, CSeq* pSeq, int* pStatus);   // 65

// A failed engine call or write sets status kWfWriteError.
void WriteAnchorPointsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteAudioLoopPropsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteLoopRemixChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
// Nothing when the song's audio document has no video track.
void WriteVideoClipsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);

// Empties the song's old-envelope index and ends the track and sequence that hold the envelopes
// it names. Called before chunk 65 reads new ones, and when a load ends, for envelopes no
// conversion took (a current file carrying the chunk, a load that failed).
void DropOldEnvelopeHolder(CSeq* pSeq);
