/*
 * Finds the parts of a RIFF wave file that matter and serves its audio by offset. Open looks for
 * the "WAVE" form among the top-level chunks, then ReadChunks walks the chunks inside it, copying
 * the format and loop data but only noting where the audio lies. Read later seeks there, so the
 * file stays open until Close. A failure after the file is opened goes through Fail, which leaves
 * the object closed and reusable.
 */
#include "audio/WaveFileReader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

constexpr size_t kPcmExtraSizeOffset = 16;
constexpr WORD kFormatTagPcm = 1;

struct RiffChunkHeader
{
    char id[4];
    uint32_t nSize;
};

// Leaves the file position on the first byte of the body; callers read the body from there without
// seeking again.
bool ReadHeader(std::FILE* pFile, long long nPosition, RiffChunkHeader& header)
{
    BYTE bytes[8];
    if (fseeko(pFile, nPosition, SEEK_SET) != 0 || std::fread(bytes, 1, sizeof(bytes), pFile) != sizeof(bytes))
        return false;
    std::memcpy(header.id, bytes, 4);
    header.nSize = static_cast<uint32_t>(bytes[4]) | (static_cast<uint32_t>(bytes[5]) << 8)
        | (static_cast<uint32_t>(bytes[6]) << 16) | (static_cast<uint32_t>(bytes[7]) << 24);
    return true;
}

bool IsId(const char* pId, const char* pszExpected)
{
    return std::memcmp(pId, pszExpected, 4) == 0;
}

// Chunk bodies are padded to an even length.
long long NextChunk(long long nPosition, uint32_t nSize)
{
    return nPosition + 8 + nSize + (nSize & 1);
}

} // namespace

int CWaveFileReader::Open(const char* pszPath)
{
    Close();
    // A pipe with no writer would hold the open for ever; devices and sockets hold no wave file.
    std::error_code error;
    // The overload with an error code does not throw: a missing path simply gives false.
    if (!std::filesystem::is_regular_file(pszPath, error))
        return -1;
    m_pFile = std::fopen(pszPath, "rb");
    if (!m_pFile)
        return -1;
    if (fseeko(m_pFile, 0, SEEK_END) != 0)
        return Fail();
    const long long nFileSize = ftello(m_pFile);
    // The RIFF chunk of form "WAVE", wherever it is among the file's chunks.
    long long nPosition = 0;
    RiffChunkHeader header{};
    char form[4];
    for (;;) {
        // Ends the search at the end of the file: each pass moves on by at least 8 bytes, until no
        // whole header is left.
        if (!ReadHeader(m_pFile, nPosition, header))
            return Fail();
        if (IsId(header.id, "RIFF") && header.nSize >= 4 && std::fread(form, 1, 4, m_pFile) == 4 && IsId(form, "WAVE"))
            break;
        nPosition = NextChunk(nPosition, header.nSize);
    }
    // The end as the header claims it, in 64 bits so that a size near 4 GB cannot wrap; it may lie
    // beyond the real end of the file.
    const long long nRiffEnd = nPosition + 8 + header.nSize;
    m_nDataOffset = 0;
    m_nDataSize = 0;
    m_format.clear();
    // The 12 bytes skipped are the RIFF header and the form name.
    if (!ReadChunks(nPosition + 12, nRiffEnd, nFileSize) || m_format.empty() || m_nDataSize == 0)
        return Fail();
    return 1;
}

bool CWaveFileReader::ReadChunks(long long nFirst, long long nRiffEnd, long long nFileSize)
{
    RiffChunkHeader header{};
    // Fewer than 8 bytes before the RIFF end, or a header that cannot be read, ends the walk
    // without an error. A 5-byte body at position 100 puts the next chunk at 100 + 8 + 5 + 1 =
    // 114.
    for (long long nPosition = nFirst; nPosition + 8 <= nRiffEnd && ReadHeader(m_pFile, nPosition, header);
         nPosition = NextChunk(nPosition, header.nSize)) {
        const long long nBody = nPosition + 8;
        if (nBody + header.nSize > nRiffEnd)
            return false;
        if (IsId(header.id, "fmt ") && m_format.empty()) {
            // A format block longer than the file cannot be read whole: refused before any
            // memory is set aside for it.
            if (nBody + header.nSize > nFileSize)
                return false;
            // A 16-byte block grows to 18 with zeros, so the extra size can be read even when the
            // file leaves it out.
            m_format.assign(std::max<size_t>(header.nSize, kMinFormatSize), 0);
            if (std::fread(m_format.data(), 1, header.nSize, m_pFile) != header.nSize)
                return false;
            const WORD nTag = static_cast<WORD>(m_format[0] | (m_format[1] << 8));
            if (nTag == kFormatTagPcm) {
                m_format[kPcmExtraSizeOffset] = 0;
                m_format[kPcmExtraSizeOffset + 1] = 0;
            }
        } else if (IsId(header.id, "acid") && !m_bHasAcid) {
            const size_t nKept = std::min<size_t>(header.nSize, kAcidSize);
            // Bytes beyond a short chunk stay 0 because Open's call to Close cleared the array.
            if (std::fread(m_acid, 1, nKept, m_pFile) != nKept)
                return false;
            m_bHasAcid = true;
        } else if (IsId(header.id, "data") && header.nSize != 0 && m_nDataSize == 0) {
            // The audio itself is not read here, only its place and size kept for Read.
            m_nDataOffset = nBody;
            m_nDataSize = header.nSize;
        }
    }
    return true;
}

void CWaveFileReader::Close()
{
    m_format.clear();
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    m_nDataOffset = 0;
    m_nDataSize = 0;
    std::memset(m_acid, 0, sizeof m_acid);
    m_bHasAcid = false;
}

int CWaveFileReader::Fail()
{
    Close();
    return -1;
}

// The caller keeps nOffset + nCount within GetDataSize(): only the end of the file limits the
// read, so bytes of a following chunk would count as audio. A short read is a failure, though
// pBuffer may be partly filled.
int CWaveFileReader::Read(DWORD nOffset, DWORD nCount, BYTE* pBuffer)
{
    if (!m_pFile || fseeko(m_pFile, m_nDataOffset + nOffset, SEEK_SET) != 0)
        return -1;
    return std::fread(pBuffer, 1, nCount, m_pFile) == nCount ? 1 : -1;
}
