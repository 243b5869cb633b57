#pragma once
// The settings windows the rest of the program reaches: the main frame's MIDI devices and audio
// options commands, and the start-up's notices about missing MIDI ports with the devices dialog
// behind them.
// Thread: user-interface thread; installed at start-up, before the main frame is made.
#include "platform/base/Types.h"

class CWnd;

void RegisterSettingsMainFrameCommands();
// Registers the MIDI, MIDI input, MIDI output, clock and metronome pages under their class
// names, for the options sheets that make their pages by name.
void RegisterSettingsPageClasses();

// The start-up's steps: the notices answer IDOK when the user wants to choose a device now.
int ShowNoMidiOutPortsNotice(CWnd* pParent);
int ShowNoMidiInPortsNotice(CWnd* pParent);
void ShowMidiPortsDialog(CWnd* pParent);
