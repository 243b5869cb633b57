#include "settings/ui/ActivityMonitor.h"

#include <array>
#include <atomic>
#include <cstring>
#include <memory>

#include "engine/EngineStartup.h"
#include "foundation/ResString.h"
#include "platform/base/Clock.h"
#include "platform/base/SettingsKey.h"
#include "platform/base/Sync.h"
#include "platform/base/Thread.h"
#include "platform/ui/NotifyIcon.h"
#include "settings/ui/resources.h"

namespace {

constexpr const char* kSettingsKey = "MIDI Activity Monitor";
constexpr UINT kIconId = 1;
constexpr DWORD kPollMilliseconds = 20;
constexpr DWORD kStates = 4;
// The icon of each state: none, input, output, both.
constexpr std::array<UINT, kStates> kStateIcons = {IDI_MIDI_ACTIVITY_NONE, IDI_MIDI_ACTIVITY_IN,
                                                  IDI_MIDI_ACTIVITY_OUT, IDI_MIDI_ACTIVITY_BOTH};

DWORD QueryEngineActivity(DWORD)
{
    // The driver here reports activity since the last query; it keeps no residue of its own.
    return GetMidiActivity();
}

// What one run of the worker shares with the user-interface thread; the worker holds it alive
// until it ends, even when a stop has given up waiting for it.
struct CMonitorRun
{
    ~CMonitorRun() { CloseHandle(hWake); }

    std::atomic<bool> bStop{false};
    HANDLE hWake = CreateEvent(nullptr, TRUE, FALSE, nullptr);   // set by a stop
    HANDLE hActivity = nullptr;                                   // the query's; may be null
    std::atomic<DWORD> dwShown{0};
    PFNACTIVITYQUERY pfnQuery = nullptr;
    DWORD dwResidue = 0;
    NOTIFYICONDATA icon;
    std::array<HICON, kStates> icons{};
};

struct CMonitorState
{
    HWND hOwner = nullptr;
    DWORD dwResidue = 200;
    std::array<HICON, kStates> icons{};
    PFNACTIVITYQUERY pfnQuery = nullptr;   // null: the engine's, with its activity event
    HANDLE hActivity = nullptr;
    DWORD dwStopWait = 5000;
    HANDLE hThread = nullptr;
    std::shared_ptr<CMonitorRun> pRun;
    HANDLE hAbandoned = nullptr;   // a worker a stop stopped waiting for
};

CMonitorState& State()
{
    static CMonitorState state;
    return state;
}

DWORD RunMonitor(LPVOID pParameter)
{
    const std::unique_ptr<std::shared_ptr<CMonitorRun>> pHeld(static_cast<std::shared_ptr<CMonitorRun>*>(pParameter));
    CMonitorRun& run = **pHeld;
    while (!run.bStop.load()) {
        const DWORD dwState = run.pfnQuery(run.dwResidue);
        if (dwState < kStates && dwState != run.dwShown.load()) {
            NOTIFYICONDATA change = run.icon;
            change.hIcon = run.icons[dwState];
            // A change the desktop refused is tried again at the next poll.
            if (Shell_NotifyIcon(NIM_MODIFY, &change))
                run.dwShown.store(dwState);
        }
        // Quiet: nothing changes until the driver notes MIDI, so the worker sleeps until then.
        if (dwState == 0 && run.dwShown.load() == 0 && run.hActivity) {
            const HANDLE handles[] = {run.hWake, run.hActivity};
            WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        } else {
            WaitForSingleObject(run.hWake, kPollMilliseconds);
        }
    }
    return 0;
}

void LoadIcons(CMonitorState& s)
{
    for (DWORD i = 0; i < kStates; ++i)
        if (!s.icons[i])
            s.icons[i] = LoadIcon(nullptr, MAKEINTRESOURCE(kStateIcons[i]));
}

// Forgets a worker left running by a stop once it has ended; FALSE while it still runs.
BOOL ReleaseEndedWorker(CMonitorState& s)
{
    if (!s.hAbandoned)
        return TRUE;
    DWORD dwExit = 0;
    if (GetExitCodeThread(s.hAbandoned, &dwExit) && dwExit == STILL_ACTIVE)
        return FALSE;
    CloseHandle(s.hAbandoned);
    s.hAbandoned = nullptr;
    return TRUE;
}

void StoreEnabled(BOOL bEnabled)
{
    CRegKey(kSettingsKey, TRUE).SetInt("Enabled", bEnabled ? 1 : 0);
}

} // namespace

