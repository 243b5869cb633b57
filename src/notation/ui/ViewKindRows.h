#pragma once
// The notation's rows of the program's view-kind table: the staff view and the lyrics view under
// their View-menu commands.
// Thread: user-interface thread, during start-up.
#include <span>

#include "shell/ui/ViewKinds.h"

std::span<const CViewKindRow> GetNotationViewKindRows();
