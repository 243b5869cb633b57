#include "platform/ui/MdiClientImpl.h"

#include <algorithm>

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WndWidget.h"

HWND HwndOfSubWindow(QMdiSubWindow* pSub)
{
    auto* pWidget = pSub ? dynamic_cast<CWndWidget*>(pSub->widget()) : nullptr;
    return pWidget && IsWindow(pWidget->GetHwnd()) ? pWidget->GetHwnd() : nullptr;
}

namespace {

// Brings forward, as the desktop's MDI does, the shown subwindow right below the active one in the
// stacking order, sending the active one to the bottom; with bPrevious the bottom one. The area's
// own next and previous follow the order the subwindows were made in.
void ActivateInStackingOrder(QMdiArea& area, bool bPrevious)
{
    QList<QMdiSubWindow*> stack = area.subWindowList(QMdiArea::StackingOrder); // bottom first
    stack.removeIf([](const QMdiSubWindow* pSub) { return pSub->isHidden(); });
    QMdiSubWindow* pActive = area.currentSubWindow();
    if (stack.size() < 2 || !stack.contains(pActive))
        return;
    if (bPrevious) {
        area.setActiveSubWindow(stack.first());
        return;
    }
    const qsizetype nActive = stack.indexOf(pActive);
    area.setActiveSubWindow(stack.at(nActive > 0 ? nActive - 1 : stack.size() - 1));
    pActive->lower();
}

// The shown subwindow the area activated last; null when it has none.
QMdiSubWindow* LastActivated(const QMdiArea& area)
{
    const QList<QMdiSubWindow*> history = area.subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.crbegin(); it != history.crend(); ++it)
        if (!(*it)->isHidden() && HwndOfSubWindow(*it))
            return *it;
    return nullptr;
}

// The area deactivates its subwindow when the program loses the focus; when that happens while
// a modal dialog has disabled the frame, the area activates none once the frame is back in
// front. An MDI child stays active while its frame is not, so the frame's return gives the area
// back the one it had: when the frame is active and enabled again, whichever comes last.
class CKeepActiveChildFilter final : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::WindowActivate || pEvent->type() == QEvent::EnabledChange) {
            auto* pArea = static_cast<QMdiArea*>(pObject);
            if (pArea->isActiveWindow() && pArea->isEnabled() && !pArea->activeSubWindow())
                if (QMdiSubWindow* pLast = LastActivated(*pArea))
                    pArea->setActiveSubWindow(pLast);
        }
        return false;
    }
};

} // namespace

QMdiSubWindow* SubWindowOf(HWND hWnd)
{
    CWndWidget* pWidget = CWndWidget::Of(hWnd);
    return pWidget ? qobject_cast<QMdiSubWindow*>(pWidget->parentWidget()) : nullptr;
}

CMdiClientImpl::CMdiClientImpl(HWND hWnd, QWidget* pHost)
    : CControlImpl(hWnd)
    , m_pArea(new QMdiArea(pHost))
{
    // Transparent: the client window's image is the background the children stand on.
    m_pArea->setFrameShape(QFrame::NoFrame);
    m_pArea->setBackground(Qt::NoBrush);
    m_pArea->viewport()->setAutoFillBackground(false);
    m_pArea->setGeometry(pHost->rect());
    m_pArea->show();
    m_pArea->installEventFilter(new CKeepActiveChildFilter(m_pArea));
    QObject::connect(m_pArea, &QMdiArea::subWindowActivated, m_pArea, [hWnd](QMdiSubWindow* pSub) {
        if (CMdiClientImpl* pClient = Of(hWnd))
            pClient->OnActivated(HwndOfSubWindow(pSub));
        if (!pSub)
            return;
        // The area gives the keys to the child's first control that takes them (a tool bar's
        // list) after it told of the change: once it is done, the keys go where the rule for
        // an activated frame says.
        QMetaObject::invokeMethod(pSub, [pSub] {
            auto* pChild = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(HwndOfSubWindow(pSub)));
            if (pChild && pSub->mdiArea() && pSub->mdiArea()->activeSubWindow() == pSub)
                pChild->GiveKeysToActiveView();
        }, Qt::QueuedConnection);
    });
}

CMdiClientImpl* CMdiClientImpl::Of(HWND hClient)
{
    CWndWidget* pWidget = CWndWidget::Of(hClient);
    return pWidget ? dynamic_cast<CMdiClientImpl*>(pWidget->Control()) : nullptr;
}

