/*
 * Backs the Win32 trackbar, up-down and progress bar controls with Qt widgets. For each one, Make
 * builds the widget and sets the Win32 defaults, and HandleClass answers the control's own
 * messages, returning false for those it does not know. The slider and the progress bar leave
 * range and position in the Qt widget, while the spin control is just two buttons and keeps them
 * itself. User changes of the slider and the spin control go out through NotifyScroll; changes
 * made by message do not.
 */
#include "platform/ui/QtControl.h"

#include <QBoxLayout>
#include <QProgressBar>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <string>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WndWidget.h"

namespace {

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
        // Keys and wheel have to follow the turned appearance: with the minimum at the top, Page
        // Up must lower the value.
        pSlider->setInvertedControls(bVertical);
        pSlider->setRange(0, 100);
        // A fifth of the default range. Later range messages leave the page step as it is.
        pSlider->setPageStep(20);
        // TBS_NOTICKS wins when TBS_BOTH is set as well.
        pSlider->setTickPosition((dwStyle & TBS_NOTICKS) ? QSlider::NoTicks : (dwStyle & TBS_BOTH) ? QSlider::TicksBothSides
                                                                                                  : QSlider::TicksBelow);
        auto pImpl = std::unique_ptr<CSliderImpl>(new CSliderImpl(hWnd, pHost, pSlider));
        pImpl->m_pSlider = pSlider;
        CSliderImpl* pSelf = pImpl.get();
        // Qt emits actionTriggered before it changes the value, so m_nAction already names the
        // cause when valueChanged asks ScrollCode for it. The impl is the context object of these
        // connections, which therefore end with it.
        QObject::connect(pSlider, &QAbstractSlider::actionTriggered, pImpl.get(), [pSelf](int nAction) {
            pSelf->m_nAction = nAction;
        });
        QObject::connect(pSlider, &QAbstractSlider::valueChanged, pImpl.get(), [pSelf, bVertical](int nValue) {
            if (pSelf->m_nSilent == 0)
                pSelf->NotifyScroll(bVertical, pSelf->ScrollCode(), nValue);
        });
        // Letting the thumb go sends two notifications in this order: the final position, then the
        // end of the scroll.
        QObject::connect(pSlider, &QAbstractSlider::sliderReleased, pImpl.get(), [pSelf, bVertical] {
            pSelf->NotifyScroll(bVertical, SB_THUMBPOSITION, pSelf->m_pSlider->value());
            pSelf->NotifyScroll(bVertical, SB_ENDSCROLL, 0);
        });
        return pImpl;
    }

protected:
    bool HandleClass(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        // The QPointer is null once Qt has deleted the slider; the message then counts as not
        // handled.
        if (!m_pSlider)
            return false;
        // Setting the value or range from a message can emit valueChanged. The handler connected
        // in Make sends nothing while m_nSilent is non-zero, so the program does not hear its own
        // changes as user scrolling.
        CSilence silence(m_nSilent);
        switch (message) {
        case TBM_GETPOS: lResult = m_pSlider->value(); return true;
        // Qt limits the value to the current range, so a position set before its range may be cut:
        // 150 becomes 100 under the default range.
        case TBM_SETPOS: m_pSlider->setValue(static_cast<int>(lParam)); return true;
        case TBM_GETRANGEMIN: lResult = m_pSlider->minimum(); return true;
        case TBM_GETRANGEMAX: lResult = m_pSlider->maximum(); return true;
        case TBM_SETRANGE:
            // The minimum is in the low word and the maximum in the high word. The casts to SHORT
            // keep the sign: a low word of 0xFFFB gives -5, not 65531.
            m_pSlider->setRange(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                                static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam))));
            return true;
        case TBM_SETRANGEMIN: m_pSlider->setMinimum(static_cast<int>(lParam)); return true;
        case TBM_SETRANGEMAX: m_pSlider->setMaximum(static_cast<int>(lParam)); return true;
        // The answer is the old page step, so it has to be read before the new one is stored.
        case TBM_SETPAGESIZE: lResult = m_pSlider->pageStep(); m_pSlider->setPageStep(static_cast<int>(lParam)); return true;
        case TBM_GETPAGESIZE: lResult = m_pSlider->pageStep(); return true;
        case TBM_SETTICFREQ: m_pSlider->setTickInterval(static_cast<int>(wParam)); return true;
        case TBM_SETLINESIZE: lResult = m_pSlider->singleStep(); m_pSlider->setSingleStep(static_cast<int>(lParam)); return true;
        case TBM_GETLINESIZE: lResult = m_pSlider->singleStep(); return true;
        default: return false;
        }
    }

