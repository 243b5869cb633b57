#pragma once
// The plug-in host's row of the program's view-kind table: the effect property view, which no
// command opens (the effects bins do), registered so that projects reopen it.
// Thread: user-interface thread, during start-up.
#include <span>

#include "shell/ui/ViewKinds.h"

std::span<const CViewKindRow> GetPlugInViewKindRows();
