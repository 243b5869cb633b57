#include "platform/audioengine/AudJackDevice.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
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

// The program's one client on the server, its ports and the device that plays through them (see
// the header). Devices are known by their info, which each keeps unchanged while it lives.
// m_mutex guards the client and what is asked of it, held across calls to the server (never on
// JACK's threads); m_processMutex guards what JACK's process thread reads, held by it for one
// buffer and by the others only to change that, so that a stop returns once the buffer it
// interrupted has ended. m_mutex is taken first where both are.
class CJackClient
{
public:
    // Never destroyed: the client is never closed while its server runs (see the header), and
    // devices that static objects hold still reach it as the program ends.
    static CJackClient& Get()
    {
        static CJackClient* s_pClient = new CJackClient;
        return *s_pClient;
    }

    std::vector<CAudJackPeer> ListPeers();
    // The server's rate; 0 when no server answers.
    int GetRate();
    // The device of info is there from now on, until RemoveDevice: the ports are made for it
    // as soon as the server answers, and connected to the clients it names.
    void AddDevice(const CAudDeviceInfo& info);
    void RemoveDevice(const CAudDeviceInfo& info);
    // pClient is called for every buffer from now on, in place of a device started before,
    // until Stop; *pnGeneration tells the client's life it plays in (IsLost). FALSE, said in the
    // log, when no server answers, it runs at another rate than nRate or the ports are missing.
    bool Start(const CAudDeviceInfo& info, int nRate, IAudDeviceClient* pClient, int* pnGeneration);
    // Returns once the buffer given to the device, if any, has ended; a device started before it
    // and not stopped plays again.
    void Stop(const CAudDeviceInfo& info);
    // Whether the server ended the client that a stream of generation nGeneration plays on.
    bool IsLost(int nGeneration) const { return m_bLost || nGeneration != m_nGeneration; }
    int GetBufferFrames() const { return m_nBufferFrames; }
    // What the first output takes to be heard; 0 without ports.
    int GetOutputLatencyFrames();

private:
    // A device started, which plays while it is the last one.
    struct CPlayer
    {
        const CAudDeviceInfo* pInfo;
        IAudDeviceClient* pClient;
    };

    CJackClient() = default;
    // The client open on the server, opened now when there is none or the server ended the
    // one open; null when no server answers. The ports are brought in line with the devices.
    jack_client_t* ReachLocked();
    // Lets go of a client its server ended. libjack closes every such client itself when a
    // client is next opened in the program, by us or by anyone: closed here as well, it could be
    // closed twice.
    void ForgetLostLocked();
    // Makes the ports the devices want, removes those no device wants, and connects them to the
    // clients the latest device names; FALSE when a port could not be made or the client not
    // activated. Caller holds m_mutex, with the client open.
    bool MatchPortsLocked();
    // Ports nCount of a kind, named "<pszKind> n", made and dropped at the end of *pPorts.
    bool ResizePortsLocked(std::vector<jack_port_t*>* pPorts, std::size_t nCount, const char* pszKind, unsigned long nFlags);
    // Moves the connections the program made from the client strFrom to strTo, for the ports
    // from nFirstNew on connecting anew even where the client stays; bOutputs: the outputs to
    // the client's playback ports, else the inputs from its capture ports.
    void ConnectLocked(bool bOutputs, const std::string& strFrom, const std::string& strTo, std::size_t nFirstNew);

    static int OnProcess(jack_nframes_t nFrames, void* pThis);
    void ProcessBuffer(jack_nframes_t nFrames);
    static int OnBufferSize(jack_nframes_t nFrames, void* pThis);
    static int OnXrun(void* pThis);
    static void OnShutdown(jack_status_t, const char* pszReason, void* pThis);

    std::mutex m_mutex;
    jack_client_t* m_pJack = nullptr;
    bool m_bActive = false;
    bool m_bPortsMatch = false;                 // as MatchPortsLocked last answered
    std::vector<const CAudDeviceInfo*> m_devices;   // in the order they were made
    std::string m_strOutputsTo;                 // the clients the program's connections reach
    std::string m_strInputsFrom;
    std::atomic<bool> m_bLost{false};           // the server ended m_pJack
    std::atomic<int> m_nGeneration{0};          // counts the clients opened
    std::atomic<int> m_nBufferFrames{0};
    std::atomic<bool> m_bDropout{false};        // the server reported an xrun since the last buffer

