#pragma once
// An engine link that tests script: which server plays, where the driver is, which clock runs,
// and what the time service handed to the engine. It installs itself for the test's lifetime.
#include <vector>

#include "model/ITimeEngineLink.h"

class CFakeTimeEngineLink : public ITimeEngineLink
{
public:
    CFakeTimeEngineLink() { SetTimeEngineLink(this); }
    ~CFakeTimeEngineLink() { SetTimeEngineLink(nullptr); }

    ITimeServer* GetPlayingTimeServer() override { return m_pPlaying; }
    int GetDriverPosition() override { return m_nDriverTick; }
    bool IsPlayingOnInternalClock() override { return m_bInternalClock; }
    void SetDriverTempo(int nTempo) override { m_driverTempos.push_back(nTempo); }
    void OnTimerSettingChanged(ITimeServer* pServer, int nValue) override
    {
        m_pTimerServer = pServer;
        m_timerValues.push_back(nValue);
    }
    void SetSmpteFormat(int nFormat) override { m_nSmpteFormat = nFormat; }
    void SetSmpteOffset(int nHours, int nMinutes, int nSeconds, int nFrames) override
    {
        m_smpteOffset = {nHours, nMinutes, nSeconds, nFrames};
    }

    ITimeServer* m_pPlaying = nullptr;
    int m_nDriverTick = 0;
    bool m_bInternalClock = true;
    std::vector<int> m_driverTempos;
    ITimeServer* m_pTimerServer = nullptr;
    std::vector<int> m_timerValues;
    int m_nSmpteFormat = -1;
    std::vector<int> m_smpteOffset;
};
