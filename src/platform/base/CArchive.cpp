/*
 * Moves typed values, raw bytes and lines between a caller and a file through one buffer. When
 * storing, values are split into little-endian bytes that PutBytes gathers until Flush hands them
 * over; when loading, GetBytes, Read and ReadString refill the same buffer and take from it.
 * m_nCur and m_nMax mean different things in the two directions, so the mode fixed at construction
 * is checked before bytes are moved. A caller that stores ends with Close() to learn of a failed
 * write, since the destructor swallows it.
 */
#include "platform/base/CArchive.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/base/CFile.h"
#include "platform/base/CFileException.h"
#include "platform/base/CString.h"

namespace {

// Strings longer than this are read in pieces, so that a damaged length prefix runs into the
// end of the data instead of asking for gigabytes up front.
constexpr std::size_t kStringChunk = 64 * 1024;

} // namespace

// The buffer gets at least 16 bytes, even for a zero or negative size: GetBytes must fit a whole
// value into it, and the widest takes 8.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize)
    : m_pFile(pFile),
      m_bLoading((nMode & load) != 0),
      m_bFlushOnDelete((nMode & bNoFlushOnDelete) == 0),
      m_buffer(static_cast<std::size_t>(std::max(nBufSize, 16)))
{
    assert(pFile);
}

CArchive::~CArchive()
{
    // After Close() or Abort() the file pointer is null, so the file is not touched again.
    if (!m_pFile || !m_bFlushOnDelete)
        return;
    try {
        Flush();
    } catch (CException* e) {
        e->Delete();
    }
}

void CArchive::CheckLoading() const
{
    assert(m_pFile);
    // An exception rather than an assertion, so the wrong direction is also refused in builds
    // without assertions.
    if (!m_bLoading)
        AfxThrowArchiveException(CArchiveException::writeOnly, m_pFile->GetFilePath());
}

void CArchive::CheckStoring() const
{
    assert(m_pFile);
    if (m_bLoading)
        AfxThrowArchiveException(CArchiveException::readOnly, m_pFile->GetFilePath());
}

void CArchive::Flush()
{
    assert(m_pFile);
    if (m_bLoading) {
        // With 4096 bytes read ahead and 100 of them taken, the file goes back by 3996.
        const std::size_t nAhead = m_nMax - m_nCur;
        m_nCur = m_nMax = 0;
        if (nAhead > 0)
            m_pFile->Seek(-static_cast<LONGLONG>(nAhead), CFile::current);
    } else {
        const std::size_t n = m_nCur;
        // Cleared before the write: if Write throws, a later Flush, such as the destructor's,
        // finds nothing left to store twice.
        m_nCur = 0;
        if (n > 0)
            m_pFile->Write(m_buffer.data(), static_cast<UINT>(n));
    }
}

void CArchive::Close()
{
    // If this throws, the file stays attached, but the counts are already zero, so the
    // destructor's flush has nothing to do.
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_pFile = nullptr;
    // The file itself is not moved back: after loading it may stand beyond the next unread value.
    m_nCur = m_nMax = 0;
}

void CArchive::PutBytes(const BYTE* p, std::size_t n)
{
    CheckStoring();
    // With a 4096-byte buffer holding 4000, 96 more bytes are just copied, 200 cause a flush
    // first, and 5000 are written directly after the flush. Flushing before the direct write keeps
    // the bytes in order.
    if (n > m_buffer.size() - m_nCur) {
        Flush();
        if (n >= m_buffer.size()) {
            m_pFile->Write(p, static_cast<UINT>(n));
            return;
        }
    }
    std::memcpy(m_buffer.data() + m_nCur, p, n);
    m_nCur += n;
}

