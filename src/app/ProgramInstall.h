#pragma once
// Everything the libraries need from the program before the application starts: its resources,
// the song subsystems, the hosts of the libraries' upward calls, the command tables and the
// view kinds. main() and the tests that start the program in-process both call it, so a test
// meets the program as it is assembled.
// Thread: user-interface thread, before the application starts.

// Harmless when repeated.
void InstallProgram();
