#pragma once
// The standard MIDI file reader's own parts, shared by its sources: the file's bytes as the
// reader asks for them, the reading state of a track chunk, the notes waiting for their note-off
// and the reader. MidiFileReader.cpp walks the file and its chunks, MidiFileMessages.cpp turns
// a chunk's messages into events, settings and banks, MidiFileTracks.cpp ends each track and
// places the streams the chunks filled. Only the reader's sources include this header.
// Thread: user-interface thread, on a sequence that is not playing.
#include <array>
#include <climits>
#include <cstddef>
#include <string>
#include <vector>

#include "fileio/ByteOrder.h"
#include "fileio/MidiFileOptions.h"
#include "fileio/WorkFileStatus.h"
#include "model/Event.h"
#include "model/MarkerList.h"
#include "model/RpnTranslator.h"
#include "platform/base/Types.h"

class CFile;
class CSeq;
class CStream;
class CTrack;

// The bytes of a MIDI file by their offsets from where the reader starts. Bytes in memory are
// all there at once. A file is read as the reader asks: only the range it asked for last is
// held (a chunk the reader walks, or a little more than a field), so memory follows what the
// header and the chunks claim, never the file's size, and a file padded far beyond its chunks
// costs no more than the chunks.
// Ownership: the file and memory given stay the caller's; the window is the object's own.
class CSmfBytes
{
public:
    CSmfBytes(const BYTE* pData, size_t nSize) : m_pWindow(pData), m_nEnd(nSize), m_nSize(nSize) {}
    // The file's bytes from nStart on, nSize of them.
    CSmfBytes(CFile& file, ULONGLONG nStart, size_t nSize);
    ~CSmfBytes();
    CSmfBytes(const CSmfBytes&) = delete;
    CSmfBytes& operator=(const CSmfBytes&) = delete;

    size_t GetSize() const { return m_nSize; }
    // Makes [nAt, nAt + nCount) readable through At until the next call; the bytes held before
    // may go. False when they lie beyond the size or the file cannot give them (GetFailure).
    bool Hold(size_t nAt, size_t nCount)
    {
        return (nAt >= m_nBase && nAt <= m_nEnd && m_nEnd - nAt >= nCount) || Load(nAt, nCount);
    }
    const BYTE* At(size_t nAt) const { return m_pWindow + (nAt - m_nBase); }
    // Why the last Hold failed: kWfReadError, or kWfOutOfMemory when no memory held the range.
    int GetFailure() const { return m_nFailure; }

private:
    bool Load(size_t nAt, size_t nCount);

    CFile* m_pFile = nullptr;
    ULONGLONG m_nFileStart = 0;
    const BYTE* m_pWindow;            // the bytes from m_nBase to m_nEnd
    size_t m_nBase = 0;
    size_t m_nEnd;
    size_t m_nSize;
    BYTE* m_pBlock = nullptr;         // a file's window: a large block of m_nBlockBytes
    size_t m_nBlockBytes = 0;
    int m_nFailure = kWfReadError;
};

constexpr int kChannelsNone = 16;
constexpr int kChannelsSeveral = 17;

// What ReadChunkHeader found.
constexpr int kChunkOther = 0;
constexpr int kChunkHeader = 1;   // "MThd"
constexpr int kChunkTrack = 2;    // "MTrk"


