/*
 * Registers each tooltip control in a shared set for as long as the object lives and applies one
 * stored on/off flag to all of them. SetToolTipsActive walks the set for windows that exist now,
 * while WindowProc applies the flag to windows created or resized later.
 */
#include "uikit/ui/OurToolTipCtrl.h"

#include <cstring>
#include <set>

#include "foundation/ResString.h"

namespace {

BOOL g_bToolTipsActive = TRUE;

// The local static is built on first use, so even a control constructed during program start finds
// the set ready.
std::set<COurToolTipCtrl*>& ToolTips()
{
    static std::set<COurToolTipCtrl*> s_toolTips;
    return s_toolTips;
}

} // namespace

COurToolTipCtrl::COurToolTipCtrl()
{
    ToolTips().insert(this);
}

COurToolTipCtrl::~COurToolTipCtrl()
{
    ToolTips().erase(this);
}

BOOL COurToolTipCtrl::AddWindowTool(CWnd* pWnd, LPCTSTR pszText)
{
    return AddTool(pWnd, pszText);
}

BOOL COurToolTipCtrl::AddToolFromString(CWnd* pWnd, UINT nStringId)
{
    const char* pszText = LoadResString(nullptr, nStringId);
    if (const char* pszNewline = std::strchr(pszText, '\n'))
        pszText = pszNewline + 1;
    return AddWindowTool(pWnd, pszText);
}

BOOL COurToolTipCtrl::AddToolRect(CWnd* pWnd, LPCTSTR pszText, LPCRECT lpRect, UINT_PTR nId)
{
    return lpRect ? AddTool(pWnd, pszText, lpRect, nId) : FALSE;
}

LRESULT COurToolTipCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base class goes first so that the control is set up before Activate reaches it. A
    // WM_CREATE result of -1 means the window failed and is left alone.
    const LRESULT lResult = CToolTipCtrl::WindowProc(message, wParam, lParam);
    // A tip made, or resized, while tips are off must not show.
    if ((message == WM_CREATE && lResult != -1) || message == WM_SIZE)
        Activate(g_bToolTipsActive);
    return lResult;
}

void SetToolTipsActive(BOOL bActive)
{
    g_bToolTipsActive = bActive;
    for (COurToolTipCtrl* pToolTip : ToolTips()) {
        // Controls register when constructed, before they have a window; those are skipped here
        // and pick up the flag on WM_CREATE.
        if (pToolTip->GetSafeHwnd())
            pToolTip->Activate(bActive);
    }
}

BOOL GetToolTipsActive()
{
    return g_bToolTipsActive;
}
