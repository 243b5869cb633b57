#pragma once
// The program's view-kind table: the rows of every view library, handed to the shell before the
// application starts.
// Thread: user-interface thread, during start-up.
#include <span>

#include "shell/ui/ViewKinds.h"

std::span<const CViewKindRow> GetProgramViewKindRows();
