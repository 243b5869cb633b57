/*
 * Saves and loads the event streams of tracks as chunks of compact records: a 32-bit header
 * holding time and code, then data whose size depends on the code. On saving, WriteStreamChunks
 * picks the plain chunk 45 or the fuller chunk 49 with note attributes in chunk 71, and a stream
 * linked elsewhere is stored in full once and then referred to by id. On loading, CCompactReader
 * turns records back into events for the chunk readers. Chunk 49 fills the link map that later 49
 * and 71 chunks look up, chunk 22 fills the code table chunk 18 needs, and EndStreamChunkLoad
 * empties both.
 */
#include "fileio/WorkFileStreamChunks.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "fileio/ByteOrder.h"
#include "fileio/MidiText.h"
#include "fileio/WorkFileEventRecords.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileRecords.h"
#include "fileio/WorkFileStatus.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/PatchMessages.h"
#include "model/RpnTranslator.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TablatureSettings.h"
#include "model/Track.h"
#include "platform/audioengine/AudArchive.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/base/CFile.h"
#include "platform/base/Paths.h"

namespace {

// A record's time has 24 bits, so 16777215 is the largest tick it can hold; higher bits are masked
// off.
constexpr int kTimeBits = 0xFFFFFF;
constexpr DWORD kMaxU16 = 0xFFFF;
// Fills the word fields that ReadOtherRecord reads and drops.
constexpr WORD kUnusedWord = 0x8001;
// Bank numbers below this fit the one-byte bank record; the others need the longer Kind9 record.
constexpr int kOldestBankLimit = 256;
// The smallest compact record: the header and one byte.
constexpr ULONGLONG kMinRecordSize = 5;
// Names in the event kind code table longer than this match no kind.
constexpr int kMaxKindNameLength = 19;

// Maps a link id to the stream loaded for it from chunk 49. The map does not own the streams:
// clearing it deletes none of them.
std::map<DWORD, CStream*> g_linkStreams;

// The codes under which the second track-events form stores texts, lyrics, MCI commands and
// audio: text, lyric, MCI command, audio.
BYTE g_kindCodes[4] = {0xFF, 0xFF, 0xFF, 0xFF};

// WriteCompactEvent with the song's legacy timebase asked once per stream; a patch expands
// only when bExpandPatch.
int WriteCompactRecord(CFile* pFile, int nLegacyTimebase, bool bExpandPatch, const CEvent& event, int nTicks,
                       int* pStatus);

// Pins a value to the range of a 16-bit field instead of letting it wrap: 70000 becomes 65535,
// where a bare cast would give 4464, and a negative value becomes 0.
WORD Clamp16(int nValue)
{
    return static_cast<WORD>(std::clamp<int>(nValue, 0, static_cast<int>(kMaxU16)));
}

// Packs the time into the low 24 bits and the code into the top byte. Time 480 with code 0x93
// gives 0x930001E0; ReadChannelRecord takes it apart again.
DWORD HeaderWord(int nLegacyTicks, int nCode)
{
    return (static_cast<DWORD>(nLegacyTicks) & kTimeBits) | (static_cast<DWORD>(nCode & 0xFF) << 24);
}

void WriteHeader(CFile* pFile, int nLegacyTicks, int nCode)
{
    WriteU32(pFile, HeaderWord(nLegacyTicks, nCode));
}

// A text with a u32 length in the ANSI code page.
void WriteLongText(CFile* pFile, const char* pszText)
{
    // The length is taken after the conversion, because the file's bytes may differ in number from
    // the text's. A null text is stored as an empty one.
    const std::string bytes = TextToFile(pszText ? pszText : "");
    WriteU32(pFile, static_cast<DWORD>(bytes.size()));
    if (!bytes.empty())
        pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// Spelling choice 1 sets bit 7 of the second byte, 2 bit 7 of the key, 3 both.
BYTE SpelledKey(const CEvent& event)
{
    // A key needs 7 bits, which leaves bit 7 free for the spelling: key 60 with choice 2 is stored
    // as 0xBC.
    return static_cast<BYTE>((event.GetKey() & 0x7F) | ((event.GetEnharmonic() & 2) ? 0x80 : 0));
}

// The second byte is a note's velocity or a key aftertouch's pressure. Velocity 100 with spelling
// choice 1 is stored as 0xE4.
BYTE SpelledSecond(const CEvent& event, int nSecond)
{
    return static_cast<BYTE>((nSecond & 0x7F) | ((event.GetEnharmonic() & 1) ? 0x80 : 0));
}

// The header and up to four bytes in one write: a save writes millions of these records, and
// a call per field cost most of its time.
void WriteShortRecord(CFile* pFile, int nLegacyTicks, int nCode, std::initializer_list<BYTE> fields)
{
    // Room for the header and four data bytes, the size of a note record, which is the longest
    // written this way. A caller must not pass more than four fields.
    BYTE bytes[4 + 4];
    assert(fields.size() <= 4);
    StoreLittleEndian(bytes, HeaderWord(nLegacyTicks, nCode), 4);
    std::copy(fields.begin(), fields.end(), bytes + 4);
    pFile->Write(bytes, static_cast<UINT>(4 + fields.size()));
}

// Undoes SpelledKey and SpelledSecond: the key's bit 7 counts 2 and the second byte's counts 1, so
// 0xBC with 0x64 gives choice 2.
int SpellingOf(BYTE nKey, BYTE nSecond)
{
    return (nKey & 0x80) ? ((nSecond & 0x80) ? 3 : 2) : ((nSecond & 0x80) ? 1 : 0);
}

// The note attribute word of chunk 71: bits 0-3 the 4-bit value, bit 4 set when the note flag
// is clear, bits 5-10 the 6-bit value.
WORD NoteAttributeWord(const CEvent& event)
{
    // With the 4-bit value 3, the flag set and the 6-bit value 5 the word is 3 + 160 = 0xA3; with
    // the flag clear it is 0xB3.
    return static_cast<WORD>((event.GetNoteValue4() & 0x0F) | (event.GetNoteFlag() ? 0 : 0x10) |
                             ((event.GetNoteValue6() & 0x3F) << 5));
}

// Writes the body from the record count on; answers the count written and corrects the count
// field when it differs from the event count put there first.
void WriteCompactRecords(CFile* pFile, CTrack* pTrack, CStream* pStream, bool bWithSysxData,
                         int* pStatus)
{
    const int nLegacyTimebase = GetLegacyTimebase(pTrack->GetSeq());
    const int nEvents = pStream->GetEventCount();
    const ULONGLONG nCountAt = pFile->GetPosition();
    // The final count is not known yet, so the event count goes in first and is corrected below if
    // it turns out wrong.
    WriteU32(pFile, static_cast<DWORD>(nEvents));
    int nWritten = 0;
    CXTime time(pStream->GetTimeBase(), 0);
    CStreamEventTimes times(pStream);
    // A failed record ends the loop, but the count is still corrected afterwards, so it matches
    // what the record writer reported.
    for (int i = 0; i < nEvents && *pStatus == kWfOk; ++i) {
        const CEvent& event = times.At(i, time);
        const int nKind = event.GetKind();
        // Chunk 45 is written without system exclusive data; chunk 49 asks for it.
        if (nKind == CEvent::SysxData && !bWithSysxData)
            continue;
        // Events outside the clip's bounds are left out, except audio events, which are written
        // wherever they start.
        if (nKind != CEvent::Audio && !times.IsInClip(time))
            continue;
        // One event can become several records: a patch up to three, an RPN or NRPN four. The
        // count can therefore end above the event count as well as below it.
        nWritten += WriteCompactRecord(pFile, nLegacyTimebase, true, event, time.GetRoundedTicks(), pStatus);
    }
    // Ten events of which one is an RPN give 13 records, so 13 replaces the 10 written first.
    if (nWritten != nEvents) {
        const ULONGLONG nEnd = pFile->GetPosition();
        pFile->Seek(static_cast<LONGLONG>(nCountAt), CFile::begin);
        WriteU32(pFile, static_cast<DWORD>(nWritten));
        // Back to the end of the records; otherwise whatever is written next would go over them.
        pFile->Seek(static_cast<LONGLONG>(nEnd), CFile::begin);
    }
}

// Chunk 45 holds the track number, the stream's name and the records. It has no place for a link
// id or a clip colour, so WriteStreamChunks uses it only for streams that need neither.
void WriteStreamEventsChunk45(CFile* pFile, CTrack* pTrack, CStream* pStream, int* pStatus)
{
    if (pStream->GetEventCount() == 0)
        return;
    WriteU8(pFile, kIdStreamEvents);
    const ULONGLONG nPlaceholder = BeginChunk(pFile);
    WriteU16(pFile, static_cast<WORD>(pTrack->GetNumber()));
    WriteShortString(pFile, pStream->GetName());
    WriteCompactRecords(pFile, pTrack, pStream, false, pStatus);
    EndChunk(pFile, nPlaceholder);
}

// Writes a stream either in full or, when bWritten says its events are already in the file, as a
// bare reference of start time and link id. Empty streams and shape streams get no chunk.
void WriteStreamClipChunk49(CFile* pFile, CTrack* pTrack, CStream* pStream, DWORD nLinkId,
                            bool bWritten, int* pStatus)
{
    if (pStream->GetEventCount() == 0 || pStream->GetKind() == CStream::kClassShape)
        return;
    CSeq* pSeq = pTrack->GetSeq();
    WriteU8(pFile, kIdStreamClipFields);
    const ULONGLONG nPlaceholder = BeginChunk(pFile);
    WriteU16(pFile, static_cast<WORD>(pTrack->GetNumber()));
    // The stream's place is given by its first event's absolute time. The reader needs it only for
    // a reference, where it becomes the start of the linked copy.
    CXTime first(pStream->GetTimeBase(), 0);
    pStream->GetEventAbsTime(0, first);
    WriteU32(pFile, static_cast<DWORD>(ToLegacyTicks(pSeq, first.GetRoundedTicks())));
    WriteU32(pFile, nLinkId);
    // 1 tells the reader that name, colour and records follow, 0 that the link id names a stream
    // loaded before.
    WriteU32(pFile, bWritten ? 0 : 1);
    if (!bWritten) {
        WriteShortString(pFile, pStream->GetName());
        WriteU32(pFile, static_cast<DWORD>(pStream->GetClipColor()));
        // Four fields without content; ReadStreamClipChunk49 reads and drops them, so they must
        // stay for the record count to be found.
        for (int i = 0; i < 4; ++i)
            WriteU32(pFile, 0);
        WriteCompactRecords(pFile, pTrack, pStream, true, pStatus);
    }
    EndChunk(pFile, nPlaceholder);
}

// Stores the extra note values that compact note records have no room for, each entry being an
// event index and a packed word. The chunk is written only when the track's tablature setting 1 is
// not zero, and it finds its stream by link id.
void WriteNoteAttributesChunk71(CFile* pFile, CTrack* pTrack, CStream* pStream, DWORD nLinkId)
{
    const CTablatureSettings* pTab = pTrack->GetTablatureSettings();
    const int nEvents = pStream->GetEventCount();
    if (!pTab || pTab->GetSetting(1) == 0 || nEvents == 0)
        return;
    WriteU8(pFile, kIdNoteAttributes);
    const ULONGLONG nPlaceholder = BeginChunk(pFile);
    WriteU32(pFile, nLinkId);
    const ULONGLONG nCountAt = pFile->GetPosition();
    WriteU32(pFile, static_cast<DWORD>(nEvents));
    int nWritten = 0;
    for (int i = 0; i < nEvents; ++i) {
        const CEvent& event = *pStream->GetChild(i);
        if (event.GetKind() != CEvent::Note)
            continue;
        // The index counts events of all kinds: notes at positions 0 and 2 with a controller
        // between them are stored under 0 and 2, not 0 and 1.
        WriteU32(pFile, static_cast<DWORD>(i));
        WriteU16(pFile, NoteAttributeWord(event));
        ++nWritten;
    }
    // Other kinds were skipped, so the count put first may be too high; it is corrected in place
    // and the file is moved back to the end.
    if (nWritten != nEvents) {
        const ULONGLONG nEnd = pFile->GetPosition();
        pFile->Seek(static_cast<LONGLONG>(nCountAt), CFile::begin);
        WriteU32(pFile, static_cast<DWORD>(nWritten));
        pFile->Seek(static_cast<LONGLONG>(nEnd), CFile::begin);
    }
    EndChunk(pFile, nPlaceholder);
}

// Reads compact records into a stream under construction.
class CCompactReader
{
public:
    // The reader keeps the pointers and a reference to the scope without owning them, so they must
    // outlive it.
    CCompactReader(CFile* pFile, CStream* pStream, const CChunkScope& scope, int* pStatus)
        : m_pFile(pFile), m_pStream(pStream), m_scope(scope), m_pStatus(pStatus)
    {
    }

    // Bank selects fold into the patch that follows them while this is on.
    bool bMerge = true;
    // Chunk 45 turns merging off for good once a record goes back in time.
    bool bStopMergeOnBackStep = false;
    // Code 9 (a bank reference of any number) is known.
    bool bBankRecords = false;

    // Steps of one record; false when the chunk must end.
    bool ReadRecord();
    // The header and, for the channel kinds and 0xF0, the bytes after it. Answers false, with
    // *pbChannel false, for a code of another kind.
    bool ReadChannelRecord(bool* pbChannel);

    // Code and time of the record header read last. They stay set after ReadChannelRecord returns,
    // and the chunk 18 reader takes them from here to finish other kinds of record itself.
    BYTE nCode = 0;
    int nTime = 0;

private:
    bool AddChannelEvent(const BYTE* pData);
    bool AppendEvent(const CEvent& event);
    bool ReadOtherRecord();
    bool ReadLongText(std::string& text);

    CFile* m_pFile;
    CStream* m_pStream;
    const CChunkScope& m_scope;
    int* m_pStatus;
    // One translator serves the whole stream, because the controllers that make up an RPN or NRPN
    // arrive as separate records.
    CRpnTranslator m_translator;
    int nPreviousTime = 0;
};

// Gives the number of data bytes after the header: key, velocity and a two-byte duration for a
// note, two bytes or one for the other channel kinds. 0 marks a code that is not handled as a
// channel record.
int ChannelDataSize(BYTE nCode)
{
    switch (nCode & 0xF0) {
    case 0x90:
        return 4;
    case 0xA0:
    case 0xB0:
    case 0xE0:
        return 2;
    case 0xC0:
    case 0xD0:
    case 0xF0:
        return 1;
    default:
        return 0;
    }
}

bool CCompactReader::ReadChannelRecord(bool* pbChannel)
{
    *pbChannel = false;
    DWORD nHeader = 0;
    if (!ReadU32(m_pFile, nHeader, m_pStatus))
        return false;
    nCode = static_cast<BYTE>(nHeader >> 24);
    nTime = static_cast<int>(nHeader & kTimeBits);
    // Tested before the record is added, so a patch that itself steps back is no longer merged.
    // With times 0, 480, 480, 240 merging stops at 240 and stays off; equal times do not stop it.
    if (bStopMergeOnBackStep && nTime < nPreviousTime)
        bMerge = false;
    nPreviousTime = nTime;
    const int nSize = ChannelDataSize(nCode);
    // For another kind the answer is true with *pbChannel still false. Only the header has been
    // read, so the caller must read or skip the rest of the record.
    if (nSize == 0)
        return true;
    *pbChannel = true;
    BYTE data[4] = {};
    if (!ReadBytes(m_pFile, data, static_cast<UINT>(nSize), m_pStatus))
        return false;
    return AddChannelEvent(data);
}

// Builds the event for a channel record and adds it at the end of the stream, whatever its time;
// the order is put right by the sort after the last record.
bool CCompactReader::AddChannelEvent(const BYTE* pData)
{
    const int nChannel = nCode & 0x0F;
    const int nCount = m_pStream->GetEventCount();
    CEvent event;
    BOOL bAdded = TRUE;
    switch (nCode & 0xF0) {
    case 0x90:
        event.SetKind(CEvent::Note, nTime);
        event.SetChannel(nChannel);
        event.SetKey(pData[0] & 0x7F);
        event.SetVelocity(pData[1] & 0x7F);
        // The duration is stored low byte first: 0xE0, 0x01 gives 480.
        event.SetDuration(pData[2] | (pData[3] << 8));
        event.SetEnharmonic(SpellingOf(pData[0], pData[1]));
        bAdded = m_pStream->InsertEventAt(nCount, event);
        break;
    case 0xA0:
        event.SetKind(CEvent::KeyAft, nTime);
        event.SetChannel(nChannel);
        event.SetKey(pData[0] & 0x7F);
        event.SetPressure(pData[1] & 0x7F);
        event.SetEnharmonic(SpellingOf(pData[0], pData[1]));
        bAdded = m_pStream->InsertEventAt(nCount, event);
        break;
    case 0xB0:
        // WriteCompactRecord splits an RPN or NRPN into four controllers, so controllers pass
        // through the translator instead of being inserted directly.
        bAdded = m_translator.TranslateIntoStream(nTime, nChannel, pData[0], pData[1], m_pStream,
                                                  nCount);
        break;
    case 0xC0:
        event.SetKind(CEvent::Patch, nTime);
        event.SetChannel(nChannel);
        event.SetPatch(pData[0]);
        // A saved patch may have been split into bank selects and a patch record; merging folds
        // the bank selects before it back into one patch event.
        bAdded = bMerge ? InsertPatchWithBankSelect(event, m_pStream, nCount, TRUE)
                        : m_pStream->InsertEventAt(nCount, event);
        break;
    case 0xD0:
        event.SetKind(CEvent::ChanAft, nTime);
        event.SetChannel(nChannel);
        event.SetPressure(pData[0]);
        bAdded = m_pStream->InsertEventAt(nCount, event);
        break;
    case 0xE0:
        event.SetKind(CEvent::Wheel, nTime);
        event.SetChannel(nChannel);
        // Low seven bits first, then the high seven: 0x00, 0x40 gives 64 * 128 = 8192.
        event.SetWheelValue(pData[0] | ((pData[1] & 0x7F) << 7));
        bAdded = m_pStream->InsertEventAt(nCount, event);
        break;
    default:   // 0xF0: a reference to one of the first 256 banks
        event.InitValueEvent(CEvent::SysxBank, pData[0]);
        event.SetTimeFromTickValue(nTime);
        bAdded = m_pStream->InsertEventAt(nCount, event);
        break;
    }
    if (!bAdded) {
        *m_pStatus = kWfOutOfMemory;
        return false;
    }
    return true;
}

bool CCompactReader::AppendEvent(const CEvent& event)
{
    if (!m_pStream->InsertEventAt(m_pStream->GetEventCount(), event)) {
        *m_pStatus = kWfOutOfMemory;
        return false;
    }
    return true;
}

bool CCompactReader::ReadLongText(std::string& text)
{
    DWORD nLength = 0;
    // The length is checked against the chunk before the buffer is made, so a damaged length
    // cannot ask for gigabytes of memory.
    if (!ReadU32(m_pFile, nLength, m_pStatus) || !m_scope.Holds(nLength, 1))
        return false;
    std::string ansi(nLength, '\0');
    if (!ReadBytes(m_pFile, ansi.data(), nLength, m_pStatus))
        return false;
    text = TextFromFile(ansi);
    return true;
}

// Channel records are complete after the first call; for the others the file stands right behind
// the header, where ReadOtherRecord goes on.
bool CCompactReader::ReadRecord()
{
    bool bChannel = false;
    if (!ReadChannelRecord(&bChannel))
        return false;
    return bChannel || ReadOtherRecord();
}

// Reads the data of a record whose header is already in nCode and nTime. Each known kind builds
// its event without a time and leaves the switch; the time is then set in one place at the end.
// Unknown kinds return early and add nothing.
bool CCompactReader::ReadOtherRecord()
{
    CEvent event;
    std::string text;
    switch (nCode) {
    case CEvent::Text:
    case CEvent::Lyric:
    case CEvent::MciCmd:
        if (!ReadLongText(text))
            return false;
        event.InitTextEvent(nCode, text.c_str());
        break;
    case CEvent::Audio: {
        BYTE nVelocity = 0;
        CAudEvent* pAudio = CAudArchive::Read(*m_pFile, &nVelocity);
        // The engine's error is fetched before the null test, so a specific cause is kept and the
        // plain read error serves only when there is none.
        MapAudioEngineError(m_pStatus);
        if (!pAudio) {
            if (*m_pStatus == kWfOk)
                *m_pStatus = kWfReadError;
            return false;
        }
        event.InitAudio(pAudio);
        // The event does not take over pAudio, so the object is released here.
        CAudEvent::Destroy(pAudio);
        event.SetVelocity(nVelocity);
        break;
    }
    case CEvent::Expression: {
        WORD nUnused = 0;
        if (!ReadU16(m_pFile, nUnused, m_pStatus) || !ReadLongText(text))
            return false;
        event.InitTextEvent(CEvent::Expression, text.c_str());
        break;
    }
    case CEvent::Hairpin: {
        // Four words: crescendo flag, duration, and two that are read only to reach the next
        // record.
        WORD words[4] = {};
        for (WORD& nWord : words) {
            if (!ReadU16(m_pFile, nWord, m_pStatus))
                return false;
        }
        event.SetKind(CEvent::Hairpin, 0);
        event.SetCrescendo(words[0]);
        event.SetDuration(words[1]);
        break;
    }
    case CEvent::Chord: {
        BYTE nStrings = 0;
        // A string takes two bytes, fret and finger, so the count is checked against twice as many
        // bytes.
        if (!ReadLongText(text) || !ReadU8(m_pFile, nStrings, m_pStatus) ||
            !m_scope.Holds(nStrings, 2))
            return false;
        event.InitTextEvent(CEvent::Chord, text.c_str());
        // The strings must exist before their frets and fingers can be set.
        if (!event.SetChordStringCount(nStrings)) {
            *m_pStatus = kWfOutOfMemory;
            return false;
        }
        for (int i = 0; i < nStrings; ++i) {
            BYTE pair[2] = {};
            if (!ReadBytes(m_pFile, pair, 2, m_pStatus))
                return false;
            // Bytes are read as signed so that negative values survive: the writer stores -1 as
            // 0xFF, and this turns it back into -1.
            event.SetChordFret(i, static_cast<signed char>(pair[0]));
            event.SetChordFinger(i, static_cast<signed char>(pair[1]));
        }
        break;
    }
    case CEvent::SysxData: {
        WORD nLength = 0;
        if (!ReadU16(m_pFile, nLength, m_pStatus) || !m_scope.Holds(nLength, 1))
            return false;
        std::vector<BYTE> bytes(nLength);
        if (nLength > 0 && !ReadBytes(m_pFile, bytes.data(), nLength, m_pStatus))
            return false;
        event.InitSysxData(CEvent::SysxData, bytes.data(), nLength);
        // A message with a length but no bytes means that its buffer could not be made.
        if (nLength > 0 && !event.GetSysxBytes()) {
            *m_pStatus = kWfOutOfMemory;
            return false;
        }
        break;
    }
    default: {
        DWORD nLength = 0;
        if (!ReadU32(m_pFile, nLength, m_pStatus))
            return false;
        // Chunk 49 turns bBankRecords on. In chunk 45 the same code falls through to the skipping
        // below, like any unknown kind.
        if (nCode == CEvent::Kind9 && bBankRecords) {
            WORD nBank = 0;
            if (nLength != 2) {
                *m_pStatus = kWfReadError;
                return false;
            }
            if (!ReadU16(m_pFile, nBank, m_pStatus))
                return false;
            // Loaded as the same kind of event as the one-byte bank record, so after loading the
            // two forms no longer differ.
            event.InitValueEvent(CEvent::SysxBank, nBank);
            break;
        }
        // A record of a kind this program does not know: skipped by its length.
        if (!m_scope.Holds(nLength, 1))
            return false;
        // No event is added, so a stream can end up with fewer events than the chunk has records.
        m_pFile->Seek(static_cast<LONGLONG>(nLength), CFile::current);
        return true;
    }
    }
    event.SetTimeFromTickValue(nTime);
    return AppendEvent(event);
}

// Reads nCount records into a new stream of the track, held while it fills and sorted after.
void ReadCompactStream(CFile* pFile, const CChunkScope& scope, CStream* pStream, DWORD nCount,
                       bool bMergeUntilBackStep, bool bBankRecords, int* pStatus)
{
    pStream->SetHold(TRUE);
    CCompactReader reader(pFile, pStream, scope, pStatus);
    reader.bStopMergeOnBackStep = bMergeUntilBackStep;
    reader.bBankRecords = bBankRecords;
    // The reading is done in the condition. It stops at the first failure, and the events read up
    // to then stay in the stream and are still sorted.
    for (DWORD i = 0; i < nCount && reader.ReadRecord(); ++i) {
    }
    pStream->SetHold(FALSE);
    pStream->SortChildren();
}

// Finds the track or makes it. Failure can then only mean that it could not be made, which is
// reported as out of memory.
bool FindTrack(CSeq* pSeq, int nNumber, CTrack** ppTrack, int* pStatus)
{
    if (!FindOrCreateTrack(pSeq, nNumber, ppTrack, TRUE)) {
        *pStatus = kWfOutOfMemory;
        return false;
    }
    return true;
}

CStream* CreateStream(CTrack* pTrack, DWORD nCount, int* pStatus)
{
    CStream* pStream = CStream::Create(pTrack, static_cast<int>(nCount), TRUE);
    if (!pStream)
        *pStatus = kWfOutOfMemory;
    return pStream;
}

// The stream an older track-events chunk fills: made in track nTrack (made when missing), named
// after the track and held while it fills. Null, with the status set, when either cannot be made.
CStream* BeginTrackEventsStream(CSeq* pSeq, int nTrack, DWORD nCount, int* pStatus)
{
    CTrack* pTrack = nullptr;
    if (!FindTrack(pSeq, nTrack, &pTrack, pStatus))
        return nullptr;
    CStream* pStream = CreateStream(pTrack, nCount, pStatus);
    if (!pStream)
        return nullptr;
    pStream->SetName(pTrack->GetName());
    // The caller has to release the hold and sort the stream after its loop, also when the loop
    // ends early.
    pStream->SetHold(TRUE);
    return pStream;
}

// The RIFF wave file of nLength bytes at the file's position becomes an audio event at nTime;
// the file is left after the wave. False when the chunk must end.
bool ReadWaveRecord(CFile* pFile, CSeq* pSeq, CStream* pStream, int nTime, DWORD nLength,
                    int* pStatus)
{
    // The whole wave is read first, which leaves the file behind it whatever the import does. The
    // caller must have checked nLength against the chunk.
    std::vector<BYTE> wave(nLength);
    if (nLength > 0 && !ReadBytes(pFile, wave.data(), nLength, pStatus))
        return false;
    // The engine imports waves from files: the wave goes through a file of its own.
    // Without a temporary folder (TMPDIR naming a missing one) the configuration folder serves.
    std::error_code noTemp;
    std::filesystem::path folder = std::filesystem::temp_directory_path(noTemp);
    if (noTemp)
        folder = GetConfigFolder();
    std::string strPath = (folder / "tonvale-wave-XXXXXX").string();
    // mkstemp replaces the six X characters in place and creates the file, so the path must be
    // writable memory and names a file that did not exist before.
    const int nFd = mkstemp(strPath.data());
    if (nFd < 0) {
        *pStatus = kWfGeneralError;
        return false;
    }
    // A short write counts as a failure: no audio object is made then, and the record ends as a
    // read error.
    const bool bWritten = write(nFd, wave.data(), wave.size()) == static_cast<ssize_t>(wave.size());
    close(nFd);
    CAudEvent* pAudio = bWritten ? CAudEvent::Create() : nullptr;
    const BOOL bImported = pAudio && pAudio->ImportRiffWave(strPath.c_str());
    // Removed before the result is looked at, so the file goes away after a failed import too.
    std::remove(strPath.c_str());
    bool bOk = true;
    if (!bImported) {
        *pStatus = kWfReadError;
        // A wave without any length is not an error; it just makes no event.
        bOk = false;
    } else if (pAudio->GetDuration() > 0) {
        CEvent event;
        event.InitAudio(pAudio);
        event.SetTimeFromTickValue(nTime);
        if (!pStream->InsertEventAt(pStream->GetEventCount(), event)) {
            *pStatus = kWfOutOfMemory;
            bOk = false;
        }
    }
    CAudEvent::Destroy(pAudio);
    // A song on the internal clock moves to the audio clock once a wave has been imported; another
    // clock setting is left alone.
    if (bOk && pSeq->GetClock() == CSeq::kClockInternal)
        pSeq->SetClock(CSeq::kClockAudio);
    MapAudioEngineError(pStatus);
    return bOk && *pStatus == kWfOk;
}

}   // namespace

// Ids go by event buffer, so linked streams sharing a buffer share an id. They start at 1 in the
// order of first request: stream A, stream B and a linked copy of A get 1, 2 and 1. An emplace for
// a known buffer changes nothing.
DWORD CStreamSaveLinks::GetLinkId(const CStream* pStream)
{
    const auto [it, bAdded] =
        m_ids.emplace(pStream->GetEventBuffer(), static_cast<DWORD>(m_ids.size() + 1));
    return it->second;
}

// Marks the stream's buffer and answers whether it was marked before: false on the first call,
// true for it and its linked streams from then on.
bool CStreamSaveLinks::MarkCompactWritten(const CStream* pStream)
{
    return !m_compactWritten.insert(pStream->GetEventBuffer()).second;
}

// Works like MarkCompactWritten but on a set of its own, so neither mark affects the other.
bool CStreamSaveLinks::MarkClipWritten(const CStream* pStream)
{
    return !m_clipWritten.insert(pStream->GetEventBuffer()).second;
}

namespace {

// Writes one event as compact records and returns how many it counts for, which
// WriteCompactRecords adds up for the count field. Zero tells it that the event was left out.
// Channel kinds put the channel in the low four bits of the code, where AddChannelEvent finds it.
int WriteCompactRecord(CFile* pFile, int nLegacyTimebase, bool bExpandPatch, const CEvent& event, int nTicks,
                       int* pStatus)
{
    const int nTime = ScaleToLegacyTicks(nTicks, nLegacyTimebase);
    const int nKind = event.GetKind();
    const int nChannel = event.GetChannel();
    switch (nKind) {
    case CEvent::Note:
    {
        // The duration has 16 bits, so a longer note is stored with 65535 ticks.
        const WORD nDuration = Clamp16(ScaleToLegacyTicks(event.GetDuration(), nLegacyTimebase));
        WriteShortRecord(pFile, nTime, nKind + nChannel,
                         {SpelledKey(event), SpelledSecond(event, event.GetVelocity()),
                          static_cast<BYTE>(nDuration & 0xFF), static_cast<BYTE>(nDuration >> 8)});
        return 1;
    }
    case CEvent::KeyAft:
        WriteShortRecord(pFile, nTime, nKind + nChannel,
                         {SpelledKey(event), SpelledSecond(event, event.GetPressure())});
        return 1;
    case CEvent::Control:
        WriteShortRecord(pFile, nTime, nKind + nChannel,
                         {static_cast<BYTE>(event.GetControlNum()), static_cast<BYTE>(event.GetControlValue())});
        return 1;
    case CEvent::Patch:
        if (bExpandPatch) {
            CEvent parts[3];
            const int nParts = ExpandPatchEvent(event, parts);
            int nWritten = 0;
            // The parts are written with expansion off; otherwise the patch among them would be
            // expanded again without end. All of them get the same time.
            for (int i = 0; i < nParts; ++i)
                nWritten += WriteCompactRecord(pFile, nLegacyTimebase, false, parts[i], nTicks, pStatus);
            return nWritten;
        }
        WriteShortRecord(pFile, nTime, nKind + nChannel, {static_cast<BYTE>(event.GetPatch())});
        return 1;
    case CEvent::ChanAft:
        WriteShortRecord(pFile, nTime, nKind + nChannel, {static_cast<BYTE>(event.GetPressure())});
        return 1;
    case CEvent::Wheel: {
        const int nValue = event.GetWheelValue();
        // The 14-bit value is split into two 7-bit halves, low half first: 8192 becomes 0 and 64.
        WriteShortRecord(pFile, nTime, nKind + nChannel,
                         {static_cast<BYTE>(nValue & 0x7F), static_cast<BYTE>((nValue >> 7) & 0x7F)});
        return 1;
    }
    case CEvent::Rpn:
    case CEvent::Nrpn: {
        const int nNumber = event.GetControlNum();
        const int nValue = event.GetControlValue();
        const bool bRpn = nKind == CEvent::Rpn;
        // An RPN is selected by controllers 101 and 100, an NRPN by 99 and 98; 6 and 38 then carry
        // the value, high part first. RPN 1 with value 8192 gives 101=0, 100=1, 6=64, 38=0. The
        // order matters, as the number has to be known before its data.
        const int pairs[4][2] = {{bRpn ? 101 : 99, (nNumber / 128) % 128},
                                 {bRpn ? 100 : 98, nNumber % 128},
                                 {6, (nValue / 128) % 128},
                                 {38, nValue % 128}};
        for (const auto& pair : pairs) {
            WriteShortRecord(pFile, nTime, CEvent::Control + nChannel,
                             {static_cast<BYTE>(pair[0]), static_cast<BYTE>(pair[1])});
        }
        return 4;
    }
    case CEvent::SysxBank:
    case CEvent::Kind9: {
        const int nBank = event.GetSysxBank();
        // Bank 5 takes a single data byte. Bank 300 does not fit one, so it goes under Kind9 with
        // a length of 2 and a word, which lets a reader without that code skip it.
        if (nBank < kOldestBankLimit) {
            WriteShortRecord(pFile, nTime, CEvent::SysxBank, {static_cast<BYTE>(nBank)});
        } else {
            WriteHeader(pFile, nTime, CEvent::Kind9);
            WriteU32(pFile, 2);
            WriteU16(pFile, static_cast<WORD>(nBank));
        }
        return 1;
    }
    case CEvent::Text:
    case CEvent::Lyric:
    case CEvent::MciCmd:
        WriteHeader(pFile, nTime, nKind);
        WriteLongText(pFile, event.GetText());
        return 1;
    case CEvent::Expression:
        WriteHeader(pFile, nTime, nKind);
        WriteU16(pFile, kUnusedWord);
        WriteLongText(pFile, event.GetText());
        return 1;
    case CEvent::Hairpin:
        WriteHeader(pFile, nTime, nKind);
        WriteU16(pFile, static_cast<WORD>(event.IsCrescendo() ? 1 : 0));
        WriteU16(pFile, Clamp16(ScaleToLegacyTicks(event.GetDuration(), nLegacyTimebase)));
        WriteU16(pFile, kUnusedWord);
        WriteU16(pFile, kUnusedWord);
        return 1;
    case CEvent::Chord: {
        WriteHeader(pFile, nTime, nKind);
        WriteLongText(pFile, event.GetText());
        // The count is stored in one byte, so strings beyond 255 are left out.
        const int nStrings = std::min(event.GetChordStringCount(), 255);
        WriteU8(pFile, static_cast<BYTE>(nStrings));
        for (int i = 0; i < nStrings; ++i) {
            WriteU8(pFile, static_cast<BYTE>(event.GetChordFret(i)));
            WriteU8(pFile, static_cast<BYTE>(event.GetChordFinger(i)));
        }
        return 1;
    }
    case CEvent::SysxData: {
        // The record holds at most 65535 bytes; a longer message is left to the clip stream
        // chunk rather than stored cut short.
        const int nLength = event.GetSysxBytes() ? event.GetSysxLength() : 0;
        // Tested before the header is written, so nothing has to be taken back; the 0 makes the
        // caller correct its count.
        if (nLength > static_cast<int>(kMaxU16))
            return 0;
        WriteHeader(pFile, nTime, nKind);
        WriteU16(pFile, static_cast<WORD>(nLength));
        if (nLength > 0)
            pFile->Write(event.GetSysxBytes(), static_cast<UINT>(nLength));
        return 1;
    }
    case CEvent::Audio:
        WriteHeader(pFile, nTime, nKind);
        CAudArchive::Write(*pFile, event.GetAudEvent(), static_cast<BYTE>(event.GetVelocity()));
        // An engine error ends up in the status, and the loop in WriteCompactRecords stops on it.
        MapAudioEngineError(pStatus);
        return 1;
    case CEvent::Shape:
        return 1;
    default:
        return 0;
    }
}

}   // namespace

int WriteCompactEvent(CFile* pFile, CSeq* pSeq, CTrack* pTrack, const CEvent& event, int nTicks,
                      int* pStatus)
{
    // The track serves only as a switch: with one, a patch is expanded into its parts; with null
    // it is written as a single record.
    return WriteCompactRecord(pFile, GetLegacyTimebase(pSeq), pTrack != nullptr, event, nTicks, pStatus);
}

void WriteStreamChunks(CFile* pFile, CTrack* pTrack, CStream* pStream, CStreamSaveLinks& links,
                       int* pStatus)
{
    // The id is asked for even when chunk 45 is chosen and does not store it, so the ids found in
    // a file can have gaps.
    const DWORD nLinkId = links.GetLinkId(pStream);
    if (pStream->HasLinkedStreamInSeq()) {
        const bool bWritten = links.MarkCompactWritten(pStream);
        WriteStreamClipChunk49(pFile, pTrack, pStream, nLinkId, bWritten, pStatus);
        // A reference is enough for a stream whose events are already stored; its note attributes
        // went out with the first copy.
        if (bWritten)
            return;
    } else {
        const CTablatureSettings* pTab = pTrack->GetTablatureSettings();
        const bool bTabValue = pTab && pTab->GetSetting(1) != 0;
        // Colour -1, only the oldest kinds and no tablature value: then chunk 45 loses nothing
        // that chunks 49 and 71 would keep.
        if (pStream->GetClipColor() == static_cast<COLORREF>(-1) && HasOnlyOldestKinds(pStream) &&
            !bTabValue) {
            WriteStreamEventsChunk45(pFile, pTrack, pStream, pStatus);
            return;
        }
        WriteStreamClipChunk49(pFile, pTrack, pStream, nLinkId, false, pStatus);
    }
    // Chunk 71 must come after chunk 49, because its reader looks up the stream that chunk 49
    // registered under the link id.
    if (*pStatus == kWfOk)
        WriteNoteAttributesChunk71(pFile, pTrack, pStream, nLinkId);
}

void ReadStreamEventsChunk45(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open() || !IsOlderWorkFile())
        return;
    WORD nTrack = 0;
    if (!ReadU16(pFile, nTrack, pStatus))
        return;
    CTrack* pTrack = nullptr;
    // The track is made before the count is known, so it exists even if the chunk turns out to
    // hold no records.
    if (!FindTrack(pSeq, nTrack, &pTrack, pStatus))
        return;
    const CString strName = ReadShortString(pFile, pStatus);
    DWORD nCount = 0;
    // Each record takes at least five bytes, so a count of 1000 needs 5000 bytes in the chunk; a
    // count that cannot fit is refused before a stream is made.
    if (!ReadU32(pFile, nCount, pStatus) || nCount == 0 || !scope.Holds(nCount, kMinRecordSize))
        return;
    CStream* pStream = CreateStream(pTrack, nCount, pStatus);
    if (!pStream)
        return;
    pStream->SetName(strName);
    // Here bank selects merge into patches until a record steps back in time, and code 9 is not
    // known.
    ReadCompactStream(pFile, scope, pStream, nCount, true, false, pStatus);
}

