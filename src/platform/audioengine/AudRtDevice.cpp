#include "platform/audioengine/AudRtDevice.h"

#include <algorithm>
#include <vector>

#include <RtAudio.h>

#include "platform/audioengine/AudDevice.h"

namespace {

// Thread: Start and Stop on the caller's thread; the library calls OnBuffer on its own.
class CAudRtDevice final : public CAudDevice
{
public:
    explicit CAudRtDevice(std::unique_ptr<RtAudio> pAudio) : m_pAudio(std::move(pAudio)) {}
    ~CAudRtDevice() override { Stop(); }

    BOOL Start(int nRate, int nFrames, IAudDeviceClient* pClient) override;
    void Stop() override;
    BOOL IsHardware() const override { return TRUE; }

private:
    static int OnBuffer(void* pOut, void* pIn, unsigned int nFrames, double dTime,
                        RtAudioStreamStatus status, void* pUser);
    void Open(int nRate, int nFrames, bool bWithInput);

    std::unique_ptr<RtAudio> m_pAudio;
    IAudDeviceClient* m_pClient = nullptr;
    int m_nInputChannels = 0;           // channels the stream captures, 0 .. kAudDeviceInputs
    std::vector<float> m_input;         // kAudDeviceInputs channels, silence where none
};

void CAudRtDevice::Open(int nRate, int nFrames, bool bWithInput)
{
    RtAudio::StreamParameters output;
    output.deviceId = m_pAudio->getDefaultOutputDevice();
    output.nChannels = 2;
    RtAudio::StreamParameters input;
    m_nInputChannels = 0;
    if (bWithInput) {
        input.deviceId = m_pAudio->getDefaultInputDevice();
        const RtAudio::DeviceInfo info = m_pAudio->getDeviceInfo(input.deviceId);
        m_nInputChannels = static_cast<int>(std::min<unsigned>(info.inputChannels, kAudDeviceInputs));
        input.nChannels = static_cast<unsigned>(m_nInputChannels);
    }
    unsigned int nBufferFrames = static_cast<unsigned>(nFrames);
    RtAudio::StreamOptions options;
    options.streamName = "Tonvale";
    m_pAudio->openStream(&output, m_nInputChannels > 0 ? &input : nullptr, RTAUDIO_FLOAT32,
                         static_cast<unsigned>(nRate), &nBufferFrames, &CAudRtDevice::OnBuffer, this,
                         &options);
}

BOOL CAudRtDevice::Start(int nRate, int nFrames, IAudDeviceClient* pClient)
{
    if (nRate <= 0 || nFrames <= 0 || !pClient)
        return FALSE;
    Stop();
    m_pClient = pClient;
    // Duplex first, so that recording has an input; a machine whose input will not open
    // with its output still plays.
    for (bool bWithInput : {true, false}) {
        try {
            Open(nRate, nFrames, bWithInput);
            m_pAudio->startStream();
            return TRUE;
        } catch (const RtAudioError&) {
            if (m_pAudio->isStreamOpen())
                m_pAudio->closeStream();
        }
    }
    m_pClient = nullptr;
    return FALSE;
}

void CAudRtDevice::Stop()
{
    try {
        if (m_pAudio->isStreamRunning())
            m_pAudio->stopStream();
    } catch (const RtAudioError&) {
        // A device that fails to stop is closed all the same.
    }
    if (m_pAudio->isStreamOpen())
        m_pAudio->closeStream();
    m_pClient = nullptr;
}

int CAudRtDevice::OnBuffer(void* pOut, void* pIn, unsigned int nFrames, double,
                           RtAudioStreamStatus status, void* pUser)
{
    auto* pThis = static_cast<CAudRtDevice*>(pUser);
    if (status & (RTAUDIO_INPUT_OVERFLOW | RTAUDIO_OUTPUT_UNDERFLOW))
        pThis->m_pClient->OnDeviceDropout();
    pThis->m_input.assign(static_cast<std::size_t>(nFrames) * kAudDeviceInputs, 0.0f);
    if (pIn) {
        const auto* pCaptured = static_cast<const float*>(pIn);
        const int nChannels = pThis->m_nInputChannels;
        for (unsigned i = 0; i < nFrames; ++i)
            for (int c = 0; c < nChannels; ++c)
                pThis->m_input[i * kAudDeviceInputs + c] = pCaptured[i * nChannels + c];
    }
    pThis->m_pClient->Process(pThis->m_input.data(), static_cast<float*>(pOut),
                              static_cast<int>(nFrames));
    return 0;
}

} // namespace

std::unique_ptr<CAudDevice> AudCreateRtDevice()
{
    try {
        auto pAudio = std::make_unique<RtAudio>();
        pAudio->showWarnings(false);
        if (pAudio->getDeviceCount() == 0)
            return nullptr;
        const RtAudio::DeviceInfo info = pAudio->getDeviceInfo(pAudio->getDefaultOutputDevice());
        if (info.outputChannels < 2)
            return nullptr;
        return std::make_unique<CAudRtDevice>(std::move(pAudio));
    } catch (const RtAudioError&) {
        return nullptr;
    }
}
