#include "platform/audioengine/AudJackDevice.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <jack/jack.h>
#include <pthread.h>

#include "platform/audioengine/AudDevice.h"
#include "platform/base/ProgramLog.h"

namespace {

// What libjack says (a server that does not answer, a port that will not connect) goes to the
// program's log, not to the terminal.
void SayToLog(const char* pszText)
{
    ProgramLog("JACK: %s", pszText);
}

jack_client_t* OpenClient()
{
    static const bool bQuiet = [] {
        jack_set_error_function(&SayToLog);
        jack_set_info_function(&SayToLog);
        return true;
    }();
    (void)bQuiet;
    // Never a server of its own: one the user stopped stays stopped.
    return jack_client_open(kAudJackClientName, JackNoStartServer, nullptr);
}

// The full names of client strClient's audio ports of the kind nFlags asks for, in the
// server's order.
std::vector<std::string> PortsOf(jack_client_t* pJack, const std::string& strClient, unsigned long nFlags)
{
    std::vector<std::string> names;
    if (strClient.empty())
        return names;
    const char** ppPorts = jack_get_ports(pJack, nullptr, JACK_DEFAULT_AUDIO_TYPE, nFlags);
    for (const char** pp = ppPorts; pp && *pp; ++pp)
        if (std::string(*pp).rfind(strClient + ':', 0) == 0)
            names.emplace_back(*pp);
    jack_free(ppPorts);
    return names;
}

class CAudJackDevice final : public CAudDevice
{
public:
    explicit CAudJackDevice(const CAudDeviceInfo& info) : m_info(info) {}
    ~CAudJackDevice() override
    {
        Stop();
        CloseKept();
    }

    BOOL Start(int nRate, int nFrames, IAudDeviceClient* pClient) override;
    void Stop() override;
    BOOL IsHardware() const override { return TRUE; }
    CAudDeviceInfo GetInfo() const override { return m_info; }
    int GetBufferFrames() const override { return m_pJack ? m_nBufferFrames.load() : 0; }
    // The server runs at one rate only.
    int GetSupportedRate(int nRate) const override;
    BOOL IsLost() const override { return m_pJack && m_bLost.load(); }
    CAudStreamFigures GetStreamFigures() const override;

private:
    // Registers the ports, nCount of a kind, named "<pszKind> n".
    bool RegisterPorts(std::vector<jack_port_t*>* pPorts, int nCount, const char* pszKind, unsigned long nFlags);
    // Connects the ports to the device's, in order, as far as both go.
    void ConnectPorts();
    // The client kept from before, unless the server ended it, else a new one; null when no
    // server answers. Watched for the server's end from now on.
    jack_client_t* TakeClient() const;
    // Deactivated, without ports, the client is kept for the next question (see the header).
    void KeepClient();
    // Closes the kept client: the device goes, or the server has ended it.
    void CloseKept() const;
    void Close();

    static int OnProcess(jack_nframes_t nFrames, void* pThis);
    void ProcessBuffer(jack_nframes_t nFrames);
    static int OnBufferSize(jack_nframes_t nFrames, void* pThis);
    static int OnXrun(void* pThis);
    static void OnShutdown(jack_status_t, const char* pszReason, void* pThis);

