#include "engine/TransportHooks.h"

namespace {

ITransportThreads* g_pThreads = nullptr;
ITransportSync* g_pSync = nullptr;
ITransportRecording* g_pRecording = nullptr;

} // namespace

void SetTransportThreads(ITransportThreads* pThreads) { g_pThreads = pThreads; }
ITransportThreads* GetTransportThreads() { return g_pThreads; }
void SetTransportSync(ITransportSync* pSync) { g_pSync = pSync; }
ITransportSync* GetTransportSync() { return g_pSync; }
void SetTransportRecording(ITransportRecording* pRecording) { g_pRecording = pRecording; }
ITransportRecording* GetTransportRecording() { return g_pRecording; }
