/*
 * Exercises the document and view classes on a real top-level host window. Logging views append
 * each update they get to a vector owned by the test, so the order of notifications can be
 * compared as one list. Documents and views live on the heap and are mostly ended through the
 * framework, by destroying a window or closing the document, so a pointer is dead once that has
 * happened. The last test scrolls a view by messages and reads pixels back to tell moved rows from
 * freshly painted ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CScrollView.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

class DocView : public UiTest
{
protected:
    CTestApp m_app;
    CRecordingWnd m_host;

    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(m_host.CreateTopLevel(300, 200));
    }
};

class CLogDoc : public CDocument
{
public:
    explicit CLogDoc(bool* pDeleted = nullptr) : m_pDeleted(pDeleted) {}
    ~CLogDoc() override
    {
        // The flag belongs to the test and has to outlive the document, because it is written
        // during destruction.
        if (m_pDeleted)
            *m_pDeleted = true;
    }
    int m_nDeleteContents = 0;
    void DeleteContents() override { ++m_nDeleteContents; }

private:
    bool* m_pDeleted;
};

class CLogView : public CView
{
public:
    // The log is held by reference, so the vector must still exist whenever a view can be updated.
    CLogView(std::vector<std::string>& log, std::string strName) : m_log(log), m_strName(std::move(strName)) {}
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override
    {
        m_log.push_back(m_strName + " hint " + std::to_string(lHint) + (pSender ? " from a view" : "")
                        + (pHint ? " with object" : ""));
    }
    BOOL CreateIn(CWnd* pParent, CDocument* pDoc, UINT nID)
    {
        CCreateContext context;
        // The document travels in the create context, which is how the new view gets attached to
        // it during Create.
        context.m_pCurrentDoc = pDoc;
        return Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), pParent, nID, &context);
    }

protected:
    void OnDraw(CDC*) override {}

private:
    std::vector<std::string>& m_log;
    std::string m_strName;
};

TEST_F(DocView, UpdateAllViewsReachesEveryViewButTheSenderInOrder)
{
    std::vector<std::string> log;
    auto* pDoc = new CLogDoc;
    auto* pFirst = new CLogView(log, "first");
    auto* pSecond = new CLogView(log, "second");
    auto* pThird = new CLogView(log, "third");
    ASSERT_TRUE(pFirst->CreateIn(&m_host, pDoc, 1));
    ASSERT_TRUE(pSecond->CreateIn(&m_host, pDoc, 2));
    ASSERT_TRUE(pThird->CreateIn(&m_host, pDoc, 3));
    EXPECT_EQ(pDoc, pSecond->GetDocument());

    // OnUpdate only tests the hint object for null, so any non-null address serves here.
    pDoc->UpdateAllViews(pSecond, 6, reinterpret_cast<CObject*>(pDoc));
    pDoc->UpdateAllViews(nullptr, 5);
    // Creating the views logs nothing: the first call skips its sender, giving two entries, and
    // the second has no sender, giving three.
    EXPECT_EQ((std::vector<std::string>{"first hint 6 from a view with object", "third hint 6 from a view with object",
                                        "first hint 5", "second hint 5", "third hint 5"}),
              log);

    std::vector<CView*> views;
    // GetNextView moves pos on and leaves it null after the last view, which ends the loop.
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos;)
        views.push_back(pDoc->GetNextView(pos));
    EXPECT_EQ((std::vector<CView*>{pFirst, pSecond, pThird}), views);
    m_host.DestroyWindow();
}

TEST_F(DocView, TheDocumentClosesWithItsLastViewAndClosingTakesTheViews)
{
    std::vector<std::string> log;
    bool bDeleted = false;
    auto* pDoc = new CLogDoc(&bDeleted);
    auto* pFirst = new CLogView(log, "first");
    auto* pSecond = new CLogView(log, "second");
    ASSERT_TRUE(pFirst->CreateIn(&m_host, pDoc, 1));
    ASSERT_TRUE(pSecond->CreateIn(&m_host, pDoc, 2));
    // Handles are kept because the view objects are gone by the time IsWindow is asked about them.
    const HWND hSecond = pSecond->m_hWnd;

    pFirst->DestroyWindow();
    EXPECT_FALSE(bDeleted);
    POSITION pos = pDoc->GetFirstViewPosition();
    EXPECT_EQ(pSecond, pDoc->GetNextView(pos));
    EXPECT_EQ(nullptr, pos);
    pSecond->DestroyWindow();
    EXPECT_TRUE(bDeleted);

    bDeleted = false;
    pDoc = new CLogDoc(&bDeleted);
    auto* pThird = new CLogView(log, "third");
    ASSERT_TRUE(pThird->CreateIn(&m_host, pDoc, 3));
    const HWND hThird = pThird->m_hWnd;
    // Ends both the document and its remaining view, so neither pDoc nor pThird may be used after
    // this call.
    pDoc->OnCloseDocument();
    EXPECT_TRUE(bDeleted);
    EXPECT_FALSE(IsWindow(hSecond));
    EXPECT_FALSE(IsWindow(hThird));
}

TEST_F(DocView, AViewPassesCommandsItDoesNotTakeToItsDocument)
{
    class CCutDoc : public CLogDoc
    {
    public:
        std::vector<std::string> m_calls;
        CCutDoc() { AddCommand(7, [this] { m_calls.push_back("doc 7"); }); }
    };
    std::vector<std::string> log;
    auto* pDoc = new CCutDoc;
    // Otherwise the document would go with its last view, and the delete at the end would free it
    // a second time.
    pDoc->m_bAutoDelete = FALSE;
    auto* pView = new CLogView(log, "view");
    ASSERT_TRUE(pView->CreateIn(&m_host, pDoc, 1));
    pView->SendMessage(WM_COMMAND, 7, 0);
    // Neither the view nor the document has a handler for 8, so the route ends with FALSE.
    EXPECT_FALSE(pView->OnCmdMsg(8, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"doc 7"}), pDoc->m_calls);
    pView->DestroyWindow();
    delete pDoc;
}

// Paints each document row y in a colour made from y, so any pixel tells which row it shows.
class CRowsView : public CScrollView
{
public:
    int m_nPaintedRows = 0;
    // The low byte goes to red and the next to green: row 450 gives (194, 1, 7), so rows 256 apart
    // still differ.
    static COLORREF RowColour(int y) { return RGB(static_cast<BYTE>(y), static_cast<BYTE>(y / 256), 7); }

protected:
    void OnDraw(CDC* pDC) override
    {
        CRect rcClip;
        pDC->GetClipBox(&rcClip);
        for (int y = rcClip.top; y < rcClip.bottom; ++y)
            pDC->FillSolidRect(rcClip.left, y, rcClip.Width(), 1, RowColour(y));
        // Counts the height of the clip box, so a paint limited to a newly uncovered strip adds
        // only that strip.
        m_nPaintedRows += rcClip.Height();
    }
};

TEST_F(DocView, AScrollViewMovesItsImageAndPaintsOnlyWhatScrollingUncovers)
{
    auto* pView = new CRowsView;
    ASSERT_TRUE(pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &m_host, 1));
    pView->SetScrollSizes(MM_TEXT, CSize(84, 1000), CSize(84, 90), CSize(10, 10));
    pView->UpdateWindow();
    ASSERT_EQ(100, pView->m_nPaintedRows);

    struct CCase { const char* szName; UINT nMessage; UINT nCode; UINT nPos; int nExpectedY; int nPainted; };
    // The cases depend on their order, each starting where the previous one stopped. Line down
    // goes from 0 to 10 and page down from there to 100. The thumb jumps 350 rows, more than the
    // window shows, so all 100 are painted anew.
    const CCase kCases[] = {
        {"line down", WM_VSCROLL, SB_LINEDOWN, 0, 10, 10},
        {"page down", WM_VSCROLL, SB_PAGEDOWN, 0, 100, 90},
        {"thumb", WM_VSCROLL, SB_THUMBTRACK, 450, 450, 100},
        {"line up", WM_VSCROLL, SB_LINEUP, 0, 440, 10},
        {"to the bottom stops at the last page", WM_VSCROLL, SB_BOTTOM, 0, 900, 100},
        {"past the end does nothing", WM_VSCROLL, SB_LINEDOWN, 0, 900, 0},
        {"no width to scroll", WM_HSCROLL, SB_LINEDOWN, 0, 900, 0},
        {"top", WM_VSCROLL, SB_TOP, 0, 0, 100},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        pView->m_nPaintedRows = 0;
        pView->SendMessage(c.nMessage, MAKEWPARAM(c.nCode, c.nPos), 0);
        pView->UpdateWindow();
        EXPECT_EQ(CPoint(0, c.nExpectedY), pView->GetScrollPosition());
        EXPECT_EQ(c.nPainted, pView->m_nPaintedRows);
        CClientDC dc(pView);
        // After the line down from 0 to 10, rows 0, 5 and 50 come from the moved image and row 99
        // from the painted strip.
        for (int y : {0, 5, 50, 99})
            EXPECT_EQ(CRowsView::RowColour(c.nExpectedY + y), dc.GetPixel(50, y)) << "at row " << y;
    }
    m_host.DestroyWindow();
}

} // namespace
