/*
 * Reads and writes GUIDs and 32-bit numbers as fixed byte sequences, so the layout of a number
 * does not depend on how the machine stores it; the typed readers share ReadRecordBytes for the
 * length check.
 */
#include "uikit/ui/RecordIo.h"

#include "platform/base/CFile.h"
#include "platform/base/CFileException.h"
#include "platform/base/Guid.h"

void WriteRecordGuid(CFile* pFile, REFGUID guid)
{
    BYTE bytes[GUID_BYTES];
    GuidToBytes(guid, bytes);
    pFile->Write(bytes, GUID_BYTES);
}

void WriteRecordDword(CFile* pFile, DWORD dwValue)
{
    // 0x12345678 goes out as 78 56 34 12.
    const BYTE bytes[4] = {BYTE(dwValue), BYTE(dwValue >> 8), BYTE(dwValue >> 16), BYTE(dwValue >> 24)};
    pFile->Write(bytes, 4);
}

bool ReadRecordBytes(CFile* pFile, BYTE* pBytes, UINT cb)
{
    return pFile->Read(pBytes, cb) == cb;
}

bool TryWriteRecordBytes(CFile* pFile, const BYTE* pBytes, UINT cb)
{
    try {
        pFile->Write(pBytes, cb);
    } catch (CFileException* pError) {
        // The exception arrives by pointer, so whoever catches it must delete it.
        pError->Delete();
        return false;
    }
    return true;
}

bool ReadRecordGuid(CFile* pFile, GUID& guid)
{
    BYTE bytes[GUID_BYTES];
    // On a short read guid keeps its old value.
    if (!ReadRecordBytes(pFile, bytes, GUID_BYTES))
        return false;
    guid = GuidFromBytes(bytes);
    return true;
}

bool ReadRecordDword(CFile* pFile, DWORD& dwValue)
{
    BYTE bytes[4];
    if (!ReadRecordBytes(pFile, bytes, 4))
        return false;
    dwValue = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
    return true;
}
