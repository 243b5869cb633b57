#pragma once
// Starting and stopping the engine as a whole: the sequencer driver object and its two events,
// the audio engine, the transport with the engine threads, the MIDI device lists and port
// tables, the system-exclusive buffers and the instrument definitions, in a fixed order, with
// the result codes the application reports. Also the driver's callback, the clock registers
// and the small driver queries the user interface polls.
// One engine per process. Thread: start-up and shut-down on the user-interface thread; the
// callback on the driver's thread; the queries from any thread while the engine is open.
#include "platform/base/Types.h"

class ISeqCore;
struct IUnknown;

// What the application passes to the start-up, field by field.
struct EngineStartupSettings
{
    int nDriverMode = 0;        // 0 automatic, 16, 32 or 2000
    int nAudTrackLimit = 0x7FFFFFFF;
    int nStored = 0;            // kept, not used by the engine
    int nAudArg4 = 2;
    int nAudArg5 = 1;
    int nTransportArg = 0;
    int nAudArg2 = 0;
    int nInstrumentArg = 0;
    int bThreadsDisabled = 0;   // no play thread at all
};

// Results of StartSequencerEngine.
constexpr int kEngineStartOk = 0;
constexpr int kEngineAlreadyOpen = 1;
constexpr int kEngineAudioLibraryMissing = 2;
constexpr int kEngineAudioLibraryBad = 3;
constexpr int kEngineAudioOutOfMemory = 4;
constexpr int kEngineAudioHardwareFailed = 5;
constexpr int kEngineFatal = 6;

// The parts of the engine that other subsystems build, and the platform calls the start-up
// makes (tests put stand-ins in their place). A null transport or instrument call is skipped.
// The transport calls start the transport with its engine threads on the opened driver and
// install its track engine link, and undo that.
struct CEngineStartupHooks
{
    BOOL (*pfnTransportInitialize)(int nArg);
    void (*pfnTransportShutdown)();
    int (*pfnStartInstrumentDefinitions)(int nArg) = nullptr;
    int (*pfnStopInstrumentDefinitions)() = nullptr;
    ISeqCore* (*pfnGetSeqCore)();
    BOOL (*pfnAudInitializeKS)();
    int (*pfnAudOpen)(int nMode, int nArg2, int nTrackLimit, int nArg4, int nArg5);
    IUnknown* (*pfnAudGetCoreAdvise)();
    void (*pfnAudClose)();

    // The transport, and the platform's own driver object and audio engine calls.
    CEngineStartupHooks();
};

// Installed while the engine is closed.
void SetEngineStartupHooks(const CEngineStartupHooks& hooks);

// 0 success; 1 open already (nothing changes); 2 to 5 audio engine trouble, with the engine
// running without audio; 6 the driver or the transport could not be started (nothing stays
// open), or the audio engine answered a status of no known meaning (the engine runs).
int StartSequencerEngine(EngineStartupSettings settings);
void StopSequencerEngine();
BOOL IsSequencerEngineOpen();

// The driver mode the engine runs in: 32, 2000 or another mode asked for; 16 becomes 32 (no
// 16-bit driver exists here, so neither do its far clock entry points).
int GetDriverMode();
// The settings the engine was last started with.
const EngineStartupSettings& GetEngineStartupSettings();
// The driver's events; null while the engine is closed.
HANDLE GetPumpEvent();
HANDLE GetInputEvent();

// The driver's clock registers: read selectors 0 count, 1 period, 2 rate, 3 quarter frames
// (0 for any other); write selectors 0 to 3 (others do nothing). 0 or nothing without a driver.
DWORD ReadDriverClock(int nSelector);
void WriteDriverClock(int nSelector, DWORD dwValue);
// 0 none, 1 input, 2 output, 3 both since the last call; 0 without a driver.
DWORD GetMidiActivity();
// Set by the driver when activity follows a GetMidiActivity that took all there was (an
// auto-reset event that lives as long as the process).
HANDLE GetMidiActivityEvent();
void SetQuarterFrameNotify(void* hWnd, UINT uMessage);
// The last note-on key that came in: 1 and *pnKey when there was one; null forgets it.
DWORD PollMidiInputNote(LONG* pnKey);

// The driver's callback. Message 1: a points to a SMPTE frame count and b to a tick; the
// frame count becomes the next sixteenth-note boundary of the play sequence (both 0 without
// one). Always 0.
DWORD seq16CallbackProc(DWORD dwMessage, DWORD_PTR a, DWORD_PTR b);
