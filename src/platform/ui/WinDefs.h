#pragma once
// Handles, messages and the constants that go with them for the window layer. Window handles
// are ids, not addresses: each is looked up in the layer's table on use, so a handle kept past
// its window's end is refused, never followed.
#include "platform/base/MessageQueue.h"
#include "platform/base/PackedParams.h"
#include "platform/base/ScrollCodes.h"
#include "platform/base/Types.h"
#include "platform/base/VirtualKeys.h"

struct HWND__;
using HWND = HWND__*;
struct HDC__;
using HDC = HDC__*;
using HGDIOBJ = void*;
struct HPEN__;
using HPEN = HPEN__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;

struct HMENU__;
using HMENU = HMENU__*;
struct HACCEL__;
using HACCEL = HACCEL__*;

// A place in a list walked with GetFirst...Position / GetNext...; null past the end.
struct POSITION__;
using POSITION = POSITION__*;

using TIMERPROC = void (*)(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);

constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM wParam) { return static_cast<short>(HIWORD(wParam)); }

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
// Sent by EnableWindow to a window whose enabled state changes; wParam the new state.
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
// wParam the window clicked (or the one with the focus), lParam the point on the screen, or
// -1 for the keyboard. A window that does not handle it passes it to its parent.
constexpr UINT WM_CONTEXTMENU = 0x007B;
// The system colours changed: windows that keep coloured pictures make them again.
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_INITMENUPOPUP = 0x0117;    // wParam the HMENU, lParam its index in the parent
constexpr UINT WM_MENUSELECT = 0x011F;       // low word of wParam the item's id, lParam the HMENU
// A menu of the window's menu bar (wParam FALSE) or a tracked popup menu (wParam TRUE) opens and,
// once every one of its popups has closed, ends.
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
// To an MDI client: act on the child whose handle is wParam (WM_MDIACTIVATE, WM_MDIDESTROY,
// WM_MDIMAXIMIZE, WM_MDIRESTORE), or answer the active child (WM_MDIGETACTIVE; lParam may
// point to a BOOL told whether it is maximised). To a child: WM_MDIACTIVATE with wParam the
// child losing and lParam the child gaining the activation.
constexpr UINT WM_MDIDESTROY = 0x0221;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_MDIRESTORE = 0x0223;
constexpr UINT WM_MDINEXT = 0x0224;          // lParam TRUE: the previous child
constexpr UINT WM_MDIMAXIMIZE = 0x0225;
constexpr UINT WM_MDITILE = 0x0226;
constexpr UINT WM_MDICASCADE = 0x0227;
constexpr UINT WM_MDIICONARRANGE = 0x0228;
constexpr UINT WM_MDIGETACTIVE = 0x0229;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
// Sent to the main window and its descendants when idle work starts, to bring tool bars
// and other command items up to date; wParam TRUE disables items without a handler.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
// Posted by a periodic thread that has a window redraw what it feeds (meters), since only the
// user-interface thread draws. Like WM_PAINT it only redraws, so it does not start idle work:
// meters refreshed many times a second must not run the idle work as often.
constexpr UINT WM_THREADREDRAW = 0x03F0;
constexpr UINT WM_KEYFIRST = WM_KEYDOWN;
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_MOUSEFIRST = WM_MOUSEMOVE;
constexpr UINT WM_MOUSELAST = 0x020D;

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

constexpr short WHEEL_DELTA = 120;

// WM_SIZE kinds.
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// WM_MDITILE kinds.
constexpr WPARAM MDITILE_VERTICAL = 0x0000;
constexpr WPARAM MDITILE_HORIZONTAL = 0x0001;

// GetWindow relations. Siblings come in z-order, top first: creation order for ordinary
// child windows, the MDI area's stacking order for MDI children.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_CHILD = 5;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Key message lParam bits above the repeat count and scan code.
constexpr LPARAM KF_EXTENDED_BIT = 1 << 24;
constexpr LPARAM KF_ALTDOWN_BIT = 1 << 29;
constexpr LPARAM KF_REPEAT_BIT = 1 << 30;
constexpr LPARAM KF_UP_BIT = static_cast<LPARAM>(0x80000000u);

