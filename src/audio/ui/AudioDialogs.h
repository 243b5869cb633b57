#pragma once
// Installs the options runners of the audio commands whose pages live here: the parametric
// equaliser's page in its preset and audition sheet. The program calls it at start-up.
// Thread: user-interface thread.

void InstallAudioDialogs();
