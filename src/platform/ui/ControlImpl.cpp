#include "platform/ui/ControlImpl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/GdiData.h"
#include "platform/ui/WndWidget.h"

COLORREF ControlFaceColour()
{
    return RGB(240, 240, 240);
}

void CControlImpl::Notify(WORD nCode) const
{
    if (const HWND hParent = Parent())
        ::SendMessage(hParent, WM_COMMAND, MAKEWPARAM(Id(), nCode), reinterpret_cast<LPARAM>(m_hWnd));
}

void CControlImpl::NotifyScroll(bool bVertical, UINT nCode, int nPos) const
{
    if (const HWND hParent = Parent())
        ::SendMessage(hParent, bVertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<int>(nCode), nPos),
                      reinterpret_cast<LPARAM>(m_hWnd));
}

HWND CControlImpl::Parent() const
{
    CWnd* pWnd = CWnd::FromHandle(m_hWnd);
    CWnd* pParent = pWnd ? pWnd->GetParent() : nullptr;
    return pParent ? pParent->m_hWnd : nullptr;
}

int CControlImpl::Id() const
{
    CWnd* pWnd = CWnd::FromHandle(m_hWnd);
    return pWnd ? pWnd->GetDlgCtrlID() : 0;
}

DWORD CControlImpl::Style() const
{
    CWnd* pWnd = CWnd::FromHandle(m_hWnd);
    return pWnd ? pWnd->GetStyle() : 0;
}