private:
    using CQtControl::CQtControl;

    // Translates the last slider action into a Win32 scroll code. "Down" codes mean toward the
    // maximum, for horizontal sliders too. A dragged thumb, or a change with no recorded action,
    // falls to SB_THUMBTRACK.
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
    // The last action Qt reported; it is not cleared after use.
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
        // With auto-repeat a held button keeps emitting clicked, and each click is one Step.
        pUp->setAutoRepeat(true);
        pDown->setAutoRepeat(true);
        QBoxLayout* pLayout = bHorz ? static_cast<QBoxLayout*>(new QHBoxLayout(pFrame)) : new QVBoxLayout(pFrame);
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->setSpacing(0);
        // The first widget is on top or at the left, so the horizontal layout needs the reverse
        // order to put the right arrow on the right.
        pLayout->addWidget(bHorz ? pDown : pUp);
        pLayout->addWidget(bHorz ? pUp : pDown);
        for (QToolButton* pButton : {pUp, pDown})
            pButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        auto pImpl = std::unique_ptr<CSpinImpl>(new CSpinImpl(hWnd, pHost, pFrame));
        CSpinImpl* pSelf = pImpl.get();
        pImpl->m_bHorz = bHorz;
        QObject::connect(pUp, &QToolButton::clicked, pImpl.get(), [pSelf] { pSelf->Step(1); });
        QObject::connect(pDown, &QToolButton::clicked, pImpl.get(), [pSelf] { pSelf->Step(-1); });
        // The buddy is looked up once, here; siblings created later do not change it.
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
            // The upper end is in the low word, the reverse of TBM_SETRANGE: MAKELONG(10, 0) gives
            // upper 10 and lower 0. Upper may be less than lower.
            m_nUpper = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
            m_nLower = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
            // Brings the position into the new range and refreshes the buddy: with position 0, a
            // new range of 5 to 10 gives 5.
            SetPos(m_nPos);
            return true;
        case UDM_SETRANGE32:
            m_nLower = static_cast<int>(static_cast<INT_PTR>(wParam));
            m_nUpper = static_cast<int>(lParam);
            SetPos(m_nPos);
            return true;
        case UDM_GETRANGE:
            // Each end is cut to 16 bits here; UDM_GETRANGE32 gives the full values.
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
            // The position is a signed 16-bit value, so this message reaches -32768 to 32767 even
            // if the range is wider.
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
            // The stored handle may belong to a window that has since been destroyed, so it is
            // checked before it is given out.
            lResult = reinterpret_cast<LRESULT>(IsWindow(m_hBuddy) ? m_hBuddy : nullptr);
            return true;
        default:
            return false;
        }
    }

