#pragma once
// The tempo changes of a song, turning musical time (ticks at 960 per quarter note) into real
// time and back: seconds, milliseconds, samples, 100-nanosecond reference time and SMPTE
// frames. It also keeps the song's SMPTE format and start offset and the internal clock's
// three timer-resolution values. Every entry carries its start as a cumulative integer in
// 1/960 microsecond, so a real-time position is computed exactly and conversions never drift.
// Each time server owns one; further maps (clipboard copies) are bound to a server too.
// Thread: user-interface thread, read by the engine's threads while the song plays. They never
// see it change: a tempo edit during playback changes a copy of the time server and publishes
// it whole (model/TimeServerSlot.h: stored with release, read with acquire), and the play
// thread holds a counted reference to the server it renders from for a whole buffer
// (CSeq::HoldTimeServer); the map in force changes in place only under the edit guard, which
// stops playback first (editing/EditGuard.h). The server pointer is the owner's, not a reference.
#include <atomic>
#include <memory>
#include <vector>

#include "platform/base/Types.h"

class CString;
struct ITimeServer;

// One tempo change. The tempo and tick are what the song stores; the times are derived by
// CTempoMap::Recalc from the entries before it.
struct CTempoEntry
{
    int nTempo = 10000;          // hundredths of a beat (quarter note) per minute
    int nTick = 0;               // where the tempo starts
    LONGLONG nTime = 0;          // the start in 1/960,000,000 second, cumulative from tick 0
    double dSeconds = 0.0;       // nTime / 960,000,000
    double dMicroseconds = 0.0;  // nTime / 960
};

// Copies every field of source into dest (the tempo dialogs and the map's own edits keep
// entries by value); returns dest.
CTempoEntry& CopyTempoEntry(CTempoEntry& dest, const CTempoEntry& source);

// The sequence a tempo-map edit is made for. After the map recalculated its times, the
// sequence binds its audio tracks to the new tempo again (through its audio bridge, when it
// has one). Edits made without a sequence (clipboard maps, bulk rewrites that recalculate
// later) pass null.
struct ISeqTempoSink
{
    virtual void OnTempoMapRecalc(int nFirstTick) = 0;

protected:
    ~ISeqTempoSink() = default;
};

class CTempoMap
{
public:
    static constexpr int kSmpte24 = 0;
    static constexpr int kSmpte25 = 1;
    static constexpr int kSmpte30Drop = 2;   // 29.97 fps, drop-frame counting
    static constexpr int kSmpte30 = 3;       // any other value counts as 30 fps too

    // A map with one entry, 100.00 BPM at tick 0; 30 fps, offset 0; timer values 32, 64, 128
    // with the second in force. pServer (not null) gives the sample rate and the meter map.
    // Null when memory fails.
    static std::unique_ptr<CTempoMap> Create(ITimeServer* pServer);
    // A copy of the settings and entries, recalculated, bound to pServer; null when memory fails.
    std::unique_ptr<CTempoMap> Clone(ITimeServer* pServer) const;
    // Exchanges everything but the time server: each map keeps its owner.
    void SwapContents(CTempoMap& other);
    // Copies the SMPTE format and offset and the timer setting.
    void CopySettingsTo(CTempoMap& other) const;

    int GetSmpteFormat() const { return m_nSmpteFormat; }
    // Stores the format and hands it to the audio transport.
    void SetSmpteFormat(int nFormat);
    int GetSmpteOffset() const { return m_nSmpteOffset; }
    // Stores the SMPTE time of tick 0 (in frames) and hands it to the audio transport as hours,
    // minutes, seconds and frames.
    void SetSmpteOffset(int nFrames);
    // Frames per second x 100: 2400, 2500, 2997, else 3000.
    int GetFrameRate100() const;
    // Whole frames counted per second of time code: 24, 25, else 30 (also for 29.97 drop frame).
    int WholeFramesPerSecond() const;
    // The MIDI time code rate bits: 0x00, 0x20, 0x40, else 0x60.
    int GetMtcRateBits() const;

    // nIndex 0..2 (callers keep it in range). Both store, then tell the engine the value in force.
    int GetTimerIndex() const { return m_nTimerIndex; }
    int GetTimerValue(int nIndex) const { return m_timerValues[nIndex]; }
    void SetTimerValue(int nIndex, int nValue);
    void SetTimerIndex(int nIndex);

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // nIndex must lie below the count.
    const CTempoEntry& GetEntry(int nIndex) const { return m_entries[nIndex]; }

    // The index of the entry in force: the last one starting at or before the key; 0 for keys
    // before the first entry.
    int IndexAtTick(int nTick) const;
    int IndexAtTime(LONGLONG nTime) const;
    int IndexAtSeconds(double dSeconds) const;
    int IndexAtFrames(int nFrames) const;

    // Inserts the entry in tick order, replacing one at the same tick, and recalculates from
    // it; *pIndex (when given) gets its index. Returns 0, the map unchanged, when memory fails
    // or the tempo is not above 0 (a tempo of 0 has no time per quarter note).
    BOOL AddTempo(ISeqTempoSink* pSeq, const CTempoEntry& entry, int* pIndex);
    // Overwrites entry nIndex; recalculates from it only when pSeq is given (bulk rewrites
    // recalculate once at the end). Returns 0, nothing changed, for a tempo not above 0 or an
    // index outside the entries.
    BOOL SetEntry(int nIndex, const CTempoEntry& entry, ISeqTempoSink* pSeq);
    // Removes entry nIndex and recalculates from there. The only entry is never removed.
    void RemoveTempo(ISeqTempoSink* pSeq, int nIndex);
    // Leaves the entry as the only one, at tick 0. Returns 0, the map unchanged, for a tempo
    // not above 0.
    BOOL ReplaceAll(ISeqTempoSink* pSeq, const CTempoEntry& entry);
    // Recomputes the times from entry nFrom on (from 0: entry 0 is put at tick 0, time 0) and
    // tells pSeq. Returns the index reached, the count.
    int Recalc(ISeqTempoSink* pSeq, int nFrom);
    // Names the last change of the conversions (recalculation, entry overwritten, contents
    // exchanged) with a number no other change of any map had: a time converted through the
    // map stays right while the number stays. Read from any thread.
    unsigned GetLastChange() const { return m_nChange.load(std::memory_order_acquire); }

