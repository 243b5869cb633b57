#include "fileio/MidiFileReader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "fileio/ByteOrder.h"
#include "fileio/MidiFileOptions.h"
#include "fileio/MidiFileWriter.h"
#include "fileio/MidiText.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "model/Event.h"
#include "model/LoadingSeq.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/PatchMessages.h"
#include "model/RawEventInsert.h"
#include "model/RpnTranslator.h"
#include "model/Seq.h"
#include "model/SeqConvert.h"
#include "model/Stream.h"
#include "model/SysxBank.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/LargeBlocks.h"
#include "platform/base/MidiBytes.h"

namespace {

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
    CSmfReader(CSeq* pSeq, const BYTE* pData, size_t nSize)
        : m_pSeq(pSeq), m_opt(GetSmfOptions()), m_p(pData), m_nSize(nSize)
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
    bool Need(size_t nBytes)
    {
        if (m_nSize - m_nPos >= nBytes)
            return true;
        Fail(kWfReadError);
        return false;
    }
    int Byte() { return Need(1) ? m_p[m_nPos++] : 0; }
    DWORD BE32(size_t nAt) const { return static_cast<DWORD>(LoadBigEndian(m_p + nAt, 4)); }
    // Inline: every message starts with one.
    DWORD ReadVarLen()
    {
        DWORD dwValue = 0;
        for (int i = 0; i < 4; ++i) {
            if (!Need(1))
                return 0;
            const int b = m_p[m_nPos++];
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
    const BYTE* m_p;
    size_t m_nSize;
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

int CSmfReader::ReadChunkHeader(DWORD* pLength)
{
    if (!Need(8))
        return kChunkOther;
    const BYTE* pId = m_p + m_nPos;
    *pLength = BE32(m_nPos + 4);
    m_nPos += 8;
    if (std::memcmp(pId, "MThd", 4) == 0)
        return kChunkHeader;
    if (std::memcmp(pId, "MTrk", 4) == 0)
        return kChunkTrack;
    return kChunkOther;
}

bool CSmfReader::ReadHeader(size_t nStart)
{
    m_nPos = nStart;
    if (nStart > m_nSize || m_nSize - nStart < 8 || std::memcmp(m_p + nStart, "MThd", 4) != 0 ||
        BE32(nStart + 4) < 6)
        return false;
    m_nPos += 8;
    return true;
}

int CSmfReader::FileTicksToTicks(ULONGLONG nFileTicks) const
{
    // 64-bit arithmetic: a long song at a fine division must not wrap.
    // To the nearest tick, as the writer converts back, so that a time survives both ways.
    const ULONGLONG nTicks = m_nTicksPerFileTick != 0 ? nFileTicks * m_nTicksPerFileTick
                                                      : (nFileTicks * 960 + m_nDivision / 2) / m_nDivision;
    return nTicks > INT_MAX ? INT_MAX : static_cast<int>(nTicks);
}

void CSmfReader::ReadSmf()
{
    m_bTitleTaken = false;
    const size_t nStart = m_nPos;
    // Some files carry a 128-byte file-system header in front.
    if (!ReadHeader(nStart) && !ReadHeader(nStart + 128)) {
        Fail(kWfNotLoadable);
        return;
    }
    const DWORD dwHeaderLength = BE32(m_nPos - 4);
    if (!Need(6))
        return;
    m_nFormat = m_p[m_nPos] << 8 | m_p[m_nPos + 1];
    const int nTrackCount = m_p[m_nPos + 2] << 8 | m_p[m_nPos + 3];
    const int nDivision = m_p[m_nPos + 4] << 8 | m_p[m_nPos + 5];
    m_nPos += 6;
    if (dwHeaderLength > 6) {
        if (!Need(dwHeaderLength - 6))
            return;
        m_nPos += dwHeaderLength - 6;
    }
    if (m_nFormat == 0)
        m_pSeq->SetFileKind(kFileKindSmf0);
    else if (m_nFormat == 1 || m_nFormat == 2)
        m_pSeq->SetFileKind(kFileKindSmf1);
    else {
        Fail(kWfMidiFormat);
        return;
    }
    if (nDivision == 0) {
        Fail(kWfReadError);
        return;
    }
    if (nDivision & 0x8000) {
        Fail(kWfMidiSmpteTime);
        return;
    }
    m_nDivision = nDivision;
    // The usual divisions (96, 120, 240, 480...) convert by one multiplication.
    m_nTicksPerFileTick = 960 % nDivision == 0 ? 960 / nDivision : 0;
    m_pSeq->SetTimebase(SnapTicksPerQuarter(nDivision));

    int nIndex = -1;
    int nExpected = nTrackCount;
    // Format 2 holds patterns meant to play one after another: each becomes a track that
    // starts where the previous pattern ended.
    ULONGLONG nPatternStart = 0;
    while (Ok() && nIndex < nExpected - 1) {
        DWORD dwLength = 0;
        const int nKind = ReadChunkHeader(&dwLength);
        if (!Ok())
            break;
        if (dwLength > m_nSize - m_nPos) {
            Fail(kWfReadError);
            break;
        }
        if (nKind != kChunkTrack) {
            m_nPos += dwLength;
            continue;
        }
        // The tracks below the bus pseudo-track are all a song holds: the rest are left unread.
        if (nIndex >= CTrack::kBusTrackNumber) {
            m_bTracksDropped = true;
            break;
        }
        CChunkState c;
        c.nIndex = nIndex;
        c.bGeneralMidi = m_opt.bForceGmSystem;
        if (m_nFormat == 2)
            c.nRunTime = nPatternStart;
        if (!ReadTrack(c, m_nPos, dwLength)) {
            Fail(kWfReadError);
            break;
        }
        nPatternStart = c.nRunTime;
        if (m_nFormat != 0 && nIndex >= 0)
            PlaceFinishedTrack(nIndex);
        if (nIndex == -1) {
            CTrack* pFirst = m_pSeq->GetTrack(0);
            if (pFirst && pFirst->GetEventCount() > 0) {
                ++nExpected;
                nIndex = 1;
            } else {
                nIndex = 0;
            }
        } else {
            ++nIndex;
        }
    }
    AddMarkers();
    TidyStreams();
}

void CSmfReader::AddMarkers()
{
    // A cue point is fixed in real time. It is placed once the whole tempo map is known (tempo
    // changes of later chunks count too), in samples, fine enough for its tick to come back
    // exactly: in SMPTE frames it would move to the frame before it.
    CMarkerList* pMarkers = m_pSeq->GetMarkerList();
    for (CReadMarker& read : m_markers) {
        read.marker.nTimeKind = read.bCuePoint ? CMarkerList::kTimeSamples : CMarkerList::kTimeMusical;
        pMarkers->SetMarkerTime(read.marker, CXTime::TicksToUTicks(read.nTick));
        if (!pMarkers->AddMarker(read.marker)) {
            Fail(kWfOutOfMemory);
            return;
        }
    }
}

void CSmfReader::ReadRmid()
{
    if (!Need(12))
        return;
    if (std::memcmp(m_p + m_nPos, "RIFF", 4) != 0 || std::memcmp(m_p + m_nPos + 8, "RMID", 4) != 0) {
        Fail(kWfNotLoadable);
        return;
    }
    const DWORD dwRiff = static_cast<DWORD>(LoadLittleEndian(m_p + m_nPos + 4, 4));
    const size_t nEnd = std::min<ULONGLONG>(m_nSize, m_nPos + 8ull + dwRiff);
    m_nPos += 12;
    while (Ok() && m_nPos + 8 <= nEnd) {
        const BYTE* pId = m_p + m_nPos;
        const DWORD dwSize = static_cast<DWORD>(LoadLittleEndian(pId + 4, 4));
        m_nPos += 8;
        if (dwSize > m_nSize - m_nPos) {
            Fail(kWfReadError);
            return;
        }
        const size_t nNext = m_nPos + dwSize + (dwSize & 1);
        if (std::memcmp(pId, "data", 4) == 0) {
            const size_t nSize = m_nSize;
            m_nSize = m_nPos + dwSize;   // the MIDI data ends with its chunk
            ReadSmf();
            m_nSize = nSize;
            if (!Ok())
                return;
            // A format-2 file is read like format 1; its kind stays that of format 1.
            m_pSeq->SetFileKind(m_pSeq->GetFileKind() == kFileKindSmf0 ? kFileKindRmid0 : kFileKindRmid1);
        }
        m_nPos = std::min(nNext, m_nSize);
    }
}

CTrack* CSmfReader::FindOrCreateTrack(int nNumber, bool bCreate)
{
    CTrack* pTrack = nullptr;
    if (::FindOrCreateTrack(m_pSeq, nNumber, &pTrack, bCreate))
        return pTrack;
    if (bCreate)
        Fail(kWfOutOfMemory);
    return nullptr;
}

CStream* CSmfReader::GetFirstStream(CTrack* pTrack, bool bCreate)
{
    if (!pTrack)
        return nullptr;
    if (pTrack->GetStreamArray().GetCount() > 0)
        return pTrack->GetStreamArray().GetAt(0);
    if (!bCreate)
        return nullptr;
    CStream* pStream = CStream::Create(pTrack, 0, TRUE);
    if (!pStream)
        Fail(kWfOutOfMemory);
    else
        m_madeStreams.push_back(pStream);
    return pStream;
}

CTrack* CSmfReader::FindTargetTrack(CChunkState& c, int nChannel)
{
    int nNumber = std::max(c.nIndex, 0);
    if (m_nFormat == 0) {
        if (nChannel < 0 || nChannel > 15)
            return nullptr;
        nNumber = nChannel;
    }
    CTrack* pTrack = m_nFormat == 0 ? c.channelTargets[nNumber] : nullptr;
    if (!pTrack) {
        pTrack = FindOrCreateTrack(nNumber, true);
        if (pTrack && std::find(c.targets.begin(), c.targets.end(), pTrack) == c.targets.end())
            c.targets.push_back(pTrack);
        if (m_nFormat == 0)
            c.channelTargets[nNumber] = pTrack;
    }
    c.pLastTarget = pTrack;
    c.nLastTargetNumber = nNumber;
    return pTrack;
}

CStream* CSmfReader::TargetStream(CChunkState& c, int nChannel)
{
    return GetFirstStream(TargetTrack(c, nChannel), true);
}

void CSmfReader::DeleteStream(CStream* pStream)
{
    if (pStream == m_pReserved)
        m_pReserved = nullptr;
    if (pStream == m_pBatchStream) {
        DropBatch();
        m_pBatchStream = nullptr;
    }
    // Streams are deleted as their chunk ends: they are among the latest made.
    const auto made = std::find(m_madeStreams.rbegin(), m_madeStreams.rend(), pStream);
    if (made != m_madeStreams.rend())
        m_madeStreams.erase(std::next(made).base());
    CStream::Delete(pStream);
}

bool CSmfReader::Flush()
{
    if (m_nBatched == 0)
        return true;
    // The appended records are left empty, ready for the next batch.
    if (m_pBatchStream->AppendEvents(m_batch.data(), m_nBatched)) {
        m_nBatched = 0;
        return true;
    }
    DropBatch();
    Fail(kWfOutOfMemory);
    return false;
}

void CSmfReader::DropBatch()
{
    for (int i = 0; i < m_nBatched; ++i)
        m_batch[static_cast<size_t>(i)] = CEvent();
    m_nBatched = 0;
}

CEvent* CSmfReader::AppendNew(CStream* pStream)
{
    if (!pStream) {
        Fail(kWfOutOfMemory);
        return nullptr;
    }
    if (pStream != m_pBatchStream || m_nBatched == kBatch) {
        if (!Flush())
            return nullptr;
        m_pBatchStream = pStream;
    }
    if (pStream != m_pReserved) {
        // Without the room the appends still grow the storage as they go.
        pStream->ReserveEvents(m_nExpected);
        m_pReserved = pStream;
    }
    return &m_batch[static_cast<size_t>(m_nBatched++)];
}

bool CSmfReader::Append(CStream* pStream, const CEvent& event)
{
    CEvent* pEvent = AppendNew(pStream);
    if (pEvent)
        pEvent->Assign(event);
    return pEvent != nullptr;
}

int CSmfReader::CountOf(CStream* pStream) const
{
    const int nCount = pStream->GetEventCount();
    return pStream == m_pBatchStream ? nCount + m_nBatched : nCount;
}

CEvent* CSmfReader::EventAt(CStream* pStream, int nIndex, bool* pStored)
{
    const int nCount = pStream->GetEventCount();
    const bool bBatched = pStream == m_pBatchStream && nIndex >= nCount;
    if (pStored)
        *pStored = !bBatched;
    return bBatched ? &m_batch[static_cast<size_t>(nIndex - nCount)] : pStream->GetChild(nIndex);
}

bool CSmfReader::IsAtTrackEnd() const
{
    const size_t nLeft = m_nSize - m_nPos;
    if (nLeft == 0)
        return true;
    // A declared length that is too short does not cut a track: only the next chunk right here
    // confirms it, complete or not (the bytes of a chunk cut short are no events of this one).
    return nLeft >= 4 && std::memcmp(m_p + m_nPos, "MTrk", 4) == 0;
}

int CSmfReader::CountChunkEvents(size_t nStart, DWORD dwLength, int* pChannels) const
{
    const size_t nEnd = nStart + dwLength;
    size_t p = nStart;
    int nCount = 0;
    int nStatus = 0;
    *pChannels = kChannelsNone;
    const auto varlen = [&]() -> size_t {
        size_t v = 0;
        for (int i = 0; i < 4 && p < nEnd; ++i) {
            const int b = m_p[p++];
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                break;
        }
        return v;
    };
    while (p < nEnd) {
        varlen();
        if (p >= nEnd)
            break;
        const int b = m_p[p];
        if (b == 0xF0 || b == 0xF7 || b == 0xFF) {
            p += b == 0xFF ? 2 : 1;
            const size_t n = varlen();
            if (n > nEnd - std::min(p, nEnd))
                break;
            p += n;
            ++nCount;
            continue;
        }
        if (b & 0x80) {
            nStatus = b;
            ++p;
            if (b < kMidiSystem && *pChannels != MidiChannelOf(b))
                *pChannels = *pChannels == kChannelsNone ? MidiChannelOf(b) : kChannelsSeveral;
        }
        const int nKind = MidiKindOf(nStatus);
        const bool bTwo = nKind != kMidiProgram && nKind != kMidiChannelAftertouch;
        if (p + (bTwo ? 2 : 1) > nEnd)
            break;
        if (nKind != kMidiNoteOff && !(nKind == kMidiNoteOn && m_p[p + 1] == 0))
            ++nCount;
        p += bTwo ? 2 : 1;
    }
    return nCount;
}

bool CSmfReader::ReadTrack(CChunkState& c, size_t nStart, DWORD dwLength)
{
    // A format-0 chunk spreads over up to 16 tracks, one per channel: those grow as they fill.
    int nChannels = kChannelsNone;
    m_nExpected = m_nFormat == 0 ? 0 : CountChunkEvents(nStart, dwLength, &nChannels);
    m_bSetupToSettings = nChannels != kChannelsSeveral;
    m_pReserved = nullptr;
    bool bEnd = false;
    while (Ok() && !bEnd) {
        if (m_nPos - nStart == dwLength && IsAtTrackEnd())
            break;
        c.nRunTime += ReadVarLen();
        if (!m_opt.bGeneralMidiSmfs && c.nRunTime != 0)
            c.bSetup = false;
        const int nByte = Byte();
        if (!Ok())
            break;
        if (nByte == 0xF0) {
            const DWORD dwLen = ReadVarLen();
            if (!Ok() || !Need(dwLen))
                break;
            const bool bJoin = c.bSysxPending &&
                               (c.nRunTime == c.nSysxStart ||
                                (m_opt.bBankSysxInSameBeat && c.nRunTime - c.nSysxStart < 960));
            if (bJoin) {
                c.bSysxSeveral = true;
            } else {
                StoreSysx(c);
                c.sysx.clear();
                c.bSysxPending = true;
                c.bSysxSeveral = false;
                c.nSysxStart = c.nRunTime;
            }
            c.sysx.push_back(0xF0);
            c.sysx.insert(c.sysx.end(), m_p + m_nPos, m_p + m_nPos + dwLen);
            m_nPos += dwLen;
            c.bSysxOpen = c.sysx.back() != 0xF7;
            continue;
        }
        if (nByte == 0xF7 && c.bSysxPending && c.bSysxOpen) {
            // A continuation packet of a message sent in parts: it joins the message.
            const DWORD dwLen = ReadVarLen();
            if (!Ok() || !Need(dwLen))
                break;
            c.sysx.insert(c.sysx.end(), m_p + m_nPos, m_p + m_nPos + dwLen);
            m_nPos += dwLen;
            c.bSysxOpen = dwLen == 0 || c.sysx.back() != 0xF7;
            continue;
        }
        if (c.bSysxPending)
            StoreSysx(c);
        if (nByte == 0xF7) {
            ReadSysxEscape(c);
        } else if (nByte == 0xFF) {
            if (Need(1) && m_p[m_nPos] == 0x2F) {
                ++m_nPos;
                const DWORD dwLen = ReadVarLen();
                if (Ok() && Need(dwLen))
                    m_nPos += dwLen;
                bEnd = true;
                // Bytes after the end of track inside the declared length are not events.
                if (m_nPos - nStart < dwLength)
                    m_nPos = nStart + dwLength;
            } else {
                ReadMeta(c);
            }
        } else if (nByte >= kMidiNoteOff && nByte < kMidiSystem) {
            c.nRunningStatus = nByte;
            const int nChannel = MidiChannelOf(nByte);
            if (c.nChannels == kChannelsNone)
                c.nChannels = nChannel;
            else if (c.nChannels != nChannel)
                c.nChannels = kChannelsSeveral;
            const int nData1 = Byte();
            if (Ok() && !(nData1 & 0x80))
                ReadChannelMessage(c, nByte, nData1);
        } else if (nByte >= kMidiSystem) {
            // Other system messages are ignored byte by byte.
        } else if (c.nRunningStatus == 0) {
            Fail(kWfReadError);
        } else {
            ReadChannelMessage(c, c.nRunningStatus, nByte);
        }
    }
    if (Ok()) {
        StoreSysx(c);
    } else {
        CutAtWaitingNotes(c);
    }
    // A chunk cut short ends as the intact one does, so what a damaged file loads is a part of
    // what the intact file gives.
    EndTrack(c);
    MoveLeadingTexts(c);
    return Ok();
}

void CSmfReader::CutAtWaitingNotes(CChunkState& c)
{
    // A note still waiting for its note-off has no length yet; what the chunk gave from there on
    // is left out with it, so the events kept are the first ones of the intact track.
    if (!Flush())
        return;
    for (int nChannel = 0; nChannel < 16 && m_pending.GetCount() > 0; ++nChannel) {
        const int nFirst = m_pending.DropChannel(nChannel);
        if (nFirst < 0)
            continue;
        const int nTrack = m_nFormat == 0 ? nChannel : std::max(c.nIndex, 0);
        CStream* pStream = GetFirstStream(FindOrCreateTrack(nTrack, false), false);
        if (pStream && nFirst < pStream->GetEventCount())
            pStream->RemoveEvents(nFirst, pStream->GetEventCount() - nFirst);
    }
}

void CSmfReader::ReadSysxEscape(CChunkState& c)
{
    // An escape (F7 outside a message sent in parts) carries bytes to be sent as they are;
    // they are kept as a data event that the writer gives back as the same escape.
    const DWORD dwLen = ReadVarLen();
    if (!Ok() || !Need(dwLen))
        return;
    const BYTE* pBytes = m_p + m_nPos;
    m_nPos += dwLen;
    if (dwLen == 0)
        return;
    const int nTick = RunTimeTicks(c);
    CEvent* pEvent = AppendNew(TargetStream(c, c.nRunningStatus & 0x0F));
    if (!pEvent)
        return;
    pEvent->InitSysxData(CEvent::SysxData, pBytes, static_cast<int>(dwLen));
    pEvent->SetTimeFromTickValue(nTick);
    c.bSetup = false;
    c.nEarliestTick = std::min(c.nEarliestTick, nTick);
}

void CSmfReader::ReadMeta(CChunkState& c)
{
    const int nType = Byte();
    const DWORD dwLen = ReadVarLen();
    if (!Ok() || !Need(dwLen))
        return;
    const BYTE* pBody = m_p + m_nPos;
    m_nPos += dwLen;
    const bool bConductor = c.nIndex == -1;
    const int nTick = FileTicksToTicks(c.nRunTime);
    const std::string raw(reinterpret_cast<const char*>(pBody), dwLen);
    switch (nType) {
    case 0x01:
    case 0x04:
    case 0x06:
    case 0x07:
        if (nType == 0x01 && c.nRunTime == 0) {
            AppendNotes(raw, false);
        } else if (bConductor && (m_nFormat != 0 || nType == 0x06 || nType == 0x07)) {
            // The one chunk of a format-0 file is the conductor and the music at once: its markers
            // are the song's, its other texts go with the music, to the track of their channel.
            CReadMarker& marker = m_markers.emplace_back();
            marker.marker.strName = TextFromFile(raw);
            marker.bCuePoint = nType == 0x07;
            marker.nTick = nTick;
        } else {
            CEvent event;
            event.InitTextEvent(CEvent::Text, TextFromFile(raw).c_str());
            event.SetTimeFromTickValue(nTick);
            Append(TargetStream(c, c.nRunningStatus & 0x0F), event);
        }
        break;
    case 0x02: {
        CString strCopyright = m_pSeq->GetInfoText(CSeq::Copyright);
        if (!strCopyright.IsEmpty())
            strCopyright += ' ';
        strCopyright += TextFromFile(raw).c_str();
        m_pSeq->SetInfoText(CSeq::Copyright, strCopyright);
        m_pSeq->SetCopyrightFlag(TRUE);
        break;
    }
    case 0x03:
        if (bConductor) {
            if (!m_bTitleTaken) {
                m_pSeq->SetInfoText(CSeq::Title, TextFromFile(raw).c_str());
                m_bTitleTaken = true;
            } else if (m_pSeq->GetInfoText(CSeq::Subtitle).IsEmpty()) {
                m_pSeq->SetInfoText(CSeq::Subtitle, TextFromFile(raw).c_str());
            } else {
                AppendNotes(raw, false);
            }
        } else if (CTrack* pTrack = TargetTrack(c, c.nRunningStatus & 0x0F)) {
            pTrack->SetName(TextFromFile(raw).c_str());
            if (CStream* pStream = GetFirstStream(pTrack, true))
                pStream->SetName(TextFromFile(raw).c_str());
        }
        break;
    case 0x05:
        ReadLyric(c, raw, nTick);
        break;
    case 0x20:
    case 0x21:
        if (dwLen >= 1) {
            c.nPrefix = pBody[0];
            if (nType == 0x21 && c.nRunTime == 0 && m_nFormat == 1)
                if (CTrack* pTrack = TargetTrack(c, c.nRunningStatus & 0x0F))
                    pTrack->SetPort(pBody[0]);
        }
        break;
    case 0x51:
        // Tempo changes count in whichever track they are: the song has one tempo map.
        if (dwLen >= 3) {
            const DWORD dwMicro = static_cast<DWORD>(pBody[0]) << 16 | pBody[1] << 8 | pBody[2];
            if (dwMicro == 0)
                break;
            CTempoEntry entry;
            entry.nTempo = std::clamp(TempoFromMicroseconds(dwMicro), 800, 25000);
            entry.nTick = nTick;
            if (!m_pSeq->GetTempoMap()->AddTempo(m_pSeq, entry, nullptr))
                Fail(kWfOutOfMemory);
            ++m_nTimeMapEdits;
        }
        break;
    case 0x54:
        if (bConductor && dwLen >= 4) {
            CTempoMap* pTempo = m_pSeq->GetTempoMap();
            const int nFormat = (pBody[0] >> 5) & 3;
            pTempo->SetSmpteFormat(nFormat);
            static const int kWholeRates[4] = {24, 25, 30, 30};
            const int nFrames = ((pBody[0] & 0x1F) * 3600 + pBody[1] * 60 + pBody[2]) * kWholeRates[nFormat] + pBody[3];
            pTempo->SetSmpteOffset(nFormat == CTempoMap::kSmpte30Drop ? DropFrameNominalToReal(nFrames) : nFrames);
            ++m_nTimeMapEdits;
        }
        break;
    case 0x58:
        if (bConductor && dwLen >= 2) {
            CMeterMap* pMeters = m_pSeq->GetMeterMap();
            // A meter that cannot be counted (numerator 0, power above 11) is ignored.
            if (pBody[0] == 0 || pBody[1] > 11)
                break;
            CMeterEntry entry = pMeters->GetEntry(pMeters->IndexAtTick(nTick));
            entry.nMeasure = pMeters->MeasureAtTick(nTick);
            entry.nNumerator = pBody[0];
            entry.nDenomPower = pBody[1];
            if (!pMeters->AddMeter(entry))
                Fail(kWfOutOfMemory);
        }
        break;
    case 0x59:
        if (bConductor && dwLen >= 1) {
            CMeterMap* pMeters = m_pSeq->GetMeterMap();
            CMeterEntry entry = pMeters->GetEntry(pMeters->IndexAtTick(nTick));
            entry.nMeasure = pMeters->MeasureAtTick(nTick);
            entry.nKey = static_cast<signed char>(pBody[0]);
            if (!pMeters->AddMeter(entry))
                Fail(kWfOutOfMemory);
        }
        break;
    case 0x7F:
        if (dwLen == 3 && pBody[0] == 0 && pBody[1] == 0 && pBody[2] == 0x41)
            m_pSeq->SetMarkForMediaPlayer(TRUE);
        break;
    default:
        break;
    }
}

void CSmfReader::ReadLyric(CChunkState& c, std::string text, int nTick)
{
    CTrack* pTrack = nullptr;
    if (c.nIndex == -1 && m_nFormat == 0)
        pTrack = FindOrCreateTrack(m_opt.nLyricTrack, true);
    else
        pTrack = FindOrCreateTrack(std::max(c.nIndex, 0), true);
    CStream* pStream = GetFirstStream(pTrack, true);
    if (!pStream)
        return;
    if (std::find(c.targets.begin(), c.targets.end(), pTrack) == c.targets.end())
        c.targets.push_back(pTrack);
    if (m_opt.bHalbrekStyleLyrics)
        text = LyricFromFile(text);
    if (text == "\r" || text == "\n") {
        if (c.pLyricStream && c.nLyricIndex >= 0 && c.nLyricIndex < CountOf(c.pLyricStream)) {
            CEvent* pPrevious = EventAt(c.pLyricStream, c.nLyricIndex);
            pPrevious->SetText((std::string(pPrevious->GetText()) + text).c_str());
        }
        return;
    }
    CEvent event;
    event.InitTextEvent(CEvent::Lyric, TextFromFile(text).c_str());
    event.SetTimeFromTickValue(nTick);
    if (Append(pStream, event)) {
        c.pLyricStream = pStream;
        c.nLyricIndex = CountOf(pStream) - 1;
    }
}

void CSmfReader::ReadChannelMessage(CChunkState& c, int nStatus, int nData1)
{
    const int nKind = MidiKindOf(nStatus);
    const int nChannel = MidiChannelOf(nStatus);
    const bool bTwoBytes = nKind != kMidiProgram && nKind != kMidiChannelAftertouch;
    const int nData2 = bTwoBytes ? ReadDataByte() : 0;
    if (!Ok())
        return;
    CTrack* pTrack = TargetTrack(c, nChannel);
    if (pTrack != c.pStreamTrack || !c.pStream) {
        c.pStream = GetFirstStream(pTrack, true);
        c.pStreamTrack = pTrack;
    }
    CStream* pStream = c.pStream;
    if (!pStream)
        return;
    const int nTick = RunTimeTicks(c);
    CEvent* pEvent = nullptr;
    switch (nKind) {
    case kMidiNoteOff:
    case kMidiNoteOn: {
        const bool bOff = nKind == kMidiNoteOff || nData2 == 0;
        if (bOff && m_pending.Has(nChannel, nData1)) {
            bool bStored = false;
            CEvent* pNote = EventAt(pStream, m_pending.Take(nChannel, nData1), &bStored);
            pNote->SetDuration(std::max(0, nTick - pNote->GetTickTime()));
            // A note still in the batch is no event of the stream yet: nothing there changed.
            if (bStored)
                pStream->MarkChanged();
            return;
        }
        // A note-off without a sounding note has nothing to end: a note made of it would
        // sound as a note-on when played or written back.
        if (bOff)
            return;
        pEvent = AppendNew(pStream);
        if (!pEvent)
            return;
        pEvent->Assign(m_newNotes[static_cast<size_t>(nChannel)]);
        pEvent->SetKey(nData1);
        pEvent->SetVelocity(nData2);
        pEvent->SetTimeFromTickValue(nTick);
        m_pending.Add(nChannel, nData1, CountOf(pStream) - 1);
        c.nEarliestTick = std::min(c.nEarliestTick, nTick);
        c.bSetup = false;
        return;
    }
    case kMidiKeyAftertouch:
        if ((pEvent = AppendNew(pStream)))
            pEvent->InitChannelEvent(CEvent::KeyAft, nData1, nData2);
        break;
    case kMidiChannelAftertouch:
        if ((pEvent = AppendNew(pStream)))
            pEvent->InitValueEvent(CEvent::ChanAft, nData1);
        break;
    case kMidiWheel:
        if ((pEvent = AppendNew(pStream)))
            pEvent->InitValueEvent(CEvent::Wheel, nData1 | nData2 << 7);
        break;
    case kMidiController:
        ReadController(c, pTrack, pStream, nChannel, nData1, nData2, nTick);
        return;
    case kMidiProgram:
        ReadPatch(c, pTrack, pStream, nChannel, nData1, nTick);
        return;
    default:
        return;
    }
    if (pEvent) {
        pEvent->SetChannel(nChannel);
        pEvent->SetTimeFromTickValue(nTick);
    }
}

void CSmfReader::ReadController(CChunkState& c, CTrack* pTrack, CStream* pStream, int nChannel,
                                int nNumber, int nValue, int nTick)
{
    // The first volume and pan of a track's setup are its settings, not events.
    CTrackProps& props = pTrack->GetProps();
    const bool bSetup = c.bSetup && m_bSetupToSettings;
    if (bSetup && nNumber == 7 && !props.IsVolumeGiven()) {
        props.SetVolume(nValue / 127.0);
        props.SetVolumeParamState(CTrackProps::kLevelFixed);
        return;
    }
    if (bSetup && nNumber == 10 && !props.IsPanGiven()) {
        pTrack->SetPanMidi(nValue);
        props.SetPanParamState(CTrackProps::kLevelFixed);
        return;
    }
    // Stream starts stay at 0 while the file is read, so stored times are song times and the
    // translator can be shown the stored previous event as it is.
    const int nCount = CountOf(pStream);
    CEvent previous;
    if (nCount > 0)
        previous.Assign(*EventAt(pStream, nCount - 1));
    CEvent event;
    switch (c.rpn.TranslateController(nTick, nChannel, nNumber, nValue, nCount > 0 ? &previous : nullptr, event)) {
    case 1:
        Append(pStream, event);
        break;
    case 2:
        if (nCount > pStream->GetEventCount())
            EventAt(pStream, nCount - 1)->Assign(previous);
        else if (!pStream->ReplaceEvent(nCount - 1, previous))
            Fail(kWfOutOfMemory);
        break;
    default:
        break;
    }
}

void CSmfReader::ReadPatch(CChunkState& c, CTrack* pTrack, CStream* pStream, int nChannel, int nPatch,
                           int nTick)
{
    CEvent patch;
    patch.InitChannelEvent(CEvent::Patch, kPatchNoBank, nPatch);
    patch.SetChannel(nChannel);
    patch.SetTimeFromTickValue(nTick);
    // Removing absorbed messages would move the indexes of waiting notes.
    const BOOL bRemove = m_pending.GetCount() == 0;
    if (!Flush())
        return;
    if (!InsertPatchWithBankSelect(patch, pStream, pStream->GetEventCount(), bRemove)) {
        Fail(kWfOutOfMemory);
        return;
    }
    CTrackProps& props = pTrack->GetProps();
    if (!c.bSetup || !m_bSetupToSettings || props.GetPatch() != -1)
        return;
    const int nLast = pStream->GetEventCount() - 1;
    const CEvent* pNew = pStream->GetChild(nLast);
    const int nBank = pNew->GetBank();
    props.SetInstrument(pNew->GetBankSelMethod());
    props.SetBank(nBank == kPatchNoBank ? -1 : nBank);
    props.SetPatch(pNew->GetPatch());
    if (bRemove)
        pStream->RemoveEvents(nLast, 1);
}

void CSmfReader::StoreSysx(CChunkState& c)
{
    if (!c.bSysxPending)
        return;
    c.bSysxPending = false;
    // A message that no continuation packet ended is ended here: sent without its F7, it would
    // keep a receiver waiting and run into whatever is sent next.
    if (c.bSysxOpen) {
        c.sysx.push_back(0xF7);
        c.bSysxOpen = false;
    }
    const int nTick = FileTicksToTicks(c.nSysxStart);
    const bool bAtZeroInSetup = c.nSysxStart == 0 && c.bSetup;
    const bool bBank = c.sysx.size() >= 255 || c.bSysxSeveral || m_opt.bAlwaysUseSysxBanks ||
                       (bAtZeroInSetup && m_opt.bUseSysxBanksInSetup);
    const int nChannel = c.nRunningStatus & 0x0F;
    // More messages than banks can number stay as plain data events.
    if (bBank && m_nNextBank <= kMaxSysxBank) {
        CSysxBank* pBank = CSysxBank::Create(m_pSeq, m_pSeq->GetSysxBanks(), m_nNextBank);
        if (!pBank || !pBank->AppendData(c.sysx.data(), static_cast<DWORD>(c.sysx.size()))) {
            Fail(kWfOutOfMemory);
            return;
        }
        ++m_nNextBank;
        if (m_opt.bGeneralMidiSmfs && RecognizeResetSysx(*pBank, FALSE) >= 0)
            c.bGeneralMidi = true;
        if (c.nPrefix != 0xFF)
            pBank->SetPort(c.nPrefix);
        if (!c.bSetup || (c.nSysxStart != 0 && !c.bGeneralMidi)) {
            CEvent event;
            event.InitValueEvent(CEvent::SysxBank, pBank->GetNumber());
            event.SetTimeFromTickValue(nTick);
            Append(TargetStream(c, nChannel), event);
            c.bSetup = false;
            c.nEarliestTick = std::min(c.nEarliestTick, nTick);
        } else {
            pBank->SetAutoSend(TRUE);
        }
        return;
    }
    CEvent event;
    event.InitSysxData(CEvent::SysxData, c.sysx.data(), static_cast<int>(c.sysx.size()));
    event.SetTimeFromTickValue(nTick);
    Append(TargetStream(c, nChannel), event);
    c.bSetup = false;
    c.nEarliestTick = std::min(c.nEarliestTick, nTick);
}

void CSmfReader::ClosePendingNotes(CStream* pStream, int nChannel, int nTick)
{
    // A track's end looks at every channel: the keys are read only while a note of the
    // channel still waits, and a stream whose notes all ended has nothing to mark.
    if (m_pending.GetCount(nChannel) == 0)
        return;
    for (int nKey = 0; nKey < 128 && m_pending.GetCount(nChannel) > 0; ++nKey) {
        while (m_pending.Has(nChannel, nKey)) {
            CEvent* pNote = pStream->GetChild(m_pending.Take(nChannel, nKey));
            pNote->SetDuration(std::max(0, nTick - pNote->GetTickTime()));
        }
    }
    pStream->MarkChanged();
}

void CSmfReader::ApplyMuteRule(CTrack* pTrack, CStream* pStream)
{
    if (pStream->GetEventCount() > 0) {
        pTrack->SetMute(FALSE);
        return;
    }
    pTrack->SetMute(TRUE);
    DeleteStream(pStream);
}

void CSmfReader::EndTrack(CChunkState& c)
{
    if (!Flush())
        return;
    const int nTick = FileTicksToTicks(c.nRunTime);
    if (m_nFormat != 0) {
        CTrack* pTrack = FindOrCreateTrack(std::max(c.nIndex, 0), false);
        CStream* pStream = GetFirstStream(pTrack, false);
        if (!pStream)
            return;
        for (int nChannel = 0; nChannel < 16; ++nChannel)
            ClosePendingNotes(pStream, nChannel, nTick);
        ApplyMuteRule(pTrack, pStream);
        if (c.nChannels < kChannelsNone) {
            CTrackProps& props = pTrack->GetProps();
            const int nMethod = props.GetBankSelMethod();
            props.SetChannel(c.nChannels);
            // The channel brings the port's method; a patch read from the file keeps its own.
            if (props.GetPatch() != -1)
                props.SetInstrument(nMethod);
        }
        return;
    }
    for (int nChannel = 0; nChannel < 16; ++nChannel) {
        CTrack* pTrack = FindOrCreateTrack(nChannel, false);
        CStream* pStream = GetFirstStream(pTrack, false);
        if (!pStream)
            continue;
        ClosePendingNotes(pStream, nChannel, nTick);
        const bool bEmpty = pStream->GetEventCount() == 0;
        ApplyMuteRule(pTrack, pStream);
        const int nMethod = pTrack->GetProps().GetBankSelMethod();
        pTrack->GetProps().SetChannel(nChannel);
        if (pTrack->GetProps().GetPatch() != -1)
            pTrack->GetProps().SetInstrument(nMethod);
        if (bEmpty)
            continue;
        FoldLeadingPatch(pTrack, pStream);
        if (pStream->GetEventCount() == 0)
            DeleteStream(pStream);
    }
}

void CSmfReader::FoldLeadingPatch(CTrack* pTrack, CStream* pStream)
{
    int nBankPatch = -1, nPatch = -1, nMsb = -1, nLsb = -1;
    const int nCount = pStream->GetEventCount();
    for (int i = 0; i < nCount; ++i) {
        const CEvent* pEvent = pStream->GetChild(i);
        if (pEvent->GetKind() == CEvent::Patch && pEvent->GetPatch() != kPatchNoProgram) {
            int& slot = pEvent->GetPatch() >= 100 ? nBankPatch : nPatch;
            if (slot >= 0)
                break;
            slot = i;
        } else if (pEvent->GetKind() == CEvent::Control && pEvent->GetControlNum() == 0 && nMsb < 0) {
            nMsb = i;
        } else if (pEvent->GetKind() == CEvent::Control && pEvent->GetControlNum() == 32 && nLsb < 0) {
            nLsb = i;
        } else {
            break;
        }
    }
    CTrackProps& props = pTrack->GetProps();
    std::vector<int> removed;
    if (nPatch >= 0) {
        const CEvent* pPatch = pStream->GetChild(nPatch);
        props.SetPatch(pPatch->GetPatch());
        // A bank the patch event already took from its messages stays with it.
        if (pPatch->GetBank() != kPatchNoBank && nBankPatch < 0 && nMsb < 0) {
            props.SetInstrument(pPatch->GetBankSelMethod());
            props.SetBank(pPatch->GetBank());
        }
        removed.push_back(nPatch);
        if (nBankPatch >= 0) {
            props.SetInstrument(3);
            props.SetBank(pStream->GetChild(nBankPatch)->GetPatch() - 100);
            removed.push_back(nBankPatch);
        }
    } else if (nBankPatch >= 0) {
        props.SetPatch(pStream->GetChild(nBankPatch)->GetPatch());
        removed.push_back(nBankPatch);
    }
    if (nMsb >= 0 && nLsb >= 0) {
        props.SetInstrument(0);
        props.SetBank(pStream->GetChild(nMsb)->GetControlValue() * 128 + pStream->GetChild(nLsb)->GetControlValue());
        removed.push_back(nMsb);
        removed.push_back(nLsb);
    } else if (nMsb >= 0) {
        props.SetInstrument(1);
        props.SetBank(pStream->GetChild(nMsb)->GetControlValue());
        removed.push_back(nMsb);
    }
    std::sort(removed.rbegin(), removed.rend());
    for (int nIndex : removed)
        pStream->RemoveEvents(nIndex, 1);
}

void CSmfReader::AppendNotes(const std::string& text, bool bOnlyWithoutBreak)
{
    CString strNotes = m_pSeq->GetInfoText(CSeq::Notes);
    if (!strNotes.IsEmpty()) {
        const char chLast = strNotes[strNotes.GetLength() - 1];
        if (!bOnlyWithoutBreak || (chLast != '\r' && chLast != '\n'))
            strNotes += "\r\n";
    }
    strNotes += OemToUtf8(NormalizeLineBreaks(text)).c_str();
    m_pSeq->SetInfoText(CSeq::Notes, strNotes);
}

void CSmfReader::MoveLeadingTexts(CChunkState& c)
{
    std::vector<CTrack*> tracks = c.targets;
    std::sort(tracks.begin(), tracks.end(),
              [](CTrack* a, CTrack* b) { return a->GetNumber() < b->GetNumber(); });
    for (CTrack* pTrack : tracks) {
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s) {
            CStream* pStream = streams.GetAt(s);
            for (int i = 0; i < pStream->GetEventCount();) {
                const CEvent* pEvent = pStream->GetChild(i);
                const int nTick = pEvent->GetTickTime();
                if (nTick != 0 || nTick >= c.nEarliestTick)
                    break;
                const bool bText = pEvent->GetKind() == CEvent::Text ||
                                   (pEvent->GetKind() == CEvent::Lyric && 960 < c.nEarliestTick);
                if (!bText) {
                    ++i;
                    continue;
                }
                AppendNotes(Utf8ToOem(pEvent->GetText()), true);
                pStream->RemoveEvents(i, 1);
            }
        }
    }
}

void CSmfReader::PlaceStream(CStream* pStream, bool bMade)
{
    // Releases the storage held for the appends (and would restore time order, had the file
    // order broken it).
    pStream->EndBulkAppend();
    const int nCount = pStream->GetEventCount();
    if (nCount == 0)
        return;
    // The stream starts at its first event. The reader stores only plain events (no audio, no
    // envelope nodes), whose times are plain utick fields: they move in one pass over the
    // stream's records, which lie side by side.
    CEvent* pEvents = pStream->GetChild(0);
    const LONGLONG nFirst = pEvents[0].GetTimeUTicks();
    LONGLONG nEnd = 0;
    for (int i = 0; i < nCount; ++i) {
        CEvent& event = pEvents[i];
        const LONGLONG nTime = event.GetTimeUTicks() - nFirst;
        if (nFirst != 0)
            event.SetTimeUTicks(nTime);
        LONGLONG nEventEnd = nTime;
        if (event.GetKind() == CEvent::Note)
            nEventEnd += CXTime::TicksToUTicks(event.GetDuration());
        nEnd = std::max(nEnd, nEventEnd);
    }
    ITimeConvert* pBase = pStream->GetTimeBase();
    CXTime start(pBase, 0);
    start.SetUTicks(nFirst);
    CXTime length(pBase, 0);
    length.SetUTicks(nEnd + 1);
    // A stream made here has offset 0 already, and its new length (never 0) brings the clip's
    // range up to date: setting the offset again would change nothing.
    if (bMade) {
        pStream->SetStartAndLength(start, length);
    } else {
        pStream->SetStart(start);
        pStream->SetOffset(CXTime(pBase, 0));
        pStream->SetLength(length);
    }
    pStream->MarkChanged();
}

void CSmfReader::PlaceFinishedTrack(int nTrack)
{
    CStream* pStream = GetFirstStream(FindOrCreateTrack(nTrack, false), false);
    // The chunk's stream is among the latest made; one found in the song is left to
    // TidyStreams.
    if (!pStream || std::find(m_madeStreams.rbegin(), m_madeStreams.rend(), pStream) == m_madeStreams.rend())
        return;
    if (!Flush())
        return;
    if (pStream == m_pBatchStream)
        m_pBatchStream = nullptr;
    if (pStream == m_pReserved)
        m_pReserved = nullptr;
    PlaceStream(pStream, true);
    m_placedStreams.push_back({pStream, m_nTimeMapEdits});
}

void CSmfReader::TidyStreams()
{
    // A chunk that failed part way leaves what it read.
    Flush();
    m_pBatchStream = nullptr;
    m_pReserved = nullptr;
    // Sorted to be looked up; a stream made below, for a track that lost its own, stays empty.
    std::vector<const CStream*> made = m_madeStreams;
    std::sort(made.begin(), made.end());
    std::vector<CPlacedStream> placed = m_placedStreams;
    std::sort(placed.begin(), placed.end(),
              [](const CPlacedStream& a, const CPlacedStream& b) { return a.pStream < b.pStream; });
    CDict<int, CTrack*>& tracks = m_pSeq->GetTrackDict();
    for (int t = 0; t < tracks.GetCount(); ++t) {
        CTrack* pTrack = tracks.GetAt(t);
        CStream* pStream = GetFirstStream(pTrack, true);
        if (!pStream)
            return;
        const auto found = std::lower_bound(
            placed.begin(), placed.end(), pStream,
            [](const CPlacedStream& entry, const CStream* pWanted) { return entry.pStream < pWanted; });
        if (found == placed.end() || found->pStream != pStream) {
            PlaceStream(pStream, std::binary_search(made.begin(), made.end(), pStream));
        } else if (found->nTimeMapEdits != m_nTimeMapEdits) {
            pStream->RefreshClipRange();
        }
    }
}

// Raises the raw-insert count and marks the sequence as the one being loaded for the reader's
// lifetime, so that track settings are not sent to the engine while the song is read.
class CLoadScope
{
public:
    explicit CLoadScope(CSeq* pSeq) : m_pPrevious(GetLoadingSeq()) { SetLoadingSeq(pSeq); }
    ~CLoadScope() { SetLoadingSeq(m_pPrevious); }
    CLoadScope(const CLoadScope&) = delete;
    CLoadScope& operator=(const CLoadScope&) = delete;

private:
    CRawEventInsertScope m_raw;
    CSeq* m_pPrevious;
};

struct CLargeBlockRelease
{
    size_t nBytes = 0;
    void operator()(BYTE* pBlock) const { FreeLargeBlock(pBlock, nBytes); }
};

void ReadFromFile(CFile& file, CSeq* pSeq, int* pStatus, BOOL bRmid)
{
    // A large block: a fresh process takes a big file with a few page faults, and nothing
    // fills the block before the read.
    std::unique_ptr<BYTE[], CLargeBlockRelease> data;
    size_t nRead = 0;
    ULONGLONG nStart = 0;
    try {
        nStart = file.GetPosition();
        const ULONGLONG nLength = file.GetLength();
        const size_t nSize = nLength > nStart ? static_cast<size_t>(nLength - nStart) : 0;
        data = {static_cast<BYTE*>(ReallocLargeBlock(nullptr, 0, nSize)), {nSize}};
        if (!data && nSize > 0)
            throw std::bad_alloc();
        while (nRead < nSize) {
            const UINT nGot = file.Read(data.get() + nRead, static_cast<UINT>(std::min<size_t>(nSize - nRead, 1u << 30)));
            if (nGot == 0)
                break;
            nRead += nGot;
        }
    } catch (CException* pException) {
        pException->Delete();
        *pStatus = kWfReadError;
        return;
    } catch (const std::bad_alloc&) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    CLoadScope scope(pSeq);
    CSmfReader reader(pSeq, data.get(), nRead);
    if (bRmid)
        reader.ReadRmid();
    else
        reader.ReadSmf();
    *pStatus = reader.GetStatus();
    try {
        file.Seek(static_cast<LONGLONG>(nStart + reader.GetPosition()), CFile::begin);
    } catch (CException* pException) {
        pException->Delete();
        if (*pStatus == kWfOk)
            *pStatus = kWfReadError;
    }
}

} // namespace

void ReadSmf(CFile& file, CSeq* pSeq, int* pStatus)
{
    ReadFromFile(file, pSeq, pStatus, FALSE);
}

void ReadRmid(CFile& file, CSeq* pSeq, int* pStatus)
{
    ReadFromFile(file, pSeq, pStatus, TRUE);
}

void ReadSmfBytes(const BYTE* pData, size_t nSize, BOOL bRmid, CSeq* pSeq, int* pStatus)
{
    CLoadScope scope(pSeq);
    CSmfReader reader(pSeq, pData, nSize);
    if (bRmid)
        reader.ReadRmid();
    else
        reader.ReadSmf();
    *pStatus = reader.GetStatus();
}

void RefuseDirectMusicFile(CFile&, CSeq*, int* pStatus)
{
    *pStatus = kWfGeneralError;
}
