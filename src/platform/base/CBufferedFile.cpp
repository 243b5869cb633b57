/*
 * Puts a read buffer of one block over CFile and keeps two positions: where the caller is and
 * where the descriptor is. Seek moves just the caller's; SyncFilePosition brings the descriptor
 * along when a read misses the block or a write follows. Calls that change the file or switch to
 * another drop the block first.
 */
#include "platform/base/CBufferedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/CFileException.h"

BOOL CBufferedFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    DropBlock();
    m_nPosition = m_nFilePosition = 0;
    return CFile::Open(lpszFileName, nOpenFlags, pError);
}

UINT CBufferedFile::Read(void* lpBuf, UINT nCount)
{
    auto* p = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nCount) {
        if (m_nPosition >= m_nBlockStart && m_nPosition < m_nBlockStart + m_nBlockSize) {
            const auto nOffset = static_cast<UINT>(m_nPosition - m_nBlockStart);
            // At position 65530 of a block covering 0 to 65535, a 10-byte read takes 6 bytes here
            // and 4 from the next block.
            const UINT n = std::min(nCount - nDone, m_nBlockSize - nOffset);
            std::memcpy(p + nDone, m_block.data() + nOffset, n);
            nDone += n;
            m_nPosition += n;
            continue;
        }
        SyncFilePosition();
        // Copying through the block would gain nothing here. CFile::Read stops short just at the
        // end of the data, so one call is enough.
        if (nCount - nDone >= kBlockSize) {
            const UINT n = CFile::Read(p + nDone, nCount - nDone);
            nDone += n;
            m_nPosition = m_nFilePosition = m_nPosition + n;
            break;
        }
        m_block.resize(kBlockSize);
        m_nBlockStart = m_nPosition;
        m_nBlockSize = CFile::Read(m_block.data(), kBlockSize);
        m_nFilePosition = m_nBlockStart + m_nBlockSize;
        if (m_nBlockSize == 0)
            break;
    }
    return nDone;
}

void CBufferedFile::Write(const void* lpBuf, UINT nCount)
{
    // Otherwise a later read could return buffered bytes that this write has replaced.
    DropBlock();
    SyncFilePosition();
    // Where a failed write left the descriptor is unknown: find it again before the next use.
    m_nFilePosition = ~0ULL;
    CFile::Write(lpBuf, nCount);
    m_nPosition = m_nFilePosition = m_nPosition + nCount;
}

ULONGLONG CBufferedFile::Seek(LONGLONG lOff, UINT nFrom)
{
    const LONGLONG nOrigin = nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                           : nFrom == end     ? static_cast<LONGLONG>(GetLength())
                                              : 0;
    const LONGLONG nTarget = nOrigin + lOff;
    if (nTarget < 0)
        AfxThrowFileException(CFileException::badSeek, EINVAL, GetFilePath());
    m_nPosition = static_cast<ULONGLONG>(nTarget);
    return m_nPosition;
}

void CBufferedFile::SetLength(ULONGLONG dwNewLen)
{
    // Shortening could leave bytes in the block that the file no longer has. Neither position
    // moves.
    DropBlock();
    CFile::SetLength(dwNewLen);
}

void CBufferedFile::Close()
{
    DropBlock();
    m_nPosition = m_nFilePosition = 0;
    CFile::Close();
}

void CBufferedFile::Abort()
{
    DropBlock();
    m_nPosition = m_nFilePosition = 0;
    CFile::Abort();
}

void CBufferedFile::SyncFilePosition()
{
    if (m_nFilePosition != m_nPosition)
        m_nFilePosition = CFile::Seek(static_cast<LONGLONG>(m_nPosition), begin);
}

void CBufferedFile::DropBlock()
{
    m_nBlockStart = 0;
    m_nBlockSize = 0;
}
