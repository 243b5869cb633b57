/*
 * Lets a Qt widget do the work of a Win32 control while the control's window sees the input first.
 * eventFilter stops mouse and key events bound for the inner widget and delivers them as messages
 * to m_hWnd. Those that come through to Handle are rebuilt as Qt events and sent to the widget
 * with m_bReplaying set, so that the filter lets them pass; a message a handler keeps does not
 * reach Qt. Painting first asks the parent for colours, and focus is matched on both sides. The
 * free functions convert between Qt's UTF-16 text and the UTF-8 bytes of messages.
 */
#include "platform/ui/QtControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegion>

#include <algorithm>
#include <cstring>
#include <variant>

#include "platform/ui/CDC.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/GdiData.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WndWidget.h"
#include "platform/base/TextCase.h"

QString FromUtf8(LPCTSTR psz)
{
    return QString::fromUtf8(psz ? psz : "");
}

// Returns the bytes copied without the terminator. With two-byte Cyrillic letters, cchMax 5 leaves
// room for 4 bytes, so two letters; cchMax 4 leaves 3, so one letter and a result of 2. A null
// buffer or a zero size writes nothing, not even the terminator.
LRESULT CopyText(const QString& text, WPARAM cchMax, LPARAM lParam)
{
    auto* pBuffer = reinterpret_cast<char*>(lParam);
    if (!pBuffer || cchMax == 0)
        return 0;
    const QByteArray bytes = text.toUtf8();
    const size_t cb = Utf8PrefixLength(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                                       static_cast<size_t>(cchMax - 1));
    std::memcpy(pBuffer, bytes.constData(), cb);
    pBuffer[cb] = '\0';
    return static_cast<LRESULT>(cb);
}

LRESULT TextLength(const QString& text)
{
    return text.toUtf8().size();
}

int CompareItemText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// Measures the converted text before the index: in "a\nb", index 2 is offset 3 with bCrLf and 2
// without. A negative index counts as 0, one past the end as the end.
int QtIndexToOffset(const QString& text, int nIndex, bool bCrLf)
{
    const QString before = text.left(std::max(nIndex, 0));
    return static_cast<int>(ToWin32Text(before, bCrLf).toUtf8().size());
}

// Walks whole characters until the next one would pass nOffset. In "aя\nb" with bCrLf the
// characters take 1, 2, 2 and 1 bytes: offset 2 falls inside the second letter and gives index 1,
// and offset 4, between CR and LF, gives index 2. A negative offset gives 0, one past the end the
// text's length.
int OffsetToQtIndex(const QString& text, int nOffset, bool bCrLf)
{
    int nBytes = 0;
    int nIndex = 0;
    while (nIndex < text.size()) {
        // A surrogate pair is one character of four UTF-8 bytes; its halves cannot be converted
        // separately, so both units are taken together.
        const int nUnits = text.at(nIndex).isHighSurrogate() && nIndex + 1 < text.size() ? 2 : 1;
        int nCharBytes = static_cast<int>(text.mid(nIndex, nUnits).toUtf8().size());
        if (bCrLf && text.at(nIndex) == QLatin1Char('\n'))
            ++nCharBytes;
        if (nBytes + nCharBytes > nOffset)
            break;
        nBytes += nCharBytes;
        nIndex += nUnits;
    }
    return nIndex;
}

QString ToWin32Text(const QString& text, bool bCrLf)
{
    if (!bCrLf)
        return text;
    QString result = text;
    result.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return result;
}

namespace {

Qt::MouseButton ButtonOf(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return Qt::LeftButton;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return Qt::RightButton;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: return Qt::MiddleButton;
    default: return Qt::NoButton;
    }
}

QEvent::Type MouseTypeOf(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: return QEvent::MouseButtonPress;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: return QEvent::MouseButtonRelease;
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK: return QEvent::MouseButtonDblClick;
    default: return QEvent::MouseMove;
    }
}

} // namespace

