#pragma once
// The project document's plug-in commands: the audio effects' command ids (0xDE00..) and the MIDI
// effects' (0xDD00..) are enabled by and run through their managers, over the project's
// selection, each plug-in's values set first in the plug-in dialog. The program installs them at
// start-up, before any project is made.
// Thread: user-interface thread.
#include "platform/base/Types.h"

struct CPlugInDialogRequest;

// Harmless when repeated.
void InstallPlugInCommands();

// The plug-in dialog of an off-line plug-in command, with the Mixing tab when asked for.
BOOL RunPlugInDialog(const CPlugInDialogRequest& request);
