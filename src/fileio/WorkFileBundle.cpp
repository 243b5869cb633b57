#include "fileio/WorkFileBundle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fileio/SongFile.h"
#include "fileio/WorkFileAudioArchive.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFilePrescan.h"
#include "fileio/WorkFileStatus.h"
#include "model/Seq.h"
#include "platform/audioengine/AudArchive.h"
#include "platform/audioengine/AudDataCompactor.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"

namespace {

struct CRiffChunk
{
    char id[4] = {};
    DWORD nSize = 0;
    ULONGLONG nData = 0;   // where the chunk's data starts
};

bool ReadChunkHeader(CFile& file, CRiffChunk& chunk)
{
    BYTE header[8];
    if (file.Read(header, sizeof header) != sizeof header)
        return false;
    std::memcpy(chunk.id, header, 4);
    chunk.nSize = header[4] | (header[5] << 8) | (header[6] << 16) |
                  (static_cast<DWORD>(header[7]) << 24);
    chunk.nData = file.GetPosition();
    return true;
}

// Steps over a chunk's data and its pad byte; false when the file does not hold all of it.
bool SkipChunkData(CFile& file, const CRiffChunk& chunk)
{
    const ULONGLONG nEnd = chunk.nData + chunk.nSize + (chunk.nSize & 1);
    if (chunk.nData + chunk.nSize > file.GetLength())
        return false;
    file.Seek(static_cast<LONGLONG>(std::min(nEnd, file.GetLength())), CFile::begin);
    return true;
}

// The data of the "wrk4" chunk that follows the leading "WAVE" form. False when there is none
// or the file does not hold all of it.
bool ReadWorkFileData(CFile& file, std::vector<BYTE>& data)
{
    CRiffChunk riff;
    char form[4];
    if (!ReadChunkHeader(file, riff) || std::memcmp(riff.id, "RIFF", 4) != 0 ||
        file.Read(form, 4) != 4 || std::memcmp(form, "WAVE", 4) != 0)
        return false;
    file.Seek(static_cast<LONGLONG>(riff.nData), CFile::begin);
    if (!SkipChunkData(file, riff))
        return false;
    CRiffChunk chunk;
    while (ReadChunkHeader(file, chunk)) {
        if (std::memcmp(chunk.id, "wrk4", 4) == 0) {
            if (chunk.nData + chunk.nSize > file.GetLength())
                return false;
            data.resize(chunk.nSize);
            return chunk.nSize == 0 || file.Read(data.data(), chunk.nSize) == chunk.nSize;
        }
        if (!SkipChunkData(file, chunk))
            return false;
    }
    return false;
}

// Marks the load as a bundle's for its lifetime, however it ends.
class CBundleLoadScope
{
public:
    CBundleLoadScope() { GetWorkFileLoadState().bBundleLoad = true; }
    ~CBundleLoadScope() { GetWorkFileLoadState().bBundleLoad = false; }
    CBundleLoadScope(const CBundleLoadScope&) = delete;
    CBundleLoadScope& operator=(const CBundleLoadScope&) = delete;
};

}   // namespace

int LoadBundle(CSeq* pSeq, const char* pszPath)
{
    std::vector<BYTE> data;
    try {
        CFile file;
        if (!file.Open(pszPath, CFile::modeRead | CFile::typeBinary) ||
            !ReadWorkFileData(file, data))
            return kWfNotLoadable;
    } catch (CException* pError) {
        pError->Delete();
        return kWfNotLoadable;
    }

    CBundleLoadScope bundle;
    CMemFile memory(data.data(), static_cast<UINT>(data.size()));
    int nStatus = kWfOk;
    PrescanWorkFile(&memory, &nStatus);
    if (nStatus != kWfOk)
        return nStatus;
    if (!CAudArchive::PreLoadBundle(pSeq->GetAudDocument(), pszPath))
        return kWfReadError;
    return ReadSongFromFile(pSeq, &memory, pszPath);
}

namespace {

// Appends the chunk "wrk4" with the bytes after the file's RIFF chunk, with its pad byte.
bool AppendWorkFileChunk(const char* pszPath, const BYTE* pBytes, UINT nCount)
{
    try {
        CFile file;
        if (!file.Open(pszPath, CFile::modeReadWrite | CFile::typeBinary))
            return false;
        CRiffChunk riff;
        if (!ReadChunkHeader(file, riff) || std::memcmp(riff.id, "RIFF", 4) != 0)
            return false;
        const ULONGLONG nEnd = riff.nData + riff.nSize + (riff.nSize & 1);
        file.Seek(static_cast<LONGLONG>(nEnd), CFile::begin);
        const BYTE header[8] = {'w', 'r', 'k', '4', static_cast<BYTE>(nCount),
                                static_cast<BYTE>(nCount >> 8), static_cast<BYTE>(nCount >> 16),
                                static_cast<BYTE>(nCount >> 24)};
        file.Write(header, sizeof header);
        file.Write(pBytes, nCount);
        if (nCount & 1) {
            const BYTE nPad = 0;
            file.Write(&nPad, 1);
        }
        file.SetLength(file.GetPosition());
        file.Close();
        return true;
    } catch (CException* pError) {
        pError->Delete();
        return false;
    }
}

bool WriteBundleParts(CSeq* pSeq, const char* pszPath)
{
    for (CAudEvent* pEvent : CollectAudioEvents(pSeq)) {
        if (!CAudDataCompactor::Write(pEvent))
            return false;
    }
    if (!CAudDataCompactor::Close())
        return false;
    const int nKind = pSeq->GetFileKind();
    pSeq->SetFileKind(0);
    CMemFile image(4096);
    const int nStatus = WriteSongToFile(pSeq, &image);
    pSeq->SetFileKind(nKind);
    if (!IsWorkFileSuccess(nStatus))
        return false;
    const UINT nLength = static_cast<UINT>(image.GetLength());
    BYTE* pBytes = image.Detach();
    const bool bAppended = AppendWorkFileChunk(pszPath, pBytes, nLength);
    std::free(pBytes);
    return bAppended;
}

}   // namespace

BOOL WriteBundle(CSeq* pSeq, const char* pszPath)
{
    if (!pSeq || !pszPath || !*pszPath)
        return FALSE;
    // The bundle is made beside the target and replaces it only when it is whole and on the
    // disk, so a failed save leaves the file that was there (the same writer as every save).
    // A bundle the user made read-only is kept, though its folder would allow the replacement.
    if (!MayReplaceFile(pszPath)) {
        AudSetLastError(AUD_ERR_WRITE, 0, E_FAIL, "Не удалось записать аудиоданные.");
        return FALSE;
    }
    CAtomicReplacement replacement(pszPath);
    if (!replacement.IsOpen()) {
        AudSetLastError(AUD_ERR_WRITE, 0, E_FAIL, "Не удалось записать аудиоданные.");
        return FALSE;
    }
    bool bWritten = false;
    if (CAudDataCompactor::CreateBundle(replacement.GetTempPath().c_str())) {
        bWritten = WriteBundleParts(pSeq, replacement.GetTempPath().c_str());
        CAudDataCompactor::EndBundle();
    }
    return bWritten && replacement.Commit();
}
