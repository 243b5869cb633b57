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
    if (!g_pShowPlugInProps || !pDoc || !pChain || !pChain->GetInfo(nIndex, &info) ||
        !pChain->GetUnknown(nIndex, &pUnknown))
        return FALSE;
    // Views know an effect by its IUnknown identity, whatever interface the chain hands out.
    IUnknown* pIdentity = nullptr;
    const HRESULT hr = pUnknown->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pIdentity));
    pUnknown->Release();
    return SUCCEEDED(hr) && g_pShowPlugInProps(pDoc, pIdentity, info, nOwnerKind);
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
        pIdentity->Release();
    }
    pEffect->Release();
}
