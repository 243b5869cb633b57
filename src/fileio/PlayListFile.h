#pragma once
// Play list files (".SET"): plain text in the ANSI code page, one song per line in list order,
// each line "path delay 0" ending in CR LF. The delay is -1 for waiting for a key press, the
// seconds for a timed wait and 0 for none; the last number is ignored on reading. Reading is
// lenient as the format always was: a line without '.' is skipped, and the path runs to the
// first blank after its last '.', so a delay written with a decimal point joins the path. A
// line that names a folder rather than a file (".", "..", a path ending in a separator) is
// skipped, as is a line longer than any path could make it, as damage. A list holds at most
// kMostPlayListSongs songs: the reader stops there, whatever the file holds beyond.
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

// More songs than a musician plays in a long evening, few enough for the list to show at once.
constexpr size_t kMostPlayListSongs = 10000;

// Reads a play list's bytes as they come, holding only the line being read, so that a file
// costs what its songs need whatever its size. Never fails: what is not a song is skipped.
class CPlayListReader
{
public:
    // Takes the file's next bytes; nothing once the list is full.
    void Read(std::string_view bytes);
    // After the file's last bytes: reads a last line that ended without a line break.
    void Finish();
    // Whether songs beyond the most a list holds were found (and left out): reading on is of no
    // use then.
    bool IsFull() const { return m_bFull; }
    // The songs read, in order; at most kMostPlayListSongs.
    std::vector<CPlayListSong>& GetSongs() { return m_songs; }

private:
    void EndLine();

    std::vector<CPlayListSong> m_songs;
    std::string m_line;           // the line being read, while it can still be a song's
    bool m_bLineTooLong = false;  // the line being read is longer than any song's
    bool m_bFull = false;
};

// The songs of a play list file's bytes, in order (at most kMostPlayListSongs).
std::vector<CPlayListSong> ReadPlayList(std::string_view bytes);
// The bytes of a play list file holding songs.
std::string WritePlayList(const std::vector<CPlayListSong>& songs);
