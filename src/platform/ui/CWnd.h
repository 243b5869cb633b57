#pragma once
// A window: one Qt widget that turns the Qt events it receives into Win32-style messages and
// hands them to WindowProc. WindowProc sends each message it knows to its virtual handler
// (OnPaint, OnSize, OnLButtonDown, ...) and the rest to DefWindowProc, so a class reacts to a
// message by overriding its handler and to any other message (user, registered, control
// messages) by overriding WindowProc and calling the base class for the rest. A handler that
// does not do the whole job calls the base class's handler, which runs the default processing
// of the message being handled (Default).
// Input, timers and posted messages pass through the thread's PreTranslateMessage first, as if
// taken from a Win32 queue; SendMessage and the layer's own notifications (WM_SIZE, focus,
// WM_CREATE, WM_DESTROY ...) go straight to WindowProc.
// Thread: user-interface thread only, except PostMessage. The object and its window live
// apart: DestroyWindow ends the window and keeps the object; deleting the object destroys a
// window it still has.
#include "platform/base/CString.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/CRect.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/WinDefs.h"

class CDC;
class CFont;
class CFrameWnd;
class CMenu;
class CRgn;
class CScrollBar;
class CWndWidget;
class QWidget;
struct WINDOWPLACEMENT;

class CWnd : public CCmdTarget
{
public:
    CWnd();
    ~CWnd() override;

    // The window's handle while it exists, else null. Public as code reads it directly.
    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object of a live window; null for a handle that names none.
    static CWnd* FromHandle(HWND hWnd);
    // The widget that shows the window, for the layer's own frames and for tests; null when
    // the window does not exist.
    QWidget* GetSafeWidget() const;

