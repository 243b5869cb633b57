#pragma once
// The "Дополнительно" audio options page: the folders and file-system values of the audio
// data, dither, effect tails and the synchronisation value from the configuration, and two
// values of the registry: the driver-mode box "Core" (machine-wide; a change needs a restart,
// and the engine takes no meaning from it) and "ReleaseWaveForOtherApps". Leaving the page
// offers to create a folder that does not exist.
// Thread: user-interface thread.
#include "settings/ui/AudCfgPropPage.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropText.h"

class CAudCfgAdvancedPropPage : public CAudCfgPropPage
{
public:
    enum ESynch { kSynchDefault = 0, kSynchAlternate = 1 };

    CAudCfgAdvancedPropPage();

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

protected:
    HRESULT ApplyValues() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CPropText m_dataFolder{"", 260};
    CPropText m_pictureFolder{"", 260};
    CPropBool m_readCaching{0};
    CPropBool m_writeCaching{0};
    CPropBool m_manageImports{0};
    CPropInt m_ioBufferKb{0, INT32_MIN, INT32_MAX};
    CPropBool m_mme{0};
    CPropBool m_dither{0};
    CPropBool m_releaseWave{1};
    CPropBool m_effectTails{1};
    CPropEnum<ESynch> m_synch{kSynchDefault, 0, 1};
};
