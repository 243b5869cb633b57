#pragma once
// The window side of the editing core's dialogs (editing/EditingDialogs.h): the undo history
// dialog and the event filter sheet, a one-page preset sheet over the shared filter properties.
// Thread: user-interface thread.
#include "editing/EditingDialogs.h"

// These windows as the editing core's dialogs (SetEditingDialogs).
IEditingDialogs* GetEditingDialogWindows();