    std::mutex m_processMutex;
    std::vector<jack_port_t*> m_outputs;        // also guarded by m_mutex (changed under both)
    std::vector<jack_port_t*> m_inputs;
    std::vector<CPlayer> m_players;             // the started devices, the one playing last
    // Interleaved frames for the player, on JACK's process thread except while sized at a start.
    std::vector<float> m_input;
    std::vector<float> m_output;
};

jack_client_t* CJackClient::ReachLocked()
{
    if (m_pJack && m_bLost)
        ForgetLostLocked();
    if (!m_pJack) {
        m_pJack = OpenClient();
        if (!m_pJack)
            return nullptr;
        m_bLost = false;
        ++m_nGeneration;
        m_nBufferFrames = static_cast<int>(jack_get_buffer_size(m_pJack));
        jack_set_process_callback(m_pJack, &CJackClient::OnProcess, this);
        jack_set_buffer_size_callback(m_pJack, &CJackClient::OnBufferSize, this);
        jack_set_xrun_callback(m_pJack, &CJackClient::OnXrun, this);
        jack_on_info_shutdown(m_pJack, &CJackClient::OnShutdown, this);
    }
    m_bPortsMatch = MatchPortsLocked();
    return m_pJack;
}

void CJackClient::ForgetLostLocked()
{
    {
        std::lock_guard process(m_processMutex);
        m_players.clear();
        m_outputs.clear();
        m_inputs.clear();
    }
    m_pJack = nullptr;
    m_bActive = false;
    m_strOutputsTo.clear();
    m_strInputsFrom.clear();
}

bool CJackClient::MatchPortsLocked()
{
    int nOutputs = 0;
    int nInputs = 0;
    for (const CAudDeviceInfo* pInfo : m_devices) {
        nOutputs = std::max(nOutputs, pInfo->nOutputs);
        nInputs = std::max(nInputs, pInfo->nInputs);
    }
    const std::size_t nOldOutputs = m_outputs.size();
    const std::size_t nOldInputs = m_inputs.size();
    bool bMade = ResizePortsLocked(&m_outputs, static_cast<std::size_t>(nOutputs), "Выход", JackPortIsOutput) &&
                 ResizePortsLocked(&m_inputs, static_cast<std::size_t>(nInputs), "Вход", JackPortIsInput);
    if (m_devices.empty()) {
        // Without ports nothing is asked of JACK's threads.
        if (m_bActive)
            jack_deactivate(m_pJack);
        m_bActive = false;
        m_strOutputsTo.clear();
        m_strInputsFrom.clear();
        return true;
    }
    if (!m_bActive && bMade) {
        bMade = jack_activate(m_pJack) == 0;
        m_bActive = bMade;
    }
    // A port cannot be connected before its client is active.
    if (m_bActive) {
        const CAudDeviceInfo& latest = *m_devices.back();
        const std::string strOutputsFrom = std::exchange(m_strOutputsTo, static_cast<const char*>(latest.strOutputName));
        ConnectLocked(true, strOutputsFrom, m_strOutputsTo, nOldOutputs);
        const std::string strInputsFrom = std::exchange(m_strInputsFrom, static_cast<const char*>(latest.strInputName));
        ConnectLocked(false, strInputsFrom, m_strInputsFrom, nOldInputs);
    }
    if (!bMade)
        ProgramLog("JACK: the ports of \"%s\" could not be set up", kAudJackClientName);
    return bMade;
}

