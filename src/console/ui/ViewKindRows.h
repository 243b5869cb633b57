#pragma once
// The console's rows of the program's view-kind table: the console and the hardware-mixer
// console under their View-menu commands.
// Thread: user-interface thread, during start-up.
#include <span>

#include "shell/ui/ViewKinds.h"

std::span<const CViewKindRow> GetConsoleViewKindRows();
