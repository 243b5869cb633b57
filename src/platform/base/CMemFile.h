#pragma once
// A file held in memory, with CFile's read, write and seek behaviour. The block grows in whole
// steps of nGrowBytes, by at least half its size each time (so writing a large file costs a
// bounded number of copies). Its blocks are large blocks (LargeBlocks.h), so that saving a
// large song to memory costs time in proportion to its size rather than to page faults on
// ever new copies; a file without a grow step (an attached fixed buffer) throws a CFileException*
// with cause diskFull instead of growing, and so does a failed allocation. A write past the end
// fills the gap with zeros.
// Subclasses that keep the block elsewhere override Alloc, Realloc and Free, and call Close()
// in their own destructor (by the time ~CMemFile runs, their Free is no longer reachable).
// Thread: one thread at a time. Owns the block it allocated; never owns an attached buffer
// until a growing file outgrows it (the attached buffer itself is then left to its owner).
#include <cstddef>

#include "platform/base/CFile.h"

class CMemFile : public CFile
{
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    // Attaches lpBuffer as Attach does.
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    // With nGrowBytes 0 the buffer's contents are the file (length nBufferSize) and the file
    // cannot grow beyond it. Otherwise the file starts empty, is written into the buffer and,
    // when it outgrows it, moves to a block of its own. Any current block is released first.
    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands the block over to the caller and leaves the file empty. A block the file allocated
    // itself is released with free() (unless a subclass allocates otherwise: then with Free's
    // counterpart); a large block is handed over as a copy on the heap. Take GetLength() before
    // detaching.
    BYTE* Detach();

    // Memory files have no path to open.
    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override;
    // Releases an owned block and leaves the file empty; an attached buffer is left alone.
    void Close() override;
    void Abort() override;

protected:
    // nullptr when no memory is available. Realloc and Free are only ever given the file's
    // current block.
    virtual BYTE* Alloc(std::size_t nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, std::size_t nBytes);
    virtual void Free(BYTE* lpMem);

private:
    // Makes the block at least nNewLength bytes long; throws diskFull when it cannot.
    void GrowFile(std::size_t nNewLength);
    void Release();

    UINT m_nGrowBytes;
    BYTE* m_lpBuffer = nullptr;
    std::size_t m_nBufferSize = 0;
    std::size_t m_nFileSize = 0;
    std::size_t m_nPosition = 0;
    bool m_bOwnsBuffer = false;
    bool m_bLargeBlock = false;   // the block is a mapping the file's own Alloc or Realloc made
};