void ReadStreamClipChunk49(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open() || !IsOlderWorkFile())
        return;
    WORD nTrack = 0;
    DWORD nStart = 0, nLinkId = 0, nFollow = 0;
    if (!ReadU16(pFile, nTrack, pStatus) || !ReadU32(pFile, nStart, pStatus) ||
        !ReadU32(pFile, nLinkId, pStatus) || !ReadU32(pFile, nFollow, pStatus))
        return;
    CTrack* pTrack = nullptr;
    if (!FindTrack(pSeq, nTrack, &pTrack, pStatus))
        return;
    // A reference: the stream with this id must have been loaded earlier. If it was not, nothing
    // is added and the status stays as it is.
    if (nFollow == 0) {
        CStream* pSource = FindLoadedLinkStream(nLinkId);
        if (!pSource)
            return;
        CStream* pCopy = pSource->Duplicate(pTrack, CStream::kDupLinked, nullptr);
        if (!pCopy) {
            *pStatus = kWfOutOfMemory;
            return;
        }
        // The top bit is masked off so that the cast cannot give a negative time.
        pCopy->SetStart(CXTime(pTrack->GetTimeBase(), static_cast<int>(nStart & 0x7FFFFFFF)));
        return;
    }
    const CString strName = ReadShortString(pFile, pStatus);
    DWORD nColor = 0, nCount = 0;
    DWORD unused[4] = {};
    if (!ReadU32(pFile, nColor, pStatus))
        return;
    for (DWORD& nValue : unused) {
        if (!ReadU32(pFile, nValue, pStatus))
            return;
    }
    if (!ReadU32(pFile, nCount, pStatus) || nCount == 0 || !scope.Holds(nCount, kMinRecordSize))
        return;
    CStream* pStream = CreateStream(pTrack, nCount, pStatus);
    if (!pStream)
        return;
    // Registered before the records are read, so later references and chunk 71 find the stream
    // even if reading stops early.
    AddLoadedLinkStream(nLinkId, pStream);
    pStream->SetName(strName);
    pStream->SetClipColor(nColor);
    // Unlike chunk 45, merging stays on to the end and code 9 is read as a bank reference.
    ReadCompactStream(pFile, scope, pStream, nCount, false, true, pStatus);
}

