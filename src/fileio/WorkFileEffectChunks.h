#pragma once
// The effect chains of a song in the work file: the FX loops (aux buses) with their chains and
// the effect inserts of tracks (chunk 81, and chunk 51 in the older record form), the FX
// masters (chunk 82, and 56 in the older form) and the MIDI effects of each MIDI track (chunk
// 101, and 63 in the oldest form, read only). Each effect is stored as its record followed by
// a state block: a u32 size and the bytes its IPersistStream saved (size 0 for an effect that
// has no state or saved none). Older class ids are mapped to their successors on loading.
// Effects whose class cannot be made here are dropped with their state (status kWfEffectsDropped),
// effects replaced in FX loops keep their defaults (kWfEffectsReplaced), and states that do not
// load leave the effect with its defaults (kWfPluginStates). Every reader stays within its
// chunk's bytes: a size that points past them ends the chunk with status kWfReadError.
// Thread: the thread loading or saving the song.
class CFile;
class CSeq;
class CTrack;

// Chunks 51 and 56 are read only from files older than the current file version; a current
// file's chains come from 81 and 82.
void ReadFxLoopsChunk81(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadFxLoopsChunk51(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadFxMastersChunk82(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadFxMastersChunk56(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadMidiFxChunk101(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadMidiFxChunk63(CFile* pFile, CSeq* pSeq, int* pStatus);

// Every FX loop the document has is written, inserts and masters only when their chain holds
// effects. An effect whose state fails to save fails the save: status kWfOutOfMemory for the
// song-wide chunks, kWfWriteError for a track's MIDI effects.
void WriteFxLoopsChunk81(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteFxLoopsChunk51(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteFxMastersChunk82(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteFxMastersChunk56(CFile* pFile, CSeq* pSeq, int* pStatus);
// Chunk 101 of one track, written only for a MIDI track whose MIDI-effect insert holds effects.
void WriteMidiFxChunk(CFile* pFile, CTrack* pTrack, int* pStatus);

// The aux sends of audio tracks: chunk 62 whether each send is on, chunk 102 whether it is
// post-fader. The bodies carry no track numbers: 16 u32 values per track of the song, in
// ascending track number (zeros for tracks that are not audio tracks). A body that ends early
// leaves the remaining tracks' sends as they are.
void ReadAuxSendsChunk62(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadAuxPostFaderChunk102(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteAuxSendsChunk62(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteAuxPostFaderChunk102(CFile* pFile, CSeq* pSeq, int* pStatus);
