#pragma once
// The chord library: named groups of chord symbols with fretboard grids that the chord dialog
// browses, extends and imports into. It is a song kept as a work file: each track is a group
// named as the track, usable when it has exactly one clip, whose chord events at time 0 are the
// group's chords in chord-name order (several chords may share a name when their grids differ).
// The file is written whole or not at all; a file that does not read cleanly is kept beside it
// as "<name>.damaged" before the first save replaces it.
// Thread: user-interface thread. The library owns its song.
#include <functional>
#include <string>

#include "platform/base/Types.h"

class CEvent;
class CSeq;
class CStream;

// Chord-name order: character by character, '#' above every other character and 'b' below
// every other (the end of the name included), so Cb, C, C# follow each other. Negative, 0 or
// positive as strcmp.
int CompareChordNames(const char* pszA, const char* pszB);
// Equal string counts and, string by string, equal frets and equal fingers wherever either
// finger is open or unplayed: different fretting fingers count as the same grid.
bool HaveSameChordGrid(const CEvent& a, const CEvent& b);

class CChordLibrary
{
public:
    enum class EResult { kOk, kNoMemory, kCancelled };

    // An empty library; null when memory fails.
    CChordLibrary();
    ~CChordLibrary();
    CChordLibrary(const CChordLibrary&) = delete;
    CChordLibrary& operator=(const CChordLibrary&) = delete;

    // Reads the file. A missing file leaves the library empty (the first save creates it);
    // a file that does not read cleanly leaves what was read and is kept as a damaged copy
    // before the first save. False when the file exists but cannot be read at all.
    bool Load(const std::string& strPath);
    // The whole library over the file; false (the library in memory unchanged) when the file
    // or its damaged copy cannot be written.
    bool Save();
    const std::string& GetPath() const { return m_strPath; }
    // Whether the file read was damaged and is still to be kept aside by the next save.
    bool IsDamaged() const { return m_bDamaged; }

    CSeq* GetSeq() const { return m_pSeq; }
    // The group's track number by name ignoring case, -1 for none.
    int FindGroup(const char* pszName) const;
    // A new group at the lowest unused track number with one empty list; -1 when memory fails.
    int AddGroup(const char* pszName);
    // The group's chord list: its track's only clip; null when it has none or several.
    CStream* GetChordList(int nTrack) const;

    // Puts a chord into a list at time 0: the entry with the same name and grid is replaced,
    // else the chord goes after the last entry of its name. False when memory fails.
    static bool MergeChord(CStream* pList, const CEvent& chord);

    // Merges the usable groups of another library into this one: each into the group of its
    // name (ignoring case) or a new one, its chords with grids as MergeChord puts them.
    // progress(nDone, nTotal) is told every hundredth of the chords (at least every chord)
    // and cancels by returning false. On cancel or failure this library holds a partial merge:
    // the caller drops it (the file is read again on next use).
    EResult Import(const CSeq& other, const std::function<bool(int nDone, int nTotal)>& progress);

private:
    CSeq* m_pSeq;
    std::string m_strPath;
    // The bytes of a file that did not read cleanly, kept before the first save.
    std::string m_strDamaged;
    bool m_bDamaged = false;
};
