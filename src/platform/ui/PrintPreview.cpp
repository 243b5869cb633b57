/*
 * Shows a view's printed pages on screen in a window that stands in the view's place.
 * OnFilePrintPreview has the view prepare a CPrintInfo and hands it to a new CPreviewView, whose
 * Start swaps the two windows and begins printing into an off-screen DC. Each OnDraw has
 * RenderPage run the view's OnPrepareDC and OnPrint on that DC, then scales the image to the
 * window. Close calls the view's OnEndPrintPreview, and RestoreView swaps the windows back. One DC
 * and bitmap serve every page, so a page must be copied out before the next is rendered.
 */
#include "platform/ui/PrintPreview.h"

#include <algorithm>

#include "platform/ui/CFrameWnd.h"
#include "platform/ui/PrintDC.h"
#include "platform/ui/SystemMetrics.h"

namespace {

constexpr int kBarHeight = 30;         // the row of buttons
constexpr int kMargin = 8;             // around and between the pages
// A4 at the screen's 96 pixels per inch.
constexpr int kPageWidth = 794;
constexpr int kPageHeight = 1123;

} // namespace

CPreviewView::CPreviewView(CView* pPrintView, std::unique_ptr<CPrintInfo> pInfo)
    : m_pPrintView(pPrintView), m_pInfo(std::move(pInfo))
{
    m_nCurrentPage = m_pInfo->GetMinPage();
    AddCommand(AFX_ID_PREVIEW_CLOSE, [this] { Close(); });
    AddCommand(AFX_ID_PREVIEW_NEXT, [this] { SetCurrentPage(m_nCurrentPage + 1); });
    AddCommand(AFX_ID_PREVIEW_PREV, [this] { SetCurrentPage(m_nCurrentPage - 1); });
    AddCommand(AFX_ID_PREVIEW_NUMPAGE, [this] {
        m_nPages = m_nPages == 1 ? 2 : 1;
        m_pInfo->m_nNumPreviewPages = m_nPages;
        UpdateButtons();
        Invalidate(TRUE);
    });
    AddCommand(AFX_ID_PREVIEW_PRINT, [this] {
        // Printing starts only after Close has put the view back, so the command reaches it as the
        // frame's active view.
        CView* pView = m_pPrintView;
        Close();
        pView->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    });
}

CPreviewView::~CPreviewView() = default;

void CPreviewView::AddViewCommandButton(const char* pszText, UINT nID)
{
    m_viewButtons.push_back({pszText, nID, std::make_unique<CButton>()});
    AddCommand(nID, [this, nID] {
        m_pPrintView->SendMessage(WM_COMMAND, nID, 0);
        Invalidate(TRUE);
    });
}

CSize CPreviewView::GetPageSize() const
{
    return CSize(kPageWidth, kPageHeight);
}

BOOL CPreviewView::Start()
{
    CFrameWnd* pFrame = m_pPrintView->GetParentFrame();
    CWnd* pParent = m_pPrintView->GetParent();
    if (!pFrame || !pParent) {
        delete this;
        return FALSE;
    }
    CRect rc;
    m_pPrintView->GetWindowRect(&rc);
    pParent->ScreenToClient(&rc);
    m_nViewID = static_cast<UINT>(m_pPrintView->GetDlgCtrlID());
    // The preview is created with the view's own id, so the view gives it up first; if Create
    // fails, the id goes back before the preview is deleted.
    m_pPrintView->SetDlgCtrlID(AFX_IDW_PANE_SAVE);
    if (!Create(nullptr, "", WS_CHILD | WS_VISIBLE, rc, pParent, m_nViewID, nullptr)) {
        m_pPrintView->SetDlgCtrlID(static_cast<int>(m_nViewID));
        delete this;
        return FALSE;
    }
    m_pPrintView->ShowWindow(SW_HIDE);
    pFrame->SetActiveView(this);

    struct CButtonDef { CButton* pButton; const char* szText; UINT nID; int cx; };
    const CButtonDef kButtons[] = {
        {&m_btnPrint, "Печать...", AFX_ID_PREVIEW_PRINT, 90},
        {&m_btnNext, "Следующая", AFX_ID_PREVIEW_NEXT, 100},
        {&m_btnPrev, "Предыдущая", AFX_ID_PREVIEW_PREV, 100},
        {&m_btnNumPage, "Две страницы", AFX_ID_PREVIEW_NUMPAGE, 120},
        {&m_btnClose, "Закрыть", AFX_ID_PREVIEW_CLOSE, 90},
    };
    // Each button starts 4 pixels after the one before: Print at 4, Next at 98 (4 + 90 + 4), then
    // 202, 306 and 430, which puts the first view command button at 524.
    int x = 4;
    for (const CButtonDef& def : kButtons) {
        def.pButton->Create(def.szText, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(x, 3, x + def.cx, kBarHeight - 3),
                            this, def.nID);
        x += def.cx + 4;
    }
    for (CViewCommandButton& button : m_viewButtons) {
        constexpr int kWidth = 110;
        button.pButton->Create(button.strText, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                               CRect(x, 3, x + kWidth, kBarHeight - 3), this, button.nID);
        x += kWidth + 4;
    }

    CClientDC dc(this);
    m_bmPage.CreateCompatibleBitmap(&dc, kPageWidth, kPageHeight);
    m_dcPage.CreateCompatibleDC(&dc);
    m_dcPage.SelectObject(&m_bmPage);
    m_pPrintView->OnBeginPrinting(&m_dcPage, m_pInfo.get());
    UpdateButtons();
    pFrame->RecalcLayout();
    return TRUE;
}

