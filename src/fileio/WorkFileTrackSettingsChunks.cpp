/*
 * Moves settings between the tracks and audio document of a CSeq and the chunks of a work file, a
 * reader restoring what its chunk carries. Keyed readers share OpenKeyedChunk to find their track.
 * Positional ones rely on TracksInOrder giving the same sequence on save and load, since an
 * entry's place is all that ties it to a track. Lists whose length only their own reader knows are
 * first copied into memory by TakeRestOfBody. The automation document travels as one block through
 * its IPersistStream, and loading it ends with a clean-up of bus connections and a reattachment of
 * effects.
 */
#include "fileio/WorkFileTrackSettingsChunks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "fileio/MidiText.h"
#include "fileio/WorkFileAudioConfig.h"
#include "fileio/WorkFileEnvelopeTargets.h"
#include "fileio/WorkFileEventRecords.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "model/DocParams.h"
#include "model/IMidiAutomationHost.h"
#include "model/IMidiOutSoftware.h"
#include "model/Seq.h"
#include "model/ISeqAudBridge.h"
#include "model/TablatureSettings.h"
#include "model/Track.h"
#include "model/ITrackAutomationSet.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Persist.h"
#include "platform/base/Stream.h"

namespace {

enum : BYTE
{
    kIdInstrument = 54,
    kIdAudioInputs = 57,
    kIdInputMasks = 58,
    kIdConsoleValues = 59,
    kIdBusTrackFlags = 60,
    kIdTablature = 70,
    kIdRemoteControl = 95,
    kIdAutomationDoc = 96,
    kIdTrackAutomation = 103,
    kIdSoftSynthPorts = 112,
};

// Kinds of the per-track console values: send level and send pan.
constexpr int kSendLevelKind = '[';
constexpr int kSendPanKind = '^';
constexpr int kGuidSize = 16;
// The older FX-loop name chunk stored names below this length; longer ones are passed by.
constexpr DWORD kMaxOlderFxLoopName = 128;

// Keys pack two signed 16-bit numbers. 0x005B0002 splits into low 2 and high 91, the code of '['.
// A low half of 0xFFFF comes out as -1, so a caller using it as an index has to test for
// negatives.
short LowHalf(DWORD nKey)
{
    return static_cast<short>(nKey & 0xFFFF);
}

short HighHalf(DWORD nKey)
{
    return static_cast<short>(nKey >> 16);
}

// One u32 per track, in ascending track number, while the body holds a whole one.
template <class Apply>
void ReadPositionalU32(CFile* pFile, CSeq* pSeq, int* pStatus, Apply apply)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        DWORD nValue = 0;
        // An exhausted body ends the loop quietly, while a tail too short for an entry is an
        // error. With three tracks and a 10-byte body, two tracks get their values, and the third
        // finds 2 bytes left and stops the read; the first two keep what they were given.
        if (scope.GetRemaining() == 0 || !scope.Holds(1, 4) || !ReadU32(pFile, nValue, pStatus))
            return;
        apply(pTrack, nValue);
    }
}

template <class Value>
void WritePositionalU32(CFile* pFile, CSeq* pSeq, BYTE nId, Value value)
{
    WriteU8(pFile, nId);
    const ULONGLONG nLength = BeginChunk(pFile);
    // Each track gets an entry even when its value is a default. Leaving one out would shift the
    // values of the tracks after it onto the wrong tracks.
    for (CTrack* pTrack : TracksInOrder(pSeq))
        WriteU32(pFile, value(pTrack));
    EndChunk(pFile, nLength);
}

// The rest of the chunk's body, taken into memory so that a reader of variable-length records
// cannot run past the body: reading beyond it is a short read of the memory file. The body is
// never larger than what the file still holds.
bool TakeRestOfBody(CFile* pFile, const CChunkScope& scope, std::vector<BYTE>& body, int* pStatus)
{
    body.resize(static_cast<size_t>(scope.GetRemaining()));
    // An empty body counts as success and skips the read, as the vector may then have no buffer to
    // pass. The caller's memory file is simply empty.
    return body.empty() || ReadBytes(pFile, body.data(), static_cast<UINT>(body.size()), pStatus);
}

