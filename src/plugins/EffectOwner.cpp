/*
 * Finds which track, effects loop or master bus of a song holds an effect, and turns that place
 * into texts and automation lookups. FindEffectOwner walks the owners of one kind, gets each chain
 * through GetEffectOwnerChain and compares effects by COM identity; the CEffectOwner it fills then
 * feeds EffectOwnerText, IsEffectArmed and FindEffectParam. The last two query the song's
 * automation document by the owner's kind and index and the record's ids, so owner and record must
 * describe the same effect. Nothing is kept between calls.
 */
#include "plugins/EffectOwner.h"

#include "automation/ParamConnectionTemplate.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/MediaParams.h"
#include "plugins/PlugInManagers.h"
#include "plugins/TrackPlugIns.h"

namespace {

// The target kinds of effect parameters, by owner kind, and the kind of an effect's parameter.
constexpr GUID kOwnerTargetKinds[3] = {ParamConnectionIds::EngineId(0xB7BDD963), ParamConnectionIds::EngineId(0xB7BDD964),
                                       ParamConnectionIds::EngineId(0xB7BDD965)};
constexpr GUID kEffectParamKind = ParamConnectionIds::kPlugInParam;

// Tracks (kind 0) count as 0 here because they are reached by number through the track dictionary,
// not by running an index up to a count.
int OwnerCount(CSeq* pSeq, int nKind)
{
    switch (nKind) {
    case 1:
        return pSeq->GetFxLoopCount();
    case 2:
        return pSeq->GetFxMasterCount();
    default:
        return 0;
    }
}

// Only pA is asked for its IUnknown; pB is compared as it stands, so it must already be the
// object's identity pointer. A pointer to another interface of the same object may compare
// unequal.
bool SameObject(IUnknown* pA, IUnknown* pB)
{
    IUnknown* pIdentity = nullptr;
    if (!pA || FAILED(pA->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pIdentity))))
        return false;
    // Only the address is needed from here on, and the caller's reference on pA keeps the object
    // alive.
    pIdentity->Release();
    return pIdentity == pB;
}

// The effect's place in pChain; -1 when absent.
int FindInChain(IFxChain* pChain, IUnknown* pEffect)
{
    // A null chain ends the loop before its first pass, so callers may hand over an owner's
    // missing chain unchecked.
    for (int i = 0; pChain && i < pChain->GetCount(); ++i) {
        IUnknown* pUnknown = nullptr;
        // A place that yields no object is passed over but still counted, so the index returned is
        // the chain's own numbering.
        if (!pChain->GetUnknown(i, &pUnknown))
            continue;
        const bool bSame = SameObject(pUnknown, pEffect);
        pUnknown->Release();
        if (bSame)
            return i;
    }
    return -1;
}

}   // namespace

IFxChain* GetEffectOwnerChain(CSeq* pSeq, int nKind, int nIndex)
{
    if (!pSeq)
        return nullptr;
    IFxChain* pChain = nullptr;
    // nIndex is a track number here, not a position. The insert is released at once because only
    // the chain is wanted; the chain is borrowed from its owner and must not be released by the
    // caller.
    if (nKind == 0) {
        CTrack* pTrack = pSeq->GetTrack(nIndex);
        IFxInsert* pInsert = nullptr;
        if (pTrack && pTrack->GetProps().GetMidiFxInsert(&pInsert, &pChain, FALSE, pSeq) && pInsert)
            pInsert->Release();
        return pChain;
    }
    // OwnerCount gives 0 for kinds other than 1 and 2, so an unknown kind such as 3 leaves here
    // with null whatever its index.
    if (nIndex < 0 || nIndex >= OwnerCount(pSeq, nKind))
        return nullptr;
    if (nKind == 1) {
        IFxLoop* pLoop = nullptr;
        if (pSeq->GetFxLoop(nIndex, &pLoop, &pChain) && pLoop)
            pLoop->Release();
    } else if (nKind == 2) {
        IFxMaster* pMaster = nullptr;
        if (pSeq->GetFxMaster(nIndex, &pMaster, &pChain) && pMaster)
            pMaster->Release();
    }
    return pChain;
}