private:
    using CQtControl::CQtControl;

    // Walks the host's siblings in child order and remembers the last one with a window handle
    // until it meets hWnd. The result is null when hWnd comes first or the host has no parent; if
    // hWnd is not found at all, it is the last sibling with a handle.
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

    // One click of an arrow: nToward is 1 for the up or right arrow and -1 for the other. The
    // order is to ask the parent, compute the position, store it and then notify.
    void Step(int nToward)
    {
        // With a reversed range, moving toward the upper end lowers the number. Under the default
        // range (lower 100, upper 0) an up click at 50 gives direction -1 and position 49.
        int nDirection = m_nUpper >= m_nLower ? nToward : -nToward;
        const int nMin = std::min(m_nLower, m_nUpper);
        const int nMax = std::max(m_nLower, m_nUpper);
        // The parent hears of the step first: it may refuse it or change its size.
        if (const HWND hParent = Parent()) {
            NMUPDOWN nmud;
            nmud.hdr.hwndFrom = m_hWnd;
            nmud.hdr.idFrom = static_cast<UINT_PTR>(Id());
            nmud.hdr.code = UDN_DELTAPOS;
            nmud.iPos = m_nPos;
            nmud.iDelta = nDirection;
            if (::SendMessage(hParent, WM_NOTIFY, nmud.hdr.idFrom, reinterpret_cast<LPARAM>(&nmud)) != 0
                || !IsWindow(m_hWnd))
                return;
            // The parent may have written a new delta into the structure. A delta of 0 leaves the
            // position as it was and ends at the equality check below.
            nDirection = nmud.iDelta;
        }
        int nPos = m_nPos + nDirection;
        // In a range of 0 to 10, a step of 1 from 10 gives 11, which wraps to 0 with UDS_WRAP and
        // stays at 10 without it. The overshoot is not carried over: 8 plus 5 also wraps to 0.
        if (nPos < nMin || nPos > nMax)
            nPos = (Style() & UDS_WRAP) ? (nPos < nMin ? nMax : nMin) : std::clamp(nPos, nMin, nMax);
        // At an end without wrapping nothing changed, so the parent gets no scroll message.
        if (nPos == m_nPos)
            return;
        // Stored before the notifications go out, so a parent that answers them with UDM_GETPOS
        // reads the new position.
        SetPos(nPos);
        NotifyScroll(!m_bHorz, SB_THUMBPOSITION, m_nPos);
        NotifyScroll(!m_bHorz, SB_ENDSCROLL, m_nPos);
    }

    void SetPos(int nPos)
    {
        // The ends are sorted first because the range may be reversed and std::clamp requires its
        // low bound not to exceed the high one.
        m_nPos = std::clamp(nPos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
        ShowInBuddy();
    }

    void ShowInBuddy()
    {
        // The style and the handle are checked at each update, so a buddy that has been destroyed
        // is skipped. The text is plain decimal, without digit grouping.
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
    // Not owned; it can outlive its window, hence the IsWindow checks.
    HWND m_hBuddy = nullptr;
};

// Range and position live in the QProgressBar; just the step is kept here. Position messages
// answer the position from before the change.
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
        // Read before the switch, since several cases change the value and then answer the old
        // one.
        const int nOldPos = m_pBar->value();
        switch (message) {
        case PBM_SETRANGE:
            lResult = MAKELONG(static_cast<WORD>(m_pBar->minimum()), static_cast<WORD>(m_pBar->maximum()));
            // Unlike the slider's range words, these are taken as unsigned, so each end runs from
            // 0 to 65535.
            m_pBar->setRange(LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
            return true;
        case PBM_SETRANGE32:
            // The old range is answered in two 16-bit words even though the new one is 32-bit.
            lResult = MAKELONG(static_cast<WORD>(m_pBar->minimum()), static_cast<WORD>(m_pBar->maximum()));
            m_pBar->setRange(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam));
            return true;
        case PBM_GETRANGE:
            // wParam selects which end is the result. When lParam is given, it receives both ends,
            // the low one first.
            lResult = wParam ? m_pBar->minimum() : m_pBar->maximum();
            if (auto* pRange = reinterpret_cast<int*>(lParam)) {
                pRange[0] = m_pBar->minimum();
                pRange[1] = m_pBar->maximum();
            }
            return true;
        case PBM_SETPOS:
            // QProgressBar ignores a value outside its range instead of limiting it, so without
            // the clamp an excessive position would leave the bar where it was.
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
            // The overshoot is carried over: in 0 to 100, position 95 with step 10 gives 105 and
            // then 5. A negative step works the other way: 5 with step -10 gives -5 and then 95.
            if (nPos > m_pBar->maximum())
                nPos = m_pBar->minimum() + (nPos - m_pBar->maximum());
            else if (nPos < m_pBar->minimum())
                nPos = m_pBar->maximum() - (m_pBar->minimum() - nPos);
            // Covers a step larger than the range: 50 plus 250 is 300, wraps to 200 and is limited
            // to 100.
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

std::unique_ptr<CControlImpl> MakeSliderImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost)
{
    return CSliderImpl::Make(hWnd, dwStyle, pHost);
}

std::unique_ptr<CControlImpl> MakeSpinImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost)
{
    return CSpinImpl::Make(hWnd, dwStyle, pHost);
}

std::unique_ptr<CControlImpl> MakeProgressImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost)
{
    return CProgressImpl::Make(hWnd, dwStyle, pHost);
}
