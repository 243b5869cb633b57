#pragma once
// The framework's binary archive: a buffered reader or writer of values over a CFile. Values are
// stored field by field, little-endian, in their Win32 widths (WORD 2 bytes, LONG and DWORD 4,
// LONGLONG 8; float and double as their IEEE bytes), never padded. Strings carry the framework's
// length prefix: one byte below 0xFF; else 0xFF and a WORD below 0xFFFE; else 0xFF, 0xFFFF and
// a DWORD; then the bytes as they stand (code-page conversion is the caller's business).
// Failures: reading past the end of the data throws a CArchiveException* (endOfFile); the
// CFileException* of the file passes through unchanged (see CException.h).
// A loading archive reads nothing until the first value is asked for, and Flush() puts the file
// back at the position of the next unread value, so that the file can be handed to code that
// reads it directly. Neither Flush nor Close synchronises the file with the disk.
// Thread: one thread at a time. Does not own the file; the file must outlive the archive.
#include <cstddef>
#include <vector>

#include "platform/base/Types.h"

class CFile;
class CString;

class CArchive
{
public:
    enum Mode {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2    // the destructor drops buffered data instead of writing it
    };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096);
    // Flushes as Close does, unless bNoFlushOnDelete was given; a failure there is not
    // reported, so a caller that must know whether the data arrived calls Close() itself.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_bLoading; }
    BOOL IsStoring() const { return !m_bLoading; }
    CFile* GetFile() const { return m_pFile; }

    // Raw bytes. Read returns fewer than nMax bytes only at the end of the data.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Writes the text without terminator and without adding a line end.
    void WriteString(LPCTSTR lpsz);
    // Reads one line and drops its "\n" or "\r\n". FALSE, with rString unchanged, when the data
    // has ended before the line started.
    BOOL ReadString(CString& rString);

    // Storing: hands the buffered bytes to the file. Loading: seeks the file back over the
    // bytes read ahead. A buffer whose write failed is dropped, not written again.
    void Flush();
    // Flushes and lets go of the file (which stays open).
    void Close();
    // Lets go of the file without flushing; reports nothing.
    void Abort();

    // int is LONG and UINT is DWORD here; both are stored in 4 bytes. long is LONGLONG, so a
    // long literal (0L) is stored in 8.
    CArchive& operator<<(BYTE by);
    CArchive& operator<<(char ch);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(SHORT n);
    CArchive& operator<<(DWORD dw);
    CArchive& operator<<(LONG l);
    CArchive& operator<<(LONGLONG ll);
    CArchive& operator<<(ULONGLONG ull);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    // A bool has no stored form of its own; write it as a BYTE or a LONG, as the format says.
    CArchive& operator<<(bool) = delete;

    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(char& ch);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(SHORT& n);
    CArchive& operator>>(DWORD& dw);
    CArchive& operator>>(LONG& l);
    CArchive& operator>>(LONGLONG& ll);
    CArchive& operator>>(ULONGLONG& ull);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(bool&) = delete;

private:
    void CheckLoading() const;
    void CheckStoring() const;
    void PutBytes(const BYTE* p, std::size_t n);
    // Reads exactly n bytes (n no more than the buffer) or throws endOfFile.
    void GetBytes(BYTE* p, std::size_t n);
    template <typename T> void PutLittleEndian(T value);
    template <typename T> T GetLittleEndian();

    CFile* m_pFile;
    bool m_bLoading;
    bool m_bFlushOnDelete;
    std::vector<BYTE> m_buffer;
    std::size_t m_nCur = 0;     // storing: bytes buffered; loading: next unread byte
    std::size_t m_nMax = 0;     // loading: end of the bytes read ahead
};

// Strings in the length-prefixed form described above. Reading a string leaves rString
// unchanged when it throws.
CArchive& operator<<(CArchive& ar, const CString& str);
CArchive& operator>>(CArchive& ar, CString& rString);
