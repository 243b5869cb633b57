#pragma once
// The pieces panel bodies are made of: GUID-tagged chunk headers, counted strings and a
// reader that never reads past the chunk it was given. Every count and length read from a
// body is checked against the bytes left in its chunk before anything is allocated or read,
// so a damaged body fails cleanly instead of reading into the next chunk or beyond the file.
// Texts are held as UTF-8 and stored as bytes of the ANSI code page, each with its two 4-bit
// halves exchanged.
// Thread: any; one reader per file.
#include <string>
#include <string_view>

#include "platform/base/Types.h"

class CFile;

class CChunkReader
{
public:
    // Reads from the file's current position up to nLength bytes further.
    CChunkReader(CFile& file, ULONGLONG nLength);
    // A reader of the next nLength bytes of the outer one, never past its end (check
    // GetLeft first).
    CChunkReader(CChunkReader& outer, ULONGLONG nLength);

    ULONGLONG GetLeft() const;
    // FALSE, reading nothing, when fewer than nCount bytes are left.
    BOOL Read(void* pBuffer, ULONGLONG nCount);
    BOOL ReadDword(DWORD& dw);
    // Moves to the end of the chunk.
    void SkipRest();
    CFile& GetFile() const { return m_file; }

private:
    CFile& m_file;
    ULONGLONG m_nEnd;
};

struct CChunkHeader
{
    static constexpr UINT kSize = 20;
    GUID tag;
    DWORD nLength = 0;
};

// These throw the file's CFileException on a failed write.
void WriteDword(CFile& file, DWORD dw);
void WriteGuid(CFile& file, const GUID& guid);
void WriteChunkHeader(CFile& file, const GUID& tag, DWORD nLength);
// Writes a 20-byte placeholder at the current position; PatchChunkLength fills in the length
// of what followed it and returns to the end.
ULONGLONG BeginChunk(CFile& file, const GUID& tag);
void PatchChunkLength(CFile& file, ULONGLONG nStart, const GUID& tag);

BOOL ReadChunkHeader(CChunkReader& reader, CChunkHeader& header);

// A byte with its 4-bit halves exchanged; its own inverse.
constexpr BYTE SwapNibbles(BYTE b)
{
    return static_cast<BYTE>((b << 4) | (b >> 4));
}
void WriteCountedString(CFile& file, std::string_view strUtf8);
// FALSE when the length or the bytes run past the chunk, or the length is negative (a body
// this reads never holds one). A length of 0 gives an empty text.
BOOL ReadCountedString(CChunkReader& reader, std::string& strUtf8);
