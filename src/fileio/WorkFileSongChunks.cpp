/*
 * Reads and writes the song-wide chunks of a work file: versions, timebase, song settings, tempo,
 * meter, markers, metronome and punch times. A reader opens a CChunkScope, reads the body and
 * passes the values to the CSeq or its maps; failures go to *pStatus. Several settings are stored
 * twice, in an older chunk read only from older files and in a newer, fuller one, and both are
 * written. Order matters: the file version decides which older chunks count, the timebase is
 * needed to scale older times, and later chunks refine values that earlier ones set coarsely.
 */
#include "fileio/WorkFileSongChunks.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "fileio/WorkFileChunkIds.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileRecords.h"
#include "fileio/WorkFileStatus.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "platform/base/CFile.h"

namespace {

// These values are the id bytes in the file. Changing one makes existing files unreadable to the
// matching reader.
enum ESongChunkId : BYTE
{
    kIdSongHeader = 3,
    kIdTimebase = 10,
    kIdSmpte = 11,
    kIdTempoLegacy = 15,
    kIdMidiThru = 16,
    kIdLegacyMarkers = 21,
    kIdMeter = 23,
    kIdMetronome = 47,
    kIdCountIn = 64,
    kIdRecordMode = 72,
    kIdLegacyPunch = 80,
    kIdTempo = 90,
    kIdSeqSettings = 91,
    kIdLoopPunch = 105,
    kIdNowTime = 106,
};

// The header is one block addressed by fixed offsets; ReadSongHeaderChunk and WriteSongHeaderChunk
// must agree on each offset they share.
constexpr int kSongHeaderSize = 89;
constexpr int kSeqSettingsCount = 33;
// In hundredths of a beat per minute, so 10000 is a tempo of 100.
constexpr int kDefaultTempo = 10000;
constexpr int kKeySignatures[12] = {0, -5, 2, -3, 4, -1, -6, 1, -4, 3, -2, 5};

// Opens the chunk's scope and says whether its body is to be read: older chunks count only in
// files older than the current file version.
bool OpenOlderChunk(CChunkScope& scope)
{
    return scope.Open() && IsOlderWorkFile();
}

int RoundedTicks(LONGLONG nUTicks)
{
    return RoundUTicksToTicks(SignExtendUTicks(nUTicks));
}

// A tick count stored at the file's timebase, as uticks at 960 per quarter. The timebase
// comes from the file; 0 cannot be scaled from.
bool FileTicksToUTicks(const CSeq* pSeq, DWORD nTicks, LONGLONG& nUTicks, int* pStatus)
{
    // The timebase is taken from the song, so the chunk that sets it must have been read before
    // any time is scaled here.
    const int nTimebase = pSeq->GetTimebase();
    if (nTimebase <= 0) {
        *pStatus = kWfReadError;
        return false;
    }
    // Multiplies in 64 bits before dividing, so that no precision is lost early and a full 32-bit
    // count cannot overflow. The division drops fractions of a tick: 100 ticks at timebase 120
    // give 800, and 1 tick at timebase 360 gives 2.
    nUTicks = static_cast<LONGLONG>(nTicks) * CXTime::kTicksPerQuarter / nTimebase *
              CXTime::kUTicksPerTick;
    return true;
}

// A count-in in beats as the measure the last beat lies in (counting from measure 0), at
// least 1; a count in measures as it is.
int CountInMeasures(CSeq* pSeq)
{
    const MetronomeInfo& metronome = pSeq->GetMetronome();
    // Unit 0 means the count is already in measures. A count of 0 or less needs no conversion
    // either.
    if (metronome.nCountInUnit == 0 || metronome.nCountIn <= 0)
        return metronome.nCountIn;
    CMeterMap* pMeters = pSeq->GetMeterMap();
    if (!pMeters)
        return 1;
    // More beats than this fill more than the 255 measures the song header can hold in any
    // meter; a count from a damaged file may be far larger than a tick can address.
    constexpr int kMostCountInBeats = 255 * 256;
    // Goes through ticks because the meter map decides how many beats a measure has. The result
    // depends on the meters at the start of the song, so it must be worked out when saving and not
    // kept.
    const int nTick = pMeters->MbtToTicks(0, std::min(metronome.nCountIn, kMostCountInBeats), 0);
    int nMeasure = 0;
    int nBeat = 0;
    int nInBeat = 0;
    pMeters->TicksToMbt(nTick, nMeasure, nBeat, nInBeat);
    // A count-in shorter than one measure lands in measure 0 and would be stored as no count-in at
    // all.
    return std::max(nMeasure, 1);
}

// Stores the low 16 bits, low byte first: 480 (0x01E0) becomes E0 01. Higher bits are dropped, so
// callers must know that the value fits.
void PutU16(BYTE* p, int nValue)
{
    p[0] = static_cast<BYTE>(nValue);
    p[1] = static_cast<BYTE>(nValue >> 8);
}

// Low byte first, as in PutU16. Callers cast signed ticks to DWORD, which keeps the bit pattern of
// a negative value.
void PutU32(BYTE* p, DWORD nValue)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(nValue >> (8 * i));
}

// The result is 0 to 65535 and never negative; a field that holds a signed value needs its own
// cast.
int GetU16(const BYTE* p)
{
    return p[0] | (p[1] << 8);
}

DWORD GetU32(const BYTE* p)
{
    // The top byte is widened to DWORD before the shift, because 0x80 and above would not fit a
    // signed int when shifted by 24.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
}

// Starts the map afresh, adds the entries, and lets the times kept in seconds follow the new
// map. Entries hold a tick and a tempo in hundredths.
class CTempoLoader
{
public:
    // Clears the song's tempos at once, leaving one entry of the default tempo. Build the loader
    // only after the record count has been checked, and test IsReady before Add or Finish, since
    // the map pointer may be null.
    CTempoLoader(CSeq* pSeq, int* pStatus) : m_pSeq(pSeq), m_pStatus(pStatus)
    {
        m_pMap = pSeq->GetTempoMap();
        CTempoEntry first;
        first.nTempo = kDefaultTempo;
        if (!m_pMap || !m_pMap->ReplaceAll(pSeq, first))
            *pStatus = kWfOutOfMemory;
    }

