/*
 * Wraps a push button and a popup menu in one window, with the button showing the caption of the
 * menu item selected last. A click reaches OnCommand, which tracks the menu, turns the chosen
 * command into its position and lets SelectItem move the check mark and update the caption and
 * tooltip. The selection is stored as a command id, so it still holds when the owner inserts or
 * removes other items.
 */
#include "uikit/ui/MenuButton.h"

#include "platform/ui/CtrlDefs.h"
#include "uikit/ui/ControlConventions.h"

namespace {

constexpr UINT kButtonId = 1;
constexpr UINT_PTR kButtonToolId = 1;

} // namespace

CMenuButton::CMenuButton()
{
    m_menu.CreatePopupMenu();
}

CMenuButton::~CMenuButton()
{
    // Destroyed here, while the button, tooltip and menu members still exist.
    if (m_hWnd)
        DestroyWindow();
}

BOOL CMenuButton::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, pParentWnd, nID);
}

int CMenuButton::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (!m_button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rcClient, this, kButtonId))
        return -1;
    m_toolTip.Create(this);
    return 0;
}

void CMenuButton::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The size can change while the child button has no window.
    if (m_button.m_hWnd)
        m_button.MoveWindow(0, 0, cx, cy);
}

BOOL CMenuButton::SelectItem(int nPosition)
{
    CString strCaption;
    // An item without text, such as a separator, is refused before anything changes.
    if (nPosition < 0 || m_menu.GetMenuString(static_cast<UINT>(nPosition), strCaption, MF_BYPOSITION) <= 0)
        return FALSE;
    // The old mark is removed by command, as the item may have moved since it was selected.
    if (m_nSelectedCommand)
        m_menu.CheckMenuItem(m_nSelectedCommand, MF_BYCOMMAND | MF_UNCHECKED);
    m_menu.CheckMenuItem(static_cast<UINT>(nPosition), MF_BYPOSITION | MF_CHECKED);
    m_nSelectedCommand = m_menu.GetMenuItemID(nPosition);
    m_strToolTip = m_strPrefix + strCaption;
    if (m_button.m_hWnd) {
        m_button.SetWindowText(strCaption);
        CRect rcButton;
        m_button.GetClientRect(&rcButton);
        // The tool is removed and added again, so that it takes the new text and the button's
        // present size.
        m_toolTip.DelTool(&m_button, kButtonToolId);
        m_toolTip.AddToolRect(&m_button, m_strToolTip, &rcButton, kButtonToolId);
    }
    return TRUE;
}

CString CMenuButton::GetSelectedText() const
{
    CString strCaption;
    if (m_nSelectedCommand)
        m_menu.GetMenuString(m_nSelectedCommand, strCaption, MF_BYCOMMAND);
    return strCaption;
}

int CMenuButton::GetSelectedIndex() const
{
    const int nCount = static_cast<int>(m_menu.GetMenuItemCount());
    // The test for 0 matters because separators have the id 0 and would otherwise match when
    // nothing is selected.
    for (int i = 0; i < nCount; ++i)
        if (m_nSelectedCommand && m_menu.GetMenuItemID(i) == m_nSelectedCommand)
            return i;
    return kNoSelection;
}

BOOL CMenuButton::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != kButtonId || HIWORD(wParam) != BN_CLICKED ||
        reinterpret_cast<HWND>(lParam) != m_button.m_hWnd)
        return CWnd::OnCommand(wParam, lParam);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // TPM_RETURNCMD makes the call return the chosen command, or 0 when the menu is dismissed, in
    // which case the loop below does not run.
    const UINT nChosen =
        static_cast<UINT>(m_menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, rcWindow.left, rcWindow.bottom, this));
    const int nCount = static_cast<int>(m_menu.GetMenuItemCount());
    for (int i = 0; nChosen && i < nCount; ++i) {
        if (m_menu.GetMenuItemID(i) == nChosen && SelectItem(i)) {
            // The owner is told only of a choice by click; SelectItem called from code sends
            // nothing.
            PostOwnerNotify(this, kCtrlNotifyValueChanged);
            break;
        }
    }
    return TRUE;
}
