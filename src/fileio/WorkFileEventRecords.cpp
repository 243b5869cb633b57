/*
 * Turns times, containers, envelope nodes and events into bytes of the work file and back, built
 * up from the fixed-width helpers of the file I/O layer. Records nest: a container or shape node
 * opens with its own form number and then holds time value records, each with a form number of its
 * own. Readers take the fields in exactly the order the writers put them, so a change to one side
 * must be made to the other. Event records are only written here; a save gets each event's
 * absolute time from CStreamEventTimes and hands it to WriteEventRecord. Audio engine errors reach
 * the caller's status through MapAudioEngineError.
 */
#include "fileio/WorkFileEventRecords.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "fileio/ByteOrder.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "model/BaseSeqCont.h"
#include "model/Event.h"
#include "model/EventBuffer.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "platform/audioengine/AudArchive.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/CFile.h"
#include "platform/base/CodePage.h"

// Goes field by field, so the stored size does not depend on how the structure is laid out; Data4
// is a plain byte array and is written as it stands.
void WriteGuid(CFile* pFile, const GUID& id)
{
    WriteU32(pFile, id.Data1);
    WriteU16(pFile, id.Data2);
    WriteU16(pFile, id.Data3);
    pFile->Write(id.Data4, sizeof(id.Data4));
}

// Stops at the first part that cannot be read, which leaves id partly filled; use it only when the
// answer is true.
bool ReadGuid(CFile* pFile, GUID& id, int* pStatus)
{
    return ReadU32(pFile, id.Data1, pStatus) && ReadU16(pFile, id.Data2, pStatus) &&
           ReadU16(pFile, id.Data3, pStatus) &&
           ReadBytes(pFile, id.Data4, sizeof(id.Data4), pStatus);
}

bool IsReadableTimeValue(ULONGLONG nValue)
{
    // 1 << 25 is 33,554,432 seconds, about 388 days.
    constexpr double kMaxSeconds = 1 << 25;
    // Sixteen set bits at the top mark the tick form. Read as a double the same pattern is a NaN,
    // so no finite number of seconds can be mistaken for ticks.
    if ((nValue >> 48) == 0xFFFF)
        return true;
    double dSeconds = 0;
    std::memcpy(&dSeconds, &nValue, sizeof(dSeconds));
    return std::isfinite(dSeconds) && std::fabs(dSeconds) <= kMaxSeconds;
}

HRESULT ReadRecordForm(CFile* pFile, DWORD& nForm, DWORD nMaximum)
{
    // The status stays local: callers learn of a failure from the HRESULT alone and choose what to
    // report themselves.
    int nStatus = kWfOk;
    if (!ReadU32(pFile, nForm, &nStatus) || nForm > nMaximum)
        return E_FAIL;
    return S_OK;
}

void WriteTimeValueRecord(const CXTime& time, CFile* pFile)
{
    WriteU32(pFile, kRecordFormCurrent);
    WriteI64(pFile, static_cast<LONGLONG>(time.GetRawValue()));
}

HRESULT ReadTimeValueRecord(CXTime& time, CFile* pFile)
{
    DWORD nForm = 0;
    if (FAILED(ReadRecordForm(pFile, nForm, kRecordFormCurrent)))
        return E_FAIL;
    // Form 0 carries no value, so nothing more is read and time keeps what the caller put in it.
    // ReadContainerRecord relies on this by starting its times at 0.
    if (nForm == 0)
        return S_OK;
    int nStatus = kWfOk;
    LONGLONG nBits = 0;
    // The bits are tested before they are stored, so an unreadable value leaves time unchanged.
    if (!ReadI64(pFile, nBits, &nStatus) || !IsReadableTimeValue(static_cast<ULONGLONG>(nBits)))
        return E_FAIL;
    time.SetRawValue(static_cast<ULONGLONG>(nBits));
    return S_OK;
}

void WriteContainerRecord(const CBaseSeqCont& container, CFile* pFile)
{
    WriteU32(pFile, kRecordFormCurrent);
    WriteTimeValueRecord(container.GetRelativeStart(), pFile);
    WriteTimeValueRecord(container.GetOffset(), pFile);
    WriteTimeValueRecord(container.GetLength(), pFile);
    GUID id;
    container.GetGuid(&id);
    WriteGuid(pFile, id);
    WriteU32(pFile, container.IsDetached() ? 1 : 0);
    WriteShortString(pFile, container.GetName());
}