bool CJackClient::ResizePortsLocked(std::vector<jack_port_t*>* pPorts, std::size_t nCount, const char* pszKind,
                                    unsigned long nFlags)
{
    std::vector<jack_port_t*> ports = *pPorts;
    bool bMade = true;
    while (ports.size() < nCount && bMade) {
        char szName[64];
        std::snprintf(szName, sizeof szName, "%s %zu", pszKind, ports.size() + 1);
        jack_port_t* pPort = jack_port_register(m_pJack, szName, JACK_DEFAULT_AUDIO_TYPE, nFlags, 0);
        bMade = pPort != nullptr;
        if (bMade)
            ports.push_back(pPort);
    }
    std::vector<jack_port_t*> dropped;
    while (ports.size() > nCount) {
        dropped.push_back(ports.back());
        ports.pop_back();
    }
    {
        std::lock_guard process(m_processMutex);
        *pPorts = std::move(ports);
    }
    // Out of the process thread's reach before they go.
    for (jack_port_t* pPort : dropped)
        jack_port_unregister(m_pJack, pPort);
    return bMade;
}

void CJackClient::ConnectLocked(bool bOutputs, const std::string& strFrom, const std::string& strTo, std::size_t nFirstNew)
{
    const std::vector<jack_port_t*>& ours = bOutputs ? m_outputs : m_inputs;
    if (strFrom == strTo && nFirstNew >= ours.size())
        return;
    const unsigned long nTheirs = bOutputs ? JackPortIsInput : JackPortIsOutput;
    const auto pairOf = [&](const std::string& strTheirs, std::size_t i) {
        const std::string strOurs = jack_port_name(ours[i]);
        return bOutputs ? std::make_pair(strOurs, strTheirs) : std::make_pair(strTheirs, strOurs);
    };
    if (strFrom != strTo) {
        const std::vector<std::string> old = PortsOf(m_pJack, strFrom, nTheirs);
        for (std::size_t i = 0; i < std::min(old.size(), ours.size()); ++i) {
            const auto [strSource, strTarget] = pairOf(old[i], i);
            jack_disconnect(m_pJack, strSource.c_str(), strTarget.c_str());
        }
        nFirstNew = 0;
    }
    const std::vector<std::string> theirs = PortsOf(m_pJack, strTo, nTheirs);
    for (std::size_t i = nFirstNew; i < std::min(theirs.size(), ours.size()); ++i) {
        const auto [strSource, strTarget] = pairOf(theirs[i], i);
        const int nResult = jack_connect(m_pJack, strSource.c_str(), strTarget.c_str());
        if (nResult != 0 && nResult != EEXIST)
            ProgramLog("JACK: %s would not connect to %s", strSource.c_str(), strTarget.c_str());
    }
}

std::vector<CAudJackPeer> CJackClient::ListPeers()
{
    std::lock_guard lock(m_mutex);
    std::vector<CAudJackPeer> peers;
    jack_client_t* pJack = ReachLocked();
    if (!pJack)
        return peers;
    const std::string strOwn = jack_get_client_name(pJack);
    const char** ppPorts = jack_get_ports(pJack, nullptr, JACK_DEFAULT_AUDIO_TYPE, 0);
    for (const char** pp = ppPorts; pp && *pp; ++pp) {
        const std::string strPort = *pp;
        const std::string strClient = strPort.substr(0, strPort.find(':'));
        if (strClient == strOwn)
            continue;
        auto it = std::find_if(peers.begin(), peers.end(), [&](const CAudJackPeer& p) { return p.strName == strClient; });
        if (it == peers.end())
            it = peers.insert(peers.end(), CAudJackPeer{strClient});
        // A port that went since the list was made counts for nothing.
        const jack_port_t* pPort = jack_port_by_name(pJack, *pp);
        const int nFlags = pPort ? jack_port_flags(pPort) : 0;
        if (nFlags & JackPortIsInput)
            ++it->nPlayback;
        else if (nFlags & JackPortIsOutput)
            ++it->nCapture;
    }
    jack_free(ppPorts);
    return peers;
}

int CJackClient::GetRate()
{
    std::lock_guard lock(m_mutex);
    jack_client_t* pJack = ReachLocked();
    return pJack ? static_cast<int>(jack_get_sample_rate(pJack)) : 0;
}

void CJackClient::AddDevice(const CAudDeviceInfo& info)
{
    std::lock_guard lock(m_mutex);
    m_devices.push_back(&info);
    ReachLocked();
}

