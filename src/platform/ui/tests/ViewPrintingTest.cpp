/*
 * Drives a view's printing and print preview through their commands and checks the order of the
 * steps, the drawing rectangles, the pages in the PDF file and the pixels shown. CPagesView writes
 * each step to a log owned by the test, and the tests compare that log with the expected sequence.
 * A print command does its whole job before SendMessage returns, while preview pages are painted
 * when events are pumped, so the preview tests pump before they look at pages. CScrolledView
 * covers the case of a scrolled view with a mapping mode.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CScrollView.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/PrintDC.h"
#include "platform/ui/PrintPreview.h"
#include "platform/ui/tests/TempPdf.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

// The page objects of a PDF file; -1 when there is no file.
int PdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The lookahead leaves out "/Type /Pages", the node that groups the pages. Latin-1 turns each
    // byte into one character, so binary parts of the file do not upset the search.
    return static_cast<int>(QString::fromLatin1(file.readAll()).count(QRegularExpression(QStringLiteral("/Type /Page(?!s)"))));
}

// The entries in the order they first came: a preview may paint more than once.
std::vector<std::string> FirstTimes(const std::vector<std::string>& log)
{
    std::vector<std::string> first;
    // A repeat is dropped wherever it stands: page 2, page 3, page 2 becomes page 2, page 3.
    for (const std::string& entry : log)
        if (std::find(first.begin(), first.end(), entry) == first.end())
            first.push_back(entry);
    return first;
}

// The colour each page is filled with, so a shown page can be told by its pixels.
COLORREF PageColor(UINT nPage)
{
    // Odd pages are red and even ones green. Neighbours differ, but pages 1 and 3 look the same.
    return nPage % 2 ? RGB(200, 0, 0) : RGB(0, 160, 0);
}

// Offers the print commands and logs each printing step; page n fills its drawing rectangle
// with PageColor(n).
class CPagesView : public CView
{
public:
    // The view keeps a reference to the log, so the log must outlive it.
    explicit CPagesView(std::vector<std::string>& log) : m_log(log)
    {
        // Both print commands lead to the same call; OnPreparePrinting tells them apart by
        // m_bDirect.
        AddCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
        AddCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(); });
        AddCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    }
    UINT m_nMaxPage = 3;
    UINT m_nLastPage = 0;              // the view ends the job after this page; 0: never
    CString m_strPdfPath;
    // One rectangle per OnPrint call, so repeated preview paints add more.
    std::vector<CRect> m_drawRects;

protected:
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        m_log.push_back(pInfo->m_bPreview ? "prepare preview" : pInfo->m_bDirect ? "prepare direct" : "prepare");
        pInfo->SetMaxPage(m_nMaxPage);
        // Must be set before DoPreparePrinting, which asks for a file when the path is empty. The
        // 72 dots per inch match the DC the first test measures its page with.
        pInfo->m_pPD->m_strPdfPath = m_strPdfPath;
        pInfo->m_pPD->m_nPdfDpi = 72;
        return DoPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { m_log.push_back("begin"); }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override
    {
        CView::OnPrepareDC(pDC, pInfo);
        // pInfo is null when the DC is prepared for the screen. With m_nLastPage = 2 the flag is
        // cleared while page 3 is being prepared, so page 3 never reaches OnPrint and the log goes
        // from "page 2" to "end".
        if (pInfo && m_nLastPage && pInfo->m_nCurPage > m_nLastPage)
            pInfo->m_bContinuePrinting = FALSE;
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        m_log.push_back("page " + std::to_string(pInfo->m_nCurPage));
        m_drawRects.push_back(pInfo->m_rectDraw);
        pDC->FillSolidRect(&pInfo->m_rectDraw, PageColor(pInfo->m_nCurPage));
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { m_log.push_back("end"); }
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override
    {
        // Logged before the base class call, which leads on to OnEndPrinting; this gives the order
        // "end preview", "end".
        m_log.push_back("end preview");
        CView::OnEndPrintPreview(pDC, pInfo, point, pView);
    }

private:
    std::vector<std::string>& m_log;
};

class ViewPrinting : public UiTest
{
protected:
    CTestApp m_app;
    CRecordingWnd m_host;
    std::vector<std::string> m_log;
    CPagesView* m_pView = nullptr;

    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(m_host.CreateTopLevel(300, 200));
        // Made with new, since a framework view deletes itself when its window is destroyed.
        m_pView = new CPagesView(m_log);
        ASSERT_TRUE(m_pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &m_host, 1));
    }
};

TEST_F(ViewPrinting, EachPageIsPrintedInTurnUntilTheLastOrUntilTheViewStops)
{
    CPrinterDC pageDC;     // the drawing rectangle is the whole printable page
    // Serves for measuring alone; nothing is printed to it. Its resolution has to equal the view's
    // m_nPdfDpi, or the rectangles compared below would differ.
    ASSERT_TRUE(pageDC.CreatePdfDC(TempPdfPath("unused.pdf").toUtf8().constData(), 72));
    const CRect rcPage(0, 0, pageDC.GetDeviceCaps(HORZRES), pageDC.GetDeviceCaps(VERTRES));

    struct CCase
    {
        const char* szName;
        UINT nCommand;
        UINT nMaxPage;
        UINT nLastPage;
        std::vector<std::string> log;
    };
    // 0xFFFF is the page count of a view that never set one; such a job prints one page unless the
    // view asks for more.
    const CCase kCases[] = {
        {"all pages through the dialog", ID_FILE_PRINT, 3, 0,
         {"prepare", "begin", "page 1", "page 2", "page 3", "end"}},
        {"without asking", ID_FILE_PRINT_DIRECT, 2, 0, {"prepare direct", "begin", "page 1", "page 2", "end"}},
        {"an unknown page count prints the first", ID_FILE_PRINT, 0xFFFF, 0, {"prepare", "begin", "page 1", "end"}},
        {"the view ends the job after page 2", ID_FILE_PRINT, 5, 2, {"prepare", "begin", "page 1", "page 2", "end"}},
    };
    int nCase = 0;
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Each case gets a file of its own, job1.pdf to job4.pdf, so a page count cannot come from
        // an earlier case.
        const QString path = TempPdfPath(("job" + std::to_string(++nCase) + ".pdf").c_str());
        m_log.clear();
        m_pView->m_drawRects.clear();
        m_pView->m_nMaxPage = c.nMaxPage;
        m_pView->m_nLastPage = c.nLastPage;
        m_pView->m_strPdfPath = path.toUtf8().constData();
        m_pView->SendMessage(WM_COMMAND, c.nCommand, 0);
        EXPECT_EQ(c.log, m_log);
        // Three entries are not pages: the prepare step, "begin" and "end". The first case has six
        // entries and so three pages.
        const int nPages = static_cast<int>(c.log.size()) - 3;
        // Each page must start again with the full page rectangle, whatever happened to it on the
        // page before.
        EXPECT_EQ(std::vector<CRect>(static_cast<std::size_t>(nPages), rcPage), m_pView->m_drawRects);
        EXPECT_EQ(nPages, PdfPageCount(path));
    }
}

TEST_F(ViewPrinting, ACancelledDialogPrintsNothing)
{
    // No printer and no PDF path: the dialog asks for the file, and is cancelled.
    CCommonDialogScript files({{IDCANCEL, {}}});
    m_pView->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    // A cancelled job stops after the prepare step: neither "begin" nor "end" may follow.
    EXPECT_EQ(std::vector<std::string>{"prepare"}, m_log);
    // The scripted answer was used up, which shows that the dialog was really asked for.
    EXPECT_EQ(0u, files.GetAnswersLeft());
}

// Prints one page and keeps what its DC and drawing rectangle were.
class CScrolledView : public CScrollView
{
public:
    CScrolledView() { AddCommand(ID_FILE_PRINT, [this] { OnFilePrint(); }); }
    CString m_strPdfPath;
    // Starts at a value the test does not expect, so a later (0, 0) proves that OnPrint ran.
    CPoint m_ptPrintOrg{-1, -1};
    CRect m_rectDraw;

protected:
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        pInfo->SetMaxPage(1);
        pInfo->m_pPD->m_strPdfPath = m_strPdfPath;
        pInfo->m_pPD->m_nPdfDpi = 72;
        return DoPreparePrinting(pInfo);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        m_ptPrintOrg = pDC->GetViewportOrg();
        m_rectDraw = pInfo->m_rectDraw;
    }
};

TEST_F(ViewPrinting, AScrolledViewPrintsFromTheDocumentsOriginInItsMappingMode)
{
    auto* pView = new CScrolledView;
    ASSERT_TRUE(pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &m_host, 2));
    // MM_LOENGLISH counts hundredths of an inch with y upward, so scrolling to y = -500 below
    // moves five inches down the document.
    pView->SetScrollSizes(MM_LOENGLISH, CSize(300, 2000));
    pView->ScrollToPosition(CPoint(0, -500));
    // Makes sure the view did scroll; otherwise a print origin of (0, 0) would prove nothing.
    ASSERT_NE(CPoint(0, 0), pView->GetDeviceScrollPosition());
    pView->m_strPdfPath = TempPdfPath("scrolled.pdf").toUtf8().constData();
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    EXPECT_EQ(CPoint(0, 0), pView->m_ptPrintOrg);
    // A4 at 72 pixels per inch in hundredths of an inch, y upward.
    EXPECT_EQ(CPoint(0, 0), pView->m_rectDraw.TopLeft());
    // A4 is about 595 x 842 pixels at 72 per inch: 595 / 72 x 100 is about 826, and 842 / 72 x 100
    // about 1169, negative because y points up. The tolerance of 1 is for rounding.
    EXPECT_NEAR(826, pView->m_rectDraw.right, 1);
    EXPECT_NEAR(-1169, pView->m_rectDraw.bottom, 1);
    EXPECT_EQ(1, PdfPageCount(TempPdfPath("scrolled.pdf")));
}

class PrintPreview : public UiTest
{
protected:
    CTestApp m_app;
};

TEST_F(PrintPreview, ThePreviewShowsPagesTurnsThemAndGivesTheFrameBackOnClose)
{
    std::vector<std::string> log;
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    pFrame->MoveWindow(0, 0, 600, 500);
    CPagesView* pView = nullptr;
    CCreateContext context;
    // The frame calls this to make its view; the assignment inside hands the test a pointer to it.
    context.m_newView = [&] { return pView = new CPagesView(log); };
    ASSERT_TRUE(pFrame->CreateView(&context));
    pFrame->RecalcLayout();
    pFrame->InitialUpdateFrame(nullptr, TRUE);
    PumpUiEvents();
    CRect rcView;
    // Measured after the layout and before the preview opens, because the preview must take over
    // exactly this place.
    pView->GetWindowRect(&rcView);
    log.clear();

    pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    auto* pPreview = dynamic_cast<CPreviewView*>(pFrame->GetActiveView());
    ASSERT_NE(nullptr, pPreview);
    // Kept because pPreview must not be used after the preview closes; the handle can still be
    // asked about.
    const HWND hPreview = pPreview->GetSafeHwnd();
    // The preview takes the id of the frame's main pane, so the frame lays it out where the view
    // was.
    EXPECT_EQ(pPreview, pFrame->GetDlgItem(AFX_IDW_PANE_FIRST));
    EXPECT_FALSE(pView->IsWindowVisible());
    CRect rcPreview;
    pPreview->GetWindowRect(&rcPreview);
    EXPECT_EQ(rcView, rcPreview);
    PumpUiEvents();
    // Opening the preview gives the first two entries; "page 1" needs the paint that the pump
    // brings.
    EXPECT_EQ((std::vector<std::string>{"prepare preview", "begin", "page 1"}), FirstTimes(log));
    EXPECT_EQ(CRect(CPoint(0, 0), pPreview->GetPageSize()), pView->m_drawRects.back());
    CWnd* pPrev = pPreview->GetDlgItem(AFX_ID_PREVIEW_PREV);
    CWnd* pNext = pPreview->GetDlgItem(AFX_ID_PREVIEW_NEXT);
    ASSERT_TRUE(pPrev && pNext);
    EXPECT_FALSE(pPrev->IsWindowEnabled());
    const CPoint ptInFirstPage(30, 60);      // below the buttons, inside the first page
    EXPECT_EQ(PageColor(1), CClientDC(pPreview).GetPixel(ptInFirstPage));

    log.clear();
    // A real click on the button's widget, so the way from the button to the preview's command is
    // tested too.
    QTest::mouseClick(pNext->GetSafeWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    PumpUiEvents();
    EXPECT_EQ(2u, pPreview->GetCurrentPage());
    EXPECT_EQ(std::vector<std::string>{"page 2"}, FirstTimes(log));
    // The same point now shows page 2, which has taken the first place; its green differs from
    // page 1's red.
    EXPECT_EQ(PageColor(2), CClientDC(pPreview).GetPixel(ptInFirstPage));
    EXPECT_TRUE(pPrev->IsWindowEnabled());

    // Two pages: 2 and 3, the last, so there is no next page.
    log.clear();
    pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NUMPAGE, 0);
    PumpUiEvents();
    EXPECT_EQ(2u, pPreview->GetPagesShown());
    EXPECT_EQ((std::vector<std::string>{"page 2", "page 3"}), FirstTimes(log));
    EXPECT_FALSE(pNext->IsWindowEnabled());

    log.clear();
    pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
    // Compared in full, without FirstTimes: nothing is pumped after the clear, so no paint can add
    // a page.
    EXPECT_EQ((std::vector<std::string>{"end preview", "end"}), log);
    EXPECT_EQ(pView, pFrame->GetActiveView());
    EXPECT_EQ(pView, pFrame->GetDlgItem(AFX_IDW_PANE_FIRST));
    EXPECT_TRUE(pView->IsWindowVisible());
    PumpUiEvents();
    // Looked at after the pump, which gives the closed window the chance to go away.
    EXPECT_FALSE(::IsWindow(hPreview));
    pFrame->DestroyWindow();
}

TEST_F(PrintPreview, PrintFromThePreviewClosesItAndPrintsTheView)
{
    std::vector<std::string> log;
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    CPagesView* pView = nullptr;
    CCreateContext context;
    context.m_newView = [&] { return pView = new CPagesView(log); };
    ASSERT_TRUE(pFrame->CreateView(&context));
    pFrame->InitialUpdateFrame(nullptr, TRUE);
    const QString path = TempPdfPath("from-preview.pdf");
    // Set on the view itself, because it is the view that prints after the preview has closed.
    pView->m_nMaxPage = 2;
    pView->m_strPdfPath = path.toUtf8().constData();

    pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    ASSERT_NE(pView, pFrame->GetActiveView());
    log.clear();
    pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PRINT, 0);
    // The preview is wound up completely before the job starts. The job prepares afresh, as
    // "prepare" and not "prepare preview", and prints both pages though the preview was open at
    // the first.
    EXPECT_EQ((std::vector<std::string>{"end preview", "end", "prepare", "begin", "page 1", "page 2", "end"}), log);
    EXPECT_EQ(pView, pFrame->GetActiveView());
    EXPECT_EQ(2, PdfPageCount(path));
    PumpUiEvents();
    pFrame->DestroyWindow();
}

} // namespace
