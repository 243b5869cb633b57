/*
 * Gives Win32-style windows on top of Qt widgets: a table maps handle numbers to CWnd objects, and
 * a CWnd with a handle points to the CWndWidget that shows it. Sent and dispatched messages go to
 * the window's procedure, normally WindowObjectProc, then through WindowProc and OnWndMsg to a
 * handler; the base handlers call Default, which ends in DefWindowProc. A handler may destroy its
 * window, so code that sends a message keeps the handle and looks the object up again. Destruction
 * sends WM_DESTROY from the parent down, then ends the windows from the children up.
 */
#include "platform/ui/CWnd.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/CursorInternal.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DcInternal.h"
#include "platform/ui/DragListBox.h"
#include "platform/ui/GdiData.h"
#include "platform/ui/HandleTable.h"
#include "platform/ui/MdiCaption.h"
#include "platform/ui/PlacementInternal.h"
#include "platform/ui/ScrollBarImpl.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Surface.h"
#include "platform/ui/Timers.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WndClass.h"
#include "platform/ui/WndWidget.h"
#include "platform/base/TextCase.h"

namespace {

// The table is made on first use and is not deleted, so a CWnd with static storage can still look
// up its handle while the program's static objects are being destroyed.
CHandleTable<CWnd*>& Windows()
{
    static auto* pWindows = new CHandleTable<CWnd*>;
    return *pWindows;
}

// May name a window that has since gone; GetCapture clears it then, so read it through that
// function.
HWND g_hCapture = nullptr;
// The message being handled on this thread, for Default and GetCurrentMessage. It points into the
// caller's storage, so whoever sets it puts the outer value back before returning; nested sends
// thus unwind like a stack.
thread_local const MSG* t_pCurrentMsg = nullptr;

// A RECT's right and bottom lie just outside it, while QRect takes a size. {10, 20, 110, 70}
// becomes a rectangle at (10, 20) that is 100 wide and 50 high.
QRect ToQRect(const RECT& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// The live child windows of a widget, in creation order, found through the plain Qt widgets
// that may hold them (an MDI area and its subwindows).
void CollectChildWindows(const QWidget* pWidget, std::vector<HWND>& children)
{
    // Qt also lists owned top-level windows and objects that are no widgets among the children;
    // both are skipped. The search does not go below a CWndWidget, so grandchildren stay out.
    // Handles are collected instead of pointers because callers send messages while they walk the
    // list.
    for (QObject* pChild : pWidget->children()) {
        auto* pChildQWidget = qobject_cast<QWidget*>(pChild);
        if (!pChildQWidget || pChildQWidget->isWindow())
            continue;
        if (auto* pChildWidget = dynamic_cast<CWndWidget*>(pChildQWidget)) {
            if (IsWindow(pChildWidget->GetHwnd()))
                children.push_back(pChildWidget->GetHwnd());
        } else {
            CollectChildWindows(pChildQWidget, children);
        }
    }
}

// The live top-level windows made with the widget's window, or one of its children's, as
// parent.
std::vector<HWND> OwnedWindows(const QWidget* pWidget)
{
    std::vector<HWND> owned;
    if (!pWidget)
        return owned;
    // findChildren looks at every depth, so the list can hold an owned window together with
    // windows that one owns. Destroying the first takes the others along, and the later calls for
    // their handles find nothing and return FALSE.
    for (QWidget* pChild : pWidget->findChildren<QWidget*>()) {
        auto* pWndWidget = dynamic_cast<CWndWidget*>(pChild);
        if (pWndWidget && pWndWidget->isWindow() && IsWindow(pWndWidget->GetHwnd()))
            owned.push_back(pWndWidget->GetHwnd());
    }
    return owned;
}

std::vector<HWND> ChildWindows(const QWidget* pWidget)
{
    std::vector<HWND> children;
    if (pWidget)
        CollectChildWindows(pWidget, children);
    return children;
}

// The child windows of a widget in z-order, top first: MDI children by the area's stacking
// order, others in creation order (a new child window goes below its older siblings).
std::vector<HWND> ChildWindowsInZOrder(const QWidget* pWidget)
{
    std::vector<HWND> children = ChildWindows(pWidget);
    std::vector<HWND> mdiChildren;
    for (HWND hChild : children) {
        const QWidget* pChild = CWndWidget::Of(hChild);
        auto* pSub = qobject_cast<QMdiSubWindow*>(pChild->parentWidget());
        if (!pSub || !pSub->mdiArea())
            continue;
        // One MDI child is enough to reach the area, whose list has the whole stack, so the outer
        // loop ends after it. Qt gives the stacking order bottom first, hence the reverse walk.
        const QList<QMdiSubWindow*> stack = pSub->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (auto* pChildWidget = dynamic_cast<CWndWidget*>((*it)->widget()); pChildWidget && IsWindow(pChildWidget->GetHwnd()))
                mdiChildren.push_back(pChildWidget->GetHwnd());
        }
        break;
    }
    if (mdiChildren.empty())
        return children;
    // MDI children come first and the rest keep their creation order. With subwindows stacked A,
    // B, C from the bottom and a plain child S, the result is C, B, A, S.
    std::erase_if(children, [&](HWND h) { return std::find(mdiChildren.begin(), mdiChildren.end(), h) != mdiChildren.end(); });
    mdiChildren.insert(mdiChildren.end(), children.begin(), children.end());
    return mdiChildren;
}

HWND ParentOf(const CWndWidget* pWidget)
{
    if (!pWidget)
        return nullptr;
    // Climbs over plain Qt widgets, such as an MDI subwindow and the area around it, to the
    // nearest window of this layer. For an owned top-level window that is its owner, so GetParent
    // returns the owner there; callers that want a true parent test WS_CHILD as well.
    for (QWidget* pParent = pWidget->parentWidget(); pParent; pParent = pParent->parentWidget()) {
        if (auto* pParentWidget = dynamic_cast<CWndWidget*>(pParent))
            return pParentWidget->GetHwnd();
    }
    return nullptr;
}

// The widget that places a window among its siblings: an MDI child's subwindow, else the
// window's own widget.
QWidget* PlacedWidget(QWidget* pWidget)
{
    if (auto* pSub = qobject_cast<QMdiSubWindow*>(pWidget->parentWidget()))
        return pSub;
    return pWidget;
}

// Asks a frame (a top-level window or an MDI child) for its track sizes and keeps the user's
// sizing within the ones it narrowed; other windows are left as Qt sizes them.
void ApplyTrackSizes(HWND hWnd, QWidget* pWidget)
{
    QWidget* pSized = PlacedWidget(pWidget);
    if (pSized == pWidget && !pWidget->isWindow())
        return;
    MINMAXINFO info;
    info.ptMaxTrackSize = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    // The copy remembers what the window was offered. A limit is handed to Qt when the handler
    // changed it, so a handler that leaves the structure alone leaves Qt's own limits in force.
    const MINMAXINFO asked = info;
    CallWindowProcOf(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (info.ptMinTrackSize.x != asked.ptMinTrackSize.x || info.ptMinTrackSize.y != asked.ptMinTrackSize.y)
        pSized->setMinimumSize(static_cast<int>(info.ptMinTrackSize.x), static_cast<int>(info.ptMinTrackSize.y));
    if (info.ptMaxTrackSize.x != asked.ptMaxTrackSize.x || info.ptMaxTrackSize.y != asked.ptMaxTrackSize.y)
        pSized->setMaximumSize(static_cast<int>(info.ptMaxTrackSize.x), static_cast<int>(info.ptMaxTrackSize.y));
}

// The offscreen platform of the tests has no mouse grab; the layer routes captured input to
// the capture window itself either way.
bool PlatformGrabsMouse()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

// The procedures put in front of windows' own (SetWindowProc), by handle number.
std::unordered_map<UINT_PTR, WNDPROC>& WindowProcs()
{
    static auto* pProcs = new std::unordered_map<UINT_PTR, WNDPROC>;
    return *pProcs;
}

// A window without an entry uses WindowObjectProc, so the map needs to hold only windows that were
// hooked.
WNDPROC ProcOf(HWND hWnd)
{
    const auto it = WindowProcs().find(HandleNumber(hWnd));
    return it == WindowProcs().end() ? &WindowObjectProc : it->second;
}

} // namespace

BOOL IsWindow(HWND hWnd)
{
    return hWnd && Windows().Find(HandleNumber(hWnd)) ? TRUE : FALSE;
}

LRESULT CallWindowProcOf(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    if (!pWnd)
        return 0;
    // Starting from the last queued message keeps its remaining fields, such as the time, for a
    // handler that asks for the current message; a sent message has none of its own.
    MSG msg = LastQueuedMessage();
    msg.hwnd = hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // The send may happen inside another handler. If WM_SIZE is being handled and its handler
    // sends WM_SETTEXT, Default sees WM_SETTEXT during the send and WM_SIZE again afterwards.
    const MSG* pOuter = t_pCurrentMsg;
    t_pCurrentMsg = &msg;
    const LRESULT lResult = ProcOf(hWnd)(hWnd, message, wParam, lParam);
    t_pCurrentMsg = pOuter;
    return lResult;
}

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // A programming error: refused in release builds rather than racing the window's thread.
    assert(IsUiThread() && "SendMessage to a window from another thread");
    if (!IsUiThread())
        return 0;
    return CallWindowProcOf(hWnd, Msg, wParam, lParam);
}

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    MSG msg;
    msg.hwnd = hWnd;
    msg.message = Msg;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    return PostUiMessage(msg);
}