    const CAudDeviceInfo m_info;
    jack_client_t* m_pJack = nullptr;       // while started
    // Between starts, the client open on the server; a question about the rate keeps it too.
    mutable jack_client_t* m_pKept = nullptr;
    IAudDeviceClient* m_pClient = nullptr;
    int m_nRate = 0;                        // the server's, as the stream started
    std::vector<jack_port_t*> m_outputs;
    std::vector<jack_port_t*> m_inputs;
    std::atomic<int> m_nBufferFrames{0};
    mutable std::atomic<bool> m_bLost{false};   // the server ended the client (started or kept)
    std::atomic<bool> m_bDropout{false};    // the server reported an xrun since the last buffer
    // Interleaved frames for the client, on JACK's process thread only.
    std::vector<float> m_input;
    std::vector<float> m_output;
};

bool CAudJackDevice::RegisterPorts(std::vector<jack_port_t*>* pPorts, int nCount, const char* pszKind,
                                   unsigned long nFlags)
{
    pPorts->clear();
    for (int i = 0; i < nCount; ++i) {
        char szName[64];
        std::snprintf(szName, sizeof szName, "%s %d", pszKind, i + 1);
        jack_port_t* pPort = jack_port_register(m_pJack, szName, JACK_DEFAULT_AUDIO_TYPE, nFlags, 0);
        if (!pPort)
            return false;
        pPorts->push_back(pPort);
    }
    return true;
}

void CAudJackDevice::ConnectPorts()
{
    const std::vector<std::string> playback = PortsOf(m_pJack, static_cast<const char*>(m_info.strOutputName), JackPortIsInput);
    for (std::size_t i = 0; i < std::min(playback.size(), m_outputs.size()); ++i)
        if (jack_connect(m_pJack, jack_port_name(m_outputs[i]), playback[i].c_str()) != 0)
            ProgramLog("JACK: %s would not connect to %s", jack_port_name(m_outputs[i]), playback[i].c_str());
    const std::vector<std::string> capture = PortsOf(m_pJack, static_cast<const char*>(m_info.strInputName), JackPortIsOutput);
    for (std::size_t i = 0; i < std::min(capture.size(), m_inputs.size()); ++i)
        if (jack_connect(m_pJack, capture[i].c_str(), jack_port_name(m_inputs[i])) != 0)
            ProgramLog("JACK: %s would not connect to %s", capture[i].c_str(), jack_port_name(m_inputs[i]));
}

jack_client_t* CAudJackDevice::TakeClient() const
{
    if (m_pKept && m_bLost)
        CloseKept();
    jack_client_t* pJack = std::exchange(m_pKept, nullptr);
    if (pJack)
        return pJack;
    m_bLost = false;
    pJack = OpenClient();
    if (pJack)
        jack_on_info_shutdown(pJack, &CAudJackDevice::OnShutdown, const_cast<CAudJackDevice*>(this));
    return pJack;
}

void CAudJackDevice::KeepClient()
{
    for (jack_port_t* pPort : m_outputs)
        jack_port_unregister(m_pJack, pPort);
    for (jack_port_t* pPort : m_inputs)
        jack_port_unregister(m_pJack, pPort);
    m_outputs.clear();
    m_inputs.clear();
    m_pClient = nullptr;
    m_pKept = std::exchange(m_pJack, nullptr);
}

void CAudJackDevice::CloseKept() const
{
    if (m_pKept)
        jack_client_close(m_pKept);
    m_pKept = nullptr;
}

BOOL CAudJackDevice::Start(int nRate, int nFrames, IAudDeviceClient* pClient)
{
    if (nRate <= 0 || !pClient)
        return FALSE;
    Stop();
    m_pJack = TakeClient();
    if (!m_pJack) {
        ProgramLog("JACK: no server answers");
        return FALSE;
    }
    m_nRate = static_cast<int>(jack_get_sample_rate(m_pJack));
    if (m_nRate != nRate) {
        ProgramLog("JACK: the server runs at %d Hz, not %d Hz", m_nRate, nRate);
        KeepClient();
        return FALSE;
    }
    m_pClient = pClient;
    m_bDropout = false;
    // The server sets every client's buffer length; the mixing latency asked for gives way.
    m_nBufferFrames = static_cast<int>(jack_get_buffer_size(m_pJack));
    if (m_nBufferFrames != nFrames)
        ProgramLog("JACK: the server's buffers of %d frames are used instead of %d", m_nBufferFrames.load(), nFrames);
    jack_set_process_callback(m_pJack, &CAudJackDevice::OnProcess, this);
    jack_set_buffer_size_callback(m_pJack, &CAudJackDevice::OnBufferSize, this);
    jack_set_xrun_callback(m_pJack, &CAudJackDevice::OnXrun, this);
    // The buffers sized before the server first calls, so that its thread allocates nothing.
    m_input.assign(static_cast<std::size_t>(m_nBufferFrames) * m_info.nInputs, 0.0f);
    m_output.assign(static_cast<std::size_t>(m_nBufferFrames) * m_info.nOutputs, 0.0f);
    if (!RegisterPorts(&m_outputs, m_info.nOutputs, "Выход", JackPortIsOutput) ||
        !RegisterPorts(&m_inputs, m_info.nInputs, "Вход", JackPortIsInput) || jack_activate(m_pJack) != 0) {
        ProgramLog("JACK: the ports of \"%s\" could not be set up", kAudJackClientName);
        Close();
        return FALSE;
    }
    ConnectPorts();
    return TRUE;
}

void CAudJackDevice::Stop()
{
    if (!m_pJack)
        return;
    // A client the server ended has nothing to deactivate, and nothing can reach it as it closes.
    if (m_bLost) {
        Close();
        return;
    }
    jack_deactivate(m_pJack);
    KeepClient();
}

void CAudJackDevice::Close()
{
    jack_client_close(m_pJack);
    m_pJack = nullptr;
    m_pClient = nullptr;
    m_outputs.clear();
    m_inputs.clear();
}

int CAudJackDevice::GetSupportedRate(int /*nRate*/) const
{
    if (m_pJack)
        return m_nRate;
    m_pKept = TakeClient();
    return m_pKept ? static_cast<int>(jack_get_sample_rate(m_pKept)) : 0;
}

CAudStreamFigures CAudJackDevice::GetStreamFigures() const
{
    CAudStreamFigures figures;
    if (!m_pJack || m_bLost)
        return figures;
    figures.nRate = m_nRate;
    figures.nBufferFrames = m_nBufferFrames;
    figures.nBits = 32;
    // The server counts no playback buffers of its clients': what the output takes to be heard.
    if (!m_outputs.empty()) {
        jack_latency_range_t range{};
        jack_port_get_latency_range(m_outputs.front(), JackPlaybackLatency, &range);
        figures.nLatencyFrames = static_cast<int>(range.max);
    }
    return figures;
}

int CAudJackDevice::OnProcess(jack_nframes_t nFrames, void* pThis)
{
    // libjack runs this thread with asynchronous cancellation and cancels it when the client is
    // deactivated: a stop during a buffer would end the thread at any instruction of ours, with
    // the client's locks held, or through a frame that may not unwind, which ends the program.
    // Held off, the cancel lands as the buffer is done, and the stop waits for it.
    int nCancelState = PTHREAD_CANCEL_ENABLE;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &nCancelState);
    static_cast<CAudJackDevice*>(pThis)->ProcessBuffer(nFrames);
    // Not from a destructor: a pending cancel unwinds from here.
    pthread_setcancelstate(nCancelState, nullptr);
    return 0;
}