CQtControl::CQtControl(HWND hWnd, QWidget* pHost, QWidget* pInner)
    : CControlImpl(hWnd), m_pHost(pHost), m_pInner(pInner)
{
    pInner->setParent(pHost);
    pInner->setGeometry(pHost->rect());
    // setParent hides the widget it moves, so it has to be shown again.
    pInner->show();
    pHost->setFocusProxy(pInner);
    pHost->installEventFilter(this);
    // This copy, with the grey added below, is what UpdateColours starts from and returns to.
    m_defaultPalette = pInner->palette();
    // A disabled control's text is the system's grey text, as dialogs everywhere draw it; the
    // style's own disabled colour is close to the face colour and barely readable.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        m_defaultPalette.setColor(QPalette::Disabled, role, ToQColor(GetSysColor(COLOR_GRAYTEXT)));
    pInner->setPalette(m_defaultPalette);
    Watch(pInner);
}

void CQtControl::Invalidated(const QRegion& region)
{
    if (!m_pInner || !m_pHost)
        return;
    // Each widget paints its own part, a scroll area's viewport too.
    m_pInner->update(region.translated(-m_pInner->mapTo(m_pHost, QPoint(0, 0))));
    for (QWidget* pChild : m_pInner->findChildren<QWidget*>())
        pChild->update(region.translated(-pChild->mapTo(m_pHost, QPoint(0, 0))));
}

// The derived class gets each message first. True means lResult is the answer; false passes the
// message on, even where something was done here, as for WM_SIZE and WM_SETFOCUS.
bool CQtControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    if (HandleClass(message, wParam, lParam, lResult))
        return true;
    lResult = 0;
    switch (message) {
    case WM_SIZE:
        if (m_pInner)
            m_pInner->setGeometry(0, 0, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
        return false;
    case WM_SETFONT:
        // The handle is kept for WM_GETFONT even when it names no font; the Qt widget then keeps
        // the font it has.
        m_hFont = reinterpret_cast<HFONT>(wParam);
        if (const CGdiPtr pFont = FindGdiObject(m_hFont); pFont && std::holds_alternative<CFontData>(pFont->value))
            if (m_pInner)
                m_pInner->setFont(std::get<CFontData>(pFont->value).font);
        return true;
    case WM_GETFONT:
        lResult = reinterpret_cast<LRESULT>(m_hFont);
        return true;
    case WM_ERASEBKGND:
        if (CDC* pDC = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) {
            CRect rcClip;
            pDC->GetClipBox(&rcClip);
            pDC->FillSolidRect(&rcClip, GetSysColor(COLOR_BTNFACE));
            lResult = 1;
        }
        return true;
    case WM_SETFOCUS:
        // Focus already on a child of the inner widget stays there; setFocus would take it away
        // from that child.
        if (m_pInner && !m_pInner->hasFocus() && !m_pInner->isAncestorOf(QApplication::focusWidget()))
            m_pInner->setFocus(Qt::OtherFocusReason);
        return false;
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
        ReplayMouse(message, wParam, lParam);
        return true;
    case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
        ReplayKey(message);
        return true;
    case WM_CHAR:
        ReplayChar(static_cast<UINT>(wParam));
        return true;
    default:
        return false;
    }
}

