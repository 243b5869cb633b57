#include "fileio/WorkFileEffectChunks.h"

#include <cstring>
#include <new>
#include <vector>

#include "fileio/WorkFileAudioConfig.h"
#include "fileio/WorkFileChunkIds.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudFxFactory.h"
#include "platform/base/CFile.h"
#include "platform/base/Guid.h"
#include "platform/base/Persist.h"
#include "platform/base/PersistState.h"
#include "platform/base/Stream.h"

namespace {

constexpr BYTE kIdFxMasters = 82;
constexpr BYTE kIdFxMastersOld = 56;
constexpr BYTE kIdMidiFx = 101;
constexpr BYTE kIdAuxPostFader = 102;
constexpr int kAuxSends = 16;
constexpr DWORD kEndOfRecords = 2147483647;

// The stored forms of an effect record: the oldest (152 bytes, no version), version 1 (160)
// and the current version 2 (176). Versioned readers take the form from the record.
enum EFxForm { kFormOldest, kFormVersion1, kFormCurrent, kFormVersioned };
constexpr UINT kOldestSize = 152;
constexpr UINT kVersion1Size = 160;
constexpr UINT kCurrentSize = 176;
constexpr UINT kNameSize = sizeof(CFxInfo::szName);

// Which chain an effect list fills: the class-id replacements differ.
enum EFxKind { kKindLoop, kKindInsert, kKindMidi };

// What an effect list's records report, the later non-zero one winning.
enum EFxResult
{
    kFxOk = 0,
    kFxNotInserted = 1,      // dropped: its class cannot be made here, or no chain takes it
    kFxStateLost = 2,        // inserted with its defaults: the stored state did not load
    kFxReplaced = 3,         // an FX loop's effect replaced by its successor, state not applied
};

// Older class ids and their successors; a null successor drops the effect.
struct CClassIdMap
{
    const char* pszStored;
    const char* pszReplacement;
};

// FX loops only; these effects lose their stored state.
constexpr CClassIdMap kLoopReplacements[] = {
    {"{CFDBCF2B-29FB-11D4-8551-009027DC745A}", "{CFDBCF31-29FB-11D4-8551-009027DC745A}"},
    {"{CFDBCF2C-29FB-11D4-8551-009027DC745A}", "{CFDBCF32-29FB-11D4-8551-009027DC745A}"},
    {"{CFDBCF2D-29FB-11D4-8551-009027DC745A}", "{CFDBCF33-29FB-11D4-8551-009027DC745A}"},
    {"{CFDBCF2E-29FB-11D4-8551-009027DC745A}", "{CFDBCF34-29FB-11D4-8551-009027DC745A}"},
    {"{CFDBCF2A-29FB-11D4-8551-009027DC745A}", "{CFDBCF30-29FB-11D4-8551-009027DC745A}"},
    {"{CFDBCF37-29FB-11D4-8551-009027DC745A}", nullptr},
    {"{0FCB6383-3F0C-11D1-811C-00600817C3C9}", "{CFDBCF30-29FB-11D4-8551-009027DC745A}"},
    {"{F7E670C0-DB43-11CF-BBFA-00AA00A8658E}", "{CFDBCF31-29FB-11D4-8551-009027DC745A}"},
    {"{F7FDEB7D-B94C-11CF-BBF8-00AA00A8658E}", "{CFDBCF32-29FB-11D4-8551-009027DC745A}"},
    {"{F7FDEB7E-B94C-11CF-BBF8-00AA00A8658E}", "{CFDBCF33-29FB-11D4-8551-009027DC745A}"},
    {"{E1BA0A80-E4A0-11CF-BBFD-00AA00A8658E}", "{CFDBCF34-29FB-11D4-8551-009027DC745A}"},
    {"{6E4FD240-5431-11D0-B2DE-444553540000}", "{CFDBCF30-29FB-11D4-8551-009027DC745A}"},
    {"{851392E0-DB55-11D0-835E-00609779959B}", nullptr},
};

// FX loops, inserts and masters.
constexpr CClassIdMap kAudioSuccessors[] = {
    {"{B96A37C0-7BB8-11D1-811C-00600817C3C9}", "{CFDBCF31-29FB-11D4-8551-009027DC745A}"},
    {"{B96A37C1-7BB8-11D1-811C-00600817C3C9}", "{CFDBCF32-29FB-11D4-8551-009027DC745A}"},
    {"{B96A37C2-7BB8-11D1-811C-00600817C3C9}", "{CFDBCF33-29FB-11D4-8551-009027DC745A}"},
    {"{F701EBE0-5CFB-11D1-811C-00600817C3C9}", "{CFDBCF34-29FB-11D4-8551-009027DC745A}"},
    {"{73D35440-2EEE-11D3-9A5E-006008C4F42D}", "{CFDBCF30-29FB-11D4-8551-009027DC745A}"},
    {"{37991421-0EE0-11D3-A3A3-00104BC92418}", "{CE60B99C-2AA7-11D4-8552-009027DC745A}"},
    {"{52CAB881-EE61-11D0-B2DE-444553540000}", "{CFDBCF2F-29FB-11D4-8551-009027DC745A}"},
    {"{D9F27F11-E138-11CF-BBFD-00AA00A8658E}", "{CFDBCF35-29FB-11D4-8551-009027DC745A}"},
    {"{F7E670C0-DB43-11CF-BBFA-00AA00A8658E}", "{CFDBCF2B-29FB-11D4-8551-009027DC745A}"},
    {"{F7FDEB7D-B94C-11CF-BBF8-00AA00A8658E}", "{CFDBCF2C-29FB-11D4-8551-009027DC745A}"},
    {"{F7FDEB7E-B94C-11CF-BBF8-00AA00A8658E}", "{CFDBCF2D-29FB-11D4-8551-009027DC745A}"},
    {"{E1BA0A80-E4A0-11CF-BBFD-00AA00A8658E}", "{CFDBCF2E-29FB-11D4-8551-009027DC745A}"},
    {"{6E4FD240-5431-11D0-B2DE-444553540000}", "{CFDBCF2A-29FB-11D4-8551-009027DC745A}"},
    {"{851392E0-DB55-11D0-835E-00609779959B}", "{CFDBCF37-29FB-11D4-8551-009027DC745A}"},
};

// Inserts and masters take this one ahead of the table above.
constexpr CClassIdMap kInsertSuccessor = {"{0FCB6383-3F0C-11D1-811C-00600817C3C9}",
                                          "{CFDBCF30-29FB-11D4-8551-009027DC745A}"};

// MIDI effects.
constexpr CClassIdMap kMidiSuccessors[] = {
    {"{B7441A60-0F5B-11D2-9134-00600817CDCA}", "{C7594340-029B-11D5-9B01-006008C4F4C8}"},
    {"{20648980-2230-11D2-AF6A-00104BC9200C}", "{BCDCB6C0-029D-11D5-9B01-006008C4F4C8}"},
    {"{5FA5E6E3-0A82-11D2-9134-00600817CDCA}", "{F1740AE0-029E-11D5-9B01-006008C4F4C8}"},
    {"{012F4602-10EB-11D2-A266-00AA0061EA5D}", "{4A3CFA60-02A4-11D5-9B01-006008C4F4C8}"},
    {"{BD337AA1-DC8E-11D2-A8E0-0000A0090DAF}", "{F1BA2CE0-02A4-11D5-9B01-006008C4F4C8}"},
    {"{03A707E0-EF2D-11D1-AFFF-00A0C90DA071}", "{B74C7BC0-02A5-11D5-9B01-006008C4F4C8}"},
    {"{75547F20-E36C-11D1-AFFF-00A0C90DA071}", "{646DA940-02A7-11D5-9B01-006008C4F4C8}"},
};

GUID ParseClassId(const char* pszText)
{
    GUID id;
    GuidFromString(pszText, id);
    return id;
}

// The entry of the table for clsid, or null.
template <size_t N>
const CClassIdMap* FindClassId(const CClassIdMap (&table)[N], const CLSID& clsid)
{
    for (const CClassIdMap& entry : table) {
        if (ParseClassId(entry.pszStored) == clsid)
            return &entry;
    }
    return nullptr;
}

// Brings an older class id up to date. *pbReplaced: an FX loop's effect changed class (its
// state no longer fits); *pbDropped: the effect has no successor.
void MapClassId(EFxKind kind, CLSID& clsid, bool* pbReplaced, bool* pbDropped)
{
    *pbReplaced = *pbDropped = false;
    const CClassIdMap* pEntry = nullptr;
    if (kind == kKindMidi) {
        pEntry = FindClassId(kMidiSuccessors, clsid);
    } else if (kind == kKindLoop && (pEntry = FindClassId(kLoopReplacements, clsid))) {
        *pbReplaced = true;
    } else if (kind == kKindInsert && ParseClassId(kInsertSuccessor.pszStored) == clsid) {
        pEntry = &kInsertSuccessor;
    } else {
        pEntry = FindClassId(kAudioSuccessors, clsid);
    }
    if (!pEntry)
        return;
    if (pEntry->pszReplacement)
        clsid = ParseClassId(pEntry->pszReplacement);
    else
        *pbDropped = true;
}

DWORD U32At(const BYTE* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
}

// The current-form record of stored bytes; fields the form lacks stay zero.
CFxInfo RecordFromBytes(const BYTE* p, EFxForm form)
{
    CFxInfo info;
    info.dwVersion = 2;
    const BYTE* pField = form == kFormOldest ? p : p + 4;
    info.clsid = GuidFromBytes(pField);
    pField += GUID_BYTES;
    std::memcpy(info.szName, pField, kNameSize);
    info.szName[kNameSize - 1] = '\0';
    pField += kNameSize;
    info.dwFlag1 = U32At(pField);
    info.dwFlag2 = U32At(pField + 4);
    if (form != kFormOldest)
        info.bBypassed = U32At(pField + 8);
    if (form == kFormCurrent)
        info.instanceId = GuidFromBytes(pField + 12);
    return info;
}

void WriteRecord(CFile* pFile, const CFxInfo& info, EFxForm form)
{
    BYTE id[GUID_BYTES];
    if (form == kFormVersion1)
        WriteU32(pFile, 1);
    else if (form == kFormCurrent)
        WriteU32(pFile, 2);
    GuidToBytes(info.clsid, id);
    pFile->Write(id, GUID_BYTES);
    pFile->Write(info.szName, kNameSize);
    WriteU32(pFile, info.dwFlag1);
    WriteU32(pFile, info.dwFlag2);
    if (form == kFormOldest)
        return;
    WriteU32(pFile, info.bBypassed);
    if (form == kFormCurrent) {
        GuidToBytes(info.instanceId, id);
        pFile->Write(id, GUID_BYTES);
    }
}

// Reads within the chunk: false, status kWfReadError, when the bytes are not all there.
bool ReadBody(CFile* pFile, const CChunkScope& scope, void* pBuffer, UINT nCount, int* pStatus)
{
    return scope.Holds(1, nCount) && ReadBytes(pFile, pBuffer, nCount, pStatus);
}

bool ReadBodyU32(CFile* pFile, const CChunkScope& scope, DWORD& nValue, int* pStatus)
{
    return scope.Holds(1, 4) && ReadU32(pFile, nValue, pStatus);
}

// Reads one record. *pbKnown is false for a versioned record of a version this program does
// not know: its size is unknown, so nothing after it in the chunk can be found.
bool ReadRecord(CFile* pFile, const CChunkScope& scope, EFxForm form, CFxInfo* pInfo,
                bool* pbKnown, int* pStatus)
{
    BYTE bytes[kCurrentSize] = {};
    *pbKnown = true;
    if (form == kFormVersioned) {
        if (!ReadBody(pFile, scope, bytes, 4, pStatus))
            return false;
        const DWORD nVersion = U32At(bytes);
        if (nVersion != 1 && nVersion != 2) {
            *pbKnown = false;
            return true;
        }
        form = nVersion == 1 ? kFormVersion1 : kFormCurrent;
        if (!ReadBody(pFile, scope, bytes + 4, (nVersion == 1 ? kVersion1Size : kCurrentSize) - 4,
                      pStatus))
            return false;
    } else if (!ReadBody(pFile, scope, bytes, form == kFormOldest ? kOldestSize : kVersion1Size,
                         pStatus)) {
        return false;
    }
    *pInfo = RecordFromBytes(bytes, form);
    return true;
}

void SkipBody(CFile* pFile, DWORD nCount)
{
    pFile->Seek(static_cast<LONGLONG>(nCount), CFile::current);
}

// Loads the effect's state from cbState bytes of the file (already checked to lie within the
// chunk); bApply false reads past them. Returns the record's result.
int LoadEffectState(CFile* pFile, IUnknown* pEffect, DWORD cbState, bool bApply, int* pStatus)
{
    IPersistStream* pPersist = nullptr;
    if (FAILED(pEffect->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist))) ||
        !pPersist || !bApply || cbState == 0) {
        if (pPersist)
            pPersist->Release();
        SkipBody(pFile, cbState);
        return kFxOk;
    }
    int nResult = kFxStateLost;
    std::vector<BYTE> state;
    IStream* pStream = nullptr;
    try {
        state.resize(cbState);
    } catch (const std::bad_alloc&) {
        SkipBody(pFile, cbState);
        pPersist->Release();
        return nResult;
    }
    if (ReadBytes(pFile, state.data(), cbState, pStatus) &&
        SUCCEEDED(CreateStreamOnMemory(state.data(), state.size(), &pStream))) {
        if (SUCCEEDED(pPersist->Load(pStream)))
            nResult = kFxOk;
        pStream->Release();
    }
    pPersist->Release();
    return nResult;
}