LRESULT DispatchMessage(const MSG* lpMsg)
{
    if (!lpMsg)
        return 0;
    const auto hWnd = static_cast<HWND>(lpMsg->hwnd);
    // A timer with a callback carries the function in lParam and bypasses the window procedure. A
    // null window is allowed here, but a tick queued for a window that has gone since is dropped.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        if (hWnd && !IsWindow(hWnd))
            return 0;
        reinterpret_cast<TIMERPROC>(lpMsg->lParam)(hWnd, WM_TIMER, lpMsg->wParam, lpMsg->time);
        return 0;
    }
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    if (!pWnd)
        return 0;
    const MSG* pOuter = t_pCurrentMsg;
    // The queued message itself becomes the current one, with its own time, so no copy is made as
    // in CallWindowProcOf. It must stay valid until the procedure returns.
    t_pCurrentMsg = lpMsg;
    const LRESULT lResult = ProcOf(hWnd)(hWnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
    t_pCurrentMsg = pOuter;
    return lResult;
}

BOOL DestroyWindow(HWND hWnd)
{
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    if (!pWnd)
        return FALSE;
    // Windows it owns go first, as on Win32: their widgets are Qt children of its own and
    // would otherwise be deleted under windows that still think they live.
    for (HWND hOwned : OwnedWindows(pWnd->GetSafeWidget()))
        ::DestroyWindow(hOwned);
    // Handlers that ran for the owned windows may have ended this one too. The window is gone as
    // asked, so that is success.
    if (!CWnd::FromHandle(hWnd))
        return TRUE;
    pWnd->SendDestroy();
    // A WM_DESTROY handler may have destroyed the window or moved its handle to another object
    // with SubclassWindow, so the object to end is looked up anew.
    if (CWnd* pStill = CWnd::FromHandle(hWnd))
        pStill->EndWindow(true);
    return TRUE;
}

void DestroyAllWindows()
{
    // Destroying one window can take others on the list with it; DestroyWindow finds nothing for
    // their handles and returns, so no order is needed here.
    for (UINT_PTR nHandle : Windows().Handles())
        ::DestroyWindow(HandleFromNumber<HWND>(nHandle));
}

