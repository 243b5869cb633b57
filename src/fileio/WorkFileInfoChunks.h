#pragma once
// The work-file chunks of the song's information: the six named information texts and the
// song bags (which share the named chunk 26; the bag "FADERS" has chunk 25 of its own), the
// song notes with their show-on-open flag, the MIDI-file export option, the MMC and sync
// output settings, the audio velocity form marker and the SoundFont assignments. Readers take
// (file, sequence, status) with the chunk id already read; writers write the id and the body,
// or nothing when there is nothing to keep.
// Texts are stored in the ANSI code page (the notes in the OEM code page); bag names and data
// are kept byte for byte. Reading a bag puts it at the front of the song's bags while the
// writer keeps their order, so each load and save reverses the order of the bag chunks.
// Thread: the thread loading or saving the song.
class CFile;
class CSeq;

void ReadNamedInfoChunk(CFile* pFile, CSeq* pSeq, int* pStatus);         // 26
void ReadFadersChunk(CFile* pFile, CSeq* pSeq, int* pStatus);            // 25
void ReadNotesChunk(CFile* pFile, CSeq* pSeq, int* pStatus);             // 8
void ReadMidiExportChunk(CFile* pFile, CSeq* pSeq, int* pStatus);        // 28
void ReadMmcChunk(CFile* pFile, CSeq* pSeq, int* pStatus);               // 31
void ReadSyncPortChunk(CFile* pFile, CSeq* pSeq, int* pStatus);          // 46
// Notes that the song's audio velocities are in the current form (no conversion after load).
void ReadAudioVelocityFormChunk(CFile* pFile, CSeq* pSeq, int* pStatus); // 52
void ReadSoundFontChunk(CFile* pFile, CSeq* pSeq, int* pStatus);         // 55

// One chunk 26 for each information text that is not empty.
void WriteInfoTextChunks(CFile* pFile, CSeq* pSeq, int* pStatus);
// One chunk per bag in the order of the song's bags: 25 for "FADERS" (when it holds data),
// 26 for every other.
void WriteBagChunks(CFile* pFile, CSeq* pSeq, int* pStatus);
// Only when the notes are not empty or are to be shown on opening.
void WriteNotesChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteMidiExportChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteMmcChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteSyncPortChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteAudioVelocityFormChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
// One chunk 55 for each of the banks 0..127 that has a SoundFont file.
void WriteSoundFontChunks(CFile* pFile, CSeq* pSeq, int* pStatus);
