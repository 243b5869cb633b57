#pragma once
// The engine's answer to what time servers and tempo maps ask of it: which time server the
// transport plays, the driver's play position and clock, the tempo handed to the driver while
// a song plays, the clock source's timer resolution and the audio transport's SMPTE settings.
// Engine start-up installs the one instance with SetTimeEngineLink once the transport is
// initialised and removes it before the transport shuts down.
// Thread: user-interface thread; the driver calls are those the transport makes from it.
#include "model/ITimeEngineLink.h"

class CTransportTimeLink final : public ITimeEngineLink
{
public:
    ITimeServer* GetPlayingTimeServer() override;
    int GetDriverPosition() override;
    bool IsPlayingOnInternalClock() override;
    void SetDriverTempo(int nTempo) override;
    void OnTimerSettingChanged(ITimeServer* pServer, int nValue) override;
    void SetSmpteFormat(int nFormat) override;
    void SetSmpteOffset(int nHours, int nMinutes, int nSeconds, int nFrames) override;
};

CTransportTimeLink& GetTransportTimeLink();