// Opens a keyed chunk: reads the track number and finds the track (status kWfOutOfMemory when
// missing). Null for a negative number, which names no track.
CTrack* OpenKeyedChunk(CChunkScope& scope, CFile* pFile, CSeq* pSeq, int* pStatus)
{
    DWORD nNumber = 0;
    if (!scope.Open() || !scope.Holds(1, 4) || !ReadU32(pFile, nNumber, pStatus))
        return nullptr;
    // Tested before the lookup so that such a chunk is ignored with the status untouched:
    // 0xFFFFFFFF becomes -1 here and returns null without an error. Callers must therefore take
    // null as "nothing to do" and leave the status to this function.
    if (static_cast<int>(nNumber) < 0)
        return nullptr;
    CTrack* pTrack = pSeq->GetTrack(static_cast<int>(nNumber));
    if (!pTrack)
        *pStatus = kWfOutOfMemory;
    return pTrack;
}

// The level parameter of a virtual main bus.
constexpr GUID kMainBusLevel = {0xB7BDD94F, 0x001C, 0x11D4,
                                {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
// The audio track's aux-send parameters.
constexpr GUID kAuxSendParams[] = {
    {0xE86E49D7, 0x898C, 0x462F, {0x98, 0x80, 0x66, 0xDB, 0xD3, 0x95, 0xA0, 0xAD}},
    {0x934C883C, 0x1D13, 0x11D4, {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}},
    {0xE7C35994, 0x2A89, 0x11D4, {0x85, 0x52, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}},
    {0xE1B532A8, 0x5AB9, 0x47D5, {0x8C, 0xD8, 0x53, 0x9F, 0x68, 0x88, 0xF3, 0xD6}},
};
// The largest int and the largest DWORD, passed to RemoveBusConnections in the place of a bus or
// reference limit that is not meant to bite.
constexpr int kNoBusLimit = 2147483647;
constexpr DWORD kNoReferenceLimit = 0xFFFFFFFFu;

// Connections to main buses and FX loops beyond those the configuration now offers go.
void RemoveMissingBusConnections(CAudDocument* pDocument)
{
    // The collection comes with a reference, given back at the end. Without a collection there are
    // no connections to prune.
    IDocParamCollection* pParams = GetDocParamCollection(pDocument);
    if (!pParams)
        return;
    // The counts serve as the first number that no longer exists: with 4 main buses, 0 to 3 stay
    // and connections from 4 up go.
    const int nMainBuses = pDocument->GetVirtualBusCount();
    const int nFxLoops = CAudChannels::GetAuxBusCount();
    pParams->RemoveBusConnections(kFxLoopOwner, GUID_NULL, nFxLoops,
                                  static_cast<DWORD>(nMainBuses));
    pParams->RemoveBusConnections(kMainBusOwner, GUID_NULL, nMainBuses, kNoReferenceLimit);
    pParams->RemoveBusConnections(kMainBusOwner, kMainBusLevel, kNoBusLimit, 0);
    for (const GUID& param : kAuxSendParams)
        pParams->RemoveBusConnections(kTrackOwnerClass, param, kNoBusLimit,
                                      static_cast<DWORD>(nFxLoops));
    pParams->Release();
}

}   // namespace

// The caller owns the returned reference and must release it. The automation document's own
// reference is dropped here, which the interface obtained by QueryInterface outlives because it
// holds one of its own.
IPersistStream* GetAutomationDocPersist(CSeq* pSeq)
{
    CAudDocument* pDocument = pSeq->GetAudDocument();
    IAutomationDoc* pAutomationDoc = nullptr;
    if (!pDocument || FAILED(pDocument->GetAutomationDocument(&pAutomationDoc)) ||
        !pAutomationDoc)
        return nullptr;
    IPersistStream* pPersist = nullptr;
    if (FAILED(pAutomationDoc->QueryInterface(IID_IPersistStream,
                                              reinterpret_cast<void**>(&pPersist))))
        pPersist = nullptr;
    pAutomationDoc->Release();
    return pPersist;
}

// Compares the first, second and last numbers of a dotted version. "10.1.159" is older and
// "10.1.160" is not. With a single point the second and last numbers are the same one, so "10.1"
// gives 10, 1, 1 and counts as older.
bool IsOlderAutomationVersion(const char* pszVersion)
{
    const char* pszFirstPoint = std::strchr(pszVersion, '.');
    const char* pszLastPoint = std::strrchr(pszVersion, '.');
    // atoi stops at the first character that is no digit, so each call yields just the number
    // before the next point. Text without digits gives 0, which makes an empty version older.
    const int nFirst = std::atoi(pszVersion);
    const int nSecond = pszFirstPoint ? std::atoi(pszFirstPoint + 1) : 0;
    const int nLast = pszLastPoint ? std::atoi(pszLastPoint + 1) : 0;
    return nFirst < 10 || nSecond < 1 || (nSecond == 1 && nLast < 160);
}

void ReadTrackInstrumentChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    // The scope is made by the caller and only opened by the helper, so that it is still in force
    // when the value after the track number is read.
    CTrack* pTrack = OpenKeyedChunk(scope, pFile, pSeq, pStatus);
    DWORD nInstrument = 0;
    if (pTrack && ReadU32(pFile, nInstrument, pStatus))
        pTrack->GetProps().SetInstrument(static_cast<int>(nInstrument));
}

