/*
 * Carries the audio engine's index of source files between the engine and the work file, and lists
 * the paths in that index without loading a song. Saving collects the song's engine events, hands
 * them one by one to the engine's chunk writer and frames the result with an id byte and a length.
 * Both readers copy the chunk body into memory and let the engine parse the copy. The engine's
 * last error is mapped into the caller's status after the engine has run.
 */
#include "fileio/WorkFileAudioArchive.h"

#include "fileio/WorkFileEventRecords.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudArchive.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"

namespace {

// The rest of the chunk's body, read whole so that the engine cannot read past it. False,
// status kWfReadError, when the file ends early.
bool ReadBody(CFile* pFile, const CChunkScope& scope, std::vector<BYTE>& body, int* pStatus)
{
    body.resize(static_cast<size_t>(scope.GetRemaining()));
    // An empty body succeeds without a read, and the engine then gets an empty memory file.
    return body.empty() || ReadBytes(pFile, body.data(), static_cast<UINT>(body.size()), pStatus);
}

}   // namespace

std::vector<CAudEvent*> CollectAudioEvents(CSeq* pSeq)
{
    std::vector<CAudEvent*> events;
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i) {
            CStream* pStream = streams.GetAt(i);
            if (pStream->GetAudioEventCount() == 0)
                continue;
            for (int j = 0; j < pStream->GetEventCount(); ++j) {
                const CEvent* pEvent = pStream->GetChild(j);
                if (pEvent->GetKind() == CEvent::Audio && pEvent->GetAudEvent())
                    events.push_back(pEvent->GetAudEvent());
            }
        }
    }
    return events;
}

void WriteAudioArchiveChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    const std::vector<CAudEvent*> events = CollectAudioEvents(pSeq);
    if (events.empty())
        return;
    // A failure here returns before the id byte and the length are written.
    if (!CAudArchive::CreateChunk(*pFile)) {
        *pStatus = kWfWriteError;
        return;
    }
    WriteU8(pFile, kIdAudioArchive);
    const ULONGLONG nPlaceholder = BeginChunk(pFile);
    // The first failure stops the adding, yet SaveChunk and EndChunk below still run, so what was
    // begun is also ended.
    for (size_t i = 0; i < events.size() && *pStatus == kWfOk; ++i) {
        if (!CAudArchive::AddToChunk(events[i]))
            *pStatus = kWfWriteError;
    }
    if (!CAudArchive::SaveChunk())
        *pStatus = kWfWriteError;
    EndChunk(pFile, nPlaceholder);
    MapAudioEngineError(pStatus);
}

void ReadAudioArchiveChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    std::vector<BYTE> body;
    if (!scope.Open() || !ReadBody(pFile, scope, body, pStatus))
        return;
    CMemFile memory(body.data(), static_cast<UINT>(body.size()));
    CAudArchive::ReadChunk(pSeq->GetAudDocument(), memory);
    MapAudioEngineError(pStatus);
}

int ListWorkFileAudioRefs(CFile* pFile, std::vector<CString>& refs, BOOL bWithSavedPaths)
{
    // An error left over from earlier engine work would otherwise be mapped into this listing's
    // status.
    AudClearLastError();
    int nStatus = kWfOk;
    const WORD nVersion = ReadWorkFileHeader(pFile, &nStatus);
    if (nStatus != kWfOk)
        return nStatus;
    if (nVersion == kWorkFileVersionOld)
        return kWfOk;
    if (nVersion != kWorkFileVersion)
        return kWfNotLoadable;
    BYTE nId = 0;
    // Walks the chunks by id up to the end mark, skipping foreign ones by their declared length.
    while (nStatus == kWfOk && ReadU8(pFile, nId, &nStatus) && nId != kWorkFileEndMark) {
        if (nId != kIdAudioArchive) {
            SkipChunkBody(pFile, &nStatus);
            continue;
        }
        CChunkScope scope(pFile, &nStatus);
        std::vector<BYTE> body;
        if (!scope.Open() || !ReadBody(pFile, scope, body, &nStatus))
            break;
        CMemFile memory(body.data(), static_cast<UINT>(body.size()));
        std::vector<CString> savedPaths, folderPaths;
        CAudArchive::GetFileRefs(memory, savedPaths, folderPaths);
        MapAudioEngineError(&nStatus);
        // Both lists are parallel: index i is the same file in each. With saved paths, two files
        // append four entries: saved, folder, saved, folder. A status set by the mapping does not
        // keep the paths from being appended.
        for (size_t i = 0; i < folderPaths.size(); ++i) {
            if (bWithSavedPaths) {
                refs.push_back(savedPaths[i]);
                refs.back().MakeLower();
            }
            refs.push_back(folderPaths[i]);
            refs.back().MakeLower();
        }
        break;
    }
    return nStatus;
}
