#include "shell/ui/MenuPruning.h"

#include "shell/CommandAvailability.h"

namespace {

bool IsSeparator(HMENU hMenu, int nPos)
{
    return (GetMenuState(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION) & MF_SEPARATOR) != 0;
}

} // namespace

BOOL PruneMenu(HMENU hMenu)
{
    BOOL bDeleted = FALSE;
    for (int nPos = 0; nPos < GetMenuItemCount(hMenu);) {
        if (HMENU hSub = GetSubMenu(hMenu, nPos)) {
            bDeleted |= PruneMenu(hSub);
            if (GetMenuItemCount(hSub) == 0) {
                DeleteMenu(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
                bDeleted = TRUE;
                continue;
            }
        } else if (!IsSeparator(hMenu, nPos) && IsCommandRemoved(GetMenuItemID(hMenu, nPos))) {
            DeleteMenu(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
            bDeleted = TRUE;
            continue;
        }
        ++nPos;
    }
    for (int nPos = 0; nPos < GetMenuItemCount(hMenu);) {
        const int nCount = GetMenuItemCount(hMenu);
        if (IsSeparator(hMenu, nPos) && (nPos == 0 || nPos == nCount - 1 || IsSeparator(hMenu, nPos - 1))) {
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