// Reads nCount effects into pChain after those it holds (a null pChain drops them all).
// False when the rest of the chunk cannot be read: a status has been set, or a record of an
// unknown form was met (*pnResult then says the effect was dropped).
bool ReadEffectList(CFile* pFile, const CChunkScope& scope, IFxChain* pChain, DWORD nCount,
                    EFxKind kind, EFxForm form, int* pnResult, int* pStatus)
{
    int nIndex = pChain ? pChain->GetCount() : 0;
    for (DWORD i = 0; i < nCount; ++i) {
        CFxInfo info;
        bool bKnown = true;
        if (!ReadRecord(pFile, scope, form, &info, &bKnown, pStatus))
            return false;
        if (!bKnown) {
            *pnResult = kFxNotInserted;
            return false;
        }
        bool bReplaced = false;
        bool bDropped = false;
        MapClassId(kind, info.clsid, &bReplaced, &bDropped);
        if (bReplaced)
            *pnResult = kFxReplaced;
        DWORD cbState = 0;
        if (!ReadBodyU32(pFile, scope, cbState, pStatus) || !scope.Holds(1, cbState))
            return false;
        if (bDropped) {
            SkipBody(pFile, cbState);
            continue;
        }
        if (!pChain || FAILED(pChain->Insert(nIndex, &info))) {
            SkipBody(pFile, cbState);
            *pnResult = kFxNotInserted;
            continue;
        }
        IUnknown* pEffect = nullptr;
        if (!pChain->GetUnknown(nIndex++, &pEffect) || !pEffect) {
            SkipBody(pFile, cbState);
            *pnResult = kFxStateLost;
            continue;
        }
        const int nResult = LoadEffectState(pFile, pEffect, cbState, !bReplaced, pStatus);
        pEffect->Release();
        if (*pStatus != kWfOk)
            return false;
        if (nResult != kFxOk)
            *pnResult = nResult;
    }
    return true;
}

