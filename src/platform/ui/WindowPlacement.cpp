#include "platform/ui/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QMdiSubWindow>
#include <QObject>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <climits>

#include "platform/ui/CWnd.h"
#include "platform/ui/PlacementInternal.h"
#include "platform/ui/WndWidget.h"

namespace {

constexpr char kNormalGeometry[] = "zkNormalGeometry";

// Records the normal geometry of the subwindow it watches.
class CNormalGeometryFilter final : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Move || pEvent->type() == QEvent::Resize || pEvent->type() == QEvent::Show) {
            auto* pWidget = static_cast<QWidget*>(pObject);
            if (!pWidget->isMaximized() && !pWidget->isMinimized())
                pWidget->setProperty(kNormalGeometry, pWidget->geometry());
        }
        return false;
    }
};

// What a window's placement is about: the subwindow of an MDI child, else the widget itself.
QWidget* PlacedWidget(HWND hWnd)
{
    QWidget* pWidget = CWndWidget::Of(hWnd);
    if (!pWidget)
        return nullptr;
    if (auto* pSub = qobject_cast<QMdiSubWindow*>(pWidget->parentWidget()))
        return pSub;
    return pWidget;
}

// The window manager's decorations around a top-level widget: what frameGeometry adds to
// geometry on each side.
QMargins FrameMargins(const QWidget* pWidget)
{
    const QRect frame = pWidget->frameGeometry();
    const QRect inner = pWidget->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

QRect NormalGeometry(const QWidget* pWidget)
{
    if (pWidget->isWindow()) {
        if (pWidget->isMaximized() || pWidget->isMinimized())
            return pWidget->normalGeometry().marginsAdded(FrameMargins(pWidget));
        return pWidget->frameGeometry();
    }
    const QVariant stored = pWidget->property(kNormalGeometry);
    if ((pWidget->isMaximized() || pWidget->isMinimized()) && stored.isValid())
        return stored.toRect();
    return pWidget->geometry();
}

// Stored placements may be damaged or come from a larger desktop: a window is never made larger
// than all screens together (a huge one would allocate its backing store), and its corner
// stays where it can be reached: on the screens for a top-level window, within a desktop's
// size of its parent's corner for a child.
QRect BoundToScreens(const QRect& rect, bool bTopLevel)
{
    QRect desktop;
    for (const QScreen* pScreen : QGuiApplication::screens())
        desktop = desktop.united(pScreen->geometry());
    if (desktop.isEmpty())
        return rect;
    const int nWidth = std::min(rect.width(), desktop.width());
    const int nHeight = std::min(rect.height(), desktop.height());
    const QRect corners = bTopLevel ? desktop
                                    : QRect(-desktop.width(), -desktop.height(), 2 * desktop.width(),
                                            2 * desktop.height());
    const int x = std::clamp(rect.x(), corners.left(), corners.right());
    const int y = std::clamp(rect.y(), corners.top(), corners.bottom());
    return QRect(x, y, nWidth, nHeight);
}

} // namespace

void PlaceTopLevel(CWndWidget& window, const QRect& outer)
{
    const QMargins margins = FrameMargins(&window);
    const QRect inside = outer.marginsRemoved(margins);
    window.SetWindowGeometry(QRect(inside.topLeft(), inside.size().expandedTo(QSize(0, 0))));
    // A window shown before the window manager has framed it has no borders known yet: the
    // manager puts the frame's corner at the point itself, so the title bar lands where it was
    // meant to. (A window not shown yet is placed by the manager as it maps it.)
    QWindow* pHandle = window.windowHandle();
    if (margins.isNull() && !(window.windowFlags() & Qt::FramelessWindowHint) && pHandle && pHandle->handle())
        pHandle->setFramePosition(outer.topLeft());
}

void TrackNormalGeometry(QMdiSubWindow* pSub)
{
    pSub->installEventFilter(new CNormalGeometryFilter(pSub));
    pSub->setProperty(kNormalGeometry, pSub->geometry());
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl)
{
    QWidget* pWidget = PlacedWidget(hWnd);
    if (!pWidget || !lpwndpl || lpwndpl->length != kWindowPlacementBytes)
        return FALSE;
    lpwndpl->flags = 0;
    if (pWidget->isHidden() && !pWidget->isMinimized())
        lpwndpl->showCmd = SW_HIDE;
    else if (pWidget->isMinimized())
        lpwndpl->showCmd = SW_SHOWMINIMIZED;
    else if (pWidget->isMaximized())
        lpwndpl->showCmd = SW_SHOWMAXIMIZED;
    else
        lpwndpl->showCmd = SW_SHOWNORMAL;
    lpwndpl->ptMinPosition = {-1, -1};
    lpwndpl->ptMaxPosition = {-1, -1};
    // A minimised MDI child keeps where its icon stands, so that it comes back there.
    if (pWidget->isMinimized() && !pWidget->isWindow()) {
        lpwndpl->flags |= WPF_SETMINPOSITION;
        lpwndpl->ptMinPosition = {pWidget->x(), pWidget->y()};
    }
    const QRect rect = NormalGeometry(pWidget);
    lpwndpl->rcNormalPosition = {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl)
{
    QWidget* pWidget = PlacedWidget(hWnd);
    if (!pWidget || !lpwndpl || lpwndpl->length != kWindowPlacementBytes)
        return FALSE;
    const RECT& rc = lpwndpl->rcNormalPosition;
    const QRect rect = BoundToScreens(
        QRect(rc.left, rc.top,
              static_cast<int>(std::clamp<LONGLONG>(static_cast<LONGLONG>(rc.right) - rc.left, 0, INT_MAX)),
              static_cast<int>(std::clamp<LONGLONG>(static_cast<LONGLONG>(rc.bottom) - rc.top, 0, INT_MAX))),
        pWidget->isWindow());
    // The normal rectangle is set in the normal state, so the states below return to it.
    if (pWidget->isMaximized() || pWidget->isMinimized())
        pWidget->showNormal();
    if (auto* pWindow = dynamic_cast<CWndWidget*>(pWidget); pWindow && pWindow->isWindow())
        PlaceTopLevel(*pWindow, rect);
    else
        pWidget->setGeometry(pWidget->isWindow() ? rect.marginsRemoved(FrameMargins(pWidget)) : rect);
    pWidget->setProperty(kNormalGeometry, rect);
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    switch (lpwndpl->showCmd) {
    case SW_HIDE:
        pWnd->ShowWindow(SW_HIDE);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        pWnd->ShowWindow(SW_SHOW);
        pWidget->showMinimized();
        // The MDI area lines minimised children up; a stored place of the icon inside the area
        // wins (one outside it, from another screen or damaged data, would hide the window).
        if ((lpwndpl->flags & WPF_SETMINPOSITION) && !pWidget->isWindow() && pWidget->parentWidget()) {
            const QPoint place(lpwndpl->ptMinPosition.x, lpwndpl->ptMinPosition.y);
            if (pWidget->parentWidget()->rect().contains(place))
                pWidget->move(place);
        }
        break;
    case SW_SHOWMAXIMIZED:
        pWnd->ShowWindow(SW_SHOW);
        pWidget->showMaximized();
        break;
    default:
        pWnd->ShowWindow(SW_SHOW);
        pWidget->showNormal();
        break;
    }
    return TRUE;
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    return ::GetWindowPlacement(m_hWnd, lpwndpl);
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    return ::SetWindowPlacement(m_hWnd, lpwndpl);
}
