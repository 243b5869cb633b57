/*
 * Ends a label edit through one callback: Enter and loss of focus pass true, Escape passes false,
 * and other messages go to CEdit.
 */
#include "platform/ui/LabelEdit.h"

CLabelEdit::~CLabelEdit()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CLabelEdit::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        m_onEnd(pMsg->wParam == VK_RETURN);
        return TRUE;
    }
    return CEdit::PreTranslateMessage(pMsg);
}

void CLabelEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    m_onEnd(true);
}
