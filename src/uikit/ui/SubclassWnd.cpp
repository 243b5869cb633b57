/*
 * Hooks a window's procedure and sends its messages through a chain of CSubclassWnd objects. The
 * map holds the newest hook of each window, and each hook links to the one installed before it.
 * HookWndProc finds the newest hook, whose WindowProc passes a message down the links to the
 * window's own procedure.
 */
#include "uikit/ui/SubclassWnd.h"

CSubclassWnd::~CSubclassWnd()
{
    HookWindow(nullptr);
}

BOOL CSubclassWnd::HookWindow(CWnd* pWnd)
{
    // Remove finds the chain through m_hWndHooked, so it must run before the fields are cleared.
    if (m_hWndHooked)
        CSubclassWndMap::GetHookMap().Remove(this);
    m_pWndHooked = nullptr;
    m_hWndHooked = nullptr;
    m_pOldWndProc = nullptr;
    if (pWnd && pWnd->m_hWnd) {
        m_pWndHooked = pWnd;
        m_hWndHooked = pWnd->m_hWnd;
        CSubclassWndMap::GetHookMap().Add(m_hWndHooked, this);
    }
    return TRUE;
}

LRESULT CSubclassWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pNext)
        return m_pNext->WindowProc(message, wParam, lParam);
    return CallWindowProc(m_pOldWndProc, m_hWndHooked, message, wParam, lParam);
}

LRESULT CSubclassWnd::Default()
{
    const MSG* pMsg = CWnd::GetCurrentMessage();
    // The qualified call skips a derived override; a virtual call would lead an override that uses
    // Default back into itself.
    return CSubclassWnd::WindowProc(pMsg->message, pMsg->wParam, pMsg->lParam);
}

CSubclassWndMap& CSubclassWndMap::GetHookMap()
{
    static CSubclassWndMap s_map;
    return s_map;
}

CSubclassWnd* CSubclassWndMap::Lookup(HWND hWnd) const
{
    const auto it = m_hooks.find(hWnd);
    return it == m_hooks.end() ? nullptr : it->second;
}

void CSubclassWndMap::Add(HWND hWnd, CSubclassWnd* pHook)
{
    pHook->m_pNext = Lookup(hWnd);
    // Later hooks copy the saved procedure. Reading it from the window would give HookWndProc, and
    // messages would loop.
    if (pHook->m_pNext)
        pHook->m_pOldWndProc = pHook->m_pNext->m_pOldWndProc;
    else
        pHook->m_pOldWndProc = SetWindowProc(hWnd, &HookWndProc);
    m_hooks[hWnd] = pHook;
}

void CSubclassWndMap::Remove(CSubclassWnd* pHook)
{
    const HWND hWnd = pHook->m_hWndHooked;
    CSubclassWnd* pNewest = Lookup(hWnd);
    if (pNewest == pHook) {
        if (pHook->m_pNext) {
            m_hooks[hWnd] = pHook->m_pNext;
        } else {
            m_hooks.erase(hWnd);
            SetWindowProc(hWnd, pHook->m_pOldWndProc);
        }
    } else {
        // An older hook is unlinked from its newer neighbour; the map entry and the window's
        // procedure stay.
        for (CSubclassWnd* p = pNewest; p; p = p->m_pNext) {
            if (p->m_pNext == pHook) {
                p->m_pNext = pHook->m_pNext;
                break;
            }
        }
    }
    pHook->m_pNext = nullptr;
}

void CSubclassWndMap::RemoveAll(HWND hWnd)
{
    // Ends because each pass takes out the newest hook.
    while (CSubclassWnd* pHook = Lookup(hWnd))
        pHook->HookWindow(nullptr);
}

LRESULT CSubclassWndMap::HookWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CSubclassWndMap& map = GetHookMap();
    CSubclassWnd* pHook = map.Lookup(hWnd);
    if (!pHook)
        return WindowObjectProc(hWnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Saved first, because RemoveAll clears the hook's fields. The hooks themselves do not get
        // this message.
        const WNDPROC pfnOwn = pHook->m_pOldWndProc;
        map.RemoveAll(hWnd);
        return CallWindowProc(pfnOwn, hWnd, message, wParam, lParam);
    }
    return pHook->WindowProc(message, wParam, lParam);
}