namespace {

QString FromUtf8(LPCTSTR psz)
{
    return QString::fromUtf8(psz ? psz : "");
}

// WM_GETTEXT's copy: at most cchMax - 1 bytes and a terminator, never half a character.
LRESULT CopyText(const QString& text, WPARAM cchMax, LPARAM lParam)
{
    auto* pBuffer = reinterpret_cast<char*>(lParam);
    if (!pBuffer || cchMax == 0)
        return 0;
    const QByteArray bytes = text.toUtf8();
    size_t cb = std::min(static_cast<size_t>(bytes.size()), static_cast<size_t>(cchMax - 1));
    while (cb > 0 && cb < static_cast<size_t>(bytes.size()) && (static_cast<unsigned char>(bytes[cb]) & 0xC0) == 0x80)
        --cb;
    std::memcpy(pBuffer, bytes.constData(), cb);
    pBuffer[cb] = '\0';
    return static_cast<LRESULT>(cb);
}

LRESULT TextLength(const QString& text)
{
    return text.toUtf8().size();
}

// Case-insensitive order and comparison of item texts, as list boxes sort and search.
int CompareItemText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// Keeps notifications quiet while the control changes itself on a message's request.
class CSilence
{
public:
    explicit CSilence(int& nSilent) : m_nSilent(nSilent) { ++m_nSilent; }
    ~CSilence() { --m_nSilent; }
    CSilence(const CSilence&) = delete;
    CSilence& operator=(const CSilence&) = delete;

private:
    int& m_nSilent;
};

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

// A control shown by a Qt widget that fills its window.
class CQtControl : public QObject, public CControlImpl
{
public:
    CQtControl(HWND hWnd, QWidget* pHost, QWidget* pInner)
        : CControlImpl(hWnd), m_pHost(pHost), m_pInner(pInner)
    {
        pInner->setParent(pHost);
        pInner->setGeometry(pHost->rect());
        pInner->show();
        pHost->setFocusProxy(pInner);
        pHost->installEventFilter(this);
        Watch(pInner);
    }

    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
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
            m_hFont = reinterpret_cast<HFONT>(wParam);
            if (const CGdiPtr pFont = FindGdiObject(m_hFont); pFont && std::holds_alternative<CFontData>(pFont->value))
                ApplyFont(std::get<CFontData>(pFont->value).font);
            return true;
        case WM_GETFONT:
            lResult = reinterpret_cast<LRESULT>(m_hFont);
            return true;
        case WM_ERASEBKGND:
            if (CDC* pDC = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) {
                CRect rcClip;
                pDC->GetClipBox(&rcClip);
                pDC->FillSolidRect(&rcClip, ControlFaceColour());
                lResult = 1;
            }
            return true;
        case WM_SETFOCUS:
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

protected:
    // The class's own messages; false leaves the message to the common handling.
    virtual bool HandleClass(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) = 0;
    virtual void ApplyFont(const QFont& font)
    {
        if (m_pInner)
            m_pInner->setFont(font);
    }

    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pObject == m_pHost) {
            // Input a Qt widget left unused climbs to its parent, the window's own widget,
            // which would make it a message again.
            return m_bReplaying && (dynamic_cast<QInputEvent*>(pEvent) != nullptr);
        }
        if (m_bReplaying)
            return false;
        auto* pWidget = qobject_cast<QWidget*>(pObject);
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
                if (nButton < 0)
                    return true;
                static const UINT kMessages[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                                     {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                                     {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
                const int nKind = pEvent->type() == QEvent::MouseButtonPress ? 0 : pEvent->type() == QEvent::MouseButtonRelease ? 1 : 2;
                nMessage = kMessages[nButton][nKind];
            }
            m_pTarget = pWidget;
            m_pFiltered = pEvent;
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
        case QEvent::FocusIn:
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

    void Watch(QWidget* pWidget)
    {
        pWidget->installEventFilter(this);
        for (QWidget* pChild : pWidget->findChildren<QWidget*>())
            pChild->installEventFilter(this);
    }

    // The widget a replayed event goes to: the one the Qt event came to, else the deepest
    // child under the point.
    QWidget* MouseTarget(const QPoint& ptClient) const
    {
        if (m_pFiltered && m_pFiltered == CurrentInputEvent() && m_pTarget)
            return m_pTarget;
        if (!m_pInner)
            return nullptr;
        QWidget* pChild = m_pInner->childAt(m_pInner->mapFrom(m_pHost, ptClient));
        return pChild ? pChild : m_pInner.data();
    }

    QWidget* KeyTarget() const
    {
        if (m_pFiltered && m_pFiltered == CurrentInputEvent() && m_pTarget)
            return m_pTarget;
        QWidget* pFocus = QApplication::focusWidget();
        if (m_pInner && pFocus && (pFocus == m_pInner || m_pInner->isAncestorOf(pFocus)))
            return pFocus;
        return m_pInner;
    }

    void Send(QWidget* pTarget, QEvent* pEvent)
    {
        if (!pTarget)
            return;
        m_bReplaying = true;
        QPointer<CQtControl> pSelf(this);
        QCoreApplication::sendEvent(pTarget, pEvent);
        if (pSelf)
            m_bReplaying = false;
    }

    void ReplayMouse(UINT message, WPARAM wParam, LPARAM lParam)
    {
        const QPoint ptClient(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        QWidget* pTarget = MouseTarget(ptClient);
        if (!pTarget)
            return;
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

    void ReplayKey(UINT message)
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

    void ReplayChar(UINT nChar)
    {
        if (nChar < 0x20 || nChar == 0x7F)
            return;
        const char32_t ch = nChar;
        QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&ch, 1));
        Send(KeyTarget(), &event);
    }

    QPointer<QWidget> m_pHost;
    QPointer<QWidget> m_pInner;
    int m_nSilent = 0;                  // notifications are off while above 0

private:
    HFONT m_hFont = nullptr;
    QPointer<QWidget> m_pTarget;        // the widget the filtered event came to
    QEvent* m_pFiltered = nullptr;      // the Qt event being turned into messages
    bool m_bReplaying = false;
};

// --- Buttons -------------------------------------------------------------------------------

// A check box or radio button whose click changes the check only for the automatic styles,
// as the Win32 classes do; the others leave it to the program.
template <class TButton>
class CWin32CheckButton : public TButton
{
public:
    using TButton::TButton;
    bool m_bAuto = true;
    std::function<void()> m_onAutoRadio;

protected:
    void nextCheckState() override
    {
        if (!m_bAuto)
            return;
        if (m_onAutoRadio) {
            this->setChecked(true);
            m_onAutoRadio();
            return;
        }
        TButton::nextCheckState();
    }
};

class CButtonImpl final : public CQtControl
{
public:
    static std::unique_ptr<CButtonImpl> Make(HWND hWnd, DWORD dwStyle, QWidget* pHost)
    {
        const DWORD dwType = dwStyle & BS_TYPEMASK;
        QAbstractButton* pButton = nullptr;
        QGroupBox* pGroup = nullptr;
        switch (dwType) {
        case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE: {
            auto* pCheck = new CWin32CheckButton<QCheckBox>;
            pCheck->m_bAuto = dwType == BS_AUTOCHECKBOX || dwType == BS_AUTO3STATE;
            pCheck->setTristate(dwType == BS_3STATE || dwType == BS_AUTO3STATE);
            pButton = pCheck;
            break;
        }
        case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: {
            auto* pRadio = new CWin32CheckButton<QRadioButton>;
            pRadio->setAutoExclusive(false);
            pRadio->m_bAuto = dwType == BS_AUTORADIOBUTTON;
            pButton = pRadio;
            break;
        }
        case BS_GROUPBOX:
            pGroup = new QGroupBox;
            break;
        default: {
            auto* pPush = new QPushButton;
            pPush->setAutoDefault(false);
            pPush->setDefault(dwType == BS_DEFPUSHBUTTON);
            pButton = pPush;
            break;
        }
        }
        QWidget* pInner = pButton ? static_cast<QWidget*>(pButton) : pGroup;
        auto pImpl = std::unique_ptr<CButtonImpl>(new CButtonImpl(hWnd, pHost, pInner));
        pImpl->m_pButton = pButton;
        pImpl->m_pGroup = pGroup;
        if (pGroup) {
            // A group box is a frame drawn under its sibling controls, never in their way.
            pHost->lower();
            pHost->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        if (pButton) {
            CButtonImpl* pSelf = pImpl.get();
            QObject::connect(pButton, &QAbstractButton::clicked, pImpl.get(), [pSelf] { pSelf->Notify(BN_CLICKED); });
            if (auto* pRadio = dynamic_cast<CWin32CheckButton<QRadioButton>*>(pButton); pRadio && pRadio->m_bAuto)
                pRadio->m_onAutoRadio = [pSelf] { pSelf->ClearGroup(); };
        }
        return pImpl;
    }

protected:
    bool HandleClass(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        switch (message) {
        case WM_SETTEXT:
            if (m_pButton)
                m_pButton->setText(FromUtf8(reinterpret_cast<LPCTSTR>(lParam)));
            else if (m_pGroup)
                m_pGroup->setTitle(FromUtf8(reinterpret_cast<LPCTSTR>(lParam)));
            lResult = TRUE;
            return true;
        case WM_GETTEXT:
            lResult = CopyText(Text(), wParam, lParam);
            return true;
        case WM_GETTEXTLENGTH:
            lResult = TextLength(Text());
            return true;
        case BM_GETCHECK:
            lResult = GetCheck();
            return true;
        case BM_SETCHECK:
            SetCheck(static_cast<int>(wParam));
            return true;
        case BM_GETSTATE:
            lResult = GetCheck() | (m_pButton && m_pButton->isDown() ? BST_PUSHED : 0)
                      | (FocusWindow() == m_hWnd ? BST_FOCUS : 0);
            return true;
        case BM_SETSTATE:
            if (m_pButton)
                m_pButton->setDown(wParam != 0);
            return true;
        case BM_CLICK:
            if (m_pButton && m_pButton->isEnabled())
                m_pButton->click();
            return true;
        default:
            return false;
        }
    }

private:
    using CQtControl::CQtControl;

    QString Text() const
    {
        return m_pButton ? m_pButton->text() : m_pGroup ? m_pGroup->title() : QString();
    }

    int GetCheck() const
    {
        if (auto* pCheck = qobject_cast<QCheckBox*>(m_pButton.data())) {
            switch (pCheck->checkState()) {
            case Qt::Checked: return BST_CHECKED;
            case Qt::PartiallyChecked: return BST_INDETERMINATE;
            default: return BST_UNCHECKED;
            }
        }
        if (auto* pRadio = qobject_cast<QRadioButton*>(m_pButton.data()))
            return pRadio->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return BST_UNCHECKED;
    }

    void SetCheck(int nCheck)
    {
        if (auto* pCheck = qobject_cast<QCheckBox*>(m_pButton.data()))
            pCheck->setCheckState(nCheck == BST_CHECKED ? Qt::Checked
                                  : nCheck == BST_INDETERMINATE && pCheck->isTristate() ? Qt::PartiallyChecked
                                                                                       : Qt::Unchecked);
        else if (auto* pRadio = qobject_cast<QRadioButton*>(m_pButton.data()))
            pRadio->setChecked(nCheck == BST_CHECKED);
    }

    // An automatic radio button that gets checked clears the other automatic radio buttons
    // of its group: the siblings from the WS_GROUP control at or before it to the next one.
    void ClearGroup()
    {
        CWnd* pSelf = CWnd::FromHandle(m_hWnd);
        CWnd* pParent = pSelf ? pSelf->GetParent() : nullptr;
        if (!pParent)
            return;
        std::vector<CWnd*> group;
        bool bMine = false;
        for (QObject* pObject : pParent->GetSafeWidget()->children()) {
            auto* pWidget = dynamic_cast<CWndWidget*>(pObject);
            CWnd* pChild = pWidget ? CWnd::FromHandle(pWidget->GetHwnd()) : nullptr;
            if (!pChild)
                continue;
            if (pChild->GetStyle() & WS_GROUP) {
                if (bMine)
                    break;
                group.clear();
            }
            group.push_back(pChild);
            bMine = bMine || pChild == pSelf;
        }
        for (CWnd* pOther : group) {
            if (pOther != pSelf && pOther->GetClassName().CompareNoCase("Button") == 0
                && (pOther->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                pOther->SendMessage(BM_SETCHECK, BST_UNCHECKED);
        }
    }

    QPointer<QAbstractButton> m_pButton;
    QPointer<QGroupBox> m_pGroup;
};

// A button its owner draws through WM_DRAWITEM: pressed while the mouse is held on it, a
// click when the button is released over it.
class COwnerDrawButtonImpl final : public CControlImpl
{
public:
    using CControlImpl::CControlImpl;

    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        CWnd* pWnd = CWnd::FromHandle(m_hWnd);
        switch (message) {
        case WM_PAINT: {
            CPaintDC dc(pWnd);
            Draw(dc, ODA_DRAWENTIRE);
            return true;
        }
        case WM_SETTEXT:
            m_text = FromUtf8(reinterpret_cast<LPCTSTR>(lParam));
            pWnd->Invalidate();
            lResult = TRUE;
            return true;
        case WM_GETTEXT:
            lResult = CopyText(m_text, wParam, lParam);
            return true;
        case WM_GETTEXTLENGTH:
            lResult = TextLength(m_text);
            return true;
        case WM_SETFONT:
            m_hFont = reinterpret_cast<HFONT>(wParam);
            return true;
        case WM_GETFONT:
            lResult = reinterpret_cast<LRESULT>(m_hFont);
            return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            pWnd->Invalidate();
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            ::SetFocus(m_hWnd);
            pWnd->SetCapture();
            m_bTracking = true;
            SetPushed(true);
            return true;
        case WM_MOUSEMOVE:
            if (m_bTracking)
                SetPushed(IsInside(lParam));
            return true;
        case WM_LBUTTONUP: {
            const bool bClick = m_bTracking && IsInside(lParam);
            m_bTracking = false;
            SetPushed(false);
            if (CWnd::GetCapture() == pWnd)
                ::ReleaseCapture();
            if (bClick)
                Notify(BN_CLICKED);
            return true;
        }
        case WM_CAPTURECHANGED:
            m_bTracking = false;
            SetPushed(false);
            return true;
        case BM_GETSTATE:
            lResult = (m_bPushed ? BST_PUSHED : 0) | (FocusWindow() == m_hWnd ? BST_FOCUS : 0);
            return true;
        case BM_SETSTATE:
            SetPushed(wParam != 0);
            return true;
        case BM_CLICK:
            if (pWnd->IsWindowEnabled())
                Notify(BN_CLICKED);
            return true;
        default:
            return false;
        }
    }

private:
    bool IsInside(LPARAM lParam) const
    {
        CRect rcClient;
        CWnd::FromHandle(m_hWnd)->GetClientRect(&rcClient);
        return rcClient.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) != FALSE;
    }

    void SetPushed(bool bPushed)
    {
        if (bPushed == m_bPushed)
            return;
        m_bPushed = bPushed;
        CWnd::FromHandle(m_hWnd)->Invalidate();
    }

    void Draw(CDC& dc, UINT nAction)
    {
        CWnd* pWnd = CWnd::FromHandle(m_hWnd);
        if (CFont* pFont = CFont::FromHandle(m_hFont))
            dc.SelectObject(pFont);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(Id());
        dis.itemAction = nAction;
        dis.itemState = (m_bPushed ? ODS_SELECTED : 0) | (FocusWindow() == m_hWnd ? ODS_FOCUS : 0)
                        | (pWnd->IsWindowEnabled() ? 0 : ODS_DISABLED);
        dis.hwndItem = m_hWnd;
        dis.hDC = dc.GetSafeHdc();
        pWnd->GetClientRect(&dis.rcItem);
        if (const HWND hParent = Parent())
            ::SendMessage(hParent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }

    QString m_text;
    HFONT m_hFont = nullptr;
    bool m_bPushed = false;
    bool m_bTracking = false;
};

// --- Edit ----------------------------------------------------------------------------------

class CEditImpl final : public CQtControl
{
public:
    static std::unique_ptr<CEditImpl> Make(HWND hWnd, DWORD dwStyle, QWidget* pHost)
    {
        auto* pEdit = new QLineEdit;
        if (dwStyle & ES_PASSWORD)
            pEdit->setEchoMode(QLineEdit::Password);
        pEdit->setReadOnly((dwStyle & ES_READONLY) != 0);
        if (dwStyle & ES_NUMBER)
            pEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pEdit));
        if (dwStyle & ES_RIGHT)
            pEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (dwStyle & ES_CENTER)
            pEdit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        pEdit->setFrame(true);
        auto pImpl = std::unique_ptr<CEditImpl>(new CEditImpl(hWnd, pHost, pEdit));
        pImpl->m_pEdit = pEdit;
        CEditImpl* pSelf = pImpl.get();
        // Win32 edits report WM_SETTEXT's change too, so this is not silenced.
        QObject::connect(pEdit, &QLineEdit::textChanged, pImpl.get(), [pSelf] {
            pSelf->Notify(EN_UPDATE);
            pSelf->Notify(EN_CHANGE);
        });
        return pImpl;
    }

protected:
    bool HandleClass(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        if (!m_pEdit)
            return false;
        switch (message) {
        case WM_SETTEXT:
            m_pEdit->setText(FromUtf8(reinterpret_cast<LPCTSTR>(lParam)));
            lResult = TRUE;
            return true;
        case WM_GETTEXT:
            lResult = CopyText(m_pEdit->text(), wParam, lParam);
            return true;
        case WM_GETTEXTLENGTH:
            lResult = TextLength(m_pEdit->text());
            return true;
        case WM_SETFOCUS:
            Notify(EN_SETFOCUS);
            return false;
        case WM_KILLFOCUS:
            Notify(EN_KILLFOCUS);
            return false;
        case EM_SETSEL: {
            const int nLength = static_cast<int>(m_pEdit->text().size());
            const int nStart = static_cast<int>(static_cast<INT_PTR>(wParam));
            const int nEnd = static_cast<int>(lParam);
            if (nStart < 0) {
                m_pEdit->deselect();
                return true;
            }
            const int nTo = nEnd < 0 ? nLength : std::min(nEnd, nLength);
            const int nFrom = std::min(nStart, nLength);
            m_pEdit->setSelection(nFrom, nTo - nFrom);
            return true;
        }
        case EM_GETSEL: {
            const int nStart = m_pEdit->hasSelectedText() ? m_pEdit->selectionStart() : m_pEdit->cursorPosition();
            const int nEnd = m_pEdit->hasSelectedText() ? m_pEdit->selectionEnd() : nStart;
            if (auto* pStart = reinterpret_cast<DWORD*>(wParam))
                *pStart = static_cast<DWORD>(nStart);
            if (auto* pEnd = reinterpret_cast<DWORD*>(lParam))
                *pEnd = static_cast<DWORD>(nEnd);
            lResult = MAKELONG(static_cast<WORD>(nStart), static_cast<WORD>(nEnd));
            return true;
        }
        case EM_REPLACESEL:
            m_pEdit->insert(FromUtf8(reinterpret_cast<LPCTSTR>(lParam)));
            return true;
        case EM_LIMITTEXT:
            m_pEdit->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(std::min<WPARAM>(wParam, 32767)));
            return true;
        case EM_SETREADONLY:
            m_pEdit->setReadOnly(wParam != 0);
            lResult = TRUE;
            return true;
        default:
            return false;
        }
    }

private:
    using CQtControl::CQtControl;
    QPointer<QLineEdit> m_pEdit;
};

// --- Static --------------------------------------------------------------------------------

class CStaticImpl final : public CQtControl
{
public:
    static std::unique_ptr<CStaticImpl> Make(HWND hWnd, DWORD dwStyle, QWidget* pHost)
    {
        const DWORD dwType = dwStyle & SS_TYPEMASK;
        QLabel* pLabel = new QLabel;
        pLabel->setTextFormat(Qt::PlainText);
        if (dwType == SS_ETCHEDHORZ || dwType == SS_ETCHEDVERT || dwType == SS_ETCHEDFRAME
            || dwType == SS_BLACKFRAME || dwType == SS_GRAYFRAME || dwType == SS_WHITEFRAME) {
            pLabel->setFrameShape(dwType == SS_ETCHEDHORZ ? QFrame::HLine : dwType == SS_ETCHEDVERT ? QFrame::VLine : QFrame::Box);
            pLabel->setFrameShadow(dwType == SS_BLACKFRAME ? QFrame::Plain : QFrame::Sunken);
        }
        if (dwStyle & SS_SUNKEN)
            pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        const Qt::Alignment vertical = (dwStyle & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
        pLabel->setAlignment((dwType == SS_CENTER ? Qt::AlignHCenter : dwType == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) | vertical);
        pLabel->setWordWrap(dwType <= SS_RIGHT);
        auto pImpl = std::unique_ptr<CStaticImpl>(new CStaticImpl(hWnd, pHost, pLabel));
        pImpl->m_pLabel = pLabel;
        return pImpl;
    }

protected:
    bool HandleClass(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        if (!m_pLabel)
            return false;
        switch (message) {
        case WM_SETTEXT:
            m_pLabel->setText(FromUtf8(reinterpret_cast<LPCTSTR>(lParam)));
            lResult = TRUE;
            return true;
        case WM_GETTEXT:
            lResult = CopyText(m_pLabel->text(), wParam, lParam);
            return true;
        case WM_GETTEXTLENGTH:
            lResult = TextLength(m_pLabel->text());
            return true;
        case WM_LBUTTONUP:
            if (Style() & SS_NOTIFY)
                Notify(STN_CLICKED);
            return false;
        case WM_LBUTTONDBLCLK:
            if (Style() & SS_NOTIFY)
                Notify(STN_DBLCLK);
            return false;
        default:
            return false;
        }
    }

private:
    using CQtControl::CQtControl;
    QPointer<QLabel> m_pLabel;
};

// --- Item lists ----------------------------------------------------------------------------

// The list-box and combo-box message numbers, so one implementation answers both families.
struct CListMessages
{
    UINT nAdd, nInsert, nDelete, nReset, nCount, nGetCur, nSetCur, nGetText, nGetTextLen,
        nSetData, nGetData, nFindExact, nFind, nSelect, nGetItemHeight, nSetItemHeight;
    int nErr;
    WORD nSelChange, nDblClk;
};

constexpr CListMessages kComboMessages = {CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT,
                                          CB_GETCOUNT, CB_GETCURSEL, CB_SETCURSEL, CB_GETLBTEXT, CB_GETLBTEXTLEN,
                                          CB_SETITEMDATA, CB_GETITEMDATA, CB_FINDSTRINGEXACT, CB_FINDSTRING,
                                          CB_SELECTSTRING, CB_GETITEMHEIGHT, CB_SETITEMHEIGHT, CB_ERR,
                                          CBN_SELCHANGE, CBN_DBLCLK};
constexpr CListMessages kListMessages = {LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT,
                                         LB_GETCOUNT, LB_GETCURSEL, LB_SETCURSEL, LB_GETTEXT, LB_GETTEXTLEN,
                                         LB_SETITEMDATA, LB_GETITEMDATA, LB_FINDSTRINGEXACT, LB_FINDSTRING,
                                         LB_SELECTSTRING, LB_GETITEMHEIGHT, LB_SETITEMHEIGHT, LB_ERR,
                                         LBN_SELCHANGE, LBN_DBLCLK};

// The items of a list or combo box, however they are shown.
class CItemStore
{
public:
    virtual ~CItemStore() = default;
    virtual int Count() const = 0;
    virtual QString TextAt(int nIndex) const = 0;
    virtual DWORD_PTR DataAt(int nIndex) const = 0;
    virtual void SetDataAt(int nIndex, DWORD_PTR data) = 0;
    virtual void InsertAt(int nIndex, const QString& text, DWORD_PTR data) = 0;
    virtual void RemoveAt(int nIndex) = 0;
    virtual void Clear() = 0;
    virtual int Current() const = 0;
    virtual void SetCurrent(int nIndex) = 0;

