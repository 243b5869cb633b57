#include "shell/ui/MenuPruning.h"

#include "platform/ui/CToolBar.h"
#include "uikit/ui/PruneMenuItems.h"

#include "shell/CommandAvailability.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"

BOOL PruneMenu(HMENU hMenu)
{
    const BOOL bDeleted = PruneMenuItems(hMenu);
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
