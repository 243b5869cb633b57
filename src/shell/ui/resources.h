#pragma once
// The menus and titles of the application shell's windows, and the call that registers them.
// The program calls it at start-up; tests of the shell's windows call it first.

// Registers the main frame's and the project document's titles and menus. Harmless when
// repeated.
void RegisterShellUiResources();
