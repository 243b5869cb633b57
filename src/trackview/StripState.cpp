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

int FieldBytesOfVersion(int nVersion)
{
    if (nVersion == 1)
        return CStripStateRecord::kFieldBytesV1;
    if (nVersion == 2)
        return CStripStateRecord::kFieldBytesV2;
    return CStripStateRecord::kFieldBytesV3;
}

}  // namespace

void CStripStateRecord::Write(CFile* pFile) const
{
    std::vector<BYTE> bytes(GUID_BYTES);
    GuidToBytes(kStripStateGuid, bytes.data());
    PutStateField(bytes, kVersion);
    PutStateField(bytes, 0);   // the length, patched below
    PutStateField(bytes, bVisible);
    ULONGLONG nReal = 0;
    std::memcpy(&nReal, &dReal, sizeof(nReal));
    BYTE real[8];
    StoreLittleEndian(real, nReal, 8);
    bytes.insert(bytes.end(), real, real + 8);
    for (int nValue : {nHeight, nSizeState, nMeterStyle, nMeterLocation, nMeterRange, nMeterMode, bMeterShown})
        PutStateField(bytes, nValue);
    // Written as the stored format does it: a zero length first, then the count patched in.
    const ULONGLONG nStart = pFile->GetPosition();
    pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    const int nFollowing = static_cast<int>(bytes.size()) - kHeaderBytes;
    BYTE length[4];
    StoreLittleEndian(length, static_cast<DWORD>(nFollowing), 4);
    pFile->Seek(static_cast<LONGLONG>(nStart) + 20, CFile::begin);
    pFile->Write(length, 4);
    pFile->SeekToEnd();
}

CStripStateRecord::EReadResult CStripStateRecord::Read(CFile* pFile)
{
    const ULONGLONG nStart = pFile->GetPosition();
    const ULONGLONG nEnd = pFile->GetLength();
    const ULONGLONG nAvailable = nEnd > nStart ? nEnd - nStart : 0;
    BYTE header[kHeaderBytes];
    if (nAvailable < GUID_BYTES)
        return kNotOurs;
    if (pFile->Read(header, GUID_BYTES) != GUID_BYTES || !(GuidFromBytes(header) == kStripStateGuid)) {
        pFile->Seek(static_cast<LONGLONG>(nStart), CFile::begin);
        return kNotOurs;
    }
    if (nAvailable < static_cast<ULONGLONG>(kHeaderBytes)) {
        pFile->Seek(static_cast<LONGLONG>(nEnd), CFile::begin);
        return kDamaged;
    }
    pFile->Read(header + GUID_BYTES, kHeaderBytes - GUID_BYTES);
    const int nReadVersion = StateField(header, 16);
    const ULONGLONG nLength = static_cast<DWORD>(StateField(header, 20));
    if (nLength > nAvailable - kHeaderBytes) {
        pFile->Seek(static_cast<LONGLONG>(nEnd), CFile::begin);
        return kDamaged;
    }
    const ULONGLONG nAfter = nStart + kHeaderBytes + nLength;
    const int nFieldBytes = FieldBytesOfVersion(nReadVersion);
    if (nReadVersion < 1 || nLength < static_cast<ULONGLONG>(nFieldBytes)) {
        pFile->Seek(static_cast<LONGLONG>(nAfter), CFile::begin);
        return kDamaged;
    }
    BYTE fields[kFieldBytesV3];
    pFile->Read(fields, static_cast<UINT>(nFieldBytes));
    pFile->Seek(static_cast<LONGLONG>(nAfter), CFile::begin);

    nVersion = nReadVersion;
    bVisible = StateField(fields, 0);
    const ULONGLONG nReal = LoadLittleEndian(fields + 4, 8);
    std::memcpy(&dReal, &nReal, sizeof(dReal));
    nHeight = StateField(fields, 12);
    nSizeState = StateField(fields, 16);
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
