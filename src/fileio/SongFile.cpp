/*
 * Connects the model's song file link to ReadSongFromFile and WriteSongToFile through a stateless
 * adapter.
 */
#include "fileio/SongFile.h"

#include "fileio/WorkFileStatus.h"
#include "model/SongFileLink.h"

static_assert(kSongFileNoLink == kWfGeneralError);

namespace {

class CFileioSongFileLink final : public ISongFileLink
{
public:
    int ReadFile(CSeq* pSeq, CFile* pFile, const char* pszPath) override
    {
        return ReadSongFromFile(pSeq, pFile, pszPath);
    }
    int WriteFile(CSeq* pSeq, CFile* pFile) override { return WriteSongToFile(pSeq, pFile); }
};

}   // namespace

void InstallSongFileLink()
{
    // Static, so the pointer handed over stays valid after the return.
    static CFileioSongFileLink s_link;
    SetSongFileLink(&s_link);
}