// Reads the whole record into locals and touches the container only when every field has arrived,
// so a failed read leaves the container as it was.
HRESULT ReadContainerRecord(CBaseSeqCont& container, CFile* pFile)
{
    DWORD nForm = 0;
    if (FAILED(ReadRecordForm(pFile, nForm, kRecordFormCurrent)))
        return E_FAIL;
    // The times are made on the container's own converter because the record holds only raw bits,
    // which say nothing of the converter they belong to.
    ITimeConvert* pConverter = container.GetTimeBase();
    CXTime start(pConverter, 0);
    CXTime offset(pConverter, 0);
    CXTime length(pConverter, 0);
    int nStatus = kWfOk;
    GUID id;
    DWORD nDetached = 0;
    if (FAILED(ReadTimeValueRecord(start, pFile)) || FAILED(ReadTimeValueRecord(offset, pFile)) ||
        FAILED(ReadTimeValueRecord(length, pFile)) || !ReadGuid(pFile, id, &nStatus) ||
        !ReadU32(pFile, nDetached, &nStatus))
        return E_FAIL;
    // The string reader reports a failure only through the status, so that must be tested before
    // the name is used.
    const CString strName = ReadShortString(pFile, &nStatus);
    if (nStatus != kWfOk)
        return E_FAIL;
    // A container without a parent cannot be attached; it stays detached as it is.
    container.SetDetached(nDetached != 0);
    container.SetRelativeStart(start);
    container.SetOffset(offset);
    container.SetLength(length);
    container.SetGuid(id);
    container.SetName(strName);
    return S_OK;
}

void WriteShapeNodeRecord(const CShapeEvent& node, CFile* pFile)
{
    WriteU32(pFile, kRecordFormCurrent);
    WriteTimeValueRecord(node.m_start, pFile);
    WriteTimeValueRecord(node.m_duration, pFile);
    WriteF64(pFile, node.m_dStartValue);
    WriteF64(pFile, node.m_dEndValue);
    WriteU32(pFile, static_cast<DWORD>(node.m_nShape));
    WriteU32(pFile, node.m_dwReserved);
}

// Reads straight into the node, unlike ReadContainerRecord: after E_FAIL some fields may already
// be replaced, so the node is meaningful only on S_OK.
HRESULT ReadShapeNodeRecord(CShapeEvent& node, CFile* pFile)
{
    DWORD nForm = 0;
    if (FAILED(ReadRecordForm(pFile, nForm, kRecordFormCurrent)) ||
        FAILED(ReadTimeValueRecord(node.m_start, pFile)) ||
        FAILED(ReadTimeValueRecord(node.m_duration, pFile)))
        return E_FAIL;
    int nStatus = kWfOk;
    DWORD nShape = 0;
    if (!ReadF64(pFile, node.m_dStartValue, &nStatus) ||
        !ReadF64(pFile, node.m_dEndValue, &nStatus) || !ReadU32(pFile, nShape, &nStatus) ||
        !ReadU32(pFile, node.m_dwReserved, &nStatus))
        return E_FAIL;
    node.m_nShape = static_cast<int>(nShape);
    return S_OK;
}

// For records whose length varies; the fields follow through separate writes. WriteFixedRecord
// lays out the same head itself, so the two must stay alike.
void WriteEventRecordHead(CFile* pFile, const CXTime& time, BYTE nCode)
{
    WriteI64(pFile, static_cast<LONGLONG>(time.GetRawValue()));
    WriteU8(pFile, nCode);
}

namespace {

// A record of the head and up to seven u32 fields, gathered in memory and written in one
// call: a save writes millions of them, and a call per field cost most of its time.
void WriteFixedRecord(CFile* pFile, const CXTime& time, BYTE nCode, std::initializer_list<DWORD> fields)
{
    // Eight bytes of time and one code byte.
    constexpr size_t kHead = 9;
    // Room for the longest record, a note with seven fields: 9 + 7 * 4 = 37 bytes. A kind with
    // more fields needs this size and the bound below raised together.
    BYTE bytes[kHead + 7 * 4];
    assert(fields.size() <= 7);
    StoreLittleEndian(bytes, time.GetRawValue(), 8);
    bytes[8] = nCode;
    size_t nSize = kHead;
    for (DWORD nField : fields) {
        StoreLittleEndian(bytes + nSize, nField, 4);
        nSize += 4;
    }
    pFile->Write(bytes, static_cast<UINT>(nSize));
}

} // namespace