void CAudJackDevice::ProcessBuffer(jack_nframes_t nFrames)
{
    if (m_bDropout.exchange(false))
        m_pClient->OnDeviceDropout();
    const std::size_t nInputs = m_inputs.size();
    const std::size_t nOutputs = m_outputs.size();
    // A server that grew its buffers between the size callback and this one.
    if (m_output.size() < nFrames * nOutputs || m_input.size() < nFrames * nInputs) {
        m_input.resize(nFrames * nInputs);
        m_output.resize(nFrames * nOutputs);
    }
    for (std::size_t c = 0; c < nInputs; ++c) {
        const auto* pIn = static_cast<const float*>(jack_port_get_buffer(m_inputs[c], nFrames));
        for (jack_nframes_t i = 0; i < nFrames; ++i)
            m_input[i * nInputs + c] = pIn[i];
    }
    m_pClient->Process(m_input.data(), m_output.data(), static_cast<int>(nFrames));
    for (std::size_t c = 0; c < nOutputs; ++c) {
        auto* pOut = static_cast<float*>(jack_port_get_buffer(m_outputs[c], nFrames));
        for (jack_nframes_t i = 0; i < nFrames; ++i)
            pOut[i] = m_output[i * nOutputs + c];
    }
}

int CAudJackDevice::OnBufferSize(jack_nframes_t nFrames, void* pThis)
{
    auto* pDevice = static_cast<CAudJackDevice*>(pThis);
    pDevice->m_nBufferFrames = static_cast<int>(nFrames);
    return 0;
}

int CAudJackDevice::OnXrun(void* pThis)
{
    static_cast<CAudJackDevice*>(pThis)->m_bDropout = true;
    return 0;
}

void CAudJackDevice::OnShutdown(jack_status_t, const char* pszReason, void* pThis)
{
    // No JACK call may be made here: the client is closed by the next Stop.
    static_cast<CAudJackDevice*>(pThis)->m_bLost = true;
    ProgramLog("JACK: the server ended the client: %s", pszReason ? pszReason : "");
}

} // namespace

std::unique_ptr<CAudDevice> AudCreateJackDevice(const CAudDeviceInfo& info)
{
    return std::make_unique<CAudJackDevice>(info);
}
