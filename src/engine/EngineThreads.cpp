/*
 * Runs one thread that services the play clock and one that takes in MIDI input, and empties the
 * input ring for recording, echo and observers. The events and the client must be set first,
 * because no thread is created without them. Start, resume, pause and stop work on a CEngineThread
 * record and reach the loops through the flags, lock and event of a shared CThreadRun. The input
 * loop hands a ring with entries to the client, and ProcessMidiInputRing passes entries on to the
 * context's callbacks and the monitor. File-wide atomics carry the counts, the failure flag and
 * the input switch between threads.
 */
#include "engine/EngineThreads.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>

#include "engine/ClockSource.h"
#include "engine/EngineIni.h"
#include "engine/MidiDataQueue.h"
#include "foundation/HighResClock.h"
#include "foundation/Set.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/MidiBytes.h"
#include "platform/base/Sync.h"
#include "platform/base/Thread.h"
#include "platform/seqdriver/SeqShared.h"

namespace {

constexpr DWORD kStopWaitMs = 3000;
constexpr int kInputTickMs = 500;

// Shared by the controlling side and the thread it started; a thread left behind by a stop
// that gave up waiting keeps it alive.
struct CThreadRun
{
    // Takes over hEventIn, which must be a handle of its own because the destructor closes it.
    CThreadRun(HANDLE hEventIn, IEngineThreadClient& clientIn)
        : hEvent(hEventIn), client(clientIn) {}
    ~CThreadRun() { CloseHandle(hEvent); }
    // A copy would close the same handle a second time.
    CThreadRun(const CThreadRun&) = delete;
    CThreadRun& operator=(const CThreadRun&) = delete;

