#pragma once
// For tests that do the play thread's work themselves: while one of these lives, the transport
// starts, stops and pauses no thread.
#include "engine/TransportHooks.h"

class CNoTransportThreads final : public ITransportThreads
{
public:
    CNoTransportThreads() { SetTransportThreads(this); }
    ~CNoTransportThreads() { SetTransportThreads(nullptr); }
    CNoTransportThreads(const CNoTransportThreads&) = delete;
    CNoTransportThreads& operator=(const CNoTransportThreads&) = delete;

    bool StartPlayThread() override { return true; }
    void StopPlayThread() override {}
    bool StartInputThread() override { return true; }
    void StopInputThread() override {}
    void PausePlayThread() override {}
    void ResumePlayThread() override {}
    void PauseInputThread() override {}
    void ResumeInputThread() override {}
};
