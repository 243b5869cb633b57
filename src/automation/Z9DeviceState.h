#pragma once
// The process-wide state of the Z-9 device link, shared by the files of the link.
// Thread: changed on the user-interface thread; the fields the MIDI input path reads are
// atomic.
#include <array>
#include <atomic>

#include "automation/HalbrekZ9CtrlNotify.h"
#include "automation/Z9Interfaces.h"
#include "platform/base/ConnectionPoint.h"

class CMidiInDev;
class CMidiOutDev;

struct CZ9DeviceState
{
    static constexpr int kStateSize = 37;

    std::atomic<IZ9Controller*> pController{nullptr};
    bool bStarted = false;
    IConnectionPointContainer* pContainer = nullptr;
    IConnectionPoint* pPoint = nullptr;
    DWORD dwCookie = 0;
    CHalbrekZ9CtrlNotify* pSink = nullptr;   // deleted at exit, never by its Release
    std::atomic<CMidiOutDev*> pOutput{nullptr};
    CMidiInDev* pInput = nullptr;
    std::atomic<int> nWizardMode{0};
    std::atomic<int> nEffectPageFlag{0};
    int nAudioInput = -1;
    int nMasterBusPort = 0;
    int nEffectsBusPort = 0;
    std::array<int, kStateSize> state{};
    std::array<int, kStateSize> previous{};
};

CZ9DeviceState& Z9State();
