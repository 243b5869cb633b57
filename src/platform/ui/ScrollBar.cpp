/*
 * Implements Win32 scroll bars on top of QScrollBar, both for a window's own two bars and for the
 * ScrollBar control. CBarLink holds range, page and position; what the user does on the Qt bar
 * becomes a notification, and the position changes when the owner answers with a Set. CWindowBars
 * keeps a pair of links on a window's edges and sends WM_HSCROLL and WM_VSCROLL, while
 * CScrollBarImpl serves one link through SBM_ messages. The free functions take one way or the
 * other depending on SB_CTL, and the CWnd and CScrollBar methods are built on them.
 */
#include "platform/ui/ScrollBar.h"

#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSizeGrip>

#include <algorithm>
#include <functional>
#include <map>

#include "platform/ui/ControlImpl.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/QtControl.h"
#include "platform/ui/ScrollBarImpl.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WndWidget.h"

namespace {

// The state CBarLink keeps for one bar. After CBarLink::Set, nMin <= nMax, the page is no larger
// than the range, and nPos lies between nMin and Limit. nTrackPos follows the thumb during a drag,
// while nPos waits for the owner.
struct CBarState
{
    int nMin = 0;
    int nMax = 100;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// The largest position: a page before the end of the range.
int Limit(const CBarState& s)
{
    // For 0 to 100 with a page of 10 the limit is 91, where the last page shows 91 to 100. Without
    // a page it is nMax. The max keeps a page wider than the range from giving a limit below nMin.
    return s.nPage > 0 ? std::max(s.nMax - static_cast<int>(s.nPage) + 1, s.nMin) : s.nMax;
}

UINT ScrollCode(int nAction)
{
    switch (nAction) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    // Stands for "no request": OnAction sends nothing for this code, as the end of a scroll is
    // reported elsewhere.
    default: return SB_ENDSCROLL;
    }
}

// A QScrollBar whose arrows and page areas repeat on the layer's clock (SetTimer), so a held
// button repeats as timers do, and under a CTestClock only when the test moves time: Qt's own
// repeat is stopped as soon as it starts, and a thread timer triggers the held action.
class CLayerScrollBar final : public QScrollBar
{
public:
    explicit CLayerScrollBar(Qt::Orientation orientation, QWidget* pParent = nullptr) : QScrollBar(orientation, pParent) {}
    ~CLayerScrollBar() override { StopRepeat(); }

protected:
    void mousePressEvent(QMouseEvent* pEvent) override
    {
        // The base class handles the press first: it performs the first step itself and sets the
        // repeat action that is read next. There is none when the thumb was pressed.
        QScrollBar::mousePressEvent(pEvent);
        const SliderAction action = repeatAction();
        if (action == SliderNoAction)
            return;
        setRepeatAction(SliderNoAction);
        StopRepeat();
        m_action = action;
        // A timer without a window reports just its id, so the map from id to bar is how OnRepeat
        // finds its way back here.
        m_nTimer = SetUiTimer(nullptr, 0, kFirstDelay, &CLayerScrollBar::OnRepeat);
        Repeaters()[m_nTimer] = this;
    }
    void mouseReleaseEvent(QMouseEvent* pEvent) override
    {
        StopRepeat();
        QScrollBar::mouseReleaseEvent(pEvent);
    }
    // A bar hidden while its arrow is held may not see the release, and the timer would go on
    // scrolling.
    void hideEvent(QHideEvent* pEvent) override
    {
        StopRepeat();
        QScrollBar::hideEvent(pEvent);
    }

private:
    // Together with the step made by the press itself, a held arrow acts at 0, 500, 550, 600 and
    // so on.
    static constexpr UINT kFirstDelay = 500;
    static constexpr UINT kRepeatDelay = 50;

