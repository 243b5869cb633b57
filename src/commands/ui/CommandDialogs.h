#pragma once
// The runners of the options hook (commands/CommandOptions.h) for the commands whose options
// this library shows: the quantize page in its preset and audition sheet, the velocity scale
// dialog, the slide dialog, the copy, cut and paste dialogs and the track commands' dialogs.
// The program installs them at start-up.
// Thread: user-interface thread.

// Installs one runner per command kind; harmless when repeated.
void InstallCommandDialogs();
