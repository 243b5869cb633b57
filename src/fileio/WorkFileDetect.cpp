#include "fileio/WorkFileDetect.h"

#include <cstring>

#include "fileio/ByteOrder.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileStatus.h"
#include "platform/base/CFile.h"

namespace {

// Puts the file back at the position it had when the test began.
class CRewind
{
public:
    explicit CRewind(CFile* pFile) : m_pFile(pFile), m_nStart(pFile->GetPosition()) {}
    ~CRewind() { m_pFile->Seek(static_cast<LONGLONG>(m_nStart), CFile::begin); }
    CRewind(const CRewind&) = delete;
    CRewind& operator=(const CRewind&) = delete;

private:
    CFile* m_pFile;
    ULONGLONG m_nStart;
};

bool ReadTag(CFile* pFile, const char* pszTag, int* pStatus)
{
    char tag[4];
    if (!ReadBytes(pFile, tag, sizeof(tag), pStatus))
        return false;
    return std::memcmp(tag, pszTag, sizeof(tag)) == 0;
}

DWORD ReadBigEndian(CFile* pFile, int nBytes, int* pStatus)
{
    BYTE bytes[4] = {};
    if (!ReadBytes(pFile, bytes, static_cast<UINT>(nBytes), pStatus))
        return 0;
    return static_cast<DWORD>(LoadBigEndian(bytes, static_cast<size_t>(nBytes)));
}

bool IsRiffForm(CFile* pFile, const char* pszForm, int* pStatus)
{
    *pStatus = kWfOk;
    CRewind rewind(pFile);
    if (!ReadTag(pFile, "RIFF", pStatus)) {
        // A file that is no RIFF file at all counts as unreadable here; the next test resets
        // the status, so only the final outcome of the detection counts.
        *pStatus = kWfReadError;
        return false;
    }
    DWORD nSize = 0;
    if (!ReadU32(pFile, nSize, pStatus))
        return false;
    return ReadTag(pFile, pszForm, pStatus);
}

}   // namespace

bool IsStandardMidiFile(CFile* pFile, int* pnFormat, int* pStatus)
{
    for (const LONGLONG nOffset : {0, 128}) {
        *pStatus = kWfOk;
        CRewind rewind(pFile);
        pFile->Seek(nOffset, CFile::current);
        if (!ReadTag(pFile, "MThd", pStatus))
            continue;
        const DWORD nLength = ReadBigEndian(pFile, 4, pStatus);
        if (*pStatus != kWfOk || nLength < 6)
            continue;
        const int nFormat = static_cast<int>(ReadBigEndian(pFile, 2, pStatus));
        if (*pStatus != kWfOk)
            continue;
        *pnFormat = nFormat;
        return true;
    }
    return false;
}

bool HasMidiHeaderFurtherIn(CFile* pFile, int* pStatus)
{
    *pStatus = kWfOk;
    CRewind rewind(pFile);
    char head[4096];
    const UINT nRead = pFile->Read(head, sizeof(head));
    // RIFF files (bundles, RMID) hold their MIDI data in chunks of their own.
    if (nRead >= 4 && std::memcmp(head, "RIFF", 4) == 0)
        return false;
    for (UINT i = 1; i + 4 <= nRead; ++i)
        if (std::memcmp(head + i, "MThd", 4) == 0)
            return true;
    return false;
}

bool IsRiffRmidFile(CFile* pFile, int* pStatus)
{
    return IsRiffForm(pFile, "RMID", pStatus);
}

bool IsDirectMusicStyleFile(CFile* pFile, int* pStatus)
{
    return IsRiffForm(pFile, "DMST", pStatus);
}

bool IsDirectMusicSegmentFile(CFile* pFile, int* pStatus)
{
    return IsRiffForm(pFile, "DMSG", pStatus);
}
