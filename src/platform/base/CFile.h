#pragma once
// The framework's binary file over a POSIX descriptor: its open flags, its seek origins and its
// way of failing. Every failing operation throws a CFileException* (see CException.h) whose cause
// is mapped from errno and whose file name is the file's full path; only Open reports through its
// result. Writes are all or nothing from the caller's side: Write either hands over every byte or
// throws, so a save that writes into a temporary file learns of a full disk at the write that hit
// it (what is already in the file then is undefined; the caller removes it).
// Subclasses (memory files, stream files, test files that fail midway) override the virtual
// operations; CArchive reaches its file only through them.
// Thread: one thread at a time. Owns its descriptor; the destructor closes it without reporting.
#include <ctime>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CFileException;

// What GetStatus reports. Times are seconds since 1970 (UTC); m_ctime is the creation time where
// the file system records it, else the time of the last status change.
struct CFileStatus
{
    std::time_t m_ctime = 0;
    std::time_t m_mtime = 0;
    std::time_t m_atime = 0;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;                   // CFile::Attribute bits
    char m_szFullName[4096] = {};           // the longest path the system accepts
};

class CFile
{
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        // Share modes are accepted and have no effect: files are never locked against others.
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        // Descriptors are never inherited by started programs, with or without this flag.
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,            // create, or truncate an existing file...
        modeNoTruncate = 0x2000,        // ...unless this is given too: then open it as it is
        typeText = 0x4000,              // accepted; binary either way
        typeBinary = 0x8000
    };
    enum Attribute {
        normal = 0x00,
        readOnly = 0x01,                // the owner may not write it
        hidden = 0x02,                  // its name starts with a dot
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile();
    // Opens the file or throws a CFileException*.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Returns FALSE, and fills *pError when given, when the file cannot be opened. A directory
    // is never opened (accessDenied), and an open for reading only takes a regular file: a pipe,
    // device or socket is refused at once (accessDenied, ENODEV), never waited on. An open file
    // is closed first, without reporting.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

    // Reads up to nCount bytes; fewer only at the end of the file, 0 there.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    // Returns the new position. A position before the start throws badSeek and leaves the
    // position unchanged; one past the end is allowed (a later write fills the gap with zeros).
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin();
    ULONGLONG SeekToEnd();
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    // Hands the written data to the disk (fsync).
    virtual void Flush();
    // Closes the file; throws when the system reports that written data was lost. The file
    // counts as closed either way.
    virtual void Close();
    // Closes the file without reporting anything.
    virtual void Abort();

    // The full path the file was opened with, or the text SetFilePath stored.
    virtual CString GetFilePath() const;
    // The last component of the path.
    virtual CString GetFileName() const;
    virtual void SetFilePath(LPCTSTR lpszNewName);

    BOOL GetStatus(CFileStatus& rStatus) const;
    // FALSE when the file does not exist or cannot be examined.
    static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    // Removes a file (not a folder); throws a CFileException* on failure.
    static void Remove(LPCTSTR lpszFileName);
    // Renames or moves a file or folder within one file system. Like the system's move it
    // refuses to replace an existing target (accessDenied), so it never destroys a file.
    static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);

private:
    [[noreturn]] void ThrowErrno(int nErrno) const;

    int m_fd = -1;
    CString m_strFileName;
};