    CCriticalSection cs;               // held while the thread works; a pause takes it
    std::atomic<bool> bStop{false};
    std::atomic<bool> bSuspended{true};
    // Its own handle to the driver's pump or input event, so a thread that outlives its stop
    // never waits on a handle the engine's shut-down has closed.
    const HANDLE hEvent;
    IEngineThreadClient& client;
};

// The controlling side's record of one thread. A null hThread means that no thread runs, and pRun
// is set whenever hThread is.
struct CEngineThread
{
    HANDLE hThread = nullptr;
    std::shared_ptr<CThreadRun> pRun;
    // Worked out once at the start and applied at each resume, so a changed INI setting takes
    // effect when the thread is next started.
    int nRunningPriority = THREAD_PRIORITY_NORMAL;
};

HANDLE g_hPumpEvent = nullptr;
HANDLE g_hInputEvent = nullptr;
BOOL g_bPlayThreadDisabled = 0;
IEngineThreadClient* g_pClient = nullptr;
CEngineThread g_playThread;
CEngineThread g_inputThread;

std::atomic<BOOL> g_bServiceFailed{0};
std::atomic<LONG> g_nTickRequests{0};
std::atomic<BOOL> g_bMidiInputEnabled{1};
std::atomic<int> g_nLoopPasses{0};
std::atomic<unsigned> g_nPlayPasses{0};
std::atomic<unsigned> g_nInputPasses{0};

// Both the flags and the clock are looked at under the run's lock, so a pause that has the lock
// knows no service is under way. The pass is counted after the service, which lets a reader of the
// count take it as finished work.
void PlayThreadLoop(CThreadRun& run)
{
    while (!run.bStop) {
        {
            CSingleLock lock(&run.cs, TRUE);
            if (!run.bSuspended && !run.bStop) {
                CTimerManager* pClock = run.client.GetServiceClock();
                if (pClock && !pClock->Service())
                    g_bServiceFailed = 1;
            }
            ++g_nPlayPasses;
        }
        // Repeated on each pass while the flag stands. Clearing the flag does not raise the
        // priority again; a resume after a pause does.
        if (g_bServiceFailed)
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
        if (run.bStop)
            break;
        // The wait result is ignored, so a pass follows a time-out as well as a signal. With 200
        // ms of pump data the thread looks again after at most 300 ms.
        WaitForSingleObject(run.hEvent, static_cast<DWORD>(run.client.GetPumpDataMsec() * 3 / 2));
    }
}

void InputThreadLoop(CThreadRun& run)
{
    // One empty queue serves all the ticks of this thread and is released when the loop ends.
    CMidiDataQueue* pEmpty = new CMidiDataQueue;
    LONGLONG nNextTick = 0;
    while (!run.bStop) {
        DWORD dwTimeout = INFINITE;
        if (g_nTickRequests > 0) {
            const LONGLONG nNow = GetHighResMsec();
            // A tick that is overdue moves up to now instead of being made up in a burst: with the
            // next tick at 1000 and the time at 1200, the wait is 0 ms and the following tick
            // falls at 1700.
            nNextTick = std::max(nNextTick, nNow);
            dwTimeout = static_cast<DWORD>(nNextTick - nNow);
        }
        const DWORD dwWait = WaitForSingleObject(run.hEvent, dwTimeout);
        if (run.bStop)
            break;
        CSingleLock lock(&run.cs, TRUE);
        if (dwWait == WAIT_TIMEOUT) {
            if (!run.bSuspended)
                run.client.EchoInput(pEmpty, 0);
            // Also while paused, or a paused thread with tick requests would never wait.
            nNextTick += kInputTickMs;
        } else if (dwWait == WAIT_OBJECT_0 && !run.bSuspended) {
            // The event is also set to wake the thread for a stop, a resume or a tick request, so
            // a signal alone does not mean there is input. Equal indices mean an empty ring.
            InputRing* pRing = run.client.GetInputRing();
            if (pRing && SharedLoad<WORD>(pRing, kRingReadOffset) !=
                             SharedLoad<WORD>(pRing, kRingWriteOffset))
                run.client.ProcessMidiInput(*pRing);
        }
        ++g_nInputPasses;
    }
    pEmpty->Release();
}

// Carries the start arguments to the new thread, including the reference that keeps the run alive
// for as long as the thread uses it.
struct CThreadStart
{
    std::shared_ptr<CThreadRun> pRun;
    bool bPlay;
};

DWORD EngineThreadProc(LPVOID pParam)
{
    // The thread owns the start block from here and frees it on return, dropping its reference to
    // the run.
    std::unique_ptr<CThreadStart> pStart(static_cast<CThreadStart*>(pParam));
    if (pStart->bPlay)
        PlayThreadLoop(*pStart->pRun);
    else
        InputThreadLoop(*pStart->pRun);
    return 0;
}

bool StartEngineThread(CEngineThread& thread, bool bPlay, HANDLE hEvent)
{
    if (thread.hThread || !hEvent || !g_pClient)
        return false;
    HANDLE hOwnEvent = DuplicateHandle(hEvent);
    if (!hOwnEvent)
        return false;
    // The run now owns the duplicated handle, so the failure path below closes it by letting pRun
    // go.
    auto pRun = std::make_shared<CThreadRun>(hOwnEvent, *g_pClient);
    auto* pStart = new CThreadStart{pRun, bPlay};
    HANDLE hThread = CreateThread(nullptr, 0, EngineThreadProc, pStart, CREATE_SUSPENDED, nullptr);
    if (!hThread) {
        delete pStart;
        return false;
    }
    // The thread was created suspended so that idle priority is in force before its first
    // instruction.
    SetThreadPriority(hThread, THREAD_PRIORITY_IDLE);
    // Paused from the start: it waits on its event and does no work until resumed.
    ResumeThread(hThread);
    const int nSetting = static_cast<int>(
        ReadEngineIniInt(bPlay ? "PlayThreadPriority" : "InputThreadPriority", -1));
    thread.nRunningPriority = EngineThreadRunningPriority(bPlay, nSetting, IsProcessRealTime());
    thread.hThread = hThread;
    thread.pRun = std::move(pRun);
    return true;
}

// Empties the record before waiting, so a new thread can be started in it even if the old one
// outlasts the wait.
void StopEngineThread(CEngineThread& thread)
{
    if (!thread.hThread)
        return;
    std::shared_ptr<CThreadRun> pRun = std::move(thread.pRun);
    HANDLE hThread = thread.hThread;
    thread.hThread = nullptr;
    // The flag has to be set before the event: a thread woken first could find the flag clear and
    // go back to waiting.
    pRun->bStop = true;
    SetEvent(pRun->hEvent);
    // A thread that has not ended by then ends at its next look at the stop flag; it holds its
    // own reference to what it uses.
    WaitForSingleObject(hThread, kStopWaitMs);
    CloseHandle(hThread);
}

void ResumeEngineThread(CEngineThread& thread)
{
    if (!thread.hThread || !thread.pRun->bSuspended)
        return;
    // Priority comes before the flag, so the first working pass already runs at the running
    // priority.
    SetThreadPriority(thread.hThread, thread.nRunningPriority);
    thread.pRun->bSuspended = false;
}

void PauseEngineThread(CEngineThread& thread)
{
    if (!thread.hThread || thread.pRun->bSuspended)
        return;
    // Getting the lock waits out the pass in progress. The flag changes while the lock is held, so
    // the next pass sees it before doing any work.
    CSingleLock lock(&thread.pRun->cs, TRUE);
    thread.pRun->bSuspended = true;
    SetThreadPriority(thread.hThread, THREAD_PRIORITY_IDLE);
}

struct CMonitorState
{
    CCriticalSection cs;
    CSet<CMidiInputMonitor::CObserver*> observers;
};

// Built on first use, so observers may register before this file's other statics would be ready.
CMonitorState& Monitor()
{
    static CMonitorState state;
    return state;
}

}   // namespace

