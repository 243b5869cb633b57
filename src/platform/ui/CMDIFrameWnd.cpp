/*
 * Turns the frame's MDI calls into WM_MDI* messages for the client window and places each child
 * frame in a subwindow of that client's QMdiArea. The frame's OnCreate has to make the client
 * first, since child creation looks it up through m_hWndMDIClient and fails without it. Activation
 * travels back as WM_MDIACTIVATE: the child's WindowProc works out which side of the switch it is
 * on, then OnMDIActivate changes the menu bar and tells the view. Closing the frame first gathers
 * the documents, then asks each to save, and only then closes them.
 */
#include "platform/ui/CMDIFrameWnd.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <vector>

#include "platform/ui/CDocument.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/MdiCaption.h"
#include "platform/ui/MdiClientImpl.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/PlacementInternal.h"
#include "platform/ui/SystemMenu.h"

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    const auto hActive = reinterpret_cast<HWND>(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                                              reinterpret_cast<LPARAM>(pbMaximized)));
    // A window of another class also gives null here, so callers must test the result even when
    // the client has an active window.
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

void CMDIFrameWnd::MDIIconArrange()
{
    ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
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
    // The base lays out first, so the rectangle read below reflects the new arrangement and not
    // the previous one.
    CFrameWnd::RecalcLayout(bNotify);
    if (CWnd* pClient = FromHandle(m_hWndMDIClient)) {
        CRect rcArea;
        GetClientAreaRect(&rcArea);
        pClient->MoveWindow(&rcArea);
    }
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*)
{
    CRect rcArea;
    GetClientAreaRect(&rcArea);
    if (!m_wndClientObject.Create("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rcArea, this, AFX_IDW_PANE_FIRST))
        return FALSE;
    // Later MDI calls go through this handle and not the object, so they still reach the client
    // after a program has subclassed it.
    m_hWndMDIClient = m_wndClientObject.m_hWnd;
    return TRUE;
}

int CMDIFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The frame's own view, if the context names one, has no place here: the client is the
    // frame's area.
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Translates the BOOL into the WM_CREATE convention, where -1 abandons the window.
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
        // A document shown in two children is asked and closed once.
        if (pDoc && std::find(docs.begin(), docs.end(), pDoc) == docs.end())
            docs.push_back(pDoc);
    }
    // Asking is a separate pass from closing: if the second of three documents refuses, the first
    // may have been saved, but all three stay open.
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
    // A parent that is not an MDI frame makes the call fail; the main window is tried only for a
    // null parent.
    auto* pMDIFrame = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
    CMdiClientImpl* pClient = pMDIFrame ? CMdiClientImpl::Of(pMDIFrame->m_hWndMDIClient) : nullptr;
    if (!pClient)
        return FALSE;
    // Each new child starts a step below and right of the one before, as a cascade does.
    const int nOffset = 24 * static_cast<int>(pClient->m_pArea->subWindowList().size() % 8);
    // With 3 children open the offset is 72, giving (72, 72, 472, 372); the largest is 168, and
    // the ninth child starts at 0 again.
    const CRect rect(nOffset, nOffset, nOffset + 400, nOffset + 300);
    // The parent is the client, not the frame, because OnCreate finds the area through GetParent.
    // WS_VISIBLE is dropped since OnCreate shows the subwindow itself.
    return Create(nullptr, lpszTitle, (dwStyle & ~(WS_POPUP | WS_VISIBLE)) | WS_CHILD, rect,
                  FromHandle(pMDIFrame->m_hWndMDIClient), 0, pContext);
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    CMdiClientImpl* pClient = GetParent() ? CMdiClientImpl::Of(GetParent()->m_hWnd) : nullptr;
    if (!pClient)
        return -1;
    QWidget* pWidget = GetSafeWidget();
    // Read before addSubWindow takes the widget over; the position and size then go to the
    // subwindow, so they include its caption and border.
    const QRect rect = pWidget->geometry();
    QMdiSubWindow* pSub = pClient->m_pArea->addSubWindow(CreateCaptionSubWindow(pWidget, m_hWnd));
    pSub->setWindowTitle(pWidget->windowTitle());
    pSub->setGeometry(rect.x(), rect.y(), rect.width(), rect.height());
    TrackNormalGeometry(pSub);
    pSub->show();
    // The base runs last, so whatever it makes finds the child already in the area.
    return CFrameWnd::OnCreate(lpCreateStruct);
}

bool CMDIChildWnd::HasMenuBar() const
{
    return false;
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*)
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) {
        // A child losing activation to another leaves the bar alone, as the newcomer sets its own
        // menu. Only when nobody follows does null bring back the frame's menu.
        if (bActivate)
            pFrame->ShowMenu(GetMenu() ? GetMenu()->GetSafeHmenu() : nullptr);
        else if (!pActivateWnd)
            pFrame->ShowMenu(nullptr);
    }
    if (CView* pView = GetActiveView())
        pView->OnActivateView(bActivate, pView, pView);
}

void CMDIChildWnd::OnSetFocus(CWnd* pOldWnd)
{
    CFrameWnd::OnSetFocus(pOldWnd);
    GiveKeysToActiveView();
}

LRESULT CMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Both children of a switch get this message, with the activated window in lParam and the
    // deactivated one in wParam. Going from A to B, A finds B's handle and turns inactive, while B
    // finds its own.
    if (message == WM_MDIACTIVATE) {
        const auto hActivate = reinterpret_cast<HWND>(lParam);
        SetCaptionActive(m_hWnd, hActivate == m_hWnd);
        OnMDIActivate(hActivate == m_hWnd, FromHandle(hActivate), FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    }
    if (message == WM_NCDESTROY) {
        // The subwindow goes with the child; its frame would stay empty in the area otherwise.
        // Only now: the views hear WM_DESTROY while their frame still stands in the area as
        // the user left it, so the placement they keep is that of the window they closed.
        QMdiSubWindow* pSub = SubWindowOf(m_hWnd);
        if (CMdiClientImpl* pClient = GetParent() ? CMdiClientImpl::Of(GetParent()->m_hWnd) : nullptr; pClient && pSub)
            pClient->RemoveChild(pSub);
    }
    // This must follow the removal above: the frame belongs to its window, so its handling of
    // WM_NCDESTROY may delete this object.
    return CFrameWnd::WindowProc(message, wParam, lParam);
}