// Reads the u32 setting and count of a record and then its effect list into pChain.
bool ReadSettingAndEffects(CFile* pFile, const CChunkScope& scope, IFxChain* pChain,
                           EFxKind kind, EFxForm form, DWORD* pnSetting, int* pnResult,
                           int* pStatus)
{
    DWORD nCount = 0;
    return ReadBodyU32(pFile, scope, *pnSetting, pStatus) &&
           ReadBodyU32(pFile, scope, nCount, pStatus) &&
           ReadEffectList(pFile, scope, pChain, nCount, kind, form, pnResult, pStatus);
}

void SetEffectsStatus(int nResult, int* pStatus)
{
    if (nResult == kFxNotInserted)
        *pStatus = kWfEffectsDropped;
    else if (nResult == kFxStateLost)
        *pStatus = kWfPluginStates;
    else if (nResult == kFxReplaced)
        *pStatus = kWfEffectsReplaced;
}

// The FX-loop records up to their terminator. False when the chunk ends here. *pbExceeded:
// a loop beyond the document's loops holds effects.
bool ReadLoopRecords(CFile* pFile, const CChunkScope& scope, CAudDocument* pDocument,
                     IFxFactory* pFactory, EFxForm form, int* pnLoops, bool* pbExceeded,
                     int* pnResult, int* pStatus)
{
    for (;;) {
        DWORD nIndex = 0;
        if (!ReadBodyU32(pFile, scope, nIndex, pStatus))
            return false;
        if (nIndex == kEndOfRecords)
            return true;
        ++*pnLoops;
        const bool bInDocument = nIndex < static_cast<DWORD>(pDocument->GetFxLoopCount());
        IFxLoop* pLoop = bInDocument ? pDocument->GetFxLoop(static_cast<int>(nIndex)) : nullptr;
        IFxLoop* pNew = nullptr;
        if (!pLoop) {
            if (FAILED(pFactory->CreateFxLoop(&pNew)) || !pNew) {
                *pnResult = kFxNotInserted;
                return false;
            }
            pLoop = pNew;
            pLoop->SetIndex(static_cast<int>(nIndex));
        }
        const DWORD dwFlags = pLoop->GetFlags();
        IFxChain* pChain = (dwFlags & IFxLoop::kHasChain) ? pLoop->GetChain() : nullptr;
        DWORD nSetting = 0;
        DWORD nBus = 0;
        DWORD nCount = 0;
        bool bGoOn = ReadBodyU32(pFile, scope, nSetting, pStatus) &&
                     ReadBodyU32(pFile, scope, nBus, pStatus) &&
                     ReadBodyU32(pFile, scope, nCount, pStatus);
        if (bGoOn) {
            pLoop->SetValue(static_cast<int>(nSetting));
            if (dwFlags & IFxLoop::kHasOutputBus)
                pLoop->SetOutputBus(static_cast<int>(nBus));
            bGoOn = ReadEffectList(pFile, scope, pChain, nCount, kKindLoop, form, pnResult,
                                   pStatus);
        }
        if (!bInDocument && pChain && pChain->GetCount() > 0)
            *pbExceeded = true;
        else if (bInDocument && pNew)
            pDocument->SetFxLoop(static_cast<int>(nIndex), pNew);
        if (pNew)
            pNew->Release();
        if (!bGoOn)
            return false;
    }
}

