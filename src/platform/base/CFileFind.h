#pragma once
// Find-first/next over one folder, with the framework's names. FindFile takes a folder and a
// name pattern ("songs/*.wrk"): '*' stands for any run of characters, '?' for exactly one, and
// letters match without regard to case (Latin and Cyrillic); a pattern ending in ".*" also
// matches names without an extension, so "*.*" matches every name, "." and ".." included.
// The folder is read once, in FindFile; the entries come sorted by name without case.
//     CFileFind finder;
//     for (BOOL bMore = finder.FindFile("songs/*.wrk"); bMore; ) {
//         bMore = finder.FindNextFile();
//         ... finder.GetFilePath() ...
//     }
// Thread: one thread at a time.
#include <ctime>
#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;   // the owner may not write it
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;     // its name starts with a dot
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;     // a file with none of the others

class CFileFind
{
public:
    CFileFind() = default;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // Starts a search; without a name, "*.*" in the current folder. FALSE when the folder cannot
    // be read or nothing matches (the last error is then ERROR_PATH_NOT_FOUND or
    // ERROR_FILE_NOT_FOUND). No entry is current until FindNextFile is called.
    BOOL FindFile(LPCTSTR pstrName = nullptr, DWORD dwUnused = 0);
    // Makes the next entry current; returns FALSE when that entry is the last one.
    BOOL FindNextFile();
    void Close();

    // The current entry; calling these before FindNextFile is a programming error.
    CString GetFileName() const;
    CString GetFilePath() const;
    ULONGLONG GetLength() const;                    // 0 for folders
    BOOL IsDirectory() const;
    BOOL IsDots() const;                            // "." or ".."
    BOOL IsReadOnly() const;
    BOOL IsHidden() const;
    // TRUE when the entry has any of the FILE_ATTRIBUTE_ bits in dwMask.
    BOOL MatchesMask(DWORD dwMask) const;
    // Seconds since 1970 (UTC), as CTime holds them.
    BOOL GetLastWriteTime(std::time_t& refTime) const;

private:
    struct CEntry
    {
        std::string name;
        std::string folded;                 // lower case, for matching and order
        ULONGLONG length = 0;
        DWORD attributes = 0;
        std::time_t lastWrite = 0;
    };
    const CEntry& Current() const;

    std::string m_folder;                   // as given, with its trailing '/', or empty
    std::vector<CEntry> m_entries;
    std::size_t m_nNext = 0;                // the current entry is m_nNext - 1
};
