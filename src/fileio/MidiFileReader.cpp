#include "fileio/MidiFileReader.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "fileio/MidiFileReading.h"
#include "fileio/WorkFileLoad.h"
#include "model/LoadingSeq.h"
#include "model/RawEventInsert.h"
#include "model/Seq.h"
#include "model/SeqConvert.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"
#include "platform/base/LargeBlocks.h"
#include "platform/base/MidiBytes.h"

int CSmfReader::ReadChunkHeader(DWORD* pLength)
{
    if (!Need(8))
        return kChunkOther;
    const BYTE* pId = At(m_nPos);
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
    if (nStart > m_nSize || m_nSize - nStart < 8)
        return false;
    if (!m_bytes.Hold(nStart, 8)) {
        Fail(m_bytes.GetFailure());
        return false;
    }
    if (std::memcmp(At(nStart), "MThd", 4) != 0 || BE32(nStart + 4) < 6)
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
    const BYTE* pHeader = At(m_nPos);
    m_nFormat = pHeader[0] << 8 | pHeader[1];
    const int nTrackCount = pHeader[2] << 8 | pHeader[3];
    const int nDivision = pHeader[4] << 8 | pHeader[5];
    m_nPos += 6;
    if (dwHeaderLength > 6) {
        if (dwHeaderLength - 6 > m_nSize - m_nPos) {
            Fail(kWfReadError);
            return;
        }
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
        // Other chunks are stepped over unread.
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
        // The chunk is held whole: its events are counted before they are read.
        if (!Need(dwLength) || !ReadTrack(c, m_nPos, dwLength)) {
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
    const BYTE* pRiff = At(m_nPos);
    if (std::memcmp(pRiff, "RIFF", 4) != 0 || std::memcmp(pRiff + 8, "RMID", 4) != 0) {
        Fail(kWfNotLoadable);
        return;
    }
    const DWORD dwRiff = static_cast<DWORD>(LoadLittleEndian(pRiff + 4, 4));
    const size_t nEnd = std::min<ULONGLONG>(m_nSize, m_nPos + 8ull + dwRiff);
    m_nPos += 12;
    while (Ok() && m_nPos + 8 <= nEnd && Need(8)) {
        const BYTE* pId = At(m_nPos);
        const bool bData = std::memcmp(pId, "data", 4) == 0;
        const DWORD dwSize = static_cast<DWORD>(LoadLittleEndian(pId + 4, 4));
        m_nPos += 8;
        if (dwSize > m_nSize - m_nPos) {
            Fail(kWfReadError);
            return;
        }
        const size_t nNext = m_nPos + dwSize + (dwSize & 1);
        if (bData) {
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
    return nLeft >= 4 && m_bytes.Hold(m_nPos, 4) && std::memcmp(At(m_nPos), "MTrk", 4) == 0;
}

int CSmfReader::CountChunkEvents(size_t nStart, DWORD dwLength, int* pChannels) const
{
    // The caller holds the chunk: offsets here count from its start.
    const BYTE* pChunk = At(nStart);
    const size_t nEnd = dwLength;
    size_t p = 0;
    int nCount = 0;
    int nStatus = 0;
    *pChannels = kChannelsNone;
    const auto varlen = [&]() -> size_t {
        size_t v = 0;
        for (int i = 0; i < 4 && p < nEnd; ++i) {
            const int b = pChunk[p++];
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
        const int b = pChunk[p];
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
        if (nKind != kMidiNoteOff && !(nKind == kMidiNoteOn && pChunk[p + 1] == 0))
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
            c.sysx.insert(c.sysx.end(), At(m_nPos), At(m_nPos) + dwLen);
            m_nPos += dwLen;
            c.bSysxOpen = c.sysx.back() != 0xF7;
            continue;
        }
        if (nByte == 0xF7 && c.bSysxPending && c.bSysxOpen) {
            // A continuation packet of a message sent in parts: it joins the message.
            const DWORD dwLen = ReadVarLen();
            if (!Ok() || !Need(dwLen))
                break;
            c.sysx.insert(c.sysx.end(), At(m_nPos), At(m_nPos) + dwLen);
            m_nPos += dwLen;
            c.bSysxOpen = dwLen == 0 || c.sysx.back() != 0xF7;
            continue;
        }
        if (c.bSysxPending)
            StoreSysx(c);
        if (nByte == 0xF7) {
            ReadSysxEscape(c);
        } else if (nByte == 0xFF) {
            if (Need(1) && *At(m_nPos) == 0x2F) {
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

CSmfBytes::CSmfBytes(CFile& file, ULONGLONG nStart, size_t nSize)
    : m_pFile(&file), m_nFileStart(nStart), m_pWindow(nullptr), m_nEnd(0), m_nSize(nSize)
{
}

CSmfBytes::~CSmfBytes()
{
    FreeLargeBlock(m_pBlock, m_nBlockBytes);
}

bool CSmfBytes::Load(size_t nAt, size_t nCount)
{
    m_nFailure = kWfReadError;
    if (!m_pFile || nAt > m_nSize || m_nSize - nAt < nCount)
        return false;
    // A little more than asked, so that the fields of a chunk's header and the bytes after it
    // come in one read.
    constexpr size_t kReadAhead = 64 * 1024;
    const size_t nLoad = std::min(std::max(nCount, kReadAhead), m_nSize - nAt);
    if (nLoad > m_nBlockBytes) {
        // Nothing held is kept: the new range replaces it.
        FreeLargeBlock(m_pBlock, m_nBlockBytes);
        m_pWindow = m_pBlock = static_cast<BYTE*>(ReallocLargeBlock(nullptr, 0, nLoad));
        m_nBlockBytes = m_pBlock ? nLoad : 0;
        m_nBase = m_nEnd = 0;
        if (!m_pBlock) {
            m_nFailure = kWfOutOfMemory;
            return false;
        }
    }
    size_t nRead = 0;
    try {
        m_pFile->Seek(static_cast<LONGLONG>(m_nFileStart + nAt), CFile::begin);
        while (nRead < nLoad) {
            const UINT nGot = m_pFile->Read(m_pBlock + nRead, static_cast<UINT>(std::min<size_t>(nLoad - nRead, 1u << 30)));
            if (nGot == 0)
                break;
            nRead += nGot;
        }
    } catch (CException* pException) {
        pException->Delete();
        nRead = 0;
    }
    m_nBase = nAt;
    m_nEnd = nAt + nRead;
    // A file that shrank since its size was taken ends where its bytes do.
    return nRead >= nCount;
}

namespace {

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

// Reads a song from the bytes; the offset of the first byte not used.
size_t ReadFromBytes(CSmfBytes& bytes, BOOL bRmid, CSeq* pSeq, int* pStatus)
{
    CLoadScope scope(pSeq);
    CSmfReader reader(pSeq, bytes);
    if (bRmid)
        reader.ReadRmid();
    else
        reader.ReadSmf();
    *pStatus = reader.GetStatus();
    return reader.GetPosition();
}

// The reader asks for the file's bytes as it walks the chunks; the file is left after the bytes
// used.
void ReadFromFile(CFile& file, CSeq* pSeq, int* pStatus, BOOL bRmid)
{
    ULONGLONG nStart = 0;
    size_t nSize = 0;
    try {
        nStart = file.GetPosition();
        const ULONGLONG nLength = file.GetLength();
        nSize = nLength > nStart ? static_cast<size_t>(nLength - nStart) : 0;
    } catch (CException* pException) {
        pException->Delete();
        *pStatus = kWfReadError;
        return;
    }
    CSmfBytes bytes(file, nStart, nSize);
    const size_t nUsed = ReadFromBytes(bytes, bRmid, pSeq, pStatus);
    try {
        file.Seek(static_cast<LONGLONG>(nStart + nUsed), CFile::begin);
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
    CSmfBytes bytes(pData, nSize);
    ReadFromBytes(bytes, bRmid, pSeq, pStatus);
}

void RefuseDirectMusicFile(CFile&, CSeq*, int* pStatus)
{
    *pStatus = kWfGeneralError;
}
