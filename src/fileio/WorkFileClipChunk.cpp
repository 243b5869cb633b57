/*
 * Saves each stream that holds events as a chunk of its own and the settings of the clips in one
 * further chunk, and rebuilds both on loading. Streams that share a clip store the events once:
 * one chunk carries them, the others carry a flag and a link id that leads to the stream already
 * loaded. The stream reader also fills g_loadClips, which the settings reader uses to turn a
 * file's clip id into a live clip, so the stream chunks must be read before the settings chunk.
 * EndClipChunkLoad empties that map when the load is over.
 */
#include "fileio/WorkFileClipChunk.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "fileio/WorkFileEnvelopeTargets.h"
#include "fileio/WorkFileEventRecords.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/WorkFileStreamChunks.h"
#include "fileio/WorkFileTrackSettingsChunks.h"
#include "model/Clip.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudArchive.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/ParamConnection.h"
#include "platform/base/CFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/Persist.h"
#include "platform/base/TaskMem.h"

namespace {

// Written as the owner when a stream has no usable parameter connection. No other binding field
// follows it, so reader and writer must test for the same value.
constexpr GUID kUnboundOwner = {0xF35A36A3, 0x276D, 0x11D4,
                                {0x85, 0x50, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
// A target of this kind belongs to the clip, so it is assigned only after the stream has received
// its final clip.
constexpr GUID kClipParamKind = {0x6FA5C1CC, 0x1C8D, 0x11D4,
                                 {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
// Together with the next two ids this recognises a binding to the audio volume of a track, which
// loading turns into kTrackVolumeParam.
constexpr GUID kEngineTargetKind = {0xB7BDD965, 0x001C, 0x11D4,
                                    {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kTrackMixerObject = {0xB7BDD966, 0x001C, 0x11D4,
                                    {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kAudioVolumeParam = {0xB7BDD94F, 0x001C, 0x11D4,
                                    {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kTrackVolumeParam = {0xF12EFB40, 0x5389, 0x11D4,
                                    {0x8E, 0xCE, 0x00, 0x10, 0x4B, 0xC9, 0x25, 0x03}};
// The clip parameter that lives without the clip's own automation parameters.
constexpr GUID kClipVelocityParam = {0x27C8CB6B, 0x388A, 0x11D4,
                                     {0x9C, 0xD2, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
constexpr ULONGLONG kClipSettingsSize = 48;   // the id, five values, three zeros
// The 8-byte time and the code byte.
constexpr ULONGLONG kMinEventRecordSize = 9;

// Orders ids by their raw bytes. The maps and sets need only a consistent order, so it does not
// matter that this differs from the order of the printed form.
struct CGuidLess
{
    bool operator()(const GUID& a, const GUID& b) const
    {
        return std::memcmp(&a, &b, sizeof(GUID)) < 0;
    }
};

// The load's clip dictionary: clip id in the file -> the clip its streams use now. The
// streams hold the clips; entries live only while the chunk loop runs.
std::map<GUID, IClip*, CGuidLess> g_loadClips;

// The class id of the automation document the connection is registered with (its host);
// zeros when it is registered with none.
GUID EnvelopeHostClassId(CStream* pStream, IParamConnection* pConnection)
{
    GUID classId = GUID_NULL;
    CSeq* pSeq = pStream->GetSeq();
    IPersistStream* pHost = pSeq ? GetAutomationDocPersist(pSeq) : nullptr;
    if (pHost && pConnection->IsInDocument(pHost) == S_OK)
        pHost->GetClassID(&classId);
    if (pHost)
        pHost->Release();
    return classId;
}

// Writes the owner id and, for a bound stream, the target fields in exactly the order in which
// ReadEnvelopeBinding takes them. The fields have no tags, so a change here needs the same change
// there.
void WriteEnvelopeBinding(CFile* pFile, CStream* pStream)
{
    IParamConnection* pConnection =
        pStream->HasParamConnection() ? pStream->GetParamConnection() : nullptr;
    GUID owner = kUnboundOwner;
    // A failed call may have left anything in owner, so it is set back to the unbound id and the
    // record stays in its short form.
    if (pConnection && FAILED(pConnection->GetKind(&owner)))
        owner = kUnboundOwner;
    WriteGuid(pFile, owner);
    if (owner != kUnboundOwner) {
        // Every field goes out, zeros where the connection tells nothing: the reader reads
        // them all whenever the owner is not the unbound one.
        GUID kind{}, id{}, object{}, objectValue{}, param{};
        int nIndex = 0, nParamValue = 0;
        pConnection->GetTarget(&kind, &nIndex, &id);
        pConnection->GetClass(&object, &objectValue);
        pConnection->GetParamId(&param, &nParamValue);
        // Starting from null makes a connection without a name write an empty string;
        // CoTaskMemFree accepts null as well.
        LPWSTR pszName = nullptr;
        pConnection->GetName(&pszName);
        const std::string strName = pszName ? Utf16ToUtf8(pszName) : std::string();
        CoTaskMemFree(pszName);
        WriteGuid(pFile, kind);
        WriteU32(pFile, static_cast<DWORD>(nIndex));
        WriteGuid(pFile, id);
        WriteGuid(pFile, object);
        WriteGuid(pFile, objectValue);
        WriteGuid(pFile, param);
        WriteU32(pFile, static_cast<DWORD>(nParamValue));
        WriteWideString(pFile, strName.c_str());
        WriteGuid(pFile, EnvelopeHostClassId(pStream, pConnection));
    }
    if (pConnection)
        pConnection->Release();
}

// Holds a binding between reading and use, because it is applied in two steps: most targets at
// once, a clip parameter only after the clip id has been read. The default owner means that
// nothing is to be applied.
struct CEnvelopeBinding
{
    GUID owner = kUnboundOwner;
    GUID kind{}, id{}, object{}, objectValue{}, param{}, host{};
    DWORD nIndex = 0;
    DWORD nParamValue = 0;
    std::u16string name;
};

// Returns false when a read fails or the name would not fit in the rest of the chunk. The caller
// then applies nothing of the binding.
bool ReadEnvelopeBinding(CFile* pFile, const CChunkScope& scope, CEnvelopeBinding& binding,
                         int* pStatus)
{
    if (!ReadGuid(pFile, binding.owner, pStatus))
        return false;
    if (binding.owner == kUnboundOwner)
        return true;
    DWORD nLength = 0;
    // The operands run from left to right and stop at the first failure, so their order is the
    // file order. The name's length is tested at two bytes per unit before any memory is taken for
    // it.
    if (!ReadGuid(pFile, binding.kind, pStatus) || !ReadU32(pFile, binding.nIndex, pStatus) ||
        !ReadGuid(pFile, binding.id, pStatus) || !ReadGuid(pFile, binding.object, pStatus) ||
        !ReadGuid(pFile, binding.objectValue, pStatus) ||
        !ReadGuid(pFile, binding.param, pStatus) ||
        !ReadU32(pFile, binding.nParamValue, pStatus) || !ReadU32(pFile, nLength, pStatus) ||
        !scope.Holds(nLength, 2))
        return false;
    binding.name.resize(nLength);
    for (char16_t& c : binding.name) {
        WORD nUnit = 0;
        if (!ReadU16(pFile, nUnit, pStatus))
            return false;
        c = static_cast<char16_t>(nUnit);
    }
    // The host id closes the record and has to be consumed, since the stream's clip id follows
    // directly after it.
    return ReadGuid(pFile, binding.host, pStatus);
}

// Gives the stream's connection its stored name and then assigns the envelope target. It may
// change binding.param, and ReadClipStreamChunk looks at the same binding again afterwards.
void ApplyEnvelopeBinding(CStream* pStream, CEnvelopeBinding& binding)
{
    if (binding.owner == kUnboundOwner)
        return;
    IParamConnection* pConnection = pStream->GetParamConnection();
    if (!pConnection)
        return;
    // The name is set between switching editing on and off; when editing cannot be switched on,
    // the name stays as it is and the target is still assigned.
    if (SUCCEEDED(pConnection->EnableEdit(TRUE))) {
        pConnection->SetName(binding.name.c_str());
        pConnection->EnableEdit(FALSE);
    }
    pConnection->Release();
    // A null kind names no target. A clip parameter is left to ReadClipStreamChunk, because the
    // stream may still be moved to another clip.
    if (binding.kind == GUID_NULL || binding.kind == kClipParamKind)
        return;
    // Files bound the audio volume of a track through the engine's own parameter; it is the
    // track volume parameter now.
    if (binding.kind == kEngineTargetKind && binding.object == kTrackMixerObject &&
        binding.param == kAudioVolumeParam && binding.nParamValue != 0xFFFFFFFFu)
        binding.param = kTrackVolumeParam;
    pStream->AssignEnvelopeTarget(binding.kind, static_cast<int>(binding.nIndex), binding.id,
                                  binding.param, static_cast<int>(binding.nParamValue),
                                  binding.object, binding.objectValue);
}

bool ReadLongBytes(CFile* pFile, std::vector<BYTE>& bytes, int* pStatus)
{
    DWORD nLength = 0;
    if (!ReadU32(pFile, nLength, pStatus))
        return false;
    // The record lies inside its chunk; a length past the file's end is a damaged file, found
    // before the allocation.
    const ULONGLONG nPosition = pFile->GetPosition();
    // The minimum keeps the unsigned subtraction from wrapping when the position lies past the
    // end. With a file of 100 bytes and a position of 90, a length of 10 passes and 11 is refused.
    if (nLength > pFile->GetLength() - std::min(nPosition, pFile->GetLength())) {
        *pStatus = kWfReadError;
        return false;
    }
    bytes.resize(nLength);
    // An empty vector may have a null data pointer, so a length of zero succeeds without a read.
    return nLength == 0 || ReadBytes(pFile, bytes.data(), nLength, pStatus);
}

// Reads nCount values in file order into pValues, which must have room for them. On failure the
// values read so far stay in the array, so callers leave at once.
bool ReadValues(CFile* pFile, DWORD* pValues, int nCount, int* pStatus)
{
    for (int i = 0; i < nCount; ++i) {
        if (!ReadU32(pFile, pValues[i], pStatus))
            return false;
    }
    return true;
}

}   // namespace

// MarkClipWritten both answers and records whether the events have gone out, so this is to be
// called once per stream, in the order the chunks are written.
void WriteClipStreamChunkSet(CFile* pFile, CStream* pStream, CTrack* pTrack, int* pStatus,
                             CStreamSaveLinks& links)
{
    const bool bWritten = links.MarkClipWritten(pStream);
    WriteClipStreamChunk(pFile, pTrack, pStream, bWritten, links, pStatus);
}

// Writes one stream. With bWritten set, the chunk ends after a zero flag and relies on an earlier
// chunk with the same link id to supply the events.
void WriteClipStreamChunk(CFile* pFile, CTrack* pTrack, CStream* pStream, bool bWritten,
                          CStreamSaveLinks& links, int* pStatus)
{
    const int nEvents = pStream->GetEventCount();
    // A stream without events leaves no trace in the file; WriteClipSettingsChunk skips the same
    // streams.
    if (nEvents == 0)
        return;
    WriteU8(pFile, kIdClipStream);
    const ULONGLONG nPlaceholder = BeginChunk(pFile);
    WriteU32(pFile, static_cast<DWORD>(pTrack->GetNumber()));
    WriteContainerRecord(*pStream, pFile);
    WriteU32(pFile, links.GetLinkId(pStream));
    WriteU32(pFile, pStream->GetEnvelopeShown() ? 1 : 0);
    WriteEnvelopeBinding(pFile, pStream);
    WriteGuid(pFile, pStream->GetClipGuid());
    // The flag tells the reader whether colour and events follow. It is the inverse of bWritten: 1
    // for the chunk that carries the events, 0 for those that share them.
    WriteU32(pFile, bWritten ? 0 : 1);
    if (!bWritten) {
        WriteU32(pFile, static_cast<DWORD>(pStream->GetClipColor()));
        // These fill the four places the reader steps over between the colour and the event count.
        for (int i = 0; i < 4; ++i)
            WriteU32(pFile, 0);
        WriteU32(pFile, static_cast<DWORD>(nEvents));
        // One time value is reused for all records; times.At sets it for each index before the
        // record is written.
        CXTime time(pStream->GetTimeBase(), 0);
        CStreamEventTimes times(pStream);
        // A failed record ends the loop, but the chunk length is still completed below, and
        // pStatus carries the failure to the caller.
        for (int i = 0; i < nEvents && *pStatus == kWfOk; ++i) {
            const CEvent& event = times.At(i, time);
            WriteEventRecord(pFile, pStream, event, time, pStatus);
        }
    }
    EndChunk(pFile, nPlaceholder);
}

namespace {

// Reads one current event record into event (empty on entry), its time made relative to
// start, the stream's start; time is a scratch value bound to the stream's time base, so no
// event takes a reference of its own. False when the chunk must end: a short read or an event
// code this program does not know (status kWfReadError).
bool ReadClipStreamEvent(CFile* pFile, CStream* pStream, const CXTime& start, CXTime& time,
                         CEvent& event, int* pStatus)
{
    LONGLONG nBits = 0;
    BYTE nCode = 0;
    if (!ReadI64(pFile, nBits, pStatus) || !ReadU8(pFile, nCode, pStatus))
        return false;
    // The raw bits are tested before they enter a CXTime, so a damaged value never takes part in
    // time arithmetic.
    if (!IsReadableTimeValue(static_cast<ULONGLONG>(nBits))) {
        *pStatus = kWfReadError;
        return false;
    }
    time.SetRawValue(static_cast<ULONGLONG>(nBits));
    DWORD v[7] = {};
    // For channel events the low four bits hold the channel and the high four the kind: 0x35
    // splits into kind 0x30 and channel 5. Codes whose high half matches none of these kinds are
    // compared whole in the inner switch.
    const int nChannel = nCode & 0x0F;
    switch (nCode & 0xF0) {
    case CEvent::Note:
        if (!ReadValues(pFile, v, 7, pStatus))
            return false;
        event.SetKind(CEvent::Note, 0);
        event.SetChannel(nChannel);
        // Masking brings a damaged key or velocity into 0 to 127 instead of ending the load.
        event.SetKey(static_cast<int>(v[1] & 0x7F));
        event.SetVelocity(static_cast<int>(v[2] & 0x7F));
        event.SetEnharmonic(static_cast<int>(v[0] & 3));
        event.SetDuration(static_cast<int>(v[3]));
        event.SetNoteFlag(v[4] != 0);
        event.SetNoteValue4(static_cast<int>(v[5]));
        event.SetNoteValue6(static_cast<int>(v[6]));
        break;
    case CEvent::KeyAft:
        if (!ReadValues(pFile, v, 3, pStatus))
            return false;
        event.SetKind(CEvent::KeyAft, 0);
        event.SetChannel(nChannel);
        event.SetKey(static_cast<int>(v[1] & 0x7F));
        event.SetPressure(static_cast<int>(v[2] & 0x7F));
        event.SetEnharmonic(static_cast<int>(v[0] & 3));
        break;
    case CEvent::Control:
        if (!ReadValues(pFile, v, 2, pStatus))
            return false;
        event.SetKind(CEvent::Control, 0);
        event.SetChannel(nChannel);
        event.SetControlNum(static_cast<int>(v[0] & 0x7F));
        // The value keeps eight bits while the control number keeps seven: 200 survives as a
        // value, but as a number it becomes 72.
        event.SetControlValue(static_cast<int>(v[1] & 0xFF), FALSE);
        break;
    case CEvent::Patch:
        if (!ReadValues(pFile, v, 3, pStatus))
            return false;
        event.SetKind(CEvent::Patch, 0);
        event.SetChannel(nChannel);
        // The cast to short turns a stored 65535 into -1, so a negative bank comes back from its
        // unsigned form.
        event.SetBank(static_cast<short>(v[0] & 0xFFFF));
        event.SetPatch(static_cast<int>(v[1] & 0xFF));
        event.SetBankSelMethod(static_cast<int>(v[2] & 0xFF));
        break;
    case CEvent::ChanAft:
        if (!ReadValues(pFile, v, 1, pStatus))
            return false;
        event.InitValueEvent(CEvent::ChanAft, static_cast<int>(v[0] & 0x7F));
        event.SetChannel(nChannel);
        break;
    case CEvent::Wheel:
        if (!ReadValues(pFile, v, 1, pStatus))
            return false;
        event.SetKind(CEvent::Wheel, 0);
        event.SetChannel(nChannel);
        // Rebuilds the value from two seven-bit halves, which keeps its low 14 bits: 8192 gives 0
        // and 64 and comes out as 8192 again, while 16384 wraps to 0.
        event.SetWheelValue(static_cast<int>((v[0] % 128) | (((v[0] / 128) & 0x7F) << 7)));
        break;
    default:
        switch (nCode) {
        case CEvent::Rpn:
        case CEvent::Nrpn:
            if (!ReadValues(pFile, v, 3, pStatus))
                return false;
            event.InitChannelEvent(nCode, static_cast<int>(v[1] & 0x3FFF),
                                   static_cast<int>(v[2] & 0x3FFF));
            // The low bits of these codes are part of the code itself, so the channel comes from
            // the first stored value.
            event.SetChannel(static_cast<int>(v[0] & 0x0F));
            break;
        case CEvent::Text:
        case CEvent::Lyric:
        case CEvent::MciCmd:
        case CEvent::Expression: {
            const CString strText = ReadShortString(pFile, pStatus);
            // The returned string alone does not show a failed read; only the status does.
            if (*pStatus != kWfOk)
                return false;
            event.InitTextEvent(nCode, strText);
            break;
        }
        case CEvent::Audio: {
            BYTE nVelocity = 0;
            CAudEvent* pAudio = CAudArchive::Read(*pFile, &nVelocity);
            // The archive reports failures through the engine's own error state, which is carried
            // into pStatus here. A null result without such an error still has to end the chunk,
            // hence the fallback below.
            MapAudioEngineError(pStatus);
            if (!pAudio) {
                if (*pStatus == kWfOk)
                    *pStatus = kWfReadError;
                return false;
            }
            event.InitAudio(pAudio);
            // The object from Read is this function's to destroy, and only after InitAudio has
            // used it.
            CAudEvent::Destroy(pAudio);
            event.SetVelocity(nVelocity);
            break;
        }
        case CEvent::Hairpin:
            if (!ReadValues(pFile, v, 2, pStatus))
                return false;
            event.SetKind(CEvent::Hairpin, 0);
            event.SetCrescendo(v[0] != 0);
            event.SetDuration(static_cast<int>(v[1]));
            break;
        case CEvent::Chord: {
            const CString strName = ReadShortString(pFile, pStatus);
            DWORD nStrings = 0;
            if (*pStatus != kWfOk || !ReadU32(pFile, nStrings, pStatus))
                return false;
            // Two u32 per string must follow in the file before the grid is made.
            if (nStrings > (pFile->GetLength() - pFile->GetPosition()) / 8) {
                *pStatus = kWfReadError;
                return false;
            }
            event.InitTextEvent(CEvent::Chord, strName);
            // The grid needs its size before frets and fingers can be stored by index. Each string
            // then supplies its fret followed by its finger, so six strings take 48 bytes.
            if (!event.SetChordStringCount(static_cast<int>(nStrings))) {
                *pStatus = kWfOutOfMemory;
                return false;
            }
            for (DWORD i = 0; i < nStrings; ++i) {
                if (!ReadValues(pFile, v, 2, pStatus))
                    return false;
                event.SetChordFret(static_cast<int>(i), static_cast<int>(v[0]));
                event.SetChordFinger(static_cast<int>(i), static_cast<int>(v[1]));
            }
            break;
        }
        case CEvent::SysxData: {
            std::vector<BYTE> bytes;
            if (!ReadLongBytes(pFile, bytes, pStatus))
                return false;
            event.InitSysxData(CEvent::SysxData, bytes.data(), static_cast<int>(bytes.size()));
            // InitSysxData returns no result to test, so bytes that are absent after a non-empty
            // record are taken as a failed allocation. An empty record is valid.
            if (!bytes.empty() && !event.GetSysxBytes()) {
                *pStatus = kWfOutOfMemory;
                return false;
            }
            break;
        }
        case CEvent::Kind9:
            if (!ReadValues(pFile, v, 1, pStatus))
                return false;
            // A record with the code Kind9 is loaded as a SysxBank event, its value cut to 16
            // bits.
            event.InitValueEvent(CEvent::SysxBank, static_cast<int>(v[0] & 0xFFFF));
            break;
        case CEvent::Shape: {
            CShapeEvent* pNode = CShapeEvent::Create(pStream->GetTimeBase());
            if (!pNode) {
                *pStatus = kWfOutOfMemory;
                return false;
            }
            const HRESULT hr = ReadShapeNodeRecord(*pNode, pFile);
            if (SUCCEEDED(hr))
                event.InitShape(pNode);
            // The node is deleted on success and on failure alike, so it must come after InitShape
            // and before the early return.
            DeleteShapeEvent(pNode);
            if (FAILED(hr)) {
                *pStatus = kWfReadError;
                return false;
            }
            break;
        }
        default:
            // The fields of an unknown code cannot be told apart from the records after it:
            // reading on would misread them, so the chunk ends here.
            *pStatus = kWfReadError;
            return false;
        }
        break;
    }
    // With a stream start of 1920, a stored time of 2400 becomes 480. The scratch value is set
    // afresh for each record, so the subtraction does not add up from one event to the next.
    time.SubtractInPlace(start);
    event.SetTime(time);
    return true;
}

// Reads up to nCount event records into pStream, which holds no events yet. The events move in
// in batches, their times stored as read, and are put in time order once at the end (equal
// times keep the file's order). Stops at the first record that ends the chunk, or with status
// kWfOutOfMemory when the stream cannot take the events.
void ReadClipStreamEvents(CFile* pFile, CStream* pStream, DWORD nCount, int* pStatus)
{
    constexpr size_t kBatch = 128;
    const CXTime start = pStream->GetStart();
    CXTime time(pStream->GetTimeBase(), 0);
    // Without the room the appends still grow the storage as they go.
    pStream->ReserveEvents(static_cast<int>(std::min<DWORD>(nCount, INT_MAX)));
    try {
        std::vector<CEvent> batch;
        batch.reserve(kBatch);
        // Hands the collected events to the stream and empties the batch whether or not that
        // worked, so a refused batch is not offered a second time.
        const auto flush = [&] {
            const bool bDone = pStream->AppendEvents(batch.data(), static_cast<int>(batch.size()));
            batch.clear();
            if (!bDone)
                *pStatus = kWfOutOfMemory;
            return bDone;
        };
        for (DWORD i = 0; i < nCount; ++i) {
            // The event is read in place at the end of the batch. If its record fails it is
            // removed again, so a half-filled event never reaches the stream.
            batch.emplace_back();
            if (!ReadClipStreamEvent(pFile, pStream, start, time, batch.back(), pStatus)) {
                batch.pop_back();
                break;
            }
            // Only a full batch is moved here: 300 events go in as 128, 128 and a final 44 after
            // the loop.
            if (batch.size() == kBatch && !flush())
                break;
        }
        // This also runs after a bad record, so the events read before the damage are kept.
        if (!batch.empty())
            flush();
    } catch (const std::bad_alloc&) {
        *pStatus = kWfOutOfMemory;
    }
    // Stands outside the try block so that the events already appended are put in order even after
    // an allocation failure.
    pStream->EndBulkAppend();
}

} // namespace

// Rebuilds one stream in file order: container record, envelope binding, clip, then events of its
// own or shared ones. Fields are applied as they arrive, so a failure part way leaves the earlier
// ones in place and is reported through pStatus.
void ReadClipStreamChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    DWORD nTrack = 0;
    if (!ReadU32(pFile, nTrack, pStatus))
        return;
    // A larger number would turn negative in the cast to int below.
    if (nTrack > 0x7FFFFFFF) {
        *pStatus = kWfReadError;
        return;
    }
    CTrack* pTrack = nullptr;
    if (!FindOrCreateTrack(pSeq, static_cast<int>(nTrack), &pTrack, TRUE)) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    CStream* pStream = CStream::Create(pTrack, 1, TRUE);
    if (!pStream) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    if (FAILED(ReadContainerRecord(*pStream, pFile))) {
        *pStatus = kWfReadError;
        return;
    }
    // Kept from the container record and set again at the end, so the stream finishes with its
    // stored window whatever the clip and event steps do to it.
    const CXTime offset = pStream->GetOffset();
    const CXTime length = pStream->GetLength();

    DWORD nLinkId = 0, nShown = 0;
    CEnvelopeBinding binding;
    if (!ReadU32(pFile, nLinkId, pStatus) || !ReadU32(pFile, nShown, pStatus) ||
        !ReadEnvelopeBinding(pFile, scope, binding, pStatus))
        return;
    pStream->SetEnvelopeShown(nShown != 0);
    ApplyEnvelopeBinding(pStream, binding);

    GUID clipId{};
    if (!ReadGuid(pFile, clipId, pStatus))
        return;
    const auto it = g_loadClips.find(clipId);
    if (it != g_loadClips.end()) {
        // A clip id met before means that this stream shares that clip, so it gives up the one it
        // was created with. The first stream with an id supplies the clip for the later ones.
        pStream->SetClip(it->second);
    } else if (IClip* pClip = pStream->GetClip()) {
        g_loadClips.emplace(clipId, pClip);
        // The map keeps a bare pointer; the reference from GetClip is returned here, and the
        // stream keeps the clip alive.
        pClip->Release();
    }
    // The second step of the binding has to follow the choice of clip; done earlier, it would
    // prepare the parameters of a clip that the stream may then have dropped.
    if (binding.owner != kUnboundOwner && binding.kind == kClipParamKind) {
        if (binding.param != kClipVelocityParam) {
            if (IClip* pClip = pStream->GetClip()) {
                pClip->CreateParams(pSeq->GetAudDocument());
                pClip->Release();
            }
        }
        // Only the kind, the parameter and its value come from the file here; index, id and object
        // are fixed for a clip target.
        pStream->AssignEnvelopeTarget(binding.kind, kNoTargetIndex, GUID_NULL, binding.param,
                                      static_cast<int>(binding.nParamValue), kTrackMixerObject,
                                      GUID_NULL);
    }

    DWORD nFollow = 0;
    if (!ReadU32(pFile, nFollow, pStatus))
        return;
    if (nFollow != 0) {
        DWORD head[6] = {};   // colour, four values not used, the event count
        if (!ReadValues(pFile, head, 6, pStatus))
            return;
        pStream->SetClipColor(head[0]);
        const DWORD nCount = head[5];
        // Each record takes at least nine bytes, so a count of 100 needs 900 bytes left in the
        // chunk. The test comes before room is reserved for the events.
        if (!scope.Holds(nCount, kMinEventRecordSize))
            return;
        // Registers the stream under its link id so that later chunks without events can find it.
        AddLoadedLinkStream(nLinkId, pStream);
        ReadClipStreamEvents(pFile, pStream, nCount, pStatus);
    } else if (CStream* pSource = FindLoadedLinkStream(nLinkId)) {
        // Reached when no events follow but a stream with this link id is loaded. If there is
        // none, the stream stays empty and the status is unchanged.
        if (!pStream->ShareEventsOf(pSource)) {
            *pStatus = kWfOutOfMemory;
            return;
        }
    }
    pStream->SetOffset(offset);
    pStream->SetLength(length);
}

// Writes one record of fixed size per clip, found by walking the streams in track order and taking
// each clip id the first time it appears.
void WriteClipSettingsChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    WriteU8(pFile, kIdClipSettings);
    const ULONGLONG nPlaceholder = BeginChunk(pFile);
    std::set<GUID, CGuidLess> written;
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i) {
            CStream* pStream = streams.GetAt(i);
            // The clip of an empty stream has no stream chunk, so its id would be unknown to the
            // reader, which treats that as damage.
            if (pStream->GetEventCount() == 0)
                continue;
            const GUID id = pStream->GetClipGuid();
            if (written.count(id))
                continue;
            IClip* pClip = pStream->GetClip();
            if (!pClip) {
                *pStatus = kWfWriteError;
                return;
            }
            LONG nFadeIn = 0, nFadeOut = 0, nStart = 0, nEnd = 0, nAnchor = 0;
            pClip->GetFades(&nFadeIn, &nFadeOut);
            pClip->GetRange(&nStart, &nEnd);
            pClip->GetAnchorOffset(&nAnchor);
            pClip->Release();
            WriteGuid(pFile, id);
            // The order is fades, range, anchor offset, then three zeros: eight u32 values after
            // the 16-byte id make the 48 bytes the reader expects.
            for (LONG nValue : {nFadeIn, nFadeOut, nStart, nEnd, nAnchor, LONG{0}, LONG{0}, LONG{0}})
                WriteU32(pFile, static_cast<DWORD>(nValue));
            written.insert(id);
        }
    }
    EndChunk(pFile, nPlaceholder);
}

// Applies the stored settings to clips that the stream chunks have already created. Records carry
// no count; they run to the end of the chunk.
void ReadClipSettingsChunk(CFile* pFile, CSeq*, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    while (scope.GetRemaining() > 0) {
        // A remainder shorter than one record is damage: 100 bytes hold two records, and the 4
        // left over end the read.
        if (!scope.Holds(1, kClipSettingsSize))
            return;
        GUID id{};
        DWORD v[8] = {};
        if (!ReadGuid(pFile, id, pStatus) || !ReadValues(pFile, v, 8, pStatus))
            return;
        const auto it = g_loadClips.find(id);
        // An id that no stream brought in has no clip to receive the settings, so the file is
        // taken as damaged.
        if (it == g_loadClips.end()) {
            *pStatus = kWfReadError;
            return;
        }
        // The range first: the clip shortens fades against the range it holds, and the one it
        // holds now is whatever the streams' windows gave it while they loaded.
        IClip* pClip = it->second;
        pClip->SetRange(static_cast<LONG>(v[2]), static_cast<LONG>(v[3]));
        pClip->SetFades(static_cast<LONG>(v[0]), static_cast<LONG>(v[1]));
        pClip->SetAnchorOffset(static_cast<LONG>(v[4]));
    }
}

// Must run after a load, whether it succeeded or not. The entries own nothing, so nothing is
// released; entries left behind could match an id in the next load to a clip of an earlier song.
void EndClipChunkLoad()
{
    g_loadClips.clear();
}