    // Shared by all bars and keyed by timer id. The QPointer reads as null for a bar that is gone,
    // so a late timer call does not reach a deleted object.
    static std::map<UINT_PTR, QPointer<CLayerScrollBar>>& Repeaters()
    {
        static std::map<UINT_PTR, QPointer<CLayerScrollBar>> s_repeaters;
        return s_repeaters;
    }
    static void OnRepeat(HWND, UINT, UINT_PTR nIDEvent, DWORD)
    {
        const auto it = Repeaters().find(nIDEvent);
        CLayerScrollBar* pBar = it == Repeaters().end() ? nullptr : it->second.data();
        // The timer has no living bar any more: stop it and drop its entry, if there is one.
        if (!pBar) {
            KillUiTimer(nullptr, nIDEvent);
            if (it != Repeaters().end())
                Repeaters().erase(it);
            return;
        }
        pBar->Repeat();
    }
    void Repeat()
    {
        if (m_bFirst) {
            // After the first delay the action repeats faster.
            m_bFirst = false;
            KillUiTimer(nullptr, m_nTimer);
            Repeaters().erase(m_nTimer);
            m_nTimer = SetUiTimer(nullptr, 0, kRepeatDelay, &CLayerScrollBar::OnRepeat);
            // The new timer has a new id, so the map entry has to move with it or the next tick
            // would find no bar.
            Repeaters()[m_nTimer] = this;
        }
        // Comes last because the action notifies the owner, whose code may hide or delete this
        // bar; no member is touched afterwards.
        triggerAction(m_action);
    }
    void StopRepeat()
    {
        if (!m_nTimer)
            return;
        KillUiTimer(nullptr, m_nTimer);
        Repeaters().erase(m_nTimer);
        m_nTimer = 0;
        // The next press starts with the long delay again.
        m_bFirst = true;
    }

    SliderAction m_action = SliderNoAction;
    UINT_PTR m_nTimer = 0;
    bool m_bFirst = true;
};

// A QScrollBar that shows a bar's state and turns what the user does into scroll requests,
// leaving the position to the owner: the Qt bar is put back to the state's position before
// each request goes out, so only a position the owner sets stays.
class CBarLink final : public QObject
{
public:
    using NotifyFunction = std::function<void(UINT nCode, int nPos)>;

    CBarLink(QScrollBar* pBar, NotifyFunction notify) : m_pBar(pBar), m_notify(std::move(notify))
    {
        // Without tracking, Qt keeps its value during a drag and moves just the thumb, which
        // leaves the position to the owner.
        pBar->setTracking(false);
        pBar->installEventFilter(this);
        QObject::connect(pBar, &QAbstractSlider::actionTriggered, this, [this](int nAction) { OnAction(nAction); });
        // Without tracking a dragged thumb triggers no action until it is let go; the owner
        // hears of each move at once.
        QObject::connect(pBar, &QAbstractSlider::sliderMoved, this, [this](int nPos) { OnThumbMoved(nPos); });
        QObject::connect(pBar, &QAbstractSlider::sliderReleased, this, [this] {
            // The owner reads where the thumb was let go as the track position, as during the drag.
            m_bReleasing = true;
            // Qt has already cleared isSliderDown when it emits sliderReleased, so m_bReleasing is
            // what makes Get still answer the track position during this call.
            m_notify(SB_THUMBPOSITION, m_state.nTrackPos);
            m_bReleasing = false;
            m_notify(SB_ENDSCROLL, 0);
        });
        Apply();
    }

    const CBarState& State() const { return m_state; }
    QScrollBar* Bar() const { return m_pBar; }

    // Answers the new position.
    int Set(const SCROLLINFO& si)
    {
        // Order matters: the page is limited by the new range, and the position by both. Parts not
        // named in fMask keep their values, but the position is limited again on each call, so a
        // larger page alone can pull it back.
        if (si.fMask & SIF_RANGE) {
            m_state.nMin = si.nMin;
            // A maximum below the minimum is raised to it, giving an empty range.
            m_state.nMax = std::max(si.nMax, si.nMin);
        }
        // A page can cover at most the whole range, which is 101 positions for 0 to 100.
        if (si.fMask & SIF_PAGE)
            m_state.nPage = std::min<UINT>(si.nPage, static_cast<UINT>(m_state.nMax - m_state.nMin + 1));
        if (si.fMask & SIF_POS)
            m_state.nPos = si.nPos;
        // With range 0 to 100 and page 10, a requested position of 95 becomes 91.
        m_state.nPos = std::clamp(m_state.nPos, m_state.nMin, Limit(m_state));
        m_state.nTrackPos = m_state.nPos;
        Apply();
        return m_state.nPos;
    }

    void Get(SCROLLINFO& si) const
    {
        if (si.fMask & SIF_RANGE) {
            si.nMin = m_state.nMin;
            si.nMax = m_state.nMax;
        }
        if (si.fMask & SIF_PAGE)
            si.nPage = m_state.nPage;
        if (si.fMask & SIF_POS)
            si.nPos = m_state.nPos;
        // While the thumb is held, or its release is being reported, this is where the thumb is;
        // at other times it equals the position.
        if (si.fMask & SIF_TRACKPOS)
            si.nTrackPos = (m_pBar && m_pBar->isSliderDown()) || m_bReleasing ? m_state.nTrackPos : m_state.nPos;
    }