void WriteTrackInstrumentChunk(CFile* pFile, CTrack* pTrack)
{
    // The reader ignores negative track numbers, so a chunk for such a track would be of no use.
    if (pTrack->GetNumber() < 0)
        return;
    WriteU8(pFile, kIdInstrument);
    // The length of the body is fixed: two u32 values, 8 bytes, so it is written directly without
    // BeginChunk and EndChunk.
    WriteU32(pFile, 8);
    WriteU32(pFile, static_cast<DWORD>(pTrack->GetNumber()));
    WriteU32(pFile, static_cast<DWORD>(pTrack->GetProps().GetBankSelMethod()));
}

void ReadTrackTablatureChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    CTrack* pTrack = OpenKeyedChunk(scope, pFile, pSeq, pStatus);
    // A track without tablature settings lets the chunk pass with the status unchanged; only a
    // missing track is an error, set by OpenKeyedChunk.
    CTablatureSettings* pSettings = pTrack ? pTrack->GetTablatureSettings() : nullptr;
    std::vector<BYTE> body;
    if (!pSettings || !TakeRestOfBody(pFile, scope, body, pStatus))
        return;
    CMemFile record(body.data(), static_cast<UINT>(body.size()));
    pSettings->Read(record, pStatus);
}

void WriteTrackTablatureChunk(CFile* pFile, CTrack* pTrack)
{
    CTablatureSettings* pSettings = pTrack->GetTablatureSettings();
    if (!pSettings)
        return;
    WriteU8(pFile, kIdTablature);
    const ULONGLONG nLength = BeginChunk(pFile);
    // The number goes first because OpenKeyedChunk consumes it before the settings read the
    // remainder of the body.
    WriteU32(pFile, static_cast<DWORD>(pTrack->GetNumber()));
    pSettings->Write(*pFile);
    EndChunk(pFile, nLength);
}

void ReadAudioInputsChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    // The device is asked for its inputs only when a track names one.
    int nInputs = -1;
    ReadPositionalU32(pFile, pSeq, pStatus, [&nInputs](CTrack* pTrack, DWORD nValue) {
        // -1 is "none"; lower values name no input.
        const int nInput = static_cast<int>(nValue);
        // The count is fetched once, at the first entry of 0 or more, and kept for the later
        // tracks by the captured variable.
        if (nInput >= 0 && nInputs < 0)
            nInputs = CAudChannels::GetInputCount();
        // With 4 inputs, 0 to 3 and -1 are taken. A stored 4, from a machine with more inputs, is
        // skipped and the track keeps the input it had.
        if (nInput == -1 || (nInput >= 0 && nInput < nInputs))
            pTrack->GetProps().SetAudioInput(nInput);
    });
}

