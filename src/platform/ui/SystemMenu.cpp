#include "platform/ui/SystemMenu.h"

#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>

#include "platform/base/MessageQueue.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CursorInternal.h"
#include "platform/ui/MdiCaption.h"

namespace {

constexpr UINT kVkF4 = VK_F1 + 3;
constexpr UINT kVkF6 = VK_F1 + 5;
constexpr char kSystemMenuName[] = "tonvale-system-menu";

// The window's system menu, owned by an object below its widget so that it ends with it.
class CSystemMenuHolder final : public QObject
{
public:
    CSystemMenuHolder(QObject* pParent, HMENU hMenu) : QObject(pParent), m_hMenu(hMenu)
    {
        setObjectName(kSystemMenuName);
    }
    ~CSystemMenuHolder() override { ::DestroyMenu(m_hMenu); }
    HMENU m_hMenu;
};

CSystemMenuHolder* HolderOf(const QWidget* pWidget)
{
    return pWidget ? dynamic_cast<CSystemMenuHolder*>(pWidget->findChild<QObject*>(kSystemMenuName, Qt::FindDirectChildrenOnly))
                   : nullptr;
}

HMENU MakeDefaultSystemMenu(bool bMdiChild)
{
    const HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenu(hMenu, MF_STRING, SC_RESTORE, "&Восстановить");
    ::AppendMenu(hMenu, MF_STRING, SC_MOVE, "&Переместить");
    ::AppendMenu(hMenu, MF_STRING, SC_SIZE, "Р&азмер");
    ::AppendMenu(hMenu, MF_STRING, SC_MINIMIZE, "С&вернуть");
    ::AppendMenu(hMenu, MF_STRING, SC_MAXIMIZE, "Ра&звернуть");
    ::AppendMenu(hMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(hMenu, MF_STRING, SC_CLOSE, bMdiChild ? "&Закрыть\tCtrl+F4" : "&Закрыть\tAlt+F4");
    if (bMdiChild) {
        ::AppendMenu(hMenu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenu(hMenu, MF_STRING, SC_NEXTWINDOW, "С&ледующее\tCtrl+F6");
    }
    return hMenu;
}

CWnd* TopLevelOf(CWnd* pWnd)
{
    while (pWnd && (pWnd->GetStyle() & WS_CHILD) && pWnd->GetParent())
        pWnd = pWnd->GetParent();
    return pWnd;
}

// The MDI child among the window and its parents, if any.
CWnd* CaptionedOf(CWnd* pWnd)
{
    for (; pWnd; pWnd = pWnd->GetParent()) {
        if (HasLayerCaption(pWnd->m_hWnd))
            return pWnd;
    }
    return nullptr;
}

bool IsMaximized(CWnd* pWnd)
{
    const QWidget* pWidget = pWnd->GetSafeWidget();
    if (HasLayerCaption(pWnd->m_hWnd))
        pWidget = pWidget->parentWidget();
    return pWidget && pWidget->isMaximized();
}

bool IsMinimized(CWnd* pWnd)
{
    const QWidget* pWidget = pWnd->GetSafeWidget();
    if (HasLayerCaption(pWnd->m_hWnd))
        pWidget = pWidget->parentWidget();
    return pWidget && pWidget->isMinimized();
}

// The menu bar of a top-level frame: its first menu, or the one whose mnemonic is chChar.
bool OpenMenuBar(CWnd* pWnd, UINT chChar)
{
    QWidget* pWidget = pWnd->GetSafeWidget();
    auto* pBar = pWidget ? pWidget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!pBar || !pBar->isVisible())
        return false;
    const char32_t chKey = chChar;
    const QString strKey = QString::fromUcs4(&chKey, 1).toLower();
    for (QAction* pAction : pBar->actions()) {
        if (!pAction->menu() || !pAction->isVisible())
            continue;
        if (chChar == 0) {
            pBar->setActiveAction(pAction);
            return true;
        }
        const QString strText = pAction->text();
        for (qsizetype i = strText.indexOf('&'); i >= 0 && i + 1 < strText.size(); i = strText.indexOf('&', i + 2)) {
            if (strText[i + 1] != '&' && QString(strText[i + 1]).toLower() == strKey) {
                pBar->setActiveAction(pAction);
                return true;
            }
        }
    }
    return false;
}

void DefSysCommand(CWnd* pWnd, WPARAM wParam, LPARAM lParam)
{
    const bool bMdiChild = HasLayerCaption(pWnd->m_hWnd);
    switch (wParam & 0xFFF0) {
    case SC_CLOSE:
        pWnd->SendMessage(WM_CLOSE);
        return;
    case SC_MINIMIZE:
        pWnd->ShowWindow(SW_MINIMIZE);
        return;
    case SC_MAXIMIZE:
        pWnd->ShowWindow(SW_SHOWMAXIMIZED);
        return;
    case SC_RESTORE:
        pWnd->ShowWindow(SW_RESTORE);
        return;
    case SC_MOVE:
    case SC_SIZE: {
        const bool bSize = (wParam & 0xFFF0) == SC_SIZE;
        if (bMdiChild) {
            StartCaptionTracking(pWnd->m_hWnd, bSize);
        } else if (QWindow* pWindow = pWnd->GetSafeWidget()->windowHandle(); pWindow && !(pWnd->GetStyle() & WS_CHILD)) {
            if (bSize)
                pWindow->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
            else
                pWindow->startSystemMove();
        }
        return;
    }
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
        if (CWnd* pClient = bMdiChild ? pWnd->GetParent() : nullptr)
            pClient->SendMessage(WM_MDINEXT, reinterpret_cast<WPARAM>(pWnd->m_hWnd), (wParam & 0xFFF0) == SC_PREVWINDOW);
        return;
    case SC_KEYMENU:
        if (lParam == ' ' || lParam == '-') {
            CPoint pt;
            if (!GetCaptionMenuPoint(pWnd->m_hWnd, pt)) {
                pt = CPoint(0, 0);
                pWnd->ClientToScreen(&pt);
            }
            ShowSystemMenu(pWnd, pt);
        } else if (CWnd* pTop = TopLevelOf(pWnd); pTop != pWnd) {
            pTop->SendMessage(WM_SYSCOMMAND, SC_KEYMENU, lParam);
        } else {
            OpenMenuBar(pWnd, static_cast<UINT>(lParam));
        }
        return;
    default:
        return;
    }
}

bool g_bAltAlone = false;   // Alt is down and no other key went down since

} // namespace

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    QWidget* pWidget = GetSafeWidget();
    CSystemMenuHolder* pHolder = HolderOf(pWidget);
    if (bRevert) {
        delete pHolder;
        return nullptr;
    }
    if (!pWidget)
        return nullptr;
    if (!pHolder)
        pHolder = new CSystemMenuHolder(pWidget, MakeDefaultSystemMenu(HasLayerCaption(m_hWnd)));
    return CMenu::FromHandle(pHolder->m_hMenu);
}

