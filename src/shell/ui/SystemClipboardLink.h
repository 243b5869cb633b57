#pragma once
// The song clipboard's way to the system clipboard: the window layer's clipboard, opened for
// the application's main window, installed at start-up and removed at exit.
// Thread: user-interface thread.

// Installs it and registers the song formats.
void InstallSystemClipboard();
void RemoveSystemClipboard();
