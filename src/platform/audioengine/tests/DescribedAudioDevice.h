#pragma once
// An audio device that only describes itself, for tests that need a card the machine lacks: it
// never starts and answers the inputs, outputs and names it was made with.
#include <memory>
#include <utility>

#include "platform/audioengine/AudDevice.h"

class CDescribedAudioDevice final : public CAudDevice
{
public:
    explicit CDescribedAudioDevice(CAudDeviceInfo info, BOOL bHardware = FALSE)
        : m_info(std::move(info)), m_bHardware(bHardware)
    {
    }
    // A device of two outputs and nInputs inputs.
    static std::unique_ptr<CDescribedAudioDevice> WithInputs(int nInputs)
    {
        CAudDeviceInfo info;
        info.nInputs = nInputs;
        info.nOutputs = 2;
        return std::make_unique<CDescribedAudioDevice>(std::move(info));
    }

    BOOL Start(int, int, IAudDeviceClient*) override { return FALSE; }
    void Stop() override {}
    BOOL IsHardware() const override { return m_bHardware; }
    CAudDeviceInfo GetInfo() const override { return m_info; }
    int GetBufferFrames() const override { return 0; }

private:
    CAudDeviceInfo m_info;
    BOOL m_bHardware;
};
