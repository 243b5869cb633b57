#pragma once
// Everything the libraries need from the program before the application starts: its resources,
// the song subsystems, the hosts of the libraries' upward calls, the command tables and the
// view kinds. main() and the tests that start the program in-process both call it, so a test
// meets the program as it is assembled.
// Thread: user-interface thread, before the application starts.

// Harmless when repeated.
void InstallProgram();

// InstallProgram for the life of main(). The song subsystems' class objects are revoked again on
// every way out of main(): the application takes them down only after its engine started, and a
// process that ends before that (a second start handing its song over, --help) would end with
// them still registered.
class CInstalledProgram
{
public:
    CInstalledProgram();
    ~CInstalledProgram();
    CInstalledProgram(const CInstalledProgram&) = delete;
    CInstalledProgram& operator=(const CInstalledProgram&) = delete;
};
