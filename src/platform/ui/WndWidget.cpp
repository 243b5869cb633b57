/*
 * Translates between Qt's event overrides and Win32-style messages. Mouse, wheel, key and leave
 * events become an MSG handed to DeliverQueuedMessage, while painting, geometry, focus and closing
 * call the window procedure directly. The focus handle, the current input event and the pending
 * leave requests are shared by all widgets in this file. A handler may end its window or move the
 * focus during a message, so SendPaint, SyncGeometry and ChangeFocus check again before they go
 * on.
 */
#include "platform/ui/WndWidget.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <set>

#include "platform/ui/CWnd.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/CursorInternal.h"
#include "platform/ui/DragInternal.h"
#include "platform/ui/KeyMap.h"
#include "platform/ui/ScrollBarImpl.h"
#include "platform/ui/Surface.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiLoop.h"

namespace {

HWND g_hFocus = nullptr;
QEvent* g_pInputEvent = nullptr;

// The windows that asked for one WM_MOUSELEAVE (TrackMouseEvent).
std::set<HWND>& LeaveRequests()
{
    // The set is never freed, so a widget destroyed during static teardown can still erase itself
    // from it.
    static auto* pRequests = new std::set<HWND>;
    return *pRequests;
}

// Records the event being turned into messages for as long as they are handled.
class CInputEventScope
{
public:
    // Remembers the outer event, so that a delivery nested inside a handler puts it back on return
    // instead of leaving null.
    explicit CInputEventScope(QEvent* pEvent) : m_pOuter(g_pInputEvent) { g_pInputEvent = pEvent; }
    ~CInputEventScope() { g_pInputEvent = m_pOuter; }
    CInputEventScope(const CInputEventScope&) = delete;
    CInputEventScope& operator=(const CInputEventScope&) = delete;

private:
    QEvent* m_pOuter;
};

WPARAM MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM nFlags = 0;
    if (buttons.testFlag(Qt::LeftButton))
        nFlags |= MK_LBUTTON;
    if (buttons.testFlag(Qt::RightButton))
        nFlags |= MK_RBUTTON;
    if (buttons.testFlag(Qt::MiddleButton))
        nFlags |= MK_MBUTTON;
    if (modifiers.testFlag(Qt::ShiftModifier))
        nFlags |= MK_SHIFT;
    if (modifiers.testFlag(Qt::ControlModifier))
        nFlags |= MK_CONTROL;
    return nFlags;
}

// Mouse input carries the modifier keys' state; GetKeyState answers from it.
void RecordModifiers(Qt::KeyboardModifiers modifiers)
{
    RecordKeyState(VK_SHIFT, modifiers.testFlag(Qt::ShiftModifier));
    RecordKeyState(VK_CONTROL, modifiers.testFlag(Qt::ControlModifier));
    RecordKeyState(VK_MENU, modifiers.testFlag(Qt::AltModifier));
}

void RecordButtons(Qt::MouseButtons buttons)
{
    RecordKeyState(VK_LBUTTON, buttons.testFlag(Qt::LeftButton));
    RecordKeyState(VK_RBUTTON, buttons.testFlag(Qt::RightButton));
    RecordKeyState(VK_MBUTTON, buttons.testFlag(Qt::MiddleButton));
}

// Buttons other than these three give 0, which DeliverMouseEvent takes as nothing to send.
UINT ButtonMessage(Qt::MouseButton button, UINT nLeft, UINT nRight, UINT nMiddle)
{
    switch (button) {
    case Qt::LeftButton: return nLeft;
    case Qt::RightButton: return nRight;
    case Qt::MiddleButton: return nMiddle;
    default: return 0;
    }
}

POINT ToPoint(const QPoint& pt)
{
    POINT result;
    result.x = pt.x();
    result.y = pt.y();
    return result;
}

} // namespace

CWndWidget::CWndWidget(HWND hWnd, QWidget* pParent, bool bTopLevel)
    : QWidget(pParent, bTopLevel ? Qt::Window : Qt::Widget)
    , m_hWnd(hWnd)
    , m_pSurface(std::make_shared<CDrawSurface>())
{
    m_pSurface->pWidget = this;
    // Qt need not clear the background, because paintEvent copies the retained image over the area
    // being painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking Qt reports moves only while a button is held, and WM_MOUSEMOVE would be
    // missing for plain hovering.
    setMouseTracking(true);
    // Win32 windows take the focus only when code gives it to them.
    setFocusPolicy(Qt::NoFocus);
}

