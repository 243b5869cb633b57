#pragma once
// The dialogs of a plain start that the libraries below the shell build, the tip of the day and
// the quick start, as the shell's start-up seams take them; the main frame's quick-start command
// shows the same dialog through the seam. Also the MIDI activity indicator's start and stop.
// Thread: user-interface thread, before the application starts.
struct CActivityMonitorSteps;
struct CStartupDialogs;

const CStartupDialogs* GetProgramStartupDialogs();
const CActivityMonitorSteps* GetProgramActivityMonitor();
