/*
 * Moves the main buses and FX loops between the work file and the audio document, and refuses a
 * song that needs more of them than the engine offers. The readers keep the required and listed
 * counts in the shared load state, compare the required one with the engine's figures, and on
 * excess set a bus status with its message. The current main-bus reader checks before it applies a
 * bus; the older form carries only the list's own count, so it applies what fits and checks
 * afterwards. The writers refresh the same load-state counts and write them ahead of the entries.
 */
#include "fileio/WorkFileAudioConfig.h"

#include <algorithm>

#include "fileio/WorkFileChunkIds.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "model/Seq.h"
#include "model/ISeqAudBridge.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/CFile.h"

namespace {

// The least a main-bus entry takes: two numbers and an empty name.
constexpr ULONGLONG kMinBusEntry = 9;

// The status also picks the format, so number and text belong together; it must be 7 to 10, as
// other values give an empty text. Status 7 with 12 and 8 reads "project(12) exceed current
// setting(8)".
void SetBusMessage(int nStatus, int nRequired, int nLimit, int* pStatus)
{
    GetWorkFileLoadState().strLoadMessage.Format(GetBusMessageFormat(nStatus), nRequired, nLimit);
    *pStatus = nStatus;
}

// Reads the main-bus list into the document's buses, entries beyond the configured count
// left for the chunk scope to skip. Returns the list's count; 0 after a failure.
DWORD ReadMainBusList(CFile* pFile, CSeq* pSeq, const CChunkScope& scope, int* pStatus)
{
    *pStatus = kWfOk;
    CAudDocument* pDocument = pSeq->GetAudDocument();
    if (!pDocument) {
        *pStatus = kWfGeneralError;
        return 0;
    }
    CAudConfigCounts counts;
    // Without an engine configuration the counts keep their zeros: no entry is read, and the
    // list's count is still returned.
    GetAudConfigCounts(counts);
    DWORD nCount = 0;
    if (!scope.Holds(1, 4) || !ReadU32(pFile, nCount, pStatus))
        return 0;
    // Six buses in the file and four configured give nRead 4. The max with 0 keeps a negative
    // figure from becoming a huge unsigned one.
    const DWORD nRead = std::min<DWORD>(nCount, static_cast<DWORD>(std::max(0, counts.nMainBuses)));
    // Names vary in length, so this tests the least size only: four entries need 36 bytes. Each
    // entry's own reads still report a failure.
    if (!scope.Holds(nRead, kMinBusEntry))
        return 0;
    for (DWORD i = 0; i < nRead; ++i) {
        DWORD nDest = 0;
        DWORD nInterleave = 0;
        if (!ReadU32(pFile, nDest, pStatus))
            return 0;
        const int nBus = static_cast<int>(i);
        // Values enter the document as they are read, so a failure further on leaves the buses set
        // up to that point changed.
        pDocument->SetVirtualBusStoredDest(nBus, static_cast<int>(nDest));
        if (!ReadU32(pFile, nInterleave, pStatus))
            return 0;
        pDocument->SetVirtualBusInterleave(nBus, static_cast<int>(nInterleave));
        const CString strName = ReadShortString(pFile, pStatus);
        if (*pStatus != kWfOk)
            return 0;
        pDocument->SetVirtualBusDescription(nBus, strName);
    }
    // The full count is returned rather than nRead, because the older reader compares it with the
    // engine's limits.
    return nCount;
}

// Opens the chunk of a bus reader: status kWfOk first, so that an earlier chunk's warning does
// not stay; status kWfGeneralError without an audio document.
CAudDocument* OpenBusChunk(CChunkScope& scope, CSeq* pSeq, int* pStatus)
{
    if (!scope.Open())
        return nullptr;
    *pStatus = kWfOk;
    CAudDocument* pDocument = pSeq->GetAudDocument();
    if (!pDocument)
        *pStatus = kWfGeneralError;
    return pDocument;
}

}   // namespace

const char kBusConfigHint[] =
    "Please increase the configured number of buses in Options|Audio|General, and re-start prior "
    "to loading this file.";

const char* GetBusMessageFormat(int nStatus)
{
    switch (nStatus) {
    case 7:
        return "Virtual main buses utilized by project(%d) exceed current setting(%d).\n";
    case 8:
        return "Auxiliary buses utilized by project(%d) exceed current setting(%d).\n";
    case 9:
        return "Virtual mains buses utilized by project(%d) exceed maximum allowed(%d).\n";
    case 10:
        return "Auxiliary buses utilized by project(%d) exceed maximum allowed(%d).\n";
    default:
        return "";
    }
}

