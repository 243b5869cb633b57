#pragma once
// Installs the options runners of the audio commands whose pages live here (the parametric
// equaliser's page in its preset and audition sheet, the export-audio file dialog and the
// bounce to tracks' mixdown dialog) and the main frame's clean-disk command.
// The program calls it at start-up, before the main frame is made.
// Thread: user-interface thread.

void InstallAudioDialogs();