// Opens a chunk of FX loops or masters and finds what it is read into: the song's audio
// document and the effect factory (with a reference the caller releases). False when the chunk
// is not to be read or either is missing (no document is out of memory).
bool OpenFxChunk(CChunkScope& scope, CSeq* pSeq, bool bRead, int* pStatus, CAudDocument** ppDocument,
                 IFxFactory** ppFactory)
{
    if (!scope.Open() || !bRead)
        return false;
    *ppDocument = pSeq->GetAudDocument();
    if (!*ppDocument) {
        *pStatus = kWfOutOfMemory;
        return false;
    }
    return AudGetFxFactory(ppFactory) && *ppFactory;
}

void ReadFxLoopChainsChunk(CFile* pFile, CSeq* pSeq, int* pStatus, EFxForm form, bool bRead)
{
    CChunkScope scope(pFile, pStatus);
    CAudDocument* pDocument = nullptr;
    IFxFactory* pFactory = nullptr;
    if (!OpenFxChunk(scope, pSeq, bRead, pStatus, &pDocument, &pFactory))
        return;
    int nResult = kFxOk;
    int nLoops = 0;
    bool bExceeded = false;
    const bool bInserts = ReadLoopRecords(pFile, scope, pDocument, pFactory, form, &nLoops,
                                          &bExceeded, &nResult, pStatus);
    pFactory->Release();
    if (*pStatus != kWfOk)
        return;
    // A loop the song cannot have fails the load; the inserts no longer matter.
    if (bExceeded) {
        SetFxLoopsExceeded(nLoops, pDocument->GetFxLoopCount(), pStatus);
        return;
    }
    for (bool bGoOn = bInserts; bGoOn;) {
        DWORD nTrack = 0;
        if (!ReadBodyU32(pFile, scope, nTrack, pStatus) || nTrack == kEndOfRecords)
            break;
        IFxInsert* pInsert = pDocument->GetFxInsert(static_cast<int>(nTrack), TRUE);
        if (!pInsert) {
            nResult = kFxNotInserted;
            break;
        }
        DWORD nSetting = 0;
        bGoOn = ReadSettingAndEffects(pFile, scope, pInsert->GetChain(), kKindInsert, form,
                                      &nSetting, &nResult, pStatus);
        pInsert->SetValue(static_cast<int>(nSetting));
    }
    if (*pStatus == kWfOk)
        SetEffectsStatus(nResult, pStatus);
}

