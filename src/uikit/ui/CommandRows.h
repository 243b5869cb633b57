#pragma once
// A window's commands as rows (foundation/CommandRow.h) offered the framework's command
// messages: what a frame's OnCmdMsg hands on after its own routing to panes.
// Thread: user-interface thread.
#include <span>

#include "foundation/CommandRow.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/CCmdUI.h"

template <class TTarget>
using CWindowCommand = CCommandRow<TTarget, CCmdUI>;

// CN_COMMAND runs the row's command, CN_UPDATE_COMMAND_UI its update rule (pExtra the CCmdUI);
// asked who handles a command (pHandlerInfo), a row with a command names pHandler and runs
// nothing. FALSE, so that the command goes on along the route, when no row holds nID or its row
// has nothing for nCode.
template <class TTarget>
BOOL RouteToCommandRows(std::span<const CWindowCommand<TTarget>> rows, TTarget& target, CCmdTarget* pHandler,
                        UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const CWindowCommand<TTarget>* pRow = FindCommandRow(rows, nID);
    if (!pRow)
        return FALSE;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        if (!pRow->pfnUpdate)
            return FALSE;
        pRow->pfnUpdate(target, *static_cast<CCmdUI*>(pExtra));
        return TRUE;
    }
    if (nCode != CN_COMMAND || !pRow->pfnRun)
        return FALSE;
    if (pHandlerInfo)
        pHandlerInfo->pTarget = pHandler;
    else
        pRow->pfnRun(target, nID);
    return TRUE;
}
