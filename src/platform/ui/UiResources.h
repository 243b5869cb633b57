#pragma once
// The strings the window layer itself shows, by id, and the call that registers them with the
// program's resources. The program calls it at start-up with the other registrations; tests
// of bars and frames call it first.
#include "platform/base/Types.h"

// The status bar's message pane while no prompt is shown.
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;

// Registers the layer's strings. Harmless when repeated.
void RegisterUiResources();