HWND GetWindow(HWND hWnd, UINT uCmd)
{
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    if (!pWnd)
        return nullptr;
    // GW_CHILD is the one command about the window's own children and gives the topmost. The
    // others are about siblings and need a parent to list them.
    if (uCmd == GW_CHILD) {
        const std::vector<HWND> children = ChildWindowsInZOrder(pWnd->GetSafeWidget());
        return children.empty() ? nullptr : children.front();
    }
    CWnd* pParent = pWnd->GetParent();
    // An owned top-level window has a parent by GetParent but is not a child of it, so the style
    // is tested too; such a window gets null for the sibling commands.
    if (!pParent || !(pWnd->GetStyle() & WS_CHILD))
        return nullptr;
    const std::vector<HWND> siblings = ChildWindowsInZOrder(pParent->GetSafeWidget());
    const auto it = std::find(siblings.begin(), siblings.end(), hWnd);
    if (it == siblings.end())
        return nullptr;
    // Next goes down the z-order and previous goes up. With siblings C, B, A from the top, next of
    // C is B, previous of C is null and next of A is null.
    switch (uCmd) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == siblings.begin() ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

HWND GetFocus()
{
    return FocusWindow();
}

HWND SetFocus(HWND hWnd)
{
    CWndWidget* pWidget = CWndWidget::Of(hWnd);
    // A null handle is let through to ChangeFocus. A handle that is not null but has no widget is
    // refused before any focus changes.
    if (hWnd && !pWidget)
        return nullptr;
    const HWND hOld = ChangeFocus(hWnd);
    if (pWidget)
        pWidget->setFocus(Qt::OtherFocusReason);
    return hOld;
}

HWND GetCapture()
{
    if (g_hCapture && !IsWindow(g_hCapture))
        g_hCapture = nullptr;
    return g_hCapture;
}

HWND SetCapture(HWND hWnd)
{
    CWndWidget* pWidget = CWndWidget::Of(hWnd);
    if (!pWidget)
        return nullptr;
    // The new holder is recorded before the old one is told, so GetCapture inside the
    // WM_CAPTURECHANGED handler already returns the new window. Capturing again with the same
    // window sends no message.
    const HWND hOld = GetCapture();
    g_hCapture = hWnd;
    if (PlatformGrabsMouse())
        pWidget->grabMouse();
    if (hOld && hOld != hWnd)
        CallWindowProcOf(hOld, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return hOld;
}

BOOL ReleaseCapture()
{
    const HWND hOld = GetCapture();
    if (!hOld)
        return TRUE;
    // Cleared before the message goes out: a WM_CAPTURECHANGED handler that calls ReleaseCapture
    // itself then finds no capture and returns, instead of starting the message over again.
    g_hCapture = nullptr;
    if (CWndWidget* pWidget = CWndWidget::Of(hOld); pWidget && PlatformGrabsMouse())
        pWidget->releaseMouse();
    CallWindowProcOf(hOld, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    // A null window is accepted and makes a timer that belongs to no window; only a handle that no
    // longer finds one is refused.
    if (hWnd && !IsWindow(hWnd))
        return 0;
    return SetUiTimer(hWnd, nIDEvent, uElapse, lpTimerFunc);
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    return KillUiTimer(hWnd, uIDEvent);
}

LONG GetMessageTime()
{
    return static_cast<LONG>(LastQueuedMessage().time);
}

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Virtual calls made from here reach CWnd's own versions, as the derived part is already gone.
    // A class whose handlers must see WM_DESTROY has to destroy its window before this point. An
    // object whose window has ended, or was taken over by SubclassWindow, has a null handle and
    // does nothing.
    if (m_hWnd)
        DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    return hWnd ? Windows().Find(HandleNumber(hWnd)) : nullptr;
}

QWidget* CWnd::GetSafeWidget() const
{
    return m_pWidget;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    assert(QApplication::instance() && IsUiThread() && "windows live on the user-interface thread");
    // An object holds one window at a time, so a second Create on a live one fails and leaves the
    // first as it was.
    if (m_hWnd || !IsUiThread())
        return FALSE;
    CREATESTRUCT cs;
    cs.lpCreateParams = lpParam;
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    cs.hMenu = nID;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;
    // An override may change the structure or refuse the window. From here on the values are read
    // from cs and not from the parameters, or its changes to style, place, parent or class would
    // be lost.
    if (!PreCreateWindow(cs))
        return FALSE;
    const auto dwFinalStyle = static_cast<DWORD>(cs.style);
    // WS_CHILD decides what the parent means: a child needs one and lives inside it, while a
    // top-level window may go without and otherwise treats it as its owner.
    const bool bChild = (dwFinalStyle & WS_CHILD) != 0;
    CWndWidget* pParentWidget = CWndWidget::Of(cs.hwndParent);
    if (bChild && !pParentWidget)
        return FALSE;

    // Registered before the widget is made and before any message is sent, because
    // CallWindowProcOf delivers nothing to a handle it cannot find in the table.
    m_hWnd = HandleFromNumber<HWND>(Windows().Add(this));
    // For a child, hMenu carries the control ID that GetDlgItem looks for, so the parameter nID
    // counts unless PreCreateWindow changed it.
    m_nID = bChild ? static_cast<int>(cs.hMenu) : 0;
    // WS_VISIBLE is left out until the end, where ShowWindow sees a change from hidden to shown
    // and therefore sends WM_SHOWWINDOW.
    m_dwStyle = dwFinalStyle & ~WS_VISIBLE;
    m_dwExStyle = cs.dwExStyle;
    m_strClassName = cs.lpszClass;
    // An owned top-level window stays above its owner, as on Win32.
    m_pWidget = new CWndWidget(m_hWnd, pParentWidget, !bChild);
    // A dialog is one to the window manager too: transient for its owner (or, with none, for
    // the program), so that a click on the owner never hides it. So is any other owned window
    // with a title bar (a floating view, a plug-in's properties): the manager keeps it above its
    // owner, as an owned window stays on Win32; only X11's transient windows are kept so.
    const bool bOwnedWithTitle = pParentWidget && (dwFinalStyle & WS_CAPTION) == WS_CAPTION;
    if (!bChild && (m_strClassName.CompareNoCase("#32770") == 0 || bOwnedWithTitle))
        m_pWidget->setWindowFlag(Qt::Dialog);
    if (!bChild && !(dwFinalStyle & (WS_CAPTION | WS_THICKFRAME | WS_BORDER)))
        m_pWidget->setWindowFlag(Qt::FramelessWindowHint);
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so it is compared as a whole; a test
    // for non-zero would give a title bar to a window that has just a border.
    if (!bChild && (dwFinalStyle & WS_CAPTION) == WS_CAPTION)
        m_pWidget->SetTitleBarStyle(dwFinalStyle);
    m_pWidget->SetWindowGeometry(QRect(cs.x, cs.y, std::max(cs.cx, 0), std::max(cs.cy, 0)));
    // A child without a name reads back the same empty title without Qt's top-level extras,
    // which every such window (a strip of each track) would otherwise carry.
    if (cs.lpszName && (*cs.lpszName || !bChild))
        m_pWidget->setWindowTitle(QString::fromUtf8(cs.lpszName));
    if (dwFinalStyle & WS_DISABLED)
        m_pWidget->setEnabled(false);
    // Only children are given a built-in control. The checks of Control() that follow cover a
    // window that has none.
    if (bChild && cs.lpszClass)
        m_pWidget->SetControl(MakeControlImpl(cs.lpszClass, m_hWnd, dwFinalStyle, m_pWidget));
    // A control may settle on another height than the one asked for. MoveWindow applies the same
    // rule, so a later move gives the same result.
    if (CControlImpl* pControl = m_pWidget->Control())
        m_pWidget->resize(m_pWidget->width(), pControl->PlacedHeight(m_pWidget->height()));
    if (dwFinalStyle & (WS_HSCROLL | WS_VSCROLL))
        UpdateWindowBars(m_hWnd);

    // The title set above is on the widget. A control is also sent its name, so that its own
    // handling of WM_SETTEXT sees it, and this comes before WM_CREATE so that the handler finds
    // the text in place. The local handle is used from here because a handler may clear m_hWnd.
    const HWND hWnd = m_hWnd;
    if (cs.lpszName && m_pWidget->Control())
        CallWindowProcOf(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(cs.lpszName));
    // -1 from the WM_CREATE handler refuses the window. It is destroyed in full, so WM_DESTROY and
    // WM_NCDESTROY still arrive and the object may be gone afterwards if PostNcDestroy deletes it.
    if (CallWindowProcOf(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    // The handler may also have destroyed the window itself and returned something else than -1.
    if (!IsWindow(hWnd))
        return FALSE;
    // Asked after WM_CREATE, so that a WM_GETMINMAXINFO handler can rely on what the create
    // handler set up.
    ApplyTrackSizes(hWnd, m_pWidget);
    m_pWidget->SyncGeometry();
    if ((dwFinalStyle & WS_VISIBLE) && IsWindow(hWnd))
        ShowWindow(SW_SHOW);
    return IsWindow(hWnd);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

void CWnd::SendDestroy()
{
    const HWND hWnd = m_hWnd;
    // The clipboard owner gets its chance to supply promised formats first, while its window and
    // children are still whole.
    if (hWnd && hWnd == GetClipboardOwner())
        CallWindowProcOf(hWnd, WM_RENDERALLFORMATS, 0, 0);
    CallWindowProcOf(hWnd, WM_DESTROY, 0, 0);
    // The children are listed after the window's own handler has run, so any that it destroyed are
    // not told again. Handles, widgets and objects stay in place during this pass; EndWindow takes
    // them down.
    if (CWndWidget* pWidget = CWndWidget::Of(hWnd)) {
        for (HWND hChild : ChildWindows(pWidget)) {
            if (CWnd* pChild = FromHandle(hChild))
                pChild->SendDestroy();
        }
    }
}

void CWnd::EndWindow(bool bDeleteWidget)
{
    const HWND hWnd = m_hWnd;
    if (!hWnd)
        return;
    // Children end first, while the parent can still be found. Their widgets are Qt children of
    // this one and are deleted with it, hence the false.
    for (HWND hChild : ChildWindows(m_pWidget)) {
        if (CWnd* pChild = FromHandle(hChild))
            pChild->EndWindow(false);
    }
    // Timers and capture are given up while the handle is still in the table, so that the
    // WM_CAPTURECHANGED sent by ReleaseCapture can reach the window.
    KillWindowTimers(hWnd);
    if (::GetCapture() == hWnd)
        ReleaseCapture();
    // The hook and the table entry are removed after this message, so that a procedure set with
    // SetWindowProc sees WM_NCDESTROY too. Nothing reaches the window through its handle once the
    // entry is gone.
    CallWindowProcOf(hWnd, WM_NCDESTROY, 0, 0);
    WindowProcs().erase(HandleNumber(hWnd));
    Windows().Remove(HandleNumber(hWnd));
    m_hWnd = nullptr;
    if (m_pWidget) {
        m_pWidget->Detach();
        if (bDeleteWidget) {
            // It may be handling the event that destroys it.
            m_pWidget->hide();
            m_pWidget->deleteLater();
        }
        m_pWidget = nullptr;
    }
    // Must stay the last step: an override may delete the object here, so no member may be touched
    // afterwards. The handle is already null, which keeps the destructor from destroying the
    // window a second time.
    PostNcDestroy();
}

void CWnd::PostNcDestroy()
{
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The control's reflected handlers; asked directly, not along a route.
    if (message == WM_COMMAND)
        return CCmdTarget::OnCmdMsg(0, MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr);
    if (message == WM_NOTIFY) {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify{pResult, pNMHDR};
        // The high word holds the reflected message number and the low word the notification code,
        // which keeps these entries apart from those for the plain WM_NOTIFY that OnNotify routes.
        // The code is cut to 16 bits as it is there.
        return CCmdTarget::OnCmdMsg(0, MAKELONG(static_cast<WORD>(pNMHDR->code), WM_REFLECT_BASE + WM_NOTIFY),
                                    &notify, nullptr);
    }
    return FALSE;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    CWnd* pOld = FromHandle(hWnd);
    // This object must not have a window yet, and the handle must belong to another object.
    if (m_hWnd || !pOld || pOld == this)
        return FALSE;
    // Takes the window over from its present object: handle, widget and fields move here, and no
    // message is sent. Code that holds the handle reaches this object from now on, and a hook
    // stays in force because it is kept by handle.
    m_hWnd = hWnd;
    m_pWidget = pOld->m_pWidget;
    m_nID = pOld->m_nID;
    m_dwStyle = pOld->m_dwStyle;
    m_dwExStyle = pOld->m_dwExStyle;
    m_strClassName = pOld->m_strClassName;
    m_hWndOwner = pOld->m_hWndOwner;
    // The old object lets go of the window, so destroying that object later leaves the window
    // alone.
    pOld->m_hWnd = nullptr;
    pOld->m_pWidget = nullptr;
    Windows().Replace(HandleNumber(hWnd), this);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    CWnd* pItem = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    return pItem ? SubclassWindow(pItem->m_hWnd) : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    for (HWND hChild : ChildWindows(m_pWidget)) {
        ::SendMessage(hChild, message, wParam, lParam);
        // The child is looked up after the send because its handler may have destroyed it; if so,
        // its branch is skipped. Without bDeep only the direct children get the message.
        if (CWnd* pChild = FromHandle(hChild); pChild && bDeep)
            pChild->SendMessageToDescendants(message, wParam, lParam, bDeep);
    }
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_pWidget)
        return FALSE;
    // The window's own style bit is what counts and is returned, not Qt's answer, which is also
    // false for a window inside a hidden parent.
    const BOOL bWasVisible = (m_dwStyle & WS_VISIBLE) ? TRUE : FALSE;
    const bool bShow = nCmdShow != SW_HIDE;
    const HWND hWnd = m_hWnd;
    // WM_SHOWWINDOW goes out before the style and the widget change, and only on a change between
    // hidden and not hidden. Minimising a shown window therefore sends none, since every command
    // but SW_HIDE counts as showing.
    if (bShow != (bWasVisible != FALSE)) {
        CallWindowProcOf(hWnd, WM_SHOWWINDOW, bShow ? TRUE : FALSE, 0);
        if (!IsWindow(hWnd))
            return bWasVisible;
    }
    if (bShow)
        m_dwStyle |= WS_VISIBLE;
    else
        m_dwStyle &= ~WS_VISIBLE;
    const bool bTopLevel = m_pWidget->isWindow();
    // Set on each call, so that a quiet show does not leave later ones without activation.
    m_pWidget->setAttribute(Qt::WA_ShowWithoutActivating,
                            nCmdShow == SW_SHOWNA || nCmdShow == SW_SHOWNOACTIVATE
                                || nCmdShow == SW_SHOWMINNOACTIVE);
    // An MDI child shows its states through its subwindow; its own widget just shows.
    QWidget* pPlaced = PlacedWidget(m_pWidget);
    // Minimised, maximised and normal are states of a top-level window or an MDI child. For a
    // plain child those commands just show it.
    const bool bStates = bTopLevel || pPlaced != m_pWidget;
    if (pPlaced != m_pWidget && bShow)
        m_pWidget->show();
    switch (nCmdShow) {
    case SW_HIDE: pPlaced->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        if (bStates) pPlaced->showMinimized(); else pPlaced->show();
        break;
    case SW_SHOWMAXIMIZED:
        if (bStates) pPlaced->showMaximized(); else pPlaced->show();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        if (bStates) pPlaced->showNormal(); else pPlaced->show();
        // Restoring activates, as on Win32: a window behind others comes to the front.
        if (nCmdShow == SW_RESTORE && bTopLevel) {
            pPlaced->raise();
            pPlaced->activateWindow();
        }
        break;
    default: pPlaced->show(); break;
    }
    // Showing or hiding can run handlers that end the window, so the widget is found again by its
    // handle.
    if (CWndWidget* pWidget = CWndWidget::Of(hWnd))
        pWidget->SyncGeometry();
    return bWasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_pWidget && m_pWidget->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_pWidget)
        return FALSE;
    const BOOL bWasDisabled = (m_dwStyle & WS_DISABLED) ? TRUE : FALSE;
    if (bEnable)
        m_dwStyle &= ~WS_DISABLED;
    else
        m_dwStyle |= WS_DISABLED;
    // Qt would hand the focus of a window it disables to the window's next field that takes
    // keys; on Win32 the focus stays where it is, to come back when the window is enabled.
    if (!bEnable && m_pWidget->isWindow())
        if (QWidget* pFocus = m_pWidget->focusWidget())
            pFocus->clearFocus();
    // A disabled window cannot hold the mouse: a gesture in it ends, so that the modal window
    // that disabled it takes the clicks.
    if (CWndWidget* pCapture = bEnable ? nullptr : CWndWidget::Of(::GetCapture());
        pCapture && (pCapture == m_pWidget || m_pWidget->isAncestorOf(pCapture)))
        ::ReleaseCapture();
    m_pWidget->setEnabled(bEnable != FALSE);
    // The names are opposite: they are equal when a disabled window is enabled or an enabled one
    // disabled, which are the two real changes. Disabling a disabled window compares TRUE with
    // false and sends nothing.
    if (bWasDisabled == (bEnable != FALSE))
        SendMessage(WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return bWasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    // The window's own state, as on Win32: a control in a window that a modal dialog disabled
    // still paints as enabled (Qt's answer would count the disabled window around it).
    return m_pWidget && !(m_dwStyle & WS_DISABLED) ? TRUE : FALSE;
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    if (!m_pWidget)
        return;
    // Negative sizes become 0, and a control settles its own height, as on creation.
    const int cy = m_pWidget->Control() ? m_pWidget->Control()->PlacedHeight(std::max(nHeight, 0)) : std::max(nHeight, 0);
    QWidget* pPlaced = PlacedWidget(m_pWidget);
    if (pPlaced->isWindow()) {
        // A top-level window's rectangle is its outer frame (as GetWindowRect reports it).
        PlaceTopLevel(*m_pWidget, QRect(x, y, std::max(nWidth, 0), cy));
    } else {
        pPlaced->setGeometry(x, y, std::max(nWidth, 0), cy);
    }
    // The repaint finds the widget again by handle, in case the window is gone after SyncGeometry.
    const HWND hWnd = m_hWnd;
    m_pWidget->SyncGeometry();
    if (bRepaint)
        if (CWndWidget* pWidget = CWndWidget::Of(hWnd))
            pWidget->update();
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// Markers for SetWindowPos, which compares their addresses; they have no window of their own.
const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int, int, int, int, UINT nFlags)
{
    // This call changes the stacking only. Unless the flags rule out both moving and sizing it
    // returns FALSE with nothing changed; use MoveWindow for the place and size.
    if (!m_pWidget || (nFlags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
        return FALSE;
    if (nFlags & SWP_NOZORDER)
        return TRUE;
    QWidget* pPlaced = PlacedWidget(m_pWidget);
    if (pWndInsertAfter == &wndBottom)
        pPlaced->lower();
    else if (pWndInsertAfter == &wndTop)
        pPlaced->raise();
    return TRUE;
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    if (!m_pWidget) {
        ::SetRectEmpty(lpRect);
        return;
    }
    const QSize size = ClientSizeOf(m_hWnd);
    ::SetRect(lpRect, 0, 0, size.width(), size.height());
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!m_pWidget) {
        ::SetRectEmpty(lpRect);
        return;
    }
    const QWidget* pPlaced = PlacedWidget(m_pWidget);
    // A top-level window is measured with its title bar and borders, the same rectangle MoveWindow
    // takes. An MDI child is measured by its subwindow and any other child by its own widget, in
    // screen coordinates.
    const QPoint topLeft = pPlaced->isWindow() ? pPlaced->frameGeometry().topLeft() : pPlaced->mapToGlobal(QPoint(0, 0));
    const QSize size = pPlaced->isWindow() ? pPlaced->frameGeometry().size() : pPlaced->size();
    ::SetRect(lpRect, topLeft.x(), topLeft.y(), topLeft.x() + size.width(), topLeft.y() + size.height());
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    if (!m_pWidget)
        return;
    const QPoint pt = m_pWidget->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = pt.x();
    lpPoint->y = pt.y();
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    if (!m_pWidget)
        return;
    // The whole rectangle is shifted by the screen position of the client origin, so its size is
    // kept. With the origin at (300, 200), {5, 5, 15, 15} becomes {305, 205, 315, 215}.
    const QPoint offset = m_pWidget->mapToGlobal(QPoint(0, 0));
    ::OffsetRect(lpRect, offset.x(), offset.y());
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    if (!m_pWidget)
        return;
    const QPoint pt = m_pWidget->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = pt.x();
    lpPoint->y = pt.y();
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    if (!m_pWidget)
        return;
    const QPoint offset = m_pWidget->mapToGlobal(QPoint(0, 0));
    ::OffsetRect(lpRect, -offset.x(), -offset.y());
}

DWORD CWnd::GetStyle() const
{
    return m_dwStyle;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd)
{
    // WS_VISIBLE is masked out of both arguments, as that bit must change together with the widget
    // in ShowWindow. Removing WS_VISIBLE and adding WS_BORDER on a shown child leaves it shown and
    // adds the border bit. An added bit wins over the same bit removed.
    const DWORD dwNew = (m_dwStyle & ~(dwRemove & ~WS_VISIBLE)) | (dwAdd & ~WS_VISIBLE);
    if (dwNew == m_dwStyle)
        return FALSE;
    m_dwStyle = dwNew;
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    ::SendMessage(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : ""));
}

void CWnd::GetWindowText(CString& rString) const
{
    const int nLength = GetWindowTextLength();
    CString text;
    char* pBuffer = text.GetBuffer(nLength);
    // The size passed counts the terminator and the result does not. For "abc" the length is 3,
    // the call offers 4 bytes, 3 are copied, and ReleaseBuffer sets that length.
    const auto nCopied = ::SendMessage(m_hWnd, WM_GETTEXT, static_cast<WPARAM>(nLength + 1), reinterpret_cast<LPARAM>(pBuffer));
    text.ReleaseBuffer(static_cast<int>(nCopied));
    rString = text;
}

int CWnd::GetWindowTextLength() const
{
    return static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)));
}

CString CWnd::GetClassName() const
{
    return m_strClassName;
}

void CWnd::Invalidate(BOOL bErase)
{
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    if (!m_pWidget)
        return;
    if (IsUiThread()) {
        m_pWidget->Invalidate(lpRect ? QRegion(ToQRect(*lpRect)) : QRegion(m_pWidget->rect()), bErase != FALSE);
        return;
    }
    // Any thread may invalidate (a meter tick does), but a widget is touched on its own thread
    // only: the window is found again there by its handle, in case it went meanwhile.
    const HWND hWnd = m_hWnd;
    const bool bWhole = lpRect == nullptr;
    // The rectangle is copied by value because the caller's RECT may be gone when the posted call
    // runs. A null pointer is remembered as bWhole, and the widget's size is then read at that
    // later time.
    const QRect rc = lpRect ? ToQRect(*lpRect) : QRect();
    PostUiCall([hWnd, bWhole, rc, bErase] {
        if (CWndWidget* pWidget = CWndWidget::Of(hWnd))
            pWidget->Invalidate(bWhole ? QRegion(pWidget->rect()) : QRegion(rc), bErase != FALSE);
    });
}

void CWnd::ValidateRect(LPCRECT lpRect)
{
    if (m_pWidget)
        m_pWidget->Validate(lpRect ? QRegion(ToQRect(*lpRect)) : QRegion(m_pWidget->rect()));
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase)
{
    if (!m_pWidget || m_pWidget->UpdateRegion().isEmpty()) {
        if (lpRect)
            ::SetRectEmpty(lpRect);
        return FALSE;
    }
    // The box is taken before the erase, so the caller gets the area as it was when asked. Right
    // and bottom are built from the size, since QRect's own right() is one less than a RECT's. A
    // null lpRect just asks whether anything is pending.
    const QRect box = m_pWidget->UpdateRegion().boundingRect();
    if (lpRect)
        ::SetRect(lpRect, box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    if (bErase && m_pWidget->NeedsErase())
        EraseUpdateRegion(m_hWnd);
    return TRUE;
}

void CWnd::UpdateWindow()
{
    if (m_pWidget && m_pWidget->isVisible())
        m_pWidget->SendPaint();
}

void CWnd::SetRedraw(BOOL bRedraw)
{
    SendMessage(WM_SETREDRAW, bRedraw, 0);
}

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect)
{
    if (!m_pWidget)
        return;
    const QRect rcClient(QPoint(0, 0), ClientSizeOf(m_hWnd));
    // The scrolled area is lpRect, or the whole client area, kept within the clip; the destination
    // is that area shifted and clipped again. In a client area of 100 by 80 scrolled by yAmount
    // -10, the destination is the top 70 rows, copied from rows 10 to 79.
    const QRect rcClip = lpClipRect ? ToQRect(*lpClipRect) & rcClient : rcClient;
    const QRect rcScroll = (lpRect ? ToQRect(*lpRect) : rcClient) & rcClip;
    const QPoint offset(xAmount, yAmount);
    const QRect rcDest = rcScroll.translated(offset) & rcClip;
    CDrawSurface& surface = *m_pWidget->Surface();
    if (!rcDest.isEmpty()) {
        // Source and destination overlap, so the pixels are copied out before they are drawn.
        // CompositionMode_Source replaces what is there instead of blending over it.
        const QImage moved = surface.Image().copy(rcDest.translated(-offset));
        QPainter painter(&surface.Image());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(rcDest.topLeft(), moved);
        painter.end();
        surface.Changed(rcDest);
    }
    // Parts still waiting for paint move with the picture: their old place is validated and the
    // shifted one invalidated. Without this, stale pixels would be carried along and not
    // repainted.
    const QRegion pending = m_pWidget->UpdateRegion() & QRegion(rcScroll);
    const bool bErase = m_pWidget->NeedsErase();
    m_pWidget->Validate(pending);
    // The part of the area that no moved pixels cover, the bottom 10 rows in the case above, must
    // be painted anew. It holds old content, so it also calls for an erase.
    const QRegion uncovered = QRegion(rcScroll) - QRegion(rcDest);
    m_pWidget->Invalidate((pending.translated(offset) & QRegion(rcClip)) + uncovered, bErase || !uncovered.isEmpty());
    // Child windows move along only when the whole client area scrolls, that is, when lpRect is
    // null. Each is moved by its placing widget, which for an MDI child is the subwindow.
    if (!lpRect && !offset.isNull()) {
        for (HWND hChild : ChildWindows(m_pWidget)) {
            if (CWnd* pChild = FromHandle(hChild); pChild && (pChild->GetStyle() & WS_CHILD)) {
                QWidget* pPlaced = PlacedWidget(pChild->m_pWidget);
                pPlaced->move(pPlaced->pos() + offset);
            }
        }
    }
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

int CWnd::GetDlgCtrlID() const
{
    return m_nID;
}

int CWnd::SetDlgCtrlID(int nID)
{
    const int nOld = m_nID;
    m_nID = nID;
    return nOld;
}

CWnd* CWnd::GetParent() const
{
    return FromHandle(ParentOf(m_pWidget));
}

CWnd* CWnd::GetOwner() const
{
    // A stale owner handle finds nothing, so a gone owner falls back to the parent.
    if (CWnd* pOwner = FromHandle(m_hWndOwner))
        return pOwner;
    return GetParent();
}

void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    m_hWndOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    CWnd* pOldParent = GetParent();
    if (!m_pWidget || !(m_dwStyle & WS_CHILD) || !pWndNewParent || !pWndNewParent->m_pWidget)
        return nullptr;
    // The position relative to the parent is kept, so the child sits at the same coordinates in
    // the new one. Its visibility comes from the style bit, because Qt's state is already lost by
    // then.
    const QPoint pos = m_pWidget->pos();
    // Qt hides a widget that changes parents.
    m_pWidget->setParent(pWndNewParent->m_pWidget);
    m_pWidget->move(pos);
    m_pWidget->setVisible((m_dwStyle & WS_VISIBLE) != 0);
    return pOldParent;
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    // Only direct children are searched, in creation order. When two share an ID, the one created
    // first is returned.
    for (HWND hChild : ChildWindows(m_pWidget)) {
        CWnd* pChild = FromHandle(hChild);
        if (pChild && pChild->m_nID == nID)
            return pChild;
    }
    return nullptr;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    // Without a window this fails with 0; passing the null handle on would start a timer that
    // belongs to no window.
    return m_hWnd ? ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer) : 0;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return ::KillTimer(m_hWnd, nIDEvent);
}

