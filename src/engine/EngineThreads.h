#pragma once
// The engine's two threads beside the user interface. The play thread services the transport's
// clock source whenever the driver sets the pump event, so the play buffers stay filled; the
// MIDI-input thread drains the driver's input ring whenever the driver sets the input event,
// and gives the echo track's MIDI effects a periodic call while plug-ins ask for input ticks.
// Also here: the pass over the input ring that records, echoes and announces input, and the
// input monitor that fans input out to its observers.
// Pausing is cooperative (a thread cannot be suspended from outside here): each thread holds
// its own lock while it works, Pause takes that lock, and once Pause returns the thread does no
// work until it is resumed. A paused thread waits on its event without time-out.
// Thread: start, stop, pause and resume on the user-interface thread; the ticks from any
// thread. Ownership: each thread shares its state with the controlling side, so a thread that
// has not ended when its stop gives up waiting keeps what it still touches.
#include <functional>

#include "platform/base/Types.h"

class CMidiDataQueue;
class CTimerManager;
struct InputRing;

// What the engine threads ask of the transport. Installed by the transport before it starts
// the threads and removed after it stopped them.
class IEngineThreadClient
{
public:
    // Play thread, each pass: the clock source to service while playing, else null.
    virtual CTimerManager* GetServiceClock() = 0;
    // How far ahead the play buffers reach, in milliseconds.
    virtual int GetPumpDataMsec() = 0;
    // Input thread: the ring holds entries.
    virtual void ProcessMidiInput(InputRing& ring) = 0;
    // Input thread: the input ring, null before it is mapped.
    virtual InputRing* GetInputRing() = 0;
    // Input thread, each input tick: the echo path with an empty queue and base tick 0
    // (CTrackQueues::EchoInput), so the echo track's MIDI effects get their periodic call.
    virtual void EchoInput(CMidiDataQueue* pData, LONG nBaseTick) = 0;

protected:
    ~IEngineThreadClient() = default;
};

// The driver's two events, and whether the play thread is turned off (then its start, stop,
// pause and resume do nothing). Set by the engine's start-up; nulls clear them.
void SetEngineThreadEvents(HANDLE hPumpEvent, HANDLE hInputEvent, BOOL bPlayThreadDisabled);
void SetEngineThreadClient(IEngineThreadClient* pClient);

// Creates the thread paused at idle priority; false when it exists already or cannot be made.
// The play variant answers true without a thread while the play thread is turned off.
bool StartPlayThread();
bool StartInputThread();
// Passes the play thread has finished, paused or not: what drives the driver's stepped clock
// waits for the next whole pass after each step.
unsigned GetPlayThreadPassCount();
// Passes the input thread has finished, paused or not, and whether the driver's input ring holds
// what it has not read yet: what drives the stepped clock waits for the input thread to take in
// a loop pass the step reported. WakeInputThread starts a pass; false when no input thread runs.
unsigned GetInputThreadPassCount();
bool HasUnreadMidiInput();
bool WakeInputThread();
// Asks the thread to end, wakes it and waits at most 3000 ms for it.
void StopPlayThread();
void StopInputThread();
// Applies the running priority ("PlayThreadPriority", "InputThreadPriority") and lets the
// thread work.
void ResumePlayThread();
void ResumeInputThread();
// Waits for the work in progress, then keeps the thread from working until resumed.
void PausePlayThread();
void PauseInputThread();
// The priority a resumed thread runs at for the INI setting nSetting: play thread 1 above
// normal, 2 highest, else time critical; input thread 1 above normal, 3 time critical, else
// highest; idle for both while the process runs real-time.
int EngineThreadRunningPriority(bool bPlay, int nSetting, BOOL bRealTime);

// Set when a service of the clock source failed; the play thread stays at idle priority until
// the transport clears it (the transport's engine fault).
BOOL IsPlayServiceFailed();
void ClearPlayServiceFailed();

// Plug-ins ask for a periodic call of the echo track's MIDI effects while any request holds.
void RequestInputTick();
void ReleaseInputTick();
int GetInputTickInterval();
// The requests that hold now.
int GetInputTickRequestCount();

// The mixdown turns MIDI input off while it renders.
void SetMidiInputEnabled(BOOL bEnabled);
BOOL IsMidiInputEnabled();
// Loop passes the driver reported; the recording resets the count at each take.
int GetLoopPassCount();
void ResetLoopPassCount();

// The transport's state and services that one input pass uses.
struct CMidiInputContext
{
    BOOL bPlaying = 0;
    BOOL bRecording = 0;
    BOOL bPunch = 0;
    LONG nPunchIn = 0;     // inclusive
    LONG nPunchOut = 0;    // inclusive
    int nThruChannel = -1; // controllers on this channel are not recorded; -1 none
    // A loop pass began at nTick while recording: the take ends and the next begins.
    std::function<void(LONG nTick)> nextTake;
    std::function<void(LONG nTick, DWORD dwMessage)> recordShortMsg;
    // A system-exclusive message waits in the driver; received at nTick.
    std::function<void(LONG nTick)> receiveSysx;
    // The short messages of the pass, with the earliest entry's tick (CTrackQueues::EchoInput).
    std::function<void(CMidiDataQueue* pData, LONG nBaseTick)> echoInput;
};

// Consumes every entry between the ring's read and write index: loop passes and received
// system exclusive are handed on, short messages recorded (while playing and recording within
// the punch range), announced to the input monitor and, together, echoed through the queues.
// Nothing is consumed while MIDI input is off.
void ProcessMidiInputRing(InputRing& ring, const CMidiInputContext& context);

// The observers of MIDI input (the input views, the step recorder, remote control).
// Thread: add and remove on the user-interface thread; notifications on the input thread.
class CMidiInputMonitor
{
public:
    class CObserver
    {
    public:
        virtual ~CObserver() = default;
        virtual void OnShortMsg(DWORD dwMessage) = 0;
        virtual void OnLongMsg(const BYTE* pData, DWORD dwLength) = 0;
    };
    class CEventObserver;   // engine/InputObservers.h

    // 1 when it is in the set afterwards (0 when memory fails); 1 when removed, 0 when it
    // was not there.
    static BOOL AddObserver(CObserver* pObserver);
    static BOOL RemoveObserver(CObserver* pObserver);
    static void NotifyShortMsg(DWORD dwMessage);
    static void NotifyLongMsg(const BYTE* pData, DWORD dwLength);
};
