#include "platform/ui/CCmdUI.h"

#include "platform/ui/CCmdTarget.h"
#include "platform/ui/CWnd.h"

namespace {

// System commands (SC_SIZE and above) are the window's own, never routed for updates.
constexpr UINT kFirstSystemCommand = 0xF000;
// A button's check state message; other windows ignore it.
constexpr UINT kButtonSetCheck = 0x00F1;

} // namespace

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pOther) {
        // A window losing the enable state must not keep the focus.
        if (!bOn && CWnd::GetFocus() == m_pOther)
            if (CWnd* pParent = m_pOther->GetParent())
                pParent->SetFocus();
        m_pOther->EnableWindow(bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pOther)
        m_pOther->SendMessage(kButtonSetCheck, static_cast<WPARAM>(nCheck));
}

void CCmdUI::SetRadio(BOOL bOn)
{
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (m_pOther && lpszText)
        m_pOther->SetWindowText(lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_nID == 0 || m_nID >= kFirstSystemCommand || !pTarget)
        return TRUE;
    m_bEnableChanged = FALSE;
    const BOOL bHandled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return bHandled;
}