CDC* CWnd::GetDC()
{
    // The caller owns the returned object and must give it back through ReleaseDC, which deletes
    // it.
    return m_hWnd ? new CClientDC(this) : nullptr;
}

int CWnd::ReleaseDC(CDC* pDC)
{
    if (!pDC)
        return 0;
    delete pDC;
    return 1;
}

const MSG* CWnd::GetCurrentMessage()
{
    // Outside any handler this falls back to the last message taken from the queue, so the result
    // is not null.
    return t_pCurrentMsg ? t_pCurrentMsg : &LastQueuedMessage();
}

LRESULT CWnd::Default()
{
    // The default action works with the message as it was delivered, so a handler that passes
    // changed arguments to its base version does not change what DefWindowProc sees. A handler
    // called directly, outside its message, would set off the default action of whatever message
    // is current.
    const MSG* pMsg = GetCurrentMessage();
    return DefWindowProc(pMsg->message, pMsg->wParam, pMsg->lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // FALSE from OnWndMsg means that no handler took the message. The default action then runs
    // here; in the other case the handler has decided whether to run it through Default.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Unpacked once for all cases but meaningful only for some. For keys, the low word of lParam
    // is the repeat count and the high word the flags: 0x00010002 gives a count of 2 and flags of
    // 1.
    const auto nFlags = static_cast<UINT>(wParam);
    const UINT nRepCnt = LOWORD(static_cast<DWORD_PTR>(lParam));
    const UINT nKeyFlags = HIWORD(static_cast<DWORD_PTR>(lParam));
    LRESULT lResult = 0;
    switch (message) {
    case WM_CREATE: lResult = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
    case WM_DESTROY: OnDestroy(); break;
    case WM_CLOSE: OnClose(); break;
    case WM_PAINT: OnPaint(); break;
    case WM_ERASEBKGND: lResult = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); break;
    case WM_SIZE: OnSize(nFlags, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))); break;
    case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); break;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); break;
    case WM_MOUSEMOVE: OnMouseMove(nFlags, CPoint(lParam)); break;
    case WM_LBUTTONDOWN: OnLButtonDown(nFlags, CPoint(lParam)); break;
    case WM_LBUTTONUP: OnLButtonUp(nFlags, CPoint(lParam)); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(nFlags, CPoint(lParam)); break;
    case WM_RBUTTONDOWN: OnRButtonDown(nFlags, CPoint(lParam)); break;
    case WM_RBUTTONUP: OnRButtonUp(nFlags, CPoint(lParam)); break;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(nFlags, CPoint(lParam)); break;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam)); break;
    case WM_MBUTTONDOWN: OnMButtonDown(nFlags, CPoint(lParam)); break;
    case WM_MBUTTONUP: OnMButtonUp(nFlags, CPoint(lParam)); break;
    case WM_MBUTTONDBLCLK: OnMButtonDblClk(nFlags, CPoint(lParam)); break;
    case WM_MOUSEWHEEL:
        lResult = OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), CPoint(lParam));
        break;
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); break;
    case WM_MOUSELEAVE: OnMouseLeave(); break;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); break;
    case WM_KEYDOWN: OnKeyDown(nFlags, nRepCnt, nKeyFlags); break;
    case WM_KEYUP: OnKeyUp(nFlags, nRepCnt, nKeyFlags); break;
    case WM_SYSKEYDOWN: OnSysKeyDown(nFlags, nRepCnt, nKeyFlags); break;
    case WM_SYSKEYUP: OnSysKeyUp(nFlags, nRepCnt, nKeyFlags); break;
    case WM_CHAR: OnChar(nFlags, nRepCnt, nKeyFlags); break;
    case WM_SYSCHAR: OnSysChar(nFlags, nRepCnt, nKeyFlags); break;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); break;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); break;
    case WM_TIMER: OnTimer(wParam); break;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
        // The message's distance from WM_CTLCOLORMSGBOX is the kind of control. With Win32's
        // numbering the seven messages follow one another, so an edit field gives 1 and a static
        // text 6.
        lResult = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                       FromHandle(reinterpret_cast<HWND>(lParam)), message - WM_CTLCOLORMSGBOX));
        break;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        auto* pBar = reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam)));
        if (message == WM_HSCROLL)
            OnHScroll(LOWORD(wParam), HIWORD(wParam), pBar);
        else
            OnVScroll(LOWORD(wParam), HIWORD(wParam), pBar);
        break;
    }
    case WM_COMMAND:
        // Commands and notifications can go unclaimed; FALSE then sends them on to DefWindowProc.
        // The other handlers have no way to report that and call Default themselves.
        if (!OnCommand(wParam, lParam))
            return FALSE;
        break;
    case WM_NOTIFY:
        if (!OnNotify(wParam, lParam, &lResult))
            return FALSE;
        break;
    case WM_SETCURSOR:
        lResult = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(static_cast<DWORD_PTR>(lParam)),
                              HIWORD(static_cast<DWORD_PTR>(lParam)));
        break;
    default: return FALSE;
    }
    *pResult = lResult;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A built-in control has the first say on the default action; what it leaves unhandled falls
    // through to the general rules below.
    if (CControlImpl* pControl = m_pWidget ? m_pWidget->Control() : nullptr) {
        LRESULT lResult = 0;
        if (pControl->Handle(message, wParam, lParam, lResult))
            return lResult;
    }
    // This number comes from a call and is no constant, so it cannot be a case of the switch.
    if (message == DragListMessage()) {
        // Offered to the drag list box that sent it.
        const auto* pInfo = reinterpret_cast<const DRAGLISTINFO*>(lParam);
        CWnd* pList = pInfo ? FromHandle(pInfo->hWnd) : nullptr;
        LRESULT lResult = 0;
        return pList && pList->OnChildNotify(message, wParam, lParam, &lResult) ? lResult : 0;
    }
    switch (message) {
    case WM_SETTEXT:
        if (m_pWidget)
            m_pWidget->setWindowTitle(QString::fromUtf8(lParam ? reinterpret_cast<LPCTSTR>(lParam) : ""));
        return TRUE;
    case WM_GETTEXT: {
        auto* pBuffer = reinterpret_cast<char*>(lParam);
        if (!m_pWidget || !pBuffer || wParam == 0)
            return 0;
        const std::string title = m_pWidget->windowTitle().toStdString();
        // wParam counts the terminator, so a buffer of 4 takes at most 3 bytes of text. The result
        // is the number of bytes copied without the terminator.
        const size_t cb = Utf8PrefixLength(title, static_cast<size_t>(wParam - 1));
        std::copy_n(title.data(), cb, pBuffer);
        pBuffer[cb] = '\0';
        return static_cast<LRESULT>(cb);
    }
    case WM_GETTEXTLENGTH:
        // Counted in UTF-8 bytes, as WM_GETTEXT copies them, and not in characters: a title of one
        // "é" has length 2.
        return m_pWidget ? static_cast<LRESULT>(m_pWidget->windowTitle().toStdString().size()) : 0;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: {
        // Edit fields and list boxes get the window colours, the other kinds the button colours.
        // The same flag picks the text colour, the background colour and the brush, so that text
        // is not drawn on a patch of another shade.
        const bool bWhite = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        if (CDC* pDC = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) {
            pDC->SetTextColor(GetSysColor(bWhite ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
            pDC->SetBkColor(GetSysColor(bWhite ? COLOR_WINDOW : COLOR_BTNFACE));
        }
        return reinterpret_cast<LRESULT>(DefaultCtlColorBrush(bWhite));
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
        // Offered to the control's own object, which may draw its items itself.
        CWnd* pChild = message == WM_DRAWITEM
                           ? FromHandle(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem)
                           : GetDlgItem(static_cast<int>(reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID));
        // A draw request names the control by handle; a measure request carries just its ID, so
        // that child is looked up among this window's own children. The result is used only when
        // the control says it handled the request.
        LRESULT lResult = 0;
        if (pChild && pChild->OnChildNotify(message, wParam, lParam, &lResult))
            return lResult;
        return 0;
    }
    case WM_CLOSE:
        // The object may be deleted during this call by its PostNcDestroy, so no member may be
        // used after it.
        DestroyWindow();
        return 0;
    case WM_SETREDRAW:
        // Qt's switch covers the children too; a window paints only while it is on.
        if (m_pWidget)
            m_pWidget->setUpdatesEnabled(wParam != 0);
        return 0;
    case WM_PAINT: {
        CPaintDC dc(this);
        return 0;
    }
    case WM_ERASEBKGND: {
        CDC* pDC = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        if (!pDC)
            return 0;
        CRect rcClip;
        pDC->GetClipBox(&rcClip);
        // A registered class erases with its own brush, or not at all without one. As in
        // Win32, a class brush may also be a system colour's index + 1.
        WNDCLASS wc;
        if (GetClassInfo(nullptr, m_strClassName, &wc)) {
            // With COLOR_WINDOW as 5, a class brush of 6 gives index 5 and is painted in that
            // system colour. A null brush gives -1 and fails the range test, as does a real handle
            // above the range; these go on to the brush lookup.
            const auto nSysColor = reinterpret_cast<std::intptr_t>(wc.hbrBackground) - 1;
            if (nSysColor >= 0 && nSysColor <= COLOR_GRADIENTINACTIVECAPTION) {
                pDC->FillSolidRect(&rcClip, GetSysColor(static_cast<int>(nSysColor)));
                return 1;
            }
            CBrush* pClassBrush = wc.hbrBackground ? CBrush::FromHandle(wc.hbrBackground) : nullptr;
            if (!pClassBrush)
                return 0;
            pDC->FillRect(&rcClip, pClassBrush);
            return 1;
        }
        // A window whose class is not registered is cleared to white. The 1 reports that the
        // background was erased, and the 0 above that it was not.
        CBrush background(RGB(255, 255, 255));
        pDC->FillRect(&rcClip, &background);
        return 1;
    }
    case WM_RBUTTONUP: {
        // The context menu request is born here, from the release of the right button, with the
        // point turned into screen coordinates. A handler for WM_RBUTTONUP that does not call its
        // base version therefore gets no WM_CONTEXTMENU.
        CPoint point(lParam);
        ClientToScreen(&point);
        SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(point.x, point.y));
        return 0;
    }
    case WM_CONTEXTMENU:
        // An unhandled request climbs from child to parent and stops at the first window without
        // WS_CHILD. wParam stays as it was, so the window that takes it can tell where the click
        // fell.
        if (CWnd* pParent = GetParent(); pParent && (m_dwStyle & WS_CHILD))
            return pParent->SendMessage(message, wParam, lParam);
        return 0;
    case WM_KEYUP:
        // The menu key asks for the context menu as a right click does, at no point: the
        // window opens it where its caret or selection is.
        if (wParam == VK_APPS)
            SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(-1, -1));
        return 0;
    case WM_MOUSEWHEEL:
        // An unused turn goes up to the parent.
        if (CWnd* pParent = GetParent(); pParent && (m_dwStyle & WS_CHILD))
            return pParent->SendMessage(message, wParam, lParam);
        return 0;
    case WM_SETCURSOR:
        return DefaultCursorMessage(m_hWnd, message, wParam, lParam);
    // The system keys and commands, and the hit test of the layer's captions (SystemMenu.cpp).
    case WM_SYSKEYDOWN:
        // A key combination that asks for the context menu is answered like the menu key, with the
        // point (-1, -1); other system keys go on to the system handling.
        if (IsContextMenuKey(message, wParam)) {
            SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(-1, -1));
            return 0;
        }
        return DefSystemMessage(this, message, wParam, lParam);
    case WM_NCHITTEST:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_SYSCOMMAND:
        return DefSystemMessage(this, message, wParam, lParam);
    default:
        return 0;
    }
}