BOOL FindEffectOwner(CSeq* pSeq, IUnknown* pEffect, int nKind, CEffectOwner& owner)
{
    if (!pSeq || !pEffect)
        return FALSE;
    // Writes owner only after a hit, which keeps it unchanged on failure. An effect in third place
    // of the second loop gives {1, 1, 2}.
    const auto tryOwner = [&](int nIndex) {
        IFxChain* pChain = GetEffectOwnerChain(pSeq, nKind, nIndex);
        const int nChainIndex = FindInChain(pChain, pEffect);
        if (nChainIndex < 0)
            return false;
        owner = CEffectOwner{nKind, nIndex, nChainIndex};
        return true;
    };
    if (nKind == 0) {
        // The dictionary is walked by position, but the key is what goes into owner.nIndex: if
        // position 0 holds track 5, the owner found there is track 5, the number GetTrack expects.
        CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
        for (int i = 0; i < tracks.GetCount(); ++i) {
            int nTrack = 0;
            CTrack* pTrack = nullptr;
            if (tracks.GetEntryAt(i, nTrack, pTrack) && tryOwner(nTrack))
                return TRUE;
        }
        return FALSE;
    }
    for (int i = 0; i < OwnerCount(pSeq, nKind); ++i) {
        if (tryOwner(i))
            return TRUE;
    }
    return FALSE;
}

CString EffectText(CSeq* pSeq, IUnknown* pEffect, const CFxInfo& info)
{
    // An effect inserted from a group's submenu is named by its item alone ("Stereo"); the
    // title gives the plug-in's whole name, so that two such windows can be told apart.
    std::string strWhole;
    const CString strName = FindInstalledPlugInName(info.clsid, strWhole) ? CString(strWhole.c_str()) : EffectNameOf(info);
    const int nPort = pSeq && pEffect ? pSeq->FindSoftSynthPort(pEffect) : -1;
    if (nPort < 0)
        return strName;
    CString strText;
    // Ports count from 0 and are shown from 1: a synth "Piano" on port 0 reads "1-Piano".
    strText.Format("%d-%s", nPort + 1, strName.c_str());
    return strText;
}

CString EffectOwnerText(CSeq* pSeq, const CEffectOwner& owner, const char* pszUnnamedTrack)
{
    CString strText;
    if (!pSeq)
        return strText;
    // Track index 4 named "Bass" gives "5: Bass". A track that does not exist gets the unnamed
    // text as well. pszUnnamedTrack is used as a format string, so it must hold exactly one
    // integer conversion.
    if (owner.nKind == 0) {
        CTrack* pTrack = pSeq->GetTrack(owner.nIndex);
        if (pTrack && !pTrack->GetName().IsEmpty())
            strText.Format("%d: %s", owner.nIndex + 1, pTrack->GetName().c_str());
        else
            strText.Format(pszUnnamedTrack, owner.nIndex + 1);
    } else if (owner.nKind == 1 && owner.nIndex >= 0 && owner.nIndex < pSeq->GetFxLoopCount()) {
        IFxLoop* pLoop = nullptr;
        IFxChain* pChain = nullptr;
        if (pSeq->GetFxLoop(owner.nIndex, &pLoop, &pChain)) {
            if (pLoop)
                strText = pLoop->GetName();
        }
        // Outside the success branch, so a loop handed out is released whatever the call answered;
        // the name has been copied into strText by then.
        if (pLoop)
            pLoop->Release();
    } else if (owner.nKind == 2 && pSeq->GetAudDocument()) {
        strText = pSeq->GetAudDocument()->GetVirtualBusDescription(owner.nIndex);
    }
    return strText;
}