void CArchive::GetBytes(BYTE* p, std::size_t n)
{
    CheckLoading();
    if (m_nMax - m_nCur < n) {
        // A value may straddle two reads, so its first part moves to the front to make room. With
        // a 16-byte buffer, m_nCur 13 and m_nMax 16, an 8-byte value keeps its 3 bytes and the
        // file is asked for up to 13 more. If the data ends here, those bytes stay unread in the
        // buffer.
        std::memmove(m_buffer.data(), m_buffer.data() + m_nCur, m_nMax - m_nCur);
        m_nMax -= m_nCur;
        m_nCur = 0;
        while (m_nMax < n) {
            const UINT nRead = m_pFile->Read(m_buffer.data() + m_nMax, static_cast<UINT>(m_buffer.size() - m_nMax));
            if (nRead == 0)
                AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
            m_nMax += nRead;
        }
    }
    std::memcpy(p, m_buffer.data() + m_nCur, n);
    m_nCur += n;
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckLoading();
    auto* p = static_cast<BYTE*>(lpBuf);
    const std::size_t nBuffered = std::min<std::size_t>(nMax, m_nMax - m_nCur);
    std::memcpy(p, m_buffer.data() + m_nCur, nBuffered);
    m_nCur += nBuffered;
    std::size_t nDone = nBuffered;
    std::size_t nLeft = nMax - nDone;
    // For 10000 bytes with 1000 buffered, the remaining 9000 exceed a 4096-byte buffer and bypass
    // it. The buffer is then used up, so a later Flush has nothing to seek back over.
    if (nLeft >= m_buffer.size()) {
        // A large read goes straight to the caller's memory.
        while (nLeft > 0) {
            const UINT nRead = m_pFile->Read(p + nDone, static_cast<UINT>(nLeft));
            if (nRead == 0)
                break;
            nDone += nRead;
            nLeft -= nRead;
        }
    } else if (nLeft > 0) {
        // Something is still wanted, so the buffered bytes are used up and it can be refilled from
        // its start. What is read beyond nLeft stays for the next call.
        m_nCur = m_nMax = 0;
        while (m_nMax < nLeft) {
            const UINT nRead = m_pFile->Read(m_buffer.data() + m_nMax, static_cast<UINT>(m_buffer.size() - m_nMax));
            if (nRead == 0)
                break;
            m_nMax += nRead;
        }
        const std::size_t n = std::min(nLeft, m_nMax);
        std::memcpy(p + nDone, m_buffer.data(), n);
        m_nCur = n;
        nDone += n;
    }
    return static_cast<UINT>(nDone);
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    PutBytes(static_cast<const BYTE*>(lpBuf), nMax);
}

// Null writes nothing. There is no length prefix either, so ReadString finds the end of the text
// only if the caller also writes a line end.
void CArchive::WriteString(LPCTSTR lpsz)
{
    if (lpsz)
        PutBytes(reinterpret_cast<const BYTE*>(lpsz), std::strlen(lpsz));
}

BOOL CArchive::ReadString(CString& rString)
{
    CheckLoading();
    std::string line;
    // Tells an empty line, which returns TRUE with empty text, from the end of the data. A last
    // line without a line end still counts as a line.
    bool bAny = false;
    for (;;) {
        if (m_nCur == m_nMax) {
            m_nCur = m_nMax = 0;
            m_nMax = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
            if (m_nMax == 0)
                break;
        }
        bAny = true;
        const BYTE* pStart = m_buffer.data() + m_nCur;
        const auto* pNewLine = static_cast<const BYTE*>(std::memchr(pStart, '\n', m_nMax - m_nCur));
        const std::size_t n = pNewLine ? static_cast<std::size_t>(pNewLine - pStart) : m_nMax - m_nCur;
        line.append(reinterpret_cast<const char*>(pStart), n);
        m_nCur += n;
        if (pNewLine) {
            ++m_nCur;
            // Tested on the gathered line, not on the buffer, because the "\r" may have come at
            // the end of the previous block.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            break;
        }
    }
    if (!bAny)
        return FALSE;
    rString = CString(std::move(line));
    return TRUE;
}

template <typename T> void CArchive::PutLittleEndian(T value)
{
    using U = std::make_unsigned_t<T>;
    // The value's bits are taken as unsigned so that the shifts do not depend on a sign: the SHORT
    // -2 is 0xFFFE and is stored as FE FF, whatever the machine's byte order.
    U bits;
    std::memcpy(&bits, &value, sizeof bits);
    BYTE bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<BYTE>(bits >> (8 * i));
    PutBytes(bytes, sizeof bytes);
}

