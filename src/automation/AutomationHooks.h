#pragma once
// Puts the automation subsystem behind the song model's seams: every new track gets its
// automation set and every new song its MIDI automation host, so their connections are kept
// and saved with the work file. Installed by the application before the first song exists and
// removed after the last is gone.
// Thread: user-interface thread.

void InstallAutomationFactories();
void RemoveAutomationFactories();