    // Range edits of the cut, insert-time and paste commands. Tick ranges are [nFrom, nTo).
    // MoveRange copies the entries of the range (and the tempo in force at nFrom, at tick 0)
    // into pDest, re-timed from nFrom, removes them here (never entry 0) and, with bCloseGap,
    // moves the later entries back by the range's length; an entry that lands on the tick of
    // the one before it replaces that one. *pChanged (when given) becomes 1 when an entry lay
    // in the range. Returns 0 when pDest ran out of memory.
    BOOL MoveRange(ISeqTempoSink* pSeq, CTempoMap* pDest, int nFrom, int nTo, BOOL bCloseGap,
                   BOOL* pChanged);
    // Moves every entry at or after nFrom by nCount x nUnit ticks. Returns 1.
    BOOL ShiftFrom(ISeqTempoSink* pSeq, int nFrom, int nCount, int nUnit);
    // Pastes the source's entries nCount times, nUnit ticks apart, from tick nAt on: replacing
    // the entries there (never entry 0), or with bInsert moving them later. Returns 0 when
    // memory fails.
    BOOL PasteRange(ISeqTempoSink* pSeq, const CTempoMap& source, int nAt, int nCount, int nUnit,
                    BOOL bInsert);

    // The smallest tempo in BPM, never above 250.00.
    double GetMinTempoBpm() const;
    // While the song plays on the internal clock and nIndex is the entry in force at the now
    // time, hands its tempo to the driver at once.
    void NotifyLiveTempo(int nIndex);

    // Ticks to units per second nUnits (0: the server's sample rate; 1000: milliseconds),
    // rounded; 2147483647 past the range.
    int TicksToTime(int nTick, int nUnits) const;
    // Units per second back to ticks, rounded to the nearest tick.
    int TimeToTicks(int nTime, int nUnits) const;

    // SMPTE frames, the offset included.
    int TicksToFrames(int nTick) const;
    // nMode 0 rounds down, 1 to the nearest tick, 2 up; any other mode rounds down.
    int FramesToTicks(int nFrames, int nMode) const;
    // Hours count modulo 24. Drop-frame frame counts are shown as their nominal timecode.
    void FramesToHmsf(int nFrames, int& nHours, int& nMinutes, int& nSeconds, int& nFrameInSecond) const;
    // With bClamp the result is not below the offset.
    int HmsfToFrames(int nHours, int nMinutes, int nSeconds, int nFrameInSecond, BOOL bClamp) const;
    // "hh:mm:ss:ff" of the tick's SMPTE time.
    void FormatSmpte(int nTick, CString& text) const;
    // Reads up to four numbers separated by any of ": |."; missing pieces and pieces of 6 or
    // more characters read as 0; hours of 24 or more become 23. Returns the hours.
    int ParseSmpte(const char* pszText, int& nHours, int& nMinutes, int& nSeconds, int& nFrameInSecond) const;
    // An SMPTE text (not before the offset) as measure:beat:tick through the meter map.
    void SmpteTextToMbt(const char* pszText, int& nMeasure, int& nBeat, int& nTick) const;

    // Reference time is in 100-nanosecond units; samples are at the server's rate.
    LONGLONG TicksToRefTime(int nTick) const;
    int RefTimeToTicks(LONGLONG nRefTime) const;
    int RefTimeToSamples(LONGLONG nRefTime) const;
    LONGLONG SamplesToRefTime(int nSamples) const;
    int RefTimeToFrames(LONGLONG nRefTime) const;
    LONGLONG FramesToRefTime(int nFrames) const;
    int SamplesToFrames(int nSamples) const;

    // Microseconds per quarter note at a tempo (above 0) in hundredths of a BPM, rounded.
    static LONGLONG MicrosecondsPerQuarter(int nTempo);

private:
    explicit CTempoMap(ITimeServer* pServer);
    // 1/960 microsecond from time zero to nTick, exactly.
    LONGLONG TimeAtTick(int nTick) const;
    int WholeRate() const;
    bool IsDropFrame() const { return m_nSmpteFormat == kSmpte30Drop; }
    void RemoveEntry(int nIndex);
    void ReplaceEarlierAtSameTick(int nIndex);

    ITimeServer* m_pServer;
    int m_nSmpteFormat = kSmpte30;
    int m_nSmpteOffset = 0;
    int m_nTimerIndex = 1;
    int m_timerValues[3] = {32, 64, 128};
    std::vector<CTempoEntry> m_entries;   // ascending ticks; entry 0 at tick 0, time 0
    std::atomic<unsigned> m_nChange;   // see GetLastChange
};

// A file's microseconds per quarter note (not 0) as a tempo in hundredths of a BPM, rounded
// half up.
int TempoFromMicroseconds(DWORD dwMicroseconds);
// 29.97 fps drop-frame counting: real frame counts to the nominal count the timecode shows (two
// frame numbers skipped at each minute but every tenth), and back.
int DropFrameRealToNominal(int nFrames);
int DropFrameNominalToReal(int nFrames);
