#pragma once
// What the five audio option pages share: each takes its own reference to the engine's audio
// configuration when it is made and lets it go when it ends; a page made without one shows its
// controls but binds and applies nothing. A page reads the configuration when it is first
// shown, and only a page that did writes back; the sheet reads its restart flag after OK.
// Thread: user-interface thread.
#include "platform/base/Types.h"
#include "uikit/ui/GenDialog.h"

struct IAudConfig;

// Where the pages take their configuration from: AudGetAudioConfig unless a test put in its own
// (null puts back AudGetAudioConfig).
using AudConfigSource = HRESULT (*)(IAudConfig** ppConfig);
void SetAudioConfigSource(AudConfigSource pfnSource);
// A configuration from the source with a reference the caller releases; null when none.
IAudConfig* TakeAudioConfig();

class CAudCfgPropPage : public CGenPropertyPage
{
public:
    explicit CAudCfgPropPage(UINT nIDTemplate);
    ~CAudCfgPropPage() override;

    // Writes the page back: 0 when it was never shown, E_NOINTERFACE without a configuration,
    // else 0 or the first failing result, the later values left unwritten.
    HRESULT Apply();
    // A value changed that counts only from the next start of the program.
    bool NeedsRestart() const { return m_bRestart; }
    // The page was shown and read the configuration.
    bool IsInitialized() const { return m_bInitialized; }

protected:
    virtual HRESULT ApplyValues() = 0;

    IAudConfig* m_pConfig = nullptr;
    bool m_bInitialized = false;
    bool m_bRestart = false;
};
