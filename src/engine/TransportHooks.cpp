#include "engine/TransportHooks.h"

namespace {

ITransportThreads* g_pThreads = nullptr;
ITransportRecording* g_pRecording = nullptr;

} // namespace

void SetTransportThreads(ITransportThreads* pThreads) { g_pThreads = pThreads; }
ITransportThreads* GetTransportThreads() { return g_pThreads; }
void SetTransportRecording(ITransportRecording* pRecording) { g_pRecording = pRecording; }
ITransportRecording* GetTransportRecording() { return g_pRecording; }