    // Scrolling is possible: the range is more than a page.
    bool Needed() const { return Limit(m_state) > m_state.nMin; }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        // The end of a click on an arrow or beside the thumb; a drag ends in sliderReleased.
        if (pObject == m_pBar && pEvent->type() == QEvent::MouseButtonRelease && !m_pBar->isSliderDown()) {
            QPointer<QObject> pAlive(this);
            // The release is delivered here by hand so that SB_ENDSCROLL follows whatever the bar
            // does with it. Calling event() directly does not pass through event filters again,
            // and returning true keeps Qt from delivering it a second time.
            m_pBar->event(pEvent);
            // Handling the release can run code that deletes this link, so m_notify is used just
            // if it still exists.
            if (pAlive)
                m_notify(SB_ENDSCROLL, 0);
            return true;
        }
        return QObject::eventFilter(pObject, pEvent);
    }

private:
    // Copies the state to the Qt bar. The setters can emit signals, for instance sliderMoved while
    // the thumb is held, and the raised m_nSilent makes OnThumbMoved and OnAction ignore them.
    void Apply()
    {
        if (!m_pBar)
            return;
        ++m_nSilent;
        // Qt's maximum is the last reachable position, hence Limit and not nMax. The range is set
        // before the value, which Qt would otherwise cut to the old range.
        m_pBar->setRange(m_state.nMin, Limit(m_state));
        // At least 1, so that a click beside the thumb still counts as a step when no page is set.
        m_pBar->setPageStep(std::max<int>(static_cast<int>(m_state.nPage), 1));
        m_pBar->setSingleStep(1);
        m_pBar->setValue(m_state.nPos);
        m_pBar->setSliderPosition(m_state.nPos);
        --m_nSilent;
    }

    void OnThumbMoved(int nPos)
    {
        if (m_nSilent > 0 || !m_pBar)
            return;
        // nPos stays as it is; the owner decides whether the view follows the drag.
        m_state.nTrackPos = nPos;
        m_notify(SB_THUMBTRACK, nPos);
    }

    void OnAction(int nAction)
    {
        if (m_nSilent > 0 || !m_pBar)
            return;
        // A thumb let go: the owner is told by sliderReleased; the bar shows the owner's position.
        if (nAction == QAbstractSlider::SliderMove) {
            // Qt takes over the slider position right after this signal, so it is put back to the
            // owner's position first.
            Apply();
            return;
        }
        const UINT nCode = ScrollCode(nAction);
        // Qt has moved the slider position already and makes it the value after this signal;
        // resetting it undoes that step. It must come before m_notify, so that a position set by
        // the owner in reply is the one that stays.
        Apply();
        // Line, page and end requests carry no position, so 0 is passed.
        if (nCode != SB_ENDSCROLL)
            m_notify(nCode, 0);
    }

    QPointer<QScrollBar> m_pBar;
    NotifyFunction m_notify;
    CBarState m_state;
    // A counter and not a flag, so nested calls of Apply stay silent until the outermost one ends.
    int m_nSilent = 0;
    bool m_bReleasing = false;   // while SB_THUMBPOSITION goes out
};

// A window's own two bars: Qt scroll bars on its widget's right and bottom edges, shown while
// the window's style asks for them.
class CWindowBars final : public QObject
{
public:
    // The host widget owns this object and the two Qt bars, and this object owns the links. The
    // filter on the host keeps the bars at its edges when it is resized.
    explicit CWindowBars(HWND hWnd, QWidget* pHost) : QObject(pHost), m_hWnd(hWnd), m_pHost(pHost)
    {
        for (int nBar : {SB_HORZ, SB_VERT}) {
            auto* pBar = new CLayerScrollBar(nBar == SB_VERT ? Qt::Vertical : Qt::Horizontal, pHost);
            pBar->hide();
            const UINT nMessage = nBar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
            // The message has room for 16 bits of position: a thumb at 70000 arrives as 4464. An
            // owner with a larger range asks GetScrollInfo for SIF_TRACKPOS instead.
            m_pLinks[nBar] = new CBarLink(pBar, [hWnd, nMessage](UINT nCode, int nPos) {
                ::SendMessage(hWnd, nMessage, MAKEWPARAM(static_cast<int>(nCode), nPos), 0);
            });
            m_pLinks[nBar]->setParent(this);
        }
        pHost->installEventFilter(this);
    }