// On failure the caller's counts stay untouched. The readers pass a fresh struct of zeros, so a
// song that needs at least one bus then counts as exceeding the configuration.
bool GetAudConfigCounts(CAudConfigCounts& counts)
{
    IAudConfig* pConfig = nullptr;
    if (FAILED(AudGetAudioConfig(&pConfig)) || !pConfig)
        return false;
    counts.nMaxMainBuses = pConfig->GetMaxVirtualBusCount();
    counts.nMainBuses = pConfig->GetVirtualBusCount();
    counts.nMaxFxLoops = pConfig->GetMaxAuxBusCount();
    counts.nFxLoops = pConfig->GetAuxBusCount();
    // The figures are copied out first, as the interface must not be used after its release.
    pConfig->Release();
    return true;
}

void SetMainBusesExceeded(int nRequired, int nConfigured, int* pStatus)
{
    SetBusMessage(kWfBusesExceeded1, nRequired, nConfigured, pStatus);
}

void SetFxLoopsExceeded(int nRequired, int nConfigured, int* pStatus)
{
    SetBusMessage(kWfBusesExceeded1 + 1, nRequired, nConfigured, pStatus);
}

void SetMainBusesAboveMaximum(int nRequired, int nMaximum, int* pStatus)
{
    SetBusMessage(kWfBusesExceeded1 + 2, nRequired, nMaximum, pStatus);
}

void SetFxLoopsAboveMaximum(int nRequired, int nMaximum, int* pStatus)
{
    SetBusMessage(kWfBusesExceeded4, nRequired, nMaximum, pStatus);
}

void ReadMainBusesChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!OpenBusChunk(scope, pSeq, pStatus))
        return;
    CWorkFileLoadState& state = GetWorkFileLoadState();
    WORD nForm = 0;
    DWORD nRequired = 0;
    if (!scope.Holds(1, 6) || !ReadU16(pFile, nForm, pStatus) ||
        !ReadU32(pFile, nRequired, pStatus))
        return;
    // Stored before the check, so the needed count is in the load state even for a refused song.
    state.nRequiredMainBuses = static_cast<int>(nRequired);
    CAudConfigCounts counts;
    GetAudConfigCounts(counts);
    // Only the configured count matters here, not the maximum. Needing exactly as many buses as
    // are configured passes.
    if (counts.nMainBuses < state.nRequiredMainBuses) {
        SetMainBusesExceeded(state.nRequiredMainBuses, counts.nMainBuses, pStatus);
        return;
    }
    const DWORD nListed = ReadMainBusList(pFile, pSeq, scope, pStatus);
    if (*pStatus == kWfOk)
        state.nListedMainBuses = static_cast<int>(nListed);
}

void ReadOlderMainBusesChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!OpenBusChunk(scope, pSeq, pStatus))
        return;
    CAudConfigCounts counts;
    GetAudConfigCounts(counts);
    // With 10 buses listed, 8 configured and a maximum of 32, the first 8 are applied, 10 is kept
    // as the required count and the status becomes 7.
    const int nListed = static_cast<int>(ReadMainBusList(pFile, pSeq, scope, pStatus));
    if (*pStatus != kWfOk)
        return;
    GetWorkFileLoadState().nRequiredMainBuses = nListed;
    // The maximum is tested first, so a count above both limits gets status 9, not 7.
    if (counts.nMaxMainBuses < nListed)
        SetMainBusesAboveMaximum(nListed, counts.nMaxMainBuses, pStatus);
    else if (counts.nMainBuses < nListed)
        SetMainBusesExceeded(nListed, counts.nMainBuses, pStatus);
}

void ReadFxLoopsChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!OpenBusChunk(scope, pSeq, pStatus))
        return;
    CWorkFileLoadState& state = GetWorkFileLoadState();
    CAudConfigCounts counts;
    GetAudConfigCounts(counts);
    WORD nForm = 0;
    DWORD nRequired = 0;
    if (!scope.Holds(1, 6) || !ReadU16(pFile, nForm, pStatus) ||
        !ReadU32(pFile, nRequired, pStatus))
        return;
    state.nRequiredFxLoops = static_cast<int>(nRequired);
    // Above the maximum gives status 10 before the configured count can give 8. Either refusal
    // leaves the listed count and the names unread.
    if (counts.nMaxFxLoops < state.nRequiredFxLoops) {
        SetFxLoopsAboveMaximum(state.nRequiredFxLoops, counts.nMaxFxLoops, pStatus);
        return;
    }
    if (counts.nFxLoops < state.nRequiredFxLoops) {
        SetFxLoopsExceeded(state.nRequiredFxLoops, counts.nFxLoops, pStatus);
        return;
    }
    DWORD nListed = 0;
    if (!scope.Holds(1, 4) || !ReadU32(pFile, nListed, pStatus))
        return;
    state.nListedFxLoops = static_cast<int>(nListed);
    ISeqAudBridge* pBridge = pSeq->GetAudBridge();
    // Names beyond the configured loops are left unread; the scope deals with the rest of the
    // chunk.
    const DWORD nNames = std::min<DWORD>(nListed, static_cast<DWORD>(std::max(0, counts.nFxLoops)));
    for (DWORD i = 0; i < nNames && *pStatus == kWfOk; ++i) {
        const CString strName = ReadShortString(pFile, pStatus);
        // Without a bridge the names are still read, but dropped. After a failed read the loop
        // condition ends the loop.
        if (*pStatus != kWfOk || !pBridge)
            continue;
        IFxLoop* pLoop = nullptr;
        IFxChain* pChain = nullptr;
        if (!pBridge->GetFxLoop(static_cast<int>(i), &pLoop, &pChain)) {
            *pStatus = kWfGeneralError;
            return;
        }
        pLoop->SetName(strName.c_str());
        pLoop->Release();
    }
}

void WriteMainBusesChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CAudDocument* pDocument = pSeq->GetAudDocument();
    if (!pDocument) {
        *pStatus = kWfGeneralError;
        return;
    }
    CWorkFileLoadState& state = GetWorkFileLoadState();
    state.nRequiredMainBuses = pDocument->GetRequiredVirtualBusCount();
    state.nListedMainBuses = pDocument->GetVirtualBusCount();
    WriteU8(pFile, kIdMainBuses);
    const ULONGLONG nLength = BeginChunk(pFile);
    // Stands for the form word, which the reader takes in but does not evaluate.
    WriteU16(pFile, 0);
    WriteU32(pFile, static_cast<DWORD>(state.nRequiredMainBuses));
    WriteU32(pFile, static_cast<DWORD>(state.nListedMainBuses));
    // The order of destination, interleave and name must match ReadMainBusList, which has no field
    // markers to go by.
    for (int i = 0; i < state.nListedMainBuses; ++i) {
        WriteU32(pFile, static_cast<DWORD>(pDocument->GetVirtualBusStoredDest(i)));
        WriteU32(pFile, static_cast<DWORD>(pDocument->GetVirtualBusInterleave(i)));
        WriteShortString(pFile, pDocument->GetVirtualBusDescription(i));
    }
    EndChunk(pFile, nLength);
}

void WriteFxLoopsChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CAudDocument* pDocument = pSeq->GetAudDocument();
    if (!pDocument) {
        *pStatus = kWfGeneralError;
        return;
    }
    CAudConfigCounts counts;
    GetAudConfigCounts(counts);
    CWorkFileLoadState& state = GetWorkFileLoadState();
    state.nRequiredFxLoops = pDocument->GetRequiredFxLoopCount();
    // The list follows the engine's configuration, not the song's need: a song that needs 2 loops
    // with 8 configured lists 8 names.
    state.nListedFxLoops = std::max(0, counts.nFxLoops);
    WriteU8(pFile, kIdFxLoops);
    const ULONGLONG nLength = BeginChunk(pFile);
    WriteU16(pFile, 0);
    WriteU32(pFile, static_cast<DWORD>(state.nRequiredFxLoops));
    WriteU32(pFile, static_cast<DWORD>(state.nListedFxLoops));
    ISeqAudBridge* pBridge = pSeq->GetAudBridge();
    for (int i = 0; i < state.nListedFxLoops; ++i) {
        IFxLoop* pLoop = nullptr;
        IFxChain* pChain = nullptr;
        if (!pBridge || !pBridge->GetFxLoop(i, &pLoop, &pChain)) {
            // The count is already in the file and the reader matches names to loops by index, so
            // a loop that cannot be had still takes an entry.
            WriteShortString(pFile, nullptr);
            continue;
        }
        WriteShortString(pFile, pLoop->GetName().c_str());
        pLoop->Release();
    }
    EndChunk(pFile, nLength);
}
