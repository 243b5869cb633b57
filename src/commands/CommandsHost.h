#pragma once
// The upward calls of the commands: the script interpreter that runs a script file, the
// drag-and-drop options sheet, the track commands' questions, the select-by-time dialog and the
// plug-in dialog of the off-line plug-in commands and the closing of effects' property views. src/app fills it once at
// start-up (see platform/base/HostSlots.h).
#include "commands/ApplyEffects.h"
#include "commands/DocumentCommands.h"
#include "commands/DragDrop.h"
#include "commands/PlugInCommands.h"
#include "commands/TrackDialogHooks.h"
#include "platform/base/HostSlots.h"

struct CCommandsHost
{
    ScriptFileRunner pfnScriptFileRunner = nullptr;
    DragDropOptionsSheet pfnDragDropOptions = nullptr;
    ITrackDialogs* pTrackDialogs = nullptr;
    SelectByTimePresenter pfnSelectByTime = nullptr;
    PlugInDialogRunner pfnPlugInDialog = nullptr;
    EffectPropsCloser pfnCloseEffectProps = nullptr;

    CHostSlots Slots() const
    {
        return {{"CCommandsHost::pfnScriptFileRunner", pfnScriptFileRunner != nullptr},
                {"CCommandsHost::pfnDragDropOptions", pfnDragDropOptions != nullptr},
                {"CCommandsHost::pTrackDialogs", pTrackDialogs != nullptr},
                {"CCommandsHost::pfnSelectByTime", pfnSelectByTime != nullptr},
                {"CCommandsHost::pfnPlugInDialog", pfnPlugInDialog != nullptr},
                {"CCommandsHost::pfnCloseEffectProps", pfnCloseEffectProps != nullptr}};
    }
    void Install() const
    {
        SetScriptFileRunner(pfnScriptFileRunner);
        SetDragDropOptionsSheet(pfnDragDropOptions);
        SetTrackDialogs(pTrackDialogs);
        SetSelectByTimePresenter(pfnSelectByTime);
        SetPlugInDialogRunner(pfnPlugInDialog);
        SetEffectPropsCloser(pfnCloseEffectProps);
    }
};