void ReadNoteAttributesChunk71(CFile* pFile, CSeq*, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open() || !IsOlderWorkFile())
        return;
    DWORD nLinkId = 0, nCount = 0;
    if (!ReadU32(pFile, nLinkId, pStatus) || !ReadU32(pFile, nCount, pStatus))
        return;
    CStream* pStream = FindLoadedLinkStream(nLinkId);
    // An entry has six bytes, a 32-bit index and a 16-bit word. An unknown link id leaves the
    // chunk without effect.
    if (!pStream || !scope.Holds(nCount, 6))
        return;
    for (DWORD i = 0; i < nCount; ++i) {
        DWORD nIndex = 0;
        WORD nWord = 0;
        if (!ReadU32(pFile, nIndex, pStatus) || !ReadU16(pFile, nWord, pStatus))
            return;
        // An index past the end is passed over without an error, and the entries after it still
        // count.
        if (nIndex >= static_cast<DWORD>(pStream->GetEventCount()))
            continue;
        CEvent event(*pStream->GetChild(static_cast<int>(nIndex)));
        // Reverses NoteAttributeWord, including the inverted flag bit: 0xA3 gives flag set, 4-bit
        // value 3 and 6-bit value 5.
        event.SetNoteFlag((nWord & 0x10) == 0);
        event.SetNoteValue4(nWord & 0x0F);
        event.SetNoteValue6((nWord >> 5) & 0x3F);
        pStream->ReplaceEvent(static_cast<int>(nIndex), event);
    }
}

