/*
 * Turns panel data into GUID-tagged, length-prefixed pieces and back, with each DWORD stored low
 * byte first. A writer calls BeginChunk, writes the body, then hands the returned position to
 * PatchChunkLength, since the length is known only by then. On the way back ReadChunkHeader yields
 * a tag and a length, and a nested CChunkReader can confine the body. Nested readers share one
 * CFile and its position, so bytes read through the inner one are used up for the outer one too.
 */
#include "panels/PanelChunks.h"

#include <algorithm>
#include <vector>

#include "platform/base/CFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/Guid.h"

CChunkReader::CChunkReader(CFile& file, ULONGLONG nLength)
    : m_file(file), m_nEnd(file.GetPosition() + nLength)
{}

// m_file is declared before m_nEnd, so it is already bound when m_nEnd is computed from it.
CChunkReader::CChunkReader(CChunkReader& outer, ULONGLONG nLength)
    : m_file(outer.m_file), m_nEnd(m_file.GetPosition() + std::min(nLength, outer.GetLeft()))
{}

ULONGLONG CChunkReader::GetLeft() const
{
    const ULONGLONG nAt = m_file.GetPosition();
    return nAt < m_nEnd ? m_nEnd - nAt : 0;
}

BOOL CChunkReader::Read(void* pBuffer, ULONGLONG nCount)
{
    if (nCount > GetLeft())
        return FALSE;
    return nCount == 0 || m_file.Read(pBuffer, static_cast<UINT>(nCount)) == nCount;
}

BOOL CChunkReader::ReadDword(DWORD& dw)
{
    BYTE bytes[4];
    if (!Read(bytes, sizeof bytes))
        return FALSE;
    dw = static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
         static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24;
    return TRUE;
}

void CChunkReader::SkipRest()
{
    // Moves forward only: a position already at or past the end is left alone.
    if (m_file.GetPosition() < m_nEnd)
        m_file.Seek(static_cast<LONGLONG>(m_nEnd), CFile::begin);
}

void WriteDword(CFile& file, DWORD dw)
{
    const BYTE bytes[4] = {static_cast<BYTE>(dw), static_cast<BYTE>(dw >> 8),
                           static_cast<BYTE>(dw >> 16), static_cast<BYTE>(dw >> 24)};
    file.Write(bytes, sizeof bytes);
}

void WriteGuid(CFile& file, const GUID& guid)
{
    BYTE bytes[16];
    GuidToBytes(guid, bytes);
    file.Write(bytes, sizeof bytes);
}

void WriteChunkHeader(CFile& file, const GUID& tag, DWORD nLength)
{
    WriteGuid(file, tag);
    WriteDword(file, nLength);
}

ULONGLONG BeginChunk(CFile& file, const GUID& tag)
{
    const ULONGLONG nStart = file.GetPosition();
    WriteChunkHeader(file, tag, 0);
    return nStart;
}

void PatchChunkLength(CFile& file, ULONGLONG nStart, const GUID& tag)
{
    const ULONGLONG nEnd = file.GetPosition();
    file.Seek(static_cast<LONGLONG>(nStart), CFile::begin);
    // The stored length leaves out the header itself: a chunk begun at 100 and ended at 150 stores
    // 150 - 100 - 20 = 30.
    WriteChunkHeader(file, tag, static_cast<DWORD>(nEnd - nStart - CChunkHeader::kSize));
    file.Seek(static_cast<LONGLONG>(nEnd), CFile::begin);
}

BOOL ReadChunkHeader(CChunkReader& reader, CChunkHeader& header)
{
    BYTE bytes[CChunkHeader::kSize];
    if (!reader.Read(bytes, sizeof bytes))
        return FALSE;
    header.tag = GuidFromBytes(bytes);
    header.nLength = static_cast<DWORD>(bytes[16]) | static_cast<DWORD>(bytes[17]) << 8 |
                     static_cast<DWORD>(bytes[18]) << 16 | static_cast<DWORD>(bytes[19]) << 24;
    return TRUE;
}

void WriteCountedString(CFile& file, std::string_view strUtf8)
{
    std::string bytes = Utf8ToAnsi(strUtf8);
    // The length counts the converted ANSI bytes, which can differ from the size of the UTF-8
    // text.
    WriteDword(file, static_cast<DWORD>(bytes.size()));
    for (char& c : bytes)
        c = static_cast<char>(SwapNibbles(static_cast<BYTE>(c)));
    if (!bytes.empty())
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

BOOL ReadCountedString(CChunkReader& reader, std::string& strUtf8)
{
    DWORD nLength = 0;
    if (!reader.ReadDword(nLength) || static_cast<LONG>(nLength) < 0 ||
        nLength > reader.GetLeft())
        return FALSE;
    std::string bytes(nLength, '\0');
    if (!reader.Read(bytes.data(), nLength))
        return FALSE;
    // The exchange undoes itself, so the writer's loop serves here too: 0x41 is stored as 0x14 and
    // comes back as 0x41.
    for (char& c : bytes)
        c = static_cast<char>(SwapNibbles(static_cast<BYTE>(c)));
    strUtf8 = AnsiToUtf8(bytes);
    return TRUE;
}
