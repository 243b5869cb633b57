/*
 * Implements the Win32 button styles on top of Qt. MakeButtonImpl looks at the style's type bits:
 * an owner-drawn button gets an implementation that tracks the mouse itself and has its parent
 * paint it, and the other types get a CButtonImpl around a Qt check box, radio button, push button
 * or group box. Window messages come in through Handle or HandleClass and are turned into calls on
 * the widget or changes of state. Clicks go the other way, through Notify, as BN_CLICKED.
 */
#include "platform/ui/QtControl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WndWidget.h"

namespace {

// --- Buttons -------------------------------------------------------------------------------

// A group box with BS_MULTILINE: its title wraps at the box's width, and the frame starts below
// the title's last line, where the style puts it below a one-line title.
class CWrappingGroupBox final : public QGroupBox
{
public:
    QSize minimumSizeHint() const override
    {
        // The widest single word sets the least width, since wrapping cannot break inside it. The
        // indents on both sides are added: with a box 200 wide and a label starting at 8, the room
        // is 184 and the hint is the word plus 16. The height is that of the title as wrapped at
        // the present width.
        int cxWord = 0;
        for (const QString& word : title().split(u' ', Qt::SkipEmptyParts))
            cxWord = std::max(cxWord, fontMetrics().horizontalAdvance(word));
        const QRect room = TitleRoom();
        return {cxWord + width() - room.width(), TitleHeight(room) + room.top()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        const QRect room = TitleRoom();
        // The frame as the style draws it below a one-line title, lowered by the other lines.
        option.rect.setTop(TitleHeight(room) - fontMetrics().height());
        // Without this the style would draw the title on one line as well, under the wrapped one.
        option.subControls &= ~QStyle::SC_GroupBoxLabel;
        painter.drawComplexControl(QStyle::CC_GroupBox, option);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(room, kTitleFlags, title());
    }

private:
    // Measuring and drawing share these flags, so that TitleHeight counts the same line breaks
    // that paintEvent produces.
    static constexpr int kTitleFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;

    // Where the style puts a one-line title, as wide as the box leaves between equal indents and
    // reaching to the bottom.
    QRect TitleRoom() const
    {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        const QRect label = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
        // A box 200 wide whose label starts at 8 gives a room 184 wide. The lower limit of 1 keeps
        // the width positive in a box narrower than its two indents.
        return QRect(label.left(), label.top(), std::max(1, width() - 2 * label.left()), height() - label.top());
    }
    int TitleHeight(const QRect& room) const { return fontMetrics().boundingRect(room, kTitleFlags, title()).height(); }
};

// A check box or radio button whose click changes the check only for the automatic styles,
// as the Win32 classes do; the others leave it to the program. With BS_MULTILINE its label
// wraps at the room beside the mark.
template <class TButton>
class CWin32CheckButton : public TButton
{
public:
    using TButton::TButton;
    bool m_bAuto = true;
    bool m_bMultiLine = false;
    // Set only for automatic radio buttons; nextCheckState takes its presence as the sign that
    // this is one.
    std::function<void()> m_onAutoRadio;
    std::function<void()> m_onDoubleClick;

protected:
    void paintEvent(QPaintEvent* pEvent) override
    {
        // A one-line label needs nothing special, so Qt paints the whole control.
        if (!m_bMultiLine) {
            TButton::paintEvent(pEvent);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionButton option;
        this->initStyleOption(&option);
        const QRect room = this->style()->subElementRect(
            std::is_same_v<TButton, QCheckBox> ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, this);
        // With the text gone the style paints the mark alone; the label is then drawn wrapped in
        // the room computed above.
        option.text.clear();
        painter.drawControl(std::is_same_v<TButton, QCheckBox> ? QStyle::CE_CheckBox : QStyle::CE_RadioButton, option);
        painter.drawItemText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                             this->palette(), this->isEnabled(), this->text(), QPalette::WindowText);
    }

    void mouseDoubleClickEvent(QMouseEvent* pEvent) override
    {
        // Qt's default treats the double click as another press, so the button goes down as usual
        // before the callback runs.
        TButton::mouseDoubleClickEvent(pEvent);
        if (m_onDoubleClick)
            m_onDoubleClick();
    }