    // The search both families share: from the item after nStart (-1: from the top), around
    // to nStart; case-insensitive, whole text or prefix.
    int FindText(int nStart, const QString& text, bool bExact) const
    {
        const int nCount = Count();
        if (nCount == 0)
            return -1;
        const int nFirst = nStart < 0 || nStart >= nCount ? 0 : nStart + 1;
        for (int n = 0; n < nCount; ++n) {
            const int nIndex = (nFirst + n) % nCount;
            const QString item = TextAt(nIndex);
            if (bExact ? CompareItemText(item, text) == 0 : item.startsWith(text, Qt::CaseInsensitive))
                return nIndex;
        }
        return -1;
    }

    // Handles the shared messages; false for the others. bHasStrings false means owner-drawn
    // items without strings, whose "string" parameter is the item data.
    bool HandleItems(const CListMessages& m, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                     bool bSorted, bool bHasStrings)
    {
        const auto nIndex = static_cast<int>(static_cast<INT_PTR>(wParam));
        const bool bValid = nIndex >= 0 && nIndex < Count();
        if (message == m.nAdd || message == m.nInsert) {
            const QString text = bHasStrings ? FromUtf8(reinterpret_cast<LPCTSTR>(lParam)) : QString();
            const DWORD_PTR data = bHasStrings ? 0 : static_cast<DWORD_PTR>(lParam);
            int nAt = Count();
            if (message == m.nInsert) {
                if (nIndex > Count()) {
                    lResult = m.nErr;
                    return true;
                }
                nAt = nIndex < 0 ? Count() : nIndex;
            } else if (bSorted && bHasStrings) {
                nAt = 0;
                while (nAt < Count() && CompareItemText(TextAt(nAt), text) <= 0)
                    ++nAt;
            }
            InsertAt(nAt, text, data);
            lResult = nAt;
        } else if (message == m.nDelete) {
            if (!bValid) {
                lResult = m.nErr;
                return true;
            }
            RemoveAt(nIndex);
            lResult = Count();
        } else if (message == m.nReset) {
            Clear();
            lResult = 0;
        } else if (message == m.nCount) {
            lResult = Count();
        } else if (message == m.nGetCur) {
            lResult = Current() < 0 ? m.nErr : Current();
        } else if (message == m.nSetCur) {
            SetCurrent(bValid ? nIndex : -1);
            lResult = bValid ? nIndex : m.nErr;
        } else if (message == m.nGetText) {
            if (!bValid) {
                lResult = m.nErr;
            } else if (!bHasStrings) {
                if (auto* pData = reinterpret_cast<DWORD_PTR*>(lParam))
                    *pData = DataAt(nIndex);
                lResult = sizeof(DWORD_PTR);
            } else {
                // The caller's buffer holds the whole text (GetTextLen + 1), as on Win32.
                const QByteArray bytes = TextAt(nIndex).toUtf8();
                if (auto* pBuffer = reinterpret_cast<char*>(lParam)) {
                    std::memcpy(pBuffer, bytes.constData(), static_cast<size_t>(bytes.size()));
                    pBuffer[bytes.size()] = '\0';
                }
                lResult = bytes.size();
            }
        } else if (message == m.nGetTextLen) {
            lResult = !bValid ? m.nErr : bHasStrings ? TextLength(TextAt(nIndex)) : static_cast<LRESULT>(sizeof(DWORD_PTR));
        } else if (message == m.nSetData) {
            if (bValid)
                SetDataAt(nIndex, static_cast<DWORD_PTR>(lParam));
            lResult = bValid ? 0 : m.nErr;
        } else if (message == m.nGetData) {
            lResult = bValid ? static_cast<LRESULT>(DataAt(nIndex)) : m.nErr;
        } else if (message == m.nFindExact || message == m.nFind || message == m.nSelect) {
            int nFound = -1;
            if (bHasStrings) {
                nFound = FindText(nIndex, FromUtf8(reinterpret_cast<LPCTSTR>(lParam)), message == m.nFindExact);
            } else {
                // Items without strings are found by their data.
                for (int n = 0; n < Count() && nFound < 0; ++n) {
                    const int nAt = (nIndex < 0 || nIndex >= Count() ? n : (nIndex + 1 + n) % Count());
                    if (DataAt(nAt) == static_cast<DWORD_PTR>(lParam))
                        nFound = nAt;
                }
            }
            if (message == m.nSelect && nFound >= 0)
                SetCurrent(nFound);
            lResult = nFound < 0 ? m.nErr : nFound;
        } else {
            return false;
        }
        return true;
    }
};

class CQtComboBox final : public QComboBox
{
public:
    std::function<void()> m_onDropDown;
    std::function<void()> m_onCloseUp;

