// CView's print job: the steps a view overrides, run in order on a printer DC.
#include <algorithm>

#include "platform/ui/CDC.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CView.h"
#include "platform/ui/PrintDC.h"

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (pInfo->m_bPreview)
        return TRUE;
    CPrintDialog& dialog = *pInfo->m_pPD;
    // Printing without asking needs a printer or a file to print to; without either, asking
    // is the way to one.
    if (pInfo->m_bDirect && dialog.GetDefaults())
        return TRUE;
    // The dialog offers the pages the view has, all of them to begin with.
    dialog.m_pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
    dialog.m_pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
    return dialog.DoModal() == IDOK;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*)
{
}

void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*)
{
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    const MSG* pMsg = GetCurrentMessage();
    info.m_bDirect = pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT;
    if (!OnPreparePrinting(&info))
        return;
    CPrinterDC dc;
    if (!info.m_pPD->CreatePrinterDC(dc))
        return;

    OnBeginPrinting(&dc, &info);
    const CString strTitle = m_pDocument ? m_pDocument->GetTitle() : CString();
    bool bFailed = dc.StartDoc(strTitle) <= 0;
    const UINT nFirst = std::max(info.GetFromPage(), info.GetMinPage());
    const UINT nLast = std::min(info.GetToPage(), info.GetMaxPage());
    for (info.m_nCurPage = nFirst; !bFailed && info.m_nCurPage <= nLast; ++info.m_nCurPage) {
        OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(&info.m_rectDraw);
        if (dc.StartPage() <= 0) {
            bFailed = true;
            break;
        }
        OnPrint(&dc, &info);
        bFailed = dc.EndPage() <= 0;
    }
    // A job that failed leaves no half-written document.
    if (bFailed || dc.EndDoc() <= 0)
        dc.AbortDoc();
    OnEndPrinting(&dc, &info);
}
