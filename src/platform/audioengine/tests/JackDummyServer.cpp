/*
 * Runs a private jackd with the dummy driver as a child process and gives the tests clients for
 * it: one that records and plays a tone, and one that has the ports of a sound card. The server
 * object must be made before any client, because its constructor sets the environment that leads
 * clients to this server. JACK calls OnProcess on a thread of its own; the recording, the cycle
 * times and the arrivals it shares with the test thread are guarded by m_mutex. The functions at
 * the end measure the pitch and the peak of recorded samples.
 */
#include "platform/audioengine/tests/JackDummyServer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <thread>

#include <jack/jack.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. It hands the child the environment, including the
// variables set below.
extern char** environ;

#if defined(__SANITIZE_THREAD__)
// Provided by the sanitizer's runtime. They count per thread, so each begin needs its end on the
// same thread.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace {

// JACK hands each port buffer from one client of a cycle to the next through futexes in libjack
// and the server, which ThreadSanitizer cannot see. The test client's touches of the buffers it
// shares with the device under test are left out of the sanitizer's view while this lives, so
// it reports no race that the server orders, and the device's own accesses are still checked.
class CUnseenByThreadSanitizer
{
public:
    CUnseenByThreadSanitizer()
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_ignore_thread_begin();
#endif
    }
    ~CUnseenByThreadSanitizer()
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_ignore_thread_end();
#endif
    }
    // A copy would call the end a second time without a begin of its own.
    CUnseenByThreadSanitizer(const CUnseenByThreadSanitizer&) = delete;
    CUnseenByThreadSanitizer& operator=(const CUnseenByThreadSanitizer&) = delete;
};

constexpr const char* kJackd = "/usr/bin/jackd";

// JACK's clients read these from the environment: the server they reach, and whether they
// may start one.
void PointClientsAtOwnServer()
{
    // The process id keeps test processes that run side by side on separate servers: process 1234
    // uses tonvale-test-1234.
    static const std::string strName = "tonvale-test-" + std::to_string(getpid());
    // The last argument overwrites a value already set, so the tests don't reach a server the user
    // runs.
    setenv("JACK_DEFAULT_SERVER", strName.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
}

// Answers null when no server can be reached, which every caller has to check.
jack_client_t* OpenClient(const char* pszName)
{
    return jack_client_open(pszName, JackNoStartServer, nullptr);
}

} // namespace

CJackDummyServer::CJackDummyServer()
{
    PointClientsAtOwnServer();
}

CJackDummyServer::~CJackDummyServer()
{
    Stop();
}

bool CJackDummyServer::IsAvailable()
{
    return access(kJackd, X_OK) == 0;
}

// Forks and executes jackd, then tries to open a client until the server answers: up to 100 tries
// with 50 ms between them, so about five seconds of waiting. The client that gets through is kept
// in m_pClient, and Ports and ConnectionsOf ask through it. After a failure the child may still
// exist; Stop ends it.
bool CJackDummyServer::Start()
{
    Stop();
    // Not real-time: the test machine grants no real-time priority.
    const std::string strRate = std::to_string(kRate);
    const std::string strFrames = std::to_string(kBufferFrames);
    // The arguments are built before the fork, because the child of a program with several threads
    // may safely do little more than system calls. They point into the strings above, which must
    // outlive them.
    const char* argv[] = {"jackd", "-n", getenv("JACK_DEFAULT_SERVER"), "--no-realtime", "-d", "dummy",
                          "-r", strRate.c_str(), "-p", strFrames.c_str(), nullptr};
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid < 0) {
        // Zero means there is no child. Were -1 kept, Stop would pass it to kill, which then
        // signals every process it may.
        m_pid = 0;
        return false;
    }
    if (m_pid == 0) {
        // A test that crashes or is killed takes its server with it: a server left running
        // keeps one of the few places in JACK's shared registry, and later servers fail to start.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
            _exit(127);
        execve(kJackd, const_cast<char**>(argv), environ);
        // Reached only if execve failed. _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    for (int nTry = 0; nTry < 100 && !m_pClient; ++nTry) {
        m_pClient = OpenClient("tonvale-probe");
        if (!m_pClient)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return m_pClient != nullptr;
}

