/*
 * Keeps the single installed link and passes a sequence's file reads and writes on to it; while
 * the pointer is null both answer kSongFileNoLink.
 */
#include "model/SongFileLink.h"

#include "model/Seq.h"

namespace {

ISongFileLink* g_pSongFileLink = nullptr;

}   // namespace

void SetSongFileLink(ISongFileLink* pLink)
{
    g_pSongFileLink = pLink;
}

ISongFileLink* GetSongFileLink()
{
    return g_pSongFileLink;
}

int CSeq::ReadFile(CFile* pFile, const char* pszPath)
{
    return g_pSongFileLink ? g_pSongFileLink->ReadFile(this, pFile, pszPath) : kSongFileNoLink;
}

int CSeq::WriteFile(CFile* pFile)
{
    return g_pSongFileLink ? g_pSongFileLink->WriteFile(this, pFile) : kSongFileNoLink;
}