void ShowSystemMenu(CWnd* pWnd, CPoint ptScreen)
{
    CMenu* pMenu = pWnd ? pWnd->GetSystemMenu(FALSE) : nullptr;
    if (!pMenu)
        return;
    const HWND hWnd = pWnd->m_hWnd;
    const HMENU hMenu = pMenu->GetSafeHmenu();
    // What the window's state allows; the window may change it as the menu opens.
    const bool bMax = IsMaximized(pWnd), bMin = IsMinimized(pWnd);
    const auto enable = [hMenu](UINT nId, bool bEnable) { ::EnableMenuItem(hMenu, nId, bEnable ? MF_ENABLED : MF_GRAYED); };
    enable(SC_RESTORE, bMax || bMin);
    enable(SC_MOVE, !bMax);
    enable(SC_SIZE, !bMax && !bMin);
    enable(SC_MINIMIZE, !bMin);
    enable(SC_MAXIMIZE, !bMax);
    ::SendMessage(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(0, TRUE));
    const UINT nId = static_cast<UINT>(::TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_NONOTIFY, ptScreen.x, ptScreen.y, 0, hWnd, nullptr));
    if (nId != 0)
        ::PostMessage(hWnd, WM_SYSCOMMAND, nId, 0);
}

BOOL TranslateMDISysAccel(HWND hWndClient, MSG* lpMsg)
{
    if (!lpMsg || lpMsg->message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0)
        return FALSE;
    UINT nCommand = 0;
    if (lpMsg->wParam == kVkF4)
        nCommand = SC_CLOSE;
    else if (lpMsg->wParam == kVkF6)
        nCommand = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW;
    if (!nCommand)
        return FALSE;
    const auto hActive = reinterpret_cast<HWND>(::SendMessage(hWndClient, WM_MDIGETACTIVE, 0, 0));
    if (!hActive)
        return FALSE;
    ::SendMessage(hActive, WM_SYSCOMMAND, nCommand, 0);
    return TRUE;
}

void NoteMenuKey(const MSG& msg)
{
    if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_MENU) {
        if (!(msg.lParam & KF_REPEAT_BIT))
            g_bAltAlone = true;
    } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        g_bAltAlone = false;
    }
}

LRESULT DefSystemMessage(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST:
        if (const LRESULT nHit = CaptionHitTest(pWnd->m_hWnd, lParam); nHit != HTNOWHERE)
            return nHit;
        return DefaultCursorMessage(pWnd->m_hWnd, message, wParam, lParam);
    case WM_SYSKEYDOWN:
        if (wParam == kVkF4 && GetKeyState(VK_CONTROL) >= 0) {
            if (CWnd* pTop = TopLevelOf(pWnd))
                pTop->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSKEYUP: {
        const bool bAlone = wParam == VK_MENU && g_bAltAlone;
        g_bAltAlone = false;
        if (bAlone || (wParam == VK_F10 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0)) {
            if (CWnd* pTop = TopLevelOf(pWnd))
                pTop->SendMessage(WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    }
    case WM_SYSCHAR: {
        // Alt+Space and Alt+'-' open the MDI child's own system menu, the others the top
        // window's menu.
        CWnd* pTarget = (wParam == ' ' || wParam == '-') ? CaptionedOf(pWnd) : nullptr;
        if (!pTarget)
            pTarget = TopLevelOf(pWnd);
        if (pTarget)
            pTarget->SendMessage(WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    }
    case WM_SYSCOMMAND:
        DefSysCommand(pWnd, wParam, lParam);
        return 0;
    default:
        return 0;
    }
}
