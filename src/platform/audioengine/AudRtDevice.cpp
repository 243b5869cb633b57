#include "platform/audioengine/AudRtDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <RtAudio.h>

#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudJackDevice.h"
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

// The samples as the stream carries them: 16- or 24-bit integers (packed in three bytes) as the
// driver bit depth asks; RtAudio converts them to what the device itself takes.
class CAudSampleFormat
{
public:
    explicit CAudSampleFormat(int nBits) : m_nBytes(nBits > 16 ? 3 : 2) {}
    RtAudioFormat Format() const { return m_nBytes == 3 ? RTAUDIO_SINT24 : RTAUDIO_SINT16; }
    int Bits() const { return m_nBytes * 8; }
    void ToFloat(const void* pSamples, std::size_t nSamples, float* pOut) const
    {
        const auto* pBytes = static_cast<const std::uint8_t*>(pSamples);
        for (std::size_t i = 0; i < nSamples; ++i, pBytes += m_nBytes) {
            // Little-endian, sign-extended from the top byte.
            std::int32_t nValue = static_cast<std::int8_t>(pBytes[m_nBytes - 1]);
            for (int b = m_nBytes - 2; b >= 0; --b)
                nValue = nValue * 256 + pBytes[b];
            pOut[i] = static_cast<float>(nValue) / static_cast<float>(FullScale());
        }
    }
    void FromFloat(const float* pSamples, std::size_t nSamples, void* pOut) const
    {
        auto* pBytes = static_cast<std::uint8_t*>(pOut);
        const double dFull = FullScale();
        for (std::size_t i = 0; i < nSamples; ++i, pBytes += m_nBytes) {
            const double dValue = std::clamp(static_cast<double>(pSamples[i]) * dFull, -dFull, dFull - 1.0);
            auto nValue = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(dValue)));
            for (int b = 0; b < m_nBytes; ++b, nValue >>= 8)
                pBytes[b] = static_cast<std::uint8_t>(nValue & 0xFF);
        }
    }

private:
    std::int32_t FullScale() const { return m_nBytes == 3 ? 1 << 23 : 1 << 15; }
    int m_nBytes;
};

// The devices a stream opens: RtAudio's device numbers of the chosen output and input.
struct CRtDeviceIds
{
    unsigned int nOutput = 0;
    unsigned int nInput = 0;
};

// Thread: Start and Stop on the caller's thread; the library calls OnBuffer on its own.
class CAudRtDevice final : public CAudDevice
{
public:
    CAudRtDevice(std::unique_ptr<RtAudio> pAudio, const CAudDeviceInfo& info, CRtDeviceIds ids,
                 const CAudStreamRequest& request)
        : m_pAudio(std::move(pAudio)), m_info(info), m_ids(ids), m_format(request.nBits),
          m_nBuffersAsked(request.nBuffers)
    {
    }
    ~CAudRtDevice() override { Stop(); }

    BOOL Start(int nRate, int nFrames, IAudDeviceClient* pClient) override;
    void Stop() override;
    BOOL IsHardware() const override { return TRUE; }
    CAudDeviceInfo GetInfo() const override { return m_info; }
    int GetBufferFrames() const override { return m_pClient ? m_nBufferFrames : 0; }
    int GetSupportedRate(int nRate) const override;
    // The library stops and closes a JACK stream itself, on a thread of its own, when the
    // server shuts it down; only Stop stops it otherwise.
    BOOL IsLost() const override { return m_pClient && !m_pAudio->isStreamRunning(); }
    CAudStreamFigures GetStreamFigures() const override;

private:
    static int OnBuffer(void* pOut, void* pIn, unsigned int nFrames, double dTime,
                        RtAudioStreamStatus status, void* pUser);
    void Open(int nRate, int nFrames, bool bWithInput);

    std::unique_ptr<RtAudio> m_pAudio;
    const CAudDeviceInfo m_info;        // the chosen output's, with the chosen input's inputs
    const CRtDeviceIds m_ids;
    const CAudSampleFormat m_format;
    const int m_nBuffersAsked;
    IAudDeviceClient* m_pClient = nullptr;
    int m_nBufferFrames = 0;            // as the stream opened
    int m_nBuffers = 0;                 // as the stream opened (0: the system does not say)
    int m_nInputChannels = 0;           // channels the stream captures: 0 or m_info.nInputs
    std::vector<float> m_input;         // m_info.nInputs channels, silence where none
    std::vector<float> m_output;        // m_info.nOutputs channels
};

