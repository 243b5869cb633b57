#pragma once
// One user-interface item of a command (a menu item, a tool-bar button, a control) while its
// state is brought up to date: DoUpdate offers the item along the command route as
// CN_UPDATE_COMMAND_UI, and the update handler that takes it calls Enable, SetCheck, SetRadio
// or SetText. Classes that show commands their own way (tool bars, check buttons) derive and
// override those four.
// Thread: user-interface thread. Owns nothing; the item outlives the update.
#include "platform/base/Types.h"

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI
{
public:
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;              // the item's position among m_nIndexMax
    UINT m_nIndexMax = 0;
    CMenu* m_pMenu = nullptr;       // the menu that holds the item at m_nIndex, if any
    CWnd* m_pOther = nullptr;       // the window that shows the item, when not a menu
    BOOL m_bEnableChanged = FALSE;  // set by Enable
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    // Called by an update handler that wants the targets after it to update the item too.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Brings every item of pMenu (and with bPopups, depth first, of its popups) up to date along
    // pTarget's route; the popup items themselves are left as they are.
    static void UpdateMenu(CMenu* pMenu, CCmdTarget* pTarget, BOOL bDisableIfNoHndler, BOOL bPopups = TRUE);

    // Offers the item to pTarget's route. When no update handler set the enable state and
    // bDisableIfNoHndler, the item is enabled exactly when some target handles the command.
    // Returns whether an update handler took it. Items with id 0 (separators) and the system
    // commands are left alone.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};
