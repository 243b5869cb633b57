/*
 * Moves views between MDI child frames and floating frames and checks what has to survive the
 * move: the view's data, its lock, its place and its one-per-document registration. The fixture
 * gives one test kind a factory for either frame type; tests switch frames by message or through
 * ReplaceViewFrame, pump the event loop and then fetch the view again from the view lists. Other
 * tests cover reuse of unlocked views, active document sinks, drop hosts, the saved window record
 * and the system menu. The kinds are globals, so factories set on them outlast a single test.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QWidget>

#include "platform/ui/SystemMenu.h"
#include "shell/ui/KindFrames.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/ViewFrameSwitch.h"
#include "shell/ui/resources.h"
#include "uikit/ui/ViewState.h"
#include "uikit/ui/tests/ViewTestKinds.h"

namespace {

// The frames of a view kind that floats: each carries the view over into the other type.
using CKindChildFrame = CFloatableChildFrame<CLockingChildFrame>;
using CKindFloatingFrame = CDockableFloatingFrame;

// The lambda can name g_floatKind without a capture because the kind has static storage.
CTestKind g_floatKind(kKindCGuid, kKindCCommand, FALSE, []() -> CView* { return new CTestView(&g_floatKind); });

class ViewFrames : public ViewFrameworkFixture
{
protected:
    // Held by pointer so that a test can drop the host early and check that its id is gone; the
    // reset in TearDown then does nothing.
    std::unique_ptr<CMDIHost> m_pHost;

    void SetUp() override
    {
        ViewFrameworkFixture::SetUp();
        m_pHost = std::make_unique<CMDIHost>();
        g_floatKind.m_pfnMDIFrame = []() -> CFrameWnd* { return new CKindChildFrame; };
        g_floatKind.m_pfnFloatingFrame = []() -> CFrameWnd* { return new CKindFloatingFrame; };
        m_registry.Add(kKindCCommand, &g_floatKind);
    }
    void TearDown() override
    {
        // Floating views are closed here by hand. The loop runs over a copy of the list, so
        // destroying frames does not disturb it.
        for (CTestView* pView : FloatingViews())
            pView->GetFrame()->DestroyWindow();
        ViewFrameworkFixture::TearDown();
        m_pHost.reset();
    }
    // Filters all application views down to test views whose frame floats. ViewsTopFirst does not
    // report these, so a test that floats a view has to look for it here.
    static std::vector<CTestView*> FloatingViews()
    {
        std::vector<CTestView*> views;
        for (CBaseAppView* pView : GetAppViews()) {
            auto* pTestView = dynamic_cast<CTestView*>(pView);
            if (pTestView && pTestView->m_pFrame && pTestView->m_pFrame->IsFloating())
                views.push_back(pTestView);
        }
        return views;
    }
    // Reads the normal position, which for a child window is in the coordinates of its parent, the
    // same ones MoveWindow takes. The view must sit in an MDI child frame: a floating view has
    // none and GetMDIChildFrame gives null.
    CRect ClientRect(CTestView* pView) const
    {
        WINDOWPLACEMENT placement;
        pView->GetMDIChildFrame()->GetWindowPlacement(&placement);
        return CRect(placement.rcNormalPosition);
    }
};

TEST_F(ViewFrames, AFrameFloatedAndDockedBackKeepsItsViewLockAndPlace)
{
    CTestView* pView = Open(kKindCCommand, FALSE);
    ASSERT_NE(nullptr, pView);
    // A view opened with FALSE starts out locked; one opened with TRUE starts unlocked, as the
    // lock command test relies on.
    ASSERT_TRUE(pView->m_pFrame->IsLocked());
    pView->m_nValue = 7;
    // Two coordinate systems are in play: rcClient is relative to the MDI client area and rcScreen
    // to the screen. The floating window is compared with the second, the frame docked back with
    // the first.
    const CRect rcClient(30, 40, 330, 240);
    pView->GetMDIChildFrame()->MoveWindow(&rcClient);
    CRect rcScreen;
    pView->GetMDIChildFrame()->GetWindowRect(&rcScreen);

    // The rectangle travels as a pointer in LPARAM, which is fine for a local because SendMessage
    // returns only after the message is handled. The answer 1 means the frame was changed.
    EXPECT_EQ(1, pView->GetMDIChildFrame()->SendMessage(WM_MAKEFLOATING, 0, reinterpret_cast<LPARAM>(&rcScreen)));
    PumpUiEvents();
    EXPECT_TRUE(ViewsTopFirst().empty());
    const std::vector<CTestView*> floating = FloatingViews();
    ASSERT_EQ(1u, floating.size());
    CTestView* pFloating = floating[0];
    EXPECT_EQ(7u, pFloating->m_nValue);
    EXPECT_TRUE(pFloating->m_pFrame->IsLocked());
    EXPECT_EQ(nullptr, pFloating->GetMDIChildFrame());
    CRect rcFloating;
    pFloating->GetFrame()->GetWindowRect(&rcFloating);
    EXPECT_EQ(rcScreen, rcFloating);

    // The docking command carries no rectangle, so the place checked below has to be remembered
    // from before the view floated.
    pFloating->GetFrame()->SendMessage(WM_SYSCOMMAND, SC_DOCKFRAME);
    PumpUiEvents();
    EXPECT_TRUE(FloatingViews().empty());
    ASSERT_EQ(1u, ViewsTopFirst().size());
    CTestView* pDocked = ViewsTopFirst()[0];
    EXPECT_EQ(7u, pDocked->m_nValue);
    EXPECT_TRUE(pDocked->m_pFrame->IsLocked());
    EXPECT_EQ(rcClient, ClientRect(pDocked));
}

TEST_F(ViewFrames, AOnePerDocumentViewKeepsItsRegistrationAcrossTheChange)
{
    // The kind is shared with other tests, so the frame factories it gets here are replaced again
    // at the end of the test.
    g_kindA.m_pfnFloatingFrame = []() -> CFrameWnd* { return new CKindFloatingFrame; };
    g_kindA.m_pfnMDIFrame = []() -> CFrameWnd* { return new CKindChildFrame; };
    CTestView* pView = Open(kKindACommand);
    ASSERT_NE(nullptr, pView);
    CRect rc(100, 100, 300, 200);
    ReplaceViewFrame(pView, kFloatingFrameKind, rc);
    PumpUiEvents();
    ASSERT_EQ(1u, FloatingViews().size());
    EXPECT_TRUE(HasSingleView(m_pDoc, kKindACommand));
    // Opening the kind again must give the floating view itself, not a second one in an MDI frame.
    EXPECT_EQ(FloatingViews()[0], Open(kKindACommand));
    g_kindA.m_pfnFloatingFrame = nullptr;
    g_kindA.m_pfnMDIFrame = []() -> CFrameWnd* { return new CTestMDIFrame; };
}

TEST_F(ViewFrames, MakeFloatingWithoutARectangleAnswersZeroAndChangesNothing)
{
    CTestView* pView = Open(kKindCCommand, FALSE);
    ASSERT_NE(nullptr, pView);
    // LPARAM 0 is a null rectangle pointer. The message is answered with 0 and the view stays in
    // its MDI frame.
    EXPECT_EQ(0, pView->GetMDIChildFrame()->SendMessage(WM_MAKEFLOATING, 0, 0));
    PumpUiEvents();
    EXPECT_TRUE(FloatingViews().empty());
    EXPECT_EQ(1u, ViewsTopFirst().size());
}

TEST_F(ViewFrames, TheLockCommandsKeepAViewFromBeingReused)
{
    CTestView* pView = Open(kKindCCommand, TRUE);
    ASSERT_NE(nullptr, pView);
    EXPECT_FALSE(pView->m_pFrame->IsLocked());
    EXPECT_TRUE(pView->m_pFrame->HasLockButton());
    CMDIChildWnd* pChild = pView->GetMDIChildFrame();
    // Either command toggles the lock: WM_COMMAND locks the view here, and WM_SYSCOMMAND unlocks
    // it further down.
    pChild->SendMessage(WM_COMMAND, ID_LOCK_CONTENTS);
    EXPECT_TRUE(pView->m_pFrame->IsLocked());
    // The only open view is locked now, so even a request that allows reuse has to make a new one.
    CTestView* pSecond = Open(kKindCCommand, TRUE);
    EXPECT_NE(pView, pSecond);

    pChild->SendMessage(WM_SYSCOMMAND, SC_LOCKCONTENTS);
    EXPECT_FALSE(pView->m_pFrame->IsLocked());
    // With the second view locked, the first is the only one left to reuse, which makes the
    // expected pointer unambiguous.
    pSecond->m_pFrame->SetLocked(TRUE);
    EXPECT_EQ(pView, Open(kKindCCommand, TRUE));
}

TEST_F(ViewFrames, SinksHearWhenActivationMovesToAnotherDocument)
{
    // Records each notice as an old and new document pair, so both the number and the direction of
    // the changes can be compared.
    struct CSink : CChildFrame::IAdviseSink
    {
        std::vector<std::pair<CDocument*, CDocument*>> changes;
        void OnActiveDocumentChanged(CDocument* pOld, CDocument* pNew) override { changes.emplace_back(pOld, pNew); }
    } sink;
    auto* pOther = static_cast<CTestDoc*>(m_pTemplate->CreateNewDocument());
    // Without this the document would delete itself when its last view closes, and the delete at
    // the end of the test would free it twice.
    pOther->m_bAutoDelete = FALSE;
    CTestView* pFirst = Open(kKindCCommand, FALSE);
    CTestView* pSecond = Open(kKindCCommand, FALSE);
    auto* pOtherView = dynamic_cast<CTestView*>(OpenDocumentView(pOther, kKindCCommand, FALSE));
    ASSERT_TRUE(pFirst && pSecond && pOtherView);
    // Registered only after the views are open, so the activations caused by opening are not
    // recorded. The other document's view was opened last and is the active one.
    RegisterActiveDocumentSink(&sink);
    // This moves from pOther to m_pDoc and gives one notice. Activating pFirst next stays within
    // m_pDoc and must give none.
    pSecond->GetMDIChildFrame()->MDIActivate();
    pFirst->GetMDIChildFrame()->MDIActivate();
    EXPECT_EQ((std::vector<std::pair<CDocument*, CDocument*>>{{pOther, m_pDoc}}), sink.changes);
    // The sink lives on the stack and has to be unregistered before the test returns. The
    // activation that follows shows that it hears nothing more.
    UnregisterActiveDocumentSink(&sink);
    pOtherView->GetMDIChildFrame()->MDIActivate();
    EXPECT_EQ(1u, sink.changes.size());
    pOtherView->GetMDIChildFrame()->MDIDestroy();
    delete pOther;
}

TEST_F(ViewFrames, ARectangleOffTheMainWindowDocksAtTenTenWithItsSize)
{
    CRect rcMain;
    m_pMain->GetWindowRect(&rcMain);
    // Starts 50 pixels right of the main window and measures 200 by 120, so the result is 10, 10,
    // 210, 130: the place is replaced and the size kept.
    CRect rcOff(rcMain.right + 50, rcMain.top, rcMain.right + 250, rcMain.top + 120);
    FitRectToMainFrame(rcOff);
    EXPECT_EQ(CRect(10, 10, 210, 130), rcOff);

    CRect rcClient;
    CWnd::FromHandle(m_pMain->m_hWndMDIClient)->GetWindowRect(&rcClient);
    // A rectangle inside the client area is only converted from screen to client coordinates: left
    // + 20 and top + 30 become 20 and 30, with the size still 200 by 100.
    CRect rcIn(rcClient.left + 20, rcClient.top + 30, rcClient.left + 220, rcClient.top + 130);
    FitRectToMainFrame(rcIn);
    EXPECT_EQ(CRect(20, 30, 220, 130), rcIn);
}

TEST_F(ViewFrames, TheMDIHostTakesMDIFramesDroppedOnTheMainWindowsCorner)
{
    CRect rcMain;
    m_pMain->GetWindowRect(&rcMain);
    // Both rectangles measure 150 by 150 and differ only in their offset from the main window's
    // corner, so the position alone decides. The corner one is also refused for a floating frame.
    const CRect rcCorner(rcMain.left + 250, rcMain.top + 50, rcMain.left + 400, rcMain.top + 200);
    const CRect rcAway(rcMain.left + 350, rcMain.top + 150, rcMain.left + 500, rcMain.top + 300);
    GUID hostId{};
    EXPECT_TRUE(FindDropHost(rcCorner, kMDIFrameKind, hostId));
    EXPECT_EQ(kMDIHostId, hostId);
    EXPECT_FALSE(FindDropHost(rcCorner, kFloatingFrameKind, hostId));
    EXPECT_FALSE(FindDropHost(rcAway, kMDIFrameKind, hostId));
    m_pHost.reset();
    EXPECT_FALSE(IsHostRegistered(kMDIHostId));
}

TEST_F(ViewFrames, AFloatingWindowComesBackFloatingAtItsPlace)
{
    CTestView* pView = Open(kKindCCommand, FALSE);
    ASSERT_NE(nullptr, pView);
    pView->m_nValue = 3;
    const CRect rcScreen(120, 140, 420, 340);
    ReplaceViewFrame(pView, kFloatingFrameKind, rcScreen);
    PumpUiEvents();
    ASSERT_EQ(1u, FloatingViews().size());
    ASSERT_TRUE(SaveWindowState(m_pDoc));
    // The sum expected below is 240 bytes for a single floating view.
    CSeqBag* pBag = nullptr;
    ASSERT_TRUE(m_pDoc->GetSeq()->GetBags().FindBag(kWindowInstanceBagName, &pBag));
    // Header, chunk header, 48 bytes of view data, the 72-byte floating frame record.
    EXPECT_EQ(60u + 40 + 20 + 48 + 72, pBag->GetSize());

    // The saved window is still open at this point. Exactly one floating view afterwards means
    // that restoring does not add a second beside it.
    ASSERT_TRUE(RestoreWindowState(m_pDoc));
    PumpUiEvents();
    const std::vector<CTestView*> floating = FloatingViews();
    ASSERT_EQ(1u, floating.size());
    EXPECT_EQ(3u, floating[0]->m_nValue);
    EXPECT_TRUE(floating[0]->m_pFrame->IsLocked());
    CRect rc;
    floating[0]->GetFrame()->GetWindowRect(&rc);
    EXPECT_EQ(rcScreen, rc);
}

TEST_F(ViewFrames, TurningToAFloatingWindowMakesItsProjectTheActiveOne)
{
    // The order of opening matters: pFirst is the project's first MDI frame, pToFloat leaves the
    // MDI area, and pSecond is the frame made active later.
    CTestView* pFirst = Open(kKindCCommand, FALSE);
    CTestView* pToFloat = Open(kKindCCommand, FALSE);
    CTestView* pSecond = Open(kKindCCommand, FALSE);
    auto* pOther = static_cast<CTestDoc*>(m_pTemplate->CreateNewDocument());
    pOther->m_bAutoDelete = FALSE;
    auto* pOtherView = dynamic_cast<CTestView*>(OpenDocumentView(pOther, kKindCCommand, FALSE));
    ASSERT_TRUE(pFirst && pToFloat && pSecond && pOtherView);
    ASSERT_NE(nullptr, ReplaceViewFrame(pToFloat, kFloatingFrameKind, CRect(100, 100, 300, 200)));
    PumpUiEvents();
    ASSERT_EQ(1u, FloatingViews().size());
    QWidget* pFloating = FloatingViews()[0]->GetFrame()->GetSafeWidget();

    // Its project's frame already active: it stays so.
    pSecond->GetMDIChildFrame()->MDIActivate();
    pFloating->activateWindow();
    PumpUiEvents();
    EXPECT_EQ(pSecond->GetMDIChildFrame(), m_pMain->MDIGetActive());

    // Another project active: the first MDI frame of the floating window's project comes up.
    m_pMain->GetSafeWidget()->activateWindow();
    PumpUiEvents();
    // The main window was activated just before so that activating the floating window is a real
    // change again. pFirst is expected although pSecond was the project's last active frame.
    pOtherView->GetMDIChildFrame()->MDIActivate();
    pFloating->activateWindow();
    PumpUiEvents();
    EXPECT_EQ(pFirst->GetMDIChildFrame(), m_pMain->MDIGetActive());
    // The view goes before its document, which the test owns and deletes itself.
    pOtherView->GetMDIChildFrame()->MDIDestroy();
    delete pOther;
}

} // namespace

// The event list's contents can be locked; the effects property view never docks. The docking
// item is added and then pruned with the commands the program never offers.
constexpr UINT kEventListCommand = 32801;
constexpr UINT kEffectsPropertyCommand = 32890;
const GUID kEventListGuid{0x12121212, 0x3434, 0x5656, {1, 1, 2, 2, 3, 3, 4, 4}};
const GUID kEffectsPropertyGuid{0x78787878, 0x9A9A, 0xBCBC, {5, 5, 6, 6, 7, 7, 8, 8}};
// The kinds in this test share the view class and frame types and differ in GUID and command, so
// differences in the menu must come from the kind's identity.
CTestKind g_eventListKind(kEventListGuid, kEventListCommand, FALSE,
                          []() -> CView* { return new CTestView(&g_eventListKind); });
CTestKind g_effectsPropertyKind(kEffectsPropertyGuid, kEffectsPropertyCommand, FALSE,
                                []() -> CView* { return new CTestView(&g_effectsPropertyKind); });

TEST_F(ViewFrames, TheFloatingSystemMenuOffersDockingAndTheLockByViewKind)
{
    // The tail holds the ids at the end of the menu, where 0 is a separator. bDocks and bLocks say
    // whether the kind is docked back and whether it has the lock item.
    struct CCase { CTestKind* pKind; std::vector<UINT> tail; bool bDocks; bool bLocks; };
    const CCase kCases[] = {{&g_floatKind, {0, SC_CLOSE}, true, false},
                            {&g_eventListKind, {SC_CLOSE, 0, SC_LOCKCONTENTS}, true, true},
                            {&g_effectsPropertyKind, {0, SC_CLOSE}, false, false}};
    RegisterShellUiResources();
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pKind->m_nCommand);
        c.pKind->m_pfnMDIFrame = []() -> CFrameWnd* { return new CKindChildFrame; };
        c.pKind->m_pfnFloatingFrame = []() -> CFrameWnd* { return new CKindFloatingFrame; };
        m_registry.Add(c.pKind->m_nCommand, c.pKind);
        CTestView* pView = Open(c.pKind->m_nCommand, FALSE);
        ASSERT_NE(nullptr, pView);
        ASSERT_NE(nullptr, ReplaceViewFrame(pView, kFloatingFrameKind, CRect(100, 100, 300, 200)));
        PumpUiEvents();
        ASSERT_EQ(1u, FloatingViews().size());
        CTestView* pFloating = FloatingViews()[0];
        CFrameWnd* pFrame = pFloating->GetFrame();
        CMenu* pMenu = pFrame->GetSystemMenu(FALSE);
        ASSERT_NE(nullptr, pMenu);
        // GetMenuState gives -1 for an item that is not in the menu. The docking item is missing
        // for all three kinds, yet the SC_DOCKFRAME command sent below still docks those with
        // bDocks set.
        EXPECT_EQ(static_cast<UINT>(-1), pMenu->GetMenuState(SC_DOCKFRAME, MF_BYCOMMAND));
        EXPECT_EQ(c.bLocks, pMenu->GetMenuState(SC_LOCKCONTENTS, MF_BYCOMMAND) != static_cast<UINT>(-1));
        const int nCount = static_cast<int>(pMenu->GetMenuItemCount());
        const int nTail = static_cast<int>(c.tail.size());
        ASSERT_GE(nCount, nTail);
        // Compares from the end, so items in front do not matter: with a tail of two, i = 0 reads
        // position nCount - 2 and i = 1 the last one.
        for (int i = 0; i < nTail; ++i)
            EXPECT_EQ(c.tail[i], pMenu->GetMenuItemID(nCount - nTail + i));
        if (c.bLocks) {
            CString strLock;
            pMenu->GetMenuString(SC_LOCKCONTENTS, strLock, MF_BYCOMMAND);
            EXPECT_EQ("Замкнуть содержание", std::string(strLock));
        }
        // The check mark is read before and after the toggle through the same menu pointer, so the
        // menu has to follow the lock without being fetched again.
        if (c.bLocks) {
            const BOOL bLocked = pFloating->m_pFrame->IsLocked();
            EXPECT_EQ(bLocked ? MF_CHECKED : 0u, pMenu->GetMenuState(SC_LOCKCONTENTS, MF_BYCOMMAND) & MF_CHECKED);
            pFrame->SendMessage(WM_SYSCOMMAND, SC_LOCKCONTENTS);
            EXPECT_NE(bLocked, pFloating->m_pFrame->IsLocked());
            EXPECT_EQ(bLocked ? 0u : MF_CHECKED, pMenu->GetMenuState(SC_LOCKCONTENTS, MF_BYCOMMAND) & MF_CHECKED);
        }
        // The window must be closed before the next round, which expects exactly one floating
        // view. The docking path closes its MDI frame at the end for the same reason.
        if (!c.bDocks) {
            pFrame->DestroyWindow();
            PumpUiEvents();
            continue;
        }
        pFloating->m_nValue = 9;
        const BOOL bLocked = pFloating->m_pFrame->IsLocked();
        pFrame->SendMessage(WM_SYSCOMMAND, SC_DOCKFRAME);
        PumpUiEvents();
        EXPECT_TRUE(FloatingViews().empty());
        ASSERT_EQ(1u, ViewsTopFirst().size());
        EXPECT_EQ(9u, ViewsTopFirst()[0]->m_nValue);
        EXPECT_EQ(bLocked, ViewsTopFirst()[0]->m_pFrame->IsLocked());
        ViewsTopFirst()[0]->GetMDIChildFrame()->DestroyWindow();
        PumpUiEvents();
    }
}
