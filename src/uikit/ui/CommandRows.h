#pragma once
// A window's commands as rows (foundation/CommandRow.h) offered the framework's command
// messages: what a frame's OnCmdMsg hands on after its own routing to panes.
// Thread: user-interface thread.
#include <algorithm>
#include <span>

#include "foundation/CommandRow.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/CCmdUI.h"

template <class TTarget>
using CWindowCommand = CCommandRow<TTarget, CCmdUI>;

// CN_COMMAND runs the command of the first row that holds nID with a command,
// CN_UPDATE_COMMAND_UI the update rule of the first that holds it with one (pExtra the CCmdUI):
// a row with only one of the two leaves the other to the rows after it. Asked who handles a
// command (pHandlerInfo), a row with a command names pHandler and runs nothing. FALSE, so that
// the command goes on along the route, when no row has anything for nID and nCode.
template <class TTarget>
BOOL RouteToCommandRows(std::span<const CWindowCommand<TTarget>> rows, TTarget& target, CCmdTarget* pHandler,
                        UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const bool bUpdate = nCode == CN_UPDATE_COMMAND_UI;
    if (!bUpdate && nCode != CN_COMMAND)
        return FALSE;
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const CWindowCommand<TTarget>& row) {
        return row.Holds(nID) && (bUpdate ? row.pfnUpdate != nullptr : row.pfnRun != nullptr);
    });
    if (it == rows.end())
        return FALSE;
    if (bUpdate)
        it->pfnUpdate(target, *static_cast<CCmdUI*>(pExtra));
    else if (pHandlerInfo)
        pHandlerInfo->pTarget = pHandler;
    else
        it->pfnRun(target, nID);
    return TRUE;
}