    void showPopup() override
    {
        // The owner may fill the list when it is about to open.
        if (m_onDropDown)
            m_onDropDown();
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (m_onCloseUp)
            m_onCloseUp();
    }
};

class CComboImpl final : public CQtControl, public CItemStore
{
public:
    static std::unique_ptr<CComboImpl> Make(HWND hWnd, DWORD dwStyle, QWidget* pHost)
    {
        auto* pCombo = new CQtComboBox;
        const DWORD dwKind = dwStyle & 0x3;
        pCombo->setEditable(dwKind == CBS_DROPDOWN || dwKind == CBS_SIMPLE);
        pCombo->setInsertPolicy(QComboBox::NoInsert);
        auto pImpl = std::unique_ptr<CComboImpl>(new CComboImpl(hWnd, pHost, pCombo));
        pImpl->m_pCombo = pCombo;
        pImpl->m_bSorted = (dwStyle & CBS_SORT) != 0;
        CComboImpl* pSelf = pImpl.get();
        pCombo->m_onDropDown = [pSelf] { pSelf->Notify(CBN_DROPDOWN); };
        pCombo->m_onCloseUp = [pSelf] { pSelf->Notify(CBN_CLOSEUP); };
        QObject::connect(pCombo, &QComboBox::currentIndexChanged, pImpl.get(), [pSelf] {
            if (pSelf->m_nSilent == 0)
                pSelf->Notify(CBN_SELCHANGE);
        });
        if (QLineEdit* pEdit = pCombo->lineEdit()) {
            QObject::connect(pEdit, &QLineEdit::textEdited, pImpl.get(), [pSelf] {
                pSelf->Notify(CBN_EDITUPDATE);
                pSelf->Notify(CBN_EDITCHANGE);
            });
        }
        return pImpl;
    }