// Does nothing to a server or client that isn't there, so it may be called at any time and
// repeatedly. The server is asked to end, and killed if it still runs after kStopWaitMs; then the
// client is closed and leftovers are removed.
void CJackDummyServer::Stop()
{
    if (m_pid != 0) {
        kill(m_pid, SIGTERM);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopWaitMs);
        // With WNOHANG the answer is 0 while the child runs; once it has ended, this call also
        // reaps it.
        while (waitpid(m_pid, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > giveUp) {
                kill(m_pid, SIGKILL);
                // SIGKILL can't be ignored, so this wait ends, and it leaves no zombie.
                waitpid(m_pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_pid = 0;
    }
    // Closed once the server is gone: no other client's arrival can reach it while it closes.
    if (m_pClient) {
        jack_client_close(m_pClient);
        m_pClient = nullptr;
    }
    // A client the server dropped (the program's, in the tests of a server that stops) leaves
    // its semaphore behind.
    const std::string strOwn = std::string("_") + getenv("JACK_DEFAULT_SERVER") + "_";
    // The underscores round the name keep the match exact: _tonvale-test-12_ is not found in a
    // name with _tonvale-test-123_. With an error code, a missing folder just gives no entries
    // instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error))
        if (entry.path().filename().string().find(strOwn) != std::string::npos)
            std::filesystem::remove(entry.path(), error);
}

// Lists the ports whose full name contains strPart; an empty strPart matches all of them.
std::vector<std::string> CJackDummyServer::Ports(const std::string& strPart) const
{
    std::vector<std::string> ports;
    if (!m_pClient)
        return ports;
    if (const char** ppNames = jack_get_ports(m_pClient, nullptr, nullptr, 0)) {
        for (const char** pp = ppNames; *pp; ++pp)
            if (std::string(*pp).find(strPart) != std::string::npos)
                ports.emplace_back(*pp);
        // JACK allocated the list and must free it; the names were copied before.
        jack_free(ppNames);
    }
    return ports;
}

// Asks for all connections, since the plain JACK call only answers for ports of the calling
// client. An unknown port gives an empty list.
std::vector<std::string> CJackDummyServer::ConnectionsOf(const std::string& strPort) const
{
    std::vector<std::string> connections;
    if (!m_pClient)
        return connections;
    if (const jack_port_t* pPort = jack_port_by_name(m_pClient, strPort.c_str()))
        if (const char** ppNames = jack_port_get_all_connections(m_pClient, pPort)) {
            for (const char** pp = ppNames; *pp; ++pp)
                connections.emplace_back(*pp);
            jack_free(ppNames);
        }
    return connections;
}

// An unknown port looks like an unconnected one, so this also waits for a port that isn't
// registered yet.
bool CJackDummyServer::WaitForConnection(const std::string& strPort) const
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectionWaitMs);
    while (ConnectionsOf(strPort).empty()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

CJackTestClient::CJackTestClient() : m_pClient(OpenClient("tonvale-test-client"))
{
    if (!m_pClient)
        return;
    m_pIn = jack_port_register(m_pClient, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    m_pOut = jack_port_register(m_pClient, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    // The callbacks are set and the ports registered before the activation, because OnProcess can
    // run from then on and uses both ports.
    jack_set_process_callback(m_pClient, &CJackTestClient::OnProcess, this);
    jack_set_client_registration_callback(m_pClient, &CJackTestClient::OnClientRegistration, this);
    jack_activate(m_pClient);
}

CJackTestClient::~CJackTestClient()
{
    // Closing ends the callbacks while the members they use still exist.
    if (m_pClient)
        jack_client_close(m_pClient);
}

bool CJackTestClient::RecordFrom(const std::string& strSource)
{
    return m_pClient && Connect(strSource, jack_port_name(m_pIn));
}

bool CJackTestClient::PlayInto(const std::string& strTarget, double dHz)
{
    // Set before the connection is made, so the target hears the right tone from its first buffer.
    m_dHz = dHz;
    return m_pClient && Connect(jack_port_name(m_pOut), strTarget);
}

// False also when the two ports are already connected, as jack_connect reports that with a nonzero
// code.
bool CJackTestClient::Connect(const std::string& strSource, const std::string& strTarget)
{
    return m_pClient && jack_connect(m_pClient, strSource.c_str(), strTarget.c_str()) == 0;
}

std::vector<float> CJackTestClient::Recorded() const
{
    std::lock_guard lock(m_mutex);
    return m_recorded;
}

// Tells frames that were heard from gaps filled with silence. With buffers of 256 and cycles at 0
// and 512, frames 0 to 255 and 512 to 767 are true and 256 to 511 false.
std::vector<bool> CJackTestClient::TakenFrames() const
{
    std::lock_guard lock(m_mutex);
    std::vector<bool> taken(m_recorded.size(), false);
    const std::size_t nBuffer = m_pClient ? jack_get_buffer_size(m_pClient) : 0;
    for (const auto& cycle : m_cycleTimes)
        std::fill_n(taken.begin() + static_cast<long>(cycle.first), std::min(nBuffer, taken.size() - cycle.first), true);
    return taken;
}

// Adds the frame's distance from its cycle's start to the time noted for that cycle. For a cycle
// at 512 noted at 2.0 s, frame 752 at 48000 Hz gives 2.0 + 240 / 48000 = 2.005 s. Without any
// cycle the answer is 0.
double CJackTestClient::RecordedAtSeconds(std::size_t nFrame) const
{
    std::lock_guard lock(m_mutex);
    const std::size_t nCycle = CycleOfLocked(nFrame);
    if (nCycle >= m_cycleTimes.size())
        return 0.0;
    const auto& [nAt, nMicros] = m_cycleTimes[nCycle];
    return static_cast<double>(nMicros) / 1e6 + static_cast<double>(nFrame - nAt) / jack_get_sample_rate(m_pClient);
}

// Walks back from the frame's cycle through the last dSeconds and answers the longest delay beyond
// the normal period. With a period of 10 ms and cycles at 0, 10, 45 and 55 ms, the gap of 35 ms
// gives 0.025 s.
double CJackTestClient::StallBeforeSeconds(std::size_t nFrame, double dSeconds) const
{
    std::lock_guard lock(m_mutex);
    const std::size_t nCycle = CycleOfLocked(nFrame);
    if (nCycle >= m_cycleTimes.size())
        return 0.0;
    const double dPeriod = static_cast<double>(jack_get_buffer_size(m_pClient)) / jack_get_sample_rate(m_pClient);
    const auto seconds = [this](std::size_t n) { return static_cast<double>(m_cycleTimes[n].second) / 1e6; };
    double dStall = 0.0;
    for (std::size_t n = nCycle; n > 0 && seconds(n) >= seconds(nCycle) - dSeconds; --n)
        dStall = std::max(dStall, seconds(n) - seconds(n - 1) - dPeriod);
    return dStall;
}

// The caller must hold m_mutex. Finds the first cycle that starts after the frame and steps back
// one: with starts 0, 256 and 512, frame 300 gives index 1. The list's size means no cycle was
// found.
std::size_t CJackTestClient::CycleOfLocked(std::size_t nFrame) const
{
    const auto it = std::upper_bound(m_cycleTimes.begin(), m_cycleTimes.end(), nFrame,
                                     [](std::size_t n, const auto& cycle) { return n < cycle.first; });
    return it == m_cycleTimes.begin() ? m_cycleTimes.size() : static_cast<std::size_t>(it - m_cycleTimes.begin()) - 1;
}

// Compares only the beginning, because JACK may add a number to a name that is taken. A client
// that comes twice counts twice.
int CJackTestClient::ArrivalsOf(const std::string& strPrefix) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_arrivals.begin(), m_arrivals.end(),
                                          [&](const std::string& strName) { return strName.rfind(strPrefix, 0) == 0; }));
}

void CJackTestClient::OnClientRegistration(const char* pszName, int nRegistered, void* pUser)
{
    auto* pThis = static_cast<CJackTestClient*>(pUser);
    // JACK also calls this when a client leaves, with nRegistered 0; only arrivals are kept.
    if (nRegistered && pszName) {
        std::lock_guard lock(pThis->m_mutex);
        pThis->m_arrivals.emplace_back(pszName);
    }
}

int CJackTestClient::OnProcess(unsigned int nFrames, void* pUser)
{
    auto* pThis = static_cast<CJackTestClient*>(pUser);
    const auto* pIn = static_cast<const float*>(jack_port_get_buffer(pThis->m_pIn, nFrames));
    auto* pOut = static_cast<float*>(jack_port_get_buffer(pThis->m_pOut, nFrames));
    // The tone runs on this client's own count of frames, so its phase goes on smoothly from one
    // buffer to the next, even after missed cycles.
    const long nFirst = pThis->m_nFrames;
    const double dHz = pThis->m_dHz;
    const double dRate = jack_get_sample_rate(pThis->m_pClient);
    {
        const CUnseenByThreadSanitizer unseen;
        for (unsigned int i = 0; i < nFrames; ++i)
            pOut[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * dHz * static_cast<double>(nFirst + i) / dRate));
    }
    {
        // Each buffer at its place on the server's clock: cycles this client missed on a
        // loaded machine stay as silence rather than shortening what was heard.
        std::lock_guard lock(pThis->m_mutex);
        const jack_nframes_t nNow = jack_last_frame_time(pThis->m_pClient);
        if (pThis->m_recorded.empty())
            pThis->m_nFirstFrameTime = nNow;
        // With the first buffer at 1000 and this one at 1768, the place is 768. If the last one
        // heard ended at 256, the resize fills 256 to 767 with silence.
        const std::size_t nAt = nNow - pThis->m_nFirstFrameTime;
        pThis->m_recorded.resize(std::max(pThis->m_recorded.size(), nAt + nFrames), 0.0f);
        // Made after the lock and the resize, so the sanitizer still sees both.
        const CUnseenByThreadSanitizer unseen;
        std::copy(pIn, pIn + nFrames, pThis->m_recorded.begin() + static_cast<long>(nAt));
        pThis->m_cycleTimes.emplace_back(nAt, jack_get_time());
    }
    pThis->m_nFrames += nFrames;
    return 0;
}

