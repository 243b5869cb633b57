/*
 * Strip settings are stored as framed records: a GUID, a version, a length and then little-endian
 * fields. Both record types build their fields in a byte vector and share one frame writer and one
 * frame reader, which differ only in the GUID and in the function that gives the field bytes of a
 * version. The reader first settles where the file position ends up, then hands back raw bytes
 * that each Read unpacks by fixed offsets. Those offsets have to match the order in which Write
 * appends the values.
 */
#include "trackview/StripState.h"

#include <cstring>
#include <vector>

#include "fileio/ByteOrder.h"
#include "platform/base/CFile.h"
#include "platform/base/Guid.h"

namespace {

int StateField(const BYTE* pFields, size_t nOffset)
{
    return static_cast<int>(static_cast<DWORD>(LoadLittleEndian(pFields + nOffset, 4)));
}

void PutStateField(std::vector<BYTE>& bytes, int nValue)
{
    BYTE field[4];
    StoreLittleEndian(field, static_cast<DWORD>(nValue), 4);
    bytes.insert(bytes.end(), field, field + 4);
}

// A version above 3 is read as version 3, so later versions may only append fields. Versions below
// 1 also land here, but ReadRecordFrame rejects them.
int FieldBytesOfVersion(int nVersion)
{
    if (nVersion == 1)
        return CStripStateRecord::kFieldBytesV1;
    if (nVersion == 2)
        return CStripStateRecord::kFieldBytesV2;
    return CStripStateRecord::kFieldBytesV3;
}

// Writes the frame (GUID, version, a zero length) with the fields in `bytes` after it, then
// patches the length in, as the stored format does it; the file is left at its end.
void WriteRecordFrame(CFile* pFile, const GUID& guid, int nVersion, const std::vector<BYTE>& fields)
{
    std::vector<BYTE> bytes(GUID_BYTES);
    GuidToBytes(guid, bytes.data());
    PutStateField(bytes, nVersion);
    PutStateField(bytes, 0);
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    const ULONGLONG nStart = pFile->GetPosition();
    pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    BYTE length[4];
    StoreLittleEndian(length, static_cast<DWORD>(fields.size()), 4);
    // The length field sits 20 bytes into the record, after the 16 bytes of the GUID and 4 of the
    // version.
    pFile->Seek(static_cast<LONGLONG>(nStart) + 20, CFile::begin);
    pFile->Write(length, 4);
    pFile->SeekToEnd();
}

// Reads the frame of a record under guid and the nFieldBytes(version) bytes of fields that
// version has into pFields (room for nMaxFieldBytes), by the rules in the header.
CStripStateRecord::EReadResult ReadRecordFrame(CFile* pFile, const GUID& guid, int (*pfnFieldBytes)(int),
                                               BYTE* pFields, int* pnVersion)
{
    constexpr int kHeaderBytes = CStripStateRecord::kHeaderBytes;
    const ULONGLONG nStart = pFile->GetPosition();
    const ULONGLONG nEnd = pFile->GetLength();
    const ULONGLONG nAvailable = nEnd > nStart ? nEnd - nStart : 0;
    BYTE header[kHeaderBytes];
    if (nAvailable < GUID_BYTES)
        return CStripStateRecord::kNotOurs;
    if (pFile->Read(header, GUID_BYTES) != GUID_BYTES || !(GuidFromBytes(header) == guid)) {
        // Back to the start, so that the caller can read the same bytes as something else.
        pFile->Seek(static_cast<LONGLONG>(nStart), CFile::begin);
        return CStripStateRecord::kNotOurs;
    }
    if (nAvailable < static_cast<ULONGLONG>(kHeaderBytes)) {
        pFile->Seek(static_cast<LONGLONG>(nEnd), CFile::begin);
        return CStripStateRecord::kDamaged;
    }
    pFile->Read(header + GUID_BYTES, kHeaderBytes - GUID_BYTES);
    const int nReadVersion = StateField(header, 16);
    const ULONGLONG nLength = static_cast<DWORD>(StateField(header, 20));
    // The subtraction cannot wrap, because fewer bytes than a whole header were turned away above.
    // A length that runs past the end leaves no known end of the record, so the position goes to
    // the end of the file.
    if (nLength > nAvailable - kHeaderBytes) {
        pFile->Seek(static_cast<LONGLONG>(nEnd), CFile::begin);
        return CStripStateRecord::kDamaged;
    }
    const ULONGLONG nAfter = nStart + kHeaderBytes + nLength;
    const int nFieldBytes = pfnFieldBytes(nReadVersion);
    // Here the stored length does fit the file, so only this record is skipped and reading can go
    // on behind it.
    if (nReadVersion < 1 || nLength < static_cast<ULONGLONG>(nFieldBytes)) {
        pFile->Seek(static_cast<LONGLONG>(nAfter), CFile::begin);
        return CStripStateRecord::kDamaged;
    }
    if (nFieldBytes > 0)
        pFile->Read(pFields, static_cast<UINT>(nFieldBytes));
    // Seeks by the stored length and not by the bytes just read, which steps over fields that a
    // later version added.
    pFile->Seek(static_cast<LONGLONG>(nAfter), CFile::begin);
    *pnVersion = nReadVersion;
    return CStripStateRecord::kRead;
}

int AudioFieldBytesOfVersion(int nVersion)
{
    if (nVersion == 1)
        return 0;
    if (nVersion == 2)
        return CAudioStripStateRecord::kFieldBytesV2;
    return CAudioStripStateRecord::kFieldBytesV3;
}

}  // namespace