    int Count() const override { return m_pCombo ? m_pCombo->count() : 0; }
    QString TextAt(int nIndex) const override { return m_pCombo->itemText(nIndex); }
    DWORD_PTR DataAt(int nIndex) const override { return m_pCombo->itemData(nIndex).value<qulonglong>(); }
    void SetDataAt(int nIndex, DWORD_PTR data) override { m_pCombo->setItemData(nIndex, QVariant::fromValue<qulonglong>(data)); }
    void InsertAt(int nIndex, const QString& text, DWORD_PTR data) override
    {
        CSilence silence(m_nSilent);
        const QString editText = m_pCombo->isEditable() ? m_pCombo->currentText() : QString();
        m_pCombo->insertItem(nIndex, text, QVariant::fromValue<qulonglong>(data));
        // A Win32 combo box selects nothing by itself; Qt selects the first item added.
        if (m_pCombo->count() == 1)
            m_pCombo->setCurrentIndex(-1);
        if (m_pCombo->isEditable())
            m_pCombo->setEditText(editText);
    }
    void RemoveAt(int nIndex) override
    {
        CSilence silence(m_nSilent);
        const bool bWasCurrent = m_pCombo->currentIndex() == nIndex;
        m_pCombo->removeItem(nIndex);
        if (bWasCurrent)
            m_pCombo->setCurrentIndex(-1);
    }
    void Clear() override
    {
        CSilence silence(m_nSilent);
        m_pCombo->clear();
    }
    int Current() const override { return m_pCombo->currentIndex(); }
    void SetCurrent(int nIndex) override
    {
        CSilence silence(m_nSilent);
        m_pCombo->setCurrentIndex(nIndex);
    }

protected:
    bool HandleClass(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        if (!m_pCombo)
            return false;
        if (HandleItems(kComboMessages, message, wParam, lParam, lResult, m_bSorted, true))
            return true;
        switch (message) {
        case WM_SETTEXT:
            if (m_pCombo->isEditable())
                m_pCombo->setEditText(FromUtf8(reinterpret_cast<LPCTSTR>(lParam)));
            lResult = m_pCombo->isEditable() ? TRUE : CB_ERR;
            return true;
        case WM_GETTEXT:
            lResult = CopyText(m_pCombo->currentText(), wParam, lParam);
            return true;
        case WM_GETTEXTLENGTH:
            lResult = TextLength(m_pCombo->currentText());
            return true;
        case WM_SETFOCUS:
            Notify(CBN_SETFOCUS);
            return false;
        case WM_KILLFOCUS:
            Notify(CBN_KILLFOCUS);
            return false;
        case CB_SHOWDROPDOWN:
            if (wParam)
                m_pCombo->showPopup();
            else
                m_pCombo->hidePopup();
            lResult = TRUE;
            return true;
        case CB_GETDROPPEDSTATE:
            lResult = m_pCombo->view() && m_pCombo->view()->isVisible() ? TRUE : FALSE;
            return true;
        case CB_LIMITTEXT:
            if (QLineEdit* pEdit = m_pCombo->lineEdit())
                pEdit->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(std::min<WPARAM>(wParam, 32767)));
            lResult = TRUE;
            return true;
        default:
            return false;
        }
    }

private:
    using CQtControl::CQtControl;
    QPointer<CQtComboBox> m_pCombo;
    bool m_bSorted = false;
};

class CListImpl final : public CQtControl, public CItemStore
{
public:
    static std::unique_ptr<CListImpl> Make(HWND hWnd, DWORD dwStyle, QWidget* pHost)
    {
        auto* pList = new QListWidget;
        pList->setSelectionMode((dwStyle & LBS_EXTENDEDSEL)   ? QAbstractItemView::ExtendedSelection
                                : (dwStyle & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                              : QAbstractItemView::SingleSelection);
        auto pImpl = std::unique_ptr<CListImpl>(new CListImpl(hWnd, pHost, pList));
        pImpl->m_pList = pList;
        pImpl->m_bSorted = (dwStyle & LBS_SORT) != 0;
        CListImpl* pSelf = pImpl.get();
        QObject::connect(pList, &QListWidget::itemSelectionChanged, pImpl.get(), [pSelf] {
            if (pSelf->m_nSilent == 0 && (pSelf->Style() & LBS_NOTIFY))
                pSelf->Notify(LBN_SELCHANGE);
        });
        QObject::connect(pList, &QListWidget::itemDoubleClicked, pImpl.get(), [pSelf] {
            if (pSelf->Style() & LBS_NOTIFY)
                pSelf->Notify(LBN_DBLCLK);
        });
        return pImpl;
    }

    int Count() const override { return m_pList ? m_pList->count() : 0; }
    QString TextAt(int nIndex) const override { return m_pList->item(nIndex)->text(); }
    DWORD_PTR DataAt(int nIndex) const override { return m_pList->item(nIndex)->data(Qt::UserRole).value<qulonglong>(); }
    void SetDataAt(int nIndex, DWORD_PTR data) override { m_pList->item(nIndex)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data)); }
    void InsertAt(int nIndex, const QString& text, DWORD_PTR data) override
    {
        CSilence silence(m_nSilent);
        auto* pItem = new QListWidgetItem(text);
        pItem->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
        m_pList->insertItem(nIndex, pItem);
    }
    void RemoveAt(int nIndex) override
    {
        CSilence silence(m_nSilent);
        // Win32 leaves nothing selected when the selected item goes; Qt would move on.
        const bool bWasCurrent = Current() == nIndex;
        delete m_pList->takeItem(nIndex);
        if (bWasCurrent)
            SetCurrent(-1);
    }
    void Clear() override
    {
        CSilence silence(m_nSilent);
        m_pList->clear();
    }
    int Current() const override
    {
        if (m_pList->selectionMode() == QAbstractItemView::SingleSelection)
            return m_pList->selectedItems().isEmpty() ? -1 : m_pList->row(m_pList->selectedItems().front());
        return m_pList->currentRow();
    }
    void SetCurrent(int nIndex) override
    {
        CSilence silence(m_nSilent);
        if (nIndex < 0) {
            m_pList->clearSelection();
            m_pList->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        } else {
            m_pList->setCurrentRow(nIndex, QItemSelectionModel::ClearAndSelect);
        }
    }

protected:
    bool HandleClass(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        if (!m_pList)
            return false;
        if (HandleItems(kListMessages, message, wParam, lParam, lResult, m_bSorted, true))
            return true;
        const auto nIndex = static_cast<int>(static_cast<INT_PTR>(lParam));
        switch (message) {
        case WM_SETFOCUS:
            if (Style() & LBS_NOTIFY)
                Notify(LBN_SETFOCUS);
            return false;
        case WM_KILLFOCUS:
            if (Style() & LBS_NOTIFY)
                Notify(LBN_KILLFOCUS);
            return false;
        case LB_GETSEL: {
            const int nItem = static_cast<int>(static_cast<INT_PTR>(wParam));
            lResult = nItem >= 0 && nItem < Count() ? (m_pList->item(nItem)->isSelected() ? 1 : 0) : LB_ERR;
            return true;
        }
        case LB_SETSEL: {
            // Multiple-selection lists only; lParam -1 means every item.
            if (m_pList->selectionMode() == QAbstractItemView::SingleSelection || nIndex >= Count()) {
                lResult = LB_ERR;
                return true;
            }
            CSilence silence(m_nSilent);
            for (int n = nIndex < 0 ? 0 : nIndex; n < (nIndex < 0 ? Count() : nIndex + 1); ++n)
                m_pList->item(n)->setSelected(wParam != 0);
            return true;
        }
        case LB_GETSELCOUNT:
            lResult = m_pList->selectionMode() == QAbstractItemView::SingleSelection ? LB_ERR : m_pList->selectedItems().size();
            return true;
        case LB_GETTOPINDEX: {
            const QModelIndex top = m_pList->indexAt(QPoint(1, 1));
            lResult = top.isValid() ? top.row() : 0;
            return true;
        }
        case LB_SETTOPINDEX: {
            const int nItem = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (nItem < 0 || nItem >= Count()) {
                lResult = LB_ERR;
                return true;
            }
            m_pList->scrollToItem(m_pList->item(nItem), QAbstractItemView::PositionAtTop);
            return true;
        }
        default:
            return false;
        }
    }

private:
    using CQtControl::CQtControl;
    QPointer<QListWidget> m_pList;
    bool m_bSorted = false;
};

// --- Owner-drawn lists ---------------------------------------------------------------------

class CDrawnListImpl;

// The list an owner-drawn combo box drops: a borderless top-level window under the box whose
// items the box's owner draws. It holds the mouse while open: a button released on an item
// chooses it, a click outside closes it.
class CDropList final : public CWnd
{
public:
    explicit CDropList(CDrawnListImpl& combo) : m_combo(combo) {}
    ~CDropList() override
    {
        if (m_hWnd)
            DestroyWindow();
    }

    int m_nTop = 0;
    int m_nHot = -1;

protected:
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

private:
    // The item under point, or -1 outside the list.
    int ItemAt(CPoint point) const;

    CDrawnListImpl& m_combo;
};

// An owner-drawn list box, or an owner-drawn combo box: the parent draws every item through
// WM_DRAWITEM on a DC over the retained image of the control (or of its dropped list).
class CDrawnListImpl final : public CControlImpl, public CItemStore
{
public:
    CDrawnListImpl(HWND hWnd, DWORD dwStyle, bool bCombo)
        : CControlImpl(hWnd)
        , m_bCombo(bCombo)
        , m_bHasStrings((dwStyle & (bCombo ? CBS_HASSTRINGS : LBS_HASSTRINGS)) != 0)
        , m_bSorted((dwStyle & (bCombo ? CBS_SORT : LBS_SORT)) != 0)
    {
    }

    int Count() const override { return static_cast<int>(m_items.size()); }
    QString TextAt(int nIndex) const override { return m_items[static_cast<size_t>(nIndex)].text; }
    DWORD_PTR DataAt(int nIndex) const override { return m_items[static_cast<size_t>(nIndex)].data; }
    void SetDataAt(int nIndex, DWORD_PTR data) override { m_items[static_cast<size_t>(nIndex)].data = data; }
    void InsertAt(int nIndex, const QString& text, DWORD_PTR data) override
    {
        m_items.insert(m_items.begin() + nIndex, CItem{text, data});
        if (m_nCurrent >= nIndex)
            ++m_nCurrent;
        Redraw();
    }
    void RemoveAt(int nIndex) override
    {
        m_items.erase(m_items.begin() + nIndex);
        if (m_nCurrent == nIndex)
            m_nCurrent = -1;
        else if (m_nCurrent > nIndex)
            --m_nCurrent;
        m_nTop = std::clamp(m_nTop, 0, std::max(Count() - 1, 0));
        Redraw();
    }
    void Clear() override
    {
        m_items.clear();
        m_nCurrent = -1;
        m_nTop = 0;
        Redraw();
    }
    int Current() const override { return m_nCurrent; }
    void SetCurrent(int nIndex) override
    {
        m_nCurrent = nIndex;
        if (!m_bCombo && nIndex >= 0) {
            const int nVisible = std::max(ClientHeight() / ItemHeight(), 1);
            if (nIndex < m_nTop)
                m_nTop = nIndex;
            else if (nIndex >= m_nTop + nVisible)
                m_nTop = nIndex - nVisible + 1;
        }
        Redraw();
    }

    bool IsDropped() const { return m_pDrop && m_pDrop->m_hWnd; }

