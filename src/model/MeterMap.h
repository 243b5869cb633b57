#pragma once
// The meter (time signature) and key-signature changes of a song, keyed by measure, with the
// conversions between ticks and measure:beat:tick positions and their text form. Because the
// entries are keyed by measure and the start ticks derived, inserting or removing a meter
// moves the later meters with the music. Internal ticks are always 960 per quarter note; only
// the texts use the time server's display resolution.
// Thread: user-interface thread, read by the engine's threads while the song plays. They never
// see it change: the map in force changes in place only under the edit guard, which stops
// playback first (editing/EditGuard.h), and a copy made for a tempo edit is published whole with
// its time server (model/TimeServerSlot.h). The server pointer is the owner's, not a reference.
#include <memory>
#include <vector>

#include "platform/base/Types.h"

class CString;
struct ITimeServer;

struct CMeterEntry
{
    int nMeasure = 1;             // 1-based measure where the meter starts
    int nNumerator = 4;           // beats per measure, at least 1
    int nDenomPower = 2;          // the beat is a whole note / 2^power: 0..11 (2 a quarter)
    int nKey = 0;                 // key signature: sharps positive, flats negative
    int nStartTick = 0;           // derived: the tick where the measure starts
    int nTicksPerBeat = 960;      // derived: 3840 / 2^power
    int nTicksPerMeasure = 3840;  // derived: ticks per beat x numerator
};

class CMeterMap
{
public:
    // A map with one entry: 4/4 at measure 1, key 0. pServer (not null) gives the display
    // resolution. Null when memory fails.
    static std::unique_ptr<CMeterMap> Create(ITimeServer* pServer);
    // A copy of the entries, recalculated, bound to pServer; null when memory fails.
    std::unique_ptr<CMeterMap> Clone(ITimeServer* pServer) const;
    // Exchanges the entries: each map keeps its owner.
    void SwapContents(CMeterMap& other);

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // Index arguments must lie below the count.
    const CMeterEntry& GetEntry(int nIndex) const { return m_entries[nIndex]; }
    int GetStartTick(int nIndex) const { return m_entries[nIndex].nStartTick; }
    void SetStartTick(int nIndex, int nTick) { m_entries[nIndex].nStartTick = nTick; }

    // The index of the entry in force: the last one starting at or before the key; 0 for keys
    // before the first entry.
    int IndexAtTick(int nTick) const;
    int IndexAtMeasure(int nMeasure) const;

    // Inserts the entry in measure order, replacing one at the same measure, and recalculates
    // from it. Returns 0, the map unchanged, when memory fails or the meter cannot be counted
    // (a numerator below 1 or a denominator power outside 0..11).
    BOOL AddMeter(const CMeterEntry& entry);
    // Overwrites entry nIndex, recalculating from it with bRecalc. Returns 0, nothing changed,
    // for a meter that cannot be counted or an index outside the entries.
    BOOL SetEntry(int nIndex, const CMeterEntry& entry, BOOL bRecalc);
    // Removes entry nIndex and recalculates from there; RemoveAt leaves the derived fields as
    // they are. The only entry is never removed.
    void RemoveMeter(int nIndex);
    void RemoveAt(int nIndex);
    // Recomputes the start ticks from entry nFrom on (from 0: entry 0 is put at measure 1,
    // tick 0).
    void Recalc(int nFrom);

    // Range edits of the cut and paste commands, in measures; the range is [nFrom, nTo).
    // MoveRange copies the meters of the range into pDest, re-numbered from measure 1, removes
    // them here (never entry 0) and, with bCloseGap, moves the later meters back by the range's
    // length; a meter that lands on the measure of the one before it replaces that one.
    // *pChanged (when given) becomes 1 when a meter lay in the range. Returns 0 when pDest ran
    // out of memory.
    BOOL MoveRange(CMeterMap* pDest, int nFrom, int nTo, BOOL bCloseGap, BOOL* pChanged);
    // Pastes the source's meters nCount times, nUnit measures apart, from measure nAt on:
    // replacing the meters there (never entry 0), or with bInsert moving them later. Returns 0
    // when memory fails.
    BOOL PasteRange(const CMeterMap& source, int nAt, int nCount, int nUnit, BOOL bInsert);

    // Beats count from 1. Beats and ticks beyond a measure run on into the following measures.
    int MbtToTicks(int nMeasure, int nBeat, int nTick) const;
    void TicksToMbt(int nTicks, int& nMeasure, int& nBeat, int& nTick) const;
    int MeasureAtTick(int nTick) const;
    int GetTicksPerBeatAt(int nTick) const;
    int GetTicksPerMeasureAt(int nTick) const;

    // The next measure or beat start after the tick; the previous ones before it, or the start
    // of the measure or beat the tick lies in. Tick 0 stays.
    int NextMeasureStart(int nTick) const;
    int PrevMeasureStart(int nTick) const;
    int NextBeatStart(int nTick) const;
    int PrevBeatStart(int nTick) const;

    // "m:b:ttt" with the tick part at the display resolution; bTwoDigitBeat writes the beat with
    // two digits. Ticks before tick 0 give the unsigned form of their negative parts.
    void FormatMbt(int nTicks, CString& text, BOOL bTwoDigitBeat) const;
    // Reads measure, beat and tick separated by any of ": |."; missing pieces and pieces of 6 or
    // more characters keep 1, 1 and 0; a measure or beat of 0 becomes 1. The tick is read at
    // the display resolution.
    void ParseMbt(const char* pszText, int& nMeasure, int& nBeat, int& nTick) const;

private:
    explicit CMeterMap(ITimeServer* pServer);
    static bool IsCountable(const CMeterEntry& entry);
    const CMeterEntry& EntryAtTick(int nTick) const { return m_entries[IndexAtTick(nTick)]; }
    int Resolution() const;

    ITimeServer* m_pServer;
    std::vector<CMeterEntry> m_entries;   // ascending measures; entry 0 at measure 1, tick 0
};
