/*
 * Holds the two process-wide pointers behind which the transport finds its threads and its
 * recording code. The threads pointer starts at, and falls back to, an adapter over the engine's
 * own thread functions, so only the recording pointer can be null.
 */
#include "engine/TransportHooks.h"

#include "engine/EngineThreads.h"

namespace {

class CEngineThreadsAdapter final : public ITransportThreads
{
public:
    // The leading :: picks the free function; without it each method would call itself without
    // end.
    bool StartPlayThread() override { return ::StartPlayThread(); }
    void StopPlayThread() override { ::StopPlayThread(); }
    bool StartInputThread() override { return ::StartInputThread(); }
    void StopInputThread() override { ::StopInputThread(); }
    void PausePlayThread() override { ::PausePlayThread(); }
    void ResumePlayThread() override { ::ResumePlayThread(); }
    void PauseInputThread() override { ::PauseInputThread(); }
    void ResumeInputThread() override { ::ResumeInputThread(); }
};

CEngineThreadsAdapter g_engineThreads;
ITransportThreads* g_pThreads = &g_engineThreads;
ITransportRecording* g_pRecording = nullptr;

} // namespace

// Null selects the built-in adapter, so GetTransportThreads never returns null.
void SetTransportThreads(ITransportThreads* pThreads) { g_pThreads = pThreads ? pThreads : &g_engineThreads; }
ITransportThreads* GetTransportThreads() { return g_pThreads; }
void SetTransportRecording(ITransportRecording* pRecording) { g_pRecording = pRecording; }
ITransportRecording* GetTransportRecording() { return g_pRecording; }