void CWndWidget::SetTitleBarStyle(DWORD dwStyle)
{
    // CustomizeWindowHint switches off Qt's default title bar, so each button appears only through
    // its own flag below.
    Qt::WindowFlags flags = windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags.setFlag(Qt::WindowSystemMenuHint, (dwStyle & WS_SYSMENU) != 0);
    flags.setFlag(Qt::WindowCloseButtonHint, (dwStyle & WS_SYSMENU) != 0);
    flags.setFlag(Qt::WindowMinimizeButtonHint, (dwStyle & WS_MINIMIZEBOX) != 0);
    flags.setFlag(Qt::WindowMaximizeButtonHint, (dwStyle & WS_MAXIMIZEBOX) != 0);
    // Qt hides a visible window when its flags change, so a caller that restyles a shown window
    // has to show it again.
    setWindowFlags(flags);
    m_bFixedSize = (dwStyle & WS_THICKFRAME) == 0;
}

void CWndWidget::SetWindowGeometry(const QRect& rect)
{
    // The fixed size is moved first, since setGeometry is held to the old limits: a window fixed
    // at 200x100 and asked for 300x150 would otherwise stay 200x100.
    if (m_bFixedSize)
        setFixedSize(rect.size());
    setGeometry(rect);
}

CWndWidget::~CWndWidget()
{
    // A request left behind could otherwise outlive the window it names.
    LeaveRequests().erase(m_hWnd);
    m_pControl.reset();
    if (CWnd* pWnd = CWnd::FromHandle(m_hWnd)) {
        // With the link cleared, Of answers null for this handle while EndWindow runs, so nothing
        // there reaches the dying widget through it.
        pWnd->m_pWidget = nullptr;
        pWnd->EndWindow(false);
    }
}

void CWndWidget::SetControl(std::unique_ptr<CControlImpl> pControl)
{
    m_pControl = std::move(pControl);
}

CWndWidget* CWndWidget::Of(HWND hWnd)
{
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    return pWnd ? pWnd->m_pWidget : nullptr;
}

void CWndWidget::Invalidate(const QRegion& region, bool bErase)
{
    // A region wholly outside the client area changes nothing, not even the erase flag.
    const QRegion clipped = region.intersected(rect());
    if (clipped.isEmpty())
        return;
    m_update += clipped;
    // A request to erase sticks: a later call with bErase false does not withdraw it while the
    // region is pending.
    m_bErase = m_bErase || bErase;
    // Only schedules a Qt paint event; paintEvent then calls SendPaint, so several invalidations
    // can end in one WM_PAINT.
    update(clipped);
    if (m_pControl)
        m_pControl->Invalidated(clipped);
}

void CWndWidget::Validate(const QRegion& region)
{
    m_update -= region;
    // The erase flag covers the whole update region, so it is dropped only when no part of the
    // region is left.
    if (m_update.isEmpty())
        m_bErase = false;
}

void CWndWidget::SendPaint()
{
    // Nor while WM_SETREDRAW has turned painting off for the window or a parent.
    if (!m_hWnd || m_update.isEmpty() || !updatesEnabled())
        return;
    // The handler may end the window; the saved handle shows afterwards whether this widget still
    // serves the same one.
    const HWND hWnd = m_hWnd;
    CallWindowProcOf(hWnd, WM_PAINT, 0, 0);
    // A handler that painted nothing would be asked again for ever; Win32 programs validate
    // in BeginPaint, and so does the layer for them.
    if (m_hWnd == hWnd) {
        m_update = QRegion();
        m_bErase = false;
    }
}

