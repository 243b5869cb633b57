#pragma once
// A JACK server with the dummy back end (no sound hardware) for the tests and benchmarks, and a
// JACK client of the test's own that plays a tone into ports and records from ports. The
// server gets a name of this process's own, which the process's JACK clients then reach, and
// no client starts a server by itself, so one that is stopped stays stopped.
// libjack cancels a closing client's notification thread at any instruction, and one cancelled
// while it takes in another client's arrival leaves a lock of the library held, so that every
// later open or close in the process waits for ever. The server therefore keeps the client that
// found it for its questions while it runs, and the clients here are best closed after the
// server has ended (nothing arrives then), before any client is opened again: libjack closes
// every client of an ended server itself at the next open, and one closed again afterwards
// is closed twice.
// Thread: the test's thread; the client's buffers are taken on JACK's thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>


struct _jack_client;
struct _jack_port;

class CJackDummyServer
{
public:
    static constexpr int kRate = 48000;
    static constexpr int kBufferFrames = 256;

    CJackDummyServer();
    ~CJackDummyServer();
    CJackDummyServer(const CJackDummyServer&) = delete;
    CJackDummyServer& operator=(const CJackDummyServer&) = delete;

    // Whether jackd is installed here.
    static bool IsAvailable();
    // Starts the server and waits until clients can reach it; FALSE when it does not come up.
    bool Start();
    // Ends the server as a user stopping it does (SIGTERM), and waits for it: a server ended
    // by force keeps its place in JACK's shared registry, which holds only a few. One that has
    // not ended within kStopWaitMs is killed.
    void Stop();
    // The full names of the ports whose names hold strPart; none while the server is stopped.
    std::vector<std::string> Ports(const std::string& strPart) const;
    // The full names of the ports the port strPort is connected to.
    std::vector<std::string> ConnectionsOf(const std::string& strPort) const;
    // Waits, at most kConnectionWaitMs, until the port strPort is connected: its client is
    // active (a port is there before its client is, and cannot be connected to until then).
    static constexpr int kConnectionWaitMs = 60000;
    bool WaitForConnection(const std::string& strPort) const;

private:
    static constexpr int kStopWaitMs = 10000;

    int m_pid = 0;                      // the server's process while it runs
    _jack_client* m_pClient = nullptr;  // the client that found the server, while it runs
};

class CJackTestClient
{
public:
    // A client with one input and one output port; nullptr-like (IsOpen FALSE) without a server.
    CJackTestClient();
    ~CJackTestClient();
    CJackTestClient(const CJackTestClient&) = delete;
    CJackTestClient& operator=(const CJackTestClient&) = delete;

    bool IsOpen() const { return m_pClient != nullptr; }
    // Records what the port strSource plays (its full name) from now on.
    bool RecordFrom(const std::string& strSource);
    // Plays a sine of dHz at half of full scale into the port strTarget.
    bool PlayInto(const std::string& strTarget, double dHz);
    // Connects any two ports by their full names.
    bool Connect(const std::string& strSource, const std::string& strTarget);
    std::vector<float> Recorded() const;
    // One flag per frame of Recorded(): whether a buffer this client took holds it. The others
    // are the silence of the cycles it missed, which tells nothing of what was played then.
    std::vector<bool> TakenFrames() const;
    // When frame nFrame of the recording was taken, in seconds of the machine's monotonic clock:
    // when its buffer was taken, and its place in it. (A dummy server on a loaded machine falls
    // behind its nominal rate, so its frames alone do not tell the time.)
    double RecordedAtSeconds(std::size_t nFrame) const;
    // How much later than its period the server took the buffers of the dSeconds of recording
    // before frame nFrame, at most: what a stalled server adds to when a sound is heard.
    double StallBeforeSeconds(std::size_t nFrame, double dSeconds) const;
    // Frames processed since the client started.
    long FramesSeen() const { return m_nFrames; }
    // How many clients whose names begin with strPrefix the server has said arrived since this
    // client opened (the server tells each client of the others in the order they come).
    int ArrivalsOf(const std::string& strPrefix) const;

private:
    static int OnProcess(unsigned int nFrames, void* pThis);
    static void OnClientRegistration(const char* pszName, int nRegistered, void* pThis);
    // The index in m_cycleTimes of the buffer frame nFrame lies in; past the end when none. The
    // caller holds m_mutex.
    std::size_t CycleOfLocked(std::size_t nFrame) const;

    _jack_client* m_pClient = nullptr;
    _jack_port* m_pIn = nullptr;
    _jack_port* m_pOut = nullptr;
    std::atomic<double> m_dHz{0.0};
    std::atomic<long> m_nFrames{0};
    mutable std::mutex m_mutex;     // guards the four below
    std::vector<std::string> m_arrivals;    // the names of the clients that arrived, in order
    unsigned int m_nFirstFrameTime = 0;     // the server's frame time of m_recorded[0]
    std::vector<float> m_recorded;
    // Per buffer taken: where it lies in m_recorded and when it was taken (microseconds).
    std::vector<std::pair<std::size_t, uint64_t>> m_cycleTimes;
};

// A client standing for an audio interface that is plugged in: nPorts silent playback ports
// ("playback_n", which clients play into) and as many capture ports ("capture_n").
class CJackInterface
{
public:
    CJackInterface(const char* pszName, int nPorts);
    ~CJackInterface();
    CJackInterface(const CJackInterface&) = delete;
    CJackInterface& operator=(const CJackInterface&) = delete;

    bool IsOpen() const { return m_pClient != nullptr; }

private:
    _jack_client* m_pClient = nullptr;
};

// The frequency of a tone from the median of its periods (rising zero crossings), so that a
// buffer the loaded machine dropped does not count.
double ToneFrequency(const std::vector<float>& samples, int nRate);
float PeakLevel(const std::vector<float>& samples);
