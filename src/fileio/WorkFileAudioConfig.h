#pragma once
// The song's audio configuration in the work file: the virtual main buses (hardware output,
// interleave and name of each) and the number of FX loops (auxiliary buses) the song needs. A
// song that needs more buses than the engine's configuration offers is refused with one of the
// statuses 7 to 10 and a message naming both counts, kept as the load message.
// Thread: the thread loading or saving the song.
class CFile;
class CSeq;

// The configuration's figures, asked once per reader.
struct CAudConfigCounts
{
    int nMaxMainBuses = 0;
    int nMainBuses = 0;
    int nMaxFxLoops = 0;
    int nFxLoops = 0;
};
// False when the engine gives no configuration.
bool GetAudConfigCounts(CAudConfigCounts& counts);

// The bus messages. Each replaces the load message (fileio/WorkFileLoad.h) and sets its status.
void SetMainBusesExceeded(int nRequired, int nConfigured, int* pStatus);   // 7
void SetFxLoopsExceeded(int nRequired, int nConfigured, int* pStatus);     // 8
void SetMainBusesAboveMaximum(int nRequired, int nMaximum, int* pStatus);  // 9
void SetFxLoopsAboveMaximum(int nRequired, int nMaximum, int* pStatus);    // 10
// The message text of each bus status (7 to 10) for the two counts, and the hint that goes
// after the configured-count messages.
const char* GetBusMessageFormat(int nStatus);
extern const char kBusConfigHint[];

// Chunk 110 (main buses) and chunk 104 (their older form, read only); chunk 109 (FX loops).
void ReadMainBusesChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadOlderMainBusesChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadFxLoopsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteMainBusesChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
void WriteFxLoopsChunk(CFile* pFile, CSeq* pSeq, int* pStatus);