// The exact name is required: if it is taken, the opening fails and the object stays without
// ports, rather than appearing under another name.
CJackInterface::CJackInterface(const char* pszName, int nPorts)
    : m_pClient(jack_client_open(pszName, static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), nullptr))
{
    if (!m_pClient)
        return;
    for (int i = 1; i <= nPorts; ++i) {
        // Directions are seen from the client: others write into a playback port, so it is an
        // input here, and a capture port is an output.
        jack_port_register(m_pClient, ("playback_" + std::to_string(i)).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_port_register(m_pClient, ("capture_" + std::to_string(i)).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    }
    jack_activate(m_pClient);
}

CJackInterface::~CJackInterface()
{
    if (m_pClient)
        jack_client_close(m_pClient);
}

// Takes the median distance between rises through zero, so a few periods broken by gaps don't
// shift the result. Periods are whole frames: 440 Hz at 48000 Hz measures as 109 frames, which
// gives about 440.4.
double ToneFrequency(const std::vector<float>& samples, int nRate)
{
    std::vector<std::size_t> periods;
    std::size_t nLastRise = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            // Zero means no rise yet; the loop starts at 1, so no real rise has that index.
            if (nLastRise > 0)
                periods.push_back(i - nLastRise);
            nLastRise = i;
        }
    // Fewer than two rises, as in silence or an empty recording, leave no period to measure.
    if (periods.empty())
        return 0.0;
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    return static_cast<double>(nRate) / static_cast<double>(periods[periods.size() / 2]);
}

// The largest distance from zero on either side; an empty recording gives 0.
float PeakLevel(const std::vector<float>& samples)
{
    float fPeak = 0.0f;
    for (float f : samples)
        fPeak = std::max(fPeak, std::abs(f));
    return fPeak;
}
