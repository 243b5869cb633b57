/*
 * Turns a track's effect chain into the plug-in entries the envelope manager works with.
 * ListTrackPlugIns finds the chain on the MIDI or the audio side, then reads each effect's record
 * and asks the effect for its parameter description. When there is one, it is wrapped in a shared
 * label reader that lives as long as an entry uses it.
 */
#include "plugins/TrackPlugIns.h"

#include <algorithm>
#include <memory>

#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/CodePage.h"
#include "platform/base/MediaParams.h"
#include "plugins/PlugInRegistry.h"

namespace {

// An effect's parameter labels, read from its parameter description; holds one reference.
class CEffectParamLabels final : public IPlugInParamInfo
{
public:
    // Takes over the caller's reference without adding one; the destructor releases it. Copying is
    // disabled because a copy would release it twice.
    explicit CEffectParamLabels(IMediaParamInfo* pInfo) : m_pInfo(pInfo) {}
    ~CEffectParamLabels() { m_pInfo->Release(); }
    CEffectParamLabels(const CEffectParamLabels&) = delete;
    CEffectParamLabels& operator=(const CEffectParamLabels&) = delete;

    int GetParamCount() override
    {
        DWORD dwCount = 0;
        return SUCCEEDED(m_pInfo->GetParamCount(&dwCount)) ? static_cast<int>(dwCount) : 0;
    }
    BOOL GetParamLabel(int nParam, CString& strLabel) override
    {
        MP_PARAMINFO info;
        if (nParam < 0 || FAILED(m_pInfo->GetParamInfo(static_cast<DWORD>(nParam), &info)))
            return FALSE;
        strLabel = ParamLabelOf(info);
        return TRUE;
    }

private:
    IMediaParamInfo* m_pInfo;
};

// Both lookups pass FALSE so that listing creates no insert. The chain returned carries no
// reference for the caller to release.
IFxChain* ChainOf(CTrack* pTrack)
{
    CSeq* pSeq = pTrack->GetSeq();
    if (!pSeq)
        return nullptr;
    if (pTrack->IsMidiSide()) {
        IFxChain* pChain = nullptr;
        IFxInsert* pInsert = nullptr;
        if (!pSeq->FindMidiFxInsert(pTrack->GetNumber(), &pInsert, &pChain, FALSE))
            return nullptr;
        pInsert->Release();   // the song keeps the insert
        return pChain;
    }
    CAudDocument* pAudio = pSeq->GetAudDocument();
    IFxInsert* pInsert = pAudio ? pAudio->GetFxInsert(pTrack->GetNumber(), FALSE) : nullptr;
    return pInsert ? pInsert->GetChain() : nullptr;
}

} // namespace

CString ParamLabelOf(const MP_PARAMINFO& info)
{
    // The search stops at the array's end, so a label that fills it without a terminator is not
    // read past.
    const WCHAR* pEnd = std::find(std::begin(info.szLabel), std::end(info.szLabel), u'\0');
    return CString(Utf16ToUtf8(std::u16string_view(info.szLabel, static_cast<size_t>(pEnd - info.szLabel))).c_str());
}

CString EffectNameOf(const CFxInfo& info)
{
    if (info.szName[0])
        return CString(info.szName);
    char szName[sizeof(info.szName)] = {};
    GetUserTypeName(&info.clsid, szName, sizeof(szName));
    return CString(szName);
}

void ListTrackPlugIns(CTrack* pTrack, std::vector<CTrackPlugIn>& plugIns)
{
    IFxChain* pChain = pTrack ? ChainOf(pTrack) : nullptr;
    if (!pChain)
        return;
    for (int i = 0; i < pChain->GetCount(); ++i) {
        CFxInfo info;
        IUnknown* pEffect = nullptr;
        // An effect whose record or object cannot be had is left out, so list positions can differ
        // from chain positions.
        if (!pChain->GetInfo(i, &info) || !pChain->GetUnknown(i, &pEffect))
            continue;
        void* pv = nullptr;
        std::shared_ptr<IPlugInParamInfo> pLabels;
        if (SUCCEEDED(pEffect->QueryInterface(IID_IMediaParamInfo, &pv)))
            pLabels = std::make_shared<CEffectParamLabels>(static_cast<IMediaParamInfo*>(pv));
        // The label reader holds the reference that QueryInterface gave, so this one can go.
        pEffect->Release();
        plugIns.push_back({info.clsid, info.instanceId, EffectNameOf(info), pLabels});
    }
}