    // Qt calls this during a click, before it emits clicked. A BN_CLICKED handler that asks for
    // the check therefore sees the new state.
    void nextCheckState() override
    {
        if (!m_bAuto)
            return;
        if (m_onAutoRadio) {
            // Checks instead of toggling: with Qt's own exclusivity turned off, the base would
            // uncheck a radio button that is clicked a second time.
            this->setChecked(true);
            m_onAutoRadio();
            return;
        }
        TButton::nextCheckState();
    }
};

// A button backed by a Qt widget. Make sets either m_pButton or m_pGroup, never both, and the
// methods test which one is there to tell a group box from the rest. Both are QPointers and turn
// null when Qt destroys the widget, so they are tested before use.
class CButtonImpl final : public CQtControl
{
public:
    static std::unique_ptr<CButtonImpl> Make(HWND hWnd, DWORD dwStyle, QWidget* pHost)
    {
        // The type is a number in the low bits, not a set of flags, so it is masked out and
        // compared whole.
        const DWORD dwType = dwStyle & BS_TYPEMASK;
        QAbstractButton* pButton = nullptr;
        QGroupBox* pGroup = nullptr;
        switch (dwType) {
        case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE: {
            auto* pCheck = new CWin32CheckButton<QCheckBox>;
            pCheck->m_bAuto = dwType == BS_AUTOCHECKBOX || dwType == BS_AUTO3STATE;
            pCheck->m_bMultiLine = (dwStyle & BS_MULTILINE) != 0;
            pCheck->setTristate(dwType == BS_3STATE || dwType == BS_AUTO3STATE);
            pButton = pCheck;
            break;
        }
        case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: {
            auto* pRadio = new CWin32CheckButton<QRadioButton>;
            // Qt would otherwise uncheck sibling radio buttons by itself. Here ClearGroup does
            // that, by WS_GROUP and for the automatic style only.
            pRadio->setAutoExclusive(false);
            pRadio->m_bAuto = dwType == BS_AUTORADIOBUTTON;
            pButton = pRadio;
            break;
        }
        case BS_GROUPBOX:
            pGroup = (dwStyle & BS_MULTILINE) ? new CWrappingGroupBox : new QGroupBox;
            break;
        // Plain and default push buttons come here, and so does any type not listed above.
        default: {
            auto* pPush = new QPushButton;
            // In a dialog Qt would otherwise let a push button become the default one when it gets
            // the focus; here the style alone decides.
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
            // Qt emits clicked for the user's clicks and for click(), but not for setChecked or
            // setDown, so BM_SETCHECK and BM_SETSTATE send no BN_CLICKED. With the implementation
            // as context object, the connection ends when it is destroyed.
            QObject::connect(pButton, &QAbstractButton::clicked, pImpl.get(), [pSelf] { pSelf->Notify(BN_CLICKED); });
            // A dynamic_cast, because the template has no Q_OBJECT macro and qobject_cast needs
            // one.
            if (auto* pRadio = dynamic_cast<CWin32CheckButton<QRadioButton>*>(pButton)) {
                if (pRadio->m_bAuto)
                    pRadio->m_onAutoRadio = [pSelf] { pSelf->ClearGroup(); };
                // Radio buttons tell their parent of a double click, with or without BS_NOTIFY.
                pRadio->m_onDoubleClick = [pSelf] { pSelf->Notify(BN_DOUBLECLICKED); };
            }
        }
        return pImpl;
    }

protected:
    // Returns true with the answer in lResult for the messages it handles. It returns false for
    // the others, with lResult already set to 0.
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
        // Joins the check with the pressed and focus bits: a checked box that has the focus
        // answers BST_CHECKED | BST_FOCUS, which is 1 | 8 = 9.
        case BM_GETSTATE:
            lResult = GetCheck() | (m_pButton && m_pButton->isDown() ? BST_PUSHED : 0)
                      | (FocusWindow() == m_hWnd ? BST_FOCUS : 0);
            return true;
        // Changes only the pressed look; no click follows.
        case BM_SETSTATE:
            if (m_pButton)
                m_pButton->setDown(wParam != 0);
            return true;
        // Takes the same path as a mouse click: an automatic button changes its check first, then
        // BN_CLICKED goes out. A disabled button does nothing.
        case BM_CLICK:
            if (m_pButton && m_pButton->isEnabled())
                m_pButton->click();
            return true;
        default:
            return false;
        }
    }

    // Check boxes, radio buttons and group boxes ask as statics, push buttons as buttons.
    UINT CtlColorMessage() const override
    {
        return qobject_cast<QPushButton*>(m_pButton.data()) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
    }

private:
    using CQtControl::CQtControl;

    QString Text() const
    {
        return m_pButton ? m_pButton->text() : m_pGroup ? m_pGroup->title() : QString();
    }

    // Translates Qt's state into the BST_ values. Push buttons and group boxes have no check and
    // answer BST_UNCHECKED.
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
        // BST_INDETERMINATE on a two-state box unchecks it. Passing Qt the partial state would
        // turn the box into a three-state one. Values other than the BST_ ones uncheck too.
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
        // Take the children A (WS_GROUP), B, C (WS_GROUP), D. For B, the walk starts a group at A,
        // finds B and stops at C, leaving A and B. For D, the group is emptied at C and ends as C
        // and D.
        std::vector<CWnd*> group;
        bool bMine = false;
        for (QObject* pObject : pParent->GetSafeWidget()->children()) {
            // Child objects that are not window widgets are passed over.
            auto* pWidget = dynamic_cast<CWndWidget*>(pObject);
            CWnd* pChild = pWidget ? CWnd::FromHandle(pWidget->GetHwnd()) : nullptr;
            if (!pChild)
                continue;
            // Tested before bMine is updated, so a button that has WS_GROUP itself starts its own
            // group and does not end it.
            if (pChild->GetStyle() & WS_GROUP) {
                if (bMine)
                    break;
                group.clear();
            }
            group.push_back(pChild);
            bMine = bMine || pChild == pSelf;
        }
        // Messages go out only after the walk, so the child list is not being iterated while they
        // are handled. The class name is compared first because the same style bits mean something
        // else in other window classes.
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

