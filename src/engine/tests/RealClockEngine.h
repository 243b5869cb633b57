#pragma once
// The engine as the program runs it, for tests above the engine: the virtual driver on its own
// real-time clock with one output on port 0, the driver's events handed to the engine threads
// and the transport initialised, so the real play thread services the clock. Also the idle
// loop's end-of-play check, run until the transport reports the end.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/EngineThreads.h"
#include "engine/Transport.h"
#include "engine/tests/PlayTestKit.h"
#include "platform/base/Clock.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/SeqCore.h"

class CRealClockEngine
{
public:
    static CSeqCoreOptions Options()
    {
        CSeqCoreOptions options;
        options.bSteppedClock = false;
        options.nVirtualOutputs = 1;
        options.nVirtualInputs = 1;
        options.pszAlsaSequencer = nullptr;
        options.bSynth = false;
        return options;
    }

    CRealClockEngine()
    {
        EXPECT_EQ(1u, core.Open(nullptr, m_hPump, m_hInput));
        EXPECT_EQ(SEQ_OK, core.OpenOutput(&m_hOut, 0));
        ports.handles[0] = m_hOut;
        SetEngineThreadEvents(m_hPump, m_hInput, 0);
        bStarted = CTransport::Initialize(&core, 0);
    }
    ~CRealClockEngine()
    {
        CTransport::SetPlaySequence(nullptr, 0);
        CTransport::Shutdown();
        SetEngineThreadEvents(nullptr, nullptr, 0);
        core.Close();
        CloseHandle(m_hPump);
        CloseHandle(m_hInput);
    }
    CRealClockEngine(const CRealClockEngine&) = delete;
    CRealClockEngine& operator=(const CRealClockEngine&) = delete;

    // The idle loop: the end-of-play check every millisecond until it reports an end (its
    // result) or nMaxMs passed (0).
    static int RunIdleUntilEnd(int nMaxMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMaxMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (const int nResult = CTransport::CheckEndOfPlay())
                return nResult;
            Sleep(1);
        }
        return 0;
    }

    CSeqCore core{Options()};
    CTestPortMap ports;
    bool bStarted = false;   // whether the transport initialised

private:
    HANDLE m_hPump = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE m_hInput = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    DWORD m_hOut = 0;
};
