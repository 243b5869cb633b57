#pragma once
// The encoded audio exports' windows as the audio processing reaches them (EncodedExportUi.h):
// the Windows Media options dialog, the RealAudio settings sheet and its progress window, all
// over the main window.
// Thread: user-interface thread.

class IEncodedExportUi;

// These windows as the exports reach them (SetEncodedExportUi).
IEncodedExportUi* GetEncodedExportWindows();