void ReadFxMastersChunk(CFile* pFile, CSeq* pSeq, int* pStatus, EFxForm form, bool bRead)
{
    CChunkScope scope(pFile, pStatus);
    CAudDocument* pDocument = nullptr;
    IFxFactory* pFactory = nullptr;
    if (!OpenFxChunk(scope, pSeq, bRead, pStatus, &pDocument, &pFactory))
        return;
    int nResult = kFxOk;
    for (bool bGoOn = true; bGoOn;) {
        DWORD nIndex = 0;
        if (!ReadBodyU32(pFile, scope, nIndex, pStatus) || nIndex == kEndOfRecords)
            break;
        IFxMaster* pMaster = nullptr;
        if (FAILED(pFactory->CreateFxMaster(&pMaster)) || !pMaster) {
            nResult = kFxNotInserted;
            break;
        }
        DWORD nSetting = 0;
        bGoOn = ReadSettingAndEffects(pFile, scope, pMaster->GetChain(), kKindInsert, form,
                                      &nSetting, &nResult, pStatus);
        pMaster->SetValue(static_cast<int>(nSetting));
        // A master the document does not have cannot keep its effects: they are dropped, and
        // the user is told that saving loses them.
        if (nIndex < static_cast<DWORD>(pDocument->GetFxMasterCount()))
            pDocument->SetFxMaster(static_cast<int>(nIndex), pMaster);
        else if (pMaster->GetChain()->GetCount() > 0)
            nResult = kFxNotInserted;
        pMaster->Release();
    }
    pFactory->Release();
    if (*pStatus == kWfOk)
        SetEffectsStatus(nResult, pStatus);
}

