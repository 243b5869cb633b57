#pragma once
// A disk file read through a block buffer: readers that take a song apart field by field ask
// for a few bytes at a time, and one system call per field made the kernel most of a load.
// Reads and seeks inside the buffered block make no system call; reads larger than a block go
// straight to the file. Writes and SetLength go straight to the file at the current position
// (the block is dropped first), so the class keeps CFile's contract whatever the caller does;
// CFile itself stays unbuffered for callers that share the descriptor's position.
// Thread: one thread at a time, as CFile. Owns its descriptor and its block.
#include <vector>

#include "platform/base/CFile.h"

class CBufferedFile : public CFile
{
public:
    CBufferedFile() = default;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    // No system call except for a seek from the end (the length). A position before the start
    // throws badSeek and leaves the position unchanged, as CFile does.
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    void SetLength(ULONGLONG dwNewLen) override;
    void Close() override;
    void Abort() override;

private:
    static constexpr UINT kBlockSize = 64 * 1024;

    // Puts the descriptor at the current position, where a read or write goes next.
    void SyncFilePosition();
    void DropBlock();

    std::vector<BYTE> m_block;          // the file's bytes from m_nBlockStart on
    ULONGLONG m_nBlockStart = 0;
    UINT m_nBlockSize = 0;              // bytes of m_block that hold file data
    ULONGLONG m_nPosition = 0;          // where the caller is
    ULONGLONG m_nFilePosition = 0;      // where the descriptor is
};
