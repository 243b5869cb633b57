#pragma once
// Play list files (".SET"): plain text in the ANSI code page, one song per line in list order,
// each line "path delay 0" ending in CR LF. The delay is -1 for waiting for a key press, the
// seconds for a timed wait and 0 for none; the last number is ignored on reading. Reading is
// lenient as the format always was: a line without '.' is skipped, and the path runs to the
// first blank after its last '.', so a delay written with a decimal point joins the path. A
// line longer than any path could make it is skipped as damage.
// Thread: any; no shared state.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/CString.h"

struct CPlayListSong
{
    enum EDelayMode
    {
        kNoDelay = 0,
        kWaitForKey = 1,
        kWaitSeconds = 2,
    };

    CString strPath;             // as written in the list, UTF-8
    EDelayMode nDelayMode = kNoDelay;
    int nDelaySeconds = 0;       // 0 to 2147483647; used with kWaitSeconds

    bool operator==(const CPlayListSong&) const = default;
};

// The songs of a play list file's bytes, in order. Never fails: what is not a song is skipped.
std::vector<CPlayListSong> ReadPlayList(std::string_view bytes);
// The bytes of a play list file holding songs.
std::string WritePlayList(const std::vector<CPlayListSong>& songs);
