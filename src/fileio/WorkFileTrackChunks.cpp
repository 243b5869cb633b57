/*
 * Moves track settings between the work file and the song's tracks: the main track record, an
 * extra value with a text, percussion maps, interleave settings and the small single-purpose
 * chunks of older files. Most readers begin with a track number and find or make that track, so
 * several chunks can add to one track, and where two set the same property the later one stands.
 * The interleave and second-text chunks hold no numbers; they go by track order and need the
 * tracks to exist already. The load state supplies the bus count for old ports and collects repeat
 * counts.
 */
#include "fileio/WorkFileTrackChunks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileRecords.h"
#include "fileio/WorkFileStatus.h"
#include "model/PercussionMap.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/base/CFile.h"

namespace {

constexpr int kIdPercussionMap = 50;
constexpr int kIdInterleave = 86;
constexpr int kIdTrackExtra = 111;
// Lies above kMaxLevel, so one comparison with kMaxLevel on load catches both "none" and damaged
// levels.
constexpr WORD kNoLevel = 0xFFFF;
constexpr WORD kMaxLevel = 127;

// The fields of a track record after the number.
struct CTrackRecord
{
    CString strName;
    WORD nBank = 0;
    WORD nPatch = 0;
    WORD nVolume = 0;
    WORD nPan = 0;
    BYTE nKeyOffset = 0;
    BYTE nField8 = 0;          // velocity offset, or the volume trim of an audio track
    DWORD nTimeOffset = 0;
    BYTE nTab2 = 0;
    BYTE nTab1 = 0;
    BYTE nPort = 0;
    BYTE nChannel = 0;
    BYTE nFlags = 0;
    BYTE nArchived = 0;
};

// The fields must be read in exactly the order WriteTrackRecordChunk writes them. On false the
// record may be partly filled; the caller then applies none of it, so a track never gets half a
// record.
bool ReadTrackRecord(CFile* pFile, CTrackRecord& r, int* pStatus)
{
    r.strName = ReadShortString(pFile, pStatus);
    if (*pStatus != kWfOk)
        return false;
    if (!ReadU16(pFile, r.nBank, pStatus) || !ReadU16(pFile, r.nPatch, pStatus) ||
        !ReadU16(pFile, r.nVolume, pStatus) || !ReadU16(pFile, r.nPan, pStatus) ||
        !ReadU8(pFile, r.nKeyOffset, pStatus) || !ReadU8(pFile, r.nField8, pStatus) ||
        !ReadU32(pFile, r.nTimeOffset, pStatus) || !ReadU8(pFile, r.nTab2, pStatus) ||
        !ReadU8(pFile, r.nTab1, pStatus))
        return false;
    // A second string sits here, which the writer fills from a null pointer. Its text is dropped,
    // but it must be read so that the four bytes after it are found.
    ReadShortString(pFile, pStatus);
    return *pStatus == kWfOk && ReadU8(pFile, r.nPort, pStatus) &&
           ReadU8(pFile, r.nChannel, pStatus) && ReadU8(pFile, r.nFlags, pStatus) &&
           ReadU8(pFile, r.nArchived, pStatus);
}

// The first tablature value is -127 whenever the second is set.
void SetTabValues(CTrack* pTrack, BYTE nSecond, BYTE nFirst)
{
    // A nonzero second value wins and the stored first one is dropped: second 5, first 3 gives
    // -127 and 5. With second 0, a first byte of 0xFE gives -2 and 0.
    if (nSecond != 0) {
        pTrack->SetTabValue(0, -127);
        pTrack->SetTabValue(1, nSecond);
    } else {
        pTrack->SetTabValue(0, static_cast<signed char>(nFirst));
        pTrack->SetTabValue(1, 0);
    }
}

// Takes the stored ticks as they are; no timebase conversion happens here.
void SetTimeOffset(CTrack* pTrack, int nTicks)
{
    pTrack->GetProps().SetTimeOffset(nTicks);
}

// Assigning the instrument again makes its bank and patch settings apply.
void ReassignInstrument(CTrack* pTrack)
{
    CTrackProps& props = pTrack->GetProps();
    if (props.GetInstrument())
        props.SetInstrument(props.GetBankSelMethod());
}

// The order matters: the port is set before the shared byte nField8 is interpreted, because the
// port's sign picks its meaning, and the instrument is reassigned last, once bank and patch are in
// place.
void ApplyTrackRecord(CTrack* pTrack, const CTrackRecord& r)
{
    CTrackProps& props = pTrack->GetProps();
    pTrack->SetName(r.strName);
    SetTimeOffset(pTrack, static_cast<int>(r.nTimeOffset));
    SetTabValues(pTrack, r.nTab2, r.nTab1);
    // 0xFF is the channel "none" (-1) the writer stored: events keep their own channels.
    props.SetChannel(static_cast<signed char>(r.nChannel));

    // Bytes below 0x80 are ports as they stand; from 0x80 up they are negative and stand for
    // buses, counted from the other end.
    int nPort = static_cast<signed char>(r.nPort);
    if (nPort < 0) {
        // In 64 bits: a damaged file's bus requirement can be any 32-bit number.
        const long long nMapped = -1LL - GetWorkFileLoadState().nHighestOldBus - nPort;
        // With nHighestOldBus 2, a stored -1 becomes -2 and -2 becomes -1. A stored -3 gives 0,
        // which is no longer negative, so it falls back to -1.
        nPort = nMapped >= 0 ? -1 : static_cast<int>(std::max<long long>(nMapped, INT_MIN));
    } else {
        nPort = r.nPort;
    }
    pTrack->SetPort(nPort);
    // The casts bring back the sign lost in the WORD: 0xFFFF becomes -1 again.
    props.SetBank(static_cast<short>(r.nBank));
    props.SetPatch(static_cast<short>(r.nPatch));

    const bool bOlder = IsOlderWorkFile();
    // In older files a stored level on a MIDI track also switches on the envelope of its
    // controller, 7 for volume and 10 for pan.
    if (bOlder && pTrack->IsMidiSide()) {
        if (r.nVolume != kNoLevel)
            pTrack->EnableControllerEnvelope(7);
        if (r.nPan != kNoLevel)
            pTrack->EnableControllerEnvelope(10);
    }
    // "None" (0xFFFF) is a track without a level of its own, or one its parameter drives: it
    // gets no fixed level. Values beyond 127 are damaged and count as none.
    if (r.nVolume > kMaxLevel) {
        props.ClearVolume();
    } else {
        props.SetVolume(r.nVolume / 127.0);
        props.SetVolumeParamState(CTrackProps::kLevelFixed);
    }
    if (r.nPan > kMaxLevel) {
        props.ClearPan();
    } else {
        pTrack->SetPanMidi(r.nPan);
        props.SetPanParamState(CTrackProps::kLevelFixed);
    }
    props.SetKeyOffset(static_cast<signed char>(r.nKeyOffset));
    // Only older files take this value from the record; ReadTrackExtraChunk sets the same
    // properties from a double. For a bus port the signed byte spans the trim range: -127 gives
    // 0.0, 0 gives 0.5 and 127 gives 1.0.
    if (bOlder) {
        if (props.GetPort() < 0)
            props.SetVolumeTrim(static_cast<signed char>(r.nField8) / 254.0 + 0.5);
        else
            props.SetVelocityOffset(static_cast<signed char>(r.nField8));
    }
    // The second argument is the eight-bit complement of the first, so each of the low eight bits
    // is named in one of them: flags 0x05 go with 0xFA.
    props.SetFlags(r.nFlags, ~r.nFlags & 0xFF);
    props.SetArchived(r.nArchived != 0);
    ReassignInstrument(pTrack);
}

void ReadTrackRecordChunk(CFile* pFile, CSeq* pSeq, int* pStatus, bool bOlderOnly)
{
    CChunkScope scope(pFile, pStatus);
    // With bOlderOnly set, the record is passed over in a current file before a track is looked
    // up, so it can't create or change one.
    if (!scope.Open() || (bOlderOnly && !IsOlderWorkFile()))
        return;
    WORD nNumber = 0;
    if (!ReadU16(pFile, nNumber, pStatus))
        return;
    CTrack* pTrack = nullptr;
    if (!FindOrCreateTrack(pSeq, nNumber, &pTrack, TRUE)) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    // The mark depends on the number alone and is set even if reading the rest of the record then
    // fails.
    if (nNumber == CTrack::kBusTrackNumber)
        pTrack->SetBusTrack(TRUE);
    CTrackRecord record;
    if (ReadTrackRecord(pFile, record, pStatus))
        ApplyTrackRecord(pTrack, record);
}

// Opens the chunk, reads the leading track number and finds or makes the track.
CTrack* OpenTrackChunk(CChunkScope& scope, CFile* pFile, CSeq* pSeq, int* pStatus)
{
    // On null the callers just return, adding no status of their own. The scope belongs to the
    // caller, which goes on reading the body after the track number.
    WORD nNumber = 0;
    if (!scope.Open() || !ReadU16(pFile, nNumber, pStatus))
        return nullptr;
    CTrack* pTrack = nullptr;
    if (!FindOrCreateTrack(pSeq, nNumber, &pTrack, TRUE)) {
        *pStatus = kWfOutOfMemory;
        return nullptr;
    }
    return pTrack;
}

// The cast cuts towards zero, so the half must be added on the side of the sign: 2.5 gives 3 and
// -2.5 gives -3.
int RoundHalfAway(double d)
{
    return static_cast<int>(d >= 0 ? d + 0.5 : d - 0.5);
}

}   // namespace

