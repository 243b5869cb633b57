#include "platform/ui/CView.h"

#include "platform/ui/CDC.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/PrintDC.h"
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
    // The view made active takes the keys, as a document window's does on the desktop, unless
    // they are in one of its own fields already.
    if (!bActivate || pActivateView != this || !m_hWnd)
        return;
    for (CWnd* pFocus = CWnd::GetFocus(); pFocus; pFocus = pFocus->GetParent())
        if (pFocus == this)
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
