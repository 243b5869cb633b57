#pragma once
// Watching a window that belongs to someone else: a CSubclassWnd hooks the window's procedure
// and sees every message before the window's own object does, without deriving from its
// class. Several hooks on one window form a chain, newest first; each passes what it does not
// keep to the one before it (WindowProc's default), and the last to the window's own
// procedure. Hooks leave in any order, and all leave when their window ends (before its own
// procedure sees WM_NCDESTROY).
// Thread: user-interface thread only. A hook does not own its window; it unhooks itself when
// deleted.
#include <unordered_map>

#include "platform/ui/CWnd.h"

class CSubclassWnd
{
public:
    CSubclassWnd() = default;
    CSubclassWnd(const CSubclassWnd&) = delete;
    CSubclassWnd& operator=(const CSubclassWnd&) = delete;
    virtual ~CSubclassWnd();

    // With a window, puts this hook at the front of the window's chain (leaving the window
    // it watched before, if any); with null, takes it out of its window's chain. Returns 1.
    BOOL HookWindow(CWnd* pWnd);
    BOOL IsHooked() const { return m_pWndHooked != nullptr; }

    // Sees the hooked window's messages; the default passes the message on along the chain.
    // A derived hook handles what it wants and calls the default for the rest.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Passes the message being handled on along the chain.
    LRESULT Default();

protected:
    CWnd* m_pWndHooked = nullptr;           // null when not hooked

private:
    friend class CSubclassWndMap;

    HWND m_hWndHooked = nullptr;            // the chain's key: the window, whichever object it has
    WNDPROC m_pOldWndProc = nullptr;        // the window's own procedure, shared by the chain
    CSubclassWnd* m_pNext = nullptr;        // the hook installed before this one
};

// The hooked windows: each window's newest hook. One per process, made on first use.
class CSubclassWndMap
{
public:
    static CSubclassWndMap& GetHookMap();

    // The newest hook of hWnd, or null.
    CSubclassWnd* Lookup(HWND hWnd) const;
    // Puts pHook at the front of hWnd's chain; the first hook of a window takes over its
    // procedure.
    void Add(HWND hWnd, CSubclassWnd* pHook);
    // Takes pHook out of its window's chain; the last one gives the window its procedure back.
    void Remove(CSubclassWnd* pHook);
    // Takes every hook of hWnd out, newest first.
    void RemoveAll(HWND hWnd);

private:
    CSubclassWndMap() = default;
    // The procedure of every hooked window: hands each message to the window's newest hook.
    static LRESULT HookWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::unordered_map<HWND, CSubclassWnd*> m_hooks;
};
