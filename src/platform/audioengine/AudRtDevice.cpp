#include "platform/audioengine/AudRtDevice.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <RtAudio.h>

#include "platform/audioengine/AudDevice.h"
#include "platform/base/ProgramLog.h"

namespace {

// RtAudio's back ends report on standard error while they are made, before their warnings can
// be turned off (the sound server that does not run, the card that is missing); while one of
// these lives, what they say goes to the program's log instead.
class CRtMessagesToLog
{
public:
    CRtMessagesToLog() : m_pOld(std::cerr.rdbuf(m_said.rdbuf())) {}
    ~CRtMessagesToLog()
    {
        std::cerr.rdbuf(m_pOld);
        std::istringstream said(m_said.str());
        for (std::string strLine; std::getline(said, strLine);)
            if (!strLine.empty())
                ProgramLog("RtAudio: %s", strLine.c_str());
    }
    CRtMessagesToLog(const CRtMessagesToLog&) = delete;
    CRtMessagesToLog& operator=(const CRtMessagesToLog&) = delete;

private:
    std::ostringstream m_said;
    std::streambuf* m_pOld;
};

// Thread: Start and Stop on the caller's thread; the library calls OnBuffer on its own.
class CAudRtDevice final : public CAudDevice
{
public:
    CAudRtDevice(std::unique_ptr<RtAudio> pAudio, const CAudDeviceInfo& info)
        : m_pAudio(std::move(pAudio)), m_info(info)
    {
    }
    ~CAudRtDevice() override { Stop(); }

    BOOL Start(int nRate, int nFrames, IAudDeviceClient* pClient) override;
    void Stop() override;
    BOOL IsHardware() const override { return TRUE; }
    CAudDeviceInfo GetInfo() const override { return m_info; }
    int GetBufferFrames() const override { return m_pClient ? m_nBufferFrames : 0; }
    int GetSupportedRate(int nRate) const override;

private:
    static int OnBuffer(void* pOut, void* pIn, unsigned int nFrames, double dTime,
                        RtAudioStreamStatus status, void* pUser);
    void Open(int nRate, int nFrames, bool bWithInput);

    std::unique_ptr<RtAudio> m_pAudio;
    const CAudDeviceInfo m_info;        // the default output's, with the default input's inputs
    IAudDeviceClient* m_pClient = nullptr;
    int m_nBufferFrames = 0;            // as the stream opened
    int m_nInputChannels = 0;           // channels the stream captures: 0 or m_info.nInputs
    std::vector<float> m_input;         // m_info.nInputs channels, silence where none
};

void CAudRtDevice::Open(int nRate, int nFrames, bool bWithInput)
{
    RtAudio::StreamParameters output;
    output.deviceId = m_pAudio->getDefaultOutputDevice();
    output.nChannels = static_cast<unsigned>(m_info.nOutputs);
    RtAudio::StreamParameters input;
    m_nInputChannels = 0;
    if (bWithInput) {
        input.deviceId = m_pAudio->getDefaultInputDevice();
        m_nInputChannels = m_info.nInputs;
        input.nChannels = static_cast<unsigned>(m_nInputChannels);
    }
    unsigned int nBufferFrames = static_cast<unsigned>(nFrames);
    RtAudio::StreamOptions options;
    options.streamName = "Tonvale";
    m_pAudio->openStream(&output, m_nInputChannels > 0 ? &input : nullptr, RTAUDIO_FLOAT32,
                         static_cast<unsigned>(nRate), &nBufferFrames, &CAudRtDevice::OnBuffer, this,
                         &options);
    m_nBufferFrames = static_cast<int>(nBufferFrames);
}

int CAudRtDevice::GetSupportedRate(int nRate) const
{
    try {
        const RtAudio::DeviceInfo output = m_pAudio->getDeviceInfo(m_pAudio->getDefaultOutputDevice());
        // A sound server runs at one rate, which it names as the preferred one.
        if (output.preferredSampleRate > 0)
            return static_cast<int>(output.preferredSampleRate);
        int nNearest = 0;
        for (unsigned int nSupported : output.sampleRates)
            if (nNearest == 0 || std::abs(static_cast<int>(nSupported) - nRate) < std::abs(nNearest - nRate))
                nNearest = static_cast<int>(nSupported);
        return nNearest;
    } catch (const RtAudioError&) {
        return 0;
    }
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
    const int nInputs = pThis->m_info.nInputs;
    pThis->m_input.assign(static_cast<std::size_t>(nFrames) * nInputs, 0.0f);
    if (pIn && pThis->m_nInputChannels == nInputs) {
        const auto* pCaptured = static_cast<const float*>(pIn);
        std::copy(pCaptured, pCaptured + pThis->m_input.size(), pThis->m_input.begin());
    }
    pThis->m_pClient->Process(pThis->m_input.data(), static_cast<float*>(pOut),
                              static_cast<int>(nFrames));
    return 0;
}

} // namespace

std::vector<CAudBackend> AudGetRtBackends()
{
    std::vector<CAudBackend> backends;
    std::vector<RtAudio::Api> apis;
    RtAudio::getCompiledApi(apis);
    for (RtAudio::Api api : apis) {
        if (api == RtAudio::RTAUDIO_DUMMY)
            continue;
        try {
            const CRtMessagesToLog quiet;
            RtAudio audio(api);
            audio.showWarnings(false);
            if (audio.getDeviceCount() > 0)
                backends.push_back({RtAudio::getApiName(api).c_str(), RtAudio::getApiDisplayName(api).c_str()});
        } catch (const RtAudioError&) {
            // An audio system that cannot be opened offers nothing.
        }
    }
    return backends;
}

std::unique_ptr<CAudDevice> AudCreateRtDevice(const char* pszBackend, bool bMono)
{
    try {
        RtAudio::Api api = RtAudio::UNSPECIFIED;
        for (const CAudBackend& backend : AudGetRtBackends())
            if (pszBackend && backend.strName == pszBackend)
                api = RtAudio::getCompiledApiByName(pszBackend);
        std::unique_ptr<RtAudio> pAudio;
        {
            const CRtMessagesToLog quiet;
            pAudio = std::make_unique<RtAudio>(api);
        }
        pAudio->showWarnings(false);
        if (pAudio->getDeviceCount() == 0)
            return nullptr;
        const RtAudio::DeviceInfo output = pAudio->getDeviceInfo(pAudio->getDefaultOutputDevice());
        if (output.outputChannels < 2)
            return nullptr;
        CAudDeviceInfo info;
        info.strOutputName = output.name.c_str();
        info.nOutputs = bMono ? 1 : static_cast<int>(output.outputChannels);
        const RtAudio::DeviceInfo input = pAudio->getDeviceInfo(pAudio->getDefaultInputDevice());
        if (input.probed && input.inputChannels > 0) {
            info.strInputName = input.name.c_str();
            info.nInputs = static_cast<int>(std::min<unsigned>(input.inputChannels, CAudDeviceInfo::kMaxInputs));
        }
        return std::make_unique<CAudRtDevice>(std::move(pAudio), info);
    } catch (const RtAudioError&) {
        return nullptr;
    }
}