void CJackClient::RemoveDevice(const CAudDeviceInfo& info)
{
    std::lock_guard lock(m_mutex);
    Stop(info);
    m_devices.erase(std::remove(m_devices.begin(), m_devices.end(), &info), m_devices.end());
    // A server that has gone is not asked again for this.
    if (m_pJack && !m_bLost)
        m_bPortsMatch = MatchPortsLocked();
}

bool CJackClient::Start(const CAudDeviceInfo& info, int nRate, IAudDeviceClient* pClient, int* pnGeneration)
{
    std::lock_guard lock(m_mutex);
    jack_client_t* pJack = ReachLocked();
    if (!pJack) {
        ProgramLog("JACK: no server answers");
        return false;
    }
    const int nServerRate = static_cast<int>(jack_get_sample_rate(pJack));
    if (nServerRate != nRate) {
        ProgramLog("JACK: the server runs at %d Hz, not %d Hz", nServerRate, nRate);
        return false;
    }
    if (!m_bPortsMatch)
        return false;
    {
        std::lock_guard process(m_processMutex);
        std::erase_if(m_players, [&](const CPlayer& player) { return player.pInfo == &info; });
        m_players.push_back({&info, pClient});
        m_bDropout = false;
        // Sized before the server next calls, so that its thread allocates nothing.
        m_input.assign(static_cast<std::size_t>(m_nBufferFrames) * info.nInputs, 0.0f);
        m_output.assign(static_cast<std::size_t>(m_nBufferFrames) * info.nOutputs, 0.0f);
    }
    *pnGeneration = m_nGeneration;
    return true;
}

void CJackClient::Stop(const CAudDeviceInfo& info)
{
    std::lock_guard process(m_processMutex);
    std::erase_if(m_players, [&](const CPlayer& player) { return player.pInfo == &info; });
}

int CJackClient::GetOutputLatencyFrames()
{
    std::lock_guard lock(m_mutex);
    if (!m_pJack || m_bLost || m_outputs.empty())
        return 0;
    // The server counts no playback buffers of its clients': what the output takes to be heard.
    jack_latency_range_t range{};
    jack_port_get_latency_range(m_outputs.front(), JackPlaybackLatency, &range);
    return static_cast<int>(range.max);
}

int CJackClient::OnProcess(jack_nframes_t nFrames, void* pThis)
{
    // libjack runs this thread with asynchronous cancellation and cancels it when the client is
    // deactivated: a deactivation during a buffer would end the thread at any instruction of
    // ours, with the client's locks held, or through a frame that may not unwind, which ends the
    // program. Held off, the cancel lands as the buffer is done, and the caller waits for it.
    int nCancelState = PTHREAD_CANCEL_ENABLE;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &nCancelState);
    static_cast<CJackClient*>(pThis)->ProcessBuffer(nFrames);
    // Not from a destructor: a pending cancel unwinds from here.
    pthread_setcancelstate(nCancelState, nullptr);
    return 0;
}

void CJackClient::ProcessBuffer(jack_nframes_t nFrames)
{
    std::lock_guard process(m_processMutex);
    // Without a device playing, the ports stay connected and sound nothing.
    if (m_players.empty()) {
        for (jack_port_t* pPort : m_outputs)
            std::memset(jack_port_get_buffer(pPort, nFrames), 0, nFrames * sizeof(float));
        return;
    }
    const CPlayer& player = m_players.back();
    if (m_bDropout.exchange(false))
        player.pClient->OnDeviceDropout();
    const auto nInputs = static_cast<std::size_t>(player.pInfo->nInputs);
    const auto nOutputs = static_cast<std::size_t>(player.pInfo->nOutputs);
    // A server that grew its buffers between the size callback and this one.
    if (m_output.size() < nFrames * nOutputs || m_input.size() < nFrames * nInputs) {
        m_input.resize(nFrames * nInputs);
        m_output.resize(nFrames * nOutputs);
    }
    for (std::size_t c = 0; c < std::min(nInputs, m_inputs.size()); ++c) {
        const auto* pIn = static_cast<const float*>(jack_port_get_buffer(m_inputs[c], nFrames));
        for (jack_nframes_t i = 0; i < nFrames; ++i)
            m_input[i * nInputs + c] = pIn[i];
    }
    player.pClient->Process(m_input.data(), m_output.data(), static_cast<int>(nFrames));
    for (std::size_t c = 0; c < m_outputs.size(); ++c) {
        auto* pOut = static_cast<float*>(jack_port_get_buffer(m_outputs[c], nFrames));
        for (jack_nframes_t i = 0; i < nFrames; ++i)
            pOut[i] = c < nOutputs ? m_output[i * nOutputs + c] : 0.0f;
    }
}

