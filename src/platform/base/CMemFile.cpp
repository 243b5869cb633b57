/*
 * Keeps a file's contents in one memory block, described by its capacity, the file length and the
 * position. The length never exceeds the capacity, but the position may lie past the length after
 * a Seek. Write and SetLength call GrowFile when the capacity is too small, and GrowFile obtains
 * memory through the virtual Alloc and Realloc. Release gives back an owned block and resets the
 * state; Attach, Close, Abort and the destructor all go through it.
 */
#include "platform/base/CMemFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/CFileException.h"
#include "platform/base/LargeBlocks.h"

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes)
{
}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    Release();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    Release();
    m_lpBuffer = lpBuffer;
    m_nBufferSize = nBufferSize;
    m_nGrowBytes = nGrowBytes;
    // Without a grow step the attached bytes are the file; with one they are only room to write
    // into, so the length starts at 0.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_nPosition = 0;
    m_bOwnsBuffer = false;
}

BYTE* CMemFile::Detach()
{
    BYTE* lpBuffer = m_lpBuffer;
    // The flag is set only by this class's own Alloc and Realloc, so a block from a subclass that
    // overrides both skips the copy and is handed over as it is.
    if (m_bLargeBlock) {
        // The caller releases the block with free(): it gets a copy from the heap.
        lpBuffer = static_cast<BYTE*>(std::malloc(std::max<std::size_t>(m_nFileSize, 1)));
        // Asks for at least one byte, since malloc(0) may return null even when memory is
        // available.
        if (lpBuffer && m_nFileSize > 0)
            std::memcpy(lpBuffer, m_lpBuffer, m_nFileSize);
        // Has to run before m_nBufferSize is cleared below, because Free takes the block's size
        // from it.
        Free(m_lpBuffer);
    }
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bOwnsBuffer = false;
    return lpBuffer;
}

BOOL CMemFile::Open(LPCTSTR lpszFileName, UINT, CFileException* pError)
{
    if (pError) {
        pError->m_cause = CFileException::genericException;
        pError->m_lOsError = -1;
        pError->m_strFileName = CString(std::string_view(lpszFileName ? lpszFileName : ""));
    }
    return FALSE;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // The position can be past the end after a Seek; without this test the subtraction below would
    // wrap to a huge count.
    if (m_nPosition >= m_nFileSize)
        return 0;
    const std::size_t n = std::min<std::size_t>(nCount, m_nFileSize - m_nPosition);
    // An empty read may come with no buffer at all (an empty vector's data()).
    if (n == 0)
        return 0;
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    const std::size_t nEnd = m_nPosition + nCount;
    if (nEnd > m_nBufferSize)
        GrowFile(nEnd);
    // The gap may still hold old bytes, for example after SetLength shortened the file. With
    // length 4 and position 10, a write of 3 bytes clears bytes 4 to 9 and leaves the length at
    // 13.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = nEnd;
    if (nEnd > m_nFileSize)
        m_nFileSize = nEnd;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    // An origin other than current or end counts from the start.
    const LONGLONG origin = nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                          : nFrom == end     ? static_cast<LONGLONG>(m_nFileSize)
                                             : 0;
    const LONGLONG pos = origin + lOff;
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek, EINVAL, GetFilePath());
    m_nPosition = static_cast<std::size_t>(pos);
    return m_nPosition;
}

ULONGLONG CMemFile::GetPosition() const
{
    return m_nPosition;
}

ULONGLONG CMemFile::GetLength() const
{
    return m_nFileSize;
}

// Shortening keeps the block and its capacity, and pulls a position beyond the new end back to it.
void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    const auto nNewLength = static_cast<std::size_t>(dwNewLen);
    if (nNewLength > m_nBufferSize)
        GrowFile(nNewLength);
    if (nNewLength > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, nNewLength - m_nFileSize);
    m_nFileSize = nNewLength;
    if (m_nPosition > nNewLength)
        m_nPosition = nNewLength;
}

void CMemFile::Flush()
{
}

void CMemFile::Close()
{
    Release();
}

void CMemFile::Abort()
{
    Release();
}

BYTE* CMemFile::Alloc(std::size_t nBytes)
{
    m_bLargeBlock = nBytes >= kLargeBlockBytes;
    return static_cast<BYTE*>(ReallocLargeBlock(nullptr, 0, nBytes));
}

BYTE* CMemFile::Realloc(BYTE* lpMem, std::size_t nBytes)
{
    BYTE* lpNew = static_cast<BYTE*>(ReallocLargeBlock(lpMem, m_nBufferSize, nBytes));
    // After a failure the old block is still the current one, so its flag must stay as it was.
    if (lpNew)
        m_bLargeBlock = nBytes >= kLargeBlockBytes;
    return lpNew;
}

void CMemFile::Free(BYTE* lpMem)
{
    FreeLargeBlock(lpMem, m_nBufferSize);
    m_bLargeBlock = false;
}

void CMemFile::GrowFile(std::size_t nNewLength)
{
    if (m_nGrowBytes == 0)
        AfxThrowFileException(CFileException::diskFull, ENOSPC, GetFilePath());
    // At least half again the current block, so that a file written from start to end is
    // copied a bounded number of times however large it grows.
    const std::size_t nWanted = std::max(nNewLength, m_nBufferSize + m_nBufferSize / 2);
    // Rounds up to whole grow steps. With a step of 1024, a block of 5120 that needs 5121 bytes
    // asks for 7680 and gets 8192.
    const std::size_t nNewSize = (nWanted + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
    BYTE* lpNew = nullptr;
    // An attached buffer belongs to someone else and must not be resized, so its used part is
    // copied into a new block.
    if (m_bOwnsBuffer) {
        lpNew = Realloc(m_lpBuffer, nNewSize);
    } else {
        lpNew = Alloc(nNewSize);
        if (lpNew && m_nFileSize > 0)
            std::memcpy(lpNew, m_lpBuffer, m_nFileSize);
    }
    if (!lpNew)
        AfxThrowFileException(CFileException::diskFull, ENOMEM, GetFilePath());
    // The members change only after the allocation has succeeded; Realloc also needs the old
    // m_nBufferSize until then.
    m_lpBuffer = lpNew;
    m_nBufferSize = nNewSize;
    m_bOwnsBuffer = true;
}

void CMemFile::Release()
{
    // Free comes before the reset because it reads m_nBufferSize. An attached buffer is only
    // forgotten.
    if (m_bOwnsBuffer && m_lpBuffer)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bOwnsBuffer = false;
    m_bLargeBlock = false;
}