void SetActivityQuery(PFNACTIVITYQUERY pfnQuery, HANDLE hActivity)
{
    State().pfnQuery = pfnQuery;
    State().hActivity = pfnQuery ? hActivity : nullptr;
}

void InitActivityMonitor()
{
    CMonitorState& s = State();
    s.hOwner = GetDesktopWindow();
    const CRegKey key(kSettingsKey, FALSE);
    // Read even when disabled: the toggle may start the monitor later.
    s.dwResidue = static_cast<DWORD>(key.GetInt("Residue", 200));
    if (key.GetInt("Enabled", 1) == 0)
        return;
    StartActivityMonitor();
}

int StartActivityMonitor()
{
    CMonitorState& s = State();
    if (s.hThread || !ReleaseEndedWorker(s))
        return 0;
    LoadIcons(s);
    auto pRun = std::make_shared<CMonitorRun>();
    if (!pRun->hWake)
        return 0;
    pRun->pfnQuery = s.pfnQuery ? s.pfnQuery : &QueryEngineActivity;
    pRun->hActivity = s.pfnQuery ? s.hActivity : GetMidiActivityEvent();
    pRun->dwResidue = s.dwResidue;
    pRun->icons = s.icons;
    NOTIFYICONDATA& icon = pRun->icon;
    icon.hWnd = s.hOwner;
    icon.uID = kIconId;
    icon.uFlags = NIF_ICON | NIF_TIP;
    icon.hIcon = s.icons[0];
    std::strncpy(icon.szTip, LoadResString(nullptr, IDS_MIDI_ACTIVITY_TIP), sizeof(icon.szTip) - 1);
    if (!Shell_NotifyIcon(NIM_ADD, &icon) && !Shell_NotifyIcon(NIM_MODIFY, &icon))
        return 0;
    auto* pHeld = new std::shared_ptr<CMonitorRun>(pRun);
    const HANDLE hThread = CreateThread(nullptr, 0, &RunMonitor, pHeld, 0, nullptr);
    if (!hThread) {
        delete pHeld;
        Shell_NotifyIcon(NIM_DELETE, &icon);
        return 0;
    }
    SetThreadPriority(hThread, IsProcessRealTime() ? THREAD_PRIORITY_IDLE : THREAD_PRIORITY_BELOW_NORMAL);
    s.hThread = hThread;
    s.pRun = std::move(pRun);
    return 1;
}

int StopActivityMonitor()
{
    CMonitorState& s = State();
    if (!s.hThread)
        return 0;
    s.pRun->bStop.store(true);
    SetEvent(s.pRun->hWake);
    if (WaitForSingleObject(s.hThread, s.dwStopWait) == WAIT_TIMEOUT)
        s.hAbandoned = s.hThread;
    else
        CloseHandle(s.hThread);
    Shell_NotifyIcon(NIM_DELETE, &s.pRun->icon);
    s.hThread = nullptr;
    s.pRun.reset();
    return 1;
}

void ShutdownActivityMonitor()
{
    CMonitorState& s = State();
    if (s.hThread)
        StopActivityMonitor();
    s.hOwner = nullptr;
}

void ToggleActivityMonitor()
{
    if (IsActivityMonitorRunning()) {
        StopActivityMonitor();
        StoreEnabled(FALSE);
    } else {
        StartActivityMonitor();
        StoreEnabled(TRUE);
    }
}

BOOL IsActivityMonitorRunning()
{
    return State().hThread != nullptr;
}

void SetActivityMonitorStopWait(DWORD dwMilliseconds)
{
    State().dwStopWait = dwMilliseconds;
}