void ReadEventKindCodesChunk22(CFile* pFile, CSeq*, int* pStatus)
{
    // The order must match g_kindCodes: the first three positions pair with kKinds in
    // ReadTrackEventsChunk18 and the last is the wave.
    static const char* const kNames[4] = {"Text", "Lyric", "MCICmd", "Wave"};
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    // A new table replaces the old one entirely. 0xFF works as "no code" because ReadChannelRecord
    // takes every code from 0xF0 up as a channel record, so such a code never reaches the
    // comparison with this table.
    std::fill(std::begin(g_kindCodes), std::end(g_kindCodes), 0xFF);
    WORD nCount = 0;
    if (!ReadU16(pFile, nCount, pStatus) || !scope.Holds(nCount, 2))
        return;
    for (WORD i = 0; i < nCount; ++i) {
        BYTE nLength = 0;
        // The length is one byte, at most 255, so the zero-filled buffer always keeps a terminator
        // for strcmp.
        char name[256] = {};
        BYTE nCode = 0;
        if (!ReadU8(pFile, nLength, pStatus) || !ReadBytes(pFile, name, nLength, pStatus) ||
            !ReadU8(pFile, nCode, pStatus))
            return;
        // Tested only after the code byte has been read, so the file stands at the next entry.
        if (nLength > kMaxKindNameLength)
            continue;
        for (int k = 0; k < 4; ++k) {
            // If a name appears twice, the later code wins.
            if (std::strcmp(name, kNames[k]) == 0)
                g_kindCodes[k] = nCode;
        }
    }
}

