#include "plugins/SongSubsystems.h"

#include "automation/AutomationHooks.h"
#include "engine/SeqAudBridge.h"
#include "engine/SysxBank.h"
#include "engine/VirtualBus.h"
#include "fileio/SongFile.h"
#include "model/MidiFx.h"
#include "model/ISeqAudBridge.h"
#include "model/SysxBankLink.h"
#include "model/VirtualBusLink.h"
#include "platform/audioengine/AudFx.h"
#include "plugins/EffectAutomation.h"
#include "plugins/MidiFxContext.h"

void InstallSongSubsystems(bool bInstall)
{
    InstallSongFileLink();
    if (!bInstall) {
        RemoveAutomationFactories();
        SetSeqAudBridgeFactory(nullptr);
        SetSysxBankLink(nullptr);
        SetPortToVirtualBusLookup(nullptr);
        CMidiFxFactory::Install(nullptr, nullptr);
        AudSetFxAutomationFactory(nullptr);
        return;
    }
    InstallAutomationFactories();
    // The engine installs these again when it starts; songs made before then (and in the tests,
    // which start no engine) need them as much.
    InstallSeqAudBridge();
    InstallSysxBankLink();
    InstallVirtualBusLookup();
    InstallMidiFxFactory();
    InstallEffectAutomation();
}
