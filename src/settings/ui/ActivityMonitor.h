#pragma once
// The MIDI activity indicator in the desktop's notification area: a worker thread asks the
// driver every 20 ms whether MIDI came in or went out and changes the icon when the answer
// changes (two lamps over a keyboard: left input, right output). While the icon shows no
// activity and the driver reports none, the worker waits for the driver's activity event
// instead, so an idle program does not wake 50 times a second. Settings under
// "MIDI Activity Monitor": "Enabled" (1) and "Residue" (200, read at start-up and handed to every
// query). One monitor per process.
// Thread: the functions run on the user-interface thread; the worker only polls the driver and
// changes the icon. The stop flag and the state shown are atomics shared with it; a stop also
// sets the worker's wake event.
#include "platform/base/Types.h"

// The driver's activity since the last query: 0 none, 1 input, 2 output, 3 both; an answer of 4
// or more leaves the icon as it is.
using PFNACTIVITYQUERY = DWORD (*)(DWORD dwResidue);
// hActivity: an event set when activity follows an answer of none, or null to poll all the
// time; it stays the caller's. Null pfnQuery restores the engine's query and its event. Takes
// effect at the next start.
void SetActivityQuery(PFNACTIVITYQUERY pfnQuery, HANDLE hActivity = nullptr);

// Start-up: the monitor starts when "Enabled" is not 0.
void InitActivityMonitor();
// 1 when started; 0 when it runs already, when the icon cannot be shown, or while the worker a
// stop gave up waiting for still runs.
int StartActivityMonitor();
// 0 when no monitor runs. Waits for the worker at most the stop wait; a worker that has not
// ended by then is left to end on its own and its state stays alive until it does.
int StopActivityMonitor();
// Exit: stops the monitor.
void ShutdownActivityMonitor();
// The Options command: stops a running monitor and stores "Enabled" 0, else starts it and
// stores 1 whether or not it started.
void ToggleActivityMonitor();
BOOL IsActivityMonitorRunning();

// Tests: how long a stop waits for the worker (5000 ms unless set).
void SetActivityMonitorStopWait(DWORD dwMilliseconds);
