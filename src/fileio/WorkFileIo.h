#pragma once
// The framing of the work file: its 11-byte header, chunks of an id byte, a 32-bit body length
// and a body, little-endian numbers and short strings, with the reading and writing helpers
// every chunk reader and writer shares. Readers report through a work-file status
// (fileio/WorkFileStatus.h): a short read sets kWfReadError and leaves the status otherwise alone.
// Writers write through the file, whose failures are raised as file exceptions and turned into a
// status by the save (WriteSongToFile).
// Thread: the thread loading or saving the song. Nothing here owns the file.
#include <string>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CFile;

constexpr WORD kWorkFileVersion = 0x0300;
constexpr WORD kWorkFileVersionOld = 0x0200;
constexpr BYTE kWorkFileEndMark = 0xFF;
constexpr int kWorkFileHeaderSize = 11;
constexpr int kShortStringMax = 255;

// Header: "ZENTRICK", 0x1A, u16 version. The version, or 0 when the magic or the 0x1A byte does
// not match (a file too short to hold them reads as a mismatch); a short version sets status
// kWfReadError.
WORD ReadWorkFileHeader(CFile* pFile, int* pStatus);
void WriteWorkFileHeader(CFile* pFile);

// Reads exactly nCount bytes; false and status kWfReadError on a short read.
bool ReadBytes(CFile* pFile, void* pBuffer, UINT nCount, int* pStatus);
bool ReadU8(CFile* pFile, BYTE& nValue, int* pStatus);
bool ReadU16(CFile* pFile, WORD& nValue, int* pStatus);
bool ReadI16(CFile* pFile, short& nValue, int* pStatus);
bool ReadU32(CFile* pFile, DWORD& nValue, int* pStatus);
bool ReadI64(CFile* pFile, LONGLONG& nValue, int* pStatus);
bool ReadF64(CFile* pFile, double& dValue, int* pStatus);
// The u32 of a one-value chunk body, or 0 after a short read.
DWORD ReadU32Field(CFile* pFile, int* pStatus);

void WriteU8(CFile* pFile, BYTE nValue);
void WriteU16(CFile* pFile, WORD nValue);
void WriteU32(CFile* pFile, DWORD nValue);
void WriteI64(CFile* pFile, LONGLONG nValue);
void WriteF64(CFile* pFile, double dValue);

// Short strings are stored in the ANSI code page: a byte length, then the text. The writer
// converts from UTF-8 and cuts the stored text to 255 bytes at a character boundary; a null or
// empty text is the single byte 0. The reader converts to UTF-8; a short read gives "" and
// status kWfReadError.
void WriteShortString(CFile* pFile, const char* pszText);
CString ReadShortString(CFile* pFile, int* pStatus);
// The ANSI bytes WriteShortString stores for the text (at most 255).
std::string ToShortStringBytes(const char* pszText);

// Skips a chunk whose id has been read: reads the u32 length and seeks over the body.
void SkipChunkBody(CFile* pFile, int* pStatus);

// The frame of one chunk being read, on the reader's stack: Open reads the body length after
// the id; the destructor puts the file at the declared end of the body, whatever the reader
// read, so readers may stop early and a reader that ran past a short body is put back.
class CChunkScope
{
public:
    CChunkScope(CFile* pFile, int* pStatus) : m_pFile(pFile), m_pStatus(pStatus) {}
    ~CChunkScope();
    CChunkScope(const CChunkScope&) = delete;
    CChunkScope& operator=(const CChunkScope&) = delete;

    // False, status kWfReadError, when the length cannot be read.
    bool Open();
    DWORD GetLength() const { return m_nLength; }
    // Bytes of the body that are still there to read: up to the declared end, and never past
    // the end of the file, whatever the length claims.
    ULONGLONG GetRemaining() const;
    // Checks nCount records of nSize bytes against the remaining body before anything is
    // allocated or read for them; false, status kWfReadError, when they cannot be there.
    bool Holds(ULONGLONG nCount, ULONGLONG nSize) const;

private:
    CFile* m_pFile;
    int* m_pStatus;
    ULONGLONG m_nEnd = 0;
    DWORD m_nLength = 0;
    bool m_bOpen = false;
};

// Chunk writing: BeginChunk writes a zero length placeholder after the id the caller wrote
// and answers its position; EndChunk fills in the body length and returns to the end.
ULONGLONG BeginChunk(CFile* pFile);
void EndChunk(CFile* pFile, ULONGLONG nPlaceholder);