void CAudRtDevice::Open(int nRate, int nFrames, bool bWithInput)
{
    RtAudio::StreamParameters output;
    output.deviceId = m_ids.nOutput;
    output.nChannels = static_cast<unsigned>(m_info.nOutputs);
    RtAudio::StreamParameters input;
    m_nInputChannels = 0;
    if (bWithInput) {
        input.deviceId = m_ids.nInput;
        m_nInputChannels = m_info.nInputs;
        input.nChannels = static_cast<unsigned>(m_nInputChannels);
    }
    unsigned int nBufferFrames = static_cast<unsigned>(nFrames);
    RtAudio::StreamOptions options;
    options.streamName = "Tonvale";
    // The library hands back the count it used where the audio system lets it choose.
    options.numberOfBuffers = static_cast<unsigned>(m_nBuffersAsked);
    m_pAudio->openStream(&output, m_nInputChannels > 0 ? &input : nullptr, m_format.Format(),
                         static_cast<unsigned>(nRate), &nBufferFrames, &CAudRtDevice::OnBuffer, this,
                         &options);
    m_nBufferFrames = static_cast<int>(nBufferFrames);
    m_nBuffers = static_cast<int>(options.numberOfBuffers);
    if (m_nBufferFrames != nFrames)
        ProgramLog("Audio device \"%s\" took %d frames a buffer instead of %d", static_cast<const char*>(m_info.strOutputName),
                   m_nBufferFrames, nFrames);
}

int CAudRtDevice::GetSupportedRate(int nRate) const
{
    try {
        const RtAudio::DeviceInfo output = m_pAudio->getDeviceInfo(m_ids.nOutput);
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

CAudStreamFigures CAudRtDevice::GetStreamFigures() const
{
    CAudStreamFigures figures;
    if (!m_pClient || !m_pAudio->isStreamOpen())
        return figures;
    try {
        figures.nRate = static_cast<int>(m_pAudio->getStreamSampleRate());
        figures.nLatencyFrames = static_cast<int>(m_pAudio->getStreamLatency());
    } catch (const RtAudioError&) {
        return {};
    }
    figures.nBufferFrames = m_nBufferFrames;
    figures.nBuffers = m_nBuffers;
    figures.nBits = m_format.Bits();
    return figures;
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
        } catch (const RtAudioError& error) {
            ProgramLog("Audio device \"%s\" would not open%s: %s", static_cast<const char*>(m_info.strOutputName),
                       bWithInput ? " with its input" : "", error.what());
            if (m_pAudio->isStreamOpen())
                m_pAudio->closeStream();
        }
    }
    m_pClient = nullptr;
    return FALSE;
}