namespace {

// Records only whether the update handlers left a command enabled.
class CEnabledCmdUI final : public CCmdUI
{
public:
    // Starts enabled, so a command that has no update handler counts as available.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    // No menu item or button stands behind this object, so check marks and texts have nowhere to
    // go.
    void SetCheck(int) override {}
    void SetText(LPCTSTR) override {}
};

} // namespace

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    // With ID 0 there is nothing to route; FALSE leaves the message to DefWindowProc.
    if (nID == 0)
        return FALSE;
    if (lParam) {
        CWnd* pControl = FromHandle(reinterpret_cast<HWND>(lParam));
        // The control's own object is asked first, and if it handles the notification the parent's
        // handlers do not see it. The comparison with this keeps a window from reflecting to
        // itself.
        if (pControl && pControl != this && pControl->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
        return OnCmdMsg(nID, HIWORD(wParam), nullptr, nullptr);
    }
    // From a menu or an accelerator (code 0 or 1): the item may have been disabled since it
    // was shown.
    CEnabledCmdUI state;
    state.m_nID = nID;
    // Runs the same update handlers that set the item's look, so the state is judged at the moment
    // of the command.
    OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
    // TRUE although nothing ran: the command is used up here, so a disabled item does not fall
    // through to other handling.
    if (!state.m_bEnabled)
        return TRUE;
    return OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    // A message without a header cannot be routed and counts as unhandled.
    if (!pNMHDR)
        return FALSE;
    CWnd* pControl = FromHandle(pNMHDR->hwndFrom);
    if (pControl && pControl != this && pControl->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult))
        return TRUE;
    AFX_NOTIFY notify{pResult, pNMHDR};
    // The notification code is cut to its low 16 bits and paired with WM_NOTIFY. A negative code
    // such as NM_CLICK, which is -2, is thus matched as 0xFFFE.
    return OnCmdMsg(static_cast<UINT>(pNMHDR->idFrom), MAKELONG(static_cast<WORD>(pNMHDR->code), WM_NOTIFY),
                    &notify, nullptr);
}

