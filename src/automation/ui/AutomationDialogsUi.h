#pragma once
// The window side of envelope editing's dialogs (automation/AutomationDialogs.h): the envelope
// picker and the choice of the parameter an envelope moves to.
// Thread: user-interface thread.
#include "automation/AutomationDialogs.h"

// These windows as envelope editing's dialogs (SetAutomationDialogs).
IAutomationDialogs* GetAutomationDialogWindows();