void WriteAudioInputsChunk(CFile* pFile, CSeq* pSeq, int*)
{
    WritePositionalU32(pFile, pSeq, kIdAudioInputs, [](CTrack* pTrack) {
        // "None" is stored as 0xFFFFFFFF, which the reader's cast turns back into -1.
        return static_cast<DWORD>(pTrack->GetProps().GetAudioInput());
    });
}

void ReadInputMasksChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    ReadPositionalU32(pFile, pSeq, pStatus, [](CTrack* pTrack, DWORD nMask) {
        pTrack->GetProps().SetInputMask(nMask, 0);
    });
}

void WriteInputMasksChunk(CFile* pFile, CSeq* pSeq, int*)
{
    WritePositionalU32(pFile, pSeq, kIdInputMasks,
                       [](CTrack* pTrack) { return pTrack->GetProps().GetInputMask(); });
}

void ReadBusTrackFlagsChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    // In a current file only the pseudo-track numbered 2047 takes the flag; the track refuses
    // it elsewhere. Older files flag tracks of other numbers, which keep the flag until the
    // loader's renumbering makes the first of them the pseudo-track.
    const bool bOlder = IsOlderWorkFile();
    // The kind of file is settled once before the loop, so all tracks of a load take their flag
    // the same way.
    ReadPositionalU32(pFile, pSeq, pStatus, [bOlder](CTrack* pTrack, DWORD nFlag) {
        if (bOlder)
            pTrack->SetOlderBusTrackFlag(nFlag != 0);
        else
            pTrack->SetBusTrack(nFlag != 0);
    });
}

void WriteBusTrackFlagsChunk(CFile* pFile, CSeq* pSeq, int*)
{
    WritePositionalU32(pFile, pSeq, kIdBusTrackFlags, [](CTrack* pTrack) {
        return static_cast<DWORD>(pTrack->IsBusTrack() ? 1 : 0);
    });
}

void ReadConsoleValuesChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    DWORD nCount = 0;
    // The count is checked against the body before the loop: each pair takes 8 bytes, so a count
    // of 3 needs 24 more. An oversized count is refused before any value is applied.
    if (!scope.Open() || !scope.Holds(1, 4) || !ReadU32(pFile, nCount, pStatus) ||
        !scope.Holds(nCount, 8))
        return;
    CAudDocument* pDocument = pSeq->GetAudDocument();
    for (DWORD i = 0; i < nCount; ++i) {
        DWORD nKey = 0;
        DWORD nValue = 0;
        if (!ReadU32(pFile, nKey, pStatus) || !ReadU32(pFile, nValue, pStatus))
            return;
        // Without an audio document the pairs are still read and dropped. The tracks' lists follow
        // directly, and skipping the reads would start them in the wrong place.
        if (pDocument)
            pDocument->SetCurrentCtrlValue(LowHalf(nKey), HighHalf(nKey),
                                           static_cast<int>(nValue));
    }
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        // The same variable now takes this track's own count. A body that ends between two tracks
        // is complete and leaves the remaining tracks as they are.
        if (scope.GetRemaining() == 0 || !scope.Holds(1, 4) || !ReadU32(pFile, nCount, pStatus) ||
            !scope.Holds(nCount, 8))
            return;
        CTrackProps& props = pTrack->GetProps();
        for (DWORD i = 0; i < nCount; ++i) {
            DWORD nKey = 0;
            DWORD nValue = 0;
            if (!ReadU32(pFile, nKey, pStatus) || !ReadU32(pFile, nValue, pStatus))
                return;
            // The key's low half is the send and its high half the kind: 0x005B0002 sets the level
            // of send 2, and 0x005E0002 its pan.
            const int nSend = LowHalf(nKey);
            // Both halves of the pair have been read by now, so skipping a send this program does
            // not have keeps the following pairs aligned. Kinds other than the two below are
            // dropped as well.
            if (nSend < 0 || nSend >= CTrackProps::kSendCount)
                continue;
            if (HighHalf(nKey) == kSendLevelKind)
                props.SetSendLevel(nSend, LowHalf(nValue));
            else if (HighHalf(nKey) == kSendPanKind)
                props.SetSendPan(nSend, LowHalf(nValue));
        }
    }
}