    // Finds the bars of a window, making them when bMake is set. Null for a window without a
    // widget and for one whose control is a Qt control, which gets no bars from here.
    static CWindowBars* Of(HWND hWnd, bool bMake)
    {
        CWndWidget* pWidget = CWndWidget::Of(hWnd);
        if (!pWidget || dynamic_cast<CQtControl*>(pWidget->Control()))
            return nullptr;
        // findChild() cannot tell this class from any other child (it has no meta-object of
        // its own), so each child's dynamic type is checked.
        CWindowBars* pBars = nullptr;
        for (QObject* pChild : pWidget->children()) {
            if ((pBars = dynamic_cast<CWindowBars*>(pChild)))
                break;
        }
        if (!pBars && bMake)
            pBars = new CWindowBars(hWnd, pWidget);
        return pBars;
    }

    // Anything other than SB_VERT means the horizontal bar, so the index stays within the array.
    CBarLink& Link(int nBar) { return *m_pLinks[nBar == SB_VERT ? SB_VERT : SB_HORZ]; }

    // Places and shows the bars the style asks for.
    void Layout()
    {
        CWnd* pWnd = CWnd::FromHandle(m_hWnd);
        if (!pWnd || !m_pHost)
            return;
        const DWORD dwStyle = pWnd->GetStyle();
        const bool bVert = (dwStyle & WS_VSCROLL) != 0;
        const bool bHorz = (dwStyle & WS_HSCROLL) != 0;
        const int cxBar = GetSystemMetrics(SM_CXVSCROLL);
        const int cyBar = GetSystemMetrics(SM_CYHSCROLL);
        const QSize size = m_pHost->size();
        QScrollBar* pVert = m_pLinks[SB_VERT]->Bar();
        QScrollBar* pHorz = m_pLinks[SB_HORZ]->Bar();
        // With both bars shown, each stops short of the corner: in a 200 by 100 host with bars 16
        // thick, the vertical one is 84 high and the horizontal one 184 wide.
        pVert->setGeometry(size.width() - cxBar, 0, cxBar, size.height() - (bHorz ? cyBar : 0));
        pHorz->setGeometry(0, size.height() - cyBar, size.width() - (bVert ? cxBar : 0), cyBar);
        pVert->setVisible(bVert);
        pHorz->setVisible(bHorz);
        // The host may have other child widgets, which would otherwise cover the bars.
        pVert->raise();
        pHorz->raise();
    }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pObject == m_pHost && pEvent->type() == QEvent::Resize)
            Layout();
        return QObject::eventFilter(pObject, pEvent);
    }

private:
    const HWND m_hWnd;
    QPointer<QWidget> m_pHost;
    // Indexed by SB_HORZ (0) and SB_VERT (1).
    CBarLink* m_pLinks[2] = {};         // children of this object
};

// The "ScrollBar" control: a Qt scroll bar filling the window.
class CScrollBarImpl final : public CQtControl
{
public:
    static std::unique_ptr<CScrollBarImpl> Make(HWND hWnd, DWORD dwStyle, QWidget* pHost)
    {
        const bool bVertical = (dwStyle & SBS_VERT) != 0;
        auto* pBar = new CLayerScrollBar(bVertical ? Qt::Vertical : Qt::Horizontal);
        auto pImpl = std::unique_ptr<CScrollBarImpl>(new CScrollBarImpl(hWnd, pHost, pBar));
        CScrollBarImpl* pSelf = pImpl.get();
        pImpl->m_pLink = new CBarLink(pBar, [pSelf, bVertical](UINT nCode, int nPos) { pSelf->NotifyScroll(bVertical, nCode, nPos); });
        pImpl->m_pLink->setParent(pImpl.get());
        SCROLLINFO si;
        si.fMask = SIF_RANGE;
        si.nMax = 100;
        pImpl->m_pLink->Set(si);
        return pImpl;
    }

protected:
    bool HandleClass(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        SCROLLINFO si;
        switch (message) {
        case SBM_SETPOS:
            // The answer is the previous position, so it is read before Set.
            lResult = m_pLink->State().nPos;
            si.fMask = SIF_POS;
            si.nPos = static_cast<int>(wParam);
            m_pLink->Set(si);
            return true;
        case SBM_GETPOS:
            lResult = m_pLink->State().nPos;
            return true;
        case SBM_SETRANGE:
            lResult = m_pLink->State().nPos;
            si.fMask = SIF_RANGE;
            si.nMin = static_cast<int>(wParam);
            si.nMax = static_cast<int>(lParam);
            m_pLink->Set(si);
            return true;
        case SBM_GETRANGE:
            if (auto* pMin = reinterpret_cast<int*>(wParam))
                *pMin = m_pLink->State().nMin;
            if (auto* pMax = reinterpret_cast<int*>(lParam))
                *pMax = m_pLink->State().nMax;
            lResult = 0;
            return true;
        case SBM_SETSCROLLINFO:
            // Unlike SBM_SETPOS, this answers the position after the change and after limiting.
            lResult = lParam ? m_pLink->Set(*reinterpret_cast<LPCSCROLLINFO>(lParam)) : 0;
            return true;
        case SBM_GETSCROLLINFO:
            if (lParam)
                m_pLink->Get(*reinterpret_cast<LPSCROLLINFO>(lParam));
            lResult = lParam ? TRUE : FALSE;
            return true;
        default:
            return false;
        }
    }
    UINT CtlColorMessage() const override { return WM_CTLCOLORSCROLLBAR; }

private:
    using CQtControl::CQtControl;
    CBarLink* m_pLink = nullptr;        // a child of this object
};