// The header of every WM_NOTIFY message's data.
struct NMHDR
{
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};
using LPNMHDR = NMHDR*;

struct CREATESTRUCT
{
    LPVOID lpCreateParams = nullptr;
    HWND hwndParent = nullptr;
    UINT_PTR hMenu = 0;           // a child's control id
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    LPCTSTR lpszName = nullptr;
    LPCTSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// Win32 calls on handles. A handle that names no window makes each answer FALSE or 0.
BOOL IsWindow(HWND hWnd);
// User-interface thread only (asserted); runs the window's procedure before returning.
LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Any thread. Queued behind the messages posted before it; dropped if the window is gone by
// the time it comes out.
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL DestroyWindow(HWND hWnd);
HWND GetWindow(HWND hWnd, UINT uCmd);
HWND GetFocus();
HWND SetFocus(HWND hWnd);
HWND GetCapture();
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
// A thread timer when hWnd is null: nIDEvent is ignored and a new id is returned.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);
// Hands a message taken from the queue to its window (or, for WM_TIMER with a procedure, to
// that procedure). 0 for a message whose window is gone.
LRESULT DispatchMessage(const MSG* lpMsg);
// The time and cursor position of the message being handled, from the layer's clock.
LONG GetMessageTime();
// Bit 15 set while the key is down; bit 0 is the toggle of Caps, Num and Scroll Lock.
SHORT GetKeyState(int nVirtKey);
// Whether a key message is Shift+F10 (without Ctrl), the keyboard's request for a context menu
// beside the Menu key.
bool IsContextMenuKey(UINT message, WPARAM wParam);
// Bit 15 set while the key is down; bit 0 set when it went down since the last call for it, so
// that a press and release handed out together are still seen.
SHORT GetAsyncKeyState(int nVirtKey);

// A resource id where Win32 takes a resource name (the file dialog's template).
inline LPCTSTR MAKEINTRESOURCE(UINT nID)
{
    return reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(nID));
}

// Regions and cursors.
struct HRGN__;
using HRGN = HRGN__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;

// WM_SETCURSOR: wParam the window under the mouse, lParam the hit-test code (low word) and
// the mouse message that caused it (high word). WM_NCHITTEST: lParam the screen point.
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;

// WM_MOUSELEAVE: the mouse left the client area of a window that asked for the notice with
// TrackMouseEvent (TME_LEAVE). A request is good for one notice; a move asks again.
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT
{
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = 0;
};
// TME_LEAVE asks for WM_MOUSELEAVE, TME_CANCEL with it withdraws the request. FALSE for a
// handle that names no window or a request without TME_LEAVE.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* pEventTrack);

// WM_GETMINMAXINFO: lParam points to a MINMAXINFO whose track sizes the window may change; the
// layer asks a frame once it is made and keeps the user's sizing (its frame's borders and size
// grips) within them. Sizes are the whole window's (a top-level window's without the frame the
// desktop draws round it).
constexpr UINT WM_GETMINMAXINFO = 0x0024;
struct MINMAXINFO
{
    POINT ptReserved{};
    POINT ptMaxSize{};
    POINT ptMaxPosition{};
    POINT ptMinTrackSize{};
    POINT ptMaxTrackSize{};
};

// WM_CANCELMODE: a window that tracks the mouse or runs a mode of its own stops it (releasing
// the capture); the default does nothing more.
constexpr UINT WM_CANCELMODE = 0x001F;

// WM_SETREDRAW: wParam FALSE stops the window and its children repainting, TRUE lets them
// paint again.
constexpr UINT WM_SETREDRAW = 0x000B;

// WM_ENTERIDLE: sent to the owner of a modal loop each time its queue runs dry; wParam says
// what waits (MSGF_DIALOGBOX, MSGF_MENU), lParam the dialog or menu window.
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr WPARAM MSGF_DIALOGBOX = 0;
constexpr WPARAM MSGF_MENU = 2;
