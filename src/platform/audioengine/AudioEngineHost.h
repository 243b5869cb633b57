#pragma once
// The upward calls of the audio engine that the program's windows answer: where its long
// operations report their progress. src/app fills it once at start-up (see
// platform/base/HostSlots.h).
#include "platform/audioengine/AudProgress.h"
#include "platform/base/HostSlots.h"

struct CAudioEngineHost
{
    CAudProgressAdvise* pProgressAdvise = nullptr;

    CHostSlots Slots() const { return {{"CAudioEngineHost::pProgressAdvise", pProgressAdvise != nullptr}}; }
    void Install() const { AudSetProgressAdvise(pProgressAdvise); }
};
