/*
 * Stores one engine value per track as a bare list of u32 values, matched to the tracks by
 * position alone. Both chunks go through one shared reader and one shared writer, which receive
 * the CAudTrack accessor as a member-function pointer, so the two formats cannot drift apart.
 */
#include "fileio/WorkFileAudioTrackChunks.h"

#include <vector>

#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/base/CFile.h"

namespace {

constexpr BYTE kIdValueA = 78;
constexpr BYTE kIdValueB = 87;
constexpr DWORD kNoTrackValueA = 0;
constexpr DWORD kNoTrackValueB = 1;

using Getter = DWORD (CAudTrack::*)() const;
using Setter = void (CAudTrack::*)(DWORD);

void ReadValues(CFile* pFile, CSeq* pSeq, int* pStatus, Setter pfnSet)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    const std::vector<CTrack*> tracks = TracksInOrder(pSeq);
    // Checked before the first setter runs, so a body that is too short changes no track.
    if (!scope.Holds(tracks.size(), 4))
        return;
    for (CTrack* pTrack : tracks) {
        DWORD nValue = 0;
        if (!ReadU32(pFile, nValue, pStatus))
            return;
        // The value is consumed even without an engine track; skipping the read would shift each
        // later value to the wrong track.
        if (CAudTrack* pAudTrack = pTrack->GetAudTrack())
            (pAudTrack->*pfnSet)(nValue);
    }
}

void WriteValues(CFile* pFile, CSeq* pSeq, BYTE nId, Getter pfnGet, DWORD nNoTrack)
{
    WriteU8(pFile, nId);
    const ULONGLONG nLength = BeginChunk(pFile);
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        const CAudTrack* pAudTrack = pTrack->GetAudTrack();
        // A track without an engine track still takes its four bytes, which keeps the positions
        // equal to those the reader walks.
        WriteU32(pFile, pAudTrack ? (pAudTrack->*pfnGet)() : nNoTrack);
    }
    EndChunk(pFile, nLength);
}

}   // namespace

void ReadAudioTrackValueAChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    ReadValues(pFile, pSeq, pStatus, &CAudTrack::SetValueA);
}

void ReadAudioTrackValueBChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    ReadValues(pFile, pSeq, pStatus, &CAudTrack::SetValueB);
}

void WriteAudioTrackValueAChunk(CFile* pFile, CSeq* pSeq, int*)
{
    WriteValues(pFile, pSeq, kIdValueA, &CAudTrack::GetValueA, kNoTrackValueA);
}

void WriteAudioTrackValueBChunk(CFile* pFile, CSeq* pSeq, int*)
{
    WriteValues(pFile, pSeq, kIdValueB, &CAudTrack::GetValueB, kNoTrackValueB);
}
