#pragma once
// Registers the resources (strings, and later menus, dialogs and bitmaps) of every library the
// program is built from. Start-up calls it once; a test calls it to check that no two
// libraries register one id with different contents.
void RegisterProgramResources();
