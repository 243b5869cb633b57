/*
 * Forwards requests to open or close an effect's property view to two installed functions, and
 * does nothing while they are null. Both paths first reduce the effect to its IUnknown identity,
 * so one effect compares equal however it was reached.
 */
#include "uikit/ui/EffectPropsHooks.h"

#include "platform/audioengine/AudFx.h"

namespace {

ShowPlugInPropsHook g_pShowPlugInProps = nullptr;
ClosePlugInPropsHook g_pClosePlugInProps = nullptr;

}   // namespace

void SetPlugInPropsHooks(ShowPlugInPropsHook pShow, ClosePlugInPropsHook pClose)
{
    g_pShowPlugInProps = pShow;
    g_pClosePlugInProps = pClose;
}

BOOL ShowPlugInProps(CBaseDocument* pDoc, IFxChain* pChain, int nIndex, int nOwnerKind)
{
    CFxInfo info;
    IUnknown* pUnknown = nullptr;
    // GetUnknown comes last, so an earlier failure leaves no reference to release.
    if (!g_pShowPlugInProps || !pDoc || !pChain || !pChain->GetInfo(nIndex, &info) ||
        !pChain->GetUnknown(nIndex, &pUnknown))
        return FALSE;
    const BOOL bShown = ShowPlugInProps(pDoc, pUnknown, info, nOwnerKind);
    // Drops only the chain's reference; the call above took its own for the view.
    pUnknown->Release();
    return bShown;
}

BOOL ShowPlugInProps(CBaseDocument* pDoc, IUnknown* pEffect, const CFxInfo& info, int nOwnerKind)
{
    // Views know an effect by its IUnknown identity, whatever interface its owner hands out.
    IUnknown* pIdentity = nullptr;
    if (!g_pShowPlugInProps || !pEffect ||
        FAILED(pEffect->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pIdentity))))
        return FALSE;
    // No Release here: the hook takes over the identity's reference.
    return g_pShowPlugInProps(pDoc, pIdentity, info, nOwnerKind);
}

void ClosePlugInProps(IFxChain* pChain, int nIndex)
{
    IUnknown* pEffect = nullptr;
    if (!g_pClosePlugInProps || !pChain || !pChain->GetUnknown(nIndex, &pEffect))
        return;
    // Windows know an effect by its IUnknown identity, whatever interface the chain hands out.
    IUnknown* pIdentity = nullptr;
    if (SUCCEEDED(pEffect->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pIdentity)))) {
        g_pClosePlugInProps(pIdentity);
        // Unlike the opening hook, the closing one takes no reference over, so it is released
        // here.
        pIdentity->Release();
    }
    pEffect->Release();
}