void ReadTrackRecordChunk36(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    ReadTrackRecordChunk(pFile, pSeq, pStatus, true);
}

void ReadTrackRecordChunk92(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    ReadTrackRecordChunk(pFile, pSeq, pStatus, false);
}

// Writes one layout under two ids. nId decides the unit of the time offset, legacy ticks for
// kIdTrackRecordLegacy and internal ticks otherwise; nMainBuses is needed to turn bus ports into
// their stored form.
void WriteTrackRecordChunk(CFile* pFile, CTrack* pTrack, int nId, int nMainBuses)
{
    CTrackProps& props = pTrack->GetProps();
    CSeq* pSeq = pTrack->GetSeq();
    WriteU8(pFile, static_cast<BYTE>(nId));
    const ULONGLONG nLength = BeginChunk(pFile);
    WriteU16(pFile, static_cast<WORD>(pTrack->GetNumber()));
    WriteShortString(pFile, pTrack->GetName());
    WriteU16(pFile, static_cast<WORD>(props.GetBank()));
    WriteU16(pFile, static_cast<WORD>(props.GetPatch()));
    // Rounds to the nearest step of 0 to 127: a volume of 0.5 gives 63.5 + 0.5 = 64, which loads
    // as 64 / 127, about 0.504.
    WriteU16(pFile, props.IsVolumeGiven() ? static_cast<WORD>(props.GetVolume() * 127 + 0.5) : kNoLevel);
    // The extra 0.001 keeps a centre pan at 64 when it lies a hair under one half: 0.499995 gives
    // 63.499365 + 0.501 = 64.000365, where adding 0.5 would leave 63.
    WriteU16(pFile, props.IsPanGiven() ? static_cast<WORD>(props.GetPan() * 127 + 0.501) : kNoLevel);
    WriteU8(pFile, static_cast<BYTE>(props.GetKeyOffset()));
    if (pTrack->IsMidiSide())
        WriteU8(pFile, static_cast<BYTE>(props.GetVelocityOffset()));
    else
        WriteU8(pFile, static_cast<BYTE>(RoundHalfAway(props.GetVolumeTrim() * 254) - 127));
    const int nOffset = props.GetTimeOffset();
    WriteU32(pFile, static_cast<DWORD>(nId == kIdTrackRecordLegacy ? ToLegacyTicks(pSeq, nOffset)
                                                                   : nOffset));
    // The second value goes first, the order in which ReadTrackRecord takes them.
    WriteU8(pFile, static_cast<BYTE>(pTrack->GetTabValue(1)));
    WriteU8(pFile, static_cast<BYTE>(pTrack->GetTabValue(0)));
    WriteShortString(pFile, nullptr);
    const int nPort = props.GetPort();
    // Mirrors the bus numbers within nMainBuses. With 4 buses, port -1 is stored as -4 and -4 as
    // -1; port -5 would give 0, which would read as an ordinary port, so -1 is stored instead.
    const int nStoredPort = nPort >= 0 ? nPort : -1 - nMainBuses - nPort;
    WriteU8(pFile, static_cast<BYTE>(nPort >= 0 || nStoredPort < 0 ? nStoredPort : -1));
    WriteU8(pFile, static_cast<BYTE>(props.GetChannel()));
    WriteU8(pFile, static_cast<BYTE>(props.GetFlags()));
    WriteU8(pFile, props.IsArchived() ? 1 : 0);
    EndChunk(pFile, nLength);
}

void ReadTrackExtraChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    DWORD nForm = 0;
    // A chunk of a form other than 1 is left alone without an error being set here.
    if (!scope.Open() || !ReadU32(pFile, nForm, pStatus) || nForm != 1)
        return;
    WORD nNumber = 0;
    double dValue = 0;
    // Value and text are both read before the track is looked up, so a chunk that ends early makes
    // no track.
    if (!ReadU16(pFile, nNumber, pStatus) || !ReadF64(pFile, dValue, pStatus))
        return;
    const CString strText = ReadShortString(pFile, pStatus);
    if (*pStatus != kWfOk)
        return;
    CTrack* pTrack = nullptr;
    if (!FindOrCreateTrack(pSeq, nNumber, &pTrack, TRUE)) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    // Offsets and trims are small numbers: anything else is damaged data, not a value.
    if (!std::isfinite(dValue) || std::fabs(dValue) > 1e6) {
        *pStatus = kWfReadError;
        return;
    }
    // The check above must come first, as casting NaN or a number outside the int range to int is
    // undefined. The cast drops a fraction, so 3.9 becomes 3.
    if (pTrack->IsMidiSide())
        pTrack->GetProps().SetVelocityOffset(static_cast<int>(dValue));
    else
        pTrack->GetProps().SetVolumeTrim(dValue);
    // ReadSecondTextsChunk sets this same text.
    pTrack->SetText(1, strText);
}

