/*
 * Turns numbers, short strings and chunk lengths into the work file's bytes and back. Numbers
 * wider than a byte go through two templates that handle them as little-endian bit patterns, and
 * the field readers all end in ReadBytes, which turns a short read into a status. A chunk's length
 * is written as zero first and patched once its body is complete. On reading, the end computed
 * from that length bounds the body and decides where the file stands afterwards.
 */
#include "fileio/WorkFileIo.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "fileio/ByteOrder.h"
#include "fileio/MidiText.h"
#include "fileio/WorkFileStatus.h"
#include "platform/base/CFile.h"
#include "platform/base/CException.h"

namespace {

// Spelled as single characters so that there is no terminating zero and sizeof gives exactly the 8
// bytes stored.
constexpr char kMagic[8] = {'Z', 'E', 'N', 'T', 'R', 'I', 'C', 'K'};
constexpr BYTE kEofByte = 0x1A;

// The value is assigned only after a full read, so after a short read the caller's variable keeps
// what it held.
template <typename T>
bool ReadLittleEndian(CFile* pFile, T& value, int* pStatus)
{
    BYTE bytes[sizeof(T)];
    if (!ReadBytes(pFile, bytes, sizeof(T), pStatus))
        return false;
    const ULONGLONG nBits = LoadLittleEndian(bytes, sizeof(T));
    // An 8-byte value may be a double, whose bits must be copied as they are; a cast would convert
    // the integer to a number instead.
    if constexpr (sizeof(T) == 8) {
        std::memcpy(&value, &nBits, 8);
    } else {
        value = static_cast<T>(nBits);
    }
    return true;
}

template <typename T>
void WriteLittleEndian(CFile* pFile, T value)
{
    ULONGLONG nBits = 0;
    std::memcpy(&nBits, &value, sizeof(T));
    BYTE bytes[sizeof(T)];
    StoreLittleEndian(bytes, nBits, sizeof(T));
    pFile->Write(bytes, sizeof(T));
}

// Length in bytes of the UTF-8 sequence that starts with lead byte c (1 for stray bytes).
size_t Utf8SequenceLength(unsigned char c)
{
    // Tested from the highest lead byte down: 0xC3 gives 2 and 0xE2 gives 3, while ASCII and
    // continuation bytes (0x80 to 0xBF) fall through to 1.
    if (c >= 0xF0)
        return 4;
    if (c >= 0xE0)
        return 3;
    if (c >= 0xC0)
        return 2;
    return 1;
}

}   // namespace

bool ReadBytes(CFile* pFile, void* pBuffer, UINT nCount, int* pStatus)
{
    if (pFile->Read(pBuffer, nCount) != nCount) {
        *pStatus = kWfReadError;
        return false;
    }
    return true;
}

bool ReadU8(CFile* pFile, BYTE& nValue, int* pStatus)
{
    return ReadBytes(pFile, &nValue, 1, pStatus);
}

bool ReadU16(CFile* pFile, WORD& nValue, int* pStatus)
{
    return ReadLittleEndian(pFile, nValue, pStatus);
}

bool ReadI16(CFile* pFile, short& nValue, int* pStatus)
{
    WORD nBits = 0;
    if (!ReadLittleEndian(pFile, nBits, pStatus))
        return false;
    nValue = static_cast<short>(nBits);
    return true;
}

bool ReadU32(CFile* pFile, DWORD& nValue, int* pStatus)
{
    return ReadLittleEndian(pFile, nValue, pStatus);
}

bool ReadI64(CFile* pFile, LONGLONG& nValue, int* pStatus)
{
    return ReadLittleEndian(pFile, nValue, pStatus);
}

bool ReadF64(CFile* pFile, double& dValue, int* pStatus)
{
    return ReadLittleEndian(pFile, dValue, pStatus);
}

DWORD ReadU32Field(CFile* pFile, int* pStatus)
{
    DWORD nValue = 0;
    ReadU32(pFile, nValue, pStatus);
    return nValue;
}

void WriteU8(CFile* pFile, BYTE nValue)
{
    pFile->Write(&nValue, 1);
}

void WriteU16(CFile* pFile, WORD nValue)
{
    WriteLittleEndian(pFile, nValue);
}

void WriteU32(CFile* pFile, DWORD nValue)
{
    WriteLittleEndian(pFile, nValue);
}

void WriteI64(CFile* pFile, LONGLONG nValue)
{
    WriteLittleEndian(pFile, nValue);
}

void WriteF64(CFile* pFile, double dValue)
{
    WriteLittleEndian(pFile, dValue);
}

WORD ReadWorkFileHeader(CFile* pFile, int* pStatus)
{
    char magic[sizeof(kMagic)];
    if (pFile->Read(magic, sizeof(magic)) != sizeof(magic) ||
        std::memcmp(magic, kMagic, sizeof(kMagic)) != 0)
        return 0;
    BYTE nEof = 0;
    if (!ReadU8(pFile, nEof, pStatus) || nEof != kEofByte)
        return 0;
    WORD nVersion = 0;
    // The result needs no check: after a short read nVersion is still 0 and the status is set.
    ReadU16(pFile, nVersion, pStatus);
    return nVersion;
}

