/*
 * Reads and writes the frame and the head of the strips pane's record. To write, BeginRecord puts
 * down the GUID, a placeholder length and the head, the caller adds the rest, and EndRecord fills
 * in the length from the start position BeginRecord returned. To read, ReadBlock checks the frame
 * and hands over the body, from which ReadHead and ReadInt then take values in the order they were
 * written.
 */
#include "trackview/TrackStripsRecord.h"

#include "fileio/ByteOrder.h"
#include "platform/base/CFile.h"
#include "platform/base/Guid.h"
#include "trackview/StripState.h"

namespace TrackStripsRecord {

namespace {

ULONGLONG BytesLeft(CFile* pFile)
{
    const ULONGLONG nAt = pFile->GetPosition();
    const ULONGLONG nEnd = pFile->GetLength();
    // A position at or past the end gives 0; the unsigned subtraction would otherwise wrap to a
    // huge count.
    return nEnd > nAt ? nEnd - nAt : 0;
}

}  // namespace

EReadResult ReadBlock(CFile* pFile, bool bKeep, std::vector<BYTE>& body)
{
    body.clear();
    const ULONGLONG nStart = pFile->GetPosition();
    BYTE guid[GUID_BYTES];
    if (BytesLeft(pFile) < GUID_BYTES || pFile->Read(guid, GUID_BYTES) != GUID_BYTES ||
        !(GuidFromBytes(guid) == kTrackStripsGuid)) {
        pFile->Seek(static_cast<LONGLONG>(nStart), CFile::begin);
        return kNotOurs;
    }
    int nLength = 0;
    if (!ReadInt(pFile, nLength)) {
        pFile->SeekToEnd();
        return kDamaged;
    }
    // The length counts its own field: what follows it must be there before anything is
    // allocated or skipped.
    if (nLength < 4)
        return kDamaged;
    // The test above has turned away negative lengths, so the cast keeps the value. A length of 4
    // is an empty body and is still taken.
    const ULONGLONG nBody = static_cast<ULONGLONG>(nLength) - 4;
    if (nBody > BytesLeft(pFile)) {
        pFile->SeekToEnd();
        return kDamaged;
    }
    if (bKeep) {
        body.resize(nBody);
        if (nBody && pFile->Read(body.data(), static_cast<UINT>(nBody)) != nBody) {
            body.clear();
            return kDamaged;
        }
    } else {
        pFile->Seek(static_cast<LONGLONG>(nBody), CFile::current);
    }
    return kTaken;
}

BOOL ReadInt(CFile* pBody, int& nValue)
{
    BYTE field[4];
    if (BytesLeft(pBody) < 4 || pBody->Read(field, 4) != 4)
        return FALSE;
    // The bytes pass through DWORD so that negative values survive: FF FF FF FF reads as -1.
    nValue = static_cast<int>(static_cast<DWORD>(LoadLittleEndian(field, 4)));
    return TRUE;
}

void WriteInt(CFile* pFile, int nValue)
{
    BYTE field[4];
    StoreLittleEndian(field, static_cast<DWORD>(nValue), 4);
    pFile->Write(field, 4);
}

BOOL ReadHead(CFile* pBody, int& nVersion, CTrackStripsMeters& meters)
{
    if (BytesLeft(pBody) < static_cast<ULONGLONG>(kHeadBytes))
        return FALSE;
    CTrackStripsMeters read;
    ReadInt(pBody, nVersion);
    for (int* pValue : {&read.bPlayOn, &read.bRecordOn, &read.nPlayMode, &read.nRecordMode, &read.nPlayRange,
                        &read.nRecordRange, &read.nPlayTap, &read.nRecordTap, &read.nPlayOptions, &read.nRecordOptions})
        ReadInt(pBody, *pValue);
    // An RMS mode loads as peak.
    read.nPlayMode = static_cast<int>(PromotePendingBit(static_cast<unsigned>(read.nPlayMode)));
    // Mode 6 becomes 5: bit 1 sets bit 0 and is cleared, while bit 2 stays.
    read.nRecordMode = static_cast<int>(PromotePendingBit(static_cast<unsigned>(read.nRecordMode)));
    meters = read;
    return TRUE;
}

ULONGLONG BeginRecord(CFile* pFile, const CTrackStripsMeters& meters)
{
    const ULONGLONG nStart = pFile->GetPosition();
    BYTE guid[GUID_BYTES];
    GuidToBytes(kTrackStripsGuid, guid);
    pFile->Write(guid, GUID_BYTES);
    WriteInt(pFile, 0);
    WriteInt(pFile, kVersion);
    for (int nValue : {meters.bPlayOn, meters.bRecordOn, meters.nPlayMode, meters.nRecordMode, meters.nPlayRange,
                       meters.nRecordRange, meters.nPlayTap, meters.nRecordTap, meters.nPlayOptions,
                       meters.nRecordOptions})
        WriteInt(pFile, nValue);
    return nStart;
}

void EndRecord(CFile* pFile, ULONGLONG nStart)
{
    const ULONGLONG nEnd = pFile->GetPosition();
    pFile->Seek(static_cast<LONGLONG>(nStart + GUID_BYTES), CFile::begin);
    // A record with just the head spans 16 + 4 + 44 = 64 bytes and stores 48; ReadBlock takes 4
    // off and finds the 44 body bytes.
    WriteInt(pFile, static_cast<int>(nEnd - nStart - GUID_BYTES));
    // Back to the end, or the next write would overwrite the body.
    pFile->Seek(static_cast<LONGLONG>(nEnd), CFile::begin);
}

}  // namespace TrackStripsRecord