void CWndWidget::SyncGeometry()
{
    const HWND hWnd = m_hWnd;
    if (!hWnd)
        return;
    const QSize size = ClientSizeOf(hWnd);
    // The stored size starts at (-1, -1), so the first call reports even an empty client area of
    // 0x0.
    if (size != m_sizeReported) {
        // Stored before the message goes out, so a WM_SIZE handler that leads back here finds
        // nothing new and does not recurse.
        m_sizeReported = size;
        m_pSurface->Resize(size);
        m_update = QRegion(rect());
        m_bErase = true;
        update();
        const UINT nType = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        CallWindowProcOf(hWnd, WM_SIZE, nType, MAKELPARAM(size.width(), size.height()));
        if (m_hWnd != hWnd)
            return;
    }
    // A top-level window reports the screen position of its inside, without the frame; a child
    // reports its position within its parent.
    const QPoint pos = isWindow() ? geometry().topLeft() : this->pos();
    if (pos != m_posReported) {
        m_posReported = pos;
        CallWindowProcOf(hWnd, WM_MOVE, 0, MAKELPARAM(pos.x(), pos.y()));
    }
}

void CWndWidget::paintEvent(QPaintEvent* pEvent)
{
    // A reference of its own keeps the surface alive through the handler, even if the widget lets
    // go of it.
    const std::shared_ptr<CDrawSurface> pSurface = m_pSurface;
    pSurface->bInQtPaint = true;
    // Sends nothing when the update region is empty, as when Qt merely needs an uncovered part
    // again; the copy below then restores it from the image alone.
    SendPaint();
    pSurface->bInQtPaint = false;
    QPainter painter(this);
    painter.drawImage(pEvent->rect(), pSurface->Image(), pEvent->rect());
}

void CWndWidget::resizeEvent(QResizeEvent*)
{
    SyncGeometry();
}

void CWndWidget::moveEvent(QMoveEvent*)
{
    SyncGeometry();
}

void DeliverMouseEvent(HWND hWnd, UINT nMessage, QMouseEvent* pEvent, QPoint ptClient)
{
    pEvent->accept();
    if (!IsWindow(hWnd) || !nMessage)
        return;
    RecordModifiers(pEvent->modifiers());
    RecordButtons(pEvent->buttons());
    // The cursor never leaves the ClipCursor rectangle, so neither do the messages' points.
    const QPoint ptEvent = pEvent->globalPosition().toPoint();
    const QPoint ptScreen = ConfineCursor(ptEvent);
    // The client point shifts by as much as the screen point was confined: a cursor at x 110 held
    // to 100 turns client x 30 into 20.
    ptClient += ptScreen - ptEvent;
    SendSetCursor(hWnd, nMessage, ptScreen);
    // While a window has the capture every mouse message goes to it, in its own coordinates.
    HWND hTarget = hWnd;
    if (CWndWidget* pCapture = CWndWidget::Of(::GetCapture()); pCapture && pCapture->GetHwnd() != hWnd) {
        hTarget = pCapture->GetHwnd();
        ptClient = pCapture->mapFromGlobal(ptScreen);
    }
    MSG msg;
    msg.hwnd = hTarget;
    msg.message = nMessage;
    msg.wParam = MouseFlags(pEvent->buttons(), pEvent->modifiers());
    // Under capture the point can lie left of or above the target. A coordinate of -5 travels as
    // the 16-bit word 0xFFFB, so receivers must read the words as signed.
    msg.lParam = MAKELPARAM(ptClient.x(), ptClient.y());
    msg.time = GetUiTime();
    msg.pt = ToPoint(ptScreen);
    CInputEventScope scope(pEvent);
    DeliverQueuedMessage(msg);
}

void CWndWidget::mousePressEvent(QMouseEvent* pEvent)
{
    DeliverMouseEvent(m_hWnd, ButtonMessage(pEvent->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN),
                      pEvent, pEvent->position().toPoint());
}

void CWndWidget::mouseReleaseEvent(QMouseEvent* pEvent)
{
    DeliverMouseEvent(m_hWnd, ButtonMessage(pEvent->button(), WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP),
                      pEvent, pEvent->position().toPoint());
}

void CWndWidget::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    // Qt calls this in place of the second press, so the messages delivered are down, up,
    // double-click, up.
    DeliverMouseEvent(m_hWnd, ButtonMessage(pEvent->button(), WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK),
                      pEvent, pEvent->position().toPoint());
}

void CWndWidget::mouseMoveEvent(QMouseEvent* pEvent)
{
    DeliverMouseEvent(m_hWnd, WM_MOUSEMOVE, pEvent, pEvent->position().toPoint());
}