namespace {

// The song's automation parameters of parameter nParam of the effect; null when none.
IEnumAutomationParams* EffectParams(CAudAutomationDoc* pAutomation, const CEffectOwner& owner, const CFxInfo& info,
                                    DWORD nParam)
{
    IEnumAutomationParams* pEnum = nullptr;
    int nFound = 0;
    // The owner's kind indexes kOwnerTargetKinds directly and must be 0 to 2; OwnersAutomation
    // checks that before the callers get here. Anything but S_OK, other success codes included,
    // counts as no match.
    if (pAutomation->FindParams(GUID_NULL, kOwnerTargetKinds[owner.nKind], owner.nIndex, info.instanceId,
                                ParamConnectionIds::kPlugInCategory, info.clsid, kEffectParamKind,
                                static_cast<int>(nParam), 0, &pEnum, &nFound) != S_OK)
        return nullptr;
    return pEnum;
}

// The song's automation document when the effect sits in a chain of an owner of the song;
// null otherwise.
CAudAutomationDoc* OwnersAutomation(CSeq* pSeq, IUnknown* pEffect, const CEffectOwner& owner)
{
    // The range check on nKind also guards the table lookup in EffectParams. A document returned
    // from here carries a reference that the caller releases.
    if (!pSeq || !pEffect || owner.nKind < 0 || owner.nKind > 2 || !pSeq->GetAudDocument())
        return nullptr;
    return CAudAutomationDoc::Of(pSeq->GetAudDocument());
}

} // namespace

BOOL IsEffectArmed(CSeq* pSeq, IUnknown* pEffect, const CEffectOwner& owner, const CFxInfo& info)
{
    CAudAutomationDoc* pAutomation = OwnersAutomation(pSeq, pEffect, owner);
    IMediaParamInfo* pParams = nullptr;
    DWORD dwCount = 0;
    // dwCount stays 0 without an automation document or when the effect describes no parameters,
    // so the loop below never runs and the answer is FALSE.
    if (pAutomation && SUCCEEDED(pEffect->QueryInterface(IID_IMediaParamInfo, reinterpret_cast<void**>(&pParams)))) {
        pParams->GetParamCount(&dwCount);
        pParams->Release();
    }
    BOOL bArmed = FALSE;
    for (DWORD i = 0; i < dwCount && !bArmed; ++i) {
        IEnumAutomationParams* pEnum = EffectParams(pAutomation, owner, info, i);
        if (!pEnum)
            continue;
        IAutomationParam* pParam = nullptr;
        // One armed parameter settles the answer. bArmed ends both loops through their conditions
        // rather than by a return, so the enumerator, the parameter and the document are still
        // released.
        while (!bArmed && pEnum->Next(1, &pParam, nullptr) == S_OK) {
            IAutomationParamLinks* pLinks = nullptr;
            if (SUCCEEDED(pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks)))) {
                // Compared with S_OK because S_FALSE is a success code too and would pass
                // SUCCEEDED.
                bArmed = pLinks->IsRecordArmed() == S_OK;
                pLinks->Release();
            }
            pParam->Release();
        }
        pEnum->Release();
    }
    if (pAutomation)
        pAutomation->Release();
    return bArmed;
}

IAutomationParam* FindEffectParam(CSeq* pSeq, IUnknown* pEffect, const CEffectOwner& owner, const CFxInfo& info,
                                  int nParam)
{
    // A negative number is turned away before the cast to DWORD could make a huge parameter number
    // of it.
    CAudAutomationDoc* pAutomation = nParam >= 0 ? OwnersAutomation(pSeq, pEffect, owner) : nullptr;
    if (!pAutomation)
        return nullptr;
    IAutomationParam* pParam = nullptr;
    if (IEnumAutomationParams* pEnum = EffectParams(pAutomation, owner, info, static_cast<DWORD>(nParam))) {
        // The first match is taken. Its reference from Next passes to the caller and does not
        // depend on the enumerator or the document released below.
        if (pEnum->Next(1, &pParam, nullptr) != S_OK)
            pParam = nullptr;
        pEnum->Release();
    }
    pAutomation->Release();
    return pParam;
}

// "Chorus" on owner "3: Bass" in document "Song" gives "Chorus [3: Bass] - Song". When armed,
// pszArmed takes the place of " - " and so must bring its own separator.
CString EffectPropsTitle(const CString& strEffect, const CString& strOwner, BOOL bArmed, const char* pszArmed,
                         const CString& strDocument)
{
    CString strTitle = strEffect;
    if (!strOwner.IsEmpty())
        strTitle += " [" + strOwner + "]";
    strTitle += bArmed ? CString(pszArmed) : CString(" - ");
    return strTitle + strDocument;
}
