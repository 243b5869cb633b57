#include "platform/ui/CMDIFrameWnd.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <vector>

#include "platform/ui/CDocument.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/MdiCaption.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/PlacementInternal.h"
#include "platform/ui/SystemMenu.h"
#include "platform/ui/WndWidget.h"

namespace {

HWND HwndOf(QMdiSubWindow* pSub)
{
    auto* pWidget = pSub ? dynamic_cast<CWndWidget*>(pSub->widget()) : nullptr;
    return pWidget && IsWindow(pWidget->GetHwnd()) ? pWidget->GetHwnd() : nullptr;
}

QMdiSubWindow* SubWindowOf(HWND hWnd)
{
    CWndWidget* pWidget = CWndWidget::Of(hWnd);
    return pWidget ? qobject_cast<QMdiSubWindow*>(pWidget->parentWidget()) : nullptr;
}

// The MDI client: a window whose area holds the children. It answers the WM_MDI* messages and
// tells the children of activation changes.
class CMDIClientWnd final : public CWnd
{
public:
    QMdiArea* m_pArea = nullptr;        // a child of the window's widget
    HWND m_hActive = nullptr;           // the child last told it is active

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        if (CWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        m_pArea = new QMdiArea(GetSafeWidget());
        m_pArea->setGeometry(GetSafeWidget()->rect());
        m_pArea->show();
        const HWND hClient = m_hWnd;
        QObject::connect(m_pArea, &QMdiArea::subWindowActivated, m_pArea, [hClient](QMdiSubWindow* pSub) {
            if (auto* pClient = dynamic_cast<CMDIClientWnd*>(FromHandle(hClient)))
                pClient->OnActivated(HwndOf(pSub));
        });
        return 0;
    }
    void OnSize(UINT nType, int cx, int cy) override
    {
        CWnd::OnSize(nType, cx, cy);
        if (m_pArea)
            m_pArea->setGeometry(0, 0, cx, cy);
    }
    void PostNcDestroy() override { delete this; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const auto hChild = reinterpret_cast<HWND>(wParam);
        switch (message) {
        case WM_MDIACTIVATE:
            if (QMdiSubWindow* pSub = SubWindowOf(hChild)) {
                m_pArea->setActiveSubWindow(pSub);
                // The area may not report it while the program is not the active one.
                OnActivated(hChild);
            }
            return 0;
        case WM_MDIGETACTIVE: {
            QMdiSubWindow* pSub = m_pArea->currentSubWindow();
            if (lParam)
                *reinterpret_cast<BOOL*>(lParam) = pSub && pSub->isMaximized() ? TRUE : FALSE;
            return reinterpret_cast<LRESULT>(HwndOf(pSub));
        }
        case WM_MDIDESTROY:
            if (SubWindowOf(hChild))
                ::DestroyWindow(hChild);
            return 0;
        case WM_MDIMAXIMIZE:
            if (QMdiSubWindow* pSub = SubWindowOf(hChild))
                pSub->showMaximized();
            return 0;
        case WM_MDIRESTORE:
            if (QMdiSubWindow* pSub = SubWindowOf(hChild))
                pSub->showNormal();
            return 0;
        case WM_MDINEXT:
            if (lParam)
                m_pArea->activatePreviousSubWindow();
            else
                m_pArea->activateNextSubWindow();
            OnActivated(HwndOf(m_pArea->currentSubWindow()));
            return 0;
        case WM_MDICASCADE:
            m_pArea->cascadeSubWindows();
            return TRUE;
        case WM_MDITILE:
            m_pArea->tileSubWindows();
            return TRUE;
        default:
            return CWnd::WindowProc(message, wParam, lParam);
        }
    }

public:
    // Takes the subwindow of a child that is being destroyed out of the area; when it was
    // the active one, the child on top of the others becomes active, as on Win32.
    void RemoveChild(QMdiSubWindow* pSub)
    {
        const HWND hChild = HwndOf(pSub);
        const bool bWasActive = m_pArea->currentSubWindow() == pSub || m_hActive == hChild;
        pSub->hide();
        m_pArea->removeSubWindow(pSub);
        pSub->deleteLater();
        if (m_hActive == hChild)
            m_hActive = nullptr;
        if (!bWasActive)
            return;
        const QList<QMdiSubWindow*> stack = m_pArea->subWindowList(QMdiArea::StackingOrder);
        if (stack.isEmpty()) {
            if (CFrameWnd* pFrame = GetParentFrame())
                pFrame->ShowMenu(nullptr);
            return;
        }
        m_pArea->setActiveSubWindow(stack.last());
        OnActivated(HwndOf(stack.last()));
    }

private:
    void OnActivated(HWND hNew)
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
    }
};

} // namespace

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    const auto hActive = reinterpret_cast<HWND>(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                                              reinterpret_cast<LPARAM>(pbMaximized)));
    return dynamic_cast<CMDIChildWnd*>(FromHandle(hActive));
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    if (pWndActivate)
        ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->m_hWnd), 0);
}

void CMDIFrameWnd::MDINext()
{
    ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, FALSE);
}

void CMDIFrameWnd::MDIPrev()
{
    ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, TRUE);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    if (pWnd)
        ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    if (pWnd)
        ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}