    void OpenDrop()
    {
        if (IsDropped())
            return;
        // The owner may fill the list when it is about to open.
        Notify(CBN_DROPDOWN);
        CWnd* pCombo = CWnd::FromHandle(m_hWnd);
        if (!pCombo)
            return;
        CRect rcCombo;
        pCombo->GetWindowRect(&rcCombo);
        const int nRows = std::clamp(Count(), 1, kDropRows);
        if (!m_pDrop)
            m_pDrop = std::make_unique<CDropList>(*this);
        m_pDrop->m_nHot = m_nCurrent;
        m_pDrop->m_nTop = std::clamp(m_nCurrent - nRows + 1, 0, std::max(Count() - nRows, 0));
        const CRect rcDrop(rcCombo.left, rcCombo.bottom, rcCombo.right, rcCombo.bottom + nRows * ItemHeight() + 2);
        if (!m_pDrop->CreateEx(0, "ComboLBox", nullptr, WS_POPUP, rcDrop, pCombo, 0))
            return;
        m_pDrop->ShowWindow(SW_SHOWNA);
        m_pDrop->SetCapture();
    }

    // Closes the dropped list; nChoose >= 0 makes that item the selection, as the user's choice.
    void CloseDrop(int nChoose)
    {
        if (!IsDropped())
            return;
        if (CWnd::GetCapture() == m_pDrop.get())
            ::ReleaseCapture();
        m_pDrop->DestroyWindow();
        Notify(CBN_CLOSEUP);
        ChooseByUser(nChoose);
    }

    int DropItemHeight() { return ItemHeight(); }