// A "ScrollBar" control with SBS_SIZEGRIP: a Qt size grip filling the window, which sizes the
// top-level window or MDI child it lies in, within that frame's track sizes.
class CSizeGripImpl final : public CQtControl
{
public:
    CSizeGripImpl(HWND hWnd, QWidget* pHost) : CQtControl(hWnd, pHost, new QSizeGrip(pHost)) {}

protected:
    bool HandleClass(UINT, WPARAM, LPARAM, LRESULT&) override { return false; }
};

} // namespace

// The widget's size less the bars its style shows. The result is an invalid QSize when there is no
// widget.
QSize ClientSizeOf(HWND hWnd)
{
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    QWidget* pWidget = pWnd ? pWnd->GetSafeWidget() : nullptr;
    if (!pWidget)
        return QSize();
    QSize size = pWidget->size();
    // Looks without creating, so asking for the size does not give a window bars it never had.
    if (CWindowBars::Of(hWnd, false)) {
        if (pWnd->GetStyle() & WS_VSCROLL)
            size.rwidth() -= GetSystemMetrics(SM_CXVSCROLL);
        if (pWnd->GetStyle() & WS_HSCROLL)
            size.rheight() -= GetSystemMetrics(SM_CYHSCROLL);
    }
    // A window narrower than its bar would give a negative size: 10 less 16 becomes 0.
    return size.expandedTo(QSize(0, 0));
}

std::unique_ptr<CControlImpl> MakeScrollBarImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost)
{
    // Tested first, so a size grip ignores the orientation bits.
    if (dwStyle & SBS_SIZEGRIP)
        return std::make_unique<CSizeGripImpl>(hWnd, pHost);
    return CScrollBarImpl::Make(hWnd, dwStyle, pHost);
}

// Brings the bars in line with the window's current style, creating them on first use.
void UpdateWindowBars(HWND hWnd)
{
    if (CWindowBars* pBars = CWindowBars::Of(hWnd, true))
        pBars->Layout();
}

// Answers the position after limiting, or 0 when there is nothing to set. The redraw argument is
// unused, since Qt repaints a bar when its values change.
int SetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO lpsi, BOOL)
{
    if (!lpsi)
        return 0;
    // For SB_CTL, hWnd is the scroll bar control itself, and the message leads to CScrollBarImpl.
    if (nBar == SB_CTL)
        return static_cast<int>(::SendMessage(hWnd, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(lpsi)));
    CWindowBars* pBars = CWindowBars::Of(hWnd, true);
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    if (!pBars || !pWnd)
        return 0;
    CBarLink& link = pBars->Link(nBar);
    const int nPos = link.Set(*lpsi);
    // A new range or page decides whether the bar is shown; a position alone does not. Range 0 to
    // 9 with page 10 has limit 0, so nothing can scroll and the bar is hidden, or stays visible
    // but disabled with SIF_DISABLENOSCROLL.
    if (lpsi->fMask & (SIF_RANGE | SIF_PAGE)) {
        const bool bNeeded = link.Needed();
        link.Bar()->setEnabled(bNeeded);
        pWnd->ShowScrollBar(static_cast<UINT>(nBar), bNeeded || (lpsi->fMask & SIF_DISABLENOSCROLL));
    }
    return nPos;
}

