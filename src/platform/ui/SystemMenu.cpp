#include "platform/ui/SystemMenu.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QWidget>
#include <QWindow>

#include "platform/base/MessageQueue.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CursorInternal.h"
#include "platform/ui/KeyMap.h"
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
    ::AppendMenu(hMenu, MF_STRING, SC_SIZE, "&Размер");
    ::AppendMenu(hMenu, MF_STRING, SC_MINIMIZE, "&Свернуть");
    ::AppendMenu(hMenu, MF_STRING, SC_MAXIMIZE, "Р&азвернуть");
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

// The shown menu of the bar whose mnemonic is chChar, or, since the menus' letters are
// Russian and the keyboard layout may be Latin, the letter the same key carries in the Russian
// layout; null for none.
QAction* MenuOfLetter(QMenuBar* pBar, char32_t chChar)
{
    const QString strKey = QString::fromUcs4(&chChar, 1).toLower();
    const char32_t chRussian = RussianLetterOfKey(chChar);
    const QString strRussian = chRussian ? QString::fromUcs4(&chRussian, 1) : QString();
    for (QAction* pAction : pBar->actions()) {
        if (!pAction->menu() || !pAction->isVisible())
            continue;
        const QString strText = pAction->text();
        for (qsizetype i = strText.indexOf('&'); i >= 0 && i + 1 < strText.size(); i = strText.indexOf('&', i + 2)) {
            const QString strMnemonic = QString(strText[i + 1]).toLower();
            if (strText[i + 1] != '&' && (strMnemonic == strKey || strMnemonic == strRussian))
                return pAction;
        }
    }
    return nullptr;
}

// A menu dropped from the keyboard comes with its first item selected, so Enter runs it at once.
void DropWithFirstItemSelected(QMenuBar* pBar, QAction* pMenu)
{
    pBar->setActiveAction(pMenu);
    QMenu* pPopup = pMenu->menu();
    if (!pPopup || !pPopup->isVisible())
        return;
    for (QAction* pItem : pPopup->actions()) {
        if (pItem->isVisible() && !pItem->isSeparator()) {
            pPopup->setActiveAction(pItem);
            return;
        }
    }
}

// Qt's menu bar has the keyboard mode of Win32's (its first menu selected and none dropped,
// the arrows, Enter and Escape its own) only as its answer to Alt, and only under a style that
// asks for it. The window layer owns Alt, so the style asks only while the layer hands the bar
// an Alt of its own. In that mode it also takes the letters, Russian ones by their keys too.
class CAltNavigationStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* pOption, const QWidget* pWidget,
                  QStyleHintReturn* pReturn) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return m_bOn ? 1 : 0;
        return QProxyStyle::styleHint(hint, pOption, pWidget, pReturn);
    }
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        auto* pBar = qobject_cast<QMenuBar*>(pObject);
        if (!pBar || pEvent->type() != QEvent::KeyPress)
            return false;
        const QString strText = static_cast<QKeyEvent*>(pEvent)->text();
        QAction* pMenu = strText.size() == 1 ? MenuOfLetter(pBar, strText.at(0).unicode()) : nullptr;
        if (!pMenu)
            return false;
        DropWithFirstItemSelected(pBar, pMenu);
        return true;
    }
    bool m_bOn = false;
};

CAltNavigationStyle* AltNavigationStyleOf(QMenuBar* pBar)
{
    if (auto* pStyle = dynamic_cast<CAltNavigationStyle*>(pBar->style()))
        return pStyle;
    auto* pStyle = new CAltNavigationStyle;
    pStyle->setParent(pBar);
    pBar->setStyle(pStyle);
    pBar->installEventFilter(pStyle);
    return pStyle;
}

void SelectMenuBar(QMenuBar* pBar)
{
    CAltNavigationStyle* pStyle = AltNavigationStyleOf(pBar);
    pStyle->m_bOn = true;
    // Alt going down where the bar watches its window (Qt counts Alt as held for the Alt key's
    // own event), then coming up.
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(pBar->window(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(pBar, &release);
    pStyle->m_bOn = false;
}

// The menu bar of a top-level frame: selected without a menu dropped (chChar 0), or the menu
// whose letter is chChar dropped.
bool OpenMenuBar(CWnd* pWnd, UINT chChar)
{
    QWidget* pWidget = pWnd->GetSafeWidget();
    auto* pBar = pWidget ? pWidget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!pBar || !pBar->isVisible() || pBar->actions().isEmpty())
        return false;
    if (chChar == 0) {
        SelectMenuBar(pBar);
        return true;
    }
    QAction* pMenu = MenuOfLetter(pBar, chChar);
    if (pMenu)
        DropWithFirstItemSelected(pBar, pMenu);
    return pMenu != nullptr;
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

void PrepareMenuBar(QMenuBar* pBar)
{
    AltNavigationStyleOf(pBar);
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
