/*
 * Moves a song's markers and its marker key pitch between the work file and the song's
 * CMarkerList, as two chunks. Both readers go through a CChunkScope and the same opening helper,
 * so no field is read before the chunk is open and a list is at hand. The writers put down the
 * fields in the order the readers take them, so a change on one side needs the same change on the
 * other.
 */
#include "fileio/WorkFileMarkerChunks.h"

#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileStatus.h"
#include "model/MarkerList.h"
#include "model/Seq.h"
#include "platform/base/CFile.h"

namespace {

constexpr BYTE kIdMarkers = 94;
constexpr BYTE kIdMarkerKey = 108;
// Locked flag, time, pitch and the name's length byte.
constexpr ULONGLONG kLeastMarkerRecord = 2 + 8 + 4 + 1;

// Opens a marker chunk of pSeq; its marker list, or null when the chunk cannot be read or the
// song has no list (out of memory).
CMarkerList* OpenMarkerChunk(CChunkScope& scope, CSeq* pSeq, int* pStatus)
{
    if (!scope.Open())
        return nullptr;
    CMarkerList* pMarkers = pSeq->GetMarkerList();
    if (!pMarkers)
        *pStatus = kWfOutOfMemory;
    return pMarkers;
}

}   // namespace

void ReadMarkersChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    CMarkerList* pMarkers = OpenMarkerChunk(scope, pSeq, pStatus);
    if (!pMarkers)
        return;
    DWORD nCount = 0;
    // A count the chunk has no room for, at 15 bytes for the shortest record, is turned away
    // before the loop starts.
    if (!ReadU32(pFile, nCount, pStatus) || !scope.Holds(nCount, kLeastMarkerRecord))
        return;
    for (DWORD i = 0; i < nCount; ++i) {
        WORD nLocked = 0;
        LONGLONG nUTicks = 0;
        DWORD nPitch = 0;
        if (!ReadU16(pFile, nLocked, pStatus) || !ReadI64(pFile, nUTicks, pStatus) ||
            !ReadU32(pFile, nPitch, pStatus))
            return;
        CMarkerList::Marker marker;
        marker.strName = ReadShortString(pFile, pStatus);
        // The name comes back as a plain string, so a failed read shows only in the status;
        // markers added before it stay in the list.
        if (*pStatus != kWfOk)
            return;
        // The time kind is set before SetMarkerTime, which gets the marker together with the
        // stored uticks.
        marker.nTimeKind = nLocked ? CMarkerList::kTimeFrames : CMarkerList::kTimeMusical;
        // Only the low 48 bits of the stored time count; the list sign-extends them.
        pMarkers->SetMarkerTime(marker, nUTicks);
        marker.nPitch = static_cast<int>(nPitch);
        if (!pMarkers->AddMarker(marker)) {
            *pStatus = kWfOutOfMemory;
            return;
        }
    }
}

void WriteMarkersChunk(CFile* pFile, CSeq* pSeq, int*)
{
    CMarkerList* pMarkers = pSeq->GetMarkerList();
    if (!pMarkers || pMarkers->GetCount() == 0)
        return;
    WriteU8(pFile, kIdMarkers);
    const ULONGLONG nLength = BeginChunk(pFile);
    WriteU32(pFile, static_cast<DWORD>(pMarkers->GetCount()));
    for (int i = 0; i < pMarkers->GetCount(); ++i) {
        const CMarkerList::Marker& marker = pMarkers->GetMarker(i);
        // Any kind other than musical is written as 1 and comes back as kTimeFrames.
        WriteU16(pFile, marker.nTimeKind != CMarkerList::kTimeMusical ? 1 : 0);
        WriteI64(pFile, pMarkers->GetMarkerUTicks(marker));
        WriteU32(pFile, static_cast<DWORD>(marker.nPitch));
        WriteShortString(pFile, marker.strName);
    }
    EndChunk(pFile, nLength);
}

void ReadMarkerKeyChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    CMarkerList* pMarkers = OpenMarkerChunk(scope, pSeq, pStatus);
    if (!pMarkers)
        return;
    DWORD nPitch = 0;
    if (ReadU32(pFile, nPitch, pStatus))
        pMarkers->SetMarkerKeyPitch(static_cast<int>(nPitch));
}

void WriteMarkerKeyChunk(CFile* pFile, CSeq* pSeq, int*)
{
    CMarkerList* pMarkers = pSeq->GetMarkerList();
    // Unlike the marker chunk, this one is written for an empty list too.
    if (!pMarkers)
        return;
    WriteU8(pFile, kIdMarkerKey);
    const ULONGLONG nLength = BeginChunk(pFile);
    WriteU32(pFile, static_cast<DWORD>(pMarkers->GetMarkerKeyPitch()));
    EndChunk(pFile, nLength);
}
