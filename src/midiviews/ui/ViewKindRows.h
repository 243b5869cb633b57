#pragma once
// The MIDI views' rows of the program's view-kind table: the event list and the piano roll under
// their View-menu commands.
// Thread: user-interface thread, during start-up.
#include <span>

#include "shell/ui/ViewKinds.h"

std::span<const CViewKindRow> GetMidiViewKindRows();