// A real-time process outranks any setting. With no INI entry the setting is -1, which gives time
// critical for the play thread and highest for the input thread; 2 means highest for play, 3 time
// critical for input.
int EngineThreadRunningPriority(bool bPlay, int nSetting, BOOL bRealTime)
{
    if (bRealTime)
        return THREAD_PRIORITY_IDLE;
    if (nSetting == 1)
        return THREAD_PRIORITY_ABOVE_NORMAL;
    if (bPlay)
        return nSetting == 2 ? THREAD_PRIORITY_HIGHEST : THREAD_PRIORITY_TIME_CRITICAL;
    return nSetting == 3 ? THREAD_PRIORITY_TIME_CRITICAL : THREAD_PRIORITY_HIGHEST;
}

// A running thread keeps the duplicate it made at its start, so new values here reach it after a
// stop and a start.
void SetEngineThreadEvents(HANDLE hPumpEvent, HANDLE hInputEvent, BOOL bPlayThreadDisabled)
{
    g_hPumpEvent = hPumpEvent;
    g_hInputEvent = hInputEvent;
    g_bPlayThreadDisabled = bPlayThreadDisabled;
}

void SetEngineThreadClient(IEngineThreadClient* pClient)
{
    g_pClient = pClient;
}

bool StartPlayThread()
{
    if (g_bPlayThreadDisabled)
        return true;
    return StartEngineThread(g_playThread, true, g_hPumpEvent);
}

bool StartInputThread()
{
    return StartEngineThread(g_inputThread, false, g_hInputEvent);
}

unsigned GetPlayThreadPassCount()
{
    return g_nPlayPasses;
}

unsigned GetInputThreadPassCount()
{
    return g_nInputPasses;
}

// Compares the indices and nothing else, so entries held back while MIDI input is off still count
// as unread.
bool HasUnreadMidiInput()
{
    InputRing* pRing = g_pClient ? g_pClient->GetInputRing() : nullptr;
    return pRing && SharedLoad<WORD>(pRing, kRingReadOffset) != SharedLoad<WORD>(pRing, kRingWriteOffset);
}

bool WakeInputThread()
{
    if (!g_inputThread.hThread)
        return false;
    SetEvent(g_inputThread.pRun->hEvent);
    return true;
}

void StopPlayThread()
{
    if (!g_bPlayThreadDisabled)
        StopEngineThread(g_playThread);
}

void StopInputThread()
{
    StopEngineThread(g_inputThread);
}

void ResumePlayThread()
{
    if (!g_bPlayThreadDisabled)
        ResumeEngineThread(g_playThread);
}

// The event is set even if the thread was not paused; the extra pass then finds either new entries
// or an empty ring.
void ResumeInputThread()
{
    ResumeEngineThread(g_inputThread);
    // Input that came while it was paused is waiting in the ring.
    if (g_inputThread.hThread)
        SetEvent(g_inputThread.pRun->hEvent);
}

void PausePlayThread()
{
    if (!g_bPlayThreadDisabled)
        PauseEngineThread(g_playThread);
}

void PauseInputThread()
{
    PauseEngineThread(g_inputThread);
}

BOOL IsPlayServiceFailed()
{
    return g_bServiceFailed;
}

void ClearPlayServiceFailed()
{
    g_bServiceFailed = 0;
}

void RequestInputTick()
{
    // The count goes up before the event is set, so the woken thread sees the request when it
    // works out its time-out.
    ++g_nTickRequests;
    if (g_hInputEvent)
        SetEvent(g_hInputEvent);   // the input thread computes its time-out again
}

// Does not wake the thread. A wait already begun with a time-out runs on, so one more tick can
// follow the last release.
void ReleaseInputTick()
{
    --g_nTickRequests;
}

int GetInputTickRequestCount()
{
    return g_nTickRequests;
}

int GetInputTickInterval()
{
    return kInputTickMs;
}

