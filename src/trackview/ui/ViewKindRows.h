#pragma once
// The track view's row of the program's view-kind table: the track view under its command.
// Thread: user-interface thread, during start-up.
#include <span>

#include "shell/ui/ViewKinds.h"

std::span<const CViewKindRow> GetTrackViewKindRows();
