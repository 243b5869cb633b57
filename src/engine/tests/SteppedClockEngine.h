#pragma once
// The engine as the program runs it, for tests above the engine: the virtual driver with one
// output on port 0, the driver's events handed to the engine threads and the transport
// initialised, so the real play thread services the clock while the test works on its own
// thread. The driver's clock is stepped by the test, never the wall clock: each step plays what
// falls due, then the play thread makes a whole pass, so what the driver plays does not depend
// on how busy the machine is.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/EngineThreads.h"
#include "engine/Transport.h"
#include "engine/tests/PlayTestKit.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/SeqCore.h"

// Steps short beside the shortest play-buffer window the tests set (20 ms), so the play thread
// refills a buffer before the driver needs it.
constexpr int kDriverStepMs = 5;

// What the driver put in the input ring (a loop pass, played-in notes) reaches the engine on
// the input thread: a whole pass of it begun after the step, when the ring holds anything.
inline void AwaitInputThreadPass()
{
    if (!HasUnreadMidiInput())
        return;
    const unsigned nPasses = GetInputThreadPassCount();
    while (GetInputThreadPassCount() < nPasses + 2) {
        if (!WakeInputThread())
            return;
        std::this_thread::yield();
    }
}

// nMs of a stepped driver clock, a step at a time, each followed by a whole pass of the play
// thread begun after it, and one of the input thread when the step gave it something to take
// in; hPump is the driver's pump event, which wakes the play thread.
inline void AdvanceDriverAndPlayThread(CSeqCore& core, HANDLE hPump, int nMs)
{
    for (int ms = 0; ms < nMs; ms += kDriverStepMs) {
        core.AdvanceClockForTesting(1000LL * std::min(kDriverStepMs, nMs - ms));
        // The pass under way may have begun before the step; the one after it has not.
        const unsigned nPasses = GetPlayThreadPassCount();
        while (GetPlayThreadPassCount() < nPasses + 2) {
            SetEvent(hPump);
            std::this_thread::yield();
        }
        AwaitInputThreadPass();
    }
}

class CSteppedClockEngine
{
public:

    CSteppedClockEngine()
    {
        EXPECT_EQ(1u, core.Open(nullptr, m_hPump, m_hInput));
        EXPECT_EQ(SEQ_OK, core.OpenOutput(&m_hOut, 0));
        ports.handles[0] = m_hOut;
        SetEngineThreadEvents(m_hPump, m_hInput, 0);
        bStarted = transport.Initialize(&core, 0);
    }
    ~CSteppedClockEngine()
    {
        CTransport::SetPlaySequence(nullptr, 0);
        transport.Shutdown();
        SetEngineThreadEvents(nullptr, nullptr, 0);
        core.Close();
        CloseHandle(m_hPump);
        CloseHandle(m_hInput);
    }
    CSteppedClockEngine(const CSteppedClockEngine&) = delete;
    CSteppedClockEngine& operator=(const CSteppedClockEngine&) = delete;

    void Advance(int nMs) { AdvanceDriverAndPlayThread(core, m_hPump, nMs); }

    // Plays on a step at a time, with the idle loop's end-of-play check after each, until
    // done() holds, the check reports an end (its result) or nMaxMs passed (0).
    template <class Done>
    int PlayOnUntil(Done done, int nMaxMs)
    {
        for (int ms = 0; ms < nMaxMs && !done(); ms += kDriverStepMs) {
            Advance(kDriverStepMs);
            if (const int nResult = CTransport::CheckEndOfPlay())
                return nResult;
        }
        return 0;
    }
    int PlayOn(int nMs)
    {
        return PlayOnUntil([] { return false; }, nMs);
    }

    CSeqCore core{SteppedVirtualDriverOptions()};
    CTestPortMap ports;
    CTransport transport;
    bool bStarted = false;   // whether the transport initialised

private:
    HANDLE m_hPump = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE m_hInput = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    DWORD m_hOut = 0;
};
