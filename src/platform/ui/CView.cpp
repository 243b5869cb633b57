#include "platform/ui/CView.h"

#include "platform/ui/CDC.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/PrintDC.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SplitterWnd.h"

CView::CView() = default;

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    // The view made active takes the keys, as a document window's does on the desktop.
    if (!bActivate || pActivateView != this || !m_hWnd)
        return;
    if (CFrameWnd* pFrame = GetParentFrame(); pFrame && pFrame->GetActiveView() == this)
        pFrame->GiveKeysToActiveView();
}

BOOL CView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN)
        TakeKeysOnPress();
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

// A press in the frame's active view gives it back the keys that a control of the frame took
// (a tool bar's list), as activation by the mouse does on the desktop; the active view stays.
void CView::TakeKeysOnPress()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (!pFrame || pFrame->GetActiveView() != this)
        return;
    for (CWnd* pWnd = CWnd::GetFocus(); pWnd; pWnd = pWnd->GetParent())
        if (pWnd == this)
            return;
    SetFocus();
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    // Without a known page count only the first page prints.
    if (pInfo)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    const auto* pContext = static_cast<const CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

BOOL CView::OnScroll(UINT, UINT, BOOL)
{
    return FALSE;
}

BOOL CView::OnScrollBy(CSize, BOOL)
{
    return FALSE;
}

void CView::ScrollFromBar(int nBar, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CScrollBar* pShared = GetScrollBarCtrl(nBar);
    if (pScrollBar != pShared)
        return;
    int nPosition = static_cast<int>(nPos);
    if (nSBCode == SB_THUMBTRACK || nSBCode == SB_THUMBPOSITION) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        // The bar's own track position when the message carries its low 16 bits; a position
        // a caller sends without moving the thumb stands as sent.
        if ((pShared ? pShared->GetScrollInfo(&info, SIF_TRACKPOS) : GetScrollInfo(nBar, &info, SIF_TRACKPOS))
            && (info.nTrackPos & 0xFFFF) == static_cast<int>(nPos & 0xFFFF))
            nPosition = info.nTrackPos;
    }
    const auto nCode = static_cast<BYTE>(nSBCode);
    OnScroll(nBar == SB_HORZ ? MAKEWORD(nCode, 0xFF) : MAKEWORD(0xFF, nCode), static_cast<UINT>(nPosition));
}

CScrollBar* CView::GetScrollBarCtrl(int nBar) const
{
    auto* pSplitter = dynamic_cast<CSplitterWnd*>(GetParent());
    int row = 0;
    int col = 0;
    if (!pSplitter || !pSplitter->IsChildPane(this, &row, &col))
        return nullptr;
    return pSplitter->GetSharedScrollBar(nBar, row, col);
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::PostNcDestroy()
{
    delete this;
}