    void DrawDropItem(CDC& dc, int nIndex, const CRect& rcItem, bool bHot)
    {
        CWnd* pCombo = CWnd::FromHandle(m_hWnd);
        DrawItem(dc, nIndex, rcItem, (bHot ? ODS_SELECTED | ODS_FOCUS : 0) | (pCombo && pCombo->IsWindowEnabled() ? 0 : ODS_DISABLED));
    }

    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        const CListMessages& m = m_bCombo ? kComboMessages : kListMessages;
        if (HandleItems(m, message, wParam, lParam, lResult, m_bSorted, m_bHasStrings))
            return true;
        if (message == m.nGetItemHeight) {
            lResult = ItemHeight();
            return true;
        }
        if (message == m.nSetItemHeight) {
            m_nItemHeight = std::max(static_cast<int>(LOWORD(static_cast<DWORD_PTR>(lParam))), 1);
            Redraw();
            return true;
        }
        switch (message) {
        case WM_PAINT:
            Paint();
            return true;
        case WM_SETFONT:
            m_hFont = reinterpret_cast<HFONT>(wParam);
            return true;
        case WM_GETFONT:
            lResult = reinterpret_cast<LRESULT>(m_hFont);
            return true;
        case WM_GETTEXT:
            lResult = CopyText(m_nCurrent >= 0 ? TextAt(m_nCurrent) : QString(), wParam, lParam);
            return true;
        case WM_GETTEXTLENGTH:
            lResult = m_nCurrent >= 0 ? TextLength(TextAt(m_nCurrent)) : 0;
            return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (message == WM_KILLFOCUS && IsDropped())
                CloseDrop(-1);
            if (m_bCombo)
                Notify(message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
            else if (Style() & LBS_NOTIFY)
                Notify(message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
            Redraw();
            return true;
        case WM_LBUTTONDOWN:
            ::SetFocus(m_hWnd);
            if (m_bCombo)
                OpenDrop();
            else
                ChooseByUser(m_nTop + GET_Y_LPARAM(lParam) / ItemHeight());
            return true;
        case CB_SHOWDROPDOWN:
            if (!m_bCombo)
                return false;
            if (wParam)
                OpenDrop();
            else
                CloseDrop(-1);
            lResult = TRUE;
            return true;
        case CB_GETDROPPEDSTATE:
            lResult = m_bCombo && IsDropped() ? TRUE : FALSE;
            return m_bCombo;
        case WM_SYSKEYDOWN:
            if (m_bCombo && (wParam == VK_DOWN || wParam == VK_UP)) {
                if (IsDropped())
                    CloseDrop(m_pDrop->m_nHot);
                else
                    OpenDrop();
                return true;
            }
            return false;
        case WM_LBUTTONDBLCLK:
            if (!m_bCombo && (Style() & LBS_NOTIFY))
                Notify(LBN_DBLCLK);
            return true;
        case WM_KEYDOWN:
            if (wParam == VK_DOWN || wParam == VK_UP) {
                const int nStep = wParam == VK_DOWN ? 1 : -1;
                ChooseByUser(std::clamp(m_nCurrent < 0 ? 0 : m_nCurrent + nStep, 0, Count() - 1));
            } else if (wParam == VK_HOME || wParam == VK_END) {
                ChooseByUser(wParam == VK_HOME ? 0 : Count() - 1);
            } else if (m_bCombo && wParam == VK_F1 + 3) {     // F4
                if (IsDropped())
                    CloseDrop(m_pDrop->m_nHot);
                else
                    OpenDrop();
            } else if (IsDropped() && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
                CloseDrop(wParam == VK_RETURN ? m_pDrop->m_nHot : -1);
            }
            if (IsDropped()) {
                m_pDrop->m_nHot = m_nCurrent;
                m_pDrop->Invalidate();
            }
            return true;
        case WM_MOUSEWHEEL:
            if (!m_bCombo) {
                m_nTop = std::clamp(m_nTop - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA, 0, std::max(Count() - 1, 0));
                Redraw();
                lResult = TRUE;
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    struct CItem
    {
        QString text;
        DWORD_PTR data = 0;
    };

    static constexpr int kDropButtonWidth = 16;
    static constexpr int kDropRows = 8;         // rows a dropped list shows at most

    // The height the parent gives through WM_MEASUREITEM, asked the first time it is needed:
    // by then the dialog's C++ class has taken the control over, so its MeasureItem answers.
    int ItemHeight()
    {
        if (m_nItemHeight > 0)
            return m_nItemHeight;
        CWnd* pWnd = CWnd::FromHandle(m_hWnd);
        CClientDC dc(pWnd);
        if (CFont* pFont = CFont::FromHandle(m_hFont))
            dc.SelectObject(pFont);
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        MEASUREITEMSTRUCT mis;
        mis.CtlType = m_bCombo ? ODT_COMBOBOX : ODT_LISTBOX;
        mis.CtlID = static_cast<UINT>(Id());
        mis.itemID = 0;
        mis.itemHeight = static_cast<UINT>(tm.tmHeight);
        if (const HWND hParent = Parent())
            ::SendMessage(hParent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        m_nItemHeight = std::max(static_cast<int>(mis.itemHeight), 1);
        return m_nItemHeight;
    }

    int ClientHeight() const
    {
        CRect rc;
        if (CWnd* pWnd = CWnd::FromHandle(m_hWnd))
            pWnd->GetClientRect(&rc);
        return rc.Height();
    }

    void ChooseByUser(int nIndex)
    {
        if (nIndex < 0 || nIndex >= Count() || nIndex == m_nCurrent)
            return;
        SetCurrent(nIndex);
        if (m_bCombo || (Style() & LBS_NOTIFY))
            Notify(m_bCombo ? CBN_SELCHANGE : LBN_SELCHANGE);
    }

    void Redraw()
    {
        if (CWnd* pWnd = CWnd::FromHandle(m_hWnd))
            pWnd->Invalidate();
    }

    void DrawItem(CDC& dc, int nIndex, const CRect& rcItem, UINT nState)
    {
        DRAWITEMSTRUCT dis;
        dis.CtlType = m_bCombo ? ODT_COMBOBOX : ODT_LISTBOX;
        dis.CtlID = static_cast<UINT>(Id());
        dis.itemID = static_cast<UINT>(nIndex);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = nState;
        dis.hwndItem = m_hWnd;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = rcItem;
        dis.itemData = nIndex >= 0 ? DataAt(nIndex) : 0;
        if (const HWND hParent = Parent())
            ::SendMessage(hParent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }

    void Paint()
    {
        CWnd* pWnd = CWnd::FromHandle(m_hWnd);
        const int nItemHeight = ItemHeight();
        CPaintDC dc(pWnd);
        if (CFont* pFont = CFont::FromHandle(m_hFont))
            dc.SelectObject(pFont);
        CRect rcClient;
        pWnd->GetClientRect(&rcClient);
        dc.FillSolidRect(&rcClient, RGB(255, 255, 255));
        const bool bFocus = FocusWindow() == m_hWnd;
        const bool bEnabled = pWnd->IsWindowEnabled() != FALSE;
        if (m_bCombo) {
            // The frame and drop button are the control's own; the field is the owner's.
            CBrush frame(RGB(128, 128, 128));
            dc.FrameRect(&rcClient, &frame);
            CRect rcButton(rcClient.right - kDropButtonWidth - 1, rcClient.top + 1, rcClient.right - 1, rcClient.bottom - 1);
            dc.FillSolidRect(&rcButton, RGB(212, 208, 200));
            const int xMid = rcButton.CenterPoint().x;
            const int yMid = rcButton.CenterPoint().y;
            for (int n = 0; n < 4; ++n)
                dc.FillSolidRect(xMid - 3 + n, yMid - 1 + n, 7 - 2 * n, 1, RGB(0, 0, 0));
            CRect rcItem(rcClient.left + 3, rcClient.top + 3, rcButton.left - 1, rcClient.bottom - 3);
            UINT nState = ODS_COMBOBOXEDIT | (bFocus ? ODS_SELECTED | ODS_FOCUS : 0) | (bEnabled ? 0 : ODS_DISABLED);
            DrawItem(dc, m_nCurrent, rcItem, nState);
            return;
        }
        for (int nIndex = m_nTop, y = 0; nIndex < Count() && y < rcClient.bottom; ++nIndex, y += nItemHeight) {
            const CRect rcItem(0, y, rcClient.right, y + nItemHeight);
            UINT nState = (nIndex == m_nCurrent ? ODS_SELECTED : 0) | (bFocus && nIndex == m_nCurrent ? ODS_FOCUS : 0)
                          | (bEnabled ? 0 : ODS_DISABLED);
            DrawItem(dc, nIndex, rcItem, nState);
        }
    }

    const bool m_bCombo;
    const bool m_bHasStrings;
    const bool m_bSorted;
    std::vector<CItem> m_items;
    int m_nCurrent = -1;
    int m_nTop = 0;
    int m_nItemHeight = 0;      // 0 until measured
    HFONT m_hFont = nullptr;
    std::unique_ptr<CDropList> m_pDrop;     // made on the first drop, its window while open
};

void CDropList::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    dc.FillSolidRect(&rcClient, RGB(255, 255, 255));
    CBrush frame(RGB(0, 0, 0));
    dc.FrameRect(&rcClient, &frame);
    const int nItemHeight = m_combo.DropItemHeight();
    for (int nIndex = m_nTop, y = 1; nIndex < m_combo.Count() && y < rcClient.bottom - 1; ++nIndex, y += nItemHeight)
        m_combo.DrawDropItem(dc, nIndex, CRect(1, y, rcClient.right - 1, y + nItemHeight), nIndex == m_nHot);
}

int CDropList::ItemAt(CPoint point) const
{
    CRect rcClient;
    GetClientRect(&rcClient);
    rcClient.DeflateRect(1, 1);
    if (!rcClient.PtInRect(point))
        return -1;
    const int nIndex = m_nTop + (point.y - rcClient.top) / m_combo.DropItemHeight();
    return nIndex < m_combo.Count() ? nIndex : -1;
}

void CDropList::OnMouseMove(UINT, CPoint point)
{
    const int nHot = ItemAt(point);
    if (nHot >= 0 && nHot != m_nHot) {
        m_nHot = nHot;
        Invalidate();
    }
}

void CDropList::OnLButtonDown(UINT, CPoint point)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    if (!rcClient.PtInRect(point))
        m_combo.CloseDrop(-1);
}

void CDropList::OnLButtonUp(UINT, CPoint point)
{
    // The release of the click that opened the list lands on the box, not on an item.
    const int nIndex = ItemAt(point);
    if (nIndex >= 0)
        m_combo.CloseDrop(nIndex);
}

BOOL CDropList::OnMouseWheel(UINT, short zDelta, CPoint)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nRows = std::max((rcClient.Height() - 2) / m_combo.DropItemHeight(), 1);
    m_nTop = std::clamp(m_nTop - zDelta / WHEEL_DELTA, 0, std::max(m_combo.Count() - nRows, 0));
    Invalidate();
    return TRUE;
}

// --- Slider, spin button, progress bar -----------------------------------------------------

class CSliderImpl final : public CQtControl
{
public:
    static std::unique_ptr<CSliderImpl> Make(HWND hWnd, DWORD dwStyle, QWidget* pHost)
    {
        const bool bVertical = (dwStyle & TBS_VERT) != 0;
        auto* pSlider = new QSlider(bVertical ? Qt::Vertical : Qt::Horizontal);
        // A vertical trackbar has its minimum at the top.
        pSlider->setInvertedAppearance(bVertical);
        pSlider->setInvertedControls(bVertical);
        pSlider->setRange(0, 100);
        pSlider->setPageStep(20);
        pSlider->setTickPosition((dwStyle & TBS_NOTICKS) ? QSlider::NoTicks : (dwStyle & TBS_BOTH) ? QSlider::TicksBothSides
                                                                                                  : QSlider::TicksBelow);
        auto pImpl = std::unique_ptr<CSliderImpl>(new CSliderImpl(hWnd, pHost, pSlider));
        pImpl->m_pSlider = pSlider;
        CSliderImpl* pSelf = pImpl.get();
        QObject::connect(pSlider, &QAbstractSlider::actionTriggered, pImpl.get(), [pSelf](int nAction) {
            pSelf->m_nAction = nAction;
        });
        QObject::connect(pSlider, &QAbstractSlider::valueChanged, pImpl.get(), [pSelf, bVertical](int nValue) {
            if (pSelf->m_nSilent == 0)
                pSelf->NotifyScroll(bVertical, pSelf->ScrollCode(), nValue);
        });
        QObject::connect(pSlider, &QAbstractSlider::sliderReleased, pImpl.get(), [pSelf, bVertical] {
            pSelf->NotifyScroll(bVertical, SB_THUMBPOSITION, pSelf->m_pSlider->value());
            pSelf->NotifyScroll(bVertical, SB_ENDSCROLL, 0);
        });
        return pImpl;
    }

protected:
    bool HandleClass(UINT message, WPARAM, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        if (!m_pSlider)
            return false;
        CSilence silence(m_nSilent);
        switch (message) {
        case TBM_GETPOS: lResult = m_pSlider->value(); return true;
        case TBM_SETPOS: m_pSlider->setValue(static_cast<int>(lParam)); return true;
        case TBM_GETRANGEMIN: lResult = m_pSlider->minimum(); return true;
        case TBM_GETRANGEMAX: lResult = m_pSlider->maximum(); return true;
        case TBM_SETRANGE:
            m_pSlider->setRange(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                                static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam))));
            return true;
        case TBM_SETRANGEMIN: m_pSlider->setMinimum(static_cast<int>(lParam)); return true;
        case TBM_SETRANGEMAX: m_pSlider->setMaximum(static_cast<int>(lParam)); return true;
        case TBM_SETPAGESIZE: lResult = m_pSlider->pageStep(); m_pSlider->setPageStep(static_cast<int>(lParam)); return true;
        case TBM_GETPAGESIZE: lResult = m_pSlider->pageStep(); return true;
        case TBM_SETLINESIZE: lResult = m_pSlider->singleStep(); m_pSlider->setSingleStep(static_cast<int>(lParam)); return true;
        case TBM_GETLINESIZE: lResult = m_pSlider->singleStep(); return true;
        default: return false;
        }
    }

private:
    using CQtControl::CQtControl;

    UINT ScrollCode() const
    {
        switch (m_nAction) {
        case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
        case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
        case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
        case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
        case QAbstractSlider::SliderToMinimum: return SB_TOP;
        case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
        default: return SB_THUMBTRACK;
        }
    }

    QPointer<QSlider> m_pSlider;
    int m_nAction = QAbstractSlider::SliderNoAction;
};

