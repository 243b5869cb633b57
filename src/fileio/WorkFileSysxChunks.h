#pragma once
// The work-file chunks of the song's system-exclusive banks: the current form (44, or 79 for
// bank numbers above 255) that the writer uses, and the two older forms (6 and 20) read from
// files of earlier releases. Each form limits the bank number (64, 256 and 8192); a number
// outside it is refused with status kWfGeneralError. A bank is made only for a chunk with data, and
// its data must be one or more complete messages (beginning with F0, ending with F7).
// Thread: the thread loading or saving the song.
class CFile;
class CSeq;

void ReadSysxBankChunk6(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadSysxBankChunk20(CFile* pFile, CSeq* pSeq, int* pStatus);
// Chunks 44 and 79.
void ReadSysxBankChunk(CFile* pFile, CSeq* pSeq, int* pStatus);

// One chunk per bank, in ascending bank number.
void WriteSysxBankChunks(CFile* pFile, CSeq* pSeq, int* pStatus);
