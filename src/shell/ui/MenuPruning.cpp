#include "shell/ui/MenuPruning.h"

#include "platform/ui/CToolBar.h"

#include "shell/CommandAvailability.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"

namespace {

// A pop-up's state carries its item count in the high byte, which can look like the separator
// flag, so pop-ups are never separators.
bool IsSeparator(HMENU hMenu, int nPos)
{
    return !GetSubMenu(hMenu, nPos)
           && (GetMenuState(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION) & MF_SEPARATOR) != 0;
}

BOOL PruneItems(HMENU hMenu)
{
    BOOL bDeleted = FALSE;
    for (int nPos = 0; nPos < GetMenuItemCount(hMenu);) {
        if (HMENU hSub = GetSubMenu(hMenu, nPos)) {
            bDeleted |= PruneItems(hSub);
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

} // namespace

BOOL PruneMenu(HMENU hMenu)
{
    const BOOL bDeleted = PruneItems(hMenu);
    // The menu may be the main window's own bar.
    if (CMainFrame* pFrame = GetAppMainFrame(); bDeleted && pFrame && pFrame->m_hWnd) {
        pFrame->DrawMenuBar();
        pFrame->Invalidate();
    }
    return bDeleted;
}

BOOL PruneToolBar(CToolBar* pBar)
{
    if (!pBar)
        return FALSE;
    BOOL bDeleted = FALSE;
    const auto isSeparator = [pBar](int nIndex) { return (pBar->GetButtonStyle(nIndex) & TBBS_SEPARATOR) != 0; };
    for (int nIndex = pBar->GetCount() - 1; nIndex >= 0; --nIndex) {
        if (!isSeparator(nIndex) && IsCommandRemoved(pBar->GetItemID(nIndex)))
            bDeleted |= pBar->DeleteButton(nIndex);
    }
    // From the end, so that a separator left last by a deletion is examined next.
    for (int nIndex = pBar->GetCount() - 1; nIndex >= 0; --nIndex) {
        if (isSeparator(nIndex)
            && (nIndex == pBar->GetCount() - 1 || nIndex == 0 || isSeparator(nIndex - 1)))
            bDeleted |= pBar->DeleteButton(nIndex);
    }
    return bDeleted;
}
