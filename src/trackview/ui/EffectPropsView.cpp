/*
 * Holds the one installed function that shows an effect's properties, and calls it with what the
 * selected bin's chain reports about its effect.
 */
#include "trackview/ui/EffectPropsView.h"

#include "platform/audioengine/AudFx.h"
#include "trackview/ui/TVFXChainControl.h"

namespace {

ShowEffectPropsFn g_pfnShowEffectProps = nullptr;

}  // namespace

void SetEffectPropsView(ShowEffectPropsFn pfn)
{
    g_pfnShowEffectProps = pfn;
}

BOOL ShowSelectedBinEffect(CTVFXChainControl* pBin, CBaseDocument* pDoc, int nForm)
{
    IFxChain* pChain = pBin ? pBin->GetChain() : nullptr;
    if (!g_pfnShowEffectProps || !pChain || pBin->GetSelection() < 0)
        return FALSE;
    CFxInfo info{};
    IUnknown* pEffect = nullptr;
    // GetInfo is asked first, so its failure leaves no reference to give back. GetUnknown hands
    // over a reference that is released right after the call below; a view that keeps the effect
    // longer must add its own.
    if (!pChain->GetInfo(pBin->GetSelection(), &info) || !pChain->GetUnknown(pBin->GetSelection(), &pEffect) ||
        !pEffect)
        return FALSE;
    g_pfnShowEffectProps(pDoc, pEffect, info, nForm);
    pEffect->Release();
    return TRUE;
}