    bool Add(LONGLONG nTempo, LONGLONG nTick)
    {
        // A tempo of 0 has no time per quarter note, and at 0.01 beats per minute the map's
        // times (64-bit, in 1/960 microsecond) would overflow before the last tick: the file is
        // damaged.
        if (nTempo < 2 || nTempo > 0x7FFFFFFF || nTick < 0 || nTick > 0x7FFFFFFF) {
            *m_pStatus = kWfReadError;
            return false;
        }
        // Both values were checked against the int range above, so these casts lose nothing.
        CTempoEntry entry;
        entry.nTempo = static_cast<int>(nTempo);
        entry.nTick = static_cast<int>(nTick);
        if (!m_pMap->AddTempo(m_pSeq, entry, nullptr)) {
            *m_pStatus = kWfOutOfMemory;
            return false;
        }
        return true;
    }

    void Finish()
    {
        // The two calls after Recalc hand the song its own loop and now time again. They look
        // idle, but they make the song work out again what it derives from these ticks, and they
        // must follow Recalc to use the new map.
        m_pMap->Recalc(m_pSeq, 0);
        m_pSeq->SetLoopInfo(*m_pSeq->GetLoopRecord());
        m_pSeq->SetNowTicks(m_pSeq->GetNowTicks());
    }

    bool IsReady() const { return *m_pStatus == kWfOk; }

private:
    CSeq* m_pSeq;
    int* m_pStatus;
    CTempoMap* m_pMap = nullptr;
};

// The tempo records of the older chunks: a tick at the file's timebase and a tempo, scaled
// by nTempoScale, in 18-byte records.
void ReadLegacyTempo(CFile* pFile, CSeq* pSeq, int* pStatus, int nTempoScale)
{
    CChunkScope scope(pFile, pStatus);
    if (!OpenOlderChunk(scope))
        return;
    WORD nCount = 0;
    // The count is checked before the loader is built, because its constructor throws the old
    // tempos away. A count that does not fit the chunk leaves the song's map as it was.
    if (!ReadU16(pFile, nCount, pStatus) || !scope.Holds(nCount, 18))
        return;
    CTempoLoader loader(pSeq, pStatus);
    for (int i = 0; loader.IsReady() && i < nCount; ++i) {
        // The tick is at offset 0 and the 16-bit tempo at offset 8; the other bytes are not used.
        BYTE record[18];
        if (!ReadBytes(pFile, record, sizeof(record), pStatus))
            return;
        // Older times stay at the file's timebase; the whole song is converted after the load.
        if (!loader.Add(static_cast<LONGLONG>(GetU16(record + 8)) * nTempoScale, GetU32(record)))
            return;
    }
    // A record that fails returns earlier, without Finish. The map then holds the entries added so
    // far, and the status tells the caller to give up the load.
    if (loader.IsReady())
        loader.Finish();
}

// Meter records (measure, beats per measure, the beat as a power of two, key signature) are
// checked as a whole before the map gets them: every measure must start within the 32-bit tick
// range, or the map's start ticks would overflow.
class CMeterLoader
{
public:
    CMeterLoader(CMeterMap* pMeters, int* pStatus) : m_pMeters(pMeters), m_pStatus(pStatus) {}

    // Only gathers the record; the song's map stays untouched until Commit, so a bad record leaves
    // the old meters in place.
    bool Collect(int nMeasure, int nBeats, int nPower, int nKey)
    {
        // A meter without beats or with a beat no note value has cannot be counted.
        if (nMeasure < 1 || nBeats < 1 || nPower > 11) {
            *m_pStatus = kWfReadError;
            return false;
        }
        CMeterEntry entry;
        entry.nMeasure = nMeasure;
        entry.nNumerator = nBeats;
        entry.nDenomPower = nPower;
        entry.nKey = nKey;
        m_entries.push_back(entry);
        return true;
    }

    // Adds the entries in measure order (a later record for a measure replaces an earlier one).
    void Commit()
    {
        // The sort must be stable: records for the same measure keep their file order, and that
        // order decides which of them wins.
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const CMeterEntry& a, const CMeterEntry& b) {
                             return a.nMeasure < b.nMeasure;
                         });
        if (!FitsTickRange()) {
            *m_pStatus = kWfReadError;
            return;
        }
        for (const CMeterEntry& entry : m_entries) {
            if (!m_pMeters->AddMeter(entry)) {
                *m_pStatus = kWfOutOfMemory;
                return;
            }
        }
        // Start ticks are worked out once, after all meters are in, from the first entry on.
        m_pMeters->Recalc(0);
    }

private:
    bool FitsTickRange() const
    {
        // Measure -> ticks per measure of the map as it will be.
        std::map<int, LONGLONG> lengths;
        // The first entry of the map counts from measure 1 whatever its own number says, so a
        // loaded meter for measure 1 takes its place in this table.
        for (int i = 0; i < m_pMeters->GetCount(); ++i)
            lengths[i == 0 ? 1 : m_pMeters->GetEntry(i).nMeasure] =
                m_pMeters->GetEntry(i).nTicksPerMeasure;
        // 3840 ticks are a whole note. A 6/8 measure is (3840 >> 3) * 6 = 2880 ticks; a loaded
        // meter overrides the map's entry for the same measure.
        for (const CMeterEntry& entry : m_entries)
            lengths[entry.nMeasure] =
                static_cast<LONGLONG>(3840 >> entry.nDenomPower) * entry.nNumerator;
        LONGLONG nStart = 0;
        auto it = lengths.begin();
        // Adds up whole measures between neighbouring entries: 4/4 from measure 1 and a change at
        // measure 5 put the change at 4 * 3840 = 15360. Only starts are tested, not how far the
        // last meter runs on. The sum is 64 bits wide so that the test itself cannot overflow.
        for (auto next = std::next(it); next != lengths.end(); it = next, ++next) {
            nStart += (next->first - it->first) * it->second;
            if (nStart > 0x7FFFFFFF)
                return false;
        }
        return true;
    }

    CMeterMap* m_pMeters;
    int* m_pStatus;
    std::vector<CMeterEntry> m_entries;
};

