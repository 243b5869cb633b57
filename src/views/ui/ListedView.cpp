/*
 * Keeps one list box fitted inside a placed view and routes focus and keys to it. Initial update
 * registers the view with its document and destruction takes it out again. Sizing can come before
 * the list window exists, so FitList ignores such calls and initial update fits the list once
 * more.
 */
#include "views/ui/ListedView.h"

#include <algorithm>

#include "platform/ui/CDC.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/BaseApp.h"

CListedView::CListedView(CBaseAppViewFactory& factory, UINT nOpenCommandId, UINT nCaptionId, CListBox& list)
    : CPlacedView(factory, nOpenCommandId, nCaptionId), m_listed(list)
{
}

void CListedView::OnInitialUpdate()
{
    RegisterInstance(GetBaseDocument());
    // The frame may have sized the view while it was being made, before its list was there.
    CRect rc;
    GetClientRect(&rc);
    FitList(rc.Width(), rc.Height());
}

void CListedView::OnDestroy()
{
    UnregisterInstance(GetBaseDocument());
    CView::OnDestroy();
}

void CListedView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // A minimised frame leaves the list where it was.
    if (nType != SIZE_MINIMIZED)
        FitList(cx, cy);
}

void CListedView::FitList(int cx, int cy)
{
    if (!m_listed.m_hWnd)
        return;
    const int u = g_nFontAveCharWidth;
    const int lh = g_nFontLineHeight;
    // With a character width of 8 and a line height of 16, a 400 by 300 view puts the list at (4,
    // 16), 392 wide and 284 high. A view smaller than the margins gives size 0, never a negative
    // one.
    m_listed.MoveWindow(u / 2, lh, std::max(cx - u, 0), std::max(cy - lh, 0));
}

BOOL CListedView::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CListedView::OnSetFocus(CWnd*)
{
    if (m_listed.m_hWnd)
        m_listed.SetFocus();
}

BOOL CListedView::PreTranslateMessage(MSG* pMsg)
{
    // Without a key table, or for a key it does not hold, the message takes the normal route.
    if (m_hAccel && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST
        && TranslateAccelerator(m_hWnd, m_hAccel, pMsg))
        return TRUE;
    return CView::PreTranslateMessage(pMsg);
}