void CWndWidget::wheelEvent(QWheelEvent* pEvent)
{
    pEvent->accept();
    if (!m_hWnd)
        return;
    RecordModifiers(pEvent->modifiers());
    const QPoint ptScreen = pEvent->globalPosition().toPoint();
    // The wheel turns the focus window's contents, as on Win32, not the one under the mouse.
    HWND hTarget = FocusWindow() ? FocusWindow() : m_hWnd;
    const WPARAM nFlags = MouseFlags(pEvent->buttons(), pEvent->modifiers());
    // Qt counts 120 per notch of an ordinary wheel, the same unit WM_MOUSEWHEEL uses, so no
    // scaling is needed.
    const auto nDelta = static_cast<SHORT>(pEvent->angleDelta().y());
    MSG msg;
    msg.hwnd = hTarget;
    msg.message = WM_MOUSEWHEEL;
    // Flags go in the low word and the delta in the high word: MK_CONTROL (0x0008) with -120 gives
    // 0xFF880008. The DWORD cast keeps a negative delta from spreading into the upper half of a
    // 64-bit WPARAM.
    msg.wParam = static_cast<WPARAM>(static_cast<DWORD>(MAKELPARAM(static_cast<int>(nFlags), nDelta)));
    // Unlike the other mouse messages, this one carries screen coordinates.
    msg.lParam = MAKELPARAM(ptScreen.x(), ptScreen.y());
    msg.time = GetUiTime();
    msg.pt = ToPoint(ptScreen);
    DeliverQueuedMessage(msg);
}

void DeliverKeyEvent(HWND hWnd, QKeyEvent* pEvent, bool bDown)
{
    pEvent->accept();
    if (!IsWindow(hWnd))
        return;
    CInputEventScope scope(pEvent);
    RecordModifiers(pEvent->modifiers());
    const CKeyStroke stroke = KeyStrokeOf(*pEvent);
    MSG msg;
    msg.hwnd = hWnd;
    msg.time = GetUiTime();
    msg.pt = ToPoint(QCursor::pos());
    if (!stroke.nVirtKey) {
        // A key with no virtual key (a letter of another script) still types its character.
        const UINT nChar = bDown ? CharOf(*pEvent, 0) : 0;
        if (nChar) {
            msg.message = WM_CHAR;
            msg.wParam = nChar;
            msg.lParam = 1;
            DeliverQueuedMessage(msg);
        }
        return;
    }
    const bool bSystem = IsSystemKey(*pEvent, stroke.nVirtKey);
    // The low word is the repeat count, always 1 here, and the scan code starts at bit 16: code
    // 0x1E gives 0x001E0001.
    LPARAM lParam = 1 | static_cast<LPARAM>(stroke.nScanCode << 16);
    if (stroke.bExtended)
        lParam |= KF_EXTENDED_BIT;
    if (pEvent->modifiers().testFlag(Qt::AltModifier) || stroke.nVirtKey == VK_MENU)
        lParam |= KF_ALTDOWN_BIT;
    // A release sets both the was-down and the going-up bits, an auto-repeat only the first, and a
    // fresh press neither.
    if (!bDown)
        lParam |= KF_REPEAT_BIT | KF_UP_BIT;
    else if (pEvent->isAutoRepeat())
        lParam |= KF_REPEAT_BIT;
    // Done after RecordModifiers, so that for a modifier key this event's own press or release has
    // the last word, and before delivery, so that handlers see the new state.
    RecordKeyState(stroke.nVirtKey, bDown);
    msg.message = bDown ? (bSystem ? WM_SYSKEYDOWN : WM_KEYDOWN) : (bSystem ? WM_SYSKEYUP : WM_KEYUP);
    msg.wParam = stroke.nVirtKey;
    msg.lParam = lParam;
    // The character travels with the key-down message; a release types nothing and passes 0.
    DeliverQueuedMessage(msg, bDown ? CharOf(*pEvent, stroke.nVirtKey) : 0);
}

void CWndWidget::keyPressEvent(QKeyEvent* pEvent)
{
    DeliverKeyEvent(m_hWnd, pEvent, true);
}

