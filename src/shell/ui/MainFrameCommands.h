#pragma once
// Main-frame commands that window libraries above the shell handle (a device's windows, for
// one). Each library registers its rows at start-up, before the main frame is made; the frame
// enters them in its handler table beside its own.
// Thread: user-interface thread.
#include <span>

#include "platform/base/Types.h"

class CCmdUI;

struct CMainFrameCommand
{
    UINT nID;
    void (*pfnCommand)();
    void (*pfnUpdate)(CCmdUI* pCmdUI);   // null: the command is always enabled
};

// The rows stay the caller's (static data). A row whose id is registered already is skipped.
void RegisterMainFrameCommands(std::span<const CMainFrameCommand> rows);
void UnregisterMainFrameCommands(std::span<const CMainFrameCommand> rows);
std::span<const CMainFrameCommand* const> GetMainFrameCommands();