void CAudRtDevice::Stop()
{
    // A lost stream is being closed by the library: closing it here as well would close it
    // twice.
    if (IsLost())
        for (int nTry = 0; nTry < 200 && m_pAudio->isStreamOpen(); ++nTry)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    try {
        // The library's JACK drain waits, without a bound, for a signal its process callback
        // sends: one sent before the wait begins, or never sent by a server that dropped the
        // client, hangs the stop. JACK keeps no device buffer to drain, so nothing is lost.
        if (m_pAudio->isStreamRunning() && m_pAudio->getCurrentApi() == RtAudio::UNIX_JACK)
            m_pAudio->abortStream();
        else if (m_pAudio->isStreamRunning())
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
    if (pIn && pThis->m_nInputChannels == nInputs)
        pThis->m_format.ToFloat(pIn, pThis->m_input.size(), pThis->m_input.data());
    pThis->m_output.resize(static_cast<std::size_t>(nFrames) * pThis->m_info.nOutputs);
    pThis->m_pClient->Process(pThis->m_input.data(), pThis->m_output.data(), static_cast<int>(nFrames));
    pThis->m_format.FromFloat(pThis->m_output.data(), pThis->m_output.size(), pOut);
    return 0;
}

// A back-end name split into its audio system and device name (empty: the defaults).
struct CRtChoice
{
    std::string strSystem;
    std::string strDevice;

    explicit CRtChoice(const char* pszBackend)
    {
        const std::string strName = pszBackend ? pszBackend : "";
        const std::size_t nAt = strName.find(kAudDeviceSeparator);
        strSystem = strName.substr(0, nAt);
        if (nAt != std::string::npos)
            strDevice = strName.substr(nAt + 1);
    }
};

// A device as its audio system lists it.
struct CListedDevice
{
    bool bAnswered = false;     // false: the system could not tell what it has
    std::string strName;
    unsigned int nOutputs = 0;
    unsigned int nInputs = 0;
};

// The devices one audio system offers now, by RtAudio's device numbers: the library's own list
// for ALSA and PulseAudio; on JACK the server's clients, asked through the program's own client
// (the library would open and close two clients of its own for every device it lists).
class CSystemDevices
{
public:
    explicit CSystemDevices(RtAudio::Api api) : m_api(api)
    {
        if (api == RtAudio::UNIX_JACK) {
            m_peers = AudListJackPeers();
            return;
        }
        try {
            const CRtMessagesToLog quiet;
            m_pAudio = std::make_unique<RtAudio>(api);
            m_pAudio->showWarnings(false);
        } catch (const RtAudioError&) {
            // A system that cannot be opened offers nothing.
            m_pAudio.reset();
        }
    }

    RtAudio::Api Api() const { return m_api; }
    unsigned int Count() const
    {
        if (m_api == RtAudio::UNIX_JACK)
            return static_cast<unsigned int>(m_peers.size());
        return m_pAudio ? m_pAudio->getDeviceCount() : 0;
    }
    // Device nId, which is below Count().
    CListedDevice Info(unsigned int nId) const
    {
        if (m_api == RtAudio::UNIX_JACK) {
            const CAudJackPeer& peer = m_peers.at(nId);
            return {true, peer.strName, static_cast<unsigned int>(peer.nPlayback), static_cast<unsigned int>(peer.nCapture)};
        }
        const RtAudio::DeviceInfo info = m_pAudio->getDeviceInfo(nId);
        return {info.probed, info.name, info.outputChannels, info.inputChannels};
    }
    // The system's default device of the kind; JACK names none, and its first client with such
    // ports (the server's own hardware, listed first) stands in.
    unsigned int DefaultId(bool bOutput) const
    {
        if (m_api != RtAudio::UNIX_JACK)
            return bOutput ? m_pAudio->getDefaultOutputDevice() : m_pAudio->getDefaultInputDevice();
        const auto it = std::find_if(m_peers.begin(), m_peers.end(),
                                     [&](const CAudJackPeer& peer) { return (bOutput ? peer.nPlayback : peer.nCapture) > 0; });
        return it == m_peers.end() ? 0 : static_cast<unsigned int>(it - m_peers.begin());
    }
    // The library that plays the devices (none on JACK).
    std::unique_ptr<RtAudio> TakeLibrary() { return std::move(m_pAudio); }

private:
    RtAudio::Api m_api;
    std::unique_ptr<RtAudio> m_pAudio;
    std::vector<CAudJackPeer> m_peers;
};

// The audio systems a device can be opened on, in the library's order of preference.
std::vector<RtAudio::Api> DeviceSystems()
{
    std::vector<RtAudio::Api> apis;
    RtAudio::getCompiledApi(apis);
    std::erase(apis, RtAudio::RTAUDIO_DUMMY);
    return apis;
}

// The number of the device called strDevice with channels the way asked, if the system lists
// one now.
bool FindDevice(const CSystemDevices& system, const std::string& strDevice, bool bOutput, unsigned int* pnId)
{
    const unsigned int nCount = system.Count();
    for (unsigned int nId = 0; nId < nCount; ++nId) {
        const CListedDevice info = system.Info(nId);
        if (info.bAnswered && info.strName == strDevice && (bOutput ? info.nOutputs : info.nInputs) > 0) {
            *pnId = nId;
            return true;
        }
    }
    return false;
}

// A chosen device that is gone is told once a name: the choice stays saved for its return.
void TellDeviceGone(const std::string& strDevice)
{
    static std::mutex toldMutex;
    static std::set<std::string> told;
    {
        std::lock_guard lock(toldMutex);
        if (!told.insert(strDevice).second)
            return;
    }
    CString strText;
    strText.Format("Аудиоустройство «%s» не найдено; используется устройство по умолчанию. "
                   "Выбор сохранён до его возвращения.",
                   strDevice.c_str());
    ProgramLog("%s", static_cast<const char*>(strText));
    AudPostDeviceNotice(strText);
}

// The device the choice names, else the system's default (told when a name was given, and
// *pbInPlace set).
unsigned int ChosenDevice(const CSystemDevices& system, const CRtChoice& choice, bool bOutput, bool* pbInPlace)
{
    unsigned int nId = system.DefaultId(bOutput);
    if (!choice.strDevice.empty() && !FindDevice(system, choice.strDevice, bOutput, &nId)) {
        TellDeviceGone(choice.strDevice);
        *pbInPlace = true;
    }
    return nId;
}

} // namespace