// True stops an event, false lets it go on to its widget. Input is stopped once it has been
// delivered as a message, while paint, focus and child events are only noted and go on.
bool CQtControl::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pObject == m_pHost) {
        // Input a Qt widget left unused climbs to its parent, the window's own widget,
        // which would make it a message again.
        return m_bReplaying && (dynamic_cast<QInputEvent*>(pEvent) != nullptr);
    }
    if (m_bReplaying)
        return false;
    // A window the Qt widget opens (a text box's own context menu, a combo box's list) takes
    // its keys and clicks itself, as a Win32 combo box's list is a window of its own: the
    // Escape that closes it is not the control's (which may close its view), and its clicks
    // are at places of its own.
    auto* pWidget = qobject_cast<QWidget*>(pObject);
    if (pWidget && m_pHost && pWidget->window() != m_pHost->window())
        return false;
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        UINT nMessage = WM_MOUSEMOVE;
        const Qt::MouseButton button = pMouse->button();
        const int nButton = button == Qt::LeftButton ? 0 : button == Qt::RightButton ? 1 : button == Qt::MiddleButton ? 2 : -1;
        if (pEvent->type() != QEvent::MouseMove) {
            // Buttons beyond these three have no message here, so their events are swallowed.
            if (nButton < 0)
                return true;
            static const UINT kMessages[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                                 {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                                 {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
            // The column in kMessages: releasing the right button takes row 1, column 1, which is
            // WM_RBUTTONUP.
            const int nKind = pEvent->type() == QEvent::MouseButtonPress ? 0 : pEvent->type() == QEvent::MouseButtonRelease ? 1 : 2;
            nMessage = kMessages[nButton][nKind];
        }
        // Remembered for MouseTarget and KeyTarget, so that the replay goes to the very widget Qt
        // had chosen.
        m_pTarget = pWidget;
        m_pFiltered = pEvent;
        // The event may have come to a child, but a message's point is relative to the control's
        // window, so it is mapped through the global position.
        DeliverMouseEvent(m_hWnd, nMessage, pMouse, m_pHost->mapFromGlobal(pMouse->globalPosition().toPoint()));
        m_pFiltered = nullptr;
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        m_pTarget = pWidget;
        m_pFiltered = pEvent;
        DeliverKeyEvent(m_hWnd, static_cast<QKeyEvent*>(pEvent), pEvent->type() == QEvent::KeyPress);
        m_pFiltered = nullptr;
        return true;
    case QEvent::Paint:
        UpdateColours();
        return false;
    case QEvent::FocusIn:
        // Qt can move the focus by itself; this brings the layer's focus along. The comparison
        // keeps this and the WM_SETFOCUS handling from calling each other in turn.
        if (IsWindow(m_hWnd) && FocusWindow() != m_hWnd)
            ChangeFocus(m_hWnd);
        return false;
    case QEvent::ChildAdded:
        if (auto* pChild = qobject_cast<QWidget*>(static_cast<QChildEvent*>(pEvent)->child()))
            Watch(pChild);
        return false;
    default:
        return false;
    }
}

// Covers descendants at every depth; those created later are caught by ChildAdded. Watching a
// widget twice is harmless, as Qt keeps one entry per filter object.
void CQtControl::Watch(QWidget* pWidget)
{
    pWidget->installEventFilter(this);
    for (QWidget* pChild : pWidget->findChildren<QWidget*>())
        pChild->installEventFilter(this);
}

QWidget* CQtControl::MouseTarget(const QPoint& ptClient) const
{
    // The remembered target counts only while its own Qt event is the current one. A mouse message
    // sent by code has no such event, and its target is found from the point.
    if (m_pFiltered && m_pFiltered == CurrentInputEvent() && m_pTarget)
        return m_pTarget;
    if (!m_pInner)
        return nullptr;
    QWidget* pChild = m_pInner->childAt(m_pInner->mapFrom(m_pHost, ptClient));
    return pChild ? pChild : m_pInner.data();
}

// Without a matching Qt event the key goes to the focus widget if that is the inner widget or
// inside it, else to the inner widget itself.
QWidget* CQtControl::KeyTarget() const
{
    if (m_pFiltered && m_pFiltered == CurrentInputEvent() && m_pTarget)
        return m_pTarget;
    QWidget* pFocus = QApplication::focusWidget();
    if (m_pInner && pFocus && (pFocus == m_pInner || m_pInner->isAncestorOf(pFocus)))
        return pFocus;
    return m_pInner;
}

void CQtControl::Send(QWidget* pTarget, QEvent* pEvent)
{
    if (!pTarget)
        return;
    m_bReplaying = true;
    // Handling the event can destroy this control, a button's click closing its dialog for
    // example; the flag is then no longer there to be cleared.
    QPointer<CQtControl> pSelf(this);
    QCoreApplication::sendEvent(pTarget, pEvent);
    if (pSelf)
        m_bReplaying = false;
}

void CQtControl::ReplayMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The GET_ macros keep the sign, so a drag to the left of or above the window gives negative
    // coordinates.
    const QPoint ptClient(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    QWidget* pTarget = MouseTarget(ptClient);
    if (!pTarget)
        return;
    // The state comes from wParam, not from Qt, so a message made by code is replayed with the
    // buttons and keys it states.
    Qt::MouseButtons buttons;
    if (wParam & MK_LBUTTON) buttons |= Qt::LeftButton;
    if (wParam & MK_RBUTTON) buttons |= Qt::RightButton;
    if (wParam & MK_MBUTTON) buttons |= Qt::MiddleButton;
    Qt::KeyboardModifiers modifiers;
    if (wParam & MK_SHIFT) modifiers |= Qt::ShiftModifier;
    if (wParam & MK_CONTROL) modifiers |= Qt::ControlModifier;
    // A Win32 control that can take the focus takes it when clicked.
    if (message == WM_LBUTTONDOWN && (m_pInner->focusPolicy() & Qt::ClickFocus) && FocusWindow() != m_hWnd)
        ::SetFocus(m_hWnd);
    const QPointF ptLocal = pTarget->mapFrom(m_pHost, ptClient);
    const QPointF ptGlobal = m_pHost->mapToGlobal(ptClient);
    QMouseEvent event(MouseTypeOf(message), ptLocal, ptLocal, ptGlobal, ButtonOf(message), buttons, modifiers);
    Send(pTarget, &event);
}

// Needs the Qt key event being handled, since the message alone lacks Qt's key code and the native
// codes. A key message sent by code outside such an event is consumed without effect.
void CQtControl::ReplayKey(UINT message)
{
    auto* pOriginal = dynamic_cast<QKeyEvent*>(CurrentInputEvent());
    if (!pOriginal)
        return;
    // The characters come as WM_CHAR, so a handler that refuses them keeps them out.
    const bool bDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    QKeyEvent event(bDown ? QEvent::KeyPress : QEvent::KeyRelease, pOriginal->key(), pOriginal->modifiers(),
                    pOriginal->nativeScanCode(), pOriginal->nativeVirtualKey(), pOriginal->nativeModifiers(),
                    bDown ? QString() : pOriginal->text(), pOriginal->isAutoRepeat(), pOriginal->count());
    Send(KeyTarget(), &event);
}

void CQtControl::ReplayChar(UINT nChar)
{
    // Control characters such as Enter, Tab and Backspace already acted through ReplayKey's key
    // press; sending them again would apply them twice.
    if (nChar < 0x20 || nChar == 0x7F)
        return;
    // nChar is taken as a whole Unicode code point: 0x42F becomes the one letter "Я".
    const char32_t ch = nChar;
    QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&ch, 1));
    Send(KeyTarget(), &event);
}

