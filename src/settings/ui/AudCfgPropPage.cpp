/*
 * Gives each options page its own configuration reference, taken in the constructor and released
 * in the destructor, and lets Apply reach a page's ApplyValues only once that page has loaded.
 */
#include "settings/ui/AudCfgPropPage.h"

#include "platform/audioengine/AudioEngine.h"

namespace {

AudConfigSource g_pfnSource = nullptr;

} // namespace

void SetAudioConfigSource(AudConfigSource pfnSource)
{
    g_pfnSource = pfnSource;
}

IAudConfig* TakeAudioConfig()
{
    IAudConfig* pConfig = nullptr;
    const HRESULT hr = g_pfnSource ? g_pfnSource(&pConfig) : AudGetAudioConfig(&pConfig);
    // A pointer delivered along with a failure is released here, so callers need test only for
    // null.
    if (FAILED(hr) && pConfig) {
        pConfig->Release();
        pConfig = nullptr;
    }
    return pConfig;
}

CAudCfgPropPage::CAudCfgPropPage(UINT nIDTemplate) : CGenPropertyPage(nIDTemplate), m_pConfig(TakeAudioConfig())
{
}

CAudCfgPropPage::~CAudCfgPropPage()
{
    if (m_pConfig)
        m_pConfig->Release();
}

HRESULT CAudCfgPropPage::Apply()
{
    if (!m_pConfig)
        return E_NOINTERFACE;
    if (!m_bInitialized)
        return S_OK;
    return ApplyValues();
}