// Two arrow buttons over a position in a range; the arrow toward the upper end of the range
// is up (or right). With UDS_SETBUDDYINT the buddy window shows the position.
class CSpinImpl final : public CQtControl
{
public:
    static std::unique_ptr<CSpinImpl> Make(HWND hWnd, DWORD dwStyle, QWidget* pHost)
    {
        const bool bHorz = (dwStyle & UDS_HORZ) != 0;
        auto* pFrame = new QWidget;
        auto* pUp = new QToolButton;
        auto* pDown = new QToolButton;
        pUp->setArrowType(bHorz ? Qt::RightArrow : Qt::UpArrow);
        pDown->setArrowType(bHorz ? Qt::LeftArrow : Qt::DownArrow);
        pUp->setAutoRepeat(true);
        pDown->setAutoRepeat(true);
        QBoxLayout* pLayout = bHorz ? static_cast<QBoxLayout*>(new QHBoxLayout(pFrame)) : new QVBoxLayout(pFrame);
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->setSpacing(0);
        pLayout->addWidget(bHorz ? pDown : pUp);
        pLayout->addWidget(bHorz ? pUp : pDown);
        for (QToolButton* pButton : {pUp, pDown})
            pButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        auto pImpl = std::unique_ptr<CSpinImpl>(new CSpinImpl(hWnd, pHost, pFrame));
        CSpinImpl* pSelf = pImpl.get();
        pImpl->m_bHorz = bHorz;
        QObject::connect(pUp, &QToolButton::clicked, pImpl.get(), [pSelf] { pSelf->Step(1); });
        QObject::connect(pDown, &QToolButton::clicked, pImpl.get(), [pSelf] { pSelf->Step(-1); });
        if (dwStyle & UDS_AUTOBUDDY)
            pImpl->m_hBuddy = PreviousSibling(hWnd, pHost);
        return pImpl;
    }

protected:
    bool HandleClass(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        switch (message) {
        case UDM_SETRANGE:
            m_nUpper = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
            m_nLower = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
            SetPos(m_nPos);
            return true;
        case UDM_SETRANGE32:
            m_nLower = static_cast<int>(static_cast<INT_PTR>(wParam));
            m_nUpper = static_cast<int>(lParam);
            SetPos(m_nPos);
            return true;
        case UDM_GETRANGE:
            lResult = MAKELONG(static_cast<WORD>(m_nUpper), static_cast<WORD>(m_nLower));
            return true;
        case UDM_GETRANGE32:
            if (auto* pLower = reinterpret_cast<int*>(wParam))
                *pLower = m_nLower;
            if (auto* pUpper = reinterpret_cast<int*>(lParam))
                *pUpper = m_nUpper;
            return true;
        case UDM_SETPOS:
            lResult = m_nPos;
            SetPos(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))));
            return true;
        case UDM_GETPOS:
            lResult = MAKELONG(static_cast<WORD>(m_nPos), 0);
            return true;
        case UDM_SETBUDDY:
            lResult = reinterpret_cast<LRESULT>(m_hBuddy);
            m_hBuddy = reinterpret_cast<HWND>(wParam);
            ShowInBuddy();
            return true;
        case UDM_GETBUDDY:
            lResult = reinterpret_cast<LRESULT>(IsWindow(m_hBuddy) ? m_hBuddy : nullptr);
            return true;
        default:
            return false;
        }
    }

private:
    using CQtControl::CQtControl;

    static HWND PreviousSibling(HWND hWnd, QWidget* pHost)
    {
        HWND hPrevious = nullptr;
        if (!pHost->parentWidget())
            return nullptr;
        for (QObject* pObject : pHost->parentWidget()->children()) {
            auto* pWidget = dynamic_cast<CWndWidget*>(pObject);
            if (!pWidget || pWidget->GetHwnd() == nullptr)
                continue;
            if (pWidget->GetHwnd() == hWnd)
                break;
            hPrevious = pWidget->GetHwnd();
        }
        return hPrevious;
    }

    void Step(int nToward)
    {
        const int nDirection = m_nUpper >= m_nLower ? nToward : -nToward;
        const int nMin = std::min(m_nLower, m_nUpper);
        const int nMax = std::max(m_nLower, m_nUpper);
        int nPos = m_nPos + nDirection;
        if (nPos < nMin || nPos > nMax)
            nPos = (Style() & UDS_WRAP) ? (nPos < nMin ? nMax : nMin) : std::clamp(nPos, nMin, nMax);
        if (nPos == m_nPos)
            return;
        SetPos(nPos);
        NotifyScroll(!m_bHorz, SB_THUMBPOSITION, m_nPos);
        NotifyScroll(!m_bHorz, SB_ENDSCROLL, m_nPos);
    }

    void SetPos(int nPos)
    {
        m_nPos = std::clamp(nPos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
        ShowInBuddy();
    }

    void ShowInBuddy()
    {
        if ((Style() & UDS_SETBUDDYINT) && IsWindow(m_hBuddy)) {
            const std::string text = std::to_string(m_nPos);
            ::SendMessage(m_hBuddy, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
    }

    // The Win32 default range runs from 100 down to 0.
    int m_nLower = 100;
    int m_nUpper = 0;
    int m_nPos = 0;
    bool m_bHorz = false;
    HWND m_hBuddy = nullptr;
};

class CProgressImpl final : public CQtControl
{
public:
    static std::unique_ptr<CProgressImpl> Make(HWND hWnd, DWORD dwStyle, QWidget* pHost)
    {
        auto* pBar = new QProgressBar;
        pBar->setOrientation((dwStyle & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
        pBar->setTextVisible(false);
        pBar->setRange(0, 100);
        pBar->setValue(0);
        auto pImpl = std::unique_ptr<CProgressImpl>(new CProgressImpl(hWnd, pHost, pBar));
        pImpl->m_pBar = pBar;
        return pImpl;
    }

protected:
    bool HandleClass(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        if (!m_pBar)
            return false;
        const int nOldPos = m_pBar->value();
        switch (message) {
        case PBM_SETRANGE:
            lResult = MAKELONG(static_cast<WORD>(m_pBar->minimum()), static_cast<WORD>(m_pBar->maximum()));
            m_pBar->setRange(LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
            return true;
        case PBM_SETRANGE32:
            lResult = MAKELONG(static_cast<WORD>(m_pBar->minimum()), static_cast<WORD>(m_pBar->maximum()));
            m_pBar->setRange(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam));
            return true;
        case PBM_GETRANGE:
            lResult = wParam ? m_pBar->minimum() : m_pBar->maximum();
            if (auto* pRange = reinterpret_cast<int*>(lParam)) {
                pRange[0] = m_pBar->minimum();
                pRange[1] = m_pBar->maximum();
            }
            return true;
        case PBM_SETPOS:
            m_pBar->setValue(std::clamp(static_cast<int>(static_cast<INT_PTR>(wParam)), m_pBar->minimum(), m_pBar->maximum()));
            lResult = nOldPos;
            return true;
        case PBM_DELTAPOS:
            m_pBar->setValue(std::clamp(nOldPos + static_cast<int>(static_cast<INT_PTR>(wParam)), m_pBar->minimum(), m_pBar->maximum()));
            lResult = nOldPos;
            return true;
        case PBM_SETSTEP:
            lResult = m_nStep;
            m_nStep = static_cast<int>(static_cast<INT_PTR>(wParam));
            return true;
        case PBM_STEPIT: {
            // Stepping past the end starts again from the beginning, as on Win32.
            int nPos = nOldPos + m_nStep;
            if (nPos > m_pBar->maximum())
                nPos = m_pBar->minimum() + (nPos - m_pBar->maximum());
            else if (nPos < m_pBar->minimum())
                nPos = m_pBar->maximum() - (m_pBar->minimum() - nPos);
            m_pBar->setValue(std::clamp(nPos, m_pBar->minimum(), m_pBar->maximum()));
            lResult = nOldPos;
            return true;
        }
        case PBM_GETPOS:
            lResult = nOldPos;
            return true;
        default:
            return false;
        }
    }

private:
    using CQtControl::CQtControl;
    QPointer<QProgressBar> m_pBar;
    int m_nStep = 10;
};

} // namespace

std::unique_ptr<CControlImpl> MakeControlImpl(const char* pszClass, HWND hWnd, DWORD dwStyle, QWidget* pHost)
{
    const CString className(pszClass);
    if (className.CompareNoCase("Button") == 0) {
        if ((dwStyle & BS_TYPEMASK) == BS_OWNERDRAW)
            return std::make_unique<COwnerDrawButtonImpl>(hWnd);
        return CButtonImpl::Make(hWnd, dwStyle, pHost);
    }
    if (className.CompareNoCase("Edit") == 0)
        return CEditImpl::Make(hWnd, dwStyle, pHost);
    if (className.CompareNoCase("Static") == 0)
        return CStaticImpl::Make(hWnd, dwStyle, pHost);
    if (className.CompareNoCase("ComboBox") == 0) {
        if (dwStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))
            return std::make_unique<CDrawnListImpl>(hWnd, dwStyle, true);
        return CComboImpl::Make(hWnd, dwStyle, pHost);
    }
    if (className.CompareNoCase("ListBox") == 0) {
        if (dwStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))
            return std::make_unique<CDrawnListImpl>(hWnd, dwStyle, false);
        return CListImpl::Make(hWnd, dwStyle, pHost);
    }
    if (className.CompareNoCase("msctls_trackbar32") == 0)
        return CSliderImpl::Make(hWnd, dwStyle, pHost);
    if (className.CompareNoCase("msctls_updown32") == 0)
        return CSpinImpl::Make(hWnd, dwStyle, pHost);
    if (className.CompareNoCase("msctls_progress32") == 0)
        return CProgressImpl::Make(hWnd, dwStyle, pHost);
    return nullptr;
}
