#pragma once
// The work-file chunks of the song-wide settings: file version, program version text,
// timebase, the older song header and its current successor, tempo and meter maps, SMPTE
// format, metronome, MIDI thru, record mode, loop and punch times, now time and the markers of
// older files. Readers take (file, sequence, status) with the chunk id already read; readers
// of older chunks skip the body when the file is current. Writers write the id and the body
// and set a failure status only for a song that lacks a part they need.
// Thread: the thread loading or saving the song.
class CFile;
class CSeq;

void ReadFileVersionChunk(CFile* pFile, CSeq* pSeq, int* pStatus);       // 88
void ReadProgramVersionChunk(CFile* pFile, CSeq* pSeq, int* pStatus);    // 74
void ReadTimebaseChunk(CFile* pFile, CSeq* pSeq, int* pStatus);          // 10, older files
void ReadSongHeaderChunk(CFile* pFile, CSeq* pSeq, int* pStatus);        // 3, older files
void ReadSeqSettingsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);       // 91
void ReadTempoChunk15(CFile* pFile, CSeq* pSeq, int* pStatus);           // older files
void ReadTempoChunk4(CFile* pFile, CSeq* pSeq, int* pStatus);            // older files
void ReadTempoChunk90(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadMeterChunk23(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadMeterChunk5(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadNowTimeChunk(CFile* pFile, CSeq* pSeq, int* pStatus);           // 106
void ReadSmpteChunk(CFile* pFile, CSeq* pSeq, int* pStatus);             // 11
void ReadMetronomeChunk47(CFile* pFile, CSeq* pSeq, int* pStatus);       // older files
void ReadMetronomeChunk17(CFile* pFile, CSeq* pSeq, int* pStatus);       // older files
void ReadMetronomeChunk43(CFile* pFile, CSeq* pSeq, int* pStatus);       // older files
void ReadCountInChunk(CFile* pFile, CSeq* pSeq, int* pStatus);           // 64, older files
void ReadMidiThruChunk(CFile* pFile, CSeq* pSeq, int* pStatus);          // 16
void ReadLegacyMarkersChunk(CFile* pFile, CSeq* pSeq, int* pStatus);     // 21, older files
void ReadRecordModeChunk(CFile* pFile, CSeq* pSeq, int* pStatus);        // 72
void ReadLegacyPunchChunk(CFile* pFile, CSeq* pSeq, int* pStatus);       // 80
void ReadLoopPunchChunk(CFile* pFile, CSeq* pSeq, int* pStatus);         // 105

void WriteFileVersionChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteProgramVersionChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteTimebaseChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteSongHeaderChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteSeqSettingsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteTempoChunk15(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteTempoChunk90(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteNowTimeChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteMeterChunk23(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteSmpteChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteMetronomeChunk47(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteMidiThruChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
// Only when the song has markers.
void WriteLegacyMarkersChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteCountInChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteRecordModeChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteLegacyPunchChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteLoopPunchChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