void CPreviewView::Close()
{
    if (m_bClosing)
        return;
    m_bClosing = true;
    m_pPrintView->OnEndPrintPreview(&m_dcPage, m_pInfo.get(), CPoint(0, 0), this);
    // Does nothing when OnEndPrintPreview's base has already done it; an override that leaves the
    // base out still gets its view back.
    RestoreView();
}

void CPreviewView::RestoreView()
{
    if (m_bRestored)
        return;
    m_bRestored = true;
    ShowWindow(SW_HIDE);
    SetDlgCtrlID(0);
    m_pPrintView->SetDlgCtrlID(static_cast<int>(m_nViewID));
    m_pPrintView->ShowWindow(SW_SHOW);
    if (CFrameWnd* pFrame = m_pPrintView->GetParentFrame()) {
        pFrame->SetActiveView(m_pPrintView);
        pFrame->RecalcLayout();
    }
    // The preview may be inside one of its own handlers: its window goes once that is done.
    PostMessage(WM_CLOSE, 0, 0);
}

// A page outside the document is ignored, not clamped. nPage is unsigned, so a step back from page
// 0 would wrap to a huge number and fail the test against nLast.
void CPreviewView::SetCurrentPage(UINT nPage)
{
    const UINT nLast = m_pInfo->GetMaxPage();
    if (nPage < m_pInfo->GetMinPage() || nPage > nLast || nPage == m_nCurrentPage)
        return;
    m_nCurrentPage = nPage;
    UpdateButtons();
    Invalidate(TRUE);
}

void CPreviewView::UpdateButtons()
{
    // Next is off once the last page is in sight: with pages 3 and 4 of 4 shown, 3 + 2 - 1 is not
    // below 4. It moves one page at a time, so 1 and 2 are followed by 2 and 3.
    m_btnNext.EnableWindow(m_nCurrentPage + m_nPages - 1 < m_pInfo->GetMaxPage());
    m_btnPrev.EnableWindow(m_nCurrentPage > m_pInfo->GetMinPage());
    m_btnNumPage.SetWindowText(m_nPages == 1 ? "Две страницы" : "Одна страница");
}

void CPreviewView::RenderPage(UINT nPage)
{
    // Each page starts from a plain DC, whatever the last page set up.
    m_dcPage.SetMapMode(MM_TEXT);
    m_dcPage.SetWindowOrg(0, 0);
    m_dcPage.SetViewportOrg(0, 0);
    m_dcPage.FillSolidRect(0, 0, kPageWidth, kPageHeight, RGB(255, 255, 255));
    m_pInfo->m_nCurPage = nPage;
    m_pPrintView->OnPrepareDC(&m_dcPage, m_pInfo.get());
    // OnPrepareDC may clear this flag to end the document; OnPrint is then skipped, and OnDraw
    // stops without copying the page.
    if (m_pInfo->m_bContinuePrinting) {
        m_pInfo->m_rectDraw.SetRect(0, 0, kPageWidth, kPageHeight);
        // Converted after OnPrepareDC, since the view may have set its own mapping mode and origin
        // there.
        m_dcPage.DPtoLP(&m_pInfo->m_rectDraw);
        m_pPrintView->OnPrint(&m_dcPage, m_pInfo.get());
    }
}

void CPreviewView::OnDraw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    rc.top = kBarHeight;
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_APPWORKSPACE));
    const int n = static_cast<int>(m_nPages);
    // A client width of 1000 gives two pages (1000 - 24) / 2 = 488 pixels each, in columns that
    // start at 8 and 504.
    const int cxEach = (rc.Width() - kMargin * (n + 1)) / n;
    const int cyEach = rc.Height() - 2 * kMargin;
    if (cxEach <= 0 || cyEach <= 0)
        return;
    // The pages keep their shape, as large as the window lets them be.
    const double dScale = std::min(static_cast<double>(cxEach) / kPageWidth, static_cast<double>(cyEach) / kPageHeight);
    const int cx = std::max(1, static_cast<int>(kPageWidth * dScale));
    const int cy = std::max(1, static_cast<int>(kPageHeight * dScale));
    for (int i = 0; i < n; ++i) {
        const UINT nPage = m_nCurrentPage + static_cast<UINT>(i);
        if (nPage > m_pInfo->GetMaxPage())
            break;
        RenderPage(nPage);
        if (!m_pInfo->m_bContinuePrinting)
            break;
        const int x = rc.left + kMargin + i * (cxEach + kMargin);
        pDC->StretchBlt(x, rc.top + kMargin, cx, cy, &m_dcPage, 0, 0, kPageWidth, kPageHeight, SRCCOPY);
    }
}

void CView::OnFilePrintPreview()
{
    auto pInfo = std::make_unique<CPrintInfo>();
    pInfo->m_bPreview = TRUE;
    if (!OnPreparePrinting(pInfo.get()))
        return;
    // Held by a plain pointer because the preview deletes itself, within Start when that fails;
    // pPreview must not be used afterwards.
    auto* pPreview = new CPreviewView(this, std::move(pInfo));
    pPreview->Start();
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView* pView)
{
    OnEndPrinting(pDC, pInfo);
    pView->RestoreView();
}