std::vector<CAudBackend> AudGetRtBackends()
{
    std::vector<CAudBackend> backends;
    for (RtAudio::Api api : DeviceSystems()) {
        try {
            const CSystemDevices system(api);
            const unsigned int nCount = system.Count();
            if (nCount == 0)
                continue;
            const std::string strSystem = RtAudio::getApiName(api);
            const std::string strShown = RtAudio::getApiDisplayName(api);
            backends.push_back({strSystem.c_str(), strShown.c_str()});
            for (unsigned int nId = 0; nId < nCount; ++nId) {
                const CListedDevice info = system.Info(nId);
                if (info.bAnswered && (info.nOutputs > 0 || info.nInputs > 0))
                    backends.push_back({(strSystem + kAudDeviceSeparator + info.strName).c_str(),
                                        (strShown + ": " + info.strName).c_str()});
            }
        } catch (const RtAudioError&) {
            // An audio system that cannot be asked offers nothing.
        }
    }
    return backends;
}

std::unique_ptr<CAudDevice> AudCreateRtDevice(const char* pszBackend, const CAudStreamRequest& request)
{
    try {
        CRtChoice output(pszBackend);
        const RtAudio::Api named = RtAudio::getCompiledApiByName(output.strSystem);
        std::optional<CSystemDevices> system;
        if (named != RtAudio::UNSPECIFIED)
            system.emplace(named);
        CAudDeviceInfo info;
        if (!system || system->Count() == 0) {
            // The system named offers nothing now: the first in the library's order that does.
            system.reset();
            for (RtAudio::Api api : DeviceSystems())
                if (system.emplace(api).Count() > 0)
                    break;
            if (!system || system->Count() == 0)
                return nullptr;
            if (!output.strDevice.empty()) {
                TellDeviceGone(output.strDevice);
                output.strDevice.clear();
                info.bInPlaceOfChosen = true;
            }
        }
        CRtChoice input(request.strInputDriver);
        if (input.strSystem != RtAudio::getApiName(system->Api()))
            input = CRtChoice(nullptr);
        CRtDeviceIds ids;
        ids.nOutput = ChosenDevice(*system, output, true, &info.bInPlaceOfChosen);
        ids.nInput = ChosenDevice(*system, input, false, &info.bInPlaceOfChosen);
        const CListedDevice outputInfo = system->Info(ids.nOutput);
        if (outputInfo.nOutputs < 2)
            return nullptr;
        info.strOutputName = outputInfo.strName.c_str();
        info.nOutputs = request.bMono ? 1 : static_cast<int>(outputInfo.nOutputs);
        const CListedDevice inputInfo = system->Info(ids.nInput);
        if (inputInfo.bAnswered && inputInfo.nInputs > 0) {
            info.strInputName = inputInfo.strName.c_str();
            info.nInputs = static_cast<int>(std::min<unsigned>(inputInfo.nInputs, CAudDeviceInfo::kMaxInputs));
        }
        // On JACK the program's own client names its ports and follows the server.
        if (system->Api() == RtAudio::UNIX_JACK)
            return AudCreateJackDevice(info);
        return std::make_unique<CAudRtDevice>(system->TakeLibrary(), info, ids, request);
    } catch (const RtAudioError&) {
        return nullptr;
    }
}
