#pragma once
// The auxiliary views' rows of the program's view-kind table: the markers view without a
// command (its subsystem's tool bar and the rulers open it), the meter/key view without one
// (reopened with projects), the file information, tempo, big time and video views under their
// View-menu commands, the loop construction view under the clips' viewer command, the media
// explorer under its project command, the system-exclusive view under the project's command and the remote-control list view without
// one (no menu offers it).
// Thread: user-interface thread, during start-up.
#include <span>

#include "shell/ui/ViewKinds.h"

std::span<const CViewKindRow> GetAuxViewKindRows();
