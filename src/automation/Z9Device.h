#pragma once
// The link to the supported audio interface, the Halbrek Z-9, and to the control component
// that comes with it: finding the device's MIDI ports, audio input and buses; starting and
// stopping the component with an event sink connected; sending device parameters as the
// device's system-exclusive messages; keeping the device told of the transport and track
// states; passing the component incoming MIDI while one of its windows or a wizard needs it;
// and the commands the device's control panel sends by name.
// The device counts as present when the component exists, its audio input was found and both
// bus ports were found. No component ships for this platform, so out of the box the device is
// absent and its commands are removed from the menus.
// Thread: user-interface thread, except that the MIDI input path calls NotifyZ9Event and
// SendDeviceParam; those read the ports and flags published atomically and send through the
// ports' own thread-safe sends.
#include "platform/base/Types.h"

class CMidiInDev;
class CMidiOutDev;
class CSeq;
struct IZ9Controller;

// The main-frame commands of the device's windows: the hardware mixer window, the component's
// effect window and its copy-protection dialog; the project command that opens the device's own
// panel.
constexpr UINT ID_Z9_MIXER_WINDOW = 33421;
constexpr UINT ID_Z9_EFFECT_WINDOW = 33422;
constexpr UINT ID_Z9_COPY_PROTECT = 33423;
constexpr UINT ID_Z9_STUDIO_PANEL = 33420;
// The guided wizards: recording from a guitar or instrument, from a microphone, the mixdown
// (project commands) and the start (a main-frame command).
constexpr UINT ID_Z9_WIZARD_GUITAR = 33416;
constexpr UINT ID_Z9_WIZARD_MICROPHONE = 33417;
constexpr UINT ID_Z9_WIZARD_MIXDOWN = 33418;
constexpr UINT ID_Z9_WIZARD_START = 33419;

// Host events: the program started, is exiting, a short MIDI message or a system-exclusive
// message arrived.
constexpr int kZ9EventStarted = 961;
constexpr int kZ9EventExiting = 962;
constexpr int kZ9EventShortMessage = 963;
constexpr int kZ9EventSysx = 964;

// Wizard modes: none, the start wizard (also the quick-start dialog), guitar or instrument
// recording, microphone recording, mixdown.
enum EZ9WizardMode { kZ9WizardNone, kZ9WizardStart, kZ9WizardGuitar, kZ9WizardMicrophone, kZ9WizardMixdown };

// The categories of the wizard-state pairs (category, code) told to the component.
enum EZ9WizardStateCategory
{
    kZ9WizardStarts = 0,         // code 0
    kZ9WizardEnds = 1,           // 1 finished, 0 cancelled
    kZ9InputJack = 2,            // 2 guitar, 3 mono instrument, 4 stereo instrument
    kZ9RecordingEffects = 3,     // 5 off, 6 on
    kZ9MicConnection = 4,        // 7 one, 8 two stereo, 9 two mixed
    kZ9MixdownEffectType = 5,    // 12 none, 10 system, 11 insert
    kZ9InsertPoint = 6,          // 13 INST, 14 AUX, 15 WAVE2
};

// Creates the component by class id; on failure the link stays without one.
HRESULT CreateZ9Controller();
// Start-up once the main window exists; exit.
void StartZ9Device();
void ShutdownZ9Device();
// Finds (or opens by name, saving the port lists) the device's MIDI output and input ports;
// nothing without a component. Also after the user changed the MIDI ports.
void DetectZ9Ports();
// Finds the device's audio input and its master and effects bus ports.
void DetectZ9Audio();

// Sends the device message for (nAddress, nValue) to the device's MIDI output: 0, nothing
// sent, without one; else the port's send result.
int SendDeviceParam(int nAddress, int nValue);
// Stores the mode and tells the device which of the four wizards runs.
void SetWizardMode(int nMode);
int GetWizardMode();
// 1 while a wizard's effect page is the active page; the panels' input path reads it.
void SetZ9EffectPageFlag(int nFlag);
int GetZ9EffectPageFlag();
// Tells the component the wizard state (EZ9WizardStateCategory, code); nothing without one.
void SetZ9WizardState(int nCategory, int nCode);

// Passes a host event to the component: always with bForce, else only while the mixer window
// is visible, the effect window is open or a recording or mixdown wizard runs. 0 without a
// component; the wizard mode when the event was not passed; else the component's answer.
int NotifyZ9Event(int nCode, LPARAM lArgument, BOOL bForce);
// A command of the device's control panel by name (see Z9PanelCommands.cpp); nothing without
// a component or a window host.
void ExecutePanelCommand(const char* pszName, int nValue);
// Sends the loop, punch, transport and track states of pSeq's project (all zero without one)
// that changed since the last call, or all of them with bForce.
void SyncDeviceState(CSeq* pSeq, BOOL bForce);

// The component, not counted; null when there is none.
IZ9Controller* GetZ9Controller();
bool IsZ9EffectWindowOpen();
// Whether the device's own windows take the MIDI input: its mixer window is visible or the
// component answers that its effect window is open.
bool IsZ9WindowTakingInput();
// Whether the device is present: component, audio input and both bus ports found.
BOOL IsZ9DeviceReady();
inline BOOL IsHardwareMixerReady()
{
    return IsZ9DeviceReady();
}

// What detection found: the device's ports (null when none), its first audio input (-1 when
// none) and the bus ports (0 when none).
CMidiOutDev* GetZ9OutputPort();
CMidiInDev* GetZ9InputPort();
int GetZ9AudioInput();
int GetZ9MasterBusPort();
int GetZ9EffectsBusPort();
