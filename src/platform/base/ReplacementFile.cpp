/*
 * Keeps the tail of a growing file in memory and passes it block by block to a temporary file that
 * finally replaces the target. The block's start divides the file: bytes before it are changed in
 * the temporary file, bytes from it on in memory. A refused write is remembered and bars Commit,
 * which has to be the last call.
 */
#include "platform/base/ReplacementFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/base/CFileException.h"

CReplacementFile::CReplacementFile(const std::string& strTarget, UINT nBlockSize)
    : m_replacement(strTarget), m_nBlockSize(std::max<UINT>(nBlockSize, 1))
{
    SetFilePath(strTarget.c_str());
    m_block.reserve(m_nBlockSize);
}

void CReplacementFile::ThrowWriteError()
{
    // A zero errno becomes EIO, so the stored error is never 0 and Commit is sure to see it.
    m_nError = errno != 0 ? errno : EIO;
    AfxThrowFileException(m_nError == ENOSPC ? CFileException::diskFull : CFileException::genericException, m_nError,
                          GetFilePath());
}

void CReplacementFile::Write(const void* lpBuf, UINT nCount)
{
    const auto* pBytes = static_cast<const char*>(lpBuf);
    // Into the part already in the temporary file.
    if (m_nPosition < m_nBlockStart && nCount > 0) {
        // With the block starting at 100, ten bytes written at 96 are split: four go to the file,
        // six to the start of the block.
        const auto nPart = static_cast<UINT>(std::min<ULONGLONG>(nCount, m_nBlockStart - m_nPosition));
        if (!m_replacement.WriteAt(m_nPosition, std::string_view(pBytes, nPart)))
            ThrowWriteError();
        m_nPosition += nPart;
        pBytes += nPart;
        nCount -= nPart;
    }
    if (nCount == 0)
        return;
    const auto nOffset = static_cast<size_t>(m_nPosition - m_nBlockStart);
    if (nOffset == m_block.size()) {
        // The usual case, a write at the end: one copy, no zeros written first.
        m_block.insert(m_block.end(), pBytes, pBytes + nCount);
    } else {
        // After a seek past the end the resize fills the gap with zeros.
        if (m_block.size() < nOffset + nCount)
            m_block.resize(nOffset + nCount);
        std::memcpy(m_block.data() + nOffset, pBytes, nCount);
    }
    m_nPosition += nCount;
    if (m_block.size() >= m_nBlockSize)
        WriteBlock();
}

void CReplacementFile::WriteBlock()
{
    if (!WriteOut())
        ThrowWriteError();
}

bool CReplacementFile::WriteOut()
{
    if (m_block.empty())
        return true;
    if (!m_replacement.WriteAt(m_nBlockStart, std::string_view(reinterpret_cast<const char*>(m_block.data()),
                                                                m_block.size())))
        return false;
    // Needs the old start and size, so it comes before both are moved on.
    m_replacement.StartWriteBack(m_nBlockStart, m_block.size());
    m_nBlockStart += m_block.size();
    m_block.clear();
    return true;
}

ULONGLONG CReplacementFile::Seek(LONGLONG lOff, UINT nFrom)
{
    const LONGLONG origin = nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                          : nFrom == end     ? static_cast<LONGLONG>(GetLength())
                                             : 0;
    if (origin + lOff < 0)
        AfxThrowFileException(CFileException::badSeek, EINVAL, GetFilePath());
    m_nPosition = static_cast<ULONGLONG>(origin + lOff);
    return m_nPosition;
}

void CReplacementFile::Flush()
{
    WriteBlock();
}

bool CReplacementFile::Commit()
{
    // A file that refused a write holds a gap: it must not replace anything.
    if (m_nError != 0) {
        // Calls made since the failure may have changed errno, so the stored cause is put back for
        // the caller.
        errno = m_nError;
        return false;
    }
    return WriteOut() && m_replacement.Commit();
}
