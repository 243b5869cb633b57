/*
 * Runs one picker session over the parameters of an effect. PickParamEnvelopes holds the
 * automation document for the length of the call; ShowPicker gets the parameter description from
 * the effect and the locator from that document. CollectRows then builds the rows, the dialog
 * edits a separate copy of their picks, and on OK ApplyRows writes them back. Each row owns a
 * reference to its parameter's links, which ShowPicker releases whatever the dialog returned.
 */
#include "uikit/ui/ParamEnvelopePicker.h"

#include <vector>

#include "automation/AutomationDialogs.h"
#include "automation/EnvelopeInfo.h"
#include "automation/ParamConnectionTemplate.h"
#include "editing/BaseDocument.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/MediaParams.h"
#include "platform/base/MessageBox.h"
#include "plugins/EffectAutomation.h"
#include "plugins/TrackPlugIns.h"

namespace {

// One listed parameter: the picker's row and the parameter it writes back to.
struct CParamRow
{
    CPlugInPick pick;
    IAutomationParamLinks* pLinks;   // one reference
};

// Lists the first dwCount parameters into rows; false when the owner track is missing (rows may
// be partly filled then).
bool CollectRows(IParamLocator* pLocator, IMediaParamInfo* pParams, DWORD dwCount, CTrack* pOwner, REFGUID targetKind,
                 int nTrack, const CFxInfo& info, std::vector<CParamRow>& rows)
{
    for (DWORD i = 0; i < dwCount; ++i) {
        const int nParam = static_cast<int>(i);
        // Parameters without links get no row, so row index and parameter number can differ: if
        // only 1 and 3 of four are linked, rows[1] is parameter 3. That is why the pick carries
        // nParam.
        IAutomationParamLinks* pLinks = FindOwnEffectParam(pLocator, targetKind, nTrack, info, nParam);
        if (!pLinks)
            continue;
        // This reference has not reached rows yet, so the caller's release loop would miss it.
        if (!pOwner) {
            pLinks->Release();
            return false;
        }
        CStream* pStream = FindEnvelopeStream(pOwner, kPlugInParamKind, nParam, &info.instanceId, &targetKind);
        MP_PARAMINFO param;
        pParams->GetParamInfo(i, &param);
        // A parameter without a stream, or with an empty one, counts as having no envelope;
        // without a stream the colour is 0. Playback is compared with S_OK because S_FALSE would
        // also pass SUCCEEDED.
        CPlugInPick pick{kPlugInParamKind, nParam, info.instanceId, pStream && pStream->GetEventCount() > 0,
                         pLinks->IsPlaybackEnabled() == S_OK, pStream ? pStream->GetClipColor() : COLORREF(0),
                         ParamLabelOf(param)};
        rows.push_back({pick, pLinks});
    }
    return true;
}

// Writes the rows back: envelope colours, then whether each parameter's envelope moves it; stops
// at the first parameter that refuses.
void ApplyRows(const std::vector<CParamRow>& rows, CTrack* pOwner, REFGUID targetKind)
{
    for (const CParamRow& row : rows) {
        // The stream is looked up again from the pick, since the row keeps only the parameter's
        // links.
        CStream* pStream = FindEnvelopeStream(pOwner, row.pick.paramId, row.pick.nParamNumber, &row.pick.instance,
                                              &targetKind);
        if (pStream && row.pick.bEnvelopeWanted)
            pStream->SetClipColor(row.pick.color);
        // There is no rollback: earlier rows keep their changes, and the refusing row may already
        // have its new colour.
        if (FAILED(row.pLinks->SetPlaybackEnabled(row.pick.bArmed ? TRUE : FALSE)))
            break;
    }
}

void ShowPicker(CBaseDocument* pDoc, IAutomationDoc* pAutomation, REFGUID targetKind, int nTrack, IFxChain* pChain,
                int nEffect)
{
    IUnknown* pEffect = nullptr;
    CFxInfo info;
    if (!pChain || !pChain->GetUnknown(nEffect, &pEffect) || !pEffect)
        return;
    pChain->GetInfo(nEffect, &info);
    IMediaParamInfo* pParams = nullptr;
    IParamLocator* pLocator = nullptr;
    DWORD dwCount = 0;
    // The chain stops at the first failure, and the pointers start as null, so the checks at the
    // end release just what was obtained.
    if (SUCCEEDED(pEffect->QueryInterface(IID_IMediaParamInfo, reinterpret_cast<void**>(&pParams))) &&
        SUCCEEDED(pParams->GetParamCount(&dwCount)) &&
        SUCCEEDED(pAutomation->QueryInterface(IID_IParamLocator, reinterpret_cast<void**>(&pLocator)))) {
        CSeq* pSeq = pDoc->GetSeq();
        const bool bTrackChain = targetKind == kTrackOwnerClass;
        CTrack* pOwner = pSeq->GetTrack(bTrackChain ? nTrack : CTrack::kBusTrackNumber);
        std::vector<CParamRow> rows;
        IAutomationDialogs* pDialogs = GetAutomationDialogs();
        if (CollectRows(pLocator, pParams, dwCount, pOwner, targetKind, nTrack, info, rows) && pDialogs) {
            std::vector<CPlugInPick> picks;
            for (const CParamRow& row : rows)
                picks.push_back(row.pick);
            if (pDialogs->RunEnvelopePicker(IAutomationDialogs::kPickArmed, EffectNameOf(info), picks) == IDOK) {
                // Picks return to their rows by position, so the dialog must keep their order and
                // number.
                for (size_t i = 0; i < rows.size(); ++i)
                    rows[i].pick = picks[i];
                ApplyRows(rows, pOwner, targetKind);
                pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackProps,
                                  CBaseDocument::NumberHint(bTrackChain ? nTrack : -1));
            }
        }
        // This stands outside the test above because rows can hold references even when
        // CollectRows returned false or the user cancelled.
        for (const CParamRow& row : rows)
            row.pLinks->Release();
    }
    if (pLocator)
        pLocator->Release();
    if (pParams)
        pParams->Release();
    pEffect->Release();
}

} // namespace

ULONG PickParamEnvelopes(CBaseDocument* pDoc, REFGUID targetKind, int nTrack, IFxChain* pChain, int nEffect)
{
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    IAutomationDoc* pAutomation = nullptr;
    if (!pAudio || FAILED(pAudio->GetAutomationDocument(&pAutomation)) || !pAutomation)
        return 0;
    ShowPicker(pDoc, pAutomation, targetKind, nTrack, pChain, nEffect);
    return pAutomation->Release();
}
