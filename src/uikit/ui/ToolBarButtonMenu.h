#pragma once
// The menu a tool-bar button drops below itself when its arrow is pressed.
// Thread: user-interface thread.
#include "platform/ui/CWnd.h"

// On the tool bar's drop-down notification for button nButtonId: the first popup of menu
// nMenuId below the button, its commands going to pOwner (no menu when pOwner is null), and
// *pResult set. FALSE, nothing done, for any other notification.
BOOL ShowToolBarButtonMenu(LPARAM lParam, UINT nButtonId, UINT nMenuId, CWnd* pOwner, LRESULT* pResult);
