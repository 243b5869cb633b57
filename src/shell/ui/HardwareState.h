#pragma once
// The MIDI and automation hardware (the MIDI-input connections of a project's automation and
// the engine's play sequence) serves one project at a time. It follows the active project once
// that has stayed active for three quiet seconds, and at once when a project starts playing;
// never while playing.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CBaseDocument;
class CMainFrame;
class CZentrickDoc;

// What the hardware-mixer consoles answer for a project: whether the systems they show hold
// values the project has not saved yet, a new reading of their strips from the hardware, and
// bringing up the console that shows installed system nSystem (FALSE when none does).
// src/app installs them; without them a project has no hardware consoles.
struct CHardwareConsoleSteps
{
    BOOL (*pfnAreSystemsDirty)(CBaseDocument* pDoc) = nullptr;
    void (*pfnRefresh)(CBaseDocument* pDoc) = nullptr;
    BOOL (*pfnShowConsole)(CBaseDocument* pDoc, int nSystem) = nullptr;
};
void SetHardwareConsoleSteps(const CHardwareConsoleSteps* pSteps);
const CHardwareConsoleSteps* GetHardwareConsoleSteps();

// The main frame's timer that runs a pending switch: 3 s after the activation, then 1 s
// retries while the user is busy.
constexpr UINT kHardwareSwitchTimer = 2;

// Moves the hardware state to pDoc (never null) at once; nothing while playing. The project's
// hardware consoles read their mixers again.
void SwitchHardwareState(CZentrickDoc* pDoc);
// pDoc closes: it no longer holds the hardware state nor waits for it.
void ForgetProjectForHardwareState(CZentrickDoc* pDoc);
// The project that holds the hardware state; null at first and after it closed.
CZentrickDoc* GetHardwareStateProject();
// Every tick of the main frame's timers comes here first: timer 1 watches the active project,
// timer 2 runs the pending switch.
void HardwareStateTimer(CMainFrame* pFrame, UINT nIDEvent);

// Asks whether the clock should follow the SMPTE/MTC time code the driver detected.
constexpr UINT IDS_SWITCH_TO_SMPTE = 17076;
// The command that starts playback on incoming MTC.
constexpr UINT ID_TRANSPORT_PLAY_MTC = 33652;
