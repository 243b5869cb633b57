#pragma once
// Puts the automation subsystem behind the song model's seams: every new track gets its
// automation set, every new song its MIDI automation host, every envelope stream its
// envelope connection registered with the song's automation document (and the detach that
// unregisters it), the model reaches an audio document's parameters through its automation
// document, every clip that needs them gets its own parameters there, and exported MIDI files carry the tracks' automation. The engine's parameter-name
// service is registered with them and revoked with them. Installed by the application before the first song exists and removed
// after the last is gone.
// Thread: user-interface thread.

void InstallAutomationFactories();
void RemoveAutomationFactories();
