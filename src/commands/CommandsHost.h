#pragma once
// The upward calls of the commands: the script interpreter that runs a script file, the
// drag-and-drop options sheet and the track commands' questions. src/app fills it once at
// start-up (see platform/base/HostSlots.h).
#include "commands/DocumentCommands.h"
#include "commands/DragDrop.h"
#include "commands/TrackDialogHooks.h"
#include "platform/base/HostSlots.h"

struct CCommandsHost
{
    ScriptFileRunner pfnScriptFileRunner = nullptr;
    DragDropOptionsSheet pfnDragDropOptions = nullptr;
    ITrackDialogs* pTrackDialogs = nullptr;

    CHostSlots Slots() const
    {
        return {{"CCommandsHost::pfnScriptFileRunner", pfnScriptFileRunner != nullptr},
                {"CCommandsHost::pfnDragDropOptions", pfnDragDropOptions != nullptr},
                {"CCommandsHost::pTrackDialogs", pTrackDialogs != nullptr}};
    }
    void Install() const
    {
        SetScriptFileRunner(pfnScriptFileRunner);
        SetDragDropOptionsSheet(pfnDragDropOptions);
        SetTrackDialogs(pTrackDialogs);
    }
};
