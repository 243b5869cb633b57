/*
 * Answers a tool bar's drop-down notification by opening a popup menu under the button that sent
 * it.
 */
#include "uikit/ui/ToolBarButtonMenu.h"

#include "platform/ui/CMenu.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CtrlDefs.h"

BOOL ShowToolBarButtonMenu(LPARAM lParam, UINT nButtonId, UINT nMenuId, CWnd* pOwner, LRESULT* pResult)
{
    const auto* pNotify = reinterpret_cast<const NMTOOLBAR*>(lParam);
    if (pNotify->hdr.code != TBN_DROPDOWN || pNotify->iItem != static_cast<int>(nButtonId))
        return FALSE;
    CMenu menu;
    if (pOwner && menu.LoadMenu(nMenuId)) {
        CRect rc(pNotify->rcButton);
        // The button's rectangle is in tool-bar coordinates, but the menu is placed in screen
        // coordinates.
        CWnd::FromHandle(pNotify->hdr.hwndFrom)->ClientToScreen(&rc);
        menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, rc.left, rc.bottom, pOwner);
    }
    *pResult = TBDDRET_DEFAULT;
    return TRUE;
}
