/*
 * Holds a single function pointer and calls it afresh on every lookup, caching no song.
 */
#include "uikit/ActiveSong.h"

namespace {

ActiveSongLookup g_pfnActiveSong = nullptr;

} // namespace

void SetActiveSongLookup(ActiveSongLookup pfnLookup)
{
    g_pfnActiveSong = pfnLookup;
}

CSeq* LookUpActiveSong()
{
    return g_pfnActiveSong ? g_pfnActiveSong() : nullptr;
}
