#include "platform/ui/CFrameWnd.h"

#include <QApplication>
#include <QMenuBar>
#include <QWidget>

#include <algorithm>
#include <string>

#include "platform/resources/Resources.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CControlBar.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/MenuData.h"
#include "platform/ui/MdiCaption.h"
#include "platform/ui/ModalLoop.h"

namespace {

// Where a frame made by LoadFrame starts on the screen.
constexpr RECT kDefaultFrameRect = {40, 40, 680, 520};

} // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    std::string title;
    if (const std::string* pText = GetResources().FindString(nIDResource))
        title = pText->substr(0, pText->find('\n'));
    m_hAccelTable = LoadAccelerators(nIDResource);
    m_strFrameTitle = title.c_str();
    // The menu is the frame's before its window exists: an MDI child is activated, and shows
    // its menu in the MDI frame, while it is being made.
    CMenu menu;
    if (menu.LoadMenu(nIDResource)) {
        m_menu.DestroyMenu();
        m_menu.Attach(menu.Detach());
    }
    m_bLoading = true;
    const BOOL bCreated = CreateFrameWindow(title.c_str(), dwDefaultStyle, pParentWnd, pContext);
    m_bLoading = false;
    if (!bCreated) {
        delete this;
        return FALSE;
    }
    if (m_menu.m_hMenu && HasMenuBar())
        ShowMenu(nullptr);
    return TRUE;
}

BOOL CFrameWnd::SetMenu(CMenu* pMenu)
{
    if (!m_hWnd)
        return FALSE;
    // The frame keeps the menu under its own object; the caller's object lets go of it.
    const HMENU hNew = pMenu ? pMenu->Detach() : nullptr;
    if (m_menu.m_hMenu != hNew) {
        m_menu.DestroyMenu();
        if (hNew)
            m_menu.Attach(hNew);
    }
    if (HasMenuBar())
        ShowMenu(nullptr);
    return TRUE;
}

bool CFrameWnd::HasMenuBar() const
{
    return true;
}

void CFrameWnd::ShowMenu(HMENU hMenu)
{
    m_hMenuShown = hMenu;
    const bool bBar = ShownMenu() != nullptr;
    if (bBar && !m_pMenuBar) {
        m_pMenuBar = new QMenuBar(GetSafeWidget());
        PrepareMenuBar(m_pMenuBar);
    }
    if (!bBar && m_pMenuBar) {
        m_pMenuBar->hide();
        m_pMenuBar->deleteLater();
        m_pMenuBar = nullptr;
    }
    m_nMenuRevision = 0;
    DrawMenuBar();
    RecalcLayout();
}

HMENU CFrameWnd::ShownMenu() const
{
    return m_hMenuShown && IsMenu(m_hMenuShown) ? m_hMenuShown : m_menu.m_hMenu;
}

CMenu* CFrameWnd::GetMenu() const
{
    return m_menu.m_hMenu ? CMenu::FromHandle(m_menu.m_hMenu) : nullptr;
}

void CFrameWnd::DrawMenuBar()
{
    // Never under an open popup: the bar is rebuilt once it has closed.
    if (!m_pMenuBar || QApplication::activePopupWidget())
        return;
    FillMenuBar(m_pMenuBar, ShownMenu(), m_hWnd);
    m_pMenuBar->show();
    m_nMenuRevision = MenuRevision();
}

void CFrameWnd::UpdateMenuBar()
{
    CMenu* pMenu = CMenu::FromHandle(ShownMenu());
    if (!m_pMenuBar || !pMenu)
        return;
    // A popup brings its items up to date as it opens (WM_INITMENUPOPUP): each idle pass only
    // needs the bar's own commands.
    CCmdUI::UpdateMenu(pMenu, this, TRUE, FALSE);
    if (m_nMenuRevision != MenuRevision())
        DrawMenuBar();
}

void CFrameWnd::GetClientAreaRect(LPRECT lpRect) const
{
    GetClientRect(lpRect);
    if (m_pMenuBar)
        lpRect->top = std::min<LONG>(lpRect->bottom, m_pMenuBar->sizeHint().height());
    CRect rcArea(*lpRect);
    LayoutBars(rcArea, false);
    *lpRect = rcArea;
}

void CFrameWnd::RecalcLayout(BOOL)
{
    if (!m_hWnd)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (m_pMenuBar)
        m_pMenuBar->setGeometry(0, 0, rcClient.Width(), m_pMenuBar->sizeHint().height());
    m_bDelayedLayout = false;
    CRect rcArea = rcClient;
    if (m_pMenuBar)
        rcArea.top = std::min<LONG>(rcArea.bottom, m_pMenuBar->sizeHint().height());
    LayoutBars(rcArea, true);
    if (CWnd* pPane = GetDlgItem(AFX_IDW_PANE_FIRST))
        pPane->MoveWindow(&rcArea);
}

