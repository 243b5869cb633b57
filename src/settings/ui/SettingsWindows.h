#pragma once
// The settings windows the rest of the program reaches: the main frame's MIDI devices, audio
// options and global options commands, the project's options commands, and the start-up's
// notices about missing MIDI ports with the devices dialog behind them.
// Thread: user-interface thread; installed at start-up, before the main frame is made.
#include "platform/base/Types.h"

class CWnd;

// Also the screen colours and the profile editor.
void RegisterSettingsMainFrameCommands();
// The project options sheet on its remembered page, and on the clock page from the metronome's
// command; before any project is made.
void RegisterSettingsProjectCommands();
// Registers the option pages (MIDI, MIDI input, MIDI output, clock, metronome, general, folders,
// editing) under their class names, for the options sheets that make their pages by name.
void RegisterSettingsPageClasses();

// The start-up's steps: the notices answer IDOK when the user wants to choose a device now.
int ShowNoMidiOutPortsNotice(CWnd* pParent);
int ShowNoMidiInPortsNotice(CWnd* pParent);
void ShowMidiPortsDialog(CWnd* pParent);