// The kind selects the layout. Channel kinds add the channel to the code byte, so a note on
// channel 3 goes out under Note + 3 and needs no channel field; RPN and NRPN keep their plain code
// and store the channel as the first field.
void WriteEventRecord(CFile* pFile, CStream* pStream, const CEvent& event, const CXTime& time,
                      int* pStatus)
{
    const int nKind = event.GetKind();
    const int nChannel = event.GetChannel();
    // Receives the flag that GetControlValue hands back for RPN and NRPN; the record does not keep
    // it.
    BOOL bFlag = FALSE;
    switch (nKind) {
    case CEvent::Text:
    case CEvent::Lyric:
    case CEvent::MciCmd:
    case CEvent::Expression:
        WriteEventRecordHead(pFile, time, static_cast<BYTE>(nKind));
        WriteShortString(pFile, event.GetText());
        break;
    case CEvent::Audio:
        WriteEventRecordHead(pFile, time, CEvent::Audio);
        CAudArchive::Write(*pFile, event.GetAudEvent(), static_cast<BYTE>(event.GetVelocity()));
        // Must directly follow the audio write, since another engine call could replace the last
        // error.
        MapAudioEngineError(pStatus);
        break;
    case CEvent::Hairpin:
        WriteFixedRecord(pFile, time, CEvent::Hairpin,
                         {event.IsCrescendo() ? 1u : 0u, static_cast<DWORD>(event.GetDuration())});
        break;
    case CEvent::Chord: {
        WriteEventRecordHead(pFile, time, CEvent::Chord);
        WriteShortString(pFile, event.GetText());
        // The count goes before the fret and finger pairs so that a reader knows where they end.
        // Six strings take 4 + 6 * 8 = 52 bytes after the name.
        const int nStrings = event.GetChordStringCount();
        WriteU32(pFile, static_cast<DWORD>(nStrings));
        for (int i = 0; i < nStrings; ++i) {
            WriteU32(pFile, static_cast<DWORD>(event.GetChordFret(i)));
            WriteU32(pFile, static_cast<DWORD>(event.GetChordFinger(i)));
        }
        break;
    }
    case CEvent::SysxData: {
        WriteEventRecordHead(pFile, time, CEvent::SysxData);
        // An event without bytes is given length 0 whatever length it reports, so the stored count
        // and the data that follows agree.
        const int nLength = event.GetSysxBytes() ? event.GetSysxLength() : 0;
        WriteU32(pFile, static_cast<DWORD>(nLength));
        if (nLength > 0)
            pFile->Write(event.GetSysxBytes(), static_cast<UINT>(nLength));
        break;
    }
    case CEvent::Kind9:
    case CEvent::SysxBank:
        // Both go out under code 9; readers make a bank reference of it.
        WriteFixedRecord(pFile, time, CEvent::Kind9, {static_cast<DWORD>(event.GetSysxBank())});
        break;
    case CEvent::Shape:
        WriteEventRecordHead(pFile, time, CEvent::Shape);
        // A shape event without a node still gets a full default node record; a head alone would
        // make a reader take the next event's bytes for the node.
        if (const CShapeEvent* pNode = event.GetShapeEvent())
            WriteShapeNodeRecord(*pNode, pFile);
        else
            WriteShapeNodeRecord(CShapeEvent(pStream ? pStream->GetTimeBase() : nullptr), pFile);
        break;
    case CEvent::Rpn:
    case CEvent::Nrpn:
        WriteFixedRecord(pFile, time, static_cast<BYTE>(nKind),
                         {static_cast<DWORD>(nChannel), static_cast<DWORD>(event.GetControlNum()),
                          static_cast<DWORD>(event.GetControlValue(&bFlag))});
        break;
    case CEvent::Note:
        WriteFixedRecord(pFile, time, static_cast<BYTE>(nKind + nChannel),
                         {static_cast<DWORD>(event.GetEnharmonic()), static_cast<DWORD>(event.GetKey()),
                          static_cast<DWORD>(event.GetVelocity()), static_cast<DWORD>(event.GetDuration()),
                          event.GetNoteFlag() ? 1u : 0u, static_cast<DWORD>(event.GetNoteValue4()),
                          static_cast<DWORD>(event.GetNoteValue6())});
        break;
    case CEvent::KeyAft:
        WriteFixedRecord(pFile, time, static_cast<BYTE>(nKind + nChannel),
                         {static_cast<DWORD>(event.GetEnharmonic()), static_cast<DWORD>(event.GetKey()),
                          static_cast<DWORD>(event.GetPressure())});
        break;
    case CEvent::Control:
        WriteFixedRecord(pFile, time, static_cast<BYTE>(nKind + nChannel),
                         {static_cast<DWORD>(event.GetControlNum()), static_cast<DWORD>(event.GetControlValue())});
        break;
    // Bank and patch are narrowed to 16 and 8 bits and then sign-extended: a bank of 0xFFFF
    // becomes -1 and is stored as 0xFFFFFFFF.
    case CEvent::Patch:
        WriteFixedRecord(pFile, time, static_cast<BYTE>(nKind + nChannel),
                         {static_cast<DWORD>(static_cast<LONG>(static_cast<short>(event.GetBank()))),
                          static_cast<DWORD>(static_cast<LONG>(static_cast<signed char>(event.GetPatch()))),
                          static_cast<DWORD>(event.GetBankSelMethod())});
        break;
    case CEvent::ChanAft:
        WriteFixedRecord(pFile, time, static_cast<BYTE>(nKind + nChannel),
                         {static_cast<DWORD>(event.GetPressure())});
        break;
    case CEvent::Wheel:
        WriteFixedRecord(pFile, time, static_cast<BYTE>(nKind + nChannel),
                         {static_cast<DWORD>(event.GetWheelValue())});
        break;
    // No head has been written at this point, so a kind without a record leaves no stray bytes in
    // the file.
    default:
        break;
    }
}