// Notes waiting for their note-off, first in first out per channel and key. Each entry is the
// index of the note in the stream that the channel's messages go to, counting the events still
// in the reader's batch (CountOf, EventAt); nothing removes or reorders events of a stream
// while a note waits, so the indexes stay valid.
class CPendingNotes
{
public:
    void Add(int nChannel, int nKey, int nIndex)
    {
        CSlot& slot = m_slots[Slot(nChannel, nKey)];
        if (slot.nOldest < 0)
            slot.nOldest = nIndex;
        else
            slot.later.push_back(nIndex);
        ++m_nCount;
        ++m_channelCounts[static_cast<size_t>(nChannel)];
    }
    bool Has(int nChannel, int nKey) const { return m_slots[Slot(nChannel, nKey)].nOldest >= 0; }
    // The oldest waiting note; the caller knows there is one.
    int Take(int nChannel, int nKey)
    {
        CSlot& slot = m_slots[Slot(nChannel, nKey)];
        const int nIndex = slot.nOldest;
        if (slot.nHead < slot.later.size()) {
            slot.nOldest = slot.later[slot.nHead++];
        } else {
            slot.nOldest = -1;
            slot.later.clear();
            slot.nHead = 0;
        }
        --m_nCount;
        --m_channelCounts[static_cast<size_t>(nChannel)];
        return nIndex;
    }
    int GetCount() const { return m_nCount; }
    int GetCount(int nChannel) const { return m_channelCounts[static_cast<size_t>(nChannel)]; }
    // Forgets the channel's waiting notes; the lowest stream index among them, or -1 when none
    // waits.
    int DropChannel(int nChannel)
    {
        int nFirst = -1;
        for (int nKey = 0; nKey < 128 && GetCount(nChannel) > 0; ++nKey) {
            CSlot& slot = m_slots[Slot(nChannel, nKey)];
            if (slot.nOldest >= 0) {
                nFirst = nFirst < 0 ? slot.nOldest : std::min(nFirst, slot.nOldest);
                const int nDropped = 1 + static_cast<int>(slot.later.size() - slot.nHead);
                m_nCount -= nDropped;
                m_channelCounts[static_cast<size_t>(nChannel)] -= nDropped;
            }
            slot.nOldest = -1;
            slot.later.clear();
            slot.nHead = 0;
        }
        return nFirst;
    }

private:
    // A key seldom has more than one note waiting: the oldest is kept apart, the others
    // queue in later from nHead on.
    struct CSlot
    {
        int nOldest = -1;
        std::vector<int> later;
        size_t nHead = 0;
    };
    static int Slot(int nChannel, int nKey) { return nChannel * 128 + nKey; }

    CSlot m_slots[16 * 128];
    int m_nCount = 0;
    // Per channel too: a track's end asks every channel, and most have nothing waiting.
    std::array<int, 16> m_channelCounts{};
};

// The reading state of one track chunk.
struct CChunkState
{
    int nIndex = -1;                  // -1: the first (conductor) chunk
    ULONGLONG nRunTime = 0;           // file ticks
    int nRunningStatus = 0;
    int nPrefix = 0xFF;               // port of sysx banks; 0xFF none
    int nChannels = kChannelsNone;
    int nEarliestTick = INT_MAX;
    bool bSetup = true;
    bool bGeneralMidi = false;
    bool bSysxPending = false;
    bool bSysxSeveral = false;
    bool bSysxOpen = false;           // the pending message waits for its F7 continuation packets
    ULONGLONG nSysxStart = 0;
    std::vector<BYTE> sysx;
    CRpnTranslator rpn;
    CStream* pLyricStream = nullptr;
    int nLyricIndex = -1;
    std::vector<CTrack*> targets;     // tracks that received events of this chunk
    CTrack* pLastTarget = nullptr;    // the target of the previous message, for a quick repeat
    int nLastTargetNumber = -1;       // its number
    std::array<CTrack*, 16> channelTargets{}; // format 0: each channel's target once found, as
                                              //   the channels of one chunk interleave
    CTrack* pStreamTrack = nullptr;   // the track whose first stream the channel messages took
    CStream* pStream = nullptr;       //   last; streams are deleted only when the chunk ends
    ULONGLONG nConvertedRunTime = 0;  // the last running time converted to ticks, and its ticks
    int nConvertedTick = 0;
};

class CSmfReader
{
public:
    CSmfReader(CSeq* pSeq, CSmfBytes& bytes)
        : m_pSeq(pSeq), m_opt(GetSmfOptions()), m_bytes(bytes), m_nSize(bytes.GetSize())
    {
        for (int nChannel = 0; nChannel < 16; ++nChannel) {
            CEvent& note = m_newNotes[static_cast<size_t>(nChannel)];
            note.SetKind(CEvent::Note, 0);
            note.SetDuration(0);
            note.SetChannel(nChannel);
        }
    }

    int GetStatus() const { return Ok() && m_bTracksDropped ? kWfTracksDropped : m_nStatus; }
    size_t GetPosition() const { return m_nPos; }

