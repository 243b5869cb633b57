/*
 * Draws and works the frame, caption and buttons of MDI child windows, on a QMdiSubWindow that
 * still does the moving and sizing. A mouse event becomes a hit code by asking the child window
 * with WM_NCHITTEST, and CaptionHitTest gives the answer that follows from the caption's geometry.
 * A click on a button ends as WM_SYSCOMMAND or as the button's own message to the child. The
 * functions at the end find the subwindow through the child's handle and report failure, or do
 * nothing, where the child has no such caption. Painting, hit testing and the minimum width share
 * one list of added buttons, so a change to it is followed by a repaint.
 */
#include "platform/ui/MdiCaption.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QToolTip>
#include <QWindowStateChangeEvent>

#include <vector>

#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/GdiData.h"
#include "platform/ui/Surface.h"
#include "platform/ui/SystemMenu.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WndWidget.h"

namespace {

// Qt keeps the title bar's height and the frame's width for its own moving and sizing; these
// make them the system's caption and frame.
class CCaptionStyle final : public QProxyStyle
{
public:
    // The caption strip starts below the top frame, so the height from the window's upper edge is
    // the sum of both: a frame of 4 and a caption of 19 give 23.
    int pixelMetric(PixelMetric metric, const QStyleOption* pOption, const QWidget* pWidget) const override
    {
        if (metric == PM_TitleBarHeight)
            return GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
        if (metric == PM_MdiSubWindowFrameWidth)
            return GetSystemMetrics(SM_CXFRAME);
        return QProxyStyle::pixelMetric(metric, pOption, pWidget);
    }
    int styleHint(StyleHint hint, const QStyleOption* pOption, const QWidget* pWidget,
                  QStyleHintReturn* pReturn) const override
    {
        // Without this Qt adds a border of its own to the title bar height given above, and its
        // idea of the caption would no longer match CaptionRect.
        if (hint == SH_TitleBar_NoBorder)
            return 1;
        return QProxyStyle::styleHint(hint, pOption, pWidget, pReturn);
    }
};

QStyle* CaptionStyle()
{
    // One style serves all the subwindows, because setStyle does not take ownership. The
    // application object owns it, and the QPointer turns null when it is deleted, so a later call
    // makes a new one instead of returning a dangling pointer.
    static QPointer<CCaptionStyle> s_pStyle;
    if (!s_pStyle) {
        s_pStyle = new CCaptionStyle;
        s_pStyle->setParent(qApp);
    }
    return s_pStyle;
}

QColor SysColor(int nIndex)
{
    return ToQColor(GetSysColor(nIndex));
}

// A raised (or, pushed, sunken) two-line edge inside rc.
void DrawButtonEdge(QPainter& painter, const QRect& rc, bool bPushed)
{
    const QColor outerLight = SysColor(bPushed ? COLOR_3DDKSHADOW : COLOR_3DLIGHT);
    const QColor outerDark = SysColor(bPushed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
    const QColor innerLight = SysColor(bPushed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
    const QColor innerDark = SysColor(bPushed ? COLOR_3DLIGHT : COLOR_BTNSHADOW);
    // The dark lines are drawn after the light ones and so take the two shared corners, top right
    // and bottom left.
    const auto edge = [&painter](const QRect& r, const QColor& light, const QColor& dark) {
        painter.fillRect(r.left(), r.top(), r.width(), 1, light);
        painter.fillRect(r.left(), r.top(), 1, r.height(), light);
        painter.fillRect(r.left(), r.bottom(), r.width(), 1, dark);
        painter.fillRect(r.right(), r.top(), 1, r.height(), dark);
    };
    edge(rc, outerLight, outerDark);
    edge(rc.adjusted(1, 1, -1, -1), innerLight, innerDark);
}

enum class EGlyph { Close, Maximize, Restore, Minimize };

void DrawGlyph(QPainter& painter, const QRect& rc, EGlyph glyph)
{
    const QColor ink = SysColor(COLOR_BTNTEXT);
    // The glyphs are placed from the corner of an 8 x 7 box centred in the button: in a button 16
    // wide, x starts 4 pixels in. Some strokes reach a pixel beyond the box.
    const int x = rc.left() + (rc.width() - 8) / 2;
    const int y = rc.top() + (rc.height() - 7) / 2;
    switch (glyph) {
    case EGlyph::Close:
        // Two strokes, each two pixels wide, cross in the middle: row 0 fills columns 0-1 and 6-7,
        // row 3 has both at 3-4, and row 6 mirrors row 0.
        for (int i = 0; i < 7; ++i) {
            painter.fillRect(x + i, y + i, 2, 1, ink);
            painter.fillRect(x + 6 - i, y + i, 2, 1, ink);
        }
        break;
    case EGlyph::Maximize:
        painter.fillRect(x, y, 9, 2, ink);
        painter.fillRect(x, y, 1, 8, ink);
        painter.fillRect(x + 8, y, 1, 8, ink);
        painter.fillRect(x, y + 7, 9, 1, ink);
        break;
    case EGlyph::Restore:
        // Of the rear window just the top and right side are drawn, the part that the front one
        // leaves in view; the front outline follows, lower and to the left.
        painter.fillRect(x + 2, y - 1, 6, 2, ink);
        painter.fillRect(x + 7, y - 1, 1, 5, ink);
        painter.fillRect(x, y + 2, 6, 2, ink);
        painter.fillRect(x, y + 2, 1, 5, ink);
        painter.fillRect(x + 5, y + 2, 1, 5, ink);
        painter.fillRect(x, y + 6, 6, 1, ink);
        break;
    case EGlyph::Minimize:
        painter.fillRect(x + 1, y + 5, 6, 2, ink);
        break;
    }
}

// An MDI child's subwindow whose frame and caption the layer draws and works itself; Qt moves
// and sizes it by its caption and edges.
class CCaptionSubWindow final : public QMdiSubWindow
{
public:
    explicit CCaptionSubWindow(HWND hWnd) : m_hWnd(hWnd)
    {
        // The window flags keep a title bar, by which Qt moves the window, but ask for none of
        // Qt's buttons. Mouse tracking brings move events with no button down, which Qt needs to
        // show the sizing cursors over the edges.
        setStyle(CaptionStyle());
        setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setMouseTracking(true);
    }

    // The MDI child's window, not the subwindow itself: hit tests, system commands and button
    // messages are sent to it.
    HWND m_hWnd;
    bool m_bActive = false;
    std::vector<CAPTIONBUTTON> m_buttons;   // the program's

    // The pointer leads into m_buttons, so it holds until a button is added or removed.
    CAPTIONBUTTON* FindButton(LRESULT nHitCode)
    {
        for (CAPTIONBUTTON& button : m_buttons) {
            if (button.nHitCode == nHitCode)
                return &button;
        }
        return nullptr;
    }

    static int Frame() { return GetSystemMetrics(SM_CXFRAME); }
    static int CaptionHeight() { return GetSystemMetrics(SM_CYCAPTION); }

    // The caption strip, in the subwindow's coordinates.
    QRect CaptionRect() const
    {
        // One row less than the caption's height, which leaves a line of button face between the
        // colour and the child. HitTest adds that row back.
        return QRect(Frame(), Frame(), width() - 2 * Frame(), CaptionHeight() - 1);
    }
    // Positions count from the right: 0 close, 1 maximise, 2 minimise, 3 and up the program's.
    // Each takes a slot of SM_CXSIZE with a gap of 2. In a window 200 wide with a frame of 4 and
    // slots of 18, position 1 has nRight 178 and covers columns 162 to 177. The corners given to
    // QRect are inclusive, hence the -1.
    QRect ButtonRect(int nPosition) const
    {
        const int cx = GetSystemMetrics(SM_CXSIZE);
        const int cyButton = GetSystemMetrics(SM_CYSIZE) - 4;
        const int nRight = width() - Frame() - cx * nPosition;
        const int nTop = static_cast<int>((CaptionHeight() - cyButton) * 0.5 + Frame());
        return QRect(QPoint(nRight - (cx - 2), nTop), QPoint(nRight - 1, nTop + cyButton - 1));
    }
    QRect IconRect() const
    {
        const int cy = GetSystemMetrics(SM_CYSMICON);
        return QRect(Frame() + 1, Frame() + (CaptionHeight() - 1 - cy) / 2, GetSystemMetrics(SM_CXSMICON), cy);
    }

    // Takes a point in the subwindow's coordinates. The order matters: the child's area is ruled
    // out first, then the caption with its buttons is tried, and what remains is taken as the
    // frame.
    LRESULT HitTest(const QPoint& pt) const
    {
        if (!rect().contains(pt))
            return HTNOWHERE;
        if (widget() && widget()->isVisible() && widget()->geometry().contains(pt))
            return HTNOWHERE;
        // Includes the row under the coloured strip, so that no line between caption and child
        // falls through to the edge tests.
        const QRect rcCaption = CaptionRect().adjusted(0, 0, 0, 1);
        if (rcCaption.contains(pt)) {
            for (const CAPTIONBUTTON& button : m_buttons) {
                if (ButtonRect(button.nPosition).contains(pt))
                    return button.nHitCode;
            }
            const LRESULT kStandard[] = {HTCLOSE, HTMAXBUTTON, HTMINBUTTON};
            for (int i = 0; i < 3; ++i) {
                if (ButtonRect(i).contains(pt))
                    return kStandard[i];
            }
            // The whole first slot after the frame counts as the icon, also the pixels around the
            // picture that IconRect leaves out.
            if (pt.x() < Frame() + GetSystemMetrics(SM_CXSIZE))
                return HTSYSMENU;
            return HTCAPTION;
        }
        // In these states the edges do not size the window, so the frame acts as more caption.
        if (isMinimized() || isMaximized())
            return HTCAPTION;
        // The edges, with corners as long as the caption is high.
        const int nCorner = Frame() + CaptionHeight();
        // With a frame of 4 and a caption of 19, nCorner is 23: the point (2, 10) lies on the left
        // edge near the top and gives HTTOPLEFT, while (2, 100) in a tall window gives HTLEFT. The
        // corners must be tested before the plain edges, which would otherwise claim them.
        const bool bLeft = pt.x() < Frame(), bRight = pt.x() >= width() - Frame();
        const bool bTop = pt.y() < Frame(), bBottom = pt.y() >= height() - Frame();
        const bool bNearLeft = pt.x() < nCorner, bNearRight = pt.x() >= width() - nCorner;
        const bool bNearTop = pt.y() < nCorner, bNearBottom = pt.y() >= height() - nCorner;
        if ((bTop && bNearLeft) || (bLeft && bNearTop))
            return HTTOPLEFT;
        if ((bTop && bNearRight) || (bRight && bNearTop))
            return HTTOPRIGHT;
        if ((bBottom && bNearLeft) || (bLeft && bNearBottom))
            return HTBOTTOMLEFT;
        if ((bBottom && bNearRight) || (bRight && bNearBottom))
            return HTBOTTOMRIGHT;
        if (bTop)
            return HTTOP;
        if (bBottom)
            return HTBOTTOM;
        return bLeft ? HTLEFT : HTRIGHT;
    }

    // Wide enough for the icon, the buttons and some of the title, minimised too.
    QSize minimumSizeHint() const override
    {
        QSize size = QMdiSubWindow::minimumSizeHint();
        const int nButtons = 3 + static_cast<int>(m_buttons.size());
        // The 4 extra slots leave room for the icon and some title. With a frame of 4, slots of 18
        // and one added button the width is at least 8 + 8 * 18 = 152.
        size.setWidth(std::max(size.width(), 2 * Frame() + (nButtons + 4) * GetSystemMetrics(SM_CXSIZE)));
        return size;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect rcAll = rect();
        painter.fillRect(rcAll, SysColor(COLOR_BTNFACE));
        DrawButtonEdge(painter, rcAll, false);

        const QRect rcCaption = CaptionRect();
        QLinearGradient gradient(rcCaption.topLeft(), rcCaption.topRight());
        gradient.setColorAt(0, SysColor(m_bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        gradient.setColorAt(1, SysColor(m_bActive ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION));
        painter.fillRect(rcCaption, gradient);

        // The icon: a small window.
        const QRect rcIcon = IconRect().adjusted(1, 2, -2, -2);
        painter.fillRect(rcIcon, SysColor(COLOR_WINDOW));
        painter.fillRect(rcIcon.left(), rcIcon.top(), rcIcon.width(), 3, SysColor(COLOR_ACTIVECAPTION));
        painter.setPen(SysColor(COLOR_WINDOWFRAME));
        painter.drawRect(rcIcon.adjusted(0, 0, -1, -1));

        // The title stops before the leftmost button. The whole list is searched because added
        // buttons may stand in any order and leave gaps between positions.
        int nTextRight = ButtonRect(2).left() - 2;
        for (const CAPTIONBUTTON& button : m_buttons)
            nTextRight = std::min(nTextRight, ButtonRect(button.nPosition).left() - 2);
        const QRect rcText(IconRect().right() + 4, rcCaption.top(), nTextRight - IconRect().right() - 4, rcCaption.height());
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(SysColor(m_bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        // The child's own title is preferred; eventFilter repaints when it changes.
        const QString strTitle = widget() ? widget()->windowTitle() : windowTitle();
        painter.drawText(rcText, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(strTitle, Qt::ElideRight, std::max(0, rcText.width())));

        // The index is also the button's position, and the order agrees with kStandard in HitTest.
        // A minimised window shows the restore glyph in the minimise slot, where Click then sends
        // SC_RESTORE.
        const EGlyph kGlyphs[] = {EGlyph::Close, isMaximized() ? EGlyph::Restore : EGlyph::Maximize,
                                  isMinimized() ? EGlyph::Restore : EGlyph::Minimize};
        const LRESULT kCodes[] = {HTCLOSE, HTMAXBUTTON, HTMINBUTTON};
        for (int i = 0; i < 3; ++i) {
            const QRect rc = ButtonRect(i);
            const bool bPushed = m_nPressed == kCodes[i] && m_bPressedShown;
            painter.fillRect(rc, SysColor(COLOR_BTNFACE));
            DrawGlyph(painter, rc.translated(bPushed ? 1 : 0, bPushed ? 1 : 0), kGlyphs[i]);
            DrawButtonEdge(painter, rc, bPushed);
        }
        for (const CAPTIONBUTTON& button : m_buttons) {
            const QRect rc = ButtonRect(button.nPosition);
            // A checked button stays sunken with no mouse on it; another one is sunken while it is
            // held and the pointer is over it.
            const bool bPushed = button.bChecked || (m_nPressed == button.nHitCode && m_bPressedShown);
            painter.fillRect(rc, SysColor(COLOR_BTNFACE));
            // The handle is looked up at each paint. When it leads to no bitmap, the button keeps
            // its plain face and edge.
            const CGdiPtr pData = FindGdiObject(button.hBitmap);
            if (const auto* pBitmap = pData ? std::get_if<CBitmapData>(&pData->value) : nullptr; pBitmap && pBitmap->pSurface) {
                const QImage& image = pBitmap->pSurface->Image();
                QPoint pt(rc.left() + (rc.width() - image.width()) / 2, rc.top() + (rc.height() - image.height()) / 2);
                // The clip keeps a bitmap larger than the button from spilling over the caption;
                // restoring the painter lifts it before the next button is drawn.
                painter.save();
                painter.setClipRect(rc);
                painter.drawImage(bPushed ? pt + QPoint(1, 1) : pt, image);
                painter.restore();
            }
            DrawButtonEdge(painter, rc, bPushed);
        }
    }

    void mousePressEvent(QMouseEvent* pEvent) override
    {
        const QPoint pt = pEvent->position().toPoint();
        const LRESULT nHit = AskHitTest(pt);
        if (pEvent->button() != Qt::LeftButton) {
            // Other buttons pressed on the caption or icon are kept from Qt, since
            // contextMenuEvent opens the menu there.
            if (nHit != HTCAPTION && nHit != HTSYSMENU)
                QMdiSubWindow::mousePressEvent(pEvent);
            return;
        }
        // The child is activated before the hit is acted on, so a press on a button or the icon
        // also brings its window forward.
        Activate();
        // The press is just remembered and drawn; the command waits for the release. Qt does not
        // see the press, so it starts no move.
        if (IsButton(nHit)) {
            m_nPressed = nHit;
            m_bPressedShown = true;
            update();
            return;
        }
        if (nHit == HTSYSMENU) {
            if (CPoint ptMenu; GetCaptionMenuPoint(m_hWnd, ptMenu))
                ShowSystemMenu(CWnd::FromHandle(m_hWnd), ptMenu);
            return;
        }
        // What is left, the caption and the edges, goes to Qt, which begins its moving or sizing
        // from this press.
        QMdiSubWindow::mousePressEvent(pEvent);
    }
    void mouseMoveEvent(QMouseEvent* pEvent) override
    {
        if (m_nPressed == HTNOWHERE) {
            QMdiSubWindow::mouseMoveEvent(pEvent);
            return;
        }
        // As on the desktop, the button rises when the pointer leaves it and sinks again on
        // return. The repaint is limited to those changes.
        const bool bOver = AskHitTest(pEvent->position().toPoint()) == m_nPressed;
        if (bOver != m_bPressedShown) {
            m_bPressedShown = bOver;
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* pEvent) override
    {
        if (m_nPressed == HTNOWHERE) {
            QMdiSubWindow::mouseReleaseEvent(pEvent);
            return;
        }
        // The state is cleared before the command is sent, because the command may close the
        // window and with it this object. Nothing here touches a member after Click.
        const LRESULT nPressed = m_nPressed;
        const bool bOver = AskHitTest(pEvent->position().toPoint()) == nPressed;
        m_nPressed = HTNOWHERE;
        m_bPressedShown = false;
        update();
        if (bOver)
            Click(nPressed);
    }
    // Qt sends this event in place of the second press of a quick pair. On a button it is
    // therefore treated as a press, or fast clicking would lose every second click. The base class
    // is not called, so Qt's own double-click action does not run as well.
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override
    {
        if (pEvent->button() != Qt::LeftButton)
            return;
        const LRESULT nHit = AskHitTest(pEvent->position().toPoint());
        if (nHit == HTCAPTION)
            ::SendMessage(m_hWnd, WM_SYSCOMMAND, isMaximized() || isMinimized() ? SC_RESTORE : SC_MAXIMIZE, 0);
        else if (nHit == HTSYSMENU)
            ::SendMessage(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (IsButton(nHit))
            mousePressEvent(pEvent);
    }
    void contextMenuEvent(QContextMenuEvent* pEvent) override
    {
        const LRESULT nHit = AskHitTest(pEvent->pos());
        if (nHit == HTCAPTION || nHit == HTSYSMENU)
            ShowSystemMenu(CWnd::FromHandle(m_hWnd), CPoint(pEvent->globalPos().x(), pEvent->globalPos().y()));
    }
    bool event(QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::ToolTip) {
            const auto* pHelp = static_cast<QHelpEvent*>(pEvent);
            // Uses the geometry directly instead of asking the window. The three standard buttons
            // are not in the list, so they show no tip. The rectangle passed along makes the tip
            // vanish once the pointer leaves the button.
            const CAPTIONBUTTON* pButton = FindButton(HitTest(pHelp->pos()));
            if (pButton && !pButton->strToolTip.IsEmpty())
                QToolTip::showText(pHelp->globalPos(), QString::fromUtf8(pButton->strToolTip.c_str()), this,
                                   ButtonRect(pButton->nPosition));
            else
                QToolTip::hideText();
            return true;
        }
        return QMdiSubWindow::event(pEvent);
    }
    // Qt gives the subwindow itself the focus for a click on a part of the child that takes
    // none (a tool bar's button, a ruler); on the desktop such a click leaves the keys with the
    // window of the child that had them.
    void focusInEvent(QFocusEvent* pEvent) override
    {
        QMdiSubWindow::focusInEvent(pEvent);
        CWndWidget* pKeys = CWndWidget::Of(FocusWindow());
        // The focus is passed on just to a window inside this subwindow that can take it;
        // otherwise the subwindow keeps it.
        if (pKeys && isAncestorOf(pKeys) && pKeys->isVisible() && pKeys->isEnabled())
            pKeys->setFocus(pEvent->reason());
    }
    void changeEvent(QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::WindowStateChange) {
            QMdiSubWindow::changeEvent(pEvent);
            return;
        }
        // Qt hides the subwindow while it maximises or restores it and cannot give the keys
        // back to a window that takes them only from code (a view): it gives them to the
        // subwindow's first control that takes them by tab (a tool bar's field). On the desktop
        // the window that had the keys keeps them.
        const Qt::WindowStates changed = static_cast<QWindowStateChangeEvent*>(pEvent)->oldState() ^ windowState();
        // Must be read before the base class runs, since that is where Qt moves the focus. The
        // QPointer notices if the widget is deleted meanwhile.
        const QPointer<QWidget> pHad = QApplication::focusWidget();
        // The changed bits come from an exclusive or of old and new state, so a change of
        // activation alone gives nothing back. NoFocus picks the windows that take the keys from
        // code alone.
        const bool bGiveBack = (changed & (Qt::WindowMaximized | Qt::WindowMinimized)) && pHad && isAncestorOf(pHad)
                               && pHad->focusPolicy() == Qt::NoFocus;
        QMdiSubWindow::changeEvent(pEvent);
        const QWidget* pNow = QApplication::focusWidget();
        // Acts when Qt has put the focus on another widget of this same subwindow. Focus that has
        // gone elsewhere, or to no widget, is left alone.
        if (bGiveBack && pHad && pNow != pHad && pNow && isAncestorOf(pNow) && pHad->isVisible() && pHad->isEnabled()) {
            if (auto* pWindow = dynamic_cast<CWndWidget*>(pHad.data()))
                ::SetFocus(pWindow->GetHwnd());
        }
        // The maximise and minimise glyphs depend on the state.
        update();
    }
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        // Qt makes the subwindow an event filter of the widget it holds, which is how the child's
        // title change arrives here.
        if (pObject == widget() && pEvent->type() == QEvent::WindowTitleChange)
            update();
        return QMdiSubWindow::eventFilter(pObject, pEvent);
    }

private:
    // HTNOWHERE stands for no button held, which is one reason why AddCaptionButton refuses it as
    // a code.
    LRESULT m_nPressed = HTNOWHERE;     // the button held down
    bool m_bPressedShown = false;       // the pointer is over it

    bool IsButton(LRESULT nHit) const
    {
        // FindButton is not const because its other callers change the entry; here the result is
        // just tested.
        return nHit == HTCLOSE || nHit == HTMAXBUTTON || nHit == HTMINBUTTON
               || const_cast<CCaptionSubWindow*>(this)->FindButton(nHit);
    }
    // The window's own answer, so a class may change what a point is.
    LRESULT AskHitTest(const QPoint& pt) const
    {
        // The message carries screen coordinates in two 16-bit halves. Positions left of or above
        // the main screen survive, because the reader extends the sign: -20 travels as 0xFFEC and
        // comes back as -20.
        const QPoint ptScreen = mapToGlobal(pt);
        return ::SendMessage(m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x(), ptScreen.y()));
    }
    void Activate()
    {
        // A window of another class is left as it is, without activation.
        if (auto* pChild = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(m_hWnd)))
            pChild->MDIActivate();
    }
    void Click(LRESULT nHit)
    {
        // The standard buttons go through WM_SYSCOMMAND, so the child's own handling of it decides
        // what happens. The state is read now, which makes the second and third button toggles.
        switch (nHit) {
        case HTCLOSE:
            ::SendMessage(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return;
        case HTMAXBUTTON:
            ::SendMessage(m_hWnd, WM_SYSCOMMAND, isMaximized() ? SC_RESTORE : SC_MAXIMIZE, 0);
            return;
        case HTMINBUTTON:
            ::SendMessage(m_hWnd, WM_SYSCOMMAND, isMinimized() ? SC_RESTORE : SC_MINIMIZE, 0);
            return;
        default:
            // A button removed while it was held down is no longer found, and its click is
            // dropped.
            if (const CAPTIONBUTTON* pButton = FindButton(nHit))
                ::SendMessage(m_hWnd, pButton->message, pButton->wParam, pButton->lParam);
            return;
        }
    }
};

CCaptionSubWindow* CaptionOf(HWND hWnd)
{
    CWndWidget* pWidget = CWndWidget::Of(hWnd);
    // The subwindow is the direct parent of the child's widget. A null handle, a window without a
    // widget or a child held by another kind of parent all give null.
    return pWidget ? dynamic_cast<CCaptionSubWindow*>(pWidget->parentWidget()) : nullptr;
}

CCaptionSubWindow* CaptionOf(CWnd* pWnd)
{
    return pWnd ? CaptionOf(pWnd->m_hWnd) : nullptr;
}

} // namespace

QMdiSubWindow* CreateCaptionSubWindow(QWidget* pChild, HWND hWnd)
{
    auto* pSub = new CCaptionSubWindow(hWnd);
    // The subwindow becomes the child's parent here, which CaptionOf relies on. It has no parent
    // itself yet; the caller has to place it.
    pSub->setWidget(pChild);
    return pSub;
}

bool HasLayerCaption(HWND hWnd)
{
    return CaptionOf(hWnd) != nullptr;
}

void SetCaptionActive(HWND hWnd, bool bActive)
{
    // Changes the colours alone and does not activate the window.
    if (CCaptionSubWindow* pSub = CaptionOf(hWnd); pSub && pSub->m_bActive != bActive) {
        pSub->m_bActive = bActive;
        pSub->update();
    }
}

LRESULT CaptionHitTest(HWND hWnd, LPARAM lParam)
{
    CCaptionSubWindow* pSub = CaptionOf(hWnd);
    // A hidden subwindow has no caption to hit. The point in lParam is in screen coordinates and
    // is mapped to the subwindow for the test.
    if (!pSub || !pSub->isVisible())
        return HTNOWHERE;
    return pSub->HitTest(pSub->mapFromGlobal(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
}

bool GetCaptionMenuPoint(HWND hWnd, CPoint& ptScreen)
{
    CCaptionSubWindow* pSub = CaptionOf(hWnd);
    if (!pSub)
        return false;
    // The bottom of a QRect is its last row, so one more gives the first row under the strip: a
    // caption covering rows 4 to 21 opens its menu at row 22.
    const QPoint pt = pSub->mapToGlobal(pSub->CaptionRect().bottomLeft() + QPoint(0, 1));
    ptScreen = CPoint(pt.x(), pt.y());
    return true;
}

bool StartCaptionTracking(HWND hWnd, bool bSize)
{
    CCaptionSubWindow* pSub = CaptionOf(hWnd);
    QMenu* pQtMenu = pSub ? pSub->systemMenu() : nullptr;
    if (!pQtMenu)
        return false;
    // Qt's own menu, never shown, holds the actions that start its keyboard moving and sizing.
    const QString strText = bSize ? QMdiSubWindow::tr("&Size") : QMdiSubWindow::tr("&Move");
    // The action is recognised by its text, so strText must be translated in Qt's own context, as
    // the menu's entry is. A disabled action counts as not found.
    for (QAction* pAction : pQtMenu->actions()) {
        if (pAction->text() == strText && pAction->isEnabled()) {
            pAction->trigger();
            return true;
        }
    }
    return false;
}

BOOL AddCaptionButton(CWnd* pWnd, const CAPTIONBUTTON& button)
{
    CCaptionSubWindow* pSub = CaptionOf(pWnd);
    // Refuses codes that the mouse handling already gives a meaning, a code the caption already
    // has, and positions 0 to 2 of the standard buttons. To add a button again under its code,
    // remove it first.
    if (!pSub || button.nHitCode == HTNOWHERE || button.nHitCode == HTCLIENT || button.nHitCode == HTCAPTION
        || button.nHitCode == HTSYSMENU || button.nHitCode == HTCLOSE || button.nHitCode == HTMAXBUTTON
        || button.nHitCode == HTMINBUTTON || pSub->FindButton(button.nHitCode) || button.nPosition < 3)
        return FALSE;
    // A button already at this position gives way to the new one. This comes after the checks, so
    // a refused call leaves the list as it was.
    std::erase_if(pSub->m_buttons, [&button](const CAPTIONBUTTON& other) { return other.nPosition == button.nPosition; });
    pSub->m_buttons.push_back(button);
    pSub->update();
    return TRUE;
}

BOOL RemoveCaptionButton(CWnd* pWnd, LRESULT nHitCode)
{
    CCaptionSubWindow* pSub = CaptionOf(pWnd);
    // erase_if answers how many it removed; 0 means that no button had the code.
    if (!pSub || !std::erase_if(pSub->m_buttons, [nHitCode](const CAPTIONBUTTON& b) { return b.nHitCode == nHitCode; }))
        return FALSE;
    pSub->update();
    return TRUE;
}

namespace {

// Changes the caption button with the hit code and redraws the caption; FALSE when the window
// has no such button.
template <class TChange>
BOOL ChangeCaptionButton(CWnd* pWnd, LRESULT nHitCode, TChange change)
{
    CCaptionSubWindow* pSub = CaptionOf(pWnd);
    CAPTIONBUTTON* pButton = pSub ? pSub->FindButton(nHitCode) : nullptr;
    if (!pButton)
        return FALSE;
    change(*pButton);
    pSub->update();
    return TRUE;
}

} // namespace

BOOL SetCaptionButtonBitmap(CWnd* pWnd, LRESULT nHitCode, HBITMAP hBitmap)
{
    // Only the handle is stored. The bitmap has to live as long as the button shows it, and the
    // handle replaced is not deleted here.
    return ChangeCaptionButton(pWnd, nHitCode, [hBitmap](CAPTIONBUTTON& button) { button.hBitmap = hBitmap; });
}

BOOL CheckCaptionButton(CWnd* pWnd, LRESULT nHitCode, BOOL bChecked)
{
    return ChangeCaptionButton(pWnd, nHitCode, [bChecked](CAPTIONBUTTON& button) { button.bChecked = bChecked; });
}

BOOL GetCaptionButtonRect(CWnd* pWnd, int nPosition, LPRECT lpRect)
{
    CCaptionSubWindow* pSub = CaptionOf(pWnd);
    if (!pSub || !lpRect)
        return FALSE;
    // Moves the rectangle to screen coordinates. No button need stand at the position. The +1
    // below turns inclusive ends into the exclusive ones of a RECT: columns 162 to 177 become 162
    // and 178.
    const QRect rc = pSub->ButtonRect(nPosition).translated(pSub->mapToGlobal(QPoint(0, 0)));
    *lpRect = CRect(rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1);
    return TRUE;
}
