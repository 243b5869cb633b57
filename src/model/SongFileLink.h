#pragma once
// How a sequence reads and writes song files. The readers and writers build on the model
// (src/fileio), so CSeq::ReadFile and CSeq::WriteFile go through this link, which that library
// installs (InstallSongFileLink, fileio/SongFile.h); the model links without it.
// Thread: installed on the user-interface thread before the first load; used there.
class CFile;
class CSeq;

struct ISongFileLink
{
    // As CSeq::ReadFile and CSeq::WriteFile for pSeq.
    virtual int ReadFile(CSeq* pSeq, CFile* pFile, const char* pszPath) = 0;
    virtual int WriteFile(CSeq* pSeq, CFile* pFile) = 0;

protected:
    ~ISongFileLink() = default;
};

// What CSeq::ReadFile and CSeq::WriteFile answer while no link is installed: the work-file
// status "General error" (kWfGeneralError, fileio/WorkFileStatus.h).
constexpr int kSongFileNoLink = 1;

// pLink stays the caller's; null removes the link.
void SetSongFileLink(ISongFileLink* pLink);
ISongFileLink* GetSongFileLink();