void ReadMidiFxChunk(CFile* pFile, CSeq* pSeq, int* pStatus, EFxForm form)
{
    CChunkScope scope(pFile, pStatus);
    DWORD nTrack = 0;
    if (!scope.Open() || !ReadBodyU32(pFile, scope, nTrack, pStatus))
        return;
    CTrack* pTrack = pSeq->GetTrack(static_cast<int>(nTrack));
    if (!pTrack) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    if (pTrack->GetProps().GetPort() < 0)
        return;
    DWORD nCount = 0;
    if (!ReadBodyU32(pFile, scope, nCount, pStatus))
        return;
    // Without the plug-in hosting a track gets no insert: its effects are dropped.
    IFxInsert* pInsert = nullptr;
    IFxChain* pChain = nullptr;
    pSeq->FindMidiFxInsert(static_cast<int>(nTrack), &pInsert, &pChain, TRUE);
    int nResult = kFxOk;
    ReadEffectList(pFile, scope, pChain, nCount, kKindMidi, form, &nResult, pStatus);
    if (pInsert)
        pInsert->Release();
    if (*pStatus == kWfOk)
        SetEffectsStatus(nResult, pStatus);
}

// Writes the effect's state block: the size and the bytes its IPersistStream saves, or size 0
// when it has none. False when the state fails to save.
bool WriteEffectState(CFile* pFile, IFxChain* pChain, int nIndex)
{
    IUnknown* pEffect = nullptr;
    IPersistStream* pPersist = nullptr;
    if (pChain->GetUnknown(nIndex, &pEffect) && pEffect) {
        if (FAILED(pEffect->QueryInterface(IID_IPersistStream,
                                           reinterpret_cast<void**>(&pPersist))))
            pPersist = nullptr;
        pEffect->Release();
    }
    if (!pPersist) {
        WriteU32(pFile, 0);
        return true;
    }
    std::vector<BYTE> state;
    const bool bSaved = SavePersistState(pPersist, TRUE, state);
    pPersist->Release();
    if (!bSaved)
        return false;
    WriteU32(pFile, static_cast<DWORD>(state.size()));
    if (!state.empty())
        pFile->Write(state.data(), static_cast<UINT>(state.size()));
    return true;
}

bool WriteEffectList(CFile* pFile, IFxChain* pChain, int nCount, EFxForm form)
{
    for (int i = 0; i < nCount; ++i) {
        CFxInfo info;
        info.dwVersion = 2;
        pChain->GetInfo(i, &info);
        // The MIDI effects' version-1 record keeps no second value.
        if (form == kFormVersion1)
            info.dwFlag2 = 0;
        WriteRecord(pFile, info, form);
        if (!WriteEffectState(pFile, pChain, i))
            return false;
    }
    return true;
}

int ChainCount(IFxChain* pChain)
{
    return pChain ? pChain->GetCount() : 0;
}

