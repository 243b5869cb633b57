#pragma once
// Asks whether a command can run now: its update handlers run along the main window's route as
// they would for a menu item (a command without any handler counts as disabled), and the
// state the last of them gave is the answer. Nothing on screen changes.
// Thread: user-interface thread.
#include "platform/ui/CCmdUI.h"

class CCanDoCmdUI : public CCmdUI
{
public:
    // FALSE without a main window.
    BOOL CanDo(UINT nID);

    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}

    BOOL m_bEnabled = FALSE;   // as the last update handler left it
};
