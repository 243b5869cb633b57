#pragma once
// The widget behind a CWnd (private to platform/ui). It keeps the window's retained image and
// update region, and turns the Qt events it receives into messages for the window its handle
// names; once the window has gone, events are ignored.
// Thread: user-interface thread.
#include <QRegion>
#include <QWidget>

#include <memory>

#include "platform/ui/WinDefs.h"

class CControlImpl;
struct CDrawSurface;
class CWnd;
class QKeyEvent;
class QMouseEvent;

class CWndWidget final : public QWidget
{
public:
    CWndWidget(HWND hWnd, QWidget* pParent, bool bTopLevel);
    ~CWndWidget() override;

    HWND GetHwnd() const { return m_hWnd; }
    void Detach() { m_hWnd = nullptr; }
    // The widget of a live window, or null.
    static CWndWidget* Of(HWND hWnd);

    const std::shared_ptr<CDrawSurface>& Surface() const { return m_pSurface; }
    // Update region, in client coordinates.
    const QRegion& UpdateRegion() const { return m_update; }
    bool NeedsErase() const { return m_bErase; }
    void Invalidate(const QRegion& region, bool bErase);
    void Validate(const QRegion& region);
    void ClearErase() { m_bErase = false; }
    // Sends WM_PAINT when there is something to paint and painting is on (WM_SETREDRAW);
    // validates what the handler left.
    void SendPaint();
    // The class behaviour of a standard control; null for other windows. It belongs to the
    // window, not to the C++ object, so subclassing keeps it.
    CControlImpl* Control() const { return m_pControl.get(); }
    void SetControl(std::unique_ptr<CControlImpl> pControl);
    // Sends WM_SIZE and WM_MOVE for a size or position not reported yet; a new size resizes
    // the image (keeping what fits) and invalidates the whole client area.
    void SyncGeometry();
    // A top-level window's title bar as its style names it: a close button with a system
    // menu, and minimise and maximise buttons only when asked. A window without a sizing
    // border keeps the size the program gives it; the user cannot resize it.
    void SetTitleBarStyle(DWORD dwStyle);
    // Places a top-level window's inside at rect, keeping a fixed size fixed at the new size.
    void SetWindowGeometry(const QRect& rect);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    // Drags go to the window's drop target, if one is registered.
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dragLeaveEvent(QDragLeaveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    // Tab and Backtab reach the window as keys instead of moving Qt's focus.
    bool focusNextPrevChild(bool bNext) override;
    // A dialog owns the mnemonics of its controls: Alt and a key inside a dialog reaches the
    // focused window as WM_SYSKEYDOWN and WM_SYSCHAR instead of working a Qt shortcut made
    // from a control's text.
    bool event(QEvent* pEvent) override;

private:
    HWND m_hWnd;
    std::unique_ptr<CControlImpl> m_pControl;
    std::shared_ptr<CDrawSurface> m_pSurface;
    QRegion m_update;
    bool m_bErase = true;
    QSize m_sizeReported{-1, -1};
    QPoint m_posReported{INT32_MIN, INT32_MIN};
    bool m_bFixedSize = false;
};

// Turn a Qt input event into the queued message(s) for hWnd, as the widget of a window does
// for its own events; a control's Qt widget uses them for the events it receives. ptClient is
// the point in hWnd's client coordinates (a captured mouse goes to the capture window).
// While the messages are handled, CurrentInputEvent answers the event.
void DeliverMouseEvent(HWND hWnd, UINT nMessage, QMouseEvent* pEvent, QPoint ptClient);
void DeliverKeyEvent(HWND hWnd, QKeyEvent* pEvent, bool bDown);
// The Qt input event whose messages are being handled, or null.
QEvent* CurrentInputEvent();

// Destroys every window still alive, oldest first (a parent takes its children with it); for
// the end of the program, before the Qt application goes.
void DestroyAllWindows();

// Focus and capture as the layer tracks them; both are handles of live windows or null.
HWND FocusWindow();
// Moves the focus, sending WM_KILLFOCUS to the old window and WM_SETFOCUS to the new one.
HWND ChangeFocus(HWND hWnd);