    void ReadSmf();
    void ReadRmid();

private:
    bool Ok() const { return m_nStatus == kWfOk; }
    void Fail(int nStatus)
    {
        if (Ok())
            m_nStatus = nStatus;
    }
    // Whether the nBytes at the position are there (and held in memory, for At); false, the
    // read failed, when the data ends first or the file cannot give them.
    bool Need(size_t nBytes) { return Hold(m_nPos, nBytes); }
    bool Hold(size_t nAt, size_t nBytes)
    {
        if (nAt > m_nSize || m_nSize - nAt < nBytes) {
            Fail(kWfReadError);
            return false;
        }
        if (m_bytes.Hold(nAt, nBytes))
            return true;
        Fail(m_bytes.GetFailure());
        return false;
    }
    // The byte at an offset that a Need or Hold since the last one covered.
    const BYTE* At(size_t nAt) const { return m_bytes.At(nAt); }
    int Byte() { return Need(1) ? *At(m_nPos++) : 0; }
    DWORD BE32(size_t nAt) const { return static_cast<DWORD>(LoadBigEndian(At(nAt), 4)); }
    // Inline: every message starts with one.
    DWORD ReadVarLen()
    {
        DWORD dwValue = 0;
        for (int i = 0; i < 4; ++i) {
            if (!Need(1))
                return 0;
            const int b = *At(m_nPos++);
            dwValue = (dwValue << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return dwValue;
        }
        Fail(kWfReadError);
        return 0;
    }
    int ReadDataByte() { return Byte() & 0x7F; }
    // kChunkHeader, kChunkTrack or kChunkOther; the length in *pLength.
    int ReadChunkHeader(DWORD* pLength);
    bool ReadHeader(size_t nStart);
    int FileTicksToTicks(ULONGLONG nFileTicks) const;
    // The chunk's running time in ticks; messages at one time share one conversion.
    int RunTimeTicks(CChunkState& c) const
    {
        if (c.nRunTime != c.nConvertedRunTime) {
            c.nConvertedRunTime = c.nRunTime;
            c.nConvertedTick = FileTicksToTicks(c.nRunTime);
        }
        return c.nConvertedTick;
    }

    CTrack* FindOrCreateTrack(int nNumber, bool bCreate);
    CStream* GetFirstStream(CTrack* pTrack, bool bCreate);
    // The track a message of the chunk goes to; the previous message's target is checked
    // here, inline, as nearly every message has the same one.
    CTrack* TargetTrack(CChunkState& c, int nChannel)
    {
        const int nNumber = m_nFormat == 0 ? nChannel : std::max(c.nIndex, 0);
        if (c.pLastTarget && c.nLastTargetNumber == nNumber)
            return c.pLastTarget;
        return FindTargetTrack(c, nChannel);
    }
    CTrack* FindTargetTrack(CChunkState& c, int nChannel);
    CStream* TargetStream(CChunkState& c, int nChannel);
    // Events are gathered in a batch for one stream and go in through the stream's bulk path
    // when the batch is full, when another stream is appended to, and before anything but
    // Append, CountOf and EventAt looks at the stream (Flush). The first append of a chunk to a
    // stream reserves room for the events the chunk will store, so that a long track is stored
    // without moving. AppendNew gives an empty event at the end of the batch for the caller to
    // fill at once (it stays valid until the next append or flush); null, with out of memory
    // reported, when memory fails. Append appends a copy; false when memory fails.
    CEvent* AppendNew(CStream* pStream);
    bool Append(CStream* pStream, const CEvent& event);
    bool Flush();
    // Empties the batch, its events dropped.
    void DropBatch();
    // The stream's events with the batch counted in, and the event at an index of that count
    // (*pStored: whether it is already in the stream rather than the batch).
    int CountOf(CStream* pStream) const;
    CEvent* EventAt(CStream* pStream, int nIndex, bool* pStored = nullptr);
    void DeleteStream(CStream* pStream);

    bool ReadTrack(CChunkState& c, size_t nStart, DWORD dwLength);
    // A quick pass over a chunk counting the messages that become events (note-offs do not),
    // so that a track's storage is reserved once, and finding the channels its messages use
    // (*pChannels: kChannelsNone, the one channel, or kChannelsSeveral).
    int CountChunkEvents(size_t nStart, DWORD dwLength, int* pChannels) const;
    void ReadSysxEscape(CChunkState& c);
    bool IsAtTrackEnd() const;
    void ReadMeta(CChunkState& c);
    void ReadLyric(CChunkState& c, std::string text, int nTick);
    void ReadChannelMessage(CChunkState& c, int nStatus, int nData1);
    void ReadController(CChunkState& c, CTrack* pTrack, CStream* pStream, int nChannel, int nNumber,
                        int nValue, int nTick);
    void ReadPatch(CChunkState& c, CTrack* pTrack, CStream* pStream, int nChannel, int nPatch, int nTick);
    void StoreSysx(CChunkState& c);
    void ClosePendingNotes(CStream* pStream, int nChannel, int nTick);
    void CutAtWaitingNotes(CChunkState& c);
    void EndTrack(CChunkState& c);
    void ApplyMuteRule(CTrack* pTrack, CStream* pStream);
    void FoldLeadingPatch(CTrack* pTrack, CStream* pStream);
    void MoveLeadingTexts(CChunkState& c);
    void AppendNotes(const std::string& text, bool bOnlyWithoutBreak);
    void AddMarkers();
    // Places a stream at its first event, its events' times made relative to that start, and
    // gives it the length of its events (bMade: a stream this reader made).
    void PlaceStream(CStream* pStream, bool bMade);
    // The track of a format-1 or format-2 chunk is written by that chunk alone: its stream, when
    // this reader made it, is placed as the chunk ends, while its events are still in the
    // cache, rather than in TidyStreams' pass over the whole song.
    void PlaceFinishedTrack(int nTrack);
    void TidyStreams();

    CSeq* m_pSeq;
    const CSmfOptions& m_opt;
    CSmfBytes& m_bytes;
    size_t m_nSize;                   // where the data ends: the file's, or an RMID data chunk's end
    size_t m_nPos = 0;
    int m_nStatus = kWfOk;
    bool m_bTracksDropped = false;   // chunks beyond the tracks a song holds were left unread
    int m_nFormat = 0;
    int m_nDivision = 960;
    int m_nTicksPerFileTick = 1;                // 960 / division when it divides evenly, else 0
    bool m_bTitleTaken = false;
    int m_nNextBank = 0;
    CPendingNotes m_pending;
    // The markers and cue points of the conductor chunk, in file order, added once it is read.
    struct CReadMarker
    {
        CMarkerList::Marker marker;
        bool bCuePoint = false;
        int nTick = 0;
    };
    std::vector<CReadMarker> m_markers;
    CStream* m_pReserved = nullptr;   // the stream last reserved for in the current chunk
    CStream* m_pBatchStream = nullptr;   // the stream the batch goes to
    // The batch's records; those past m_nBatched are empty (kind none, owning nothing), as
    // appending to the stream leaves them, so that each event is built in place.
    static constexpr int kBatch = 128;
    std::array<CEvent, kBatch> m_batch;
    int m_nBatched = 0;
    // A note of each channel as a note-on starts it, before its key, velocity and time: the
    // kind's defaults with no length yet, made once, as every note of a file is a copy of one.
    std::array<CEvent, 16> m_newNotes;
    int m_nExpected = 0;              // events the current chunk will store, at most
    // Whether the setup messages of the current chunk become track settings: not when a
    // format-1 chunk plays on several channels, whose settings one track cannot hold.
    bool m_bSetupToSettings = true;
    // The streams this reader made: each has offset 0 in ticks, length 0, no audio events and a
    // clip of its own, until PlaceFinishedTrack or TidyStreams places it.
    std::vector<const CStream*> m_madeStreams;
    // The streams placed as their chunk ended, each with the count of the reader's changes to
    // the song's time map at that moment: a clip's range is kept in samples, so a later tempo
    // change calls for its range again.
    struct CPlacedStream
    {
        const CStream* pStream;
        int nTimeMapEdits;
    };
    std::vector<CPlacedStream> m_placedStreams;
    int m_nTimeMapEdits = 0;          // tempo and SMPTE offset changes read so far
};