void CStripStateRecord::Write(CFile* pFile) const
{
    std::vector<BYTE> bytes;
    PutStateField(bytes, bVisible);
    ULONGLONG nReal = 0;
    // Copies the bit pattern of the double into an integer, so that it can be stored in a fixed
    // byte order.
    std::memcpy(&nReal, &dReal, sizeof(nReal));
    BYTE real[8];
    StoreLittleEndian(real, nReal, 8);
    bytes.insert(bytes.end(), real, real + 8);
    // The order sets the offsets in Read: the flag takes bytes 0..3 and the double 4..11, so
    // nHeight starts at 12 and bMeterShown at 36.
    for (int nValue : {nHeight, nSizeState, nMeterStyle, nMeterLocation, nMeterRange, nMeterMode, bMeterShown})
        PutStateField(bytes, nValue);
    WriteRecordFrame(pFile, kStripStateGuid, kVersion, bytes);
}

CStripStateRecord::EReadResult CStripStateRecord::Read(CFile* pFile)
{
    BYTE fields[kFieldBytesV3];
    int nReadVersion = 0;
    const EReadResult result = ReadRecordFrame(pFile, kStripStateGuid, FieldBytesOfVersion, fields, &nReadVersion);
    // On failure no member has been changed yet.
    if (result != kRead)
        return result;
    nVersion = nReadVersion;
    bVisible = StateField(fields, 0);
    const ULONGLONG nReal = LoadLittleEndian(fields + 4, 8);
    std::memcpy(&dReal, &nReal, sizeof(dReal));
    nHeight = StateField(fields, 12);
    nSizeState = StateField(fields, 16);
    // An older record fills only the front of the fields buffer and the rest is uninitialised, so
    // each later group is read only behind its check. Members of a skipped group keep their
    // previous values.
    if (HasMeterSettings()) {
        nMeterStyle = StateField(fields, 20);
        nMeterLocation = StateField(fields, 24);
        nMeterRange = StateField(fields, 28);
        nMeterMode = static_cast<int>(PromotePendingBit(static_cast<unsigned>(StateField(fields, 32))));
    }
    if (HasMeterShown())
        bMeterShown = StateField(fields, 36);
    return kRead;
}

void CAudioStripStateRecord::Write(CFile* pFile) const
{
    std::vector<BYTE> bytes;
    for (int nValue : {nStyle, nLocation, nRange, nMode, bShown})
        PutStateField(bytes, nValue);
    WriteRecordFrame(pFile, kAudioStripStateGuid, kVersion, bytes);
}

CStripStateRecord::EReadResult CAudioStripStateRecord::Read(CFile* pFile)
{
    BYTE fields[kFieldBytesV3];
    int nReadVersion = 0;
    // A version 1 record has no field bytes to read, yet it still counts as kRead and sets
    // nVersion.
    const auto result = ReadRecordFrame(pFile, kAudioStripStateGuid, AudioFieldBytesOfVersion, fields, &nReadVersion);
    if (result != CStripStateRecord::kRead)
        return result;
    nVersion = nReadVersion;
    if (HasSettings()) {
        nStyle = StateField(fields, 0);
        nLocation = StateField(fields, 4);
        nRange = StateField(fields, 8);
        nMode = StateField(fields, 12);
    }
    if (HasShown())
        bShown = StateField(fields, 16);
    return result;
}
