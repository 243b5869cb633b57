#pragma once
// A plain-text log written to an open file (a disk file or a memory file): formatted lines
// filtered by category, a header with a time stamp when the log begins, a time stamp when it
// ends, and hexadecimal dumps of byte blocks. The problem report writes its project
// description through one into a memory file.
// Filtering: categories are 32-bit numbers and kAlways always writes. Listing kAlways with
// AddFilter arms the filter list: from then on every other listed category is suppressed;
// while kAlways is not listed nothing is.
// Lines end with "\r\n". A write that the file refuses throws the file's exception (see
// CFile.h) through the caller; nothing else fails visibly.
// Thread: one thread at a time. Never owns the file: the caller opens and closes it.
#include <cstdarg>

#include "foundation/WArray.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CFile;

class CGenLog
{
public:
    static constexpr DWORD kAlways = 0x7FFFFFFF;

    // Option bits of the constructor.
    enum {
        optHeader = 2,          // Begin writes the header line
        optEndTime = 4          // End writes a time stamp line
    };

    CGenLog(CFile* pFile, DWORD dwOptions);
    virtual ~CGenLog();
    CGenLog(const CGenLog&) = delete;
    CGenLog& operator=(const CGenLog&) = delete;

    // Appends dwCategory to the filter list; returns 1.
    BOOL AddFilter(DWORD dwCategory);
    BOOL IsCategoryEnabled(DWORD dwCategory) const;

    // Opens the log for writing. With optHeader writes "LogFile: ", the file's path and a blank
    // when the file has a path, then the time stamp, as one line.
    void Begin();
    // With optEndTime writes the time stamp as a line; then forgets the file and closes the log.
    void End();

    // Writes the formatted text as it is (no line end is added). Returns the characters written:
    // 0 when the log is not open, the category is suppressed or there is no file.
    int Printf(DWORD dwCategory, const char* pszFormat, ...) __attribute__((format(printf, 3, 4)));

    // Writes nLength bytes as "%.2X " each, nPerLine to a line, every line started with
    // pszPrefix when one is given and ended with "\r\n" (a last, shorter line too). Returns the
    // characters written: 0 when the log cannot write the category, pBytes is null, or nLength
    // or nPerLine is not positive.
    int HexDump(DWORD dwCategory, const BYTE* pBytes, int nLength, int nPerLine, const char* pszPrefix);

private:
    enum { stateClosed = 0, stateOpen = 1 };

    BOOL CanWrite(DWORD dwCategory) const;
    // Writes m_strFormat to the file; returns its length.
    int WriteFormatted();
    // The current local time as "Monday, 14 Dec 2026, 09:29:50 " with English day and month
    // names whatever the program's locale.
    static CString TimeStamp();

    CWArray<DWORD> m_filters{16};
    CString m_strFormat;
    int m_nState = stateClosed;
    DWORD m_dwOptions;
    CFile* m_pFile;
};

// The program's debug log, where views note states that should not occur but are harmless;
// none (nothing is written) unless debug logging was switched on by setting one. Borrowed.
void SetDebugLog(CGenLog* pLog);
CGenLog* GetDebugLog();
// Switches debug logging on: from then on the debug log writes to standard error.
void StartDebugLogToStandardError();
