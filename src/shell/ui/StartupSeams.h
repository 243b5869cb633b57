#pragma once
// Start-up and shut-down steps that belong to parts of the program built elsewhere: the three
// plug-in managers, the first start's migration, the notation font and the dialogs a plain start shows (tip of the day, the notices about
// missing MIDI ports with the MIDI devices dialog, the quick start). Each part installs its
// steps; a step nobody installed is skipped and reports nothing.
// Thread: user-interface thread; installed before the application starts.
#include "platform/base/Types.h"

class CWnd;
class ISeqCore;

// The managers of audio, MIDI and soft-synth plug-ins, started and stopped in that order.
enum EPlugInManager { kAudioPlugInManager, kMidiPlugInManager, kSoftSynthPlugInManager, kPlugInManagerCount };

struct CPlugInManagerSteps
{
    BOOL (*pfnInitialize)();   // before any window; FALSE ends the start
    BOOL (*pfnEnumerate)();    // the second step, before the main frame; FALSE ends the start
    void (*pfnShutdown)();
};

// pSteps stays the caller's; null removes them.
void SetPlugInManagerSteps(int nManager, const CPlugInManagerSteps* pSteps);
const CPlugInManagerSteps* GetPlugInManagerSteps(int nManager);

struct CStartupDialogs
{
    // Shows the tip of the day when its own setting asks for it.
    void (*pfnTipOfTheDay)(CWnd* pParent);
    // The notices that no MIDI output, or input, port is open: IDOK when the user wants to
    // choose one now.
    int (*pfnNoMidiOutPorts)(CWnd* pParent);
    int (*pfnNoMidiInPorts)(CWnd* pParent);
    // The MIDI devices dialog, which applies the user's choice itself.
    void (*pfnMidiPorts)(CWnd* pParent);
    // The quick-start dialog; *pnShowAgain comes in as the stored setting and goes out as the
    // user left it.
    void (*pfnQuickStart)(CWnd* pParent, int* pnShowAgain);
};

// pDialogs stays the caller's; null removes them.
void SetStartupDialogs(const CStartupDialogs* pDialogs);
const CStartupDialogs* GetStartupDialogs();

// The MIDI activity indicator: started once the engine runs (when its setting asks for it) and
// stopped at exit before the engine closes.
struct CActivityMonitorSteps
{
    void (*pfnInit)();
    void (*pfnShutdown)();
};

// pSteps stays the caller's; null removes them.
void SetActivityMonitorSteps(const CActivityMonitorSteps* pSteps);
const CActivityMonitorSteps* GetActivityMonitorSteps();

// Finds and registers the music font the staff views draw with: FALSE when it is missing or does
// not load, and the start warns once (IDS_NOTATION_FONT_MISSING) and goes on without it.
using PFNNOTATIONFONTSTEP = BOOL (*)();
// Null removes the step.
void SetNotationFontStep(PFNNOTATIONFONTSTEP pfnStep);
PFNNOTATIONFONTSTEP GetNotationFontStep();

// The first start of an installation, before its marker is set and before the engine starts:
// carries an earlier program's settings over and sets up the user folders. Null removes it.
using PFNFIRSTSTARTSTEP = void (*)();
void SetFirstStartStep(PFNFIRSTSTARTSTEP pfnStep);
PFNFIRSTSTARTSTEP GetFirstStartStep();

// The MIDI driver the engine starts on; null (the default) is the platform's own. Tests give
// the virtual driver on a clock they step.
using PFNSEQCORESOURCE = ISeqCore* (*)();
void SetEngineSeqCoreSource(PFNSEQCORESOURCE pfnSource);
PFNSEQCORESOURCE GetEngineSeqCoreSource();
