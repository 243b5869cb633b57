#pragma once
// The panels' row of the program's view-kind table: the panel view under the command that
// opens a panel on the project.
// Thread: user-interface thread, during start-up.
#include <span>

#include "shell/ui/ViewKinds.h"

std::span<const CViewKindRow> GetPanelViewKindRows();