// The base handlers just run the default action for the current message. An override that does not
// call its base version suppresses that action: OnClose then leaves the window open, and
// OnMouseWheel keeps the turn from going up to the parent.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    if (!m_pWidget)
        return;
    const QRegion* pRegion = RegionOf(pRgn);
    // Without a region the whole widget is marked. InvalidateRect hands a call from another thread
    // over to the user-interface thread; this one touches the widget at once, so call it on that
    // thread.
    m_pWidget->Invalidate(pRegion ? *pRegion : QRegion(m_pWidget->rect()), bErase != FALSE);
}

void CWnd::ValidateRgn(CRgn* pRgn)
{
    if (!m_pWidget)
        return;
    const QRegion* pRegion = RegionOf(pRgn);
    m_pWidget->Validate(pRegion ? *pRegion : QRegion(m_pWidget->rect()));
}

int CWnd::GetUpdateRgn(CRgn* pRgn, BOOL bErase)
{
    // The result is written into the caller's region object, which must already hold a region;
    // otherwise, or without a window, the answer is ERROR. The region is copied before the erase,
    // so it shows what was pending when asked.
    QRegion* pRegion = RegionOf(pRgn);
    if (!m_pWidget || !pRegion)
        return ERROR;
    *pRegion = m_pWidget->UpdateRegion();
    if (bErase && m_pWidget->NeedsErase())
        EraseUpdateRegion(m_hWnd);
    return RegionKind(*pRegion);
}

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}