template <typename T> T CArchive::GetLittleEndian()
{
    using U = std::make_unsigned_t<T>;
    BYTE bytes[sizeof(T)];
    GetBytes(bytes, sizeof bytes);
    U bits = 0;
    // The first byte is the lowest: FE FF gives 0xFE | 0xFF00 = 0xFFFE, which is -2 again as a
    // SHORT.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<U>(bits | (static_cast<U>(bytes[i]) << (8 * i)));
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The argument's type alone decides how many bytes are stored, so a changed variable type changes
// the file format.
CArchive& CArchive::operator<<(BYTE by) { PutLittleEndian(by); return *this; }
CArchive& CArchive::operator<<(char ch) { PutLittleEndian(ch); return *this; }
CArchive& CArchive::operator<<(WORD w) { PutLittleEndian(w); return *this; }
CArchive& CArchive::operator<<(SHORT n) { PutLittleEndian(n); return *this; }
CArchive& CArchive::operator<<(DWORD dw) { PutLittleEndian(dw); return *this; }
CArchive& CArchive::operator<<(LONG l) { PutLittleEndian(l); return *this; }
CArchive& CArchive::operator<<(LONGLONG ll) { PutLittleEndian(ll); return *this; }
CArchive& CArchive::operator<<(ULONGLONG ull) { PutLittleEndian(ull); return *this; }

CArchive& CArchive::operator<<(float f)
{
    // Copies the bits instead of converting the number: 1.0f is 0x3F800000 and is stored as 00 00
    // 80 3F.
    DWORD bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutLittleEndian(bits);
    return *this;
}

CArchive& CArchive::operator<<(double d)
{
    ULONGLONG bits;
    std::memcpy(&bits, &d, sizeof bits);
    PutLittleEndian(bits);
    return *this;
}

CArchive& CArchive::operator>>(BYTE& by) { by = GetLittleEndian<BYTE>(); return *this; }
CArchive& CArchive::operator>>(char& ch) { ch = GetLittleEndian<char>(); return *this; }
CArchive& CArchive::operator>>(WORD& w) { w = GetLittleEndian<WORD>(); return *this; }
CArchive& CArchive::operator>>(SHORT& n) { n = GetLittleEndian<SHORT>(); return *this; }
CArchive& CArchive::operator>>(DWORD& dw) { dw = GetLittleEndian<DWORD>(); return *this; }
CArchive& CArchive::operator>>(LONG& l) { l = GetLittleEndian<LONG>(); return *this; }
CArchive& CArchive::operator>>(LONGLONG& ll) { ll = GetLittleEndian<LONGLONG>(); return *this; }
CArchive& CArchive::operator>>(ULONGLONG& ull) { ull = GetLittleEndian<ULONGLONG>(); return *this; }

CArchive& CArchive::operator>>(float& f)
{
    const DWORD bits = GetLittleEndian<DWORD>();
    std::memcpy(&f, &bits, sizeof f);
    return *this;
}

CArchive& CArchive::operator>>(double& d)
{
    const ULONGLONG bits = GetLittleEndian<ULONGLONG>();
    std::memcpy(&d, &bits, sizeof d);
    return *this;
}

CArchive& operator<<(CArchive& ar, const CString& str)
{
    const auto nLength = static_cast<DWORD>(str.GetLength());
    // A length of 254 is stored as FE, 300 as FF 2C 01, and 65534 as FF FF FF FE FF 00 00.
    if (nLength < 0xFF) {
        ar << static_cast<BYTE>(nLength);
    } else {
        ar << static_cast<BYTE>(0xFF);
        // 0xFFFE would announce a UTF-16 string, so it is already stored in the long form.
        if (nLength < 0xFFFE) {
            ar << static_cast<WORD>(nLength);
        } else {
            ar << static_cast<WORD>(0xFFFF);
            ar << nLength;
        }
    }
    ar.Write(str.c_str(), nLength);
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& rString)
{
    const auto fail = [&ar](int cause) { AfxThrowArchiveException(cause, ar.GetFile()->GetFilePath()); };
    std::size_t nLength = 0;
    BYTE bLength = 0;
    ar >> bLength;
    nLength = bLength;
    if (bLength == 0xFF) {
        WORD wLength = 0;
        ar >> wLength;
        nLength = wLength;
        // 0xFFFE marks a UTF-16 string, a form this program never writes.
        if (wLength == 0xFFFE)
            fail(CArchiveException::genericException);
        if (wLength == 0xFFFF) {
            DWORD dwLength = 0;
            ar >> dwLength;
            if (dwLength > static_cast<DWORD>(INT_MAX))
                fail(CArchiveException::genericException);
            nLength = dwLength;
        }
    }
    std::string text;
    while (text.size() < nLength) {
        // A length of 150000 is read in pieces of 65536, 65536 and 18928 bytes; a false length
        // fails at the first piece that comes up short.
        const std::size_t nOld = text.size();
        const std::size_t nChunk = std::min(kStringChunk, nLength - nOld);
        text.resize(nOld + nChunk);
        if (ar.Read(text.data() + nOld, static_cast<UINT>(nChunk)) != nChunk)
            fail(CArchiveException::endOfFile);
    }
    rString = CString(std::move(text));
    return ar;
}