bool CMdiClientImpl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    const auto hChild = reinterpret_cast<HWND>(wParam);
    lResult = 0;
    switch (message) {
    case WM_SIZE:
        m_pArea->setGeometry(0, 0, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
        return true;
    case WM_ERASEBKGND: {
        CDC* pDC = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        if (!pDC)
            return true;
        CRect rcClip;
        pDC->GetClipBox(&rcClip);
        CBrush workspace(GetSysColor(COLOR_APPWORKSPACE));
        pDC->FillRect(&rcClip, &workspace);
        lResult = 1;
        return true;
    }
    case WM_MDIACTIVATE:
        if (QMdiSubWindow* pSub = SubWindowOf(hChild)) {
            m_pArea->setActiveSubWindow(pSub);
            // The area may not report it while the program is not the active one.
            OnActivated(hChild);
        }
        return true;
    case WM_MDIGETACTIVE: {
        QMdiSubWindow* pSub = m_pArea->currentSubWindow();
        if (lParam)
            *reinterpret_cast<BOOL*>(lParam) = pSub && pSub->isMaximized() ? TRUE : FALSE;
        lResult = reinterpret_cast<LRESULT>(HwndOfSubWindow(pSub));
        return true;
    }
    case WM_MDIDESTROY:
        if (SubWindowOf(hChild))
            ::DestroyWindow(hChild);
        return true;
    case WM_MDIMAXIMIZE:
        if (QMdiSubWindow* pSub = SubWindowOf(hChild))
            pSub->showMaximized();
        return true;
    case WM_MDIRESTORE:
        if (QMdiSubWindow* pSub = SubWindowOf(hChild))
            pSub->showNormal();
        return true;
    case WM_MDINEXT:
        ActivateInStackingOrder(*m_pArea, lParam != 0);
        OnActivated(HwndOfSubWindow(m_pArea->currentSubWindow()));
        return true;
    case WM_MDICASCADE:
        Cascade();
        lResult = TRUE;
        return true;
    case WM_MDITILE:
        Tile(wParam == MDITILE_HORIZONTAL);
        lResult = TRUE;
        return true;
    case WM_MDIICONARRANGE:
        ArrangeMinimized();
        return true;
    default:
        return false;
    }
}

std::vector<QMdiSubWindow*> CMdiClientImpl::ShownSubWindows(bool bMinimized) const
{
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* pSub : m_pArea->subWindowList(QMdiArea::CreationOrder))
        if (!pSub->isHidden() && pSub->isMinimized() == bMinimized)
            shown.push_back(pSub);
    return shown;
}

void CMdiClientImpl::Tile(bool bHorizontal)
{
    const std::vector<QMdiSubWindow*> windows = ShownSubWindows(false);
    if (windows.empty())
        return;
    // Horizontal tiling stacks the windows, full width, one below the other; more windows than
    // fit that way go into a few columns (rows for vertical tiling), as near square as they can.
    const int nCount = static_cast<int>(windows.size());
    int nLines = 1;
    while ((nLines + 1) * (nLines + 1) <= nCount)
        ++nLines;
    if (nCount <= 3)
        nLines = 1;
    const QRect rcArea = m_pArea->viewport()->rect();
    int nIndex = 0;
    for (int nLine = 0; nLine < nLines; ++nLine) {
        // The last lines take one window more when the count does not divide evenly.
        const int nInLine = nCount / nLines + (nLine >= nLines - nCount % nLines ? 1 : 0);
        for (int nCell = 0; nCell < nInLine; ++nCell, ++nIndex) {
            QRect rc;
            if (bHorizontal)
                rc.setCoords(rcArea.width() * nLine / nLines, rcArea.height() * nCell / nInLine,
                             rcArea.width() * (nLine + 1) / nLines - 1, rcArea.height() * (nCell + 1) / nInLine - 1);
            else
                rc.setCoords(rcArea.width() * nCell / nInLine, rcArea.height() * nLine / nLines,
                             rcArea.width() * (nCell + 1) / nInLine - 1, rcArea.height() * (nLine + 1) / nLines - 1);
            if (windows[nIndex]->isMaximized())
                windows[nIndex]->showNormal();
            windows[nIndex]->setGeometry(rc);
        }
    }
}