// Starts chunk nId of the song's effect chains; the audio document, or null (status
// kWfOutOfMemory, nothing written) when the song has none.
CAudDocument* BeginChainsChunk(CFile* pFile, CSeq* pSeq, int* pStatus, BYTE nId,
                               ULONGLONG* pnLength)
{
    CAudDocument* pDocument = pSeq->GetAudDocument();
    if (!pDocument) {
        *pStatus = kWfOutOfMemory;
        return nullptr;
    }
    WriteU8(pFile, nId);
    *pnLength = BeginChunk(pFile);
    return pDocument;
}

// A chain record: the number of what holds the chain, its value, and the chain's nCount
// effects. False, status kWfOutOfMemory, when an effect's state fails to save.
bool WriteChainRecord(CFile* pFile, DWORD nNumber, DWORD nValue, IFxChain* pChain, int nCount,
                      EFxForm form, int* pStatus)
{
    WriteU32(pFile, nNumber);
    WriteU32(pFile, nValue);
    WriteU32(pFile, static_cast<DWORD>(nCount));
    if (WriteEffectList(pFile, pChain, nCount, form))
        return true;
    *pStatus = kWfOutOfMemory;
    return false;
}

void WriteFxLoopChainsChunk(CFile* pFile, CSeq* pSeq, int* pStatus, BYTE nId, EFxForm form)
{
    ULONGLONG nLength = 0;
    CAudDocument* pDocument = BeginChainsChunk(pFile, pSeq, pStatus, nId, &nLength);
    if (!pDocument)
        return;
    for (int i = 0; i < pDocument->GetFxLoopCount(); ++i) {
        IFxLoop* pLoop = pDocument->GetFxLoop(i);
        if (!pLoop)
            continue;
        const DWORD dwFlags = pLoop->GetFlags();
        IFxChain* pChain = (dwFlags & IFxLoop::kHasChain) ? pLoop->GetChain() : nullptr;
        const int nCount = ChainCount(pChain);
        WriteU32(pFile, static_cast<DWORD>(i));
        WriteU32(pFile, 0);
        WriteU32(pFile, (dwFlags & IFxLoop::kHasOutputBus)
                            ? static_cast<DWORD>(pLoop->GetOutputBus())
                            : 0);
        WriteU32(pFile, static_cast<DWORD>(nCount));
        if (!WriteEffectList(pFile, pChain, nCount, form)) {
            *pStatus = kWfOutOfMemory;
            return;
        }
    }
    WriteU32(pFile, kEndOfRecords);
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        IFxInsert* pInsert = pDocument->GetFxInsert(pTrack->GetNumber(), FALSE);
        IFxChain* pChain = pInsert ? pInsert->GetChain() : nullptr;
        const int nCount = ChainCount(pChain);
        if (nCount == 0)
            continue;
        if (!WriteChainRecord(pFile, static_cast<DWORD>(pTrack->GetNumber()),
                              static_cast<DWORD>(pInsert->GetValue()), pChain, nCount, form,
                              pStatus))
            return;
    }
    WriteU32(pFile, kEndOfRecords);
    EndChunk(pFile, nLength);
}

void WriteFxMastersChunk(CFile* pFile, CSeq* pSeq, int* pStatus, BYTE nId, EFxForm form)
{
    ULONGLONG nLength = 0;
    CAudDocument* pDocument = BeginChainsChunk(pFile, pSeq, pStatus, nId, &nLength);
    if (!pDocument)
        return;
    for (int i = 0; i < pDocument->GetFxMasterCount(); ++i) {
        IFxMaster* pMaster = pDocument->GetFxMaster(i);
        IFxChain* pChain = pMaster ? pMaster->GetChain() : nullptr;
        const int nCount = ChainCount(pChain);
        if (nCount == 0)
            continue;
        if (!WriteChainRecord(pFile, static_cast<DWORD>(i), static_cast<DWORD>(pMaster->GetValue()),
                              pChain, nCount, form, pStatus))
            return;
    }
    WriteU32(pFile, kEndOfRecords);
    EndChunk(pFile, nLength);
}

