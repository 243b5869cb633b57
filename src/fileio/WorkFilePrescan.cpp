/*
 * Walks the chunks of a work file once, ahead of the load, and gathers in the shared load state
 * how many main buses and FX loops the song asks for. PrescanWorkFile checks the header, hands the
 * chunks that matter to ScanChunk and skips the rest, then CheckRequirements compares the counts
 * with the audio configuration. Chunk order matters: the version chunks decide how later chunks
 * are treated, and the aux sends are sized by the old track records counted before them. A
 * shortage is reported through *pStatus and the load message.
 */
#include "fileio/WorkFilePrescan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "fileio/WorkFileAudioConfig.h"
#include "fileio/WorkFileChunkIds.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "platform/base/CFile.h"

namespace {

constexpr BYTE kIdTrackRecordOld = 36;
constexpr BYTE kIdMainBusesOld = 104;

constexpr WORD kNoTrack = 2047;
constexpr int kAuxSendsPerTrack = 16;
constexpr DWORD kLoopListEnd = 2147483647;
constexpr int kOldEffectRecord = 152;
constexpr int kEffectRecordV1 = 160;
constexpr int kEffectRecordV2 = 176;

// Major and minor of the writing program: the numbers before the first and after the last
// point of its version text.
struct CProgramVersion
{
    // Both numbers stay 0 until a program version chunk is scanned, so chunks met before it count
    // as written by an old program.
    int nMajor = 0;
    int nMinor = 0;
    // The track records and aux sends of programs before 10.137 are in the old layout.
    bool IsOldLayout() const { return nMajor < 10 || (nMajor == 10 && nMinor < 137); }
    bool IsOldLoops() const { return nMajor < 10 || nMinor < 137; }
};

CProgramVersion ParseProgramVersion(const CString& strText)
{
    const char* psz = strText;
    CProgramVersion version;
    version.nMajor = std::atoi(psz);
    const char* pszLast = std::strrchr(psz, '.');
    // A text without a point uses its one number twice: "10" is major 10, minor 10, while
    // "10.0.137" is major 10, minor 137.
    version.nMinor = pszLast ? std::atoi(pszLast + 1) : version.nMajor;
    return version;
}

void RaiseTo(int& nCounter, int nValue)
{
    nCounter = std::max(nCounter, nValue);
}

// Raises a count to hold the 0-based index nIndex read from the file; indexes above the int
// range are ignored and the largest one counts as the largest count, so damaged data cannot
// overflow the count (the requirement check then refuses it).
void RaiseToHold(int& nCounter, DWORD nIndex)
{
    if (nIndex <= static_cast<DWORD>(std::numeric_limits<int>::max()))
        RaiseTo(nCounter, static_cast<int>(std::min<DWORD>(nIndex + 1, std::numeric_limits<int>::max())));
}

// Reads on to the port byte of an old track record whose number was read.
void ScanOldTrack(CFile* pFile, int* pStatus)
{
    CWorkFileLoadState& state = GetWorkFileLoadState();
    ReadShortString(pFile, pStatus);
    // These 16 bytes lie between the record's two strings and are read only to get past them.
    BYTE skipped[4 * 2 + 2 + 4 + 2];
    if (*pStatus != kWfOk || !ReadBytes(pFile, skipped, sizeof skipped, pStatus))
        return;
    ReadShortString(pFile, pStatus);
    BYTE nPort = 0;
    if (*pStatus != kWfOk || !ReadU8(pFile, nPort, pStatus))
        return;
    // A negative port names an audio bus: byte 0xFD is -3 and stands for bus 3. Ports of 0 and
    // above leave the bus range alone.
    const int nSigned = static_cast<signed char>(nPort);
    if (nSigned < 0) {
        RaiseTo(state.nHighestOldBus, -nSigned);
        state.nLowestOldBus = std::min(state.nLowestOldBus, -nSigned);
    }
}

void ScanAuxSends(CFile* pFile, const CChunkScope& scope, int* pStatus)
{
    CWorkFileLoadState& state = GetWorkFileLoadState();
    // A track takes 16 sends of 4 bytes, 64 bytes in all. The size rests on nOldTracks, so the old
    // track records must be scanned first; a chunk too short for them is passed over.
    if (!scope.Holds(static_cast<ULONGLONG>(state.nOldTracks), kAuxSendsPerTrack * 4))
        return;
    for (int t = 0; t < state.nOldTracks; ++t) {
        for (int j = 0; j < kAuxSendsPerTrack; ++j) {
            DWORD nSend = 0;
            if (!ReadU32(pFile, nSend, pStatus))
                return;
            // Only the value 1 counts as a send in use. With j = 3 the song needs at least 4 FX
            // loops.
            if (nSend == 1)
                RaiseTo(state.nRequiredFxLoops, j + 1);
        }
    }
}

// The FX-loop list of older files. Its reads are not tested: a list that runs short ends at
// the chunk's end, where every further read fails; the walk goes on with status kWfOk.
void ScanFxLoops(CFile* pFile, const CChunkScope& scope, bool bVersioned, int* pStatus)
{
    CWorkFileLoadState& state = GetWorkFileLoadState();
    state.nListedFxLoops = 0;
    while (scope.GetRemaining() >= 4) {
        DWORD nLoop = 0;
        ReadU32(pFile, nLoop, pStatus);
        if (nLoop == kLoopListEnd || *pStatus != kWfOk)
            break;
        DWORD nUnused = 0;
        DWORD nOutputBus = 0;
        DWORD nEffects = 0;
        ReadU32(pFile, nUnused, pStatus);
        ReadU32(pFile, nOutputBus, pStatus);
        ReadU32(pFile, nEffects, pStatus);
        RaiseToHold(state.nRequiredMainBuses, nOutputBus);
        ++state.nListedFxLoops;
        // A listed loop without effects does not raise the FX-loop requirement, though its output
        // bus has already been counted above.
        if (nEffects != 0)
            RaiseToHold(state.nRequiredFxLoops, nLoop);
        // The effect count comes from the file and may be far too large, so the bytes left in the
        // chunk and the status end the walk as well.
        for (DWORD e = 0; e < nEffects && scope.GetRemaining() > 0 && *pStatus == kWfOk; ++e) {
            ULONGLONG nRecord = kOldEffectRecord;
            if (bVersioned) {
                // The version is the first field of the effect record itself. The position is put
                // back after the peek, so that the skip below covers the whole record, 160 or 176
                // bytes, from its start.
                const ULONGLONG nAt = pFile->GetPosition();
                DWORD nVersion = 0;
                ReadU32(pFile, nVersion, pStatus);
                pFile->Seek(static_cast<LONGLONG>(nAt), CFile::begin);
                nRecord = nVersion == 1 ? kEffectRecordV1 : nVersion == 2 ? kEffectRecordV2 : 0;
            }
            pFile->Seek(static_cast<LONGLONG>(std::min(nRecord, scope.GetRemaining())),
                        CFile::current);
            DWORD nState = 0;
            ReadU32(pFile, nState, pStatus);
            // The state size is held to what is left of the chunk, so a damaged size cannot carry
            // the walk into the next chunk.
            pFile->Seek(static_cast<LONGLONG>(std::min<ULONGLONG>(nState, scope.GetRemaining())),
                        CFile::current);
        }
    }
    *pStatus = kWfOk;
}

void ScanChunk(CFile* pFile, BYTE nId, CProgramVersion& version, int* pStatus)
{
    CWorkFileLoadState& state = GetWorkFileLoadState();
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    WORD nForm = 0;
    DWORD nValue = 0;
    switch (nId) {
    case kIdProgramVersion: {
        const CString strVersion = ReadShortString(pFile, pStatus);
        if (*pStatus == kWfOk)
            version = ParseProgramVersion(strVersion);
        break;
    }
    case kIdFileVersion:
        if (scope.Holds(1, 4) && ReadU32(pFile, nValue, pStatus))
            state.nFileVersion = nValue;
        break;
    case kIdTrackRecordOld: {
        WORD nTrack = 0;
        // Records numbered 2047 and above are not counted: nOldTracks must match the number of
        // tracks in the aux-send table.
        if (!version.IsOldLayout() || !scope.Holds(1, 2) || !ReadU16(pFile, nTrack, pStatus) ||
            nTrack >= kNoTrack)
            break;
        ++state.nOldTracks;
        ScanOldTrack(pFile, pStatus);
        break;
    }
    case kIdAuxSends:
        if (version.IsOldLoops())
            ScanAuxSends(pFile, scope, pStatus);
        break;
    case kIdFxLoopsOld:
        if (state.nFileVersion < kCurrentFileVersion)
            ScanFxLoops(pFile, scope, false, pStatus);
        break;
    case kIdFxLoopsVersioned:
        if (version.IsOldLoops())
            ScanFxLoops(pFile, scope, true, pStatus);
        break;
    case kIdMainBusesOld:
        // The count is assigned, not raised: it replaces what earlier chunks asked for, while
        // later chunks can still raise it.
        if (scope.Holds(1, 4) && ReadU32(pFile, nValue, pStatus))
            state.nRequiredMainBuses = static_cast<int>(nValue);
        break;
    case kIdFxLoops:
        if (scope.Holds(1, 6) && ReadU16(pFile, nForm, pStatus) &&
            ReadU32(pFile, nValue, pStatus)) {
            // The required count is taken before the listed one is looked for, so a chunk that
            // ends after the first count still sets the requirement.
            state.nRequiredFxLoops = static_cast<int>(nValue);
            if (scope.Holds(1, 4) && ReadU32(pFile, nValue, pStatus))
                state.nListedFxLoops = static_cast<int>(nValue);
        }
        break;
    case kIdMainBuses:
        if (scope.Holds(1, 6) && ReadU16(pFile, nForm, pStatus) &&
            ReadU32(pFile, nValue, pStatus)) {
            state.nRequiredMainBuses = static_cast<int>(nValue);
            if (scope.Holds(1, 4) && ReadU32(pFile, nValue, pStatus))
                state.nListedMainBuses = static_cast<int>(nValue);
        }
        break;
    default:
        break;
    }
}

// Must name the same ids as the cases of ScanChunk; an id missing here is skipped and its case is
// never reached.
bool IsScannedChunk(BYTE nId)
{
    switch (nId) {
    case kIdProgramVersion: case kIdFileVersion: case kIdTrackRecordOld: case kIdAuxSends:
    case kIdFxLoopsOld: case kIdFxLoopsVersioned: case kIdMainBusesOld: case kIdFxLoops:
    case kIdMainBuses:
        return true;
    default:
        return false;
    }
}

void CheckRequirements(int* pStatus)
{
    CWorkFileLoadState& state = GetWorkFileLoadState();
    CAudConfigCounts counts;
    GetAudConfigCounts(counts);
    CString strMainBuses;
    if (counts.nMaxMainBuses < state.nRequiredMainBuses)
        SetMainBusesAboveMaximum(state.nRequiredMainBuses, counts.nMaxMainBuses, pStatus);
    else if (counts.nMainBuses < state.nRequiredMainBuses)
        SetMainBusesExceeded(state.nRequiredMainBuses, counts.nMainBuses, pStatus);
    // Sets the main-bus text aside, because the FX-loop check below uses the same load message.
    if (*pStatus != kWfOk)
        strMainBuses = state.strLoadMessage;
    state.strLoadMessage.Empty();
    if (counts.nMaxFxLoops < state.nRequiredFxLoops)
        SetFxLoopsAboveMaximum(state.nRequiredFxLoops, counts.nMaxFxLoops, pStatus);
    else if (counts.nFxLoops < state.nRequiredFxLoops)
        SetFxLoopsExceeded(state.nRequiredFxLoops, counts.nFxLoops, pStatus);
    // The FX-loop status, checked last, is the one reported; the message names both shortages.
    state.strLoadMessage = strMainBuses + state.strLoadMessage;
    if (*pStatus == kWfBusesExceeded1 || *pStatus == kWfBusesExceeded1 + 1)
        state.strLoadMessage += kBusConfigHint;
}

}   // namespace

