#pragma once
// The console windows' strings and dialogs.

void RegisterConsoleUiResources();
