#pragma once
// Where the body of one GUID-tagged chunk lies in an open file. The reader of such chunks reads
// the 32-bit body length, keeps the position after it as the body start and marks the body
// open; a new reader knows only its file.
// Thread: one thread at a time. Does not own the file.
#include "platform/base/Types.h"

class CFile;

struct CChunkBodyReader
{
    explicit CChunkBodyReader(CFile* pFile) : m_pFile(pFile) {}

    CFile* m_pFile;
    BOOL m_bOpen = FALSE;
    ULONGLONG m_posBodyStart = 0;       // file position of the body's first byte
    DWORD m_cbBody = 0;
};
