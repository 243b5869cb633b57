#pragma once
// The drop-down menu of a notation view's pick-track button (previous and next track), shared by
// the staff view's and the lyrics view's frames.
// Thread: user-interface thread.
#include "platform/ui/CWnd.h"

// On the tool bar's drop-down notification for button nButtonId: the first popup of menu
// nMenuId below the button, its commands going to pOwner (no menu when pOwner is null), and
// *pResult set. FALSE, nothing done, for any other notification.
BOOL ShowPickTrackMenu(LPARAM lParam, UINT nButtonId, UINT nMenuId, CWnd* pOwner, LRESULT* pResult);