void WriteWideString(CFile* pFile, const char* pszText)
{
    // The count is in code units, not characters: one that needs a surrogate pair counts as 2. No
    // terminator follows the text.
    const std::u16string text = Utf8ToUtf16(pszText ? pszText : "");
    WriteU32(pFile, static_cast<DWORD>(text.size()));
    for (char16_t c : text)
        WriteU16(pFile, static_cast<WORD>(c));
}

// The initializers of m_abs, m_bTickStart and m_nStartUTicks read m_start, so it must stay
// declared ahead of them in the class.
CStreamEventTimes::CStreamEventTimes(CStream* pStream)
    : m_pStream(pStream),
      m_start(pStream->GetStart()),
      m_abs(m_start),
      m_eventTime(pStream->GetTimeBase(), 0),
      m_bTickStart(m_start.IsTickForm()),
      m_nStartUTicks(m_bTickStart ? m_start.GetTicks() : 0),
      m_nClipStart(pStream->GetClipStart().GetTicks()),
      m_nClipEnd(pStream->GetClipEnd().GetTicks())
{
}

// With a start in ticks, a plain event needs one integer addition: start 1920 and event 480 give
// 2400. Shape events, starts in seconds and a time without a converter take the longer way through
// the scratch members. The index is not checked here, and the reference points into the stream's
// own buffer.
const CEvent& CStreamEventTimes::At(int nIndex, CXTime& time)
{
    const CEvent& event = *m_pStream->GetEventBuffer()->GetAt(nIndex);
    const bool bShape = event.GetShapeEvent() != nullptr;
    // Tick forms add as 48-bit sums; a value without a converter takes the start's below.
    if (m_bTickStart && time.GetConverter() && !bShape) {
        time.SetUTicks(m_nStartUTicks + event.GetTimeUTicks());
        return event;
    }
    if (bShape)
        m_eventTime.Assign(event.GetTime(m_pStream->GetTimeBase()));
    else
        m_eventTime.SetUTicks(event.GetTimeUTicks());
    // The scratch sum is reset on each call because AddInPlace changes it; otherwise the times of
    // earlier events would pile up.
    m_abs.Assign(m_start);
    m_abs.AddInPlace(m_eventTime);
    time.Assign(m_abs);
    return event;
}

// The window includes its start and excludes its end: for 0 to 1920, time 1919 is inside and 1920
// is not. Equal bounds hold nothing.
bool CStreamEventTimes::IsInClip(const CXTime& time) const
{
    const LONGLONG nTime = time.GetTicks();
    return m_nClipStart <= nTime && nTime < m_nClipEnd;
}

// The first event of another kind ends the search; a stream without events answers true.
bool HasOnlyOldestKinds(CStream* pStream)
{
    constexpr int kOldestBankLimit = 256;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        const CEvent& event = *pStream->GetChild(i);
        switch (event.GetKind()) {
        case CEvent::Text:
        case CEvent::Lyric:
        case CEvent::MciCmd:
        case CEvent::Audio:
        case CEvent::Expression:
        case CEvent::Hairpin:
        case CEvent::Chord:
        case CEvent::Rpn:
        case CEvent::Nrpn:
        case CEvent::Note:
        case CEvent::KeyAft:
        case CEvent::Control:
        case CEvent::Patch:
        case CEvent::ChanAft:
        case CEvent::Wheel:
            break;
        // A reference to bank 255 passes, one to bank 256 does not.
        case CEvent::SysxBank:
            if (event.GetSysxBank() >= kOldestBankLimit)
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}

// Call it right after the engine call it is meant to judge. A value that is not listed leaves the
// status alone, so an earlier failure is not cleared by a later success.
void MapAudioEngineError(int* pStatus)
{
    switch (AudGetLastError()) {
    case 4:
    case 15:
        *pStatus = kWfReadError;
        break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 13:
    case 17:
    case 18:
        *pStatus = kWfGeneralError;
        break;
    case 12:
        *pStatus = kWfOutOfMemory;
        break;
    case 14:
        // Only the flag is raised here and in case 16; the status stays as it was, so callers do
        // not see a failure.
        GetWorkFileLoadState().bMissingAudio = true;
        break;
    case 16:
        GetWorkFileLoadState().bAudioEngineError = true;
        break;
    default:
        break;
    }
}