void ReadTrackEventsChunk2(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    // Records in this form have a fixed size: the header and four bytes, however many of them the
    // kind uses.
    constexpr ULONGLONG kRecordSize = 8;
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    WORD nTrack = 0, nCount = 0;
    if (!ReadU16(pFile, nTrack, pStatus) || !ReadU16(pFile, nCount, pStatus) || nCount == 0 ||
        !scope.Holds(nCount, kRecordSize))
        return;
    CStream* pStream = BeginTrackEventsStream(pSeq, nTrack, nCount, pStatus);
    if (!pStream)
        return;
    CCompactReader reader(pFile, pStream, scope, pStatus);
    for (WORD i = 0; i < nCount; ++i) {
        const ULONGLONG nNext = pFile->GetPosition() + kRecordSize;
        bool bChannel = false;
        if (!reader.ReadChannelRecord(&bChannel))
            break;
        // Only channel records fit the fixed size, so another code means damaged data and ends the
        // chunk.
        if (!bChannel) {
            *pStatus = kWfReadError;
            break;
        }
        // Moves over unused bytes: a patch record uses five of its eight, so three are skipped.
        pFile->Seek(static_cast<LONGLONG>(nNext), CFile::begin);
    }
    // Reached after an early break as well, so a partly read stream is still released and sorted.
    pStream->SetHold(FALSE);
    pStream->SortChildren();
}

