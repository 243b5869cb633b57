#include "uikit/ui/PruneMenuItems.h"

#include "shell/CommandAvailability.h"

namespace {

// A pop-up's state carries its item count in the high byte, which can look like the separator
// flag, so pop-ups are never separators.
bool IsMenuSeparator(HMENU hMenu, int nPos)
{
    return !GetSubMenu(hMenu, nPos)
           && (GetMenuState(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION) & MF_SEPARATOR) != 0;
}

} // namespace

BOOL PruneMenuItems(HMENU hMenu)
{
    BOOL bDeleted = FALSE;
    for (int nPos = 0; nPos < GetMenuItemCount(hMenu);) {
        if (HMENU hSub = GetSubMenu(hMenu, nPos)) {
            bDeleted |= PruneMenuItems(hSub);
            if (GetMenuItemCount(hSub) == 0) {
                DeleteMenu(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
                bDeleted = TRUE;
                continue;
            }
        } else if (!IsMenuSeparator(hMenu, nPos) && IsCommandRemoved(GetMenuItemID(hMenu, nPos))) {
            DeleteMenu(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
            bDeleted = TRUE;
            continue;
        }
        ++nPos;
    }
    for (int nPos = 0; nPos < GetMenuItemCount(hMenu);) {
        const int nCount = GetMenuItemCount(hMenu);
        if (IsMenuSeparator(hMenu, nPos) && (nPos == 0 || nPos == nCount - 1 || IsMenuSeparator(hMenu, nPos - 1))) {
            DeleteMenu(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
            bDeleted = TRUE;
            // A last separator removed may leave another one last.
            if (nPos > 0 && nPos == nCount - 1)
                --nPos;
            continue;
        }
        ++nPos;
    }
    return bDeleted;
}

