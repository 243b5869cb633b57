#pragma once
// The program's answers to every library's upward calls, one host structure per library that
// makes them (see platform/base/HostSlots.h). main() installs them once, before the
// application starts; a start-up test lists every slot and fails on one left empty.
// Thread: user-interface thread, before the application starts.
#include "platform/base/HostSlots.h"

// Installs every host the program fills into its library; harmless when repeated.
void InstallProgramHosts();
// Every slot of every host the program fills, by name, as filled.
CHostSlots ListProgramHostSlots();