void PrescanWorkFile(CFile* pFile, int* pStatus)
{
    CWorkFileLoadState& state = GetWorkFileLoadState();
    const ULONGLONG nStart = pFile->GetPosition();
    *pStatus = kWfOk;
    const WORD nVersion = ReadWorkFileHeader(pFile, pStatus);
    if (*pStatus == kWfOk && nVersion != kWorkFileVersion && nVersion != kWorkFileVersionOld)
        *pStatus = kWfNotLoadable;
    CProgramVersion version;
    // Status codes are compared by order: kWfOk lies above kWfBusesExceeded4, while the codes for
    // an unknown header and a short file lie below it and end the walk.
    while (*pStatus > kWfBusesExceeded4) {
        BYTE nId = 0;
        if (!ReadU8(pFile, nId, pStatus) || nId == kWorkFileEndMark)
            break;
        if (IsScannedChunk(nId))
            ScanChunk(pFile, nId, version, pStatus);
        else
            SkipChunkBody(pFile, pStatus);
    }
    // ScanOldTrack puts the same bus into both bounds, so the highest can be below the lowest only
    // when no old track named an audio bus. The range then becomes 1 to the required count.
    if (state.nHighestOldBus < state.nLowestOldBus) {
        state.nLowestOldBus = 1;
        state.nHighestOldBus = state.nRequiredMainBuses;
    } else {
        // The range counts both ends: old tracks on buses 2 and 5 need 5 - 2 + 1 = 4 main buses.
        RaiseTo(state.nRequiredMainBuses, state.nHighestOldBus - state.nLowestOldBus + 1);
    }
    if (*pStatus > kWfBusesExceeded4)
        CheckRequirements(pStatus);
    // Done after failures too, since the caller expects the position it passed in.
    pFile->Seek(static_cast<LONGLONG>(nStart), CFile::begin);
}