// Per track, 16 flags of its aux sends; bPostFader chooses which flag.
void ReadAuxSendFlags(CFile* pFile, CSeq* pSeq, int* pStatus, bool bPostFader)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        if (scope.GetRemaining() < kAuxSends * 4)
            return;
        CTrackProps& props = pTrack->GetProps();
        for (int j = 0; j < kAuxSends; ++j) {
            DWORD nValue = 0;
            if (!ReadU32(pFile, nValue, pStatus))
                return;
            if (props.GetPort() >= 0)
                continue;
            if (bPostFader)
                props.SetPostFaderSend(j, nValue != 0);
            else
                props.SetAuxSendEnabled(j, nValue != 0);
        }
    }
}

void WriteAuxSendFlags(CFile* pFile, CSeq* pSeq, BYTE nId, bool bPostFader)
{
    WriteU8(pFile, nId);
    const ULONGLONG nLength = BeginChunk(pFile);
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        CTrackProps& props = pTrack->GetProps();
        for (int j = 0; j < kAuxSends; ++j) {
            BOOL bFlag = FALSE;
            if (props.GetPort() < 0)
                bFlag = bPostFader ? props.IsPostFaderSend(j) : props.IsAuxSendEnabled(j);
            WriteU32(pFile, bFlag ? 1 : 0);
        }
    }
    EndChunk(pFile, nLength);
}

}   // namespace

void ReadFxLoopsChunk81(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    ReadFxLoopChainsChunk(pFile, pSeq, pStatus, kFormVersioned, true);
}

void ReadFxLoopsChunk51(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    ReadFxLoopChainsChunk(pFile, pSeq, pStatus, kFormOldest, IsOlderWorkFile());
}

void ReadFxMastersChunk82(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    ReadFxMastersChunk(pFile, pSeq, pStatus, kFormVersioned, true);
}

void ReadFxMastersChunk56(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    ReadFxMastersChunk(pFile, pSeq, pStatus, kFormOldest, IsOlderWorkFile());
}

void ReadMidiFxChunk101(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    ReadMidiFxChunk(pFile, pSeq, pStatus, kFormVersion1);
}

void ReadMidiFxChunk63(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    ReadMidiFxChunk(pFile, pSeq, pStatus, kFormOldest);
}

void WriteFxLoopsChunk81(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    WriteFxLoopChainsChunk(pFile, pSeq, pStatus, kIdFxLoopsVersioned, kFormCurrent);
}

void WriteFxLoopsChunk51(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    WriteFxLoopChainsChunk(pFile, pSeq, pStatus, kIdFxLoopsOld, kFormOldest);
}

void WriteFxMastersChunk82(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    WriteFxMastersChunk(pFile, pSeq, pStatus, kIdFxMasters, kFormCurrent);
}

void WriteFxMastersChunk56(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    WriteFxMastersChunk(pFile, pSeq, pStatus, kIdFxMastersOld, kFormOldest);
}

void WriteMidiFxChunk(CFile* pFile, CTrack* pTrack, int* pStatus)
{
    CSeq* pSeq = pTrack->GetSeq();
    IFxInsert* pInsert = nullptr;
    IFxChain* pChain = nullptr;
    if (!pSeq || pTrack->GetProps().GetPort() < 0 ||
        !pSeq->FindMidiFxInsert(pTrack->GetNumber(), &pInsert, &pChain, FALSE))
        return;
    pInsert->Release();
    const int nCount = ChainCount(pChain);
    if (nCount == 0)
        return;
    WriteU8(pFile, kIdMidiFx);
    const ULONGLONG nLength = BeginChunk(pFile);
    WriteU32(pFile, static_cast<DWORD>(pTrack->GetNumber()));
    WriteU32(pFile, static_cast<DWORD>(nCount));
    if (!WriteEffectList(pFile, pChain, nCount, kFormVersion1)) {
        *pStatus = kWfWriteError;
        return;
    }
    EndChunk(pFile, nLength);
}

void ReadAuxSendsChunk62(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    ReadAuxSendFlags(pFile, pSeq, pStatus, false);
}

void ReadAuxPostFaderChunk102(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    ReadAuxSendFlags(pFile, pSeq, pStatus, true);
}

void WriteAuxSendsChunk62(CFile* pFile, CSeq* pSeq, int*)
{
    WriteAuxSendFlags(pFile, pSeq, kIdAuxSends, false);
}

void WriteAuxPostFaderChunk102(CFile* pFile, CSeq* pSeq, int*)
{
    WriteAuxSendFlags(pFile, pSeq, kIdAuxPostFader, true);
}