void CMDIFrameWnd::MDICascade()
{
    ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
}

void CMDIFrameWnd::MDITile(int nType)
{
    ::SendMessage(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(nType), 0);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pActive = MDIGetActive();
    return pActive ? static_cast<CFrameWnd*>(pActive) : this;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    return CFrameWnd::PreTranslateMessage(pMsg) || TranslateMDISysAccel(m_hWndMDIClient, pMsg);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CMDIChildWnd* pActive = MDIGetActive(); pActive && pActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify)
{
    CFrameWnd::RecalcLayout(bNotify);
    if (CWnd* pClient = FromHandle(m_hWndMDIClient)) {
        CRect rcArea;
        GetClientAreaRect(&rcArea);
        pClient->MoveWindow(&rcArea);
    }
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*)
{
    auto* pClient = new CMDIClientWnd;
    CRect rcArea;
    GetClientAreaRect(&rcArea);
    if (!pClient->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rcArea, this, AFX_IDW_PANE_FIRST))
        return FALSE;
    m_hWndMDIClient = pClient->m_hWnd;
    return TRUE;
}

int CMDIFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The frame's own view, if the context names one, has no place here: the client is the
    // frame's area.
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    return OnCreateClient(lpCreateStruct, static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams)) ? 0 : -1;
}

void CMDIFrameWnd::OnClose()
{
    if (IsBusyOwner(this))
        return;
    // Every document shown here, each once, in the order its first child was made.
    std::vector<CDocument*> docs;
    for (CWnd* pChild = FromHandle(m_hWndMDIClient) ? FromHandle(m_hWndMDIClient)->GetWindow(GW_CHILD) : nullptr;
         pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        auto* pFrame = dynamic_cast<CFrameWnd*>(pChild);
        if (IsBusyOwner(pFrame))
            return;
        CDocument* pDoc = pFrame ? pFrame->GetActiveDocument() : nullptr;
        if (IsBusyOwner(pDoc))
            return;
        if (pDoc && std::find(docs.begin(), docs.end(), pDoc) == docs.end())
            docs.push_back(pDoc);
    }
    for (CDocument* pDoc : docs) {
        if (!pDoc->SaveModified())
            return;
    }
    for (CDocument* pDoc : docs)
        pDoc->OnCloseDocument();
    DestroyWindow();
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    return dynamic_cast<CMDIFrameWnd*>(GetParentFrame());
}

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->MDIActivate(const_cast<CMDIChildWnd*>(this));
}

void CMDIChildWnd::MDIDestroy()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIMaximize()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->MDIRestore(this);
}

BOOL CMDIChildWnd::CreateFrameWindow(LPCTSTR lpszTitle, DWORD dwStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    auto* pMDIFrame = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
    auto* pClient = pMDIFrame ? dynamic_cast<CMDIClientWnd*>(FromHandle(pMDIFrame->m_hWndMDIClient)) : nullptr;
    if (!pClient)
        return FALSE;
    // Each new child starts a step below and right of the one before, as a cascade does.
    const int nOffset = 24 * static_cast<int>(pClient->m_pArea->subWindowList().size() % 8);
    const CRect rect(nOffset, nOffset, nOffset + 400, nOffset + 300);
    return Create(nullptr, lpszTitle, (dwStyle & ~(WS_POPUP | WS_VISIBLE)) | WS_CHILD, rect, pClient, 0, pContext);
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    auto* pClient = dynamic_cast<CMDIClientWnd*>(GetParent());
    if (!pClient)
        return -1;
    QWidget* pWidget = GetSafeWidget();
    const QRect rect = pWidget->geometry();
    QMdiSubWindow* pSub = pClient->m_pArea->addSubWindow(CreateCaptionSubWindow(pWidget, m_hWnd));
    pSub->setWindowTitle(pWidget->windowTitle());
    pSub->setGeometry(rect.x(), rect.y(), rect.width(), rect.height());
    TrackNormalGeometry(pSub);
    pSub->show();
    return CFrameWnd::OnCreate(lpCreateStruct);
}

void CMDIChildWnd::OnDestroy()
{
    // The subwindow goes with the child; its frame would stay empty in the area otherwise.
    QMdiSubWindow* pSub = SubWindowOf(m_hWnd);
    if (auto* pClient = dynamic_cast<CMDIClientWnd*>(GetParent()); pClient && pSub)
        pClient->RemoveChild(pSub);
    CFrameWnd::OnDestroy();
}

bool CMDIChildWnd::HasMenuBar() const
{
    return false;
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*)
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) {
        if (bActivate)
            pFrame->ShowMenu(GetMenu() ? GetMenu()->GetSafeHmenu() : nullptr);
        else if (!pActivateWnd)
            pFrame->ShowMenu(nullptr);
    }
    if (CView* pView = GetActiveView())
        pView->OnActivateView(bActivate, pView, pView);
}

LRESULT CMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MDIACTIVATE) {
        const auto hActivate = reinterpret_cast<HWND>(lParam);
        SetCaptionActive(m_hWnd, hActivate == m_hWnd);
        OnMDIActivate(hActivate == m_hWnd, FromHandle(hActivate), FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}
