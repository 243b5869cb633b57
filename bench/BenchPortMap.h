#pragma once
// The engine's output ports for a benchmark that plays through one driver device: port 0 is
// that device, there are no soft synths.
#include "engine/PlayLinks.h"

class COnePortMap final : public IPlayPortMap
{
public:
    explicit COnePortMap(DWORD hDevice) : m_hDevice(hDevice) {}
    CMidiOutDev* GetPort(int) override { return nullptr; }
    DWORD GetHardwareOutHandle(int nPort) override { return nPort == 0 ? m_hDevice : 0; }
    bool IsSoftSynthPort(int) override { return false; }
    IUnknown* GetSoftSynth(int) override { return nullptr; }

private:
    DWORD m_hDevice;
};
