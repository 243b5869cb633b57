/*
 * Paints a pane's window text in a bordered box, and keeps one kind of pane's text equal to its
 * document's title. The window text is the only state: ShowDocumentTitle changes it and
 * invalidates the pane, and the next OnDraw reads it back. The title is looked at again on each
 * update, whatever the hint says.
 */
#include "shell/ui/EmptyPaneView.h"

#include "platform/ui/CDC.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/SystemMetrics.h"

void CTitlePaneView::OnInitialUpdate()
{
    ShowDocumentTitle();
    CView::OnInitialUpdate();
}

void CTitlePaneView::OnUpdate(CView*, LPARAM, CObject*)
{
    ShowDocumentTitle();
}

void CTitlePaneView::ShowDocumentTitle()
{
    if (CDocument* pDoc = GetDocument()) {
        CString strText;
        GetWindowText(strText);
        // Comparing first saves a repaint on updates that leave the title as it was.
        if (strText != pDoc->GetTitle()) {
            SetWindowText(pDoc->GetTitle());
            Invalidate();
        }
    }
}

void CEmptyPaneView::OnDraw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    CString strText;
    GetWindowText(strText);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    CFont font;
    font.CreatePointFont(80, "MS Sans Serif");
    CFont* pOldFont = pDC->SelectObject(&font);
    CRect rcText(rc);
    rcText.DeflateRect(2, 2);
    pDC->DrawText(strText, &rcText, DT_CENTER | DT_TOP | DT_NOPREFIX);
    // The old font goes back before font is destroyed at the end of the function, as a selected
    // font must not be deleted.
    pDC->SelectObject(pOldFont);
    // The raised border: light on the top and left, shadow on the bottom and right.
    pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    pDC->FillSolidRect(rc.left, rc.top, 1, rc.Height(), GetSysColor(COLOR_BTNHIGHLIGHT));
    pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, GetSysColor(COLOR_BTNSHADOW));
    pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), GetSysColor(COLOR_BTNSHADOW));
}

void CEmptyPaneView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    // Deactivation, or the activation of another view, leaves the focus where it is.
    if (!bActivate || pActivateView != this)
        return;
    if (CWnd* pParent = GetParent())
        if (CWnd* pGrandparent = pParent->GetParent())
            pGrandparent->SetFocus();
}

BOOL CEmptyPaneView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}
