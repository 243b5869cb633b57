#pragma once
// The encoded audio exports' windows as the audio processing reaches them (EncodedExportUi.h):
// the Windows Media options dialog, the RealAudio settings sheet and its progress window, all
// over the main window. The program installs them at start-up.
// Thread: user-interface thread.

void InstallEncodedExportWindows();
