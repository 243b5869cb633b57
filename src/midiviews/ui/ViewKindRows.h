#pragma once
// The MIDI views' rows of the program's view-kind table: the event list under its View-menu
// command.
// Thread: user-interface thread, during start-up.
#include <span>

#include "shell/ui/ViewKinds.h"

std::span<const CViewKindRow> GetMidiViewKindRows();