// Reads a meter chunk of a count and that many records of N bytes each; collect hands one record
// to the loader. The meters replace the song's only when all records were read.
template <size_t N, typename Collect>
void ReadMeterRecords(CFile* pFile, CSeq* pSeq, int* pStatus, Collect collect)
{
    // Opened without the test for older files, since the meter chunk written today is read through
    // here too.
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    CMeterMap* pMeters = pSeq->GetMeterMap();
    if (!pMeters) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    WORD nCount = 0;
    if (!ReadU16(pFile, nCount, pStatus) || !scope.Holds(nCount, N))
        return;
    // The loader only collects until Commit. A short read or a refused record returns from the
    // loop below before Commit and leaves the map alone.
    CMeterLoader loader(pMeters, pStatus);
    for (int i = 0; i < nCount; ++i) {
        BYTE record[N];
        if (!ReadBytes(pFile, record, sizeof(record), pStatus) || !collect(loader, record))
            return;
    }
    loader.Commit();
}

// Fills the array in file order and stops at the first failed read, leaving the rest unset;
// callers must not use the values after a false result.
template <size_t N>
bool ReadI16Values(CFile* pFile, short (&values)[N], int* pStatus)
{
    for (short& nValue : values) {
        if (!ReadI16(pFile, nValue, pStatus))
            return false;
    }
    return true;
}

// Reads the N values of an older metronome chunk into the song's metronome. nAt gives the place
// among them of: during playback, during recording, count-in, accent on the first beat, PC
// speaker, MIDI note, first beat key and velocity, other beat key and velocity, note length,
// port and channel; -1 where the layout has no such value, which then keeps what it was.
template <size_t N>
void ReadOlderMetronome(CFile* pFile, CSeq* pSeq, int* pStatus, const int (&nAt)[13])
{
    CChunkScope scope(pFile, pStatus);
    if (!OpenOlderChunk(scope))
        return;
    // All values are read before the metronome is touched, so a short chunk changes nothing.
    short v[N];
    if (!ReadI16Values(pFile, v, pStatus))
        return;
    MetronomeInfo& m = pSeq->GetMetronome();
    m.bDuringPlayback = v[nAt[0]];
    m.bDuringRecording = v[nAt[1]];
    m.nCountIn = v[nAt[2]];
    // These layouts know only measures, so the unit is set to 0. A count-in chunk that follows may
    // replace both the count and the unit, and must therefore be read after this one.
    m.nCountInUnit = 0;
    m.bAccentFirstBeat = v[nAt[3]];
    m.bPcSpeaker = v[nAt[4]];
    m.bMidiNote = v[nAt[5]];
    m.nFirstBeatKey = v[nAt[6]];
    m.nFirstBeatVelocity = v[nAt[7]];
    m.nOtherBeatKey = v[nAt[8]];
    m.nOtherBeatVelocity = v[nAt[9]];
    // The note length is the only place tested for -1. Another -1 in a layout table would read in
    // front of the array.
    if (nAt[10] >= 0)
        m.nNoteLength = v[nAt[10]];
    m.nPort = v[nAt[11]];
    m.nChannel = v[nAt[12]];
}

}   // namespace

// Fills the same nFileVersion that the prescan sets. The readers that open with OpenOlderChunk
// depend on it, so this chunk has to come before theirs; the save writes it first.
void ReadFileVersionChunk(CFile* pFile, CSeq*, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (scope.Open())
        GetWorkFileLoadState().nFileVersion = ReadU32Field(pFile, pStatus);
}

void WriteFileVersionChunk(CFile* pFile, CSeq*, int*)
{
    WriteU8(pFile, kIdFileVersion);
    // The value BeginChunk returns must be handed to EndChunk once the body is written. Chunks of
    // a fixed size write their length directly instead.
    const ULONGLONG nLength = BeginChunk(pFile);
    WriteU32(pFile, kCurrentFileVersion);
    EndChunk(pFile, nLength);
}

void ReadProgramVersionChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    const CString strVersion = ReadShortString(pFile, pStatus);
    // The text is stored only after a complete read; a failed one leaves the song's version text
    // as it was.
    if (*pStatus == kWfOk)
        pSeq->SetVersionText(0, strVersion);
}

void WriteProgramVersionChunk(CFile* pFile, CSeq* pSeq, int*)
{
    CString strVersion;
    GetModuleVersionString(nullptr, "FileVersion", strVersion);
    // Saving also changes the song in memory: its version text now names the program that saved
    // it, not the one that wrote the loaded file. PrescanWorkFile parses the first and last number
    // of this text to choose layouts, so its form matters to loading.
    pSeq->SetVersionText(0, strVersion);
    WriteU8(pFile, kIdProgramVersion);
    const ULONGLONG nLength = BeginChunk(pFile);
    WriteShortString(pFile, strVersion);
    EndChunk(pFile, nLength);
}

void ReadTimebaseChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!OpenOlderChunk(scope))
        return;
    WORD nTimebase = 0;
    if (!ReadU16(pFile, nTimebase, pStatus))
        return;
    // Zero is refused here because times read later are divided by the timebase.
    if (nTimebase == 0) {
        *pStatus = kWfReadError;
        return;
    }
    pSeq->ConvertResolution(nTimebase, TRUE);
}

void WriteTimebaseChunk(CFile* pFile, CSeq* pSeq, int*)
{
    WriteU8(pFile, kIdTimebase);
    // The length is written by hand and must match the body, here one 16-bit value. The same holds
    // for the other chunks that write their length as a number.
    WriteU32(pFile, 2);
    // A song at 960 ticks per quarter is written as 480, the same timebase to which ToLegacyTicks
    // scales the times in the older chunks.
    WriteU16(pFile, static_cast<WORD>(GetLegacyTimebase(pSeq)));
}

void ReadSongHeaderChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!OpenOlderChunk(scope))
        return;
    BYTE h[kSongHeaderSize];
    if (!ReadBytes(pFile, h, sizeof(h), pStatus))
        return;
    CTempoMap* pTempo = pSeq->GetTempoMap();
    if (!pTempo) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    LONGLONG nLoopEnd = 0;
    LONGLONG nLoopStart = 0;
    // Both loop times are scaled before anything is set, so a missing timebase fails the chunk
    // without changing half of the song.
    if (!FileTicksToUTicks(pSeq, GetU32(h + 22), nLoopEnd, pStatus) ||
        !FileTicksToUTicks(pSeq, GetU32(h + 27), nLoopStart, pStatus))
        return;

    pSeq->SetNowTicks(static_cast<int>(GetU32(h)));
    // The signature is not applied here. It waits in the load state for ReadMeterChunk5, whose
    // records have no key of their own, so the header must be read before that chunk. An index of
    // 12 or more leaves the state's value alone.
    if (h[12] < 12)
        GetWorkFileLoadState().nKeySignature = kKeySignatures[h[12]];
    // Must mirror kClockBytes in WriteSongHeaderChunk. Bytes without a case, such as 2, give the
    // internal clock.
    switch (h[13]) {
    case 1: pSeq->SetClock(CSeq::kClockMidi); break;
    case 3: pSeq->SetClock(CSeq::kClockSmpte); break;
    case 4: pSeq->SetClock(CSeq::kClockAudio); break;
    default: pSeq->SetClock(CSeq::kClockInternal); break;
    }

    // Works on a copy of the current record, so that fields the header does not carry keep their
    // values. The loop and the record filter below are treated the same way.
    SyncSettings sync = pSeq->GetSyncSettingsRecord();
    sync.aField[6] = GetU16(h + 15);
    sync.aField[1] = h[17];
    sync.aField[2] = h[18];
    // Stored inverted: byte 0 means 1 and any other byte means 0. The writer inverts it again.
    sync.aField[4] = h[19] == 0 ? 1 : 0;
    sync.aField[0] = h[20];
    // Only 0xFE and 0xFF mark this byte as filled in, with the value in the lowest bit. Any other
    // byte, such as the 0 of a header that never set it, leaves the field alone.
    if (h[77] == 0xFE || h[77] == 0xFF)
        sync.aField[3] = h[77] & 1;
    pSeq->SetSyncSettings(sync);

    LoopInfo loop = *pSeq->GetLoopRecord();
    loop.bStopAtEnd = h[21];
    loop.nEnd = nLoopEnd;
    loop.bRewindToStart = h[26];
    loop.nStart = nLoopStart;
    loop.bContinuous = h[57];
    pSeq->SetLoopInfo(loop);

    MetronomeInfo& metronome = pSeq->GetMetronome();
    metronome.bDuringPlayback = h[31];
    metronome.bDuringRecording = h[32];
    metronome.bAccentFirstBeat = h[33];
    metronome.nCountIn = h[34];
    // The header's count-in is in measures; without this reset a unit of beats left from before
    // would change its meaning.
    metronome.nCountInUnit = 0;

    RecordFilter filter = pSeq->GetRecordFilterRecord();
    filter.nChannelMask = GetU16(h + 35);
    // A filter of 0 is taken as not stored and keeps the song's current filter, while the channel
    // mask above is taken as it is.
    if (GetU16(h + 38) != 0)
        filter.nFilter = GetU16(h + 38);
    pSeq->SetRecordFilter(filter);

    // The track table starts at offset 41 and the next field read is at 57, so the table has room
    // for 16 bytes. The writer leaves this flag 0, and such a header then does not touch the input
    // assignment.
    if (h[40] != 0) {
        InputAssignment& input = pSeq->GetInputAssignment();
        input.bEnabled = 1;
        std::memcpy(input.aTrack, h + 41, sizeof(input.aTrack));
    }
    // The index picks one of the three timer values set below, so a larger byte is held to 2.
    pTempo->SetTimerIndex(std::min<int>(h[58], 2));
    for (int i = 0; i < 3; ++i)
        pTempo->SetTimerValue(i, h[59 + i]);
}

void WriteSongHeaderChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CTempoMap* pTempo = pSeq->GetTempoMap();
    if (!pTempo) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    // Starts all zero, so offsets not set below are stored as 0. The reader takes a zero filter,
    // flag or marker byte as absent.
    BYTE h[kSongHeaderSize] = {};
    PutU32(h, static_cast<DWORD>(pSeq->GetNowTicks()));
    // Indexed by the song's clock number, giving the bytes that the reader's switch expects. A
    // clock outside the table is stored as 0 and read back as internal.
    static constexpr BYTE kClockBytes[4] = {0, 1, 3, 4};
    const int nClock = pSeq->GetClock();
    h[13] = nClock >= 0 && nClock < 4 ? kClockBytes[nClock] : 0;
    const SyncSettings& sync = pSeq->GetSyncSettingsRecord();
    PutU16(h + 15, sync.aField[6]);
    h[17] = static_cast<BYTE>(sync.aField[1]);
    h[18] = static_cast<BYTE>(sync.aField[2]);
    h[19] = sync.aField[4] == 0 ? 1 : 0;
    h[20] = static_cast<BYTE>(sync.aField[0]);
    const LoopInfo& loop = *pSeq->GetLoopRecord();
    h[21] = static_cast<BYTE>(loop.bStopAtEnd);
    // Loop times are rounded to whole ticks and then scaled to the older timebase: at 480, tick
    // 1921 becomes 960, so detail is lost. The loop and punch chunk, written later, keeps the
    // exact times.
    PutU32(h + 22, static_cast<DWORD>(ToLegacyTicks(pSeq, RoundedTicks(loop.nEnd))));
    h[26] = static_cast<BYTE>(loop.bRewindToStart);
    PutU32(h + 27, static_cast<DWORD>(ToLegacyTicks(pSeq, RoundedTicks(loop.nStart))));
    const MetronomeInfo& metronome = pSeq->GetMetronome();
    h[31] = static_cast<BYTE>(metronome.bDuringPlayback);
    h[32] = static_cast<BYTE>(metronome.bDuringRecording);
    h[33] = static_cast<BYTE>(metronome.bAccentFirstBeat);
    // The field is one byte, so the count stops at 255 instead of wrapping to a small number.
    h[34] = static_cast<BYTE>(std::min(CountInMeasures(pSeq), 255));
    const RecordFilter& filter = pSeq->GetRecordFilterRecord();
    PutU16(h + 35, filter.nChannelMask);
    h[37] = pSeq->GetMidiThruRecord().aValue[0] != 0 ? 1 : 0;
    PutU16(h + 38, filter.nFilter);
    h[57] = static_cast<BYTE>(loop.bContinuous);
    h[58] = static_cast<BYTE>(pTempo->GetTimerIndex());
    for (int i = 0; i < 3; ++i)
        h[59 + i] = static_cast<BYTE>(pTempo->GetTimerValue(i));
    PutU32(h + 73, static_cast<DWORD>(pSeq->GetLastEventTick()));
    // Setting the upper seven bits marks the field as present: a value of 0 is stored as 0xFE and
    // 1 as 0xFF, the two bytes the reader accepts.
    h[77] = static_cast<BYTE>(sync.aField[3] | 0xFE);

    WriteU8(pFile, kIdSongHeader);
    const ULONGLONG nLength = BeginChunk(pFile);
    pFile->Write(h, sizeof(h));
    EndChunk(pFile, nLength);
}

void ReadSeqSettingsChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    // The values have no tags; the position alone gives the meaning, and the order must match the
    // array in WriteSeqSettingsChunk. All 33 are read first, so a short chunk changes no setting.
    LONG v[kSeqSettingsCount];
    for (LONG& nValue : v) {
        DWORD nRaw = 0;
        if (!ReadU32(pFile, nRaw, pStatus))
            return;
        nValue = static_cast<LONG>(nRaw);
    }
    CTempoMap* pTempo = pSeq->GetTempoMap();
    if (!pTempo) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    pSeq->SetClock(v[0]);
    pSeq->SetTicksPerQuarter(v[1]);
    SyncSettings sync = pSeq->GetSyncSettingsRecord();
    // Six values fill fields 0 to 4 and 6. Field 5 is not stored and keeps its current value,
    // because the record is copied and changed.
    static constexpr int kSyncFields[6] = {0, 1, 2, 3, 4, 6};
    for (int i = 0; i < 6; ++i)
        sync.aField[kSyncFields[i]] = v[2 + i];
    pSeq->SetSyncSettings(sync);
    LoopInfo loop = *pSeq->GetLoopRecord();
    loop.bStopAtEnd = v[8];
    loop.bRewindToStart = v[9];
    loop.bContinuous = v[10];
    // Loop times here are whole ticks at 960 per quarter and need no timebase. The loop and punch
    // chunk, which the save puts later, brings back the parts of a tick.
    loop.nStart = CXTime::TicksToUTicks(v[11]);
    loop.nEnd = CXTime::TicksToUTicks(v[12]);
    pSeq->SetLoopInfo(loop);
    MetronomeInfo& m = pSeq->GetMetronome();
    m.bDuringPlayback = v[13];
    m.bDuringRecording = v[14];
    m.nCountIn = v[15];
    m.nCountInUnit = v[16];
    m.bAccentFirstBeat = v[17];
    m.bPcSpeaker = v[18];
    m.bMidiNote = v[19];
    m.nPort = v[20];
    m.nChannel = v[21];
    m.nFirstBeatKey = v[22];
    m.nFirstBeatVelocity = v[23];
    m.nOtherBeatKey = v[24];
    m.nOtherBeatVelocity = v[25];
    m.nNoteLength = v[26];
    RecordFilter filter = pSeq->GetRecordFilterRecord();
    filter.nChannelMask = v[27];
    filter.nFilter = v[28];
    pSeq->SetRecordFilter(filter);
    for (int i = 0; i < 3; ++i)
        pTempo->SetTimerValue(i, v[29 + i]);
    // The index picks one of the three values: an index outside them would read beyond them.
    pTempo->SetTimerIndex(std::clamp<LONG>(v[32], 0, 2));
}

void WriteSeqSettingsChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CTempoMap* pTempo = pSeq->GetTempoMap();
    // Without a tempo map or a time server nothing is written, not even the id, so no half chunk
    // is left in the file.
    ITimeServer* pServer = pSeq->GetTimeServer();
    if (!pTempo || !pServer) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    const SyncSettings& sync = pSeq->GetSyncSettingsRecord();
    const LoopInfo& loop = *pSeq->GetLoopRecord();
    const MetronomeInfo& m = pSeq->GetMetronome();
    const RecordFilter& filter = pSeq->GetRecordFilterRecord();
    // The order here is the file format and pairs with v[0] to v[32] in the reader. A list that is
    // too long does not compile, but one too short fills up with zeros silently, so count the
    // values after a change.
    const LONG v[kSeqSettingsCount] = {
        pSeq->GetClock(), pServer->GetResolution(),
        sync.aField[0], sync.aField[1], sync.aField[2], sync.aField[3], sync.aField[4],
        sync.aField[6],
        loop.bStopAtEnd, loop.bRewindToStart, loop.bContinuous,
        RoundedTicks(loop.nStart), RoundedTicks(loop.nEnd),
        m.bDuringPlayback, m.bDuringRecording, m.nCountIn, m.nCountInUnit, m.bAccentFirstBeat,
        m.bPcSpeaker, m.bMidiNote, m.nPort, m.nChannel, m.nFirstBeatKey, m.nFirstBeatVelocity,
        m.nOtherBeatKey, m.nOtherBeatVelocity, m.nNoteLength,
        filter.nChannelMask, filter.nFilter,
        pTempo->GetTimerValue(0), pTempo->GetTimerValue(1), pTempo->GetTimerValue(2),
        pTempo->GetTimerIndex()};
    WriteU8(pFile, kIdSeqSettings);
    const ULONGLONG nLength = BeginChunk(pFile);
    for (LONG nValue : v)
        WriteU32(pFile, static_cast<DWORD>(nValue));
    EndChunk(pFile, nLength);
}

void ReadTempoChunk15(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    // Tempos are already in hundredths here: 12000 is 120 beats per minute.
    ReadLegacyTempo(pFile, pSeq, pStatus, 1);
}

