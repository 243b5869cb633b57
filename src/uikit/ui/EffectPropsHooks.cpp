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

BOOL ShowPlugInProps(IFxChain* pChain, int nIndex, const CString& strOwner, const CString& strDocument,
                     CWnd* pParent)
{
    return g_pShowPlugInProps && pChain && g_pShowPlugInProps(pChain, nIndex, strOwner, strDocument, pParent);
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
