/*
 * Checks how an MDI main frame and the children opened through a document template behave
 * together: activation, stacking order, menu bar, command routing, closing and window placement.
 * The fixture loads a main frame, stores it in the application's m_pMainWnd and destroys it
 * through that pointer in the end. Command handlers and view activations append to one shared log,
 * which SetUp empties and tests empty again right before the step they measure. Results are read
 * both through the CWnd interface and from the Qt widgets underneath. Where a change may finish in
 * queued work, PumpUiEvents has to run before the check.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>

#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

constexpr UINT kMdiMainResource = 960;
constexpr UINT kMdiChildResource = 961;
// Each command has handlers at two levels, so the log tells which level was asked first: kIdWhere
// is handled by document and main frame, kIdMainOnly by main frame and application.
constexpr UINT kIdWhere = 500;
constexpr UINT kIdMainOnly = 501;

std::vector<std::string> g_mdiLog;

class CNamedDoc : public CDocument
{
public:
    // The title is read when the command runs, not when the handler is added, so it is the one
    // Open sets later.
    CNamedDoc() { AddCommand(kIdWhere, [this] { g_mdiLog.push_back("doc " + std::string(GetTitle())); }); }
};

class CNamedView : public CView
{
public:
    // Logs the change under the title of the view's document, which lets a test check both who was
    // affected and in which order.
    void OnActivateView(BOOL bActivate, CView*, CView*) override
    {
        g_mdiLog.push_back(std::string(bActivate ? "activate " : "deactivate ") + std::string(GetDocument()->GetTitle()));
    }

protected:
    void OnDraw(CDC*) override {}
};

class CMainFrame : public CMDIFrameWnd
{
public:
    CMainFrame()
    {
        AddCommand(kIdWhere, [] { g_mdiLog.push_back("main frame"); });
        AddCommand(kIdMainOnly, [] { g_mdiLog.push_back("main frame"); });
    }
};

class CMdiApp : public CTestApp
{
public:
    // Reached only if the main frame does not take the command first, so "app" in the log means
    // wrong routing.
    CMdiApp() { AddCommand(kIdMainOnly, [] { g_mdiLog.push_back("app"); }); }
};

class Mdi : public UiTest
{
protected:
    CMdiApp m_app;
    CMultiDocTemplate m_template{kMdiChildResource, [] { return new CNamedDoc; }, [] { return new CMDIChildWnd; },
                                 [] { return new CNamedView; }};
    CMainFrame* m_pMain = nullptr;

    void SetUp() override
    {
        UiTest::SetUp();
        g_mdiLog.clear();
        // Both popups have the same caption; only the command ids tell which of the two menus the
        // bar is showing.
        GetResources().RegisterMenu("test", kMdiMainResource, {MenuPopup("&Файл", {MenuItem("Главное", kIdMainOnly)})});
        GetResources().RegisterMenu("test", kMdiChildResource, {MenuPopup("&Файл", {MenuItem("Где", kIdWhere)})});
        m_pMain = new CMainFrame;
        ASSERT_TRUE(m_pMain->LoadFrame(kMdiMainResource));
        m_app.m_pMainWnd = m_pMain;
        m_pMain->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The pointer is null once a test has closed the main frame. m_pMain is not reset then, so
        // it cannot be used for this check.
        if (CWnd* pMain = m_app.m_pMainWnd)
            pMain->DestroyWindow();
        UiTest::TearDown();
    }

    // Opens an untitled document and returns the frame of its first view, or null if the open
    // fails or the frame is not an MDI child. The title is set after opening, so activations
    // logged during the open do not carry it; tests clear the log after calling this.
    CMDIChildWnd* Open(const char* pszTitle)
    {
        CDocument* pDoc = m_template.OpenDocumentFile(nullptr);
        if (!pDoc)
            return nullptr;
        pDoc->SetTitle(pszTitle);
        POSITION pos = pDoc->GetFirstViewPosition();
        return dynamic_cast<CMDIChildWnd*>(pDoc->GetNextView(pos)->GetParentFrame());
    }
    QMdiArea* Area() const { return m_pMain->GetSafeWidget()->findChild<QMdiArea*>(); }
    // GW_CHILD starts at the topmost child and GW_HWNDNEXT steps down, so front() is the top of
    // the stack.
    std::vector<CWnd*> ChildrenInZOrder() const
    {
        std::vector<CWnd*> children;
        for (CWnd* pChild = CWnd::FromHandle(m_pMain->m_hWndMDIClient)->GetWindow(GW_CHILD); pChild;
             pChild = pChild->GetWindow(GW_HWNDNEXT))
            children.push_back(pChild);
        return children;
    }
};

TEST_F(Mdi, ChildrenActivateReportTheActiveOneAndStackInActivationOrder)
{
    CMDIChildWnd* pFirst = Open("first");
    CMDIChildWnd* pSecond = Open("second");
    CMDIChildWnd* pThird = Open("third");
    ASSERT_TRUE(pFirst && pSecond && pThird);
    EXPECT_EQ(m_pMain, pFirst->GetMDIFrame());
    EXPECT_EQ(3, Area()->subWindowList().size());

    // Makes second the active child before the log is cleared, so that the next activation has a
    // known child to deactivate. The stack is then second, third, first.
    m_pMain->MDIActivate(pSecond);
    g_mdiLog.clear();
    m_pMain->MDIActivate(pFirst);
    EXPECT_EQ(pFirst, m_pMain->MDIGetActive());
    EXPECT_EQ(pFirst, m_pMain->GetActiveFrame());
    // The old view hears of its deactivation before the new one is activated.
    EXPECT_EQ((std::vector<std::string>{"deactivate second", "activate first"}), g_mdiLog);
    EXPECT_EQ((std::vector<CWnd*>{pFirst, pSecond, pThird}), ChildrenInZOrder());

    m_pMain->MDIActivate(pThird);
    EXPECT_EQ((std::vector<CWnd*>{pThird, pFirst, pSecond}), ChildrenInZOrder());

    // Starts as TRUE so that the check below passes only if the call really writes FALSE.
    BOOL bMaximized = TRUE;
    EXPECT_EQ(pThird, m_pMain->MDIGetActive(&bMaximized));
    EXPECT_FALSE(bMaximized);
    pThird->MDIMaximize();
    m_pMain->MDIGetActive(&bMaximized);
    EXPECT_TRUE(bMaximized);

    // Closing the active child leaves the others and brings the one below it to the front.
    pThird->MDIDestroy();
    PumpUiEvents();
    EXPECT_EQ(2, Area()->subWindowList().size());
    // The order was third, first, second, so first is the one below the closed child.
    EXPECT_EQ(pFirst, m_pMain->MDIGetActive());
}

// The window a close brings to the front is the one that was active before, not the next one
// made: the user's keys go back where they were.
TEST_F(Mdi, ClosingTheActiveChildActivatesTheOneActiveBefore)
{
    CMDIChildWnd* pFirst = Open("first");
    CMDIChildWnd* pSecond = Open("second");
    ASSERT_TRUE(pFirst && pSecond);
    for (const bool bMaximized : {false, true}) {
        SCOPED_TRACE(bMaximized ? "maximised" : "restored");
        m_pMain->MDIActivate(pSecond);
        if (bMaximized)
            pSecond->MDIMaximize();
        // The new child opens on top and active, with second right below it. Closing it must
        // therefore lead to second, though first was made earlier.
        CMDIChildWnd* pLast = Open("last");
        ASSERT_TRUE(pLast);
        ASSERT_EQ(pLast, m_pMain->MDIGetActive());
        pLast->MDIDestroy();
        PumpUiEvents();
        EXPECT_EQ(pSecond, m_pMain->MDIGetActive());
        EXPECT_EQ(pSecond, ChildrenInZOrder().front());
    }
}

// Next brings forward the child right below the active one, which goes to the bottom, so that
// repeated it visits them all from the one used last; previous brings back the bottom one.
TEST_F(Mdi, NextAndPreviousFollowTheStackingOrder)
{
    CMDIChildWnd* pFirst = Open("first");
    CMDIChildWnd* pSecond = Open("second");
    CMDIChildWnd* pThird = Open("third");
    ASSERT_TRUE(pFirst && pSecond && pThird);
    // These three activations leave the stack as first, third, second, from which the expected
    // orders below follow.
    m_pMain->MDIActivate(pSecond);
    m_pMain->MDIActivate(pThird);
    m_pMain->MDIActivate(pFirst);
    for (const bool bMaximized : {false, true}) {
        SCOPED_TRACE(bMaximized ? "maximised" : "restored");
        if (bMaximized)
            pFirst->MDIMaximize();
        m_pMain->MDINext();
        EXPECT_EQ(pThird, m_pMain->MDIGetActive());
        EXPECT_EQ((std::vector<CWnd*>{pThird, pSecond, pFirst}), ChildrenInZOrder());
        // From third, second, first the active child goes to the bottom again, giving second,
        // first, third.
        m_pMain->MDINext();
        EXPECT_EQ(pSecond, m_pMain->MDIGetActive());
        m_pMain->MDIPrev();
        EXPECT_EQ(pThird, m_pMain->MDIGetActive());
        // The second step back restores first, third, second, the order the loop started with, so
        // the maximised pass can expect the same results.
        m_pMain->MDIPrev();
        EXPECT_EQ(pFirst, m_pMain->MDIGetActive());
        BOOL bShownMaximized = FALSE;
        m_pMain->MDIGetActive(&bShownMaximized);
        // After two steps forward and two back, first must still be maximised if it was so at the
        // start, and must not have become so otherwise.
        EXPECT_EQ(bMaximized, bShownMaximized != FALSE);
        if (bMaximized)
            pFirst->MDIRestore();
    }
}

TEST_F(Mdi, TheMenuBarShowsTheActiveChildsMenuOrTheFramesOwn)
{
    // Collects the command ids found under the main frame's widget. Actions that open a submenu
    // and actions without data are skipped, so only real menu items remain. It looks afresh on
    // each call, since the bar changes with the active child.
    const auto barIds = [this] {
        std::vector<UINT> ids;
        for (QAction* pAction : m_pMain->GetSafeWidget()->findChildren<QAction*>()) {
            if (!pAction->menu() && pAction->data().isValid())
                ids.push_back(pAction->data().toUInt());
        }
        return ids;
    };
    EXPECT_EQ((std::vector<UINT>{kIdMainOnly}), barIds());
    CMDIChildWnd* pChild = Open("child");
    ASSERT_NE(nullptr, pChild);
    m_pMain->MDIActivate(pChild);
    EXPECT_EQ((std::vector<UINT>{kIdWhere}), barIds());
    // The child's menu is shown on the main frame's bar, so the child must have no bar of its own.
    EXPECT_EQ(nullptr, pChild->GetSafeWidget()->findChild<QMenuBar*>());
    pChild->MDIDestroy();
    // No pump comes between, so the frame's own menu must be back by the time MDIDestroy returns.
    EXPECT_EQ((std::vector<UINT>{kIdMainOnly}), barIds());
}

TEST_F(Mdi, AChildMovesAndShowsItsStatesThroughItsSubwindow)
{
    CMDIChildWnd* pChild = Open("child");
    ASSERT_NE(nullptr, pChild);
    // The child's widget sits inside a subwindow, and it is this outer widget that carries
    // position, size and state.
    QWidget* pSub = pChild->GetSafeWidget()->parentWidget();
    pChild->MoveWindow(20, 30, 300, 200);
    PumpUiEvents();
    EXPECT_EQ(QRect(20, 30, 300, 200), pSub->geometry());
    CRect rcWindow;
    pChild->GetWindowRect(&rcWindow);
    // MoveWindow takes coordinates within the MDI area, while GetWindowRect answers in screen
    // coordinates, so the corner has to be mapped before comparing.
    const QPoint topLeft = pSub->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(CRect(topLeft.x(), topLeft.y(), topLeft.x() + 300, topLeft.y() + 200), rcWindow);
    CRect rcClient;
    pChild->GetClientRect(&rcClient);
    // The subwindow's title bar and border take part of the 200 pixels.
    EXPECT_LT(rcClient.Height(), 200);

    pChild->ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_TRUE(pSub->isMaximized());
    pChild->ShowWindow(SW_RESTORE);
    // Restoring must bring back the rectangle the child had before it was maximised.
    EXPECT_EQ(QRect(20, 30, 300, 200), pSub->geometry());
    pChild->ShowWindow(SW_HIDE);
    EXPECT_FALSE(pSub->isVisible());
}

TEST_F(Mdi, CommandsGoToTheActiveChildThenTheMainFrameThenTheApplication)
{
    CMDIChildWnd* pFirst = Open("first");
    CMDIChildWnd* pSecond = Open("second");
    ASSERT_TRUE(pFirst && pSecond);
    m_pMain->MDIActivate(pFirst);
    g_mdiLog.clear();
    m_pMain->SendMessage(WM_COMMAND, kIdWhere, 0);
    m_pMain->MDIActivate(pSecond);
    // Drops the entry of the first command along with those of the activation, so only the two
    // commands sent while second is active are compared.
    g_mdiLog.clear();
    m_pMain->SendMessage(WM_COMMAND, kIdWhere, 0);
    m_pMain->SendMessage(WM_COMMAND, kIdMainOnly, 0);
    // kIdWhere stops at the active child's document though the main frame handles it too;
    // kIdMainOnly is unknown to the document and stops at the main frame, before the application.
    EXPECT_EQ((std::vector<std::string>{"doc second", "main frame"}), g_mdiLog);
}

TEST_F(Mdi, ClosingTheMainFrameClosesEveryDocument)
{
    ASSERT_NE(nullptr, Open("first"));
    ASSERT_NE(nullptr, Open("second"));
    // Copied beforehand, because the frame object must not be touched once closing has destroyed
    // it.
    const HWND hMain = m_pMain->m_hWnd;
    m_pMain->SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsWindow(hMain));
    EXPECT_EQ(nullptr, m_template.GetFirstDocPosition());
    EXPECT_EQ(nullptr, m_app.m_pMainWnd);
}

TEST_F(Mdi, PlacementBytesRoundTripToGeometry)
{
    CMDIChildWnd* pChild = Open("child");
    ASSERT_NE(nullptr, pChild);
    struct CCase { const char* szName; CWnd* pWnd; UINT showCmd; RECT rc; };
    // The cases build on each other: the second leaves the child maximised, and the third checks
    // that a normal placement brings it out of that state with a new rectangle.
    const CCase kCases[] = {
        {"child, normal", pChild, SW_SHOWNORMAL, {30, 40, 330, 240}},
        {"child, maximised keeps its normal rectangle", pChild, SW_SHOWMAXIMIZED, {50, 60, 250, 160}},
        {"child, back to normal", pChild, SW_SHOWNORMAL, {5, 6, 305, 206}},
        {"main frame, normal", m_pMain, SW_SHOWNORMAL, {100, 120, 900, 720}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        WINDOWPLACEMENT wanted;
        wanted.showCmd = c.showCmd;
        wanted.rcNormalPosition = c.rc;
        WINDOWPLACEMENT stored;
        // Passing the placement through its byte form first means that a field lost in either
        // conversion shows up in the window's geometry.
        const auto bytes = WindowPlacementToBytes(wanted);
        ASSERT_TRUE(WindowPlacementFromBytes(bytes.data(), bytes.size(), stored));
        ASSERT_TRUE(c.pWnd->SetWindowPlacement(&stored));
        PumpUiEvents();

        WINDOWPLACEMENT now;
        ASSERT_TRUE(c.pWnd->GetWindowPlacement(&now));
        EXPECT_EQ(c.showCmd, now.showCmd);
        EXPECT_EQ(c.rc.left, now.rcNormalPosition.left);
        EXPECT_EQ(c.rc.top, now.rcNormalPosition.top);
        EXPECT_EQ(c.rc.right, now.rcNormalPosition.right);
        EXPECT_EQ(c.rc.bottom, now.rcNormalPosition.bottom);
        // Only a child shown normally has a subwindow that matches its normal rectangle. RECT
        // holds edges and QRect a size, so {30, 40, 330, 240} becomes 300 wide and 200 high at
        // (30, 40).
        if (c.showCmd == SW_SHOWNORMAL && c.pWnd == pChild) {
            const QRect geometry = pChild->GetSafeWidget()->parentWidget()->geometry();
            EXPECT_EQ(QRect(c.rc.left, c.rc.top, c.rc.right - c.rc.left, c.rc.bottom - c.rc.top), geometry);
        }
    }
}

// A child's placement says hidden only when the child itself is: a hidden MDI area leaves
// its children's own state as it was.
TEST_F(Mdi, APlacementIsHiddenOnlyWhenTheWindowItselfIs)
{
    CMDIChildWnd* pChild = Open("child");
    ASSERT_NE(nullptr, pChild);
    CWnd* pClient = CWnd::FromHandle(m_pMain->m_hWndMDIClient);
    ASSERT_NE(nullptr, pClient);
    // Reads the child's state afresh at each step. It uses EXPECT because a lambda that returns a
    // value cannot contain ASSERT.
    const auto showCmd = [&] {
        WINDOWPLACEMENT now;
        EXPECT_TRUE(pChild->GetWindowPlacement(&now));
        return now.showCmd;
    };
    pClient->ShowWindow(SW_HIDE);
    EXPECT_EQ(static_cast<UINT>(SW_SHOWNORMAL), showCmd());
    pChild->ShowWindow(SW_HIDE);
    EXPECT_EQ(static_cast<UINT>(SW_HIDE), showCmd());
    // Showing the area again must not bring back a child that was hidden by itself.
    pClient->ShowWindow(SW_SHOW);
    EXPECT_EQ(static_cast<UINT>(SW_HIDE), showCmd());
}

// A minimised child's placement names where its icon stands; restoring it puts the icon there
// instead of where the MDI area would line it up.
TEST_F(Mdi, AMinimisedChildComesBackWhereItsIconStood)
{
    CMDIChildWnd* pChild = Open("child");
    ASSERT_NE(nullptr, pChild);
    QWidget* pSub = pChild->GetSafeWidget()->parentWidget();
    WINDOWPLACEMENT minimised;
    minimised.showCmd = SW_SHOWMINIMIZED;
    minimised.rcNormalPosition = {30, 40, 330, 240};
    ASSERT_TRUE(pChild->SetWindowPlacement(&minimised));
    PumpUiEvents();
    // Moves the icon through Qt, past the CWnd layer, so the placement read next must come from
    // where the subwindow really stands.
    pSub->move(210, 120);
    PumpUiEvents();
    WINDOWPLACEMENT stored;
    ASSERT_TRUE(pChild->GetWindowPlacement(&stored));
    EXPECT_EQ(SW_SHOWMINIMIZED, stored.showCmd);
    // This flag marks ptMinPosition as meaningful.
    EXPECT_EQ(WPF_SETMINPOSITION, stored.flags & WPF_SETMINPOSITION);
    EXPECT_EQ(210, stored.ptMinPosition.x);
    EXPECT_EQ(120, stored.ptMinPosition.y);

    // A second child takes over the stored placement while the first one's icon still stands at
    // that spot, so the position must win over any lining up by the area.
    CMDIChildWnd* pAgain = Open("again");
    ASSERT_NE(nullptr, pAgain);
    ASSERT_TRUE(pAgain->SetWindowPlacement(&stored));
    PumpUiEvents();
    QWidget* pAgainSub = pAgain->GetSafeWidget()->parentWidget();
    EXPECT_TRUE(pAgainSub->isMinimized());
    EXPECT_EQ(QPoint(210, 120), pAgainSub->pos());
    // Its normal rectangle is kept for when it is restored.
    WINDOWPLACEMENT now;
    ASSERT_TRUE(pAgain->GetWindowPlacement(&now));
    // Both values come from the rectangle {30, 40, 330, 240} set on the first child, not from the
    // icon's place.
    EXPECT_EQ(30, now.rcNormalPosition.left);
    EXPECT_EQ(240, now.rcNormalPosition.bottom);

    // A place outside the area leaves the icon where the area puts it.
    stored.ptMinPosition = {-32000, -32000};
    ASSERT_TRUE(pAgain->SetWindowPlacement(&stored));
    PumpUiEvents();
    EXPECT_TRUE(pAgainSub->parentWidget()->rect().contains(pAgainSub->pos()));
}

// Placements from stored data never make a window larger than the screens or put it out of reach.
TEST_F(Mdi, PlacementsAreBoundedToTheScreens)
{
    CMDIChildWnd* pChild = Open("child");
    ASSERT_NE(nullptr, pChild);
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    for (CWnd* pWnd : {static_cast<CWnd*>(pChild), static_cast<CWnd*>(m_pMain)}) {
        WINDOWPLACEMENT huge;
        huge.showCmd = SW_SHOWNORMAL;
        // The width asked for is 20000 + 2000000000 = 2000020000, which still fits a 32-bit int,
        // so the request is extreme without overflowing. The height is 19960.
        huge.rcNormalPosition = {-2000000000, 40, 20000, 20000};
        ASSERT_TRUE(pWnd->SetWindowPlacement(&huge));
        PumpUiEvents();
        WINDOWPLACEMENT now;
        ASSERT_TRUE(pWnd->GetWindowPlacement(&now));
        const CRect rc(now.rcNormalPosition);
        EXPECT_LE(rc.Width(), desktop.width());
        EXPECT_LE(rc.Height(), desktop.height());
        // The window may start at most one screen width to the left of the origin, and its top at
        // most two screen heights down.
        EXPECT_GE(rc.left, -desktop.width());
        EXPECT_LE(rc.top, 2 * desktop.height());
    }
}

} // namespace