void WriteWorkFileHeader(CFile* pFile)
{
    pFile->Write(kMagic, sizeof(kMagic));
    WriteU8(pFile, kEofByte);
    WriteU16(pFile, kWorkFileVersion);
}

std::string ToShortStringBytes(const char* pszText)
{
    if (!pszText || !*pszText)
        return {};
    const std::string_view text(pszText);
    // The limit counts stored bytes, not UTF-8 bytes, so the text is converted before it is
    // measured.
    std::string ansi = TextToFile(text);
    if (ansi.size() <= kShortStringMax)
        return ansi;
    // Every character gives at least one stored byte, so the first 255 characters hold the
    // longest prefix that can fit; drop whole characters from there until it does.
    std::vector<size_t> ends;
    for (size_t i = 0; i < text.size() && ends.size() < kShortStringMax;) {
        // The clamp keeps a sequence cut off at the end of the text from pointing past it.
        i = std::min(text.size(), i + Utf8SequenceLength(static_cast<unsigned char>(text[i])));
        ends.push_back(i);
    }
    while (!ends.empty()) {
        ansi = TextToFile(text.substr(0, ends.back()));
        if (ansi.size() <= kShortStringMax)
            return ansi;
        ends.pop_back();
    }
    return {};
}

void WriteShortString(CFile* pFile, const char* pszText)
{
    const std::string bytes = ToShortStringBytes(pszText);
    WriteU8(pFile, static_cast<BYTE>(bytes.size()));
    if (!bytes.empty())
        pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

CString ReadShortString(CFile* pFile, int* pStatus)
{
    BYTE nLength = 0;
    if (!ReadU8(pFile, nLength, pStatus))
        return CString();
    // The length is a single byte, so it can never exceed this buffer.
    char buffer[kShortStringMax];
    if (!ReadBytes(pFile, buffer, nLength, pStatus))
        return CString();
    return CString(TextFromFile(std::string_view(buffer, nLength)));
}

void SkipChunkBody(CFile* pFile, int* pStatus)
{
    DWORD nLength = 0;
    if (!ReadU32(pFile, nLength, pStatus))
        return;
    // Widened to 64 bits first, so a length of 0x80000000 or more still seeks forward.
    pFile->Seek(static_cast<LONGLONG>(nLength), CFile::current);
}

bool CChunkScope::Open()
{
    if (!ReadU32(m_pFile, m_nLength, m_pStatus))
        return false;
    // The position is now the first body byte, and the sum is 64-bit, so a huge length cannot
    // wrap.
    m_nEnd = m_pFile->GetPosition() + m_nLength;
    m_bOpen = true;
    return true;
}

CChunkScope::~CChunkScope()
{
    if (!m_bOpen)
        return;
    // An exception leaving a destructor would end the program, so a failed seek becomes a status.
    try {
        if (m_pFile->GetPosition() != m_nEnd)
            m_pFile->Seek(static_cast<LONGLONG>(m_nEnd), CFile::begin);
    } catch (CException* pError) {
        pError->Delete();
        *m_pStatus = kWfReadError;
    }
}

ULONGLONG CChunkScope::GetRemaining() const
{
    const ULONGLONG nPosition = m_pFile->GetPosition();
    const ULONGLONG nLimit = std::min(m_nEnd, m_pFile->GetLength());
    // The values are unsigned: past the limit, the subtraction would wrap to a huge count.
    return nPosition < nLimit ? nLimit - nPosition : 0;
}

bool CChunkScope::Holds(ULONGLONG nCount, ULONGLONG nSize) const
{
    const ULONGLONG nRemaining = GetRemaining();
    // Dividing avoids the overflow nCount * nSize could have. With 100 bytes left and 12-byte
    // records, 100 / 12 = 8, so 8 records pass and 9 fail.
    if (nSize != 0 && nCount > nRemaining / nSize) {
        *m_pStatus = kWfReadError;
        return false;
    }
    return true;
}

ULONGLONG BeginChunk(CFile* pFile)
{
    const ULONGLONG nPlaceholder = pFile->GetPosition();
    WriteU32(pFile, 0);
    return nPlaceholder;
}

void EndChunk(CFile* pFile, ULONGLONG nPlaceholder)
{
    const ULONGLONG nEnd = pFile->GetPosition();
    pFile->Seek(static_cast<LONGLONG>(nPlaceholder), CFile::begin);
    // The length leaves out its own 4 bytes: a placeholder at 12 and an end at 26 give a body of
    // 10.
    WriteU32(pFile, static_cast<DWORD>(nEnd - nPlaceholder - 4));
    pFile->Seek(static_cast<LONGLONG>(nEnd), CFile::begin);
}