int CJackClient::OnBufferSize(jack_nframes_t nFrames, void* pThis)
{
    static_cast<CJackClient*>(pThis)->m_nBufferFrames = static_cast<int>(nFrames);
    return 0;
}

int CJackClient::OnXrun(void* pThis)
{
    static_cast<CJackClient*>(pThis)->m_bDropout = true;
    return 0;
}

void CJackClient::OnShutdown(jack_status_t, const char* pszReason, void* pThis)
{
    // No JACK call may be made here: the next question to the server opens a new client.
    static_cast<CJackClient*>(pThis)->m_bLost = true;
    ProgramLog("JACK: the server ended the client: %s", pszReason ? pszReason : "");
}

// Thread: Start and Stop on the caller's thread; the buffers are taken on JACK's.
class CAudJackDevice final : public CAudDevice
{
public:
    explicit CAudJackDevice(const CAudDeviceInfo& info) : m_info(info) { CJackClient::Get().AddDevice(m_info); }
    ~CAudJackDevice() override { CJackClient::Get().RemoveDevice(m_info); }

    BOOL Start(int nRate, int nFrames, IAudDeviceClient* pClient) override;
    void Stop() override;
    BOOL IsHardware() const override { return TRUE; }
    CAudDeviceInfo GetInfo() const override { return m_info; }
    int GetBufferFrames() const override { return m_bStarted ? CJackClient::Get().GetBufferFrames() : 0; }
    // The server runs at one rate only.
    int GetSupportedRate(int /*nRate*/) const override { return CJackClient::Get().GetRate(); }
    BOOL IsLost() const override { return m_bStarted && CJackClient::Get().IsLost(m_nGeneration); }
    CAudStreamFigures GetStreamFigures() const override;

private:
    // Known to the client by its address, which stays while the device lives.
    const CAudDeviceInfo m_info;
    bool m_bStarted = false;
    int m_nRate = 0;                        // the server's, as the stream started
    int m_nGeneration = 0;                  // the client's life the stream started in
};

BOOL CAudJackDevice::Start(int nRate, int nFrames, IAudDeviceClient* pClient)
{
    if (nRate <= 0 || !pClient)
        return FALSE;
    Stop();
    if (!CJackClient::Get().Start(m_info, nRate, pClient, &m_nGeneration))
        return FALSE;
    m_bStarted = true;
    m_nRate = nRate;
    // The server sets every client's buffer length; the mixing latency asked for gives way.
    const int nServerFrames = GetBufferFrames();
    if (nServerFrames != nFrames)
        ProgramLog("JACK: the server's buffers of %d frames are used instead of %d", nServerFrames, nFrames);
    return TRUE;
}

void CAudJackDevice::Stop()
{
    if (!m_bStarted)
        return;
    CJackClient::Get().Stop(m_info);
    m_bStarted = false;
}

CAudStreamFigures CAudJackDevice::GetStreamFigures() const
{
    CAudStreamFigures figures;
    if (!m_bStarted || IsLost())
        return figures;
    figures.nRate = m_nRate;
    figures.nBufferFrames = GetBufferFrames();
    figures.nBits = 32;
    figures.nLatencyFrames = CJackClient::Get().GetOutputLatencyFrames();
    return figures;
}

} // namespace

std::vector<CAudJackPeer> AudListJackPeers()
{
    return CJackClient::Get().ListPeers();
}

std::unique_ptr<CAudDevice> AudCreateJackDevice(const CAudDeviceInfo& info)
{
    return std::make_unique<CAudJackDevice>(info);
}