// Runs before each paint. The parent answers the message by setting the text colour on a scratch
// DC, which is read back afterwards, and by returning a brush for the background.
void CQtControl::UpdateColours()
{
    const UINT nMessage = CtlColorMessage();
    const HWND hParent = Parent();
    if (!nMessage || !hParent || !m_pInner)
        return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const auto hBrush = reinterpret_cast<HBRUSH>(::SendMessage(hParent, nMessage, reinterpret_cast<WPARAM>(dc.m_hDC),
                                                               reinterpret_cast<LPARAM>(m_hWnd)));
    const bool bWhite = nMessage == WM_CTLCOLOREDIT || nMessage == WM_CTLCOLORLISTBOX;
    CColours colours;
    colours.crText = dc.GetTextColor();
    const CGdiPtr pBrush = FindGdiObject(hBrush);
    const CBrushData* pData = pBrush ? std::get_if<CBrushData>(&pBrush->value) : nullptr;
    // Only a solid brush other than the default one counts as a background colour; a pattern or an
    // unknown handle leaves the default background.
    if (hBrush != DefaultCtlColorBrush(bWhite) && pData && pData->nStyle == BS_SOLID) {
        colours.bBrush = true;
        colours.crBrush = pData->cr;
    }
    // A new palette causes another paint, which comes back here; without this return the control
    // would go on repainting itself.
    if (colours == m_colours)
        return;
    m_colours = colours;
    if (!colours.bBrush && colours.crText == GetSysColor(bWhite ? COLOR_WINDOWTEXT : COLOR_BTNTEXT)) {
        m_pInner->setPalette(m_defaultPalette);
        m_pInner->setAutoFillBackground(false);
        return;
    }
    // Starting from the default palette drops the colours of the previous answer. Only the active
    // and inactive text changes, so a disabled control keeps its grey.
    QPalette palette = m_defaultPalette;
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, ToQColor(colours.crText));
        palette.setColor(QPalette::Inactive, role, ToQColor(colours.crText));
    }
    if (colours.bBrush) {
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
            palette.setColor(role, ToQColor(colours.crBrush));
    }
    m_pInner->setPalette(palette);
    // Widgets that do not paint their own background, such as labels, show the brush colour only
    // with this on.
    m_pInner->setAutoFillBackground(colours.bBrush);
}