CView* CFrameWnd::GetActiveView() const
{
    return m_pViewActive && m_pViewActive->m_hWnd ? m_pViewActive : nullptr;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = GetActiveView();
    if (pViewNew == pViewOld)
        return;
    m_pViewActive = pViewNew;
    if (!bNotify)
        return;
    if (pViewOld)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    if (pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

void CFrameWnd::GiveKeysToActiveView()
{
    auto* pChild = dynamic_cast<CMDIChildWnd*>(this);
    const CMDIFrameWnd* pMdiFrame = pChild ? pChild->GetMDIFrame() : nullptr;
    // A project window behind another leaves the keys, and with them the front, to the one in
    // front.
    if (pMdiFrame && pMdiFrame->MDIGetActive() != pChild)
        return;
    CWnd* pTaker = GetActiveView();
    if (!pTaker)
        pTaker = this;
    // The fellow windows: the MDI client that holds the project windows, or the frame's window.
    CWnd* pArea = this;
    if (pChild)
        pArea = GetParent();
    else
        while (pArea->GetParent() && (pArea->GetStyle() & WS_CHILD))
            pArea = pArea->GetParent();
    const HWND hFocus = ::GetFocus();
    bool bInArea = !hFocus;
    bool bInOwnControl = false;
    for (CWnd* pWnd = FromHandle(hFocus); pWnd && !bInArea; pWnd = pWnd->GetParent()) {
        if (pWnd == pTaker)
            return;
        bInOwnControl = bInOwnControl || (pWnd == this && pWnd->m_hWnd != hFocus);
        bInArea = pWnd == pArea;
    }
    // Keys in a bar of the main window or in a dialog stay there.
    if (!bInArea)
        return;
    if (bInOwnControl && QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    pTaker->SetFocus();
}

CFrameWnd* CFrameWnd::GetActiveFrame()
{
    return this;
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_newView)
        return nullptr;
    CView* pView = pContext->m_newView();
    if (!pView)
        return nullptr;
    CRect rcArea;
    GetClientAreaRect(&rcArea);
    // A view that fails to be made has deleted itself (its window's end deletes it).
    if (!pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rcArea, this, nID, pContext))
        return nullptr;
    return pView;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CWnd* pPane = GetDlgItem(AFX_IDW_PANE_FIRST);
    CView* pMain = dynamic_cast<CView*>(pPane);
    // A splitter in the frame's place holds the views; its first pane is the main one.
    if (!pMain && pPane)
        pMain = dynamic_cast<CView*>(pPane->GetDlgItem(AFX_IDW_PANE_FIRST));
    if (pDoc) {
        for (POSITION pos = pDoc->GetFirstViewPosition(); pos;) {
            CView* pView = pDoc->GetNextView(pos);
            if (pView->GetParentFrame() == this)
                pView->OnInitialUpdate();
        }
    } else if (pMain) {
        pMain->OnInitialUpdate();
    }
    if (pMain && !GetActiveView())
        SetActiveView(pMain);
    if (bMakeVisible)
        ShowWindow(SW_SHOW);
    if (pDoc)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    const std::string* pText = GetResources().FindString(nID);
    rMessage = pText ? CString(pText->substr(0, pText->find('\n'))) : CString();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CView* pView = GetActiveView(); pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // A frame inside another leaves the application to the outer frame.
    if (GetParentFrame())
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable)
        return TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
    return FALSE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (pContext && pContext->m_newView && !CreateView(pContext))
        return -1;
    return 0;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CFrameWnd::OnClose()
{
    // A nested loop that works on this frame is still running.
    if (IsBusyOwner(this))
        return;
    CDocument* pDoc = GetActiveDocument();
    if (pDoc && !pDoc->CanCloseFrame(this))
        return;
    if (pDoc && pDoc->m_bAutoDelete) {
        // The document closes, and with it this frame, when no other frame shows it.
        bool bOtherFrame = false;
        for (POSITION pos = pDoc->GetFirstViewPosition(); pos;) {
            if (pDoc->GetNextView(pos)->GetParentFrame() != this)
                bOtherFrame = true;
        }
        if (!bOtherFrame) {
            pDoc->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

BOOL CFrameWnd::CreateFrameWindow(LPCTSTR lpszTitle, DWORD dwStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    return Create(nullptr, lpszTitle, dwStyle, kDefaultFrameRect, pParentWnd, 0, pContext);
}

void CFrameWnd::PostNcDestroy()
{
    // The end of the main window ends the program's loop.
    if (CWinThread* pThread = AfxGetThread(); pThread && pThread->m_pMainWnd == this) {
        pThread->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    if (!m_bLoading)
        delete this;
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_IDLEUPDATECMDUI:
        OnUpdateFrameTitle(TRUE);
        UpdateMenuBar();
        if (m_bDelayedLayout)
            RecalcLayout();
        UpdateFloatingBars(wParam);
        break;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        return 0;
    case WM_SETMESSAGESTRING:
        if (lParam)
            SetMessageText(reinterpret_cast<LPCTSTR>(lParam));
        else
            SetMessageText(static_cast<UINT>(wParam));
        return 0;
    case WM_INITMENUPOPUP:
        // The system menu is the window's own: its items are not routed.
        if (HIWORD(lParam))
            break;
        CCmdUI::UpdateMenu(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), this, TRUE);
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* pParent = GetParent(); pParent; pParent = pParent->GetParent()) {
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(pParent))
            return pFrame;
    }
    return nullptr;
}
