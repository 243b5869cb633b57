#pragma once
// The console's row of the program's view-kind table: the console under its View-menu command.
// Thread: user-interface thread, during start-up.
#include <span>

#include "shell/ui/ViewKinds.h"

std::span<const CViewKindRow> GetConsoleViewKindRows();