void ReadTempoChunk4(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    // Tempos are whole beats per minute here, so a stored 120 becomes 12000 in the map.
    ReadLegacyTempo(pFile, pSeq, pStatus, 100);
}

void WriteTempoChunk15(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CTempoMap* pTempo = pSeq->GetTempoMap();
    if (!pTempo) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    WriteU8(pFile, kIdTempoLegacy);
    const ULONGLONG nLength = BeginChunk(pFile);
    WriteU16(pFile, static_cast<WORD>(pTempo->GetCount()));
    for (int i = 0; i < pTempo->GetCount(); ++i) {
        const CTempoEntry& entry = pTempo->GetEntry(i);
        BYTE record[18] = {};
        PutU32(record, static_cast<DWORD>(ToLegacyTicks(pSeq, entry.nTick)));
        // The older record has 16 bits for the tempo, enough for 655.35 beats per minute. Files of
        // the current version take their tempos from the newer chunk, which has 32 bits.
        PutU16(record + 8, entry.nTempo);
        pFile->Write(record, sizeof(record));
    }
    EndChunk(pFile, nLength);
}

void ReadTempoChunk90(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    DWORD nCount = 0;
    // A record is two 32-bit values, 8 bytes. As in the older chunk, the count is tested before
    // the loader clears the map.
    if (!ReadU32(pFile, nCount, pStatus) || !scope.Holds(nCount, 8))
        return;
    CTempoLoader loader(pSeq, pStatus);
    for (DWORD i = 0; loader.IsReady() && i < nCount; ++i) {
        // The unsigned values widen to 64 bits without turning negative, so Add sees and refuses
        // anything above the int range.
        DWORD nTempo = 0;
        DWORD nTick = 0;
        if (!ReadU32(pFile, nTempo, pStatus) || !ReadU32(pFile, nTick, pStatus) ||
            !loader.Add(nTempo, nTick))
            return;
    }
    if (loader.IsReady())
        loader.Finish();
}

void WriteTempoChunk90(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CTempoMap* pTempo = pSeq->GetTempoMap();
    if (!pTempo) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    WriteU8(pFile, kIdTempo);
    const ULONGLONG nLength = BeginChunk(pFile);
    WriteU32(pFile, static_cast<DWORD>(pTempo->GetCount()));
    for (int i = 0; i < pTempo->GetCount(); ++i) {
        // Tempo first, then the tick, the reverse of the older record. Ticks are stored unscaled
        // at 960 per quarter.
        WriteU32(pFile, static_cast<DWORD>(pTempo->GetEntry(i).nTempo));
        WriteU32(pFile, static_cast<DWORD>(pTempo->GetEntry(i).nTick));
    }
    EndChunk(pFile, nLength);
}

void ReadMeterChunk23(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    // The five bytes are the measure in two, then the beats, the power of the beat and the key.
    // The key is signed: 01 00 06 03 FE is 6/8 from measure 1 with key -2.
    ReadMeterRecords<5>(pFile, pSeq, pStatus, [](CMeterLoader& loader, const BYTE* record) {
        return loader.Collect(GetU16(record), record[2], record[3],
                              static_cast<signed char>(record[4]));
    });
}

void ReadMeterChunk5(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    // These records carry no key, so every meter gets the one the song header left in the load
    // state. It is captured once, before the records are read.
    const int nKey = GetWorkFileLoadState().nKeySignature;
    ReadMeterRecords<12>(pFile, pSeq, pStatus, [nKey](CMeterLoader& loader, const BYTE* record) {
        return loader.Collect(GetU16(record + 4), record[6], record[7], nKey);
    });
}

void WriteMeterChunk23(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CMeterMap* pMeters = pSeq->GetMeterMap();
    if (!pMeters) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    WriteU8(pFile, kIdMeter);
    const ULONGLONG nLength = BeginChunk(pFile);
    WriteU16(pFile, static_cast<WORD>(pMeters->GetCount()));
    for (int i = 0; i < pMeters->GetCount(); ++i) {
        const CMeterEntry& entry = pMeters->GetEntry(i);
        WriteU16(pFile, static_cast<WORD>(entry.nMeasure));
        WriteU8(pFile, static_cast<BYTE>(entry.nNumerator));
        WriteU8(pFile, static_cast<BYTE>(entry.nDenomPower));
        // A negative key is cut to its low byte, -2 to 0xFE, and the reader's signed cast restores
        // it.
        WriteU8(pFile, static_cast<BYTE>(entry.nKey));
    }
    EndChunk(pFile, nLength);
}

void ReadNowTimeChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    const DWORD nTicks = ReadU32Field(pFile, pStatus);
    // Replaces the now time taken from the song header, which the save puts earlier in the file.
    if (*pStatus == kWfOk)
        pSeq->SetNowTicks(static_cast<int>(nTicks));
}

void WriteNowTimeChunk(CFile* pFile, CSeq* pSeq, int*)
{
    WriteU8(pFile, kIdNowTime);
    WriteU32(pFile, 4);
    WriteU32(pFile, static_cast<DWORD>(pSeq->GetNowTicks()));
}

void ReadSmpteChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    WORD nCode = 0;
    DWORD nOffset = 0;
    if (!ReadU16(pFile, nCode, pStatus) || !ReadU32(pFile, nOffset, pStatus))
        return;
    CTempoMap* pTempo = pSeq->GetTempoMap();
    if (!pTempo) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    // Code 29 stands for 30 frames with drop, and any unknown code falls back to plain 30. The
    // writer's kCodes table must stay in step with these cases.
    switch (nCode) {
    case 24: pTempo->SetSmpteFormat(CTempoMap::kSmpte24); break;
    case 25: pTempo->SetSmpteFormat(CTempoMap::kSmpte25); break;
    case 29: pTempo->SetSmpteFormat(CTempoMap::kSmpte30Drop); break;
    default: pTempo->SetSmpteFormat(CTempoMap::kSmpte30); break;
    }
    pTempo->SetSmpteOffset(static_cast<int>(nOffset));
}

void WriteSmpteChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CTempoMap* pTempo = pSeq->GetTempoMap();
    if (!pTempo) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    // Indexed by the format number of the tempo map; a number outside the table is stored as 30,
    // matching the reader's default.
    static constexpr WORD kCodes[4] = {24, 25, 29, 30};
    const int nFormat = pTempo->GetSmpteFormat();
    WriteU8(pFile, kIdSmpte);
    WriteU32(pFile, 6);
    WriteU16(pFile, nFormat >= 0 && nFormat < 4 ? kCodes[nFormat] : 30);
    WriteU32(pFile, static_cast<DWORD>(pTempo->GetSmpteOffset()));
}

void ReadMetronomeChunk47(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    // Every value sits at its own index, in the order WriteMetronomeChunk47 writes them.
    static constexpr int kAt[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ReadOlderMetronome<13>(pFile, pSeq, pStatus, kAt);
}

void WriteMetronomeChunk47(CFile* pFile, CSeq* pSeq, int*)
{
    const MetronomeInfo& m = pSeq->GetMetronome();
    // This layout has no unit for the count-in, so beats are turned into measures first. The
    // separate count-in chunk, written after the tracks, keeps the original count and unit.
    const LONG v[13] = {m.bDuringPlayback, m.bDuringRecording, CountInMeasures(pSeq),
                        m.bAccentFirstBeat, m.bPcSpeaker, m.bMidiNote, m.nFirstBeatKey,
                        m.nFirstBeatVelocity, m.nOtherBeatKey, m.nOtherBeatVelocity,
                        m.nNoteLength, m.nPort, m.nChannel};
    WriteU8(pFile, kIdMetronome);
    // 13 values of 2 bytes make 26; the two numbers must change together.
    WriteU32(pFile, 26);
    for (LONG nValue : v)
        WriteU16(pFile, static_cast<WORD>(nValue));
}

void ReadMetronomeChunk17(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!OpenOlderChunk(scope))
        return;
    short v[5];
    if (!ReadI16Values(pFile, v, pStatus))
        return;
    MetronomeInfo& m = pSeq->GetMetronome();
    m.nPort = v[0];
    m.nChannel = v[1];
    // This layout has a single key and velocity, so both the first and the other beats get them.
    // Settings it lacks, such as the count-in, keep what they were.
    m.nFirstBeatKey = m.nOtherBeatKey = v[2];
    m.nFirstBeatVelocity = m.nOtherBeatVelocity = v[3];
    // Read as signed but meant as unsigned: the cast turns -1 back into 65535 instead of keeping a
    // negative length.
    m.nNoteLength = static_cast<WORD>(v[4]);
}

void ReadMetronomeChunk43(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    // Values 4 and 5 are not used; this layout has no note length.
    static constexpr int kAt[13] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, -1, 12, 13};
    ReadOlderMetronome<14>(pFile, pSeq, pStatus, kAt);
}

void ReadCountInChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!OpenOlderChunk(scope))
        return;
    WORD nCount = 0;
    WORD nUnit = 0;
    if (!ReadU16(pFile, nCount, pStatus) || !ReadU16(pFile, nUnit, pStatus))
        return;
    // Overrides the count in measures that the older metronome chunk set, this time together with
    // its unit. Files of the current version get both from the settings chunk instead.
    pSeq->GetMetronome().nCountIn = nCount;
    pSeq->GetMetronome().nCountInUnit = nUnit;
}

void WriteCountInChunk(CFile* pFile, CSeq* pSeq, int*)
{
    WriteU8(pFile, kIdCountIn);
    WriteU32(pFile, 4);
    WriteU16(pFile, static_cast<WORD>(pSeq->GetMetronome().nCountIn));
    WriteU16(pFile, static_cast<WORD>(pSeq->GetMetronome().nCountInUnit));
}

void ReadMidiThruChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    WORD nMode = 0;
    BYTE b[4];
    if (!ReadU16(pFile, nMode, pStatus) || !ReadBytes(pFile, b, sizeof(b), pStatus))
        return;
    MidiThruInfo& thru = pSeq->GetMidiThruRecord();
    // Only modes 1 and 2 are accepted; anything else becomes 0, as in the writer.
    thru.aValue[0] = nMode == 1 || nMode == 2 ? nMode : 0;
    thru.aValue[1] = b[0];
    thru.aValue[2] = b[1];
    // The last two bytes are signed, so a stored 0xFF comes back as -1; the two before them stay 0
    // to 255.
    thru.aValue[3] = static_cast<signed char>(b[2]);
    thru.aValue[4] = static_cast<signed char>(b[3]);
}

void WriteMidiThruChunk(CFile* pFile, CSeq* pSeq, int*)
{
    const MidiThruInfo& thru = pSeq->GetMidiThruRecord();
    WriteU8(pFile, kIdMidiThru);
    WriteU32(pFile, 12);
    WriteU16(pFile, thru.aValue[0] == 1 || thru.aValue[0] == 2 ? thru.aValue[0] : 0);
    for (int i = 1; i <= 4; ++i)
        WriteU8(pFile, static_cast<BYTE>(thru.aValue[i]));
    // These six bytes fill the chunk up to its length of 12. The reader takes the first six and
    // ignores the rest.
    WriteU16(pFile, 0xFFFF);
    WriteU32(pFile, 0);
}

void ReadLegacyMarkersChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!OpenOlderChunk(scope))
        return;
    CMarkerList* pMarkers = pSeq->GetMarkerList();
    CTempoMap* pTempo = pSeq->GetTempoMap();
    if (!pMarkers || !pTempo) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    DWORD nCount = 0;
    // Each record holds at least its kind, two times and the name's length byte.
    if (!ReadU32(pFile, nCount, pStatus) || !scope.Holds(nCount, 11))
        return;
    for (DWORD i = 0; i < nCount; ++i) {
        WORD nKind = 0;
        DWORD nTime = 0;
        DWORD nZero = 0;
        if (!ReadU16(pFile, nKind, pStatus) || !ReadU32(pFile, nTime, pStatus) ||
            !ReadU32(pFile, nZero, pStatus))
            return;
        CMarkerList::Marker marker;
        marker.strName = ReadShortString(pFile, pStatus);
        if (*pStatus != kWfOk)
            return;
        // Kind 1 is a marker fixed to frames, though the file still gives its place in ticks.
        // Turning ticks into frames uses the tempo map, so the tempos must be loaded before the
        // markers.
        if (nKind == 1) {
            const int nTimebase = pSeq->GetTimebase();
            if (nTimebase <= 0) {
                *pStatus = kWfReadError;
                return;
            }
            // Rounded to the nearest tick, as the system's MulDiv does.
            const LONGLONG nTicks = (static_cast<LONGLONG>(nTime) * CXTime::kTicksPerQuarter +
                                     nTimebase / 2) / nTimebase;
            marker.nTimeKind = CMarkerList::kTimeFrames;
            marker.dwTimeLow = static_cast<DWORD>(
                pTempo->TicksToFrames(static_cast<int>(std::min<LONGLONG>(nTicks, 0x7FFFFFFF))));
        } else {
            // A marker in musical time stays at the file's timebase here, like the older tempo
            // ticks, and is scaled with the whole song after the load. Scaling it now would
            // convert it twice.
            pMarkers->SetMarkerTime(marker, static_cast<LONGLONG>(nTime) * CXTime::kUTicksPerTick);
        }
        if (!pMarkers->AddMarker(marker)) {
            *pStatus = kWfOutOfMemory;
            return;
        }
    }
}

void WriteLegacyMarkersChunk(CFile* pFile, CSeq* pSeq, int*)
{
    CMarkerList* pMarkers = pSeq->GetMarkerList();
    // A song without markers gets no chunk at all, rather than one with a count of 0.
    if (!pMarkers || pMarkers->GetCount() == 0)
        return;
    WriteU8(pFile, kIdLegacyMarkers);
    const ULONGLONG nLength = BeginChunk(pFile);
    WriteU32(pFile, static_cast<DWORD>(pMarkers->GetCount()));
    for (int i = 0; i < pMarkers->GetCount(); ++i) {
        const CMarkerList::Marker& marker = pMarkers->GetMarker(i);
        WriteU16(pFile, marker.nTimeKind == CMarkerList::kTimeFrames ? 1 : 0);
        // Frame markers are written as ticks too, found through the current tempo map; the kind
        // before the time tells the reader to turn them back into frames.
        WriteU32(pFile, static_cast<DWORD>(
            ToLegacyTicks(pSeq, RoundedTicks(pMarkers->GetMarkerUTicks(marker)))));
        WriteU32(pFile, 0);
        WriteShortString(pFile, marker.strName);
    }
    EndChunk(pFile, nLength);
}

void ReadRecordModeChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    WORD nMode = 0;
    WORD nSecond = 0;
    if (!ReadU16(pFile, nMode, pStatus) || !ReadU16(pFile, nSecond, pStatus))
        return;
    pSeq->SetRecordMode(nMode);
    pSeq->SetRecordSetting2(nSecond);
}

void WriteRecordModeChunk(CFile* pFile, CSeq* pSeq, int*)
{
    WriteU8(pFile, kIdRecordMode);
    WriteU32(pFile, 4);
    // The auto-punch bits share the word with the record mode. The reader passes the whole word to
    // SetRecordMode.
    WriteU16(pFile, static_cast<WORD>(pSeq->GetRecordMode() | pSeq->GetAutoPunch()));
    WriteU16(pFile, static_cast<WORD>(pSeq->GetRecordSetting2()));
}

void ReadLegacyPunchChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    DWORD v[3] = {};
    for (DWORD& nValue : v) {
        if (!ReadU32(pFile, nValue, pStatus))
            return;
    }
    LONGLONG nIn = 0;
    LONGLONG nOut = 0;
    // The first value, the auto-punch setting, is read only to reach the two times. Both times are
    // scaled before either is set, so a failure leaves the punch range unchanged.
    if (!FileTicksToUTicks(pSeq, v[1], nIn, pStatus) ||
        !FileTicksToUTicks(pSeq, v[2], nOut, pStatus))
        return;
    pSeq->SetPunchInTime(nIn);
    pSeq->SetPunchOutTime(nOut);
}

void WriteLegacyPunchChunk(CFile* pFile, CSeq* pSeq, int*)
{
    WriteU8(pFile, kIdLegacyPunch);
    WriteU32(pFile, 12);
    WriteU32(pFile, static_cast<DWORD>(pSeq->GetAutoPunch()));
    // Rounded to a tick and scaled down, so the time may shift slightly. The loop and punch chunk
    // follows in the file and overrides it with the exact time.
    WriteU32(pFile, static_cast<DWORD>(ToLegacyTicks(pSeq, RoundedTicks(pSeq->GetPunchInTime()))));
    WriteU32(pFile, static_cast<DWORD>(ToLegacyTicks(pSeq, RoundedTicks(pSeq->GetPunchOutTime()))));
}

void ReadLoopPunchChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    LONGLONG v[4] = {};
    for (LONGLONG& nValue : v) {
        if (!ReadI64(pFile, nValue, pStatus))
            return;
    }
    // Only start and end are replaced in the copy; the loop's flags come from the header or the
    // settings chunk and must survive.
    LoopInfo loop = *pSeq->GetLoopRecord();
    loop.nStart = v[0];
    loop.nEnd = v[1];
    pSeq->SetLoopInfo(loop);
    pSeq->SetPunchInTime(v[2]);
    pSeq->SetPunchOutTime(v[3]);
}

void WriteLoopPunchChunk(CFile* pFile, CSeq* pSeq, int*)
{
    const LoopInfo& loop = *pSeq->GetLoopRecord();
    WriteU8(pFile, kIdLoopPunch);
    // Four 64-bit times, 32 bytes, stored in uticks without rounding or scaling. This keeps
    // positions between two ticks that the tick-based chunks cannot hold.
    WriteU32(pFile, 32);
    WriteI64(pFile, loop.nStart);
    WriteI64(pFile, loop.nEnd);
    WriteI64(pFile, pSeq->GetPunchInTime());
    WriteI64(pFile, pSeq->GetPunchOutTime());
}
