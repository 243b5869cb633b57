#pragma once
// The program's tooltip control: every live one is in a process-wide set, so one switch (the
// "ToolTips" setting and the options dialogs) activates or silences all tips at once, including
// those made later.
// Thread: user-interface thread.
#include "platform/ui/ToolTipCtrl.h"

class COurToolTipCtrl : public CToolTipCtrl
{
public:
    COurToolTipCtrl();
    ~COurToolTipCtrl() override;

    // A tip for the whole of pWnd.
    BOOL AddWindowTool(CWnd* pWnd, LPCTSTR pszText);
    // The string's text after its first newline (the part before is a status-bar prompt); the
    // whole text when it has none.
    BOOL AddToolFromString(CWnd* pWnd, UINT nStringId);
    // A tip for a rectangle of pWnd's client area, told apart by nId.
    BOOL AddToolRect(CWnd* pWnd, LPCTSTR pszText, LPCRECT lpRect, UINT_PTR nId);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Stores the switch and applies it to every tooltip that has a window. On at start.
void SetToolTipsActive(BOOL bActive);
BOOL GetToolTipsActive();
