#pragma once
// A file saved as the crash-safe replacement of a target (AtomicFile.h): written as a CFile,
// through a block buffer, into the temporary file beside the target, and renamed over it by
// Commit. Each full block goes to the temporary file at once and the disk starts writing it,
// so the disk works while the rest is still being made and the commit's flush waits for little;
// the bytes are those a memory file would have held. Writes before the buffered block (a
// chunk's length written once the chunk is complete) go straight to the file. A write the
// file refuses throws, as CFile does. Without a commit the temporary file is removed and the
// target is unchanged.
// Thread: one thread at a time, as CFile.
#include <string>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/CFile.h"

class CReplacementFile final : public CFile
{
public:
    static constexpr UINT kDefaultBlockSize = 1 << 20;

    explicit CReplacementFile(const std::string& strTarget, UINT nBlockSize = kDefaultBlockSize);

    // Whether the temporary file was made; errno says why not.
    bool IsOpen() const { return m_replacement.IsOpen(); }
    void Write(const void* lpBuf, UINT nCount) override;
    // A position before the start throws badSeek; one past the end is allowed (a later write
    // fills the gap with zeros).
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    ULONGLONG GetLength() const override { return m_nBlockStart + m_block.size(); }
    // Hands the buffered block to the temporary file.
    void Flush() override;
    // Writes what is buffered, flushes the file to the disk and renames it over the target;
    // false (errno set) when any of it failed, or a write failed before, the target then
    // unchanged.
    bool Commit();

private:
    [[noreturn]] void ThrowWriteError();
    // Writes the block out at its place and starts the disk on it; WriteBlock throws where
    // WriteOut answers false (errno set).
    void WriteBlock();
    bool WriteOut();

    CAtomicReplacement m_replacement;
    UINT m_nBlockSize;
    std::vector<BYTE> m_block;          // the file's bytes from m_nBlockStart to its end
    ULONGLONG m_nBlockStart = 0;        // bytes before it are in the temporary file
    ULONGLONG m_nPosition = 0;
    int m_nError = 0;                   // errno of the first write refused
};
