#pragma once
// The program-wide options the application reads at start-up (CZentrickApp::ReadSettings) and
// that code all over the program consults.
// Thread: written on the user-interface thread during start-up, read there afterwards.
#include "foundation/ProgramIni.h"
#include "platform/base/Types.h"
// g_bRpnMsbLsb and g_bDisplayTimeSmpte, which ReadSettings sets.
#include "uikit/DisplayModes.h"

// The octave number of middle C's octave minus 4 in note names: -1 for a Japanese interface.
extern int g_nBaseOctave;
// Long menus break into several columns.
extern BOOL g_bMultiColMenus;

// Hands the audio back-end the audio device dialog stored ("AudExtDLL": a back-end's name) to
// the engine for its next start. Anything else, such as a library path of an older version,
// leaves the engine's own choice: nothing is ever loaded from a path the INI file names.
void HandAudioBackendToEngine(const char* pszStored);