    // Creates the window with its client area at rect (in the parent's client coordinates
    // for WS_CHILD, else on the screen). Sends WM_CREATE (OnCreate returning -1 destroys the
    // window and fails the call) and WM_SIZE, then shows it when dwStyle has WS_VISIBLE. The
    // class name is kept for GetClassName: behaviour never depends on it here.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    // Sends WM_DESTROY to the window and then its children, ends them all, then calls
    // PostNcDestroy children first. FALSE when there is no window.
    virtual BOOL DestroyWindow();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Sends the message to each child in creation order, and with bDeep to their children
    // after each.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);
    // Offered every queued message addressed to this window or its children before it is
    // dispatched; TRUE consumes it.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // Returns whether the window was visible before.
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    // Client-area position in the parent's client coordinates (screen for a top-level window)
    // and size; WM_SIZE and WM_MOVE are sent before it returns when they change. An MDI
    // child's rectangle is its subwindow's, title bar included.
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    // The places in the z-order that SetWindowPos takes.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    // The z-order alone: with &wndBottom the window goes below its siblings, with &wndTop above
    // them (an MDI child in its area's stacking order), without being activated. The window
    // keeps its place and size: FALSE, nothing changed, unless nFlags holds SWP_NOMOVE and
    // SWP_NOSIZE, or without a window.
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void GetClientRect(LPRECT lpRect) const;
    // See WindowPlacement.h.
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);
    // In screen coordinates; an MDI child's includes its subwindow's title bar.
    void GetWindowRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    DWORD GetStyle() const;
    // Takes dwRemove's bits out of the style and puts dwAdd's in (WS_VISIBLE stays as it is:
    // ShowWindow changes it), then repaints; a control's behaviour reads the new style at once.
    // TRUE when the style changed.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd);
    // The extended style the window was created with (WS_EX_*).
    DWORD GetExStyle() const { return m_dwExStyle; }
    // Through WM_SETTEXT and WM_GETTEXT, so a control answers with its own text.
    void SetWindowText(LPCTSTR lpszString);
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    // The Win32 class the window was created with ("Button", "Edit" ... for controls); the
    // standard control classes give the window their behaviour.
    CString GetClassName() const;
    // WM_SETFONT / WM_GETFONT: controls draw their text in the font; null is the default.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;

    // Adds to the update region; WM_PAINT follows when the thread has nothing else to do, or
    // at once through UpdateWindow. A null rectangle means the whole client area.
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    // The update region's bounding box; FALSE when there is nothing to paint.
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
    // Sends WM_PAINT now when the window is visible and has something to paint.
    void UpdateWindow();
    // Moves the retained image of lpRect (null: the client area) by the amounts, keeping
    // within lpClipRect (null: the client area), and moves the update region with it; what
    // the move uncovers is invalidated. Child windows stay where they are.
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);
    // Region forms of the update calls, in client coordinates; a null region is the whole
    // client area. GetUpdateRgn copies the update region into pRgn (already created) and
    // returns its kind, ERROR without a region or window.
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
    void ValidateRgn(CRgn* pRgn);
    int GetUpdateRgn(CRgn* pRgn, BOOL bErase = FALSE);
    // WM_SETREDRAW: with FALSE the window and its children stop repainting (what is drawn and
    // invalidated meanwhile waits); TRUE lets them paint again, and the caller then
    // invalidates what changed.
    void SetRedraw(BOOL bRedraw = TRUE);

    // The window's own scroll bars (SB_HORZ, SB_VERT); see ScrollBar.h. A bar shows while
    // the style has WS_HSCROLL / WS_VSCROLL and takes its strip off the client area.
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    int GetScrollPos(int nBar) const;
    // Returns the position before.
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const;
    int GetScrollLimit(int nBar);
    // nBar SB_HORZ, SB_VERT or SB_BOTH; WM_SIZE follows when the client area changes.
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);

    // The previous capture or focus window, or null.
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* SetFocus();
    static CWnd* GetFocus();

    int GetDlgCtrlID() const;
    // Returns the previous id.
    int SetDlgCtrlID(int nID);
    CWnd* GetParent() const;
    // The window that a control reports to: the one set with SetOwner, else the parent.
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    // The nearest frame among the parents, or null.
    CFrameWnd* GetParentFrame() const;
    // The first child with that id, or null.
    CWnd* GetDlgItem(int nID) const;
    // A sibling or the first child in z-order (GW_*), or null.
    CWnd* GetWindow(UINT nCmd) const;
    // Moves a child window into pWndNewParent, keeping its position numbers, shown state and
    // children; the previous parent, or null when this is not a child window (nothing moves).
    CWnd* SetParent(CWnd* pWndNewParent);

    // Dialog items, addressed by id through the messages the controls answer; an id that
    // names no child does nothing and reads as empty, 0 or unchecked (CDialog.cpp).
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    // *lpTrans is FALSE when the text is not a number in range (the result is then 0).
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    // Checks nIDCheckButton and clears the other buttons nIDFirstButton..nIDLastButton.
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    // The next (or previous) visible, enabled WS_TABSTOP child after pCtl in creation order,
    // wrapping around; pCtl itself when it is the only one.
    CWnd* GetNextDlgTabItem(CWnd* pCtl, BOOL bPrevious = FALSE) const;

    // Makes this object the one the existing window hWnd delivers its messages to, keeping
    // the window's class behaviour (a control stays that control): how a C++ control class
    // takes over a control a dialog built from its template. FALSE when this object already
    // has a window or hWnd names none.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    // The window's timer nIDEvent: WM_TIMER (or lpfnTimer) every nElapse ms on the layer's
    // clock, at least every 10 ms; setting an existing id restarts it. Returns nIDEvent, or 0
    // without a window.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // A DC on the window's retained image for drawing outside WM_PAINT; ReleaseDC frees it.
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);

    // The message being handled on this thread (the last one when none is).
    static const MSG* GetCurrentMessage();
    // Runs DefWindowProc on the message being handled.
    LRESULT Default();

    // --- System menu (SystemMenu.cpp) ---
    // The window's system menu, made with the standard items on first use; the program may
    // change it. bRevert goes back to the standard menu and answers null.
    CMenu* GetSystemMenu(BOOL bRevert) const;

