#pragma once
// Where a child window stands in its parent's client coordinates, for dialogs that move their
// controls at run time.
// Thread: user-interface thread.
#include "platform/ui/CRect.h"
#include "platform/ui/CWnd.h"

inline CRect ChildRectInParent(const CWnd* pParent, const CWnd* pChild)
{
    CRect rc;
    pChild->GetWindowRect(&rc);
    pParent->ScreenToClient(&rc);
    return rc;
}
