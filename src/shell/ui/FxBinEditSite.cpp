/*
 * Hands an effects bin's requests on to the hardware switch and the plug-in property views.
 */
#include "shell/ui/FxBinEditSite.h"

#include "shell/ui/HardwareState.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/EffectPropsHooks.h"

void CFxBinEditSite::TakeHardwareState()
{
    // The cast also fails for a null document.
    if (auto* pProject = dynamic_cast<CZentrickDoc*>(m_pDoc))
        SwitchHardwareState(pProject);
}

void CFxBinEditSite::CloseEffectProps(IFxChain* pChain, int nIndex)
{
    ClosePlugInProps(pChain, nIndex);
}