void CMdiClientImpl::Cascade()
{
    QList<QMdiSubWindow*> stack = m_pArea->subWindowList(QMdiArea::StackingOrder); // bottom first
    stack.removeIf([](const QMdiSubWindow* pSub) { return pSub->isHidden() || pSub->isMinimized(); });
    const std::vector<QMdiSubWindow*> minimized = ShownSubWindows(true);
    const bool bMinimized = !minimized.empty();
    int nIconRow = 0;
    for (const QMdiSubWindow* pSub : minimized)
        nIconRow = std::max(nIconRow, pSub->height());
    QRect rcArea = m_pArea->viewport()->rect();
    const int nStep = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) - 1;
    if (bMinimized && rcArea.height() - nIconRow >= nStep)
        rcArea.setBottom(rcArea.bottom() - nIconRow);
    // As many steps as a third of the height holds; the window's size leaves room for them all.
    const int nSteps = std::max(rcArea.height() / (3 * nStep), 0);
    const QSize size(std::max(rcArea.width() - nSteps * nStep, 0), std::max(rcArea.height() - nSteps * nStep, 0));
    for (qsizetype i = 0; i < stack.size(); ++i) {
        QMdiSubWindow* pSub = stack.at(i);
        if (pSub->isMaximized())
            pSub->showNormal();
        const int nOffset = nStep * static_cast<int>(i % (nSteps + 1));
        pSub->setGeometry(QRect(QPoint(nOffset, nOffset), size));
    }
    if (bMinimized)
        ArrangeMinimized();
}

void CMdiClientImpl::ArrangeMinimized()
{
    // Left to right along the bottom edge, a new row above when one is full.
    const QRect rcArea = m_pArea->viewport()->rect();
    int x = 0;
    int y = rcArea.bottom() + 1;
    int nRowHeight = 0;
    for (QMdiSubWindow* pSub : ShownSubWindows(true)) {
        const QSize size = pSub->size();
        if (x > 0 && x + size.width() > rcArea.width()) {
            x = 0;
            y -= nRowHeight;
            nRowHeight = 0;
        }
        nRowHeight = std::max(nRowHeight, size.height());
        pSub->move(x, y - size.height());
        x += size.width();
    }
}

void CMdiClientImpl::RemoveChild(QMdiSubWindow* pSub)
{
    const HWND hChild = HwndOfSubWindow(pSub);
    const bool bWasActive = m_pArea->currentSubWindow() == pSub || m_hActive == hChild;
    const bool bWasMaximized = pSub->isMaximized();
    // Read before the hide: hiding the active subwindow has the area activate, and raise, the
    // next one it made, where the desktop's MDI brings forward the one below the closed one.
    QList<QMdiSubWindow*> stack = m_pArea->subWindowList(QMdiArea::StackingOrder);
    stack.removeAll(pSub);
    pSub->hide();
    m_pArea->removeSubWindow(pSub);
    pSub->deleteLater();
    if (m_hActive == hChild)
        m_hActive = nullptr;
    if (!bWasActive)
        return;
    if (stack.isEmpty()) {
        if (CFrameWnd* pFrame = Frame()) {
            pFrame->ShowMenu(nullptr);
            pFrame->OnUpdateFrameTitle(TRUE);
        }
        return;
    }
    m_pArea->setActiveSubWindow(stack.last());
    // As on the desktop's MDI, the window that comes to the front after a maximized one closes
    // fills the area too, so the layout does not jump.
    if (bWasMaximized)
        stack.last()->showMaximized();
    OnActivated(HwndOfSubWindow(stack.last()));
}

void CMdiClientImpl::OnActivated(HWND hNew)
{
    const HWND hOld = m_hActive && IsWindow(m_hActive) ? m_hActive : nullptr;
    if (hNew == hOld)
        return;
    m_hActive = hNew;
    const auto wOld = reinterpret_cast<WPARAM>(hOld);
    const auto lNew = reinterpret_cast<LPARAM>(hNew);
    if (hOld)
        ::SendMessage(hOld, WM_MDIACTIVATE, wOld, lNew);
    if (hNew && IsWindow(hNew))
        ::SendMessage(hNew, WM_MDIACTIVATE, wOld, lNew);
    // The frame's caption names the active child.
    if (CFrameWnd* pFrame = Frame())
        pFrame->OnUpdateFrameTitle(TRUE);
}

CFrameWnd* CMdiClientImpl::Frame() const
{
    CWnd* pClient = CWnd::FromHandle(m_hWnd);
    return pClient ? pClient->GetParentFrame() : nullptr;
}

std::unique_ptr<CControlImpl> MakeMdiClientImpl(HWND hWnd, DWORD, QWidget* pHost)
{
    return std::make_unique<CMdiClientImpl>(hWnd, pHost);
}