void WriteTrackExtraChunk(CFile* pFile, CTrack* pTrack)
{
    CTrackProps& props = pTrack->GetProps();
    WriteU8(pFile, kIdTrackExtra);
    const ULONGLONG nLength = BeginChunk(pFile);
    // The form number that ReadTrackExtraChunk insists on; a changed layout needs another one.
    WriteU32(pFile, 1);
    WriteU16(pFile, static_cast<WORD>(pTrack->GetNumber()));
    // As a double, the trim keeps the precision that its single byte in the track record loses.
    WriteF64(pFile, pTrack->IsMidiSide() ? props.GetVelocityOffset() : props.GetVolumeTrim());
    WriteShortString(pFile, pTrack->GetText(1));
    EndChunk(pFile, nLength);
}

void ReadPercussionMapChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    CTrack* pTrack = OpenTrackChunk(scope, pFile, pSeq, pStatus);
    if (!pTrack)
        return;
    // The chunk length includes the two bytes of the track number already read: length 130 leaves
    // 128 packed bytes. A length below 2 counts as none, as the unsigned subtraction would
    // otherwise wrap to a huge size.
    const DWORD nPacked = scope.GetLength() < 2 ? 0 : scope.GetLength() - 2;
    if (!scope.Holds(nPacked, 1))
        return;
    // Sized only after Holds has accepted the count, so the length field alone doesn't decide the
    // allocation.
    std::vector<BYTE> packed(nPacked);
    if (!ReadBytes(pFile, packed.data(), nPacked, pStatus))
        return;
    CPercussionMap* pMap = new (std::nothrow) CPercussionMap;
    if (!pMap) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    if (!pMap->Unpack(packed.data(), static_cast<int>(nPacked)))
        *pStatus = kWfReadError;
    // The track gets the map even when Unpack failed; nothing here deletes it, and the status
    // carries the error.
    pTrack->SetPercussionMap(pMap);
}