void ReadTrackEventsChunk18(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    WORD nTrack = 0;
    DWORD nCount = 0;
    if (!ReadU16(pFile, nTrack, pStatus) || !ReadU32(pFile, nCount, pStatus) || nCount == 0 ||
        !scope.Holds(nCount, kMinRecordSize))
        return;
    CStream* pStream = BeginTrackEventsStream(pSeq, nTrack, nCount, pStatus);
    if (!pStream)
        return;
    CCompactReader reader(pFile, pStream, scope, pStatus);
    static constexpr int kKinds[3] = {CEvent::Text, CEvent::Lyric, CEvent::MciCmd};
    for (DWORD i = 0; i < nCount; ++i) {
        bool bChannel = false;
        if (!reader.ReadChannelRecord(&bChannel))
            break;
        // The reader has already added the event.
        if (bChannel)
            continue;
        DWORD nLength = 0;
        // Records that are not channel records carry a length here, which makes it possible to
        // skip unknown ones.
        if (!ReadU32(pFile, nLength, pStatus) || !scope.Holds(nLength, 1))
            break;
        int nKind = 0;
        // Looks the code up in the table from chunk 22, so that chunk has to be read before this
        // one; without it no code matches. nKind stays 0 when none of the three text kinds fits.
        for (int k = 0; k < 3 && nKind == 0; ++k) {
            if (reader.nCode == g_kindCodes[k])
                nKind = kKinds[k];
        }
        if (nKind != 0) {
            std::string ansi(nLength, '\0');
            if (!ReadBytes(pFile, ansi.data(), nLength, pStatus))
                break;
            CEvent event;
            event.InitTextEvent(nKind, TextFromFile(ansi).c_str());
            event.SetTimeFromTickValue(reader.nTime);
            if (!pStream->InsertEventAt(pStream->GetEventCount(), event)) {
                *pStatus = kWfOutOfMemory;
                break;
            }
            continue;
        }
        if (reader.nCode == g_kindCodes[3]) {
            if (!ReadWaveRecord(pFile, pSeq, pStream, reader.nTime, nLength, pStatus))
                break;
            continue;
        }
        // A code that is not in the table is skipped by its length and adds no event.
        pFile->Seek(static_cast<LONGLONG>(nLength), CFile::current);
    }
    pStream->SetHold(FALSE);
    pStream->SortChildren();
}

CStream* FindLoadedLinkStream(DWORD nLinkId)
{
    const auto it = g_linkStreams.find(nLinkId);
    return it == g_linkStreams.end() ? nullptr : it->second;
}

void AddLoadedLinkStream(DWORD nLinkId, CStream* pStream)
{
    // An id already present keeps its first stream; a later one under the same id is not
    // registered.
    g_linkStreams.emplace(nLinkId, pStream);
}

// Has to run between two loads. Link ids start at 1 again in another file, and since emplace keeps
// the older entry, references there would otherwise find streams of the earlier song.
void EndStreamChunkLoad()
{
    g_linkStreams.clear();
    std::fill(std::begin(g_kindCodes), std::end(g_kindCodes), 0xFF);
}