// --- Window-procedure hooks -------------------------------------------------------------------

WNDPROC SetWindowProc(HWND hWnd, WNDPROC pfnProc)
{
    if (!IsWindow(hWnd) || !pfnProc)
        return nullptr;
    // The previous procedure is returned so that the new one can pass messages on to it with
    // CallWindowProc; a hook that does not do so cuts the window's own handlers off.
    const WNDPROC pfnOld = ProcOf(hWnd);
    // Putting the ordinary procedure back removes the entry, which returns the window to the state
    // of one that was not hooked.
    if (pfnProc == &WindowObjectProc)
        WindowProcs().erase(HandleNumber(hWnd));
    else
        WindowProcs()[HandleNumber(hWnd)] = pfnProc;
    return pfnOld;
}

WNDPROC GetWindowProc(HWND hWnd)
{
    return IsWindow(hWnd) ? ProcOf(hWnd) : nullptr;
}

LRESULT WindowObjectProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The end of the hook chain. The object is looked up per message, so after SubclassWindow the
    // new object gets them, and a window that a hook has just destroyed yields 0.
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    return pWnd ? pWnd->WindowProc(message, wParam, lParam) : 0;
}

LRESULT CallWindowProc(WNDPROC pfnProc, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The current message is left as it is. A hook that passes on changed parameters changes the
    // arguments of the handlers, but Default still works with those that were first delivered.
    return pfnProc ? pfnProc(hWnd, message, wParam, lParam) : 0;
}
