#pragma once
// System commands, the system menu and the caption buttons of MDI children.
// Every window has a system menu (CWnd::GetSystemMenu): the restore, move, size, minimise,
// maximise and close items (and, for an MDI child, the next-window item), which the program
// may extend. It opens from an MDI child's caption icon, a right click on its caption, or
// Alt+Space / Alt+'-'; choosing an item posts WM_SYSCOMMAND with the item's id to the window.
// The default processing of WM_SYSCOMMAND closes, minimises, maximises, restores, moves,
// sizes, activates the next MDI child and works the keyboard's menu keys (SC_KEYMENU: F10 and
// a lone Alt open the menu bar's first menu, Alt+letter the menu of that mnemonic).
// Alt+F4 posts SC_CLOSE to the top-level window; an MDI frame turns Ctrl+F4 and Ctrl+F6 into
// SC_CLOSE and SC_NEXTWINDOW for its active child (TranslateMDISysAccel).
// An MDI child's caption is drawn by the layer: icon, title, the minimise, maximise/restore
// and close buttons, and buttons the program adds, each at a place counted from the right
// (0 is the close button's). WM_NCHITTEST over the caption answers HTCAPTION, HTSYSMENU,
// HTMINBUTTON, HTMAXBUTTON, HTCLOSE or an added button's own code.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/ui/CRect.h"
#include "platform/ui/WinDefs.h"

class CWnd;
struct MSG;

// System commands (WM_SYSCOMMAND wParam; the low four bits are the system's own).
constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_NEXTWINDOW = 0xF040;
constexpr UINT SC_PREVWINDOW = 0xF050;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_KEYMENU = 0xF100;     // lParam: the character of the key, 0 for F10 or Alt
constexpr UINT SC_RESTORE = 0xF120;

// Hit-test codes of the non-client area.
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTMAXBUTTON = 9;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTCLOSE = 20;

// A caption button the program adds. A click (press and release over it) sends message with
// wParam and lParam to the window; while held the button is drawn pushed in, and so is a
// checked one. The bitmap (which stays the caller's) is drawn centred on the button's face.
struct CAPTIONBUTTON
{
    LRESULT nHitCode = 0;       // answered by WM_NCHITTEST over it; names the button
    int nPosition = 3;          // counted from the right; 0 to 2 are the standard buttons'
    HBITMAP hBitmap = nullptr;
    CString strToolTip;
    UINT message = WM_COMMAND;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    BOOL bChecked = FALSE;
};

// FALSE when the window has no caption of the layer's (only MDI children have one) or the
// code is taken (by a standard button or another added one). A button at a taken place
// replaces the one there.
BOOL AddCaptionButton(CWnd* pWnd, const CAPTIONBUTTON& button);
BOOL RemoveCaptionButton(CWnd* pWnd, LRESULT nHitCode);
BOOL SetCaptionButtonBitmap(CWnd* pWnd, LRESULT nHitCode, HBITMAP hBitmap);
BOOL CheckCaptionButton(CWnd* pWnd, LRESULT nHitCode, BOOL bChecked);
// The rectangle of the caption button at nPosition, in screen coordinates: right edge the
// window's right less the frame and nPosition button widths (SM_CXSIZE), width SM_CXSIZE - 2,
// height SM_CYSIZE - 4, centred in the caption. FALSE without a caption of the layer's.
BOOL GetCaptionButtonRect(CWnd* pWnd, int nPosition, LPRECT lpRect);

// Shows pWnd's system menu at the screen point (WM_INITMENUPOPUP first, with HIWORD(lParam)
// TRUE) and posts WM_SYSCOMMAND for the item chosen.
void ShowSystemMenu(CWnd* pWnd, CPoint ptScreen);

// Ctrl+F4, Ctrl+F6 and Ctrl+Shift+F6 for the active child of the MDI client hWndClient: sends
// WM_SYSCOMMAND SC_CLOSE, SC_NEXTWINDOW or SC_PREVWINDOW to it. TRUE when the key was one.
BOOL TranslateMDISysAccel(HWND hWndClient, MSG* lpMsg);