void WritePercussionMapChunk(CFile* pFile, CTrack* pTrack)
{
    const CPercussionMap* pMap = pTrack->GetPercussionMap();
    // Without a map, or with one that packs to nothing, no chunk is written at all.
    if (!pMap || pMap->GetPackedSize() == 0)
        return;
    std::vector<BYTE> packed(pMap->GetPackedSize());
    pMap->Pack(packed.data());
    WriteU8(pFile, kIdPercussionMap);
    // The packed size is known beforehand, so the length is written directly, without BeginChunk
    // and EndChunk. The 2 covers the track number: 100 packed bytes give 102.
    WriteU32(pFile, static_cast<DWORD>(packed.size() + 2));
    WriteU16(pFile, static_cast<WORD>(pTrack->GetNumber()));
    pFile->Write(packed.data(), static_cast<UINT>(packed.size()));
}

void ReadInterleaveChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        // Each track has a four-byte entry, matched by position alone, so the order must be the
        // one used when writing. Only the second byte is used, the track's own setting.
        BYTE value[4];
        if (!ReadBytes(pFile, value, sizeof(value), pStatus))
            return;
        pTrack->GetProps().SetInterleave(value[1]);
    }
}

void WriteInterleaveChunk(CFile* pFile, CSeq* pSeq, int*)
{
    WriteU8(pFile, kIdInterleave);
    const ULONGLONG nLength = BeginChunk(pFile);
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        CAudTrack* pAudTrack = pTrack->GetAudTrack();
        // A track without an audio track gets 1 here, which keeps its entry at full length; the
        // reader skips this byte.
        WriteU8(pFile, static_cast<BYTE>(pAudTrack ? pAudTrack->GetPlaybackInterleaveMode() : 1));
        WriteU8(pFile, static_cast<BYTE>(pTrack->GetProps().GetInterleave()));
        WriteU16(pFile, 0);
    }
    EndChunk(pFile, nLength);
}

void ReadSecondTextsChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    // The strings carry no track numbers: the first belongs to the first track in order, and so
    // on. After a failed read, that track and those behind it keep the text they had.
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        const CString strText = ReadShortString(pFile, pStatus);
        if (*pStatus != kWfOk)
            return;
        pTrack->SetText(1, strText);
    }
}

void ReadTrackHeaderChunk1(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    CTrack* pTrack = OpenTrackChunk(scope, pFile, pSeq, pStatus);
    if (!pTrack)
        return;
    const CString a = ReadShortString(pFile, pStatus);
    if (*pStatus != kWfOk)
        return;
    const CString b = ReadShortString(pFile, pStatus);
    if (*pStatus != kWfOk)
        return;
    // Two filled strings are joined, so "Lead" and "Take" give "Lead | Take". One alone is used as
    // it is, and with both empty the track keeps its name.
    if (!a.IsEmpty() && !b.IsEmpty())
        pTrack->SetName(a + " | " + b);
    else if (!a.IsEmpty() || !b.IsEmpty())
        pTrack->SetName(a.IsEmpty() ? b : a);
    // In order: channel, key offset, velocity offset, port and a byte of flags. The two offsets
    // are signed, so 0xFF means -1 there.
    BYTE v[5];
    if (!ReadBytes(pFile, v, sizeof(v), pStatus))
        return;
    CTrackProps& props = pTrack->GetProps();
    props.SetChannel(v[0]);
    props.SetKeyOffset(static_cast<signed char>(v[1]));
    props.SetVelocityOffset(static_cast<signed char>(v[2]));
    pTrack->SetPort(v[3]);
    // Only two bits of the flags are used: 0x02 mutes and 0x10 archives, so 0x12 does both.
    pTrack->SetMute((v[4] & 0x02) != 0);
    props.SetArchived((v[4] & 0x10) != 0);
    ReassignInstrument(pTrack);
}

