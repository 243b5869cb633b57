#pragma once
// A test's engine with nothing but a virtual driver on a stepped clock, whose first input is
// open and started, so that notes the test injects reach PollMidiInputNote. It starts in the
// constructor and stops, with the hooks and driver put back, in the destructor. One at a time.
#include <gtest/gtest.h>

#include "engine/EngineStartup.h"
#include "engine/MidiDriver.h"
#include "platform/base/MessageBox.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"

class CVirtualInputEngine
{
public:
    CVirtualInputEngine() : m_core(Options())
    {
        Core() = &m_core;
        CEngineStartupHooks hooks;
        hooks.pfnTransportInitialize = [](int) -> BOOL { return TRUE; };
        hooks.pfnTransportShutdown = [] {};
        hooks.pfnGetSeqCore = []() -> ISeqCore* { return Core(); };
        hooks.pfnAudInitializeKS = []() -> BOOL { return FALSE; };
        hooks.pfnAudOpen = [](int, int, int, int, int) { return 0; };
        hooks.pfnAudGetCoreAdvise = []() -> IUnknown* { return nullptr; };
        hooks.pfnAudClose = [] {};
        SetEngineStartupHooks(hooks);
        CMidiDriver driver;
        driver.pfnOutGetNumDevs = [] { return 0u; };
        driver.pfnInGetNumDevs = [] { return 0u; };
        SetMidiDriver(driver);
        m_bStarted = StartSequencerEngine(EngineStartupSettings()) == kEngineStartOk;
        DWORD hInput = 0;
        m_core.OpenInput(&hInput, 0);
        m_core.StartInput(hInput);
    }
    ~CVirtualInputEngine()
    {
        StopSequencerEngine();
        SetMidiDriver(CMidiDriver());
        SetEngineStartupHooks(CEngineStartupHooks());
        Core() = nullptr;
    }
    CVirtualInputEngine(const CVirtualInputEngine&) = delete;
    CVirtualInputEngine& operator=(const CVirtualInputEngine&) = delete;

    bool IsStarted() const { return m_bStarted; }
    // A note-on of the key arriving at the first input.
    bool PlayNote(BYTE nStatus, BYTE nKey) { return m_core.GetVirtual().Inject(0, {nStatus, nKey, 100}, 0); }

private:
    static CSeqCoreOptions Options()
    {
        CSeqCoreOptions options;
        options.bSteppedClock = true;
        options.pszAlsaSequencer = nullptr;
        options.bSynth = false;
        return options;
    }
    static CSeqCore*& Core()
    {
        static CSeqCore* s_pCore = nullptr;
        return s_pCore;
    }

    CMessageBoxScript m_script;   // the engine's start-up notices are answered, not shown
    CSeqCore m_core;
    bool m_bStarted = false;
};