void WriteConsoleValuesChunk(CFile* pFile, CSeq* pSeq, int*)
{
    WriteU8(pFile, kIdConsoleValues);
    const ULONGLONG nLength = BeginChunk(pFile);
    if (CAudDocument* pDocument = pSeq->GetAudDocument()) {
        const std::vector<CAudDocument::CCtrlValue> values = pDocument->GetCurrentCtrlValues();
        WriteU32(pFile, static_cast<DWORD>(values.size()));
        for (const CAudDocument::CCtrlValue& value : values) {
            // The mask keeps a negative low number out of the upper half. Low -1 with high 91
            // packs to 0x005BFFFF, where an unmasked -1 would overwrite the 91.
            WriteU32(pFile, (static_cast<DWORD>(value.nLow) & 0xFFFF) |
                                (static_cast<DWORD>(value.nHigh) << 16));
            WriteU32(pFile, static_cast<DWORD>(value.nValue));
        }
    } else {
        // The count is needed even when there is no document, because the reader expects it ahead
        // of the tracks' lists.
        WriteU32(pFile, 0);
    }
    // The tracks' send levels and pans live in their parameters now; only older files carry
    // them here.
    for (int i = pSeq->GetTrackDict().GetCount(); i > 0; --i)
        WriteU32(pFile, 0);
    EndChunk(pFile, nLength);
}

void ReadTrackAutomationChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    std::vector<BYTE> body;
    if (!scope.Open() || !TakeRestOfBody(pFile, scope, body, pStatus))
        return;
    // Taken from the song's version text, so the sequence must already have that text when this
    // chunk is read.
    const BOOL bDropInputs = IsOlderAutomationVersion(pSeq->GetVersionText(0)) ? TRUE : FALSE;
    CMemFile sets(body.data(), static_cast<UINT>(body.size()));
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        // Without a set (no automation subsystem) the entries cannot be told apart.
        ITrackAutomationSet* pSet = pTrack->GetAutomationSet();
        // Giving up here ends the whole chunk, since the start of the next track's entry is known
        // only once this one has been read. An exhausted body is a normal end.
        if (!pSet || sets.GetPosition() >= sets.GetLength())
            return;
        pSet->Read(&sets, pStatus, bDropInputs);
        // After a failed read the position in the body means nothing to the next set, so the
        // remaining tracks keep theirs.
        if (*pStatus != kWfOk)
            return;
    }
}

void WriteTrackAutomationChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    WriteU8(pFile, kIdTrackAutomation);
    const ULONGLONG nLength = BeginChunk(pFile);
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        if (ITrackAutomationSet* pSet = pTrack->GetAutomationSet()) {
            pSet->Write(pFile, pStatus);
        } else {
            // Two zero counts, 8 bytes, hold the track's place so that the next set is read into
            // the right track.
            WriteU32(pFile, 0);
            WriteU32(pFile, 0);
        }
    }
    EndChunk(pFile, nLength);
}

void ReadSoftSynthPortsChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    DWORD nCount = 0;
    if (!scope.Open() || !scope.Holds(1, 4) || !ReadU32(pFile, nCount, pStatus) ||
        !scope.Holds(nCount, kGuidSize))
        return;
    const std::vector<CTrack*> tracks = TracksInOrder(pSeq);
    // Port numbers run through the hardware outputs first and the soft synths after them. With 3
    // hardware outputs the synth at index 1 is port 4.
    const int nHardware = pSeq->GetHardwareOutCount();
    for (DWORD j = 0; j < nCount; ++j) {
        GUID id = GUID_NULL;
        if (!ReadGuid(pFile, id, pStatus))
            return;
        // Tested after the GUID is read, so that the next entry starts in the right place. A null
        // GUID marks a track not on a soft synth, whose port stays; entries beyond the last track
        // are ignored.
        if (id == GUID_NULL || j >= tracks.size())
            continue;
        for (int i = 0; i < pSeq->GetSoftSynthCount(); ++i) {
            // Matching by GUID rather than by index lets a song find its synth even if the synths
            // are listed in another order now. If none matches, the track's port is left alone.
            if (pSeq->GetSoftSynthOutput(i)->GetId() == id) {
                tracks[j]->SetPort(nHardware + i);
                break;
            }
        }
    }
}