protected:
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Cracks the messages that have handlers; FALSE leaves the message to DefWindowProc.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // The default processing: a standard control's class behaviour first (ControlImpl.h);
    // then WM_CLOSE destroys the window, WM_PAINT validates it, WM_ERASEBKGND fills the
    // update region with the background, WM_SETTEXT/WM_GETTEXT keep the title; others
    // answer 0.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called after the window has gone; a class whose objects own themselves deletes this.
    virtual void PostNcDestroy();
    // A message a control sent its parent about itself (WM_DRAWITEM, WM_MEASUREITEM), offered
    // back to the control's object by the parent's default processing: a control class
    // draws its own items. TRUE when handled.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // WM_COMMAND: the id in the low word of wParam, the notification code in the high word,
    // the control's handle in lParam (null from a menu or an accelerator). Offers the command
    // to OnCmdMsg; a menu or accelerator command whose update handler disables it is dropped.
    // TRUE when some target handled it (else DefWindowProc runs).
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY: lParam points to the NMHDR. Offers MAKELONG(code, WM_NOTIFY) for the
    // sender's id to OnCmdMsg; the handler's answer goes to *pResult.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual void OnClose();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    // The default asks for the context menu (WM_CONTEXTMENU) at the point.
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    // pWnd is the window clicked, point on the screen ((-1, -1) from the keyboard); the
    // default passes it to the parent.
    virtual void OnContextMenu(CWnd* pWnd, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual void OnMButtonDblClk(UINT nFlags, CPoint point);
    // pt in screen coordinates; TRUE when the wheel was used.
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    virtual void OnCaptureChanged(CWnd* pWnd);
    // WM_MOUSELEAVE, after a TrackMouseEvent request.
    virtual void OnMouseLeave();
    // WM_GETMINMAXINFO: the handler narrows the track sizes the user may size the frame to.
    virtual void OnGetMinMaxInfo(MINMAXINFO* pMMI);
    // nRepCnt and nFlags are the low and high words of the Win32 lParam.
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    // nChar is a Unicode code point.
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual void OnTimer(UINT_PTR nIDEvent);
    // WM_CTLCOLOR*: a control about to draw asks its parent for colours. The parent sets the
    // text and background colours in pDC and returns the brush of the control's background;
    // the default gives the system's (white for edits and list boxes, the face colour else).
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    // pScrollBar is the scroll bar control that sent it, null for the window's own bars.
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    // WM_SETCURSOR, sent to the window under the mouse (pWnd) before each mouse message while
    // no window has the capture. Return TRUE when the cursor was set; the default asks the
    // parent first, then shows the arrow in the client area.
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

private:
    friend LRESULT CallWindowProcOf(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    friend LRESULT WindowObjectProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    friend LRESULT DispatchMessage(const MSG* lpMsg);
    friend BOOL DestroyWindow(HWND hWnd);
    friend class CWndWidget;
    void SendDestroy();
    // Forgets the window and its children's (children first) and calls PostNcDestroy on
    // each; the widget is deleted later when bDeleteWidget, as it may be handling an event.
    void EndWindow(bool bDeleteWidget);

    CWndWidget* m_pWidget = nullptr;   // owned; deleted by EndWindow
    int m_nID = 0;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    CString m_strClassName;
    HWND m_hWndOwner = nullptr;         // set with SetOwner; looked up on use
};

// Runs hWnd's WindowProc with the message recorded as the one being handled; 0 for a handle
// that names no window. The layer's own delivery path; code calls SendMessage.
LRESULT CallWindowProcOf(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// --- Window-procedure hooks -------------------------------------------------------------------
// A window's procedure is what every message for it (sent, posted or input) goes through. It
// is the window's object (WindowObjectProc: its WindowProc) until code that watches a window
// it does not own puts its own procedure in front with SetWindowProc; that procedure passes
// what it does not keep to the one it replaced through CallWindowProc. WM_NCDESTROY is the
// last message a window gets, after WM_DESTROY and its children's; a replaced procedure gives
// the window back its own then.
using WNDPROC = LRESULT (*)(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Returns the procedure hWnd had; null (and nothing changes) for a handle that names no
// window or a null procedure.
WNDPROC SetWindowProc(HWND hWnd, WNDPROC pfnProc);
// hWnd's procedure now; null for a handle that names no window.
WNDPROC GetWindowProc(HWND hWnd);
// The procedure of every window object: the object's WindowProc.
LRESULT WindowObjectProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Runs pfnProc on the message (0 for a null procedure).
LRESULT CallWindowProc(WNDPROC pfnProc, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