void CWndWidget::keyReleaseEvent(QKeyEvent* pEvent)
{
    DeliverKeyEvent(m_hWnd, pEvent, false);
}

void CWndWidget::focusInEvent(QFocusEvent*)
{
    if (m_hWnd && g_hFocus != m_hWnd)
        ChangeFocus(m_hWnd);
}

void CWndWidget::focusOutEvent(QFocusEvent* pEvent)
{
    // Another window of ours taking the focus reports the change itself; only the whole
    // program losing the focus leaves no window with it.
    if (pEvent->reason() == Qt::ActiveWindowFocusReason && m_hWnd && g_hFocus == m_hWnd)
        ChangeFocus(nullptr);
}

void CWndWidget::closeEvent(QCloseEvent* pEvent)
{
    // The window decides: WM_CLOSE's default destroys it.
    pEvent->ignore();
    if (m_hWnd)
        CallWindowProcOf(m_hWnd, WM_CLOSE, 0, 0);
}

bool CWndWidget::focusNextPrevChild(bool)
{
    return false;
}

QEvent* CurrentInputEvent()
{
    return g_pInputEvent;
}

HWND FocusWindow()
{
    // A handle whose window has gone is dropped on reading, so destroying the focused window needs
    // no extra step here.
    if (g_hFocus && !IsWindow(g_hFocus))
        g_hFocus = nullptr;
    return g_hFocus;
}

HWND ChangeFocus(HWND hWnd)
{
    const HWND hOld = FocusWindow();
    if (hOld == hWnd)
        return hOld;
    // Set before either message, so a handler that asks for the focus window already gets the new
    // one.
    g_hFocus = hWnd;
    if (hOld)
        CallWindowProcOf(hOld, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    // The WM_KILLFOCUS handler may itself have moved the focus; the new window is told only if it
    // still has it.
    if (hWnd && g_hFocus == hWnd)
        CallWindowProcOf(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(hOld), 0);
    return hOld;
}

void CWndWidget::dragEnterEvent(QDragEnterEvent* pEvent)
{
    DeliverDragEvent(m_hWnd, pEvent);
}

void CWndWidget::dragMoveEvent(QDragMoveEvent* pEvent)
{
    DeliverDragEvent(m_hWnd, pEvent);
}

void CWndWidget::dragLeaveEvent(QDragLeaveEvent* pEvent)
{
    DeliverDragEvent(m_hWnd, pEvent);
}

void CWndWidget::dropEvent(QDropEvent* pEvent)
{
    DeliverDragEvent(m_hWnd, pEvent);
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* pEventTrack)
{
    // TME_CANCEL works only together with TME_LEAVE; alone it fails here. Asking twice still
    // yields one message, as the set holds a handle once.
    if (!pEventTrack || !(pEventTrack->dwFlags & TME_LEAVE) || !IsWindow(pEventTrack->hwndTrack))
        return FALSE;
    if (pEventTrack->dwFlags & TME_CANCEL)
        LeaveRequests().erase(pEventTrack->hwndTrack);
    else
        LeaveRequests().insert(pEventTrack->hwndTrack);
    return TRUE;
}

bool CWndWidget::event(QEvent* pEvent)
{
    // Erasing inside the test uses the request up, so a window must ask again before it hears of
    // another leave.
    if (pEvent->type() == QEvent::Leave && m_hWnd && LeaveRequests().erase(m_hWnd) > 0) {
        MSG msg;
        msg.hwnd = m_hWnd;
        msg.message = WM_MOUSELEAVE;
        msg.time = GetUiTime();
        msg.pt = ToPoint(QCursor::pos());
        DeliverQueuedMessage(msg);
    }
    // Qt offers this event to the focused widget and then to its parents. Accepting it at the
    // dialog, class #32770, makes Qt send the combination as an ordinary key press instead of
    // looking for a shortcut.
    if (pEvent->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(pEvent)->modifiers().testFlag(Qt::AltModifier)) {
        const CWnd* pWnd = CWnd::FromHandle(m_hWnd);
        if (pWnd && pWnd->GetClassName().CompareNoCase("#32770") == 0) {
            pEvent->accept();
            return true;
        }
    }
    return QWidget::event(pEvent);
}
