#pragma once
// Little-endian fields of the window-instance record and the frame records, read and written
// through a file field by field. Reads answer false on a short read; writes let the file's
// exception through to the caller's guard.
// Thread: any; one file at a time.
#include "platform/base/Types.h"

class CFile;

void WriteRecordGuid(CFile* pFile, REFGUID guid);
void WriteRecordDword(CFile* pFile, DWORD dwValue);
bool ReadRecordBytes(CFile* pFile, BYTE* pBytes, UINT cb);
// Writes the bytes and answers false, the exception taken, when the file cannot be written:
// for view data, whose writers report a failure rather than throw.
bool TryWriteRecordBytes(CFile* pFile, const BYTE* pBytes, UINT cb);
bool ReadRecordGuid(CFile* pFile, GUID& guid);
bool ReadRecordDword(CFile* pFile, DWORD& dwValue);
