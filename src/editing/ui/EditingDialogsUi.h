#pragma once
// The window side of the editing core's dialogs (editing/EditingDialogs.h): the undo history
// dialog and the event filter sheet, a one-page preset sheet over the shared filter properties.
// Thread: user-interface thread.
#include "editing/EditingDialogs.h"

// Makes these windows the editing core's dialogs; the program calls it once at start-up.
void InstallEditingDialogs();
