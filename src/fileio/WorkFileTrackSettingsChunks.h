#pragma once
// The work-file chunks of the track settings the track records do not hold (instrument, audio
// input, input mask, bus pseudo-track flag, tablature, soft-synth port), the audio document's
// console values and automation document, the tracks' automation sets and the sequence's
// remote-control connections, and the older FX-loop names.
// Keyed chunks (54, 70) name their track and are written in the track loop. Positional chunks
// (57, 58, 60, 59, 103, 112) hold one entry per track in ascending track number and no numbers;
// their readers take the entries the body holds, leave the tracks beyond them unchanged and set
// status kWfReadError for an entry the body ends inside. Every reader stays inside its chunk's
// bytes.
// Thread: the thread loading or saving the song.
class CFile;
class CSeq;
class CTrack;
struct IPersistStream;

void ReadTrackInstrumentChunk(CFile* pFile, CSeq* pSeq, int* pStatus);     // 54
void ReadTrackTablatureChunk(CFile* pFile, CSeq* pSeq, int* pStatus);      // 70
void ReadAudioInputsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);         // 57
void ReadInputMasksChunk(CFile* pFile, CSeq* pSeq, int* pStatus);          // 58
void ReadBusTrackFlagsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);       // 60
void ReadConsoleValuesChunk(CFile* pFile, CSeq* pSeq, int* pStatus);       // 59
void ReadTrackAutomationChunk(CFile* pFile, CSeq* pSeq, int* pStatus);     // 103
void ReadSoftSynthPortsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);      // 112
void ReadRemoteControlChunk(CFile* pFile, CSeq* pSeq, int* pStatus);       // 95
void ReadAutomationDocChunk(CFile* pFile, CSeq* pSeq, int* pStatus);       // 96
void ReadOlderFxLoopNamesChunk(CFile* pFile, CSeq* pSeq, int* pStatus);    // 107

// In the track loop; nothing for a negative track number or a track without tablature.
void WriteTrackInstrumentChunk(CFile* pFile, CTrack* pTrack);
void WriteTrackTablatureChunk(CFile* pFile, CTrack* pTrack);
void WriteAudioInputsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteInputMasksChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteBusTrackFlagsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteConsoleValuesChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
// A track without an automation set is written as an empty set.
void WriteTrackAutomationChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteSoftSynthPortsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
// Nothing is written for a sequence without a MIDI automation host (a program built without
// the automation subsystem); status kWfWriteError for a host without a remote-control manager.
void WriteRemoteControlChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
// Status kWfGeneralError without an audio document or when its automation document cannot be saved;
// nothing is written for an automation document that saves no bytes.
void WriteAutomationDocChunk(CFile* pFile, CSeq* pSeq, int* pStatus);

// True when the writing program's version text (chunk 74) names a release whose automation
// sets stored input connections in an older form, which the reader then drops.
bool IsOlderAutomationVersion(const char* pszVersion);

// The automation document's stream interface, with a reference; null when the sequence has no
// audio document or its automation document does not save itself.
IPersistStream* GetAutomationDocPersist(CSeq* pSeq);