void WriteSoftSynthPortsChunk(CFile* pFile, CSeq* pSeq, int*)
{
    const std::vector<CTrack*> tracks = TracksInOrder(pSeq);
    const int nHardware = pSeq->GetHardwareOutCount();
    WriteU8(pFile, kIdSoftSynthPorts);
    const ULONGLONG nLength = BeginChunk(pFile);
    WriteU32(pFile, static_cast<DWORD>(tracks.size()));
    for (CTrack* pTrack : tracks) {
        const int nPort = pTrack->GetProps().GetPort();
        GUID id = GUID_NULL;
        // Only ports in the soft-synth range get an id. With 3 hardware outputs and 2 synths these
        // are ports 3 and 4; others store the null GUID as a placeholder.
        if (nPort >= nHardware && nPort < nHardware + pSeq->GetSoftSynthCount())
            id = pSeq->GetSoftSynthOutput(nPort - nHardware)->GetId();
        WriteGuid(pFile, id);
    }
    EndChunk(pFile, nLength);
}

void ReadRemoteControlChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    std::vector<BYTE> body;
    if (!scope.Open())
        return;
    // A program built without the automation subsystem has no host and passes the list by.
    IMidiAutomationHost* pHost = pSeq->GetMidiAutomationHost();
    if (!pHost)
        return;
    // A host without a manager is an error, unlike a missing host, which is a normal build
    // variant.
    IRemoteControlMgr* pManager = pHost->GetRemoteControlMgr();
    if (!pManager) {
        *pStatus = kWfReadError;
        return;
    }
    if (!TakeRestOfBody(pFile, scope, body, pStatus))
        return;
    CMemFile connections(body.data(), static_cast<UINT>(body.size()));
    pManager->ReadConnections(&connections, pStatus);
}

void WriteRemoteControlChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    IMidiAutomationHost* pHost = pSeq->GetMidiAutomationHost();
    if (!pHost)
        return;
    IRemoteControlMgr* pManager = pHost->GetRemoteControlMgr();
    // Checked before the id byte goes out, so a failure leaves no half-written chunk in the file.
    if (!pManager) {
        *pStatus = kWfWriteError;
        return;
    }
    WriteU8(pFile, kIdRemoteControl);
    const ULONGLONG nLength = BeginChunk(pFile);
    pManager->WriteConnections(pFile, pStatus);
    EndChunk(pFile, nLength);
}

void ReadAutomationDocChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    *pStatus = kWfOk;
    CAudDocument* pDocument = pSeq->GetAudDocument();
    if (!pDocument) {
        *pStatus = kWfGeneralError;
        return;
    }
    IPersistStream* pPersist = GetAutomationDocPersist(pSeq);
    DWORD nSize = 0;
    std::vector<BYTE> state;
    if (!pPersist) {
        *pStatus = kWfGeneralError;
    } else if (scope.Holds(1, 4) && ReadU32(pFile, nSize, pStatus) && scope.Holds(nSize, 1)) {
        state.resize(nSize);
        if (nSize == 0 || ReadBytes(pFile, state.data(), nSize, pStatus)) {
            IStream* pStream = nullptr;
            if (FAILED(CreateStreamOnMemory(state.data(), state.size(), &pStream))) {
                *pStatus = kWfOutOfMemory;
            } else {
                const HRESULT hr = pPersist->Load(pStream);
                // A document that answers E_UNEXPECTED is accepted as loaded as far as the status
                // goes; other failures become a read error.
                if (FAILED(hr) && hr != E_UNEXPECTED)
                    *pStatus = kWfReadError;
                pStream->Release();
            }
        }
    }
    if (pPersist)
        pPersist->Release();
    // Whether or not the state loaded.
    RemoveMissingBusConnections(pDocument);
    // Effects placed before the document loaded lost their parameters with the old contents.
    pDocument->ReattachFxAutomation();
}

void WriteAutomationDocChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    IPersistStream* pPersist = GetAutomationDocPersist(pSeq);
    IStream* pStream = nullptr;
    // On failure the interface may or may not have been obtained, hence the separate release
    // before returning.
    if (!pPersist || FAILED(CreateStreamOnMemory(nullptr, 0, &pStream))) {
        if (pPersist)
            pPersist->Release();
        *pStatus = kWfGeneralError;
        return;
    }
    // The state is gathered in memory first. Its size is then known before the chunk begins, and a
    // failed save puts nothing into the file.
    std::vector<BYTE> state;
    STATSTG stat{};
    LARGE_INTEGER start{};
    ULONG nRead = 0;
    // The steps depend on each other: save, ask for the size, then go back to the start, because
    // saving leaves the stream's position behind the written data. A state over 0xFFFFFFFF bytes
    // is refused, as its size is stored in a u32.
    if (FAILED(pPersist->Save(pStream, FALSE))) {
        *pStatus = kWfWriteError;
    } else if (FAILED(pStream->Stat(&stat, STATFLAG_NONAME)) ||
               stat.cbSize.QuadPart > 0xFFFFFFFFu ||
               FAILED(pStream->Seek(start, STREAM_SEEK_SET, nullptr))) {
        *pStatus = kWfOutOfMemory;
    } else {
        state.resize(static_cast<size_t>(stat.cbSize.QuadPart));
        // A short read counts as a failure too, as the chunk would otherwise carry zero bytes at
        // its end.
        if (!state.empty() &&
            (FAILED(pStream->Read(state.data(), static_cast<ULONG>(state.size()), &nRead)) ||
             nRead != state.size()))
            *pStatus = kWfOutOfMemory;
    }
    pStream->Release();
    pPersist->Release();
    // The status is also the caller's: if it already held an error on entry, nothing is written
    // here.
    if (*pStatus != kWfOk || state.empty())
        return;
    WriteU8(pFile, kIdAutomationDoc);
    const ULONGLONG nLength = BeginChunk(pFile);
    // Stored inside the body in addition to the chunk's own length, so 100 bytes of state make a
    // body of 104.
    WriteU32(pFile, static_cast<DWORD>(state.size()));
    pFile->Write(state.data(), static_cast<UINT>(state.size()));
    EndChunk(pFile, nLength);
}

void ReadOlderFxLoopNamesChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    ISeqAudBridge* pBridge = pSeq->GetAudBridge();
    if (!pBridge) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    const CWorkFileLoadState& state = GetWorkFileLoadState();
    CAudConfigCounts counts;
    GetAudConfigCounts(counts);
    // Bounded by both the loops the file listed and the loops configured now. A file listing 6
    // loops opened with 4 configured names only the first 4.
    const int nLoops = std::min(state.nListedFxLoops, counts.nFxLoops);
    for (int i = 0; i < nLoops; ++i) {
        IFxLoop* pLoop = nullptr;
        IFxChain* pChain = nullptr;
        if (!pBridge->GetFxLoop(i, &pLoop, &pChain)) {
            *pStatus = kWfGeneralError;
            return;
        }
        DWORD nLength = 0;
        if (!scope.Holds(1, 4) || !ReadU32(pFile, nLength, pStatus) || !scope.Holds(nLength, 1)) {
            pLoop->Release();
            return;
        }
        // Names of 128 bytes or more never came from a valid loop: passed by.
        if (nLength < kMaxOlderFxLoopName) {
            // Not terminated by the read, so the text is taken with its explicit length.
            char name[kMaxOlderFxLoopName];
            if (!ReadBytes(pFile, name, nLength, pStatus)) {
                pLoop->Release();
                return;
            }
            // The stored text may hold its own terminator before the end.
            const std::string_view text(name, nLength);
            // Cuts at the first zero byte: the 7 stored bytes "Bass", zero, "xy" give "Bass".
            // Without a zero, find returns npos and substr keeps the whole text.
            pLoop->SetName(TextFromFile(text.substr(0, text.find('\0'))).c_str());
        } else {
            // Moves over the name so that the next loop's length is read from the right place;
            // this loop keeps its name. Holds has already confirmed that the bytes lie inside the
            // body.
            pFile->Seek(static_cast<LONGLONG>(nLength), CFile::current);
        }
        pLoop->Release();
    }
}
