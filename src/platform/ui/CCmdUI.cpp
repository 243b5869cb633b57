/*
 * Brings menu items and controls up to date with the program's state. A CCmdUI stands for either
 * the item at m_nIndex of m_pMenu or the window m_pOther, and its setters act on whichever is set.
 * UpdateMenu walks a menu and calls DoUpdate for its items; DoUpdate offers the CCmdUI to the
 * target, whose handler calls the setters.
 */
#include "platform/ui/CCmdUI.h"

#include <algorithm>

#include "platform/ui/CCmdTarget.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWnd.h"

namespace {

// System commands (SC_SIZE and above) are the window's own, never routed for updates.
constexpr UINT kFirstSystemCommand = 0xF000;
// A button's check state message; other windows ignore it.
constexpr UINT kButtonSetCheck = 0x00F1;

} // namespace

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu) {
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
    } else if (m_pOther) {
        // A window losing the enable state must not keep the focus.
        if (!bOn && CWnd::GetFocus() == m_pOther)
            if (CWnd* pParent = m_pOther->GetParent())
                pParent->SetFocus();
        m_pOther->EnableWindow(bOn);
    }
    // Set for enabling and disabling alike: it tells DoUpdate that the handler has decided.
    m_bEnableChanged = TRUE;
}

// A menu item shows any nonzero value as checked. A window gets the number itself, so 2 can show a
// three-state button as indeterminate.
void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu)
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    else if (m_pOther)
        m_pOther->SendMessage(kButtonSetCheck, static_cast<WPARAM>(nCheck));
}

void CCmdUI::SetRadio(BOOL bOn)
{
    // The radio range is this one item, so the marks of its neighbours stay until their own
    // updates clear them.
    if (m_pMenu && bOn)
        m_pMenu->CheckMenuRadioItem(m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
    else if (m_pMenu)
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
    else
        SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (!lpszText)
        return;
    if (m_pMenu) {
        // The state stays; only the text changes.
        const UINT nState = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MFT_RADIOCHECK);
        // Passing m_nID again keeps the item's command.
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
    } else if (m_pOther) {
        m_pOther->SetWindowText(lpszText);
    }
}

void CCmdUI::UpdateMenu(CMenu* pMenu, CCmdTarget* pTarget, BOOL bDisableIfNoHndler, BOOL bPopups)
{
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        // An id of -1 marks an item that opens a submenu; it has no command of its own to update.
        if (state.m_nID == static_cast<UINT>(-1)) {
            CMenu* pSub = bPopups ? pMenu->GetSubMenu(static_cast<int>(state.m_nIndex)) : nullptr;
            if (pSub)
                UpdateMenu(pSub, pTarget, bDisableIfNoHndler);
            continue;
        }
        state.DoUpdate(pTarget, bDisableIfNoHndler);
        // An update handler may have changed the menu.
        state.m_nIndexMax = std::min(state.m_nIndexMax, pMenu->GetMenuItemCount());
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    // Id 0, as separators have, is skipped and reported as handled.
    if (m_nID == 0 || m_nID >= kFirstSystemCommand || !pTarget)
        return TRUE;
    m_bEnableChanged = FALSE;
    const BOOL bHandled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // The handler may have set only a check or a text, or there may be none. The item is then
    // enabled exactly when some target would handle the command; passing info makes this a
    // question, and nothing runs.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return bHandled;
}