void ReadTrackOffsetChunk9(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    CTrack* pTrack = OpenTrackChunk(scope, pFile, pSeq, pStatus);
    // This form holds the offset in 16 bits, -32768 to 32767 ticks; chunk 27 sets the same
    // property from 32 bits.
    short nOffset = 0;
    if (pTrack && ReadI16(pFile, nOffset, pStatus))
        SetTimeOffset(pTrack, nOffset);
}

void ReadTrackOffsetChunk27(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    CTrack* pTrack = OpenTrackChunk(scope, pFile, pSeq, pStatus);
    DWORD nOffset = 0;
    if (pTrack && ReadU32(pFile, nOffset, pStatus))
        SetTimeOffset(pTrack, static_cast<int>(nOffset));
}

void ReadTrackRepeatChunk12(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    CTrack* pTrack = OpenTrackChunk(scope, pFile, pSeq, pStatus);
    short nCount = 0;
    // The count is only noted under the track's number in the load state, not applied here. Counts
    // of 1 or less, negative ones included, leave no entry.
    if (pTrack && ReadI16(pFile, nCount, pStatus) && nCount > 1)
        GetWorkFileLoadState().repeats[pTrack->GetNumber()] = nCount;
}

void ReadTrackPatchChunk14(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    CTrack* pTrack = OpenTrackChunk(scope, pFile, pSeq, pStatus);
    // Signed, so a stored 0xFFFF arrives as -1, just as the cast in ApplyTrackRecord makes it.
    short nPatch = 0;
    if (pTrack && ReadI16(pFile, nPatch, pStatus))
        pTrack->GetProps().SetPatch(nPatch);
}

void ReadTrackLevelsChunk19(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    CTrack* pTrack = OpenTrackChunk(scope, pFile, pSeq, pStatus);
    short nVolume = 0;
    short nPan = 0;
    // Both levels are read before either is set, so a chunk that ends after the volume changes
    // neither.
    if (!pTrack || !ReadI16(pFile, nVolume, pStatus) || !ReadI16(pFile, nPan, pStatus))
        return;
    pTrack->GetProps().SetVolume(nVolume / 127.0);
    pTrack->SetPanMidi(nPan);
}

void ReadTrackNameChunk24(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    CTrack* pTrack = OpenTrackChunk(scope, pFile, pSeq, pStatus);
    if (!pTrack)
        return;
    const CString strName = ReadShortString(pFile, pStatus);
    // A name that could not be read leaves the old one, perhaps set by chunk 1, in place.
    if (*pStatus == kWfOk)
        pTrack->SetName(strName);
}

void ReadTrackTablatureChunk29(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    CTrack* pTrack = OpenTrackChunk(scope, pFile, pSeq, pStatus);
    BYTE v[2];
    // The second tablature value comes first, as in the track record: bytes 4 and 0 give -127 and
    // 4, bytes 0 and 0xF6 give -10 and 0.
    if (pTrack && ReadBytes(pFile, v, sizeof(v), pStatus))
        SetTabValues(pTrack, v[0], v[1]);
}

void ReadTrackBankChunk30(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    CTrack* pTrack = OpenTrackChunk(scope, pFile, pSeq, pStatus);
    short nBank = 0;
    // Sets the bank alone; the patch comes in chunk 14 and neither reader touches the other's
    // value.
    if (pTrack && ReadI16(pFile, nBank, pStatus))
        pTrack->GetProps().SetBank(nBank);
}