BOOL GetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO lpsi)
{
    if (!lpsi)
        return FALSE;
    if (nBar == SB_CTL)
        return static_cast<BOOL>(::SendMessage(hWnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)));
    // Creates the bars if needed, so a window that has never set a range answers the default 0 to
    // 100.
    CWindowBars* pBars = CWindowBars::Of(hWnd, true);
    if (!pBars)
        return FALSE;
    pBars->Link(nBar).Get(*lpsi);
    return TRUE;
}

int GetScrollPos(HWND hWnd, int nBar)
{
    SCROLLINFO si;
    si.fMask = SIF_POS;
    // 0 can mean failure as well as position 0.
    return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw)
{
    // Read before the change, as the old position is the answer.
    const int nOld = GetScrollPos(hWnd, nBar);
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = nPos;
    SetScrollInfo(hWnd, nBar, &si, bRedraw);
    return nOld;
}

BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = nMinPos;
    si.nMax = nMaxPos;
    SetScrollInfo(hWnd, nBar, &si, bRedraw);
    // Tells whether the window exists, not whether the range was taken.
    return IsWindow(hWnd);
}

BOOL GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos)
{
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    if (!GetScrollInfo(hWnd, nBar, &si))
        return FALSE;
    if (lpMinPos)
        *lpMinPos = si.nMin;
    if (lpMaxPos)
        *lpMaxPos = si.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hWnd, int nBar, BOOL bShow)
{
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    if (!pWnd)
        return FALSE;
    pWnd->ShowScrollBar(static_cast<UINT>(nBar), bShow);
    return TRUE;
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    if (!lpScrollInfo || !IsWindow(m_hWnd))
        return FALSE;
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    if (!lpScrollInfo)
        return FALSE;
    // Replaces whatever mask the caller had put in the structure.
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

int CWnd::GetScrollPos(int nBar) const
{
    return ::GetScrollPos(m_hWnd, nBar);
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw);
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}

void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const
{
    ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}

int CWnd::GetScrollLimit(int nBar)
{
    SCROLLINFO si;
    if (!GetScrollInfo(nBar, &si, SIF_RANGE | SIF_PAGE))
        return 0;
    // Limit uses range and page alone, so the two positions are passed as 0.
    return Limit(CBarState{si.nMin, si.nMax, si.nPage, 0, 0});
}

// The style bits decide which bars are visible. SB_BOTH changes both, and a value that names
// neither bar, such as SB_CTL, changes nothing.
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow)
{
    if (!m_pWidget)
        return;
    DWORD dwBits = 0;
    if (nBar == SB_HORZ || nBar == SB_BOTH)
        dwBits |= WS_HSCROLL;
    if (nBar == SB_VERT || nBar == SB_BOTH)
        dwBits |= WS_VSCROLL;
    const DWORD dwOld = m_dwStyle;
    m_dwStyle = bShow ? (m_dwStyle | dwBits) : (m_dwStyle & ~dwBits);
    // SetScrollInfo comes here on each range or page change; stopping when no bit changed spares a
    // new layout each time.
    if (m_dwStyle == dwOld)
        return;
    // The style must be updated before this call, because Layout reads it to place and show the
    // bars.
    UpdateWindowBars(m_hWnd);
    // The client area changed size.
    m_pWidget->SyncGeometry();
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("ScrollBar", nullptr, dwStyle, rect, pParentWnd, nID);
}

// The methods of this class pass SB_CTL, so they go by message to the control's own link and not
// to a window's edge bars.
int CScrollBar::GetScrollPos() const
{
    return ::GetScrollPos(m_hWnd, SB_CTL);
}

int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw)
{
    return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw);
}

void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const
{
    ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos);
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    if (!lpScrollInfo || !IsWindow(m_hWnd))
        return FALSE;
    ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    if (!lpScrollInfo)
        return FALSE;
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}

int CScrollBar::GetScrollLimit()
{
    SCROLLINFO si;
    // On failure the structure holds nothing useful, so the limit is given as 0.
    if (!GetScrollInfo(&si, SIF_RANGE | SIF_PAGE))
        return 0;
    return Limit(CBarState{si.nMin, si.nMax, si.nPage, 0, 0});
}