void SetMidiInputEnabled(BOOL bEnabled)
{
    g_bMidiInputEnabled = bEnabled ? 1 : 0;
}

BOOL IsMidiInputEnabled()
{
    return g_bMidiInputEnabled;
}

int GetLoopPassCount()
{
    return g_nLoopPasses;
}

void ResetLoopPassCount()
{
    g_nLoopPasses = 0;
}

// The write index is read once, so entries that arrive during the pass stay for the next one.
// Entries are handled in ring order, which puts notes ahead of a loop pass into the take that is
// ending and later ones into the next.
void ProcessMidiInputRing(InputRing& ring, const CMidiInputContext& context)
{
    if (!g_bMidiInputEnabled)
        return;
    const WORD wWrite = SharedLoad<WORD>(&ring, kRingWriteOffset);
    WORD wRead = SharedLoad<WORD>(&ring, kRingReadOffset);
    // Indices outside the ring would never meet: leave such a ring alone.
    if (wWrite >= kInputRingEntries || wRead >= kInputRingEntries)
        return;
    CMidiDataQueue* pQueue = new CMidiDataQueue;
    LONG nEarliest = INT_MAX;
    while (wRead != wWrite) {
        const InputRingEntry entry = ring.entries[wRead];
        wRead = wRead == kInputRingEntries - 1 ? 0 : static_cast<WORD>(wRead + 1);
        // Stored after the entry has been copied, since moving the read index gives the slot back
        // to the writer.
        SharedStore<WORD>(&ring, kRingReadOffset, wRead);
        const LONG nTime = static_cast<LONG>(entry.dwTime);
        // Entries of every type count here: a loop pass at 480 followed by a note at 500 gives an
        // echo base of 480.
        nEarliest = std::min(nEarliest, nTime);
        switch (MessageType(entry.dwMessage)) {
        case kRingLoopPass:
            ++g_nLoopPasses;
            if (context.bRecording && context.nextTake)
                context.nextTake(nTime);
            break;
        case kRingSysx:
            if (context.receiveSysx)
                context.receiveSysx(nTime);
            break;
        default: {
            MidiDataItem item{nTime, entry.dwMessage};
            pQueue->Add(&item);
            // Both ends belong to the range: with punch 960 to 1920, a note at 1920 is recorded
            // and one at 1921 is not.
            const bool bInPunch = !context.bPunch ||
                                  (nTime >= context.nPunchIn && nTime <= context.nPunchOut);
            const BYTE bStatus = static_cast<BYTE>(entry.dwMessage & 0xFF);
            const bool bThruController =
                MidiKindOf(bStatus) == kMidiController && MidiChannelOf(bStatus) == context.nThruChannel;
            // These conditions hold back recording alone; the message is queued for the echo and
            // announced to the observers either way.
            if (context.bPlaying && context.bRecording && bInPunch && !bThruController &&
                context.recordShortMsg)
                context.recordShortMsg(nTime, entry.dwMessage);
            CMidiInputMonitor::NotifyShortMsg(entry.dwMessage);
            break;
        }
        }
    }
    // A pass that met nothing but loop passes or system exclusive has an empty queue and makes no
    // echo call.
    int nCount = 0;
    pQueue->GetCount(&nCount);
    if (nCount > 0 && context.echoInput)
        context.echoInput(pQueue, nEarliest);
    pQueue->Release();
}

BOOL CMidiInputMonitor::AddObserver(CObserver* pObserver)
{
    CSingleLock lock(&Monitor().cs, TRUE);
    return Monitor().observers.Add(pObserver);
}

BOOL CMidiInputMonitor::RemoveObserver(CObserver* pObserver)
{
    CSingleLock lock(&Monitor().cs, TRUE);
    return Monitor().observers.Remove(pObserver);
}

// The lock is held through all the calls, so once RemoveObserver has returned on another thread,
// no notification is still using that observer.
void CMidiInputMonitor::NotifyShortMsg(DWORD dwMessage)
{
    CMonitorState& state = Monitor();
    CSingleLock lock(&state.cs, TRUE);
    for (int i = 0; i < state.observers.GetCount(); ++i)
        state.observers.GetAt(i)->OnShortMsg(dwMessage);
}

void CMidiInputMonitor::NotifyLongMsg(const BYTE* pData, DWORD dwLength)
{
    CMonitorState& state = Monitor();
    CSingleLock lock(&state.cs, TRUE);
    for (int i = 0; i < state.observers.GetCount(); ++i)
        state.observers.GetAt(i)->OnLongMsg(pData, dwLength);
}
