/*
 * Runs a command's update handlers from the main window and returns the enabled state they leave
 * in m_bEnabled.
 */
#include "shell/ui/CanDoCmdUI.h"

#include "platform/ui/CWinThread.h"
#include "platform/ui/CWnd.h"

BOOL CCanDoCmdUI::CanDo(UINT nID)
{
    CWnd* pMainWnd = AfxGetMainWnd();
    if (!pMainWnd)
        return FALSE;
    m_nID = nID;
    m_pMenu = nullptr;
    m_pOther = nullptr;
    DoUpdate(pMainWnd, TRUE);
    return m_bEnabled;
}

void CCanDoCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn;
    // Keeps DoUpdate from applying its own default after a handler has decided.
    m_bEnableChanged = TRUE;
}