    // Follows a press from button down to release. The capture brings in moves and the release
    // even outside the window, m_bTracking says that a press is under way, and m_bPushed is the
    // look at this moment.
    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        CWnd* pWnd = CWnd::FromHandle(m_hWnd);
        switch (message) {
        // Painting only prepares the DC; the parent does the drawing, through Draw.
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
        // A double click counts as a press too, so the second of two quick clicks is not lost.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            ::SetFocus(m_hWnd);
            pWnd->SetCapture();
            m_bTracking = true;
            SetPushed(true);
            return true;
        // Dragging off the button while holding it raises it, and dragging back presses it again.
        case WM_MOUSEMOVE:
            if (m_bTracking)
                SetPushed(IsInside(lParam));
            return true;
        case WM_LBUTTONUP: {
            // Worked out first, because the next line clears m_bTracking. A release without a
            // press before it is no click.
            const bool bClick = m_bTracking && IsInside(lParam);
            m_bTracking = false;
            SetPushed(false);
            // Releasing the capture brings WM_CAPTURECHANGED back to this window; tracking and the
            // pressed look are already cleared, so it changes nothing.
            if (CWnd::GetCapture() == pWnd)
                ::ReleaseCapture();
            // Sent last, so the parent's handler finds the button raised and the capture released.
            if (bClick)
                Notify(BN_CLICKED);
            return true;
        }
        // Losing the capture ends the press without a click.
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
        // Sends the notification directly, without showing the button pressed.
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
        // The coordinates are read as signed: under capture, a point left of or above the window
        // is negative. The right and bottom edges are outside, so a client area 80 wide accepts x
        // from 0 to 79.
        return rcClient.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) != FALSE;
    }

    void SetPushed(bool bPushed)
    {
        // Mouse moves call this repeatedly during a press; only a real change repaints.
        if (bPushed == m_bPushed)
            return;
        m_bPushed = bPushed;
        CWnd::FromHandle(m_hWnd)->Invalidate();
    }

    // Describes the button in a DRAWITEMSTRUCT and sends it to the parent. The structure lives on
    // the stack, which is enough because SendMessage returns only after the parent has drawn.
    void Draw(CDC& dc, UINT nAction)
    {
        CWnd* pWnd = CWnd::FromHandle(m_hWnd);
        if (CFont* pFont = CFont::FromHandle(m_hFont))
            dc.SelectObject(pFont);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(Id());
        dis.itemAction = nAction;
        // Pressed and focused gives ODS_SELECTED | ODS_FOCUS, 0x01 | 0x10 = 0x11.
        dis.itemState = (m_bPushed ? ODS_SELECTED : 0) | (FocusWindow() == m_hWnd ? ODS_FOCUS : 0)
                        | (pWnd->IsWindowEnabled() ? 0 : ODS_DISABLED);
        dis.hwndItem = m_hWnd;
        dis.hDC = dc.GetSafeHdc();
        pWnd->GetClientRect(&dis.rcItem);
        // Without a parent there is nobody to draw, and the button stays unpainted.
        const HWND hParent = Parent();
        if (!hParent)
            return;
        // The parent chooses the colours first: the brush it answers fills the button and the
        // DC keeps the text colour it set, for the drawing to use.
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
        const auto hBrush = reinterpret_cast<HBRUSH>(
            ::SendMessage(hParent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dis.hDC), reinterpret_cast<LPARAM>(m_hWnd)));
        // If the parent answers no brush, the background is left for WM_DRAWITEM to fill.
        if (CBrush* pBrush = hBrush ? CBrush::FromHandle(hBrush) : nullptr)
            dc.FillRect(&dis.rcItem, pBrush);
        ::SendMessage(hParent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }

    QString m_text;
    HFONT m_hFont = nullptr;
    // False during a press while the mouse is off the button, when m_bTracking is still true.
    bool m_bPushed = false;
    bool m_bTracking = false;
};

} // namespace

std::unique_ptr<CControlImpl> MakeButtonImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost)
{
    // The owner-drawn kind has no Qt widget inside, so it does not need pHost.
    if ((dwStyle & BS_TYPEMASK) == BS_OWNERDRAW)
        return std::make_unique<COwnerDrawButtonImpl>(hWnd);
    return CButtonImpl::Make(hWnd, dwStyle, pHost);
}
