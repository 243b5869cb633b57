// The MDI client as a program sees it: a window it can subclass to paint the background that
// shows behind the MDI children.
#include <gtest/gtest.h>

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

constexpr UINT kClientMainResource = 990;
constexpr UINT kClientChildResource = 991;
constexpr COLORREF kPaintRed = RGB(200, 30, 40);

// A program's client: erases with its own colour and records its sizes.
class CRedClient : public CWnd
{
public:
    int m_nErases = 0;
    std::vector<CSize> m_sizes;

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        ++m_nErases;
        CRect rcClient;
        GetClientRect(&rcClient);
        CBrush red(kPaintRed);
        pDC->FillRect(&rcClient, &red);
        return TRUE;
    }
    void OnSize(UINT nType, int cx, int cy) override
    {
        CWnd::OnSize(nType, cx, cy);
        m_sizes.emplace_back(cx, cy);
    }
};

COLORREF ToColorRef(QRgb rgb)
{
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

class MdiClient : public UiTest
{
protected:
    CTestApp m_app;
    CMDIFrameWnd* m_pMain = nullptr;
    CRedClient m_client;            // outlives the frame's window

    void SetUp() override
    {
        UiTest::SetUp();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->LoadFrame(kClientMainResource));
        m_app.m_pMainWnd = m_pMain;
        m_pMain->MoveWindow(0, 0, 400, 300);
        m_pMain->ShowWindow(SW_SHOW);
        PumpUiEvents();
    }
    void TearDown() override
    {
        if (CWnd* pMain = m_app.m_pMainWnd)
            pMain->DestroyWindow();
        UiTest::TearDown();
    }

    CWnd* Client() const { return CWnd::FromHandle(m_pMain->m_hWndMDIClient); }
    QMdiArea* Area() const { return Client()->GetSafeWidget()->findChild<QMdiArea*>(); }
    // What the client's retained image holds there.
    COLORREF DrawnPixel(int x, int y) const
    {
        CClientDC dc(Client());
        return dc.GetPixel(x, y);
    }
    // What the screen shows there: the client with the area and the children on top.
    COLORREF ShownPixel(int x, int y) const
    {
        const QImage shown = Client()->GetSafeWidget()->grab().toImage();
        return ToColorRef(shown.pixel(x, y));
    }
    CMDIChildWnd* NewChild()
    {
        auto* pChild = new CMDIChildWnd;
        return pChild->LoadFrame(kClientChildResource, WS_OVERLAPPEDWINDOW, m_pMain) ? pChild : nullptr;
    }
};

TEST_F(MdiClient, TheDefaultBackgroundIsTheWorkspaceColourAndShowsThroughTheArea)
{
    EXPECT_EQ(CString("MDICLIENT"), Client()->GetClassName());
    EXPECT_EQ(GetSysColor(COLOR_APPWORKSPACE), DrawnPixel(10, 10));
    EXPECT_EQ(GetSysColor(COLOR_APPWORKSPACE), ShownPixel(10, 10));
}

TEST_F(MdiClient, ASubclassedClientPaintsTheBackgroundBehindTheChildren)
{
    CRedClient& client = m_client;
    ASSERT_TRUE(client.SubclassWindow(m_pMain->m_hWndMDIClient));
    client.Invalidate();
    PumpUiEvents();
    EXPECT_GT(client.m_nErases, 0);
    EXPECT_EQ(kPaintRed, DrawnPixel(10, 10));
    EXPECT_EQ(kPaintRed, ShownPixel(10, 10));

    // The client's own behaviour stays: children are made, activated and shown over it.
    CMDIChildWnd* pChild = NewChild();
    ASSERT_NE(nullptr, pChild);
    pChild->MoveWindow(20, 20, 150, 100);
    m_pMain->MDIActivate(pChild);
    PumpUiEvents();
    EXPECT_EQ(pChild, m_pMain->MDIGetActive());
    EXPECT_NE(kPaintRed, ShownPixel(90, 80));
    EXPECT_EQ(kPaintRed, ShownPixel(250, 200));
    EXPECT_EQ(kPaintRed, DrawnPixel(90, 80));
}

TEST_F(MdiClient, ASubclassedClientHearsItsNewSizeAndTheAreaFollows)
{
    CRedClient& client = m_client;
    ASSERT_TRUE(client.SubclassWindow(m_pMain->m_hWndMDIClient));
    m_pMain->MoveWindow(0, 0, 520, 410);
    PumpUiEvents();
    CRect rcClient;
    client.GetClientRect(&rcClient);
    ASSERT_FALSE(client.m_sizes.empty());
    EXPECT_EQ(rcClient.Size(), client.m_sizes.back());
    EXPECT_EQ(QSize(rcClient.Width(), rcClient.Height()), Area()->size());
    // The uncovered strip is painted too.
    EXPECT_EQ(kPaintRed, ShownPixel(rcClient.right - 1, rcClient.bottom - 1));
}

TEST_F(MdiClient, TheProgramsObjectLetsGoWhenTheFrameEnds)
{
    CRedClient& client = m_client;
    ASSERT_TRUE(client.SubclassWindow(m_pMain->m_hWndMDIClient));
    ASSERT_NE(nullptr, NewChild());
    m_pMain->DestroyWindow();
    PumpUiEvents();
    EXPECT_EQ(nullptr, client.m_hWnd);
}

// A window's bars are found by their exact type: a main frame holds other children (the client,
// its area) that must never be taken for them.
TEST_F(MdiClient, ScrollInformationSetOnAnyKindOfWindowReadsBack)
{
    CMDIChildWnd* pChild = NewChild();
    ASSERT_NE(nullptr, pChild);
    CWnd plain;
    ASSERT_TRUE(plain.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 60), m_pMain, 7));
    PumpUiEvents();
    for (CWnd* pWnd : {static_cast<CWnd*>(m_pMain), static_cast<CWnd*>(pChild), &plain}) {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = 499;
        si.nPage = 50;
        si.nPos = 120;
        pWnd->SetScrollInfo(SB_VERT, &si);
        SCROLLINFO read{};
        read.cbSize = sizeof(read);
        ASSERT_TRUE(pWnd->GetScrollInfo(SB_VERT, &read));
        EXPECT_EQ(499, read.nMax);
        EXPECT_EQ(50u, read.nPage);
        EXPECT_EQ(120, read.nPos);
    }
    m_pMain->DestroyWindow();
    PumpUiEvents();
}

} // namespace
